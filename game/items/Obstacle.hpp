// Base of every obstacle template: a skinable object with a Day and a Night look. The
// behaviours of moving and animated obstacles derive from it.
#pragma once

#include "game/run/Skinable.hpp"

namespace game {

class Obstacle : public Skinable {};

}  // namespace game
