// Ties the tweens of an object to its life: TweenSystem adds one to every object it tweens,
// and when the object is destroyed its tweens are killed before it goes, so no tween ever
// touches a destroyed object.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {

class TweenLink : public Component {
protected:
    void onDestroy() override;
};

}  // namespace engine
