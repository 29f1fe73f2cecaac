// Live shapes list themselves in the render world for the window to draw.
#include "engine/render/Shape.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

void Shape::onEnable() { engine().render().add(*this); }
void Shape::onDisable() { engine().render().remove(*this); }

}  // namespace engine
