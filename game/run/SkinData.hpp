// One look of a skinable object: which world skin it is and the scene object that shows it.
#pragma once

#include <cstdint>

namespace engine {
class GameObject;
}

namespace game {

struct SkinData {
    std::int32_t SkinID = 0;
    engine::GameObject* skin = nullptr;
};

}  // namespace game
