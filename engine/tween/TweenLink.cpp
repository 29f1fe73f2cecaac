// Killing, not completing: a destroyed object's callbacks must not run either.
#include "engine/tween/TweenLink.hpp"

#include "engine/core/Engine.hpp"

namespace engine {

void TweenLink::onDestroy() { engine().tweens().killTweensOf(gameObject()); }

}  // namespace engine
