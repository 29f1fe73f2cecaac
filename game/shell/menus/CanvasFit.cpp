/*
 * Picks whether the canvas scales by width or height, comparing screen and reference shapes by
 * cross-multiplication so that no zero height is divided by.
 */
#include "game/shell/menus/CanvasFit.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Canvas.hpp"

namespace game {

void CanvasFit::fit() {
    if (!canvas || canvas->referenceHeight <= 0.0f) return;
    const engine::Input& input = engine().input();
    const bool wide = input.screenWidth() * canvas->referenceHeight > input.screenHeight() * canvas->referenceWidth;
    canvas->matchWidthOrHeight = wide ? 1.0f : 0.0f;
}

}  // namespace game
