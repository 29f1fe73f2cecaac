// Times come from the real-time clock: a stroke is a gesture of the hand, not of game time.
#include "game/player/SwipeManager.hpp"

#include "engine/core/Engine.hpp"
#include "game/run/LevelManager.hpp"

#include <cmath>

namespace game {

glm::vec2 SwipeManager::pointer() const {
    const engine::Input& input = engine().input();
    const glm::vec2 p = input.pointerPosition();
    return {p.x, input.screenHeight() - p.y};
}

double SwipeManager::now() const { return engine().time().realtimeSinceStartup(); }

void SwipeManager::raise(const Event& event) {
    // A handler may add handlers, which may move the list: only the handlers there when the
    // event was raised run, each called through its own copy. The scene's handlers are small
    // enough to copy without allocating.
    const std::size_t count = event.size();
    for (std::size_t i = 0; i < count && i < event.size(); ++i) {
        const auto handler = event[i];
        if (handler) handler();
    }
}

void SwipeManager::start() {
    isDown = false;
    fingerUp = fingerDown = pointer();
    fingerUpTime = fingerDownTime = now();
}

void SwipeManager::update() {
    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->isStarted) return;
    // A frozen run (the pause, its countdown, a video) takes no steering: the arrows move the
    // menus' focus then, and a stroke begun before the freeze is let go.
    if (engine().time().timeScale() == 0.0f) {
        isDown = false;
        return;
    }
    const engine::Input& input = engine().input();
    if (input.keyPressedThisFrame(engine::Key::Left)) raise(OnSwipeLeft);
    if (input.keyPressedThisFrame(engine::Key::Right)) raise(OnSwipeRight);
    if (input.keyPressedThisFrame(engine::Key::Up)) raise(OnSwipeUp);
    if (input.keyPressedThisFrame(engine::Key::Down)) raise(OnSwipeDown);

    if (isDown) {
        if (input.pointerReleasedThisFrame()) isDown = false;
        fingerUpTime = now();
        fingerUp = pointer();
        if (CheckSwipe()) isDown = false;
    } else if (input.pointerPressedThisFrame() && !engine().ui().pointerOverControl(input.pointerPosition())) {
        // A tap pressed and let go within one frame (the tap on the start area that starts
        // the run, say) is over at once; held on, it would swallow the next stroke.
        isDown = !input.pointerReleasedThisFrame();
        fingerUp = fingerDown = pointer();
        fingerUpTime = fingerDownTime = now();
    }
}

bool SwipeManager::CheckSwipe() {
    if (fingerUpTime - fingerDownTime > timeThreshold) return false;
    const float dx = fingerUp.x - fingerDown.x;
    const float dy = fingerUp.y - fingerDown.y;
    const bool horizontal = std::abs(dx) > swipeHorizontalThreshold;
    const bool vertical = std::abs(dy) > swipeVerticalThreshold;
    if (horizontal && vertical) {
        if (std::abs(dy) > std::abs(dx)) moveVertical(dy);
        else moveHorizontal(dx);
    } else if (horizontal) {
        moveHorizontal(dx);
    } else if (vertical) {
        moveVertical(dy);
    } else {
        return false;
    }
    return true;
}

void SwipeManager::moveHorizontal(float deltaX) { raise(deltaX > 0.0f ? OnSwipeRight : OnSwipeLeft); }

void SwipeManager::moveVertical(float deltaY) { raise(deltaY > 0.0f ? OnSwipeUp : OnSwipeDown); }

}  // namespace game
