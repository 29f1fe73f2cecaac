// Turns a quick stroke of the primary pointer into one of four events (left, right, up, down)
// once the run has started; on the desktop the arrow keys raise the same events. The scene
// binds the events to the rider's moves. A press on a UI control never starts a stroke.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec2.hpp>

#include <functional>
#include <vector>

namespace game {

class SwipeManager : public engine::Component {
public:
    using Event = std::vector<std::function<void()>>;

    float swipeHorizontalThreshold = 200.0f;
    float swipeVerticalThreshold = 150.0f;
    float timeThreshold = 0.3f;
    Event OnSwipeLeft, OnSwipeRight, OnSwipeUp, OnSwipeDown;
    // In pixels with y growing upwards.
    glm::vec2 fingerDown{0.0f};
    glm::vec2 fingerUp{0.0f};
    double fingerDownTime = 0.0;
    double fingerUpTime = 0.0;
    bool isDown = false;

    bool CheckSwipe();
    void moveHorizontal(float deltaX);
    void moveVertical(float deltaY);

protected:
    void start() override;
    void update() override;

private:
    glm::vec2 pointer() const;
    double now() const;
    static void raise(const Event& event);
};

}  // namespace game
