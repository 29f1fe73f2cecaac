// An axis-aligned rectangle in pixels, y growing downwards from the top-left corner, the unit
// the UI layout, hit tests and the window's UI drawing share.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct UiRectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    // Edges are inside on the top and left and outside on the bottom and right, so two
    // rectangles that touch never both claim a point.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    bool operator==(const UiRectangle&) const = default;
};

}  // namespace engine
