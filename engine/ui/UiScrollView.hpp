// A scrolling list: its own rectangle is the viewport, which clips what is below it, and its
// content object (by default its first child) is moved inside it by the normalised position.
// Vertically 1 shows the top of the content and 0 its bottom; horizontally 0 shows the left
// end and 1 the right end. Leaderboards and the store list scroll.
#pragma once

#include "engine/ui/UiElement.hpp"

#include <glm/vec2.hpp>

namespace engine {

class GameObject;

class UiScrollView : public UiElement {
public:
    UiScrollView() : UiElement(UiElementKind::ScrollView) {}

    bool horizontal = true;
    bool vertical = true;

    // The content must lie below this object; it is destroyed with it.
    void setContent(GameObject* content) { contentObject = content; }
    GameObject* content() const;

    glm::vec2 normalizedPosition() const { return position; }
    void setNormalizedPosition(glm::vec2 value);
    void setHorizontalNormalizedPosition(float value);
    void setVerticalNormalizedPosition(float value);
    // Moves the content with a drag or a wheel by screen pixels (a drag upwards, negative y,
    // shows what lies further down).
    void scrollByPixels(glm::vec2 delta);

    // Resolved this frame, in pixels.
    glm::vec2 viewportSize() const;
    glm::vec2 contentSize() const;

private:
    GameObject* contentObject = nullptr;
    glm::vec2 position{0.0f, 1.0f};
};

}  // namespace engine
