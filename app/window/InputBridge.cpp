// Mouse events that SDL synthesises from touches are dropped: the touch events themselves
// already moved the pointer.
#include "app/window/InputBridge.hpp"

#include "engine/ui/UiTextInput.hpp"

#include <algorithm>

namespace app {

namespace {

// Past half way a stick counts as pushed; back under a quarter, as let go.
constexpr Sint16 stickPushed = 16384;
// The gap between the limits stops a stick that trembles around half way from repeating its key:
// 17000 sends one, and 15000 followed by 17000 sends none. The value must fall below 8192 before
// the next push counts.
constexpr Sint16 stickReleased = 8192;

}  // namespace

// Each list entry stands for one successful open and is closed once.
InputBridge::~InputBridge() {
    for (SDL_GameController* pad : gamepads) SDL_GameControllerClose(pad);
}

void InputBridge::openGamepads() {
    // The loop counts device indexes, which can shift as pads come and go, so the opened handle is
    // what gets stored.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) gamepads.push_back(pad);
}

// An empty result makes handle() report the button as unused.
std::optional<engine::Key> InputBridge::keyFor(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return engine::Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return engine::Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return engine::Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return engine::Key::Down;
    case SDL_CONTROLLER_BUTTON_A: return engine::Key::Start;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK: return engine::Key::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return engine::Key::Previous;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return engine::Key::Next;
    default: return std::nullopt;
    }
}

void InputBridge::setWindowSize(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    windowSize = glm::vec2(size);
    input.setScreenSize(windowSize.x, windowSize.y);
    noted(game::RunEvent::at(game::RunEvent::Kind::Screen, windowSize));
}

// Tab is not listed because its key depends on Shift, so handle() deals with it first.
std::optional<engine::Key> InputBridge::keyFor(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT:
    case SDLK_a: return engine::Key::Left;
    case SDLK_RIGHT:
    case SDLK_d: return engine::Key::Right;
    case SDLK_UP:
    case SDLK_w: return engine::Key::Up;
    case SDLK_DOWN:
    case SDLK_s: return engine::Key::Down;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::Key::Start;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return engine::Key::Back;
    default: return std::nullopt;
    }
}

void InputBridge::press(glm::vec2 at) {
    last = at;
    input.pointerPress(at);
    ui.pointerDown(at);
    noted(game::RunEvent::at(game::RunEvent::Kind::PointerPress, at));
    noted(game::RunEvent::at(game::RunEvent::Kind::UiDown, at));
}

void InputBridge::move(glm::vec2 at) {
    // A scroll that reached no scroll view changed nothing, so the record leaves it out.
    if (input.pointerHeld() && ui.scrollAt(at, at - last)) noted(game::RunEvent::at(game::RunEvent::Kind::UiScroll, at, at - last));
    last = at;
    input.pointerMove(at);
    noted(game::RunEvent::at(game::RunEvent::Kind::PointerMove, at));
}

void InputBridge::release(glm::vec2 at) {
    last = at;
    input.pointerRelease(at);
    ui.pointerUp(at);
    noted(game::RunEvent::at(game::RunEvent::Kind::PointerRelease, at));
    noted(game::RunEvent::at(game::RunEvent::Kind::UiUp, at));
}

void InputBridge::key(engine::Key pressed) {
    input.keyPress(pressed);
    noted(game::RunEvent::pressed(pressed));
}

// Brings SDL's text input in line with the interface's focus and calls SDL only when that changes.
// handle() does not call it, so it has to be run separately after focus may have moved.
void InputBridge::followTextFocus() {
    const bool want = ui.focusedInput() != nullptr;
    if (want == textInputOn) return;
    textInputOn = want;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
}

bool InputBridge::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
        mouseHeld = true;
        press({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseHeld) return false;
        mouseHeld = false;
        release({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || primaryFinger) return false;
        move({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
        return true;
    case SDL_FINGERDOWN:
        if (primaryFinger) return false;
        primaryFinger = event.tfinger.fingerId;
        press(fingerPosition(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_FINGERMOTION:
        if (!primaryFinger || *primaryFinger != event.tfinger.fingerId) return false;
        move(fingerPosition(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_FINGERUP:
        if (!primaryFinger || *primaryFinger != event.tfinger.fingerId) return false;
        primaryFinger.reset();
        release(fingerPosition(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_MOUSEWHEEL: {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        const glm::vec2 at{static_cast<float>(x), static_cast<float>(y)};
        const glm::vec2 delta{static_cast<float>(event.wheel.x) * 40.0f, static_cast<float>(event.wheel.y) * 40.0f};
        const bool scrolled = ui.scrollAt(at, delta);
        if (scrolled) noted(game::RunEvent::at(game::RunEvent::Kind::UiScroll, at, delta));
        return scrolled;
    }
    case SDL_TEXTINPUT:
        if (!ui.focusedInput()) return false;
        ui.typeText(event.text.text);
        return true;
    case SDL_KEYDOWN: {
        // While a field has focus the keys edit it and do not reach the game.
        if (engine::UiTextInput* field = ui.focusedInput()) {
            const SDL_Keycode code = event.key.keysym.sym;
            const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            const bool control = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            switch (code) {
            case SDLK_BACKSPACE: ui.backspace(); break;
            case SDLK_DELETE: field->deleteForward(); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: ui.submit(); break;
            case SDLK_ESCAPE: ui.setFocus(nullptr); break;
            case SDLK_HOME: field->caretToStart(shift); break;
            case SDLK_END: field->caretToEnd(shift); break;
            // The arrows walk the text's logical order; in a right-to-left text left goes forward.
            case SDLK_LEFT:
            case SDLK_RIGHT: {
                const bool forward = (code == SDLK_RIGHT) != (field->direction() == engine::TextDirection::RightToLeft);
                field->moveCaret(forward ? 1 : -1, shift);
                break;
            }
            case SDLK_a:
                if (control) field->selectAll();
                break;
            default: break;
            }
            return true;
        }
        if (event.key.repeat) return false;
        if (event.key.keysym.sym == SDLK_TAB) {
            key((event.key.keysym.mod & KMOD_SHIFT) ? engine::Key::Previous : engine::Key::Next);
            return true;
        }
        const auto key = keyFor(event.key.keysym.sym);
        if (!key) return false;
        this->key(*key);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
            // SDL reports the pads present at start-up again as added.
            if (std::find(gamepads.begin(), gamepads.end(), pad) == gamepads.end()) gamepads.push_back(pad);
            else SDL_GameControllerClose(pad);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = gamepads.begin(); it != gamepads.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != event.cdevice.which) continue;
            SDL_GameControllerClose(*it);
            gamepads.erase(it);
            break;
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN: {
        const auto key = keyFor(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (!key) return false;
        this->key(*key);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int axis = event.caxis.axis;
        if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
        const Sint16 value = event.caxis.value;
        int& side = axisSide[static_cast<std::size_t>(axis)];
        if (side != 0 && value > -stickReleased && value < stickReleased) side = 0;
        if (side != 0 || (value > -stickPushed && value < stickPushed)) return false;
        side = value > 0 ? 1 : -1;
        const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
        key(horizontal ? (side > 0 ? engine::Key::Right : engine::Key::Left) : (side > 0 ? engine::Key::Down : engine::Key::Up));
        return true;
    }
    default: return false;
    }
}

}  // namespace app
