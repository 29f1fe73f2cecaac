// A clickable control: click actions added at run time (each returns a token to remove it by),
// an interactable flag, and the click itself, fed by the UiSystem from a screen point, from an
// input script by the object's name, or directly. A button that is not interactable, or lies
// under a group that is not, ignores clicks and draws its own graphic greyed by disabledTint.
#pragma once

#include "engine/ui/UiElement.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class UiButton : public UiElement {
public:
    using Action = std::function<void()>;
    using ActionToken = std::uint64_t;

    UiButton() : UiElement(UiElementKind::Button) {}
    ~UiButton() override;

    bool interactable = true;
    // Multiplied into the colour of the graphic on the button's own object while it cannot be clicked.
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    ActionToken addClickAction(Action action);
    // False when no action has that token (already removed, or never added here).
    bool removeClickAction(ActionToken token);
    void clearClickActions();
    std::size_t clickActionCount() const { return actions.size(); }

    // The own flag and every live group above.
    bool interactableInHierarchy() const;
    // Runs the click actions in the order added, if the button is live and interactable; true
    // when it was. An action may remove actions, hide the button or destroy it (a scene load):
    // the actions still to come run only if they are still listed and the button still exists.
    bool click();

private:
    struct Entry {
        ActionToken token;
        Action action;
    };

    std::vector<Entry> actions;
    ActionToken nextToken = 1;
    // Cleared by the destructor; a click in progress holds a copy to notice its button is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace engine
