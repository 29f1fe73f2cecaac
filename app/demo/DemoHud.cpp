// Laid out for a 1280x720 canvas that scales with the window.
#include "app/demo/DemoHud.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "engine/ui/UiTextInput.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

namespace {

// Builds a tree of UI widgets once in awake and animates it in update. widget makes a placed child
// object, label hangs a text under one, and awake keeps pointers to the components that change
// later. update drives the score and the fills from one clock on scaled time, so a time scale of
// zero freezes them while the pause panel still fades on unscaled time. The button only flips the
// engine's time scale, and update reads that back to pick the caption and the panel's opacity.
// awake has to run before update, which uses the pointers without a check.
engine::GameObject& widget(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    object.addComponent<engine::UiRect>().place(anchor, size, offset);
    return object;
}

engine::UiText& label(engine::GameObject& parent, const std::string& text, float size, engine::TextAlign align,
                      glm::vec4 color = glm::vec4(1.0f)) {
    engine::GameObject& object = parent.scene().createObject(parent.name() + "Text", &parent);
    auto& t = object.addComponent<engine::UiText>(text, size, align);
    t.color = color;
    // Keeps a caption from taking the pointer hit meant for the widget it lies on, such as the
    // pause button.
    t.raycastTarget = false;
    return t;
}

}  // namespace

void DemoHud::awake() {
    engine::GameObject& root = gameObject();
    root.addComponent<engine::Canvas>(1280.0f, 720.0f, 0.5f);

    engine::GameObject& greeting = widget(root, "Greeting", {0.5f, 0.0f}, {380, 58}, {0, 38});
    greeting.addComponent<engine::UiImage>("", glm::vec4(0.1f, 0.05f, 0.2f, 0.55f)).raycastTarget = false;
    label(greeting, "<sprite=1> رمضان كريم <sprite=3>", 30, engine::TextAlign::Center, {1.0f, 0.93f, 0.67f, 1.0f});

    // Offsets run from the anchor to the widget's centre: 136 in from the right edge, less half
    // the width of 240, leaves a margin of 16.
    engine::GameObject& scoreBox = widget(root, "Score", {1.0f, 0.0f}, {240, 48}, {-136, 34});
    score = &label(scoreBox, "<sprite=0> 0", 28, engine::TextAlign::Right);

    engine::GameObject& magnet = widget(root, "Magnet", {0.0f, 1.0f}, {300, 96}, {166, -64});
    engine::GameObject& magnetLabel = widget(magnet, "MagnetLabel", {0.0f, 0.0f}, {300, 30}, {150, 15});
    label(magnetLabel, "Magnet <sprite=2>", 20, engine::TextAlign::Left);
    engine::GameObject& barBack = widget(magnet, "MagnetBack", {0.0f, 0.0f}, {220, 14}, {110, 42});
    barBack.addComponent<engine::UiImage>("", glm::vec4(0, 0, 0, 0.45f)).raycastTarget = false;
    // Same rect as MagnetBack, so the dark strip shows through wherever the bar has emptied.
    engine::GameObject& bar = widget(magnet, "MagnetBar", {0.0f, 0.0f}, {220, 14}, {110, 42});
    magnetBar = &bar.addComponent<engine::UiImage>("", glm::vec4(0.3f, 0.85f, 0.45f, 1.0f));
    magnetBar->fillMethod = engine::FillMethod::Horizontal;
    engine::GameObject& coins = widget(magnet, "Coins", {0.0f, 0.0f}, {40, 40}, {20, 76});
    coinRow = &coins.addComponent<engine::UiImage>("coin");
    coinRow->fillMethod = engine::FillMethod::Horizontal;

    engine::GameObject& timerBox = widget(root, "Timer", {1.0f, 1.0f}, {84, 84}, {-60, -60});
    timerBox.addComponent<engine::UiImage>("lantern", glm::vec4(1, 1, 1, 0.3f)).raycastTarget = false;
    engine::GameObject& timerFill = widget(timerBox, "TimerFill", {0.5f, 0.5f}, {84, 84}, {0, 0});
    timer = &timerFill.addComponent<engine::UiImage>("lantern");
    timer->fillMethod = engine::FillMethod::Radial360;

    engine::GameObject& pause = widget(root, "PauseButton", {0.0f, 0.0f}, {120, 44}, {76, 34});
    pause.addComponent<engine::UiImage>("", glm::vec4(0.95f, 0.75f, 0.3f, 0.9f));
    auto& button = pause.addComponent<engine::UiButton>();
    pauseLabel = &label(pause, "Pause", 22, engine::TextAlign::Center, {0.2f, 0.1f, 0.05f, 1.0f});
    // Any running scale goes to 0, and 0 goes back to exactly 1, so a slower or faster scale is
    // not remembered. The action captures this and must not be called after the component is gone.
    button.addClickAction([this] {
        auto& time = engine().time();
        time.setTimeScale(time.timeScale() > 0.0f ? 0.0f : 1.0f);
    });

    engine::GameObject& name = widget(root, "NameField", {0.0f, 0.0f}, {260, 40}, {146, 88});
    name.addComponent<engine::UiImage>("", glm::vec4(1, 1, 1, 0.85f));
    auto& field = name.addComponent<engine::UiTextInput>();
    field.placeholder = "اكتب اسمك";
    field.setCharacterLimit(16);

    engine::GameObject& panel = widget(root, "PausePanel", {0.5f, 0.5f}, {420, 120}, {0, 0});
    // Starts fully transparent; update raises alpha while the game is paused.
    pausePanel = &panel.addComponent<engine::UiGroup>(0.0f, false, false);
    panel.addComponent<engine::UiImage>("", glm::vec4(0.1f, 0.05f, 0.2f, 0.8f)).raycastTarget = false;
    label(panel, "استراحة\nPaused", 34, engine::TextAlign::Center);
}

void DemoHud::update() {
    const float dt = engine().time().deltaTime();
    clock += dt;
    // Twelve points a second, cut to a whole number: 2.6 seconds give 31.2, shown as 31.
    score->setText("<sprite=0> " + std::to_string(static_cast<int>(clock * 12.0f)));
    // Runs from full to empty in 8 seconds, then jumps back to full. At clock 10, 10 / 8 leaves a
    // remainder of 0.25, so the fill is 0.75.
    magnetBar->setFillAmount(1.0f - std::fmod(clock / 8.0f, 1.0f));
    coinRow->setFillAmount(1.0f - std::fmod(clock / 3.0f, 1.0f));
    timer->setFillAmount(1.0f - std::fmod(clock / 5.0f, 1.0f));
    const bool paused = engine().time().timeScale() == 0.0f;
    pauseLabel->setText(paused ? "Play" : "Pause");
    const float target = paused ? 1.0f : 0.0f;
    // Scaled time stands still during a pause, so the fade must use unscaled time. At 4 per second
    // a full fade takes a quarter of a second.
    const float step = engine().time().unscaledDeltaTime() * 4.0f;
    // The clamp moves alpha by at most one step and lands exactly on the target: from 0.95 towards
    // 1 with a step of 0.07 it adds only 0.05.
    pausePanel->alpha += std::clamp(target - pausePanel->alpha, -step, step);
}

}  // namespace app
