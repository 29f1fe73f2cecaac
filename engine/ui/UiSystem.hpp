// The engine's UI service (Engine::ui()): every live UI element is listed here. It lays the UI
// trees out against the screen, hands the window the widgets to draw in draw order, and routes
// what the player does: clicks at a screen point (or by a button's name, for input scripts),
// scrolling, and typing into the focused text field.
//
// Draw order: canvases by sort order (objects with no canvas above them count as order 0; equal
// orders keep the order they came alive in); inside a canvas, parents before children and
// siblings in order. What is drawn later is on top and catches clicks first.
//
// A click finds the topmost raycast target under the point (a graphic with raycastTarget, a
// button, a text field or a scroll view, under groups that block raycasts) and hands it to the
// nearest button or text field at or above that object: a button there runs its actions if it
// is interactable; one that is not swallows the click. Nothing reaches what lies below.
#pragma once

#include "engine/ui/UiRectangle.hpp"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Input;
class GameObject;
class UiElement;
class UiImage;
class UiText;
class UiTextInput;
class UiButton;
class UiScrollView;

// One object with live UI components, as the window draws it.
struct UiDrawItem {
    GameObject* object = nullptr;
    // The object's rectangle in layout pixels; toScreen maps those to screen pixels (the rotation
    // and scale of the object's and its parents' transforms about their pivots).
    UiRectangle rect;
    glm::mat3 toScreen{1.0f};
    bool transformed = false;
    // The product of the groups above and on the object; multiply it into every colour.
    float alpha = 1.0f;
    // Scroll views above cut the drawing to this screen rectangle.
    bool clipped = false;
    UiRectangle clip;
    // Canvas scale factor: font sizes are in canvas units.
    float scale = 1.0f;
    // Multiplies the graphic's colour: a button that cannot be clicked greys its own graphic.
    glm::vec4 tint{1.0f};
    // Laid out right to left: a text's left and right alignments swap, a horizontal fill grows
    // from the right edge.
    bool mirrored = false;
    UiImage* image = nullptr;
    UiText* text = nullptr;
    UiTextInput* input = nullptr;
    UiButton* button = nullptr;
    UiScrollView* scrollView = nullptr;
    bool raycastTarget = false;
};

// What a point on the screen hits: the topmost raycast target and the controls it belongs to
// (the nearest button or text field, and the nearest scroll view, at or above it).
struct UiHit {
    GameObject* object = nullptr;
    UiButton* button = nullptr;
    UiTextInput* input = nullptr;
    UiScrollView* scrollView = nullptr;

    bool onControl() const { return button || input || scrollView; }
};

class UiSystem {
public:
    // Room for every element of a busy screen, so showing one in play does not allocate.
    explicit UiSystem(const Input& input) : input(input) {
        elements.reserve(512);
        items.reserve(512);
        layers.reserve(16);
        scrolls.reserve(16);
    }
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Called by UI elements as they become live and stop being live.
    void add(UiElement& element);
    void remove(UiElement& element);
    std::size_t liveElementCount() const { return elements.size(); }

    // Rebuilt on every call from the scene as it is now. Hit tests, clicks and scrolling rebuild
    // it too, and objects may change or go in between: the window takes it once a frame, after
    // feeding input and stepping, and draws from it straight away.
    const std::vector<UiDrawItem>& drawList();

    // Where an object lies this frame: in layout pixels, and as a bounding box on the screen.
    UiRectangle layoutRect(const GameObject& object);
    UiRectangle screenRect(const GameObject& object);
    bool contains(const GameObject& object, glm::vec2 screenPoint);

    std::optional<UiHit> hitTest(glm::vec2 screenPoint);
    // True when a press here lands on a button, text field or scroll view (interactable or
    // not): the swipe input ignores such a press, so tapping a button never moves the rider.
    bool pointerOverControl(glm::vec2 screenPoint);

    // A whole tap: press and release at the same point. True when a button ran its actions or
    // a text field took focus. Any other click takes the focus away from the focused field.
    bool click(glm::vec2 screenPoint);
    // The window's halves of a tap: the release clicks only if it lands on the control pressed
    // and the pointer has not dragged a list or travelled further than dragSlop on the way: a
    // drag that scrolls the store's strip never buys what it started on.
    void pointerDown(glm::vec2 screenPoint);
    bool pointerUp(glm::vec2 screenPoint);
    static constexpr float dragSlop = 12.0f;
    // Clicks the topmost live button whose object has this name, wherever it is on the screen
    // (for input scripts); it still has to be interactable. Logs and gives false otherwise.
    bool clickByName(std::string_view name);
    // Scrolls the scroll view under the point by a drag or wheel movement in screen pixels.
    // While the pointer is down, a drag past dragSlop makes the press no tap.
    bool scrollAt(glm::vec2 screenPoint, glm::vec2 delta);
    // Scrolls the nearest scroll view above the object just far enough to show the whole of it
    // (the menus' keyboard focus moving along a list); false when nothing had to move.
    bool scrollIntoView(const GameObject& object);
    // The nearest live scroll view at or above the object, if any.
    static UiScrollView* scrollViewAbove(const GameObject& object);

    // Right to left: every rectangle is placed as in the mirror image of its parent (anchors,
    // offsets, pivots and rotations), so rows, lists and bars read from the right and a
    // horizontal scroll view starts at its right end; an object
    // whose UiRect keeps its direction is laid out left to right with all below it.
    void setRightToLeft(bool value) { rightToLeft = value; }
    bool isRightToLeft() const { return rightToLeft; }
    // Texts that allow it show their digits as Eastern Arabic ones (UiText::shownText).
    void setEasternArabicDigits(bool value) { easternDigits = value; }
    bool easternArabicDigits() const { return easternDigits; }

    UiTextInput* focusedInput() const { return focused; }
    void setFocus(UiTextInput* field) { focused = field; }
    void typeText(std::string_view typed);
    void backspace();
    void submit();

    // False when a live group at or above the object is not interactable.
    static bool groupsAllowInteraction(const GameObject& object);

private:
    struct Frame {
        UiRectangle rect;
        glm::mat3 toScreen{1.0f};
        bool transformed = false;
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        float scale = 1.0f;
        bool clipped = false;
        UiRectangle clip;
        bool mirrored = false;
    };
    struct ScrollEntry {
        const GameObject* content;
        const UiScrollView* view;
        UiRectangle viewport;
    };
    struct Layer {
        GameObject* start;
        int sortOrder;
        std::size_t found;
    };

    struct Node;

    static Node inspect(const GameObject& object);
    void collectLayers();
    Frame layerFrame(const GameObject& start) const;
    // The frame of an object inside its parent's; lineStart places it along a list's line.
    Frame enter(const Frame& parent, const GameObject& object, const Node& node,
                const std::vector<ScrollEntry>& scrollsAbove, const float* lineStart, int lineAxis) const;
    void visit(GameObject& object, const Frame& parent, const Node& node, const float* lineStart, int lineAxis);
    Frame resolve(const GameObject& object);
    bool tap(const UiHit& hit);

    const Input& input;
    std::vector<UiElement*> elements;
    std::vector<UiDrawItem> items;
    std::vector<Layer> layers;
    std::vector<ScrollEntry> scrolls;
    std::vector<const GameObject*> resolveChain;
    std::vector<ScrollEntry> resolveAbove;
    UiTextInput* focused = nullptr;
    const UiElement* pressed = nullptr;
    glm::vec2 pressedAt{0.0f};
    float dragged = 0.0f;
    bool rightToLeft = false;
    bool easternDigits = false;
};

}  // namespace engine
