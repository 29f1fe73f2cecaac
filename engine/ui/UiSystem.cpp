// Layout, draw order, hit testing and input routing for the UI. Layout is recomputed from the
// components each time it is asked for: UI trees are small, and nothing has to be told when a
// panel moves, a row is added or the screen turns.
#include "engine/ui/UiSystem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"
#include "engine/ui/UiTextInput.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <optional>
#include <cmath>
#include <string>

namespace engine {

// The UI components of one object; all but the rectangle only when live (a rectangle is
// layout, which holds whether or not the component is enabled).
struct UiSystem::Node {
    UiRect* rect = nullptr;
    Canvas* canvas = nullptr;
    UiGroup* group = nullptr;
    UiImage* image = nullptr;
    UiText* text = nullptr;
    UiButton* button = nullptr;
    UiScrollView* scrollView = nullptr;
    UiTextInput* input = nullptr;
    UiListLayout* list = nullptr;
    bool anyLive = false;
};

namespace {

// The cast relies on the caller having matched the element's kind to T. A slot that is already
// filled stays as it is, so when an object carries two components of one kind, the first in
// component order counts.
template <class T>
void keepFirst(T*& slot, UiElement& element) {
    if (!slot) slot = static_cast<T*>(&element);
}

// The element of that kind among the component's; the kinds name their classes.
UiElement* elementOf(const std::unique_ptr<Component>& component, std::optional<UiElementKind> kind = std::nullopt) {
    UiElement* element = component->asUiElement();
    return element && (!kind || element->kind() == *kind) ? element : nullptr;
}

bool hasLiveCanvas(const GameObject& object) {
    for (const auto& component : object.allComponents())
        if (UiElement* canvas = elementOf(component, UiElementKind::Canvas); canvas && canvas->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

UiSystem::Node UiSystem::inspect(const GameObject& object) {
    Node node;
    for (const auto& component : object.allComponents()) {
        UiElement* element = elementOf(component);
        if (!element) continue;
        if (element->kind() == UiElementKind::Rect) keepFirst(node.rect, *element);
        if (!element->isActiveAndEnabled()) continue;
        node.anyLive = true;
        switch (element->kind()) {
            case UiElementKind::Canvas: keepFirst(node.canvas, *element); break;
            case UiElementKind::Group: keepFirst(node.group, *element); break;
            case UiElementKind::Image: keepFirst(node.image, *element); break;
            case UiElementKind::Text: keepFirst(node.text, *element); break;
            case UiElementKind::Button: keepFirst(node.button, *element); break;
            case UiElementKind::ScrollView: keepFirst(node.scrollView, *element); break;
            case UiElementKind::TextInput: keepFirst(node.input, *element); break;
            case UiElementKind::ListLayout: keepFirst(node.list, *element); break;
            case UiElementKind::Rect: break;
        }
    }
    return node;
}

namespace {

// The line offset of each child of a list is the sum of its live predecessors' extents: the
// draw list keeps a running sum, a single lookup walks the siblings once.
float lineExtent(const GameObject& child, int axis, float scale) {
    // A negative extent means the child takes no slot at all. Zero is different: a child of zero
    // size still takes a slot and the spacing that goes with it.
    if (!child.activeSelf() || child.isDestroyed()) return -1.0f;
    const UiRect* rect = child.getComponent<UiRect>();
    return rect ? std::max(0.0f, rect->sizeDelta[axis]) * scale : -1.0f;
}

// The length a list needs along its line: both paddings, the extents, and one spacing fewer than
// there are slots. With padding 10, spacing 5, scale 2 and three children of 40, that is 20 + 3 *
// 80 + 2 * 10 = 280 pixels. Without children the paddings remain, as the count of gaps is held at
// zero.
float fittedLine(const GameObject& object, const UiListLayout& list, float scale) {
    const int axis = list.lineIndex();
    float total = 2.0f * list.padding * scale;
    int count = 0;
    for (const GameObject* child : object.children()) {
        const float extent = lineExtent(*child, axis, scale);
        if (extent < 0.0f) continue;
        total += extent;
        ++count;
    }
    return total + static_cast<float>(std::max(0, count - 1)) * list.spacing * scale;
}

// Finds where one child begins by adding up the siblings before it. With padding 10, spacing 5,
// scale 2 and children of 40, the third starts 20 + 2 * (80 + 10) = 200 pixels from the parent's
// edge. The stepping has to match the running sum in visit, or a looked-up rectangle would differ
// from the drawn one.
float slotStart(const GameObject& parent, const UiListLayout& list, const UiRectangle& parentRect, float scale,
                const GameObject& child) {
    const int axis = list.lineIndex();
    float offset = list.padding * scale;
    for (const GameObject* sibling : parent.children()) {
        if (sibling == &child) break;
        const float extent = lineExtent(*sibling, axis, scale);
        if (extent >= 0.0f) offset += extent + list.spacing * scale;
    }
    return parentRect.min()[axis] + offset;
}

// The screen box around a rectangle after its transform: all four corners are mapped, since a turn
// can make any of them the outermost. A 100 by 50 rectangle turned a quarter gives a box of 50 by
// 100.
UiRectangle bounds(const UiRectangle& rect, const glm::mat3& toScreen, bool transformed) {
    if (!transformed) return rect;
    const glm::vec2 corners[4] = {rect.min(), {rect.x + rect.width, rect.y}, rect.max(), {rect.x, rect.y + rect.height}};
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = glm::vec2(toScreen * glm::vec3(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiRectangle intersect(const UiRectangle& a, const UiRectangle& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    const glm::vec2 hi = glm::min(a.max(), b.max());
    // Rectangles that do not overlap give a width or height of zero, never a negative one, and
    // such a clip contains no point because right and bottom edges are exclusive.
    return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

// Turns and scales about the pivot; positive angles turn counter-clockwise as seen on the screen.
glm::mat3 pivotTransform(glm::vec2 pivot, float radians, glm::vec2 scale) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The signs are those for y growing downwards: at a quarter turn (1, 0) maps to (0, -1), which
    // is right turning to up on the screen.
    const glm::vec2 col0(c * scale.x, -s * scale.x);
    const glm::vec2 col1(s * scale.y, c * scale.y);
    // The translation that leaves the pivot where it was: turning and scaling moves it, and this
    // adds back the difference.
    const glm::vec2 moved = pivot - (col0 * pivot.x + col1 * pivot.y);
    return glm::mat3(glm::vec3(col0, 0.0f), glm::vec3(col1, 0.0f), glm::vec3(moved, 1.0f));
}

}  // namespace

// The pointer is not owned. The order of this list also matters: it settles which of two layers
// with equal sort order is drawn first.
void UiSystem::add(UiElement& element) { elements.push_back(&element); }

void UiSystem::remove(UiElement& element) {
    const auto it = std::find(elements.begin(), elements.end(), &element);
    if (it != elements.end()) elements.erase(it);
    // Focus and press are dropped along with the element, so later typing or a pointer release
    // cannot reach a control that has been disabled or destroyed.
    if (focused && static_cast<UiElement*>(focused) == &element) focused = nullptr;
    if (pressed == &element) pressed = nullptr;
}

bool UiSystem::groupsAllowInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& component : o->allComponents())
            if (UiElement* element = elementOf(component, UiElementKind::Group);
                element && element->isActiveAndEnabled() && !static_cast<UiGroup*>(element)->interactable)
                return false;
    return true;
}

// The frame a layer starts from: the whole screen, plus the effect of the groups above its start.
// A nested canvas is walked as its own layer, so without this it would ignore a fading panel
// around it. Two groups at 0.5 above it give an alpha of 0.25. The start's own group is left out
// here because enter applies it.
UiSystem::Frame UiSystem::layerFrame(const GameObject& start) const {
    Frame frame;
    frame.rect = {0.0f, 0.0f, input.screenWidth(), input.screenHeight()};
    frame.mirrored = rightToLeft;
    for (const GameObject* o = start.parent(); o; o = o->parent()) {
        const Node node = inspect(*o);
        if (!node.group) continue;
        frame.alpha *= node.group->clampedAlpha();
        frame.interactable = frame.interactable && node.group->interactable;
        frame.blocksRaycasts = frame.blocksRaycasts && node.group->blocksRaycasts;
    }
    return frame;
}

// Derives an object's frame from its parent's. Both visit and resolve go through here, which keeps
// what is drawn and what is looked up by the same rules. The order matters: the rectangle is
// placed, then mirrored, then moved by scrolling, and the turn about the pivot comes last because
// it needs the final position. An object with neither canvas nor rectangle keeps the parent's
// rectangle.
UiSystem::Frame UiSystem::enter(const Frame& parent, const GameObject& object, const Node& node,
                                const std::vector<ScrollEntry>& scrollsAbove, const float* lineStart,
                                int lineAxis) const {
    Frame frame = parent;
    glm::vec2 pivot(0.5f);
    // A canvas starts layout afresh from the screen, but alpha and the group flags carry over from
    // the parent frame. A rectangle on the same object is not consulted.
    if (node.canvas) {
        frame.rect = {0.0f, 0.0f, input.screenWidth(), input.screenHeight()};
        frame.toScreen = glm::mat3(1.0f);
        frame.transformed = false;
        frame.clipped = false;
        frame.mirrored = rightToLeft;
        frame.scale = node.canvas->scaleFactor(input.screenWidth(), input.screenHeight());
    } else if (node.rect) {
        const UiRect& r = *node.rect;
        pivot = r.pivot;
        const UiRectangle& p = parent.rect;
        const float s = parent.scale;
        const glm::vec2 aMin = p.min() + r.anchorMin * p.size();
        const glm::vec2 aMax = p.min() + r.anchorMax * p.size();
        // With a parent 1000 wide, anchors at 0.25 and 0.75, a sizeDelta of 20 and scale 2, the
        // width is 500 + 40 = 540. A negative sizeDelta insets instead, and the size stops at
        // zero.
        glm::vec2 size = glm::max(glm::vec2(0.0f), (aMax - aMin) + r.sizeDelta * s);
        const glm::vec2 pivotAt = aMin + (aMax - aMin) * r.pivot + r.anchoredPosition * s;
        // Replaced before the minimum corner is worked out, so a fitted list grows about its
        // pivot: with a pivot of 0 it extends only away from its start.
        if (node.list && node.list->fitContent) size[node.list->lineIndex()] = fittedLine(object, *node.list, s);
        glm::vec2 min = pivotAt - size * r.pivot;
        // Inside a list, the slot overrides the anchors, offset and any fitted size along the
        // line; across the line the ordinary layout stands. The size comes from sizeDelta, the
        // same value the slots are measured with.
        if (lineStart) {
            min[lineAxis] = *lineStart;
            size[lineAxis] = std::max(0.0f, r.sizeDelta[lineAxis]) * s;
        }
        // Children copy this flag, so keepsDirection holds for the subtree until a canvas sets it
        // again.
        frame.mirrored = parent.mirrored && !r.keepsDirection;
        // The mirror image about the parent's vertical middle; applied at every level, it
        // mirrors the whole tree.
        if (frame.mirrored) {
            // In a parent spanning 0 to 1000, a child at 50 with width 200 moves to 750. The pivot
            // flips as well, so a later turn is about the mirrored point. A horizontal list
            // thereby runs from right to left.
            min.x = 2.0f * p.x + p.width - min.x - size.x;
            pivot.x = 1.0f - pivot.x;
        }
        frame.rect = {min.x, min.y, size.x, size.y};
    }
    // Searched from the innermost scroll view outwards. Only the object that is a view's content
    // is moved; what lies below it follows through the parent rectangle.
    for (auto it = scrollsAbove.rbegin(); it != scrollsAbove.rend(); ++it) {
        if (it->content != &object) continue;
        // How much of the content does not fit. With a viewport 300 high and content 1000 high
        // this is 700, so vertical position 1 puts the top at the viewport's top and 0 puts it 700
        // pixels higher. Content that fits sits at the viewport's top left corner, whatever the
        // position; an axis that does not scroll keeps its laid-out place.
        const glm::vec2 overflow = glm::max(glm::vec2(0.0f), frame.rect.size() - it->viewport.size());
        const glm::vec2 at = it->view->normalizedPosition();
        // Right to left, a row's reading start is its right end: position 0 shows that end.
        if (it->view->horizontal)
            frame.rect.x = frame.mirrored ? it->viewport.x - overflow.x * (1.0f - at.x) : it->viewport.x - overflow.x * at.x;
        if (it->view->vertical) frame.rect.y = it->viewport.y - overflow.y * (1.0f - at.y);
        break;
    }
    const Transform& transform = object.transform();
    // A mirrored picture turns the other way, so the angle changes sign with it.
    const float angle = (frame.mirrored ? -1.0f : 1.0f) * glm::roll(transform.localRotation());
    const glm::vec2 scale(transform.localScale());
    if (!node.canvas && (angle != 0.0f || scale != glm::vec2(1.0f))) {
        // The object's own turn applies first, then those of its ancestors. The rectangle itself
        // stays unturned, and children are laid out in that unturned space; the transformed flag
        // passes down to them, since they need the matrix even without a turn of their own.
        frame.toScreen = parent.toScreen * pivotTransform(frame.rect.min() + frame.rect.size() * pivot, angle, scale);
        frame.transformed = true;
    }
    if (node.group) {
        frame.alpha *= node.group->clampedAlpha();
        frame.interactable = frame.interactable && node.group->interactable;
        frame.blocksRaycasts = frame.blocksRaycasts && node.group->blocksRaycasts;
    }
    return frame;
}

void UiSystem::collectLayers() {
    // Every live canvas is a layer, and so is every root with UI below it that is not a canvas
    // itself; canvases met while walking a layer are skipped there and drawn as their own.
    layers.clear();
    for (UiElement* element : elements) {
        // A canvas is its own start. Other elements climb to their root, which is passed over if
        // it is a live canvas, because that canvas has an entry of its own in the list.
        GameObject* start = &element->gameObject();
        int sortOrder = 0;
        if (element->kind() == UiElementKind::Canvas) {
            sortOrder = static_cast<Canvas*>(element)->sortOrder;
        } else {
            while (start->parent()) start = start->parent();
            if (hasLiveCanvas(*start)) continue;
        }
        // Many elements share a root, so a start already listed is not added again.
        if (std::none_of(layers.begin(), layers.end(), [start](const Layer& l) { return l.start == start; }))
            layers.push_back(Layer{start, sortOrder, layers.size()});
    }
    // Stable by the order found, without the buffer a stable sort would allocate each frame.
    std::sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        // The found index is unique, so no two layers compare equal and the order is the same each
        // frame. Sort orders 0, 10, 0 come out as first, third, second.
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.found < b.found;
    });
}

// Adds the object's item and then its children's, depth first, so what comes later in the list is
// drawn on top. The caller passes the node because it has already inspected the object.
void UiSystem::visit(GameObject& object, const Frame& parent, const Node& node, const float* lineStart, int lineAxis) {
    const Frame frame = enter(parent, object, node, scrolls, lineStart, lineAxis);
    if (node.anyLive) {
        UiDrawItem item;
        item.object = &object;
        item.rect = frame.rect;
        item.toScreen = frame.toScreen;
        item.transformed = frame.transformed;
        item.alpha = frame.alpha;
        // The clip comes from the parent frame: a scroll view clips what is below it, not its own
        // graphic.
        item.clipped = parent.clipped;
        item.clip = parent.clip;
        item.scale = frame.scale;
        item.image = node.image;
        item.text = node.text;
        item.input = node.input;
        item.button = node.button;
        item.scrollView = node.scrollView;
        item.mirrored = frame.mirrored;
        // The frame already includes the groups above and on this object, so a button under a
        // group that refuses interaction is greyed like one that is switched off itself.
        if (node.button && !(node.button->interactable && frame.interactable)) item.tint = node.button->disabledTint;
        const bool catches = (node.image && node.image->raycastTarget) || (node.text && node.text->raycastTarget) ||
                             node.button || node.input || node.scrollView;
        // With blocksRaycasts off in a group, even buttons below it stop catching the pointer, and
        // the click goes on to what lies underneath.
        item.raycastTarget = catches && frame.blocksRaycasts;
        items.push_back(item);
    }
    Frame childFrame = frame;
    const GameObject* content = node.scrollView ? node.scrollView->content() : nullptr;
    if (node.scrollView) {
        // The clip is an upright box in screen pixels, so a turned viewport clips by its bounding
        // box. Nested views intersect their clips, so content shows only where both viewports do.
        const UiRectangle viewport = bounds(frame.rect, frame.toScreen, frame.transformed);
        childFrame.clip = frame.clipped ? intersect(frame.clip, viewport) : viewport;
        childFrame.clipped = true;
        // The entry keeps the unturned rectangle, unlike the clip, because enter places the
        // content in layout space. It stays on the stack while the children are walked, since the
        // content may lie deeper than a direct child, and is popped at the end.
        if (content) scrolls.push_back(ScrollEntry{content, node.scrollView, frame.rect});
    }
    const int axis = node.list ? node.list->lineIndex() : 0;
    float line = node.list ? frame.rect.min()[axis] + node.list->padding * frame.scale : 0.0f;
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        GameObject& child = *object.child(i);
        if (!child.activeInHierarchy() || child.isDestroyed()) continue;
        const Node childNode = inspect(child);
        if (childNode.canvas) continue;
        // A child without a rectangle fills the list's own rectangle and does not move the line
        // on.
        const bool slotted = node.list && childNode.rect;
        const float start = line;
        visit(child, childFrame, childNode, slotted ? &start : nullptr, axis);
        if (slotted)
            line += std::max(0.0f, childNode.rect->sizeDelta[axis]) * frame.scale + node.list->spacing * frame.scale;
    }
    if (content) scrolls.pop_back();
}

// Rebuilds the list in place. The returned reference is to a member that the next call overwrites,
// and hit tests and clicks by name call this too, so the items should be used before any of those
// run.
const std::vector<UiDrawItem>& UiSystem::drawList() {
    items.clear();
    scrolls.clear();
    collectLayers();
    for (const Layer& layer : layers) {
        if (!layer.start->activeInHierarchy() || layer.start->isDestroyed()) continue;
        visit(*layer.start, layerFrame(*layer.start), inspect(*layer.start), nullptr, 0);
    }
    return items;
}

// Lays out one object without walking the whole tree: collects the path up to the nearest live
// canvas, or the root, then enters those objects from the top down.
UiSystem::Frame UiSystem::resolve(const GameObject& object) {
    // Scratch lists kept by the system, so laying out an element allocates nothing.
    std::vector<const GameObject*>& chain = resolveChain;
    chain.clear();
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (inspect(*o).canvas) break;
    }
    std::vector<ScrollEntry>& above = resolveAbove;
    above.clear();
    Frame frame = layerFrame(*chain.back());
    const UiListLayout* parentList = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GameObject& current = **it;
        const Node node = inspect(current);
        float start = 0.0f;
        const bool slotted = parentList && node.rect;
        // At this point the frame is still the parent's, which is what the slot is measured from.
        if (slotted) start = slotStart(*current.parent(), *parentList, frame.rect, frame.scale, current);
        frame = enter(frame, current, node, above, slotted ? &start : nullptr, parentList ? parentList->lineIndex() : 0);
        // Nothing is popped here, unlike in visit: the path only goes down, so each view recorded
        // stays an ancestor of what follows.
        if (node.scrollView && node.scrollView->content())
            above.push_back(ScrollEntry{node.scrollView->content(), node.scrollView, frame.rect});
        parentList = node.list;
    }
    return frame;
}

// The rectangle before any turn or scale; screenRect gives the box after them.
UiRectangle UiSystem::layoutRect(const GameObject& object) { return resolve(object).rect; }

UiRectangle UiSystem::screenRect(const GameObject& object) {
    const Frame frame = resolve(object);
    return bounds(frame.rect, frame.toScreen, frame.transformed);
}

bool UiSystem::contains(const GameObject& object, glm::vec2 screenPoint) {
    const Frame frame = resolve(object);
    // The point is taken back into the unturned space rather than the rectangle turned, so a
    // slanted rectangle is tested by its true outline and not by its bounding box. Clipping by
    // scroll views is not considered here.
    const glm::vec2 local = frame.transformed ? glm::vec2(glm::inverse(frame.toScreen) * glm::vec3(screenPoint, 1.0f)) : screenPoint;
    return frame.rect.contains(local);
}

std::optional<UiHit> UiSystem::hitTest(glm::vec2 screenPoint) {
    const std::vector<UiDrawItem>& list = drawList();
    // Backwards, so the topmost item that catches the point wins.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->raycastTarget) continue;
        // The clip is in screen pixels and takes the point as given; the rectangle below needs the
        // point with the transform undone.
        if (it->clipped && !it->clip.contains(screenPoint)) continue;
        const glm::vec2 local =
            it->transformed ? glm::vec2(glm::inverse(it->toScreen) * glm::vec3(screenPoint, 1.0f)) : screenPoint;
        if (!it->rect.contains(local)) continue;
        UiHit hit;
        hit.object = it->object;
        // Climbs from the graphic that was hit, so a label inside a button finds the button. The
        // nearest object with a control ends that search, and a button there wins over an input,
        // so at most one of the two is set. The scroll view is sought separately, which lets a
        // drag that starts on a row's button still scroll the list.
        for (GameObject* o = it->object; o; o = o->parent()) {
            const Node node = inspect(*o);
            if (!hit.button && !hit.input) {
                hit.button = node.button;
                hit.input = node.button ? nullptr : node.input;
            }
            if (!hit.scrollView) hit.scrollView = node.scrollView;
        }
        return hit;
    }
    return std::nullopt;
}

bool UiSystem::pointerOverControl(glm::vec2 screenPoint) {
    const std::optional<UiHit> hit = hitTest(screenPoint);
    return hit && hit->onControl();
}

bool UiSystem::tap(const UiHit& hit) {
    if (hit.input && hit.input->interactableInHierarchy()) {
        hit.input->focus();
        return true;
    }
    // Tapping anything but a usable input ends typing. This comes before the click, so an action
    // that focuses an input keeps that focus.
    focused = nullptr;
    // The actions may unload the scene: nothing here is touched after the click.
    return hit.button && hit.button->click();
}

bool UiSystem::click(glm::vec2 screenPoint) {
    const std::optional<UiHit> hit = hitTest(screenPoint);
    if (!hit) {
        focused = nullptr;
        return false;
    }
    return tap(*hit);
}

void UiSystem::pointerDown(glm::vec2 screenPoint) {
    const std::optional<UiHit> hit = hitTest(screenPoint);
    pressed = nullptr;
    pressedAt = screenPoint;
    dragged = 0.0f;
    if (hit && hit->button) pressed = hit->button;
    if (hit && hit->input) pressed = hit->input;
}

bool UiSystem::pointerUp(glm::vec2 screenPoint) {
    const UiElement* wasPressed = pressed;
    pressed = nullptr;
    if (wasPressed && (dragged > dragSlop || glm::length(screenPoint - pressedAt) > dragSlop)) return false;
    const std::optional<UiHit> hit = hitTest(screenPoint);
    if (!hit) {
        focused = nullptr;
        return false;
    }
    const UiElement* control = hit->button ? static_cast<const UiElement*>(hit->button) : hit->input;
    if (!control || control != wasPressed) {
        focused = nullptr;
        return false;
    }
    return tap(*hit);
}

bool UiSystem::clickByName(std::string_view name) {
    const std::vector<UiDrawItem>& list = drawList();
    // Searched from the end, so among live buttons sharing a name the topmost is taken. Position,
    // clipping and raycast flags play no part: a row scrolled out of view can still be clicked by
    // name.
    const auto it = std::find_if(list.rbegin(), list.rend(), [name](const UiDrawItem& item) {
        return item.button && item.object->name() == name;
    });
    if (it == list.rend()) {
        Log::warning("no live button named \"" + std::string(name) + "\"");
        return false;
    }
    // Taken out of the list first, because an action may cause the list to be rebuilt during the
    // click.
    UiButton& button = *it->button;
    if (!button.interactableInHierarchy()) {
        Log::info("button \"" + std::string(name) + "\" is not interactable");
        return false;
    }
    focused = nullptr;
    return button.click();
}

bool UiSystem::scrollAt(glm::vec2 screenPoint, glm::vec2 delta) {
    const std::optional<UiHit> hit = hitTest(screenPoint);
    if (!hit || !hit->scrollView) return false;
    if (pressed) {
        dragged += glm::length(delta);
        if (dragged > dragSlop) pressed = nullptr;
    }
    // A drag moves the content with the finger in either direction of reading.
    const bool mirrored = resolve(hit->scrollView->gameObject()).mirrored;
    hit->scrollView->scrollByPixels(mirrored ? glm::vec2(-delta.x, delta.y) : delta);
    return true;
}

UiScrollView* UiSystem::scrollViewAbove(const GameObject& object) {
    for (const GameObject* at = object.parent(); at; at = at->parent())
        if (auto* view = at->getComponent<UiScrollView>(); view && view->isActiveAndEnabled()) return view;
    return nullptr;
}

bool UiSystem::scrollIntoView(const GameObject& object) {
    UiScrollView* view = scrollViewAbove(object);
    if (!view) return false;
    const UiRectangle port = screenRect(view->gameObject());
    const UiRectangle r = screenRect(object);
    // How far the content has to move on the screen, on each axis the view scrolls.
    const auto shift = [](float start, float size, float portStart, float portSize) {
        if (size >= portSize || start < portStart) return portStart - start;
        if (start + size > portStart + portSize) return portStart + portSize - (start + size);
        return 0.0f;
    };
    const glm::vec2 delta{view->horizontal ? shift(r.x, r.width, port.x, port.width) : 0.0f,
                          view->vertical ? shift(r.y, r.height, port.y, port.height) : 0.0f};
    if (delta == glm::vec2(0.0f)) return false;
    const bool mirrored = resolve(view->gameObject()).mirrored;
    view->scrollByPixels(mirrored ? glm::vec2(-delta.x, delta.y) : delta);
    return true;
}

void UiSystem::typeText(std::string_view typed) {
    // Without a focused input the typed text is dropped, as are backspace and submit below.
    if (focused) focused->typeText(typed);
}

void UiSystem::backspace() {
    if (focused) focused->backspace();
}

void UiSystem::submit() {
    if (focused) focused->submit();
}

}  // namespace engine
