// The start area of the home screen: a pointer press anywhere (or the start key) starts the
// run once. The swipe input will narrow it to the start area's own rectangle.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class StartGameOnMouseDown : public engine::Component {
protected:
    void update() override;
};

}  // namespace game
