// The window's input bridge fed with SDL events as the window would get them: the pointer
// from the mouse and from the first finger, keys, taps reaching UI buttons and typing reaching
// the focused field, without a window; and everything fed told to the run recorder.
#include "app/window/InputBridge.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiTextInput.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/verify/RunRecorder.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A left button event. Passing SDL_TOUCH_MOUSEID as which makes it look like one SDL derived from
// a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, not pixels as for the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A key press without modifiers, since the event starts zeroed. A test that needs Shift sets the
// mod field itself.
SDL_Event key(SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A small scene with one button and one text field behind the bridge. The engine is declared
// before the bridge, which is built from its input and UI, so it also outlives it.
class InputBridgeTest : public ::testing::Test {
protected:
    InputBridgeTest() : bridge(engine.input(), engine.ui()) {
        // The scene is built by loadScene in this constructor's body. By then input and clicks
        // have had their initial values, so the pointer stored here is not overwritten.
        engine.registerScene("Ui", [this](engine::Engine& e) {
            auto& root = e.scene().createObject("Canvas");
            root.addComponent<engine::Canvas>();
            auto& button = e.scene().createObject("Button", &root);
            button.addComponent<engine::UiRect>().place({0, 0}, {100, 50}, {50, 25});
            button.addComponent<engine::UiImage>();
            button.addComponent<engine::UiButton>().addClickAction([this] { ++clicks; });
            auto& field = e.scene().createObject("Field", &root);
            field.addComponent<engine::UiRect>().place({0, 0}, {200, 40}, {100, 120});
            field.addComponent<engine::UiImage>();
            input = &field.addComponent<engine::UiTextInput>();
        });
        engine.loadScene("Ui");
        // Finger positions are scaled by this size, so the pixel values expected in the tests
        // follow from 800 by 600.
        bridge.setWindowSize({800, 600});
    }

    engine::Engine engine;
    app::InputBridge bridge;
    engine::UiTextInput* input = nullptr;
    int clicks = 0;
};

// One gesture from each device. The result of handle is checked as well as the state, since false
// tells that the event was not used.
TEST_F(InputBridgeTest, MouseAndFirstFingerDriveThePointerInWindowPixels) {
    EXPECT_FLOAT_EQ(engine.input().screenWidth(), 800.0f);
    EXPECT_TRUE(bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 300)));
    EXPECT_TRUE(engine.input().pointerHeld());
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(400, 300));
    EXPECT_TRUE(bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, 410, 300)));
    EXPECT_FALSE(engine.input().pointerHeld());
    engine.step(1.0f / 60.0f);

    // Mouse events SDL makes from touches do not press a second time.
    EXPECT_FALSE(bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(engine.input().pointerHeld());

    // 0.5 of 800 is 400 and 0.25 of 600 is 150. From here on finger 7 is the pointer until it
    // lifts.
    EXPECT_TRUE(bridge.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)));
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(400, 150));
    EXPECT_FALSE(bridge.handle(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f))) << "a second finger is not the pointer";
    EXPECT_FALSE(bridge.handle(finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f)));
    // The ignored events of finger 8 must not have moved the pointer or taken it over: finger 7
    // still drives it, to 0.25 * 800 = 200 and 0.5 * 600 = 300.
    EXPECT_TRUE(bridge.handle(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)));
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(200, 300));
    // A finger between pixels lands on the nearest one, as the mouse does.
    EXPECT_TRUE(bridge.handle(finger(SDL_FINGERMOTION, 7, 0.3333f, 0.1234f)));
    // 0.3333 * 800 is 266.64, which rounds up to 267; cutting off the fraction would give 266.
    // 0.1234 * 600 is 74.04 and rounds down to 74.
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(267, 74));
    // Lifting the other finger must not end the press; only finger 7 going up does.
    EXPECT_FALSE(bridge.handle(finger(SDL_FINGERUP, 8, 0.1f, 0.1f)));
    EXPECT_TRUE(engine.input().pointerHeld());
    EXPECT_TRUE(bridge.handle(finger(SDL_FINGERUP, 7, 0.25f, 0.5f)));
    EXPECT_FALSE(engine.input().pointerHeld());
}

TEST_F(InputBridgeTest, KeysMapToTheGamesKeys) {
    const struct {
        SDL_Keycode code;
        engine::Key key;
    } cases[] = {{SDLK_LEFT, engine::Key::Left},   {SDLK_a, engine::Key::Left},      {SDLK_RIGHT, engine::Key::Right},
                 {SDLK_d, engine::Key::Right},     {SDLK_UP, engine::Key::Up},       {SDLK_w, engine::Key::Up},
                 {SDLK_DOWN, engine::Key::Down},   {SDLK_s, engine::Key::Down},      {SDLK_SPACE, engine::Key::Start},
                 {SDLK_RETURN, engine::Key::Start}, {SDLK_ESCAPE, engine::Key::Back}};
    for (const auto& c : cases) {
        EXPECT_TRUE(bridge.handle(key(c.code)));
        EXPECT_TRUE(engine.input().keyPressedThisFrame(c.key)) << SDL_GetKeyName(c.code);
        // The step ends the frame and clears the press. Without it the second of two keys with the
        // same meaning, such as A after the left arrow, would pass on the first one's press.
        engine.step(1.0f / 60.0f);
    }
    EXPECT_FALSE(bridge.handle(key(SDLK_LEFT, true))) << "held keys repeat no swipes";
    // A key without a meaning in the game is reported as not used.
    EXPECT_FALSE(bridge.handle(key(SDLK_q)));
}

TEST_F(InputBridgeTest, TapsReachButtonsAndTypingReachesTheFocusedField) {
    bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 25));
    // The release is two pixels off the press but still on the button, so small movement during a
    // tap does not lose the click.
    bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, 52, 26));
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released away from it: no click.
    bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 25));
    bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, 500, 400));
    EXPECT_EQ(clicks, 1);

    // A tap on the field gives it the focus. The rest of the test depends on that, hence the
    // ASSERT below.
    bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 120));
    bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 120));
    ASSERT_TRUE(input->focused());
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // Three letters of two UTF-8 bytes each, six bytes and the end mark, which fits SDL's fixed
    // text buffer.
    std::strcpy(typed.text.text, "علي");
    EXPECT_TRUE(bridge.handle(typed));
    // Backspace takes away a whole letter, so two bytes go and four stay. Removing one byte would
    // leave broken UTF-8.
    EXPECT_TRUE(bridge.handle(key(SDLK_BACKSPACE)));
    EXPECT_EQ(input->text(), "عل");
    // While typing, letters that steer the rider stay in the field.
    EXPECT_TRUE(bridge.handle(key(SDLK_a)));
    EXPECT_FALSE(engine.input().keyPressedThisFrame(engine::Key::Left));
    // Return ends the typing and is used up by that. With no field focused the same key means
    // Start, so leaking it here would also press a menu.
    EXPECT_TRUE(bridge.handle(key(SDLK_RETURN)));
    EXPECT_FALSE(input->focused());
    EXPECT_FALSE(engine.input().keyPressedThisFrame(engine::Key::Start));
}

TEST_F(InputBridgeTest, TabAndAGamepadMoveTheMenusAndTheStickPressesOnceAPush) {
    // Reads the key and then steps, so each call closes its frame and a press can't be seen again
    // by the next check.
    auto pressed = [this](engine::Key k) {
        const bool was = engine.input().keyPressedThisFrame(k);
        engine.step(1.0f / 60.0f);
        return was;
    };
    EXPECT_TRUE(bridge.handle(key(SDLK_TAB)));
    EXPECT_TRUE(pressed(engine::Key::Next));
    // The same key code as before; only the modifier turns Next into Previous.
    SDL_Event shifted = key(SDLK_TAB);
    shifted.key.keysym.mod = KMOD_LSHIFT;
    EXPECT_TRUE(bridge.handle(shifted));
    EXPECT_TRUE(pressed(engine::Key::Previous));

    // Some buttons share a meaning: B and Start both go back, while A is the one that gives
    // Key::Start.
    const struct {
        SDL_GameControllerButton button;
        engine::Key key;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::Key::Left},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::Key::Right},
                   {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::Key::Up},         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::Key::Down},
                   {SDL_CONTROLLER_BUTTON_A, engine::Key::Start},            {SDL_CONTROLLER_BUTTON_B, engine::Key::Back},
                   {SDL_CONTROLLER_BUTTON_START, engine::Key::Back},         {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, engine::Key::Previous},
                   {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, engine::Key::Next}};
    for (const auto& b : buttons) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b.button);
        EXPECT_TRUE(bridge.handle(e));
        EXPECT_TRUE(pressed(b.key)) << SDL_GameControllerGetStringForButton(b.button);
    }

    // Sends one axis position, in SDL's range of -32768 to 32767, and gives back whether the
    // bridge made a step of it.
    auto stick = [this](Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return bridge.handle(e);
    };
    // The push counts somewhere between 9000 and 30000; the test does not fix the exact threshold.
    EXPECT_FALSE(stick(SDL_CONTROLLER_AXIS_LEFTX, 9000)) << "a small push is no step";
    EXPECT_TRUE(stick(SDL_CONTROLLER_AXIS_LEFTX, 30000));
    EXPECT_TRUE(pressed(engine::Key::Right));
    EXPECT_FALSE(stick(SDL_CONTROLLER_AXIS_LEFTX, 32000)) << "held over, no second step";
    EXPECT_FALSE(pressed(engine::Key::Right));
    // Coming back to the middle is no step itself, but it readies the axis for the next push.
    EXPECT_FALSE(stick(SDL_CONTROLLER_AXIS_LEFTX, 0));
    EXPECT_TRUE(stick(SDL_CONTROLLER_AXIS_LEFTX, -30000));
    EXPECT_TRUE(pressed(engine::Key::Left));
    // The X axis is still held at -30000 here, so the two axes must be tracked apart. Positive Y
    // is down in SDL.
    EXPECT_TRUE(stick(SDL_CONTROLLER_AXIS_LEFTY, 30000));
    EXPECT_TRUE(pressed(engine::Key::Down));
}

}  // namespace

// What the bridge feeds the engine is told to the run recorder with its step: the window's
// size, both halves of a press (the pointer's and the UI's), one move per step, keys from the
// keyboard and a gamepad; a run played from those events gets the same input.
TEST(InputBridgeRecording, TellsTheRecorderWhatItFedWithItsStep) {
    // Declared first so that it outlives the stores that keep their files in it.
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    game::MyUtilities::useStores(preferences, credentials);
    engine::Engine engine;
    engine.registerScene("Game", [](engine::Engine&) {});
    // Made before the scene loads. The seed check after loadScene shows that the run got the
    // recorder's 7.
    game::RunRecorder recorder(engine, 7, "");
    app::InputBridge bridge(engine.input(), engine.ui());
    bridge.setRecorder(&recorder);
    // Fed before the first step, so it is recorded with step 0.
    bridge.setWindowSize({640, 360});
    engine.loadScene("Game");
    EXPECT_EQ(engine.random().seed(), 7u);
    // One step is now done, so the press and the moves that follow belong to step 1.
    engine.step(1.0f / 60.0f);
    bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Three moves within one step. Only the last position, (70, 20), is expected in the record,
    // because the earlier ones are replaced before the step runs.
    for (const int x : {30, 50, 70}) {
        motion.motion.x = x;
        motion.motion.y = 20;
        bridge.handle(motion);
    }
    engine.step(1.0f / 60.0f);
    bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, 70, 20));
    bridge.handle(key(SDLK_LEFT));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    bridge.handle(pad);

    using Kind = game::RunEvent::Kind;
    // Holds what every event has. The keys are compared on their own at the end.
    struct Want {
        Kind kind;
        std::uint32_t step;
        glm::vec2 position;
    };
    // A press and a release each give two events, the pointer's before the UI's. The key events
    // carry no position, so theirs stays at zero.
    const Want wanted[] = {{Kind::Screen, 0, {640, 360}},       {Kind::PointerPress, 1, {10, 20}}, {Kind::UiDown, 1, {10, 20}},
                           {Kind::PointerMove, 1, {70, 20}},     {Kind::PointerRelease, 2, {70, 20}},
                           {Kind::UiUp, 2, {70, 20}},            {Kind::Key, 2, {0, 0}},            {Kind::Key, 2, {0, 0}}};
    const auto& events = recorder.current().events;
    // Stops the test on a wrong count, since the loop indexes wanted by the number of recorded
    // events.
    ASSERT_EQ(events.size(), std::size(wanted));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, wanted[i].kind);
        EXPECT_EQ(events[i].step, wanted[i].step);
        EXPECT_EQ(events[i].position, wanted[i].position);
    }
    // The two key events look alike in the table: the first is the keyboard's left arrow and the
    // second the gamepad's A.
    EXPECT_EQ(events[6].key, engine::Key::Left);
    EXPECT_EQ(events[7].key, engine::Key::Start);
}
