// A button counts as reachable when a tap on its middle would land on it: that leaves out
// buttons under a panel or off the screen, with no list of panels to keep. A button of a
// scrolling list counts when a tap on the list's view would land in that list, so the keys walk
// the whole store strip and the list scrolls to show the focused row.
#include "game/shell/menus/MenuFocus.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/player/StartGameOnMouseDown.hpp"
#include "game/run/LevelManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

// Each frame update() reads the keys, moves the focus over a list that reachable() builds afresh,
// and lets showFrame() place the frame around the chosen button. The only state kept between
// frames is the focused button, and focus() is the one place that changes it, so that startsOnKey
// and the frame change along with it. While a run is being steered, update() drops the focus and
// handles no menu keys.
glm::vec2 middle(const engine::UiRectangle& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

}  // namespace

// A time scale of zero, which a pause sets, makes this false in a started run, so the menu over a
// paused run can be focused.
bool MenuFocus::steering() const {
    const LevelManager* level = LevelManager::Instance;
    return level && level->isStarted && !level->isGameOver && engine().time().timeScale() > 0.0f;
}

bool MenuFocus::isReachable(const engine::UiButton& button) const {
    if (!button.isActiveAndEnabled() || !button.interactableInHierarchy()) return false;
    engine::UiSystem& ui = engine().ui();
    const engine::UiRectangle r = ui.screenRect(button.gameObject());
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    const auto hit = ui.hitTest(middle(r));
    if (hit && hit->button == &button) return true;
    const engine::UiScrollView* list = engine::UiSystem::scrollViewAbove(button.gameObject());
    if (!list) return false;
    const engine::UiRectangle view = ui.screenRect(list->gameObject());
    const auto onList = ui.hitTest(middle(view));
    return onList && onList->scrollView == list;
}

std::vector<engine::UiButton*> MenuFocus::reachable() const {
    std::vector<engine::UiButton*> found;
    for (const engine::UiDrawItem& item : engine().ui().drawList())
        if (item.button) found.push_back(item.button);
    std::erase_if(found, [this](engine::UiButton* b) { return !isReachable(*b); });
    engine::UiSystem& ui = engine().ui();
    const bool fromRight = ui.isRightToLeft();
    std::stable_sort(found.begin(), found.end(), [&ui, fromRight](engine::UiButton* a, engine::UiButton* b) {
        const engine::UiRectangle ra = ui.screenRect(a->gameObject()), rb = ui.screenRect(b->gameObject());
        // Buttons whose middles lie within half a button of each other share a line, read in
        // the interface's direction.
        if (std::abs(middle(ra).y - middle(rb).y) > std::min(ra.height, rb.height) * 0.5f) return middle(ra).y < middle(rb).y;
        return fromRight ? middle(ra).x > middle(rb).x : middle(ra).x < middle(rb).x;
    });
    return found;
}

void MenuFocus::focus(engine::UiButton* button) {
    current = button;
    if (current) engine().ui().scrollIntoView(current->gameObject());
    if (startArea) startArea->startsOnKey = current == nullptr;
    showFrame();
}

void MenuFocus::cycle(int step) {
    const std::vector<engine::UiButton*> list = reachable();
    if (list.empty()) return focus(nullptr);
    const auto at = std::find(list.begin(), list.end(), current);
    // With no focus, or one no longer reachable, a forward step enters at the first button and a
    // backward step at the last.
    if (at == list.end()) return focus(step >= 0 ? list.front() : list.back());
    const auto size = static_cast<std::ptrdiff_t>(list.size());
    // Adding size keeps the index from going negative: in a list of 5, step -1 from index 0 gives
    // (0 - 1 + 5) % 5 = 4, and step 7 from index 4 gives (4 + 2 + 5) % 5 = 1.
    const std::ptrdiff_t index = ((at - list.begin()) + step % size + size) % size;
    focus(list[static_cast<std::size_t>(index)]);
}

void MenuFocus::moveBy(glm::vec2 direction) {
    const std::vector<engine::UiButton*> list = reachable();
    if (list.empty()) return focus(nullptr);
    // There is no reachable button to measure from, so the first in reading order is taken
    // whatever the direction.
    if (!current || std::find(list.begin(), list.end(), current) == list.end()) return focus(list.front());
    engine::UiSystem& ui = engine().ui();
    const glm::vec2 from = middle(ui.screenRect(current->gameObject()));
    engine::UiButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::UiButton* candidate : list) {
        if (candidate == current) continue;
        const glm::vec2 offset = middle(ui.screenRect(candidate->gameObject())) - from;
        const float along = offset.x * direction.x + offset.y * direction.y;
        // Buttons behind, or not more than one unit ahead, are no candidates for this arrow.
        if (along <= 1.0f) continue;
        const float across = std::abs(offset.x * direction.y - offset.y * direction.x);
        // Distance off the arrow's line counts double. For the right arrow, an offset of (100, 0)
        // scores 100 and (60, 40) scores 60 + 80 = 140, so the straight one wins although it is
        // farther away.
        const float score = along + 2.0f * across;
        // On equal scores the button earlier in reading order stays.
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    // With nothing that way the focus stays where it is; arrows don't wrap as cycle() does.
    if (best) focus(best);
}

void MenuFocus::start() {
    // Hidden ones too: they take the focus when they come on screen.
    for (const std::string& name : takesFocus)
        for (const auto& object : scene().objects())
            if (object->name() == name)
                if (auto* button = object->getComponent<engine::UiButton>()) takers.push_back(button);
    takerShown.assign(takers.size(), false);
}

void MenuFocus::update() {
    const engine::Input& input = engine().input();
    if (steering()) {
        if (current) focus(nullptr);
        if (startArea) startArea->startsOnKey = true;
        wasSteering = true;
        return;
    }
    if (wasSteering) arrowsFrom = engine().time().unscaledTime() + arrowsQuietSeconds;
    wasSteering = false;
    followSection();
    for (std::size_t i = 0; i < takers.size(); ++i) {
        const bool shown = isReachable(*takers[i]);
        if (shown && !takerShown[i]) focus(takers[i]);
        takerShown[i] = shown;
    }
    using engine::Key;
    if (input.keyPressedThisFrame(Key::Next)) cycle(1);
    if (input.keyPressedThisFrame(Key::Previous)) cycle(-1);
    if (engine().time().unscaledTime() >= arrowsFrom) {
        if (input.keyPressedThisFrame(Key::Left)) moveBy({-1, 0});
        if (input.keyPressedThisFrame(Key::Right)) moveBy({1, 0});
        if (input.keyPressedThisFrame(Key::Up)) moveBy({0, -1});
        if (input.keyPressedThisFrame(Key::Down)) moveBy({0, 1});
    }
    if (current && !current->isActiveAndEnabled()) focus(nullptr);
    if (input.keyPressedThisFrame(Key::Start) && current) {
        // A panel that came over the focused button (the coin shortage after a purchase) takes
        // the focus, so the next press closes it.
        engine::UiButton* pressed = current;
        if (isReachable(*pressed)) pressed->click();
        else cycle(1);
        // A press that opened "Home" leaves the next Enter to the start area at once.
        followSection();
    }
    // The focused button may have moved (a list scrolled, the screen turned).
    showFrame();
    if (startArea) startArea->startsOnKey = current == nullptr;
}

void MenuFocus::followSection() {
    if (!menu || menu->openSection() == lastSection) return;
    lastSection = std::string(menu->openSection());
    if (lastSection == MenuMaanager::homeSection) focus(nullptr);
}

void MenuFocus::showFrame() {
    if (!frame) return;
    engine::GameObject& object = frame->gameObject();
    if (!current || !current->isActiveAndEnabled()) {
        if (object.activeSelf()) object.setActive(false);
        return;
    }
    const engine::UiRectangle r = engine().ui().screenRect(current->gameObject());
    constexpr float margin = 4.0f;
    // A button at (100, 200) of 300 by 80 gets a frame at (96, 196) of 308 by 88.
    frame->anchoredPosition = {r.x - margin, r.y - margin};
    frame->sizeDelta = {r.width + 2.0f * margin, r.height + 2.0f * margin};
    // Shown only after it is placed, so it doesn't appear at its former spot.
    if (!object.activeSelf()) object.setActive(true);
}

}  // namespace game
