// Keeps a widget upright on a turning parent, after the parent has turned each frame. The
// window draws a turned widget as its box on the screen, so a prize label riding the wheel
// would swell and shrink as it goes round; upright it keeps its size while its place turns.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class KeepUpright : public engine::Component {
protected:
    void lateUpdate() override;
};

}  // namespace game
