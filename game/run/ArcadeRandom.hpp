// A decoration that each copy of a piece keeps or loses for good, half the time, when the
// copy is first activated. Nothing activates a lost decoration again.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class ArcadeRandom : public engine::Component {
protected:
    void awake() override;
};

}  // namespace game
