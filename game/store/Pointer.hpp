// The pointer at the wheel's rim. Its trigger area is the moving one that the pegs' areas meet;
// a peg that touches it (Point) asks the wheel, through wheelManager, to kick the pointer back.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class WheelManager;

class Pointer : public engine::Component {
public:
    WheelManager* wheelManager = nullptr;
};

}  // namespace game
