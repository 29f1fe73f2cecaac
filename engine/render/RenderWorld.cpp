// Shapes are removed by swapping with the last one, so enabling and disabling pooled objects
// costs the same however many shapes are live.
#include "engine/render/RenderWorld.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/Shape.hpp"

#include <algorithm>

namespace engine {

void RenderWorld::add(Shape& shape) {
    shape.renderSlot = liveShapes.size();
    liveShapes.push_back(&shape);
}

void RenderWorld::remove(Shape& shape) {
    const std::size_t slot = shape.renderSlot;
    if (slot >= liveShapes.size() || liveShapes[slot] != &shape) return;
    liveShapes[slot] = liveShapes.back();
    liveShapes[slot]->renderSlot = slot;
    liveShapes.pop_back();
}

void RenderWorld::addCamera(Camera& camera) { cameras.push_back(&camera); }

void RenderWorld::removeCamera(Camera& camera) { cameras.erase(std::remove(cameras.begin(), cameras.end(), &camera), cameras.end()); }

Camera* RenderWorld::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace engine
