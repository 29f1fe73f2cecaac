#include "game/run/ArcadeRandom.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace game {

// Switched off for good rather than destroyed: this runs inside the activation walk of the
// piece, and outside a frame the scene destroys at once, under that walk's feet.
void ArcadeRandom::awake() {
    if (engine().random().value() < 0.5f) gameObject().setActive(false);
}

}  // namespace game
