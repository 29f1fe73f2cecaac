// A start-area object (signs, the starting gate) that goes once the run starts.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class DestroyOnLevelStart : public engine::Component {
protected:
    void update() override;
};

}  // namespace game
