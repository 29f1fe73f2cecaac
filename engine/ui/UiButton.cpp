// Click dispatch that survives what the actions do to the button: they run from a copy, and
// each later one runs only while the button exists and that action is still listed. Hiding the
// button's own object (a section button does) does not cut the click short.
#include "engine/ui/UiButton.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

namespace engine {

UiButton::~UiButton() { *alive = false; }

UiButton::ActionToken UiButton::addClickAction(Action action) {
    const ActionToken token = nextToken++;
    actions.push_back(Entry{token, std::move(action)});
    return token;
}

bool UiButton::removeClickAction(ActionToken token) {
    const auto it = std::find_if(actions.begin(), actions.end(), [token](const Entry& e) { return e.token == token; });
    if (it == actions.end()) return false;
    actions.erase(it);
    return true;
}

void UiButton::clearClickActions() { actions.clear(); }

bool UiButton::interactableInHierarchy() const { return interactable && UiSystem::groupsAllowInteraction(gameObject()); }

bool UiButton::click() {
    if (!isActiveAndEnabled() || !interactableInHierarchy()) return false;
    const std::shared_ptr<bool> stillAlive = alive;
    const std::vector<Entry> snapshot = actions;
    for (const Entry& entry : snapshot) {
        if (!*stillAlive) break;
        const bool stillListed = std::any_of(actions.begin(), actions.end(), [&](const Entry& e) { return e.token == entry.token; });
        if (stillListed && entry.action) entry.action();
    }
    return true;
}

}  // namespace engine
