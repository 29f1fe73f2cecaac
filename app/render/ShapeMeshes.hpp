// The unit meshes of the shape kinds, as plain vertex and index lists for the shape renderer.
// Sizes follow engine::Shape: a box of size 1 spans -0.5..0.5; cylinders and cones stand on
// the y axis; a torus lies in the xz plane; a quad faces +z.
#pragma once

#include "engine/render/Shape.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace app {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// A torus comes out as its centre circle (radius 0.5) with the tube's outward directions as
// normals; the vertex shader pushes each vertex out along its normal by the tube radius.
MeshData buildShapeMesh(engine::ShapeKind kind);

}  // namespace app
