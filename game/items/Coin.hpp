// A coin laid on a ground piece by ObstacleManager: it spins, shows a split double look while
// DoubleCoins runs, follows the rider once the magnet volume has touched it, and is collected
// on touching the rider (or coming within 0.1 of it while pulled). Pooled; ObstacleManager
// places and re-initialises it.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/sound/AudioClip.hpp"

#include <memory>

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Coin : public engine::Component {
public:
    static constexpr float spinDegreesPerSecond = 200.0f;
    static constexpr float collectDistance = 0.1f;

    engine::Transform* trans = nullptr;
    // Pull speed towards the rider while magnetised, in world units per second.
    float speed = 30.0f;
    bool startedPulling = false;
    // Holder of the visuals: its child 0 and child 1 each carry a spinning coin mesh as child 0.
    engine::GameObject* doubleCoin = nullptr;
    bool hasDoubleCoin = false;
    engine::Animator* animator = nullptr;
    // Set once the obstacle generator lists this coin among its active coins.
    bool listedAsActive = false;

    // The split state machine every coin shares: "Single" and "Split" on the bool "Split".
    static std::shared_ptr<const engine::AnimatorController> splitController();

    // Turns the coin by startingAngle degrees about its up axis and picks its look.
    void init(float startingAngle);
    void setDoubleCoin();
    void setCoin();
    void earnCoin();
    void move();

protected:
    void awake() override;
    void update() override;
    void onTriggerEnter(engine::TriggerVolume& other) override;

private:
    void spin(std::size_t visual, float degrees) const;
    void showSplit() const;

    // Along the track, whether the coin was still ahead of the rider after its last pull.
    bool aheadOfRider = false;
};

}  // namespace game
