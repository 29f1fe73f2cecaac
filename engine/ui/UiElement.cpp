// Registration with the UI system follows the component's live state exactly.
#include "engine/ui/UiElement.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

UiSystem& UiElement::ui() const { return engine().ui(); }

void UiElement::onEnable() { ui().add(*this); }

void UiElement::onDisable() { ui().remove(*this); }

}  // namespace engine
