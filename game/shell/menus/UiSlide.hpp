// Moves a UI object between its hidden and its shown place and size as its animator's bool
// "Show" says: the mission banner slides down from above the screen, its done sign grows in.
// Runs on scaled time, like the animator, so both hold still in a paused game.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec2.hpp>

namespace engine {
class Animator;
class UiRect;
}  // namespace engine

namespace game {

class UiSlide : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::UiRect* rect = nullptr;
    glm::vec2 hiddenPosition{0.0f};
    glm::vec2 shownPosition{0.0f};
    float hiddenScale = 1.0f;
    float shownScale = 1.0f;
    // Seconds from one end to the other.
    float duration = 0.35f;

    // 0 hidden, 1 shown.
    float progress() const { return amount; }

protected:
    void start() override;
    void update() override;

private:
    void place();

    float amount = 0.0f;
};

}  // namespace game
