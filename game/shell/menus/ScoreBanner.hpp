// The score's two badges during a run: the double-score banner that grows in under the score
// box while the power-up runs (the bool "In" of its animator), and the score box itself, warm
// while the score doubles (the bool "DoubleScore") and pulsing once at each new score colour
// (the trigger "Milestone"). GameManager sets the parameters; this component only shows them.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class UiImage;
}  // namespace engine

namespace game {

class ScoreBanner : public engine::Component {
public:
    // "Out" and "In", by the bool "In".
    static std::shared_ptr<const engine::AnimatorController> bannerController();
    // "Idle" and "DoubleScore" by the bool "DoubleScore"; the trigger "Milestone" plays the
    // short "Milestone" state from either, which then returns to "Idle".
    static std::shared_ptr<const engine::AnimatorController> scoreController();

    engine::Animator* bannerAnimator = nullptr;
    engine::Animator* scoreAnimator = nullptr;
    engine::GameObject* banner = nullptr;
    engine::GameObject* scoreBox = nullptr;
    engine::UiImage* scorePlate = nullptr;
    glm::vec4 plateColor{0.0f, 0.0f, 0.0f, 0.5f};
    // Deep amber, so that every score colour (gold among them) still reads on it.
    glm::vec4 doubledPlateColor{0.42f, 0.20f, 0.04f, 0.88f};
    // Seconds the banner takes to grow in or out.
    float growSeconds = 0.25f;
    // How much bigger the score box grows at the top of a milestone's pulse; its neighbours keep
    // that much room.
    float pulse = 0.15f;

    float bannerAmount() const { return amount; }
    float scoreScale() const { return scale; }

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    float amount = 0.0f;
    float scale = 1.0f;
    std::uint64_t reportToken = 0;
};

}  // namespace game
