// One in-run countdown icon: the power-up's sprite with a radial fill that empties as its time
// runs out. SkillManager copies one per power-up into the run's countdown panel.
#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace engine {
class UiImage;
}

namespace game {

class SkillCooldownUI : public engine::Component {
public:
    engine::UiImage* icon = nullptr;

    void setIcon(const std::string& iconSprite);
    // A hidden icon moves behind its siblings first, so the icons stand in the order in which
    // their power-ups started.
    void show();
    void updateCooldown(float amount);
    void remove();
};

}  // namespace game
