// A simple shape the renderer knows how to draw (box, cylinder, sphere, torus, cone, quad),
// with a colour. Templates of the game are built from these; while live, a Shape is listed in
// the RenderWorld, which the window walks each frame.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/glm.hpp>

namespace engine {

enum class ShapeKind { Box, Cylinder, Sphere, Torus, Cone, Quad };

class Shape : public Component {
public:
    Shape() = default;
    Shape(ShapeKind kind, glm::vec4 color, glm::vec3 size = glm::vec3(1.0f)) : kind(kind), color(color), size(size) {}

    ShapeKind kind = ShapeKind::Box;
    glm::vec4 color{1.0f};
    // Extent along the local axes before the transform's scale: a box of size 1 spans -0.5..0.5;
    // a cylinder or cone has its axis along y; a torus lies in the xz plane (size.y is the
    // tube's thickness as a fraction of the radius); a quad faces +z.
    glm::vec3 size{1.0f};
    // 0 is lit normally; 1 glows at full colour whatever the light (lanterns, coins).
    float glow = 0.0f;
    // Bent by the curved world (everything on the track); off for the sky and overlays.
    bool curved = true;

    std::size_t renderSlot = 0;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
