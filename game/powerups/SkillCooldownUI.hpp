// One in-run countdown icon: the power-up's sprite, and a ring around it (or, without a ring,
// the sprite itself) whose radial fill empties as its time runs out; doubling power-ups show
// an "x2" mark. SkillManager copies one per power-up into the run's countdown panel.
#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine

namespace game {

class SkillCooldownUI : public engine::Component {
public:
    engine::UiImage* icon = nullptr;
    engine::UiImage* ring = nullptr;
    engine::GameObject* doubleMark = nullptr;

    void setIcon(const std::string& iconSprite);
    // A hidden icon moves behind its siblings first, so the icons stand in the order in which
    // their power-ups started.
    void show();
    void updateCooldown(float amount);
    void remove();
};

}  // namespace game
