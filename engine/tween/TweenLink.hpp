// Ties the tweens of an object to its life: TweenSystem adds one to every object it tweens and
// lists the object's tweens in it, so killing them is quick; when the object is destroyed its
// tweens are killed before it goes, so no tween ever touches a destroyed object.
#pragma once

#include "engine/core/Component.hpp"

#include <cstddef>
#include <vector>

namespace engine {

class TweenLink : public Component {
protected:
    void onDestroy() override;

private:
    friend class TweenSystem;

    // Slots of the TweenSystem holding this object's live tweens.
    std::vector<std::size_t> slots;
};

}  // namespace engine
