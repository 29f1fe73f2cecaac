// The atmosphere outlives scenes, so what this sets it must undo.
#include "game/backend/signin/StartupSky.hpp"

#include "engine/core/Engine.hpp"

namespace game {

void StartupSky::onEnable() { engine().render().atmosphere.dayAmount = 0.0f; }

void StartupSky::onDisable() { engine().render().atmosphere.dayAmount = 1.0f; }

}  // namespace game
