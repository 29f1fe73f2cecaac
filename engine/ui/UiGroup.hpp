// Group opacity over a UI subtree: its alpha multiplies into everything below, and it can make
// the subtree ignore clicks (interactable) or let them through to what lies under it
// (blocksRaycasts). Groups nest by multiplying alphas and and-ing the flags. The game-over
// screen fades itself in with one.
#pragma once

#include "engine/ui/UiElement.hpp"

namespace engine {

class UiGroup : public UiElement {
public:
    UiGroup() : UiElement(UiElementKind::Group) {}
    explicit UiGroup(float alpha, bool interactable = true, bool blocksRaycasts = true)
        : UiElement(UiElementKind::Group), alpha(alpha), interactable(interactable), blocksRaycasts(blocksRaycasts) {}

    // Read clamped to 0..1, so a fade that overshoots never brightens or inverts.
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    float clampedAlpha() const;
};

}  // namespace engine
