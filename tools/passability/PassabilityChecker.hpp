// Proves that a rider can get through a lane-layout variant at a level's top speed by
// changing lane, jumping, crouching and riding ramps, from what each obstacle kind asks of
// it (game/scenes/ObstacleCatalogue). Used by the check-passability command and its test.
//
// The rider model, in slots of one unit each, at top speed v units per second (numbers from
// the rider's controller: lane approach rate 6 per second, jump of 1.5 above the floor whose
// target sinks at jumpSpeed/3 units per second with jumpSpeed 6, so 0.75 s in the air):
//   lane change  the rider is between the two lanes for 0.35 s (the approach covers 7/8 of
//                the 2-unit step): both lanes must be clear for ceil(0.35 v) slots;
//   jump         0 to 0.12 s rising and 0.6 to 0.75 s landing need clear slots, from 0.12 s
//                to 0.6 s the rider is above low obstacles (Jump kinds);
//   crouch       0.7 s under high bars (Crouch kinds); low obstacles still hit;
//   ramp         a ramp lifts the rider onto the raised top that follows it in the lane and
//                the rider rides the top to its end, then drops back to the ground;
//   moving       an element starts towards the rider when its piece is 55 units ahead
//                (ground length 45 plus regeneration distance 10) and drives at up to 6
//                units per second: its lane is closed from where it can meet the rider up to
//                its own slot.
// A variant passes when from every lane at slot 0 a way reaches the end of the piece on the
// ground, so any two passing variants also pass one after the other.
#pragma once

#include "game/run/GameDataFile.hpp"
#include "game/run/Lanes.hpp"

#include <string>
#include <vector>

namespace tools {

struct RiderTimings {
    float laneChangeSeconds = 0.35f;
    float jumpClearFrom = 0.12f;
    float jumpClearTo = 0.6f;
    float jumpLands = 0.75f;
    float crouchSeconds = 0.7f;
    float movingSpeed = 6.0f;
    float movingStartDistance = 55.0f;
    // Slot p lies at p - slotOffset on its piece.
    float slotOffset = 20.0f;
};

class PassabilityChecker {
public:
    // "" when the variant can be passed from every start lane, else why not.
    static std::string checkVariant(const game::Lanes& variant, float topSpeed, const RiderTimings& timings = {});
    // One line per failing variant: "<level> <world> variant <j>: <why>".
    static std::vector<std::string> checkGame(const game::GameDataFile& data, const RiderTimings& timings = {});
};

}  // namespace tools
