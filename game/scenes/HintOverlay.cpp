// Laid out for a 1080 x 1920 portrait phone and scaled with the screen's height, like the
// game-over screen. The arrow is a white sprite tinted gold, with a dark disc behind it so it
// reads on the pale road and against the sky alike.
#include "game/scenes/HintOverlay.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/shell/hints/FirstRunHints.hpp"

namespace game {

FirstRunHints& HintOverlay::build(engine::Engine& engine, Player& player, SwipeManager& swipes) {
    engine::Scene& scene = engine.scene();
    engine::GameObject& root = scene.createObject("HintCanvas", nullptr, false);
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f, sortOrder);
    auto& hints = root.addComponent<FirstRunHints>();
    hints.player = &player;
    hints.swipes = &swipes;

    engine::GameObject& panel = scene.createObject("HintPanel", &root, false);
    // Between the heads-up display (the top sixth of the screen) and the stretch of road where
    // the obstacles it points at come into view, so it covers neither.
    auto& place = panel.addComponent<engine::UiRect>();
    place.place({0.5f, 0.27f}, {760, 330});
    // The arrows point the way to swipe, in Arabic as in English.
    place.keepsDirection = true;
    // A hint never takes a tap: the swipe goes through to the game.
    hints.fade = &panel.addComponent<engine::UiGroup>(1.0f, false, false);
    hints.panel = &panel;

    engine::GameObject& disc = scene.createObject("HintDisc", &panel);
    disc.addComponent<engine::UiRect>().place({0.5f, 0.34f}, {210, 210});
    disc.addComponent<engine::UiImage>("hint-disc", glm::vec4(0.05f, 0.06f, 0.16f, 0.7f)).raycastTarget = false;
    engine::GameObject& arrow = scene.createObject("HintArrow", &disc);
    arrow.addComponent<engine::UiRect>().place({0.5f, 0.5f}, {160, 160});
    hints.arrow = &arrow.addComponent<engine::UiImage>("hint-up", glm::vec4(1.0f, 0.84f, 0.3f, 1.0f));
    hints.arrow->raycastTarget = false;

    engine::GameObject& back = scene.createObject("HintCaptionBack", &panel);
    back.addComponent<engine::UiRect>().place({0.5f, 0.85f}, {760, 96});
    back.addComponent<engine::UiImage>("", glm::vec4(0.05f, 0.06f, 0.16f, 0.7f)).raycastTarget = false;
    engine::GameObject& caption = scene.createObject("HintCaption", &back);
    caption.addComponent<engine::UiRect>().stretch();
    hints.caption = &caption.addComponent<engine::UiText>("", 58.0f);
    hints.caption->color = glm::vec4(1.0f, 0.97f, 0.9f, 1.0f);
    root.setActive(true);
    return hints;
}

}  // namespace game
