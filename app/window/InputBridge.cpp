// Mouse events that SDL synthesises from touches are dropped: the touch events themselves
// already moved the pointer.
#include "app/window/InputBridge.hpp"

namespace app {

void InputBridge::setWindowSize(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    windowSize = glm::vec2(size);
    input.setScreenSize(windowSize.x, windowSize.y);
}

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
}

void InputBridge::move(glm::vec2 at) {
    if (input.pointerHeld()) ui.scrollAt(at, at - last);
    last = at;
    input.pointerMove(at);
}

void InputBridge::release(glm::vec2 at) {
    last = at;
    input.pointerRelease(at);
    ui.pointerUp(at);
}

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
        return ui.scrollAt({static_cast<float>(x), static_cast<float>(y)},
                           {static_cast<float>(event.wheel.x) * 40.0f, static_cast<float>(event.wheel.y) * 40.0f});
    }
    case SDL_TEXTINPUT:
        if (!ui.focusedInput()) return false;
        ui.typeText(event.text.text);
        return true;
    case SDL_KEYDOWN: {
        // While a field has focus the keys edit it and do not reach the game.
        if (ui.focusedInput()) {
            const SDL_Keycode code = event.key.keysym.sym;
            if (code == SDLK_BACKSPACE) ui.backspace();
            if (code == SDLK_RETURN || code == SDLK_KP_ENTER) ui.submit();
            if (code == SDLK_ESCAPE) ui.setFocus(nullptr);
            return true;
        }
        if (event.key.repeat) return false;
        const auto key = keyFor(event.key.keysym.sym);
        if (!key) return false;
        input.keyPress(*key);
        return true;
    }
    default: return false;
    }
}

}  // namespace app
