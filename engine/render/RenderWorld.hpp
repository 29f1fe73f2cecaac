// What the window needs to draw a frame, kept by the engine: the live shapes and cameras, the
// bend of the curved world, fog and the sky. The game writes it; the window only reads it.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Shape;
class Camera;

struct CurvedWorld {
    // Left/right and up/down bend handed over by the scroller each frame; the vertex shader
    // offsets a point by curve * (distance ahead of the camera)^2.
    float curveX = 0.0f;
    float curveY = 0.0f;
};

struct Atmosphere {
    glm::vec3 fogColor{0.93f, 0.82f, 0.62f};
    float fogStart = 60.0f;
    float fogEnd = 220.0f;
    glm::vec3 skyDayTop{0.35f, 0.62f, 0.92f};
    glm::vec3 skyDayHorizon{0.98f, 0.86f, 0.62f};
    glm::vec3 skyNightTop{0.03f, 0.04f, 0.15f};
    glm::vec3 skyNightHorizon{0.18f, 0.12f, 0.32f};
    // 1 shows the day sky, 0 the night sky; the switch tunnel fades it.
    float dayAmount = 1.0f;
    glm::vec3 lightDirection{-0.4f, -1.0f, 0.35f};
    // Ambient and direct light by day and by night (the moon); see engine/render/Shading.hpp.
    float dayAmbient = 0.55f, dayDiffuse = 0.55f;
    float nightAmbient = 0.5f, nightDiffuse = 0.4f;
    // World shapes nearer the camera than this (view depth) fade out, so scenery passing the
    // camera never hides the rider; 0 leaves them solid.
    float seeThroughNearerThan = 0.0f;
};

class RenderWorld {
public:
    void add(Shape& shape);
    void remove(Shape& shape);
    const std::vector<Shape*>& shapes() const { return liveShapes; }

    void addCamera(Camera& camera);
    void removeCamera(Camera& camera);
    // The live camera of highest depth, or nullptr.
    Camera* mainCamera() const;

    CurvedWorld curve;
    Atmosphere atmosphere;

private:
    std::vector<Shape*> liveShapes;
    std::vector<Camera*> cameras;
};

}  // namespace engine
