// One entry of the pool's list, set by the scene: how many copies of which template to make
// at start, and whether more may be made on demand.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct ObjectPoolItem {
    std::int32_t amountToPool = 0;
    // Template name in the engine's TemplateLibrary; copies carry the template's tag.
    std::string objectToPool;
    bool shouldExpand = false;
};

}  // namespace game
