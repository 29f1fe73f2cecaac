// Keeps a whole portrait column of the canvas's reference size on any screen: a screen wider
// than the column (a landscape window) scales with its height and shows the column in its
// middle, a narrower one (a tall phone) scales with its width and gives the column more height.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class Canvas;
}

namespace game {

class CanvasFit : public engine::Component {
public:
    engine::Canvas* canvas = nullptr;

protected:
    void awake() override { fit(); }
    void update() override { fit(); }

private:
    void fit();
};

}  // namespace game
