// Shows the renderer's night sky while the start-up screen is up, and hands the day sky back
// when the screen goes, since the game scene starts by day. Built by StartupScreen.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class StartupSky : public engine::Component {
protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
