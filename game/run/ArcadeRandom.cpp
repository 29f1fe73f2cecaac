#include "game/run/ArcadeRandom.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

void ArcadeRandom::awake() {
    if (engine().random().value() < 0.5f) scene().destroy(gameObject());
}

}  // namespace game
