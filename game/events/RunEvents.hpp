// What the run core tells its listeners: one EventChannel per kind of happening, held by the
// game scene's GameManager. The core publishes at the point of the frame where the thing
// happened; the listeners (the sound first) subscribe when the scene builder wires them, in
// the order the frame's effects must keep.
#pragma once

#include "engine/sound/AudioClip.hpp"
#include "game/events/EventChannel.hpp"
#include "game/powerups/SkillName.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

enum class PickUpKind { Coin, Lantern, EventCollectable, Note };

struct PickedUp {
    PickUpKind kind;
};

enum class RiderMove { Slide, Crouch, TakeOff, Landing, Spin };

struct RiderMoved {
    RiderMove move;
};

// The rider ran into an obstacle unshielded: the run ends unless it is revived.
struct RiderDied {
    std::string_view obstacleName;
};

struct ScoreChanged {
    std::int32_t score;
    // A coin the magnet still pulls in after the crash changes the score, not the one shown.
    bool runOver;
};

// The score passed one of the colour milestones.
struct ScoreMilestone {
    glm::vec4 color;
};

struct PowerUpStarted {
    SkillName skill;
};

struct FlightStarted {};

// The note tune to play now (the golden note's or a drawn one).
struct NoteTuneChosen {
    engine::AudioClipRef clip;
};

// The scene's first frame began: what waited for a settled scene (scores the server did not
// take before) goes now.
struct GameSceneStarted {};

// Whether the prize wheel may be spun now (at the scene's start; not after a win).
struct WheelReady {
    bool available;
};

struct RunStarted {};

struct RunOver {
    std::int32_t score;
    std::int32_t coins;
    // Lanterns gained this run, less those spent on revives.
    std::int32_t lanterns;
    std::int32_t eventCollectables;
};

// The track is laid for a new run.
struct TrackLaid {};

struct Revived {};

struct RewardClaimed {};

// A mission of the day or the run was completed; its description, in the language shown.
struct MissionCompleted {
    const std::string& description;
};

// A rule asked for what only a listener shows: the nickname form, the coin offer when a price
// is more than the coins held.
struct NicknameWanted {};
struct CoinsShort {};

class RunEvents {
public:
    EventChannel<PickedUp> pickedUp;
    EventChannel<RiderMoved> riderMoved;
    EventChannel<RiderDied> riderDied;
    EventChannel<ScoreChanged> scoreChanged;
    EventChannel<ScoreMilestone> scoreMilestone;
    EventChannel<PowerUpStarted> powerUpStarted;
    EventChannel<FlightStarted> flightStarted;
    EventChannel<NoteTuneChosen> noteTuneChosen;
    EventChannel<GameSceneStarted> gameSceneStarted;
    EventChannel<WheelReady> wheelReady;
    EventChannel<RunStarted> runStarted;
    EventChannel<RunOver> runOver;
    EventChannel<TrackLaid> trackLaid;
    EventChannel<Revived> revived;
    EventChannel<RewardClaimed> rewardClaimed;
    EventChannel<MissionCompleted> missionCompleted;
    EventChannel<NicknameWanted> nicknameWanted;
    EventChannel<CoinsShort> coinsShort;
};

}  // namespace game
