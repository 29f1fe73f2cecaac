// Frame hooks run whatever the time scale, so the screen follows the video while the game
// stands still; the seconds come from the service, which counts real time.
#include "game/shell/ads/DesktopVideoScreen.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/DesktopRewardedVideo.hpp"
#include "engine/platform/PlatformServices.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"

#include <cmath>
#include <string>

namespace game {

DesktopVideoScreen& DesktopVideoScreen::build(engine::GameObject& parent) {
    engine::Scene& scene = parent.scene();
    // The root stays inactive while its children are built, because update() uses panel and
    // countdown without a null check; it is switched on once both are set.
    engine::GameObject& root = scene.createObject("DesktopVideoScreen", &parent, false);
    // Above every screen of the game.
    root.addComponent<engine::Canvas>(1080.0f, 1920.0f, 0.5f, 100);
    auto& screen = root.addComponent<DesktopVideoScreen>();

    // Title, countdown and close button all hang under this panel, so one setActive shows or hides
    // the whole picture. The component sits on the root instead, which stays active, so update()
    // keeps running while the panel is hidden.
    engine::GameObject& panel = scene.createObject("VideoPanel", &root, false);
    panel.addComponent<engine::UiRect>().stretch();
    panel.addComponent<engine::UiImage>("", glm::vec4(0.02f, 0.02f, 0.05f, 0.97f));

    engine::GameObject& title = scene.createObject("VideoTitle", &panel);
    title.addComponent<engine::UiRect>().place({0.5f, 0.4f}, {900.0f, 120.0f});
    title.addComponent<engine::UiText>("Sponsored video", 64.0f);

    engine::GameObject& count = scene.createObject("VideoCountdown", &panel);
    count.addComponent<engine::UiRect>().place({0.5f, 0.5f}, {900.0f, 100.0f});
    screen.countdown = &count.addComponent<engine::UiText>("", 48.0f);

    engine::GameObject& close = scene.createObject("CloseVideoButton", &panel);
    close.addComponent<engine::UiRect>().place({0.9f, 0.06f}, {140.0f, 140.0f});
    close.addComponent<engine::UiImage>("", glm::vec4(1.0f, 1.0f, 1.0f, 0.25f));
    close.addComponent<engine::UiText>("X", 64.0f);
    // The service is looked up at the click, not at build time, and a click does nothing when it
    // is not the desktop one.
    close.addComponent<engine::UiButton>().addClickAction([&screen] {
        if (engine::DesktopRewardedVideo* playing = screen.video()) playing->requestClose();
    });

    screen.panel = &panel;
    root.setActive(true);
    return screen;
}

// Null when the platform runs another rewarded video service; update() then keeps the panel
// hidden.
engine::DesktopRewardedVideo* DesktopVideoScreen::video() const {
    return dynamic_cast<engine::DesktopRewardedVideo*>(&engine().platform().rewardedVideo());
}

void DesktopVideoScreen::update() {
    const engine::DesktopRewardedVideo* playing = video();
    const bool shown = playing && playing->isPlaying();
    if (panel->activeSelf() != shown) panel->setActive(shown);
    if (!shown) {
        // No countdown value equals -1, so the next video writes its text on its first frame even
        // if it starts at the number the last one ended on.
        shownSeconds = -1;
        return;
    }
    // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when no time is left. The text
    // is rebuilt only when this whole number changes.
    const int seconds = static_cast<int>(std::ceil(playing->secondsLeft()));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    countdown->setText("The reward comes in " + std::to_string(seconds) + " s");
}

}  // namespace game
