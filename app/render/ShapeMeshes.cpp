// Mesh generation; triangles wind counter-clockwise seen from outside.
#include "app/render/ShapeMeshes.hpp"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace app {

namespace {

// Few segments: phones and software renderers pay per vertex, and the shapes are small.
constexpr int roundSegments = 16;

// Builds the unit meshes as indexed triangle lists. Helpers append to a MeshData and take index(),
// the number of the next vertex, before pushing, so several parts can share one mesh. Box and quad
// are flat faces, cylinder and cone join a side with caps, and sphere and torus bend a common
// grid. Vertices are repeated where normals differ or a ring closes. Indices have 16 bits, so a
// mesh must stay within 65536 vertices.
std::uint16_t index(const MeshData& mesh) { return static_cast<std::uint16_t>(mesh.vertices.size()); }

// The cross product of u and v must equal the normal, or the face winds the wrong way: for +x, (0,
// 0, -1) x (0, 1, 0) = (1, 0, 0).
void addQuadFace(MeshData& mesh, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    const std::uint16_t base = index(mesh);
    const glm::vec3 centre = normal * 0.5f;
    mesh.vertices.push_back({centre - u * 0.5f - v * 0.5f, normal});
    mesh.vertices.push_back({centre + u * 0.5f - v * 0.5f, normal});
    mesh.vertices.push_back({centre + u * 0.5f + v * 0.5f, normal});
    mesh.vertices.push_back({centre - u * 0.5f + v * 0.5f, normal});
    for (const int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// Gives 24 vertices rather than 8, because each corner needs a separate normal for each of its
// three faces.
MeshData box() {
    MeshData mesh;
    addQuadFace(mesh, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    addQuadFace(mesh, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    addQuadFace(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    addQuadFace(mesh, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    addQuadFace(mesh, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    addQuadFace(mesh, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
    return mesh;
}

MeshData quad() {
    MeshData mesh;
    const glm::vec3 n{0, 0, 1};
    mesh.vertices = {{{-0.5f, -0.5f, 0}, n}, {{0.5f, -0.5f, 0}, n}, {{0.5f, 0.5f, 0}, n}, {{-0.5f, 0.5f, 0}, n}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

void addCap(MeshData& mesh, float y, float normalY) {
    const std::uint16_t centre = index(mesh);
    mesh.vertices.push_back({{0, y, 0}, {0, normalY, 0}});
    // The rim runs to i = 16 inclusive, so the last point repeats the first and the triangles
    // below need no wrap-around.
    for (int i = 0; i <= roundSegments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / roundSegments;
        mesh.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, normalY, 0}});
    }
    for (int i = 0; i < roundSegments; ++i) {
        const auto a = static_cast<std::uint16_t>(centre + 1 + i);
        const auto b = static_cast<std::uint16_t>(a + 1);
        // The angle grows from +x towards +z, which is clockwise seen from above, so the upper cap
        // swaps a and b to face up.
        if (normalY > 0) mesh.indices.insert(mesh.indices.end(), {centre, b, a});
        else mesh.indices.insert(mesh.indices.end(), {centre, a, b});
    }
}

// A side from radius bottomRadius at y=-0.5 to topRadius at y=+0.5.
void addSide(MeshData& mesh, float bottomRadius, float topRadius) {
    const std::uint16_t base = index(mesh);
    // The side is 1 high, so the difference of the radii is exactly the upward tilt of its normal.
    // For the cone it is 0.5, and (1, 0.5, 0) is perpendicular to the side's direction (-0.5, 1,
    // 0).
    const float slope = bottomRadius - topRadius;
    for (int i = 0; i <= roundSegments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / roundSegments;
        const glm::vec3 radial{std::cos(a), 0, std::sin(a)};
        const glm::vec3 normal = glm::normalize(radial + glm::vec3(0, slope, 0));
        // Bottom and top points alternate, so step i starts at base + 2 * i and its four corners
        // are offsets 0 to 3.
        mesh.vertices.push_back({radial * bottomRadius + glm::vec3(0, -0.5f, 0), normal});
        mesh.vertices.push_back({radial * topRadius + glm::vec3(0, 0.5f, 0), normal});
    }
    for (int i = 0; i < roundSegments; ++i) {
        const auto b0 = static_cast<std::uint16_t>(base + 2 * i);
        const auto t0 = static_cast<std::uint16_t>(b0 + 1);
        const auto b1 = static_cast<std::uint16_t>(b0 + 2);
        const auto t1 = static_cast<std::uint16_t>(b0 + 3);
        mesh.indices.insert(mesh.indices.end(), {b0, t0, b1, b1, t0, t1});
    }
}

MeshData cylinder() {
    MeshData mesh;
    addSide(mesh, 0.5f, 0.5f);
    addCap(mesh, 0.5f, 1.0f);
    addCap(mesh, -0.5f, -1.0f);
    return mesh;
}

MeshData cone() {
    MeshData mesh;
    // With a top radius of 0 the upper points all meet at the tip but keep their own normals, so
    // the shading still runs round the cone. One triangle of each pair collapses to nothing there.
    addSide(mesh, 0.5f, 0.0f);
    addCap(mesh, -0.5f, -1.0f);
    return mesh;
}

// Rings by segments of points p(u, v) with normals n(u, v), u around y, v from the first ring
// to the last; shared by the sphere and the torus.
template <class Point>
MeshData grid(int rings, Point point) {
    MeshData mesh;
    // Both loops include their end, repeating the seam: 10 rings give 11 * 17 = 187 vertices.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= roundSegments; ++s) {
            const float u = glm::two_pi<float>() * static_cast<float>(s) / roundSegments;
            const float v = static_cast<float>(r) / static_cast<float>(rings);
            mesh.vertices.push_back(point(u, v));
        }
    const int row = roundSegments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < roundSegments; ++s) {
            // In ring 1, segment 2, a is 1 * 17 + 2 = 19, b above it in the next row is 36, and c
            // and d are their neighbours 20 and 37.
            const auto a = static_cast<std::uint16_t>(r * row + s);
            const auto b = static_cast<std::uint16_t>(a + row);
            const auto c = static_cast<std::uint16_t>(a + 1);
            const auto d = static_cast<std::uint16_t>(b + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, b, c, d, b});
        }
    return mesh;
}

MeshData sphere() {
    return grid(10, [](float u, float v) {
        // The polar angle starts at the bottom pole, where y is -1, crosses the equator at v = 0.5
        // and ends at the top. The first and last rings shrink to a point.
        const float polar = glm::pi<float>() * v;
        const glm::vec3 n{std::sin(polar) * std::cos(u), -std::cos(polar), std::sin(polar) * std::sin(u)};
        return MeshVertex{n * 0.5f, n};
    });
}

MeshData torus() {
    return grid(8, [](float u, float v) {
        const float tube = glm::two_pi<float>() * v;
        const glm::vec3 radial{std::cos(u), 0, std::sin(u)};
        // n points into the tube and is negated below: at v = 0 the stored normal points away from
        // the ring's centre, at v = 0.25 straight down.
        const glm::vec3 n = radial * -std::cos(tube) + glm::vec3(0, std::sin(tube), 0);
        return MeshVertex{radial * 0.5f, -n};
    });
}

}  // namespace

MeshData buildShapeMesh(engine::ShapeKind kind) {
    switch (kind) {
    case engine::ShapeKind::Box: return box();
    case engine::ShapeKind::Cylinder: return cylinder();
    case engine::ShapeKind::Sphere: return sphere();
    case engine::ShapeKind::Torus: return torus();
    case engine::ShapeKind::Cone: return cone();
    case engine::ShapeKind::Quad: return quad();
    }
    // Reached only by a value outside the listed kinds, which then gets a box rather than an empty
    // mesh.
    return box();
}

}  // namespace app
