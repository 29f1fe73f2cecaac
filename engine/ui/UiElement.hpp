// Base of every UI component (canvas, rectangle, group, image, text, button, scroll view, text
// input, list layout): while live it is listed in the engine's UiSystem, which lays the UI out,
// hands the window its draw list and routes clicks and typing. Used only through its subclasses.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {

class UiSystem;

enum class UiElementKind { Canvas, Rect, Group, Image, Text, Button, ScrollView, TextInput, ListLayout };

class UiElement : public Component {
public:
    explicit UiElement(UiElementKind kind) : elementKind(kind) {}
    UiElementKind kind() const { return elementKind; }
    UiElement* asUiElement() final { return this; }

protected:
    UiSystem& ui() const;
    // Subclasses that need their own enable or disable work override these and call them.
    void onEnable() override;
    void onDisable() override;

private:
    const UiElementKind elementKind;
};

}  // namespace engine
