// The rider's templates and objects: a model per character (clothes, headwear, limbs posed from
// the shared animation controller) and a look per board, registered as "Character<Name>" and
// "Board<Name>"; and the rider itself with its sensors, power-up looks, shadow, the camera
// follow, the swipe input and the start area. The "Game" scene builder and the rider's tests
// call these.
#pragma once

#include <memory>

namespace engine {
class AnimatorController;
class Engine;
class GameObject;
class TemplateLibrary;
}  // namespace engine

namespace game {

class CameraFollow;
class Player;
class SwipeManager;

struct RiderSettings {
    // Lateral positions of the three lanes, left to right.
    float laneLeft = -2.0f, laneMiddle = 0.0f, laneRight = 2.0f;
    // Rider heights: on the ground and on a raised top.
    float groundY = 0.6f;
    // The board then rests on the raised tops of the obstacle templates (their top at 3.15).
    float climbingY = 3.55f;
};

class RiderTemplates {
public:
    // Height of the board below the rider's origin; a ground surface at this depth under the
    // rider is what the board collider touches.
    static constexpr float boardDrop = 0.4f;

    static void registerAll(engine::TemplateLibrary& templates);
    // The state machine every character shares: "run" (looping), "left", "right", "jump",
    // "crouch" (tagged "Crouch"), "death", "revive" and "Fall".
    static std::shared_ptr<const engine::AnimatorController> characterController();

    // The rider at the middle lane, tagged "Player", with its board container (ground sensor),
    // body (obstacle sensor), magnet volume (off), shield, particle looks, coin flash and shadow.
    static Player& buildRider(engine::Engine& engine, const RiderSettings& settings = {});
    // Puts a CameraFollow on the camera object and hands it to the rider.
    static CameraFollow& followWith(engine::GameObject& camera, Player& player);
    // The swipe input, bound to the rider's four moves.
    static SwipeManager& buildSwipes(engine::Engine& engine, Player& player);
    // A full-screen button "StartArea" on its own canvas that starts the run.
    static engine::GameObject& buildStartArea(engine::Engine& engine);
};

}  // namespace game
