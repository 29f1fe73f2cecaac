#include "UiFixture.hpp"

#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiScrollView.hpp"

#include <glm/gtc/quaternion.hpp>

#include <ostream>
#include <vector>

using namespace engine;

namespace {

using UiLayout = UiFixture;

struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, offset;
    UiRectangle expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name instead of as a dump of the struct's bytes.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class UiRectResolve : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(UiRectResolve, InAParentOf1000By500) {
    const RectCase& c = GetParam();
    GameObject& object = engine.scene().createObject("Widget", &canvasObject);
    auto& rect = object.addComponent<UiRect>();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.sizeDelta = c.sizeDelta;
    rect.anchoredPosition = c.offset;
    EXPECT_EQ(rect.screenRect(), c.expected);
}

// The size is the anchor span plus sizeDelta, and the pivot decides which point of the widget sits
// on the anchor. BottomRightPivot: the anchor is (1000, 500), so x = 1000 - 100 - 10 = 890 and y =
// 500 - 50 - 10 = 440. StretchedWithInset: the width is 1000 - 40 = 960, centred at 500, so x =
// 20. NegativeSizeIsEmpty: the width is raised to 0 before the pivot is applied, which gives x =
// 500 and not 505.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiRectResolve,
    ::testing::Values(RectCase{"Centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {450, 225, 100, 50}},
                      RectCase{"TopLeftCorner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
                      RectCase{"BottomRightPivot", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {890, 440, 100, 50}},
                      RectCase{"StretchedWithInset", {0, 0}, {1, 1}, {.5f, .5f}, {-40, -20}, {0, 0}, {20, 10, 960, 480}},
                      RectCase{"TopBar", {0, 0}, {1, 0}, {.5f, 0}, {0, 80}, {0, 0}, {0, 0, 1000, 80}},
                      RectCase{"NegativeSizeIsEmpty", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-10, 10}, {0, 0}, {500, 245, 0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiLayout, ChildrenResolveInsideTheirParentAndObjectsWithoutARectFillIt) {
    GameObject& outer = panel("Outer", nullptr, {100, 100}, {400, 200});
    GameObject& holder = engine.scene().createObject("Holder", &outer);
    GameObject& inner = engine.scene().createObject("Inner", &holder);
    // The two arguments are the insets from the top left and from the bottom right. Holder has no
    // UiRect and so passes on Outer's rectangle: x = 100 + 10, y = 100 + 20, width = 400 - 10 - 30
    // = 360, height = 200 - 20 - 40 = 140.
    inner.addComponent<UiRect>().stretch({10, 20}, {30, 40});

    EXPECT_EQ(ui().screenRect(holder), (UiRectangle{100, 100, 400, 200}));
    EXPECT_EQ(ui().screenRect(inner), (UiRectangle{110, 120, 360, 140}));
}

TEST_F(UiLayout, CanvasScalesFromItsReferenceResolution) {
    auto& canvas = *canvasObject.getComponent<Canvas>();
    // Half the screen in both directions gives a factor of 2, which multiplies positions as well
    // as sizes: (10, 10, 100, 50) becomes (20, 20, 200, 100).
    canvas.referenceWidth = 500.0f;
    canvas.referenceHeight = 250.0f;
    GameObject& box = panel("Box", nullptr, {10, 10}, {100, 50});
    EXPECT_EQ(ui().screenRect(box), (UiRectangle{20, 20, 200, 100}));

    canvas.referenceWidth = 1000.0f;
    canvas.referenceHeight = 1000.0f;
    engine.input().setScreenSize(2000.0f, 500.0f);
    // The width ratio is 2 and the height ratio 0.5. An even blend has to be geometric to give 1,
    // because the plain average would be 1.25. The two extremes below pick one ratio alone: 0
    // takes the width's, 1 the height's.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(2000.0f, 500.0f), 1.0f);
    canvas.matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(2000.0f, 500.0f), 2.0f);
    canvas.matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(2000.0f, 500.0f), 0.5f);
}

TEST_F(UiLayout, DrawOrderIsCanvasSortOrderThenParentsBeforeChildrenAndSiblingsInOrder) {
    GameObject& overlay = engine.scene().createObject("Overlay");
    // The last argument is the sort order. Overlay is created before A and B, so only its order of
    // 5 can move it and Dialog behind them in the list.
    overlay.addComponent<Canvas>(0.0f, 0.0f, 0.5f, 5);
    panel("Dialog", &overlay, {0, 0}, {10, 10});
    GameObject& a = panel("A", nullptr, {0, 0}, {10, 10});
    panel("A1", &a, {0, 0}, {10, 10});
    panel("A2", &a, {0, 0}, {10, 10});
    panel("B", nullptr, {0, 0}, {10, 10});
    panel("Hidden", nullptr, {0, 0}, {10, 10}).setActive(false);
    // An object under no canvas is still drawn. It comes after the widgets of the default canvas
    // and before the canvas with the higher order.
    GameObject& loose = engine.scene().createObject("Loose");
    loose.addComponent<UiText>("no canvas");

    std::vector<std::string> order;
    for (const UiDrawItem& item : ui().drawList()) order.push_back(item.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "A", "A1", "A2", "B", "Loose", "Overlay", "Dialog"}));
}

TEST_F(UiLayout, DestroyedAndHiddenWidgetsLeaveTheListsAtOnce) {
    GameObject& row = panel("Row", nullptr, {0, 0}, {10, 10});
    GameObject& icon = panel("Icon", &row, {0, 0}, {10, 10});
    const std::size_t live = ui().liveElementCount();

    icon.setActive(false);
    // Each panel accounts for two live elements. Hiding Icon takes off its two, and destroying Row
    // then takes off only Row's own two, so a child that was already hidden must not be subtracted
    // again.
    EXPECT_EQ(ui().liveElementCount(), live - 2);
    engine.scene().destroy(row);
    EXPECT_EQ(ui().liveElementCount(), live - 4);
    ASSERT_EQ(ui().drawList().size(), 1u);
    EXPECT_EQ(ui().drawList().front().object, &canvasObject);
}

TEST_F(UiLayout, ACanvasUnderAFadedObjectTakesItsAlphaAndItsInteractable) {
    GameObject& holder = engine.scene().createObject("Holder");
    holder.addComponent<UiGroup>(0.5f, false, true);
    GameObject& overlay = engine.scene().createObject("Overlay", &holder);
    // A nested canvas with its own sort order is drawn apart from its parent, yet it must still
    // inherit from the groups above it. Order 3 puts its button at the back of the draw list,
    // which is the item read below.
    overlay.addComponent<Canvas>(0.0f, 0.0f, 0.5f, 3);
    int clicks = 0;
    button("Close", &overlay, {0, 0}, {100, 100}, clicks);

    EXPECT_FLOAT_EQ(ui().drawList().back().alpha, 0.5f);
    EXPECT_FALSE(ui().click({50, 50}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiLayout, GroupAlphaMultipliesDownTheHierarchyAndClamps) {
    GameObject& screen = panel("GameOver", nullptr, {0, 0}, {1000, 500});
    auto& group = screen.addComponent<UiGroup>(0.5f);
    GameObject& inner = panel("Inner", &screen, {0, 0}, {10, 10});
    inner.addComponent<UiGroup>(0.5f);

    // Asks for a fresh draw list on each call, so a change to group.alpha shows without further
    // steps. An object that is not in the list gives -1, which no expected alpha equals.
    auto alphaOf = [&](const GameObject& object) {
        for (const UiDrawItem& item : ui().drawList())
            if (item.object == &object) return item.alpha;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(alphaOf(inner), 0.25f);
    // Each group's alpha is clamped before the product is taken: 3 counts as 1 and gives 1 * 0.5 =
    // 0.5. Clamping only the product 1.5 would give 1.
    group.alpha = 3.0f;
    EXPECT_FLOAT_EQ(alphaOf(inner), 0.5f);
    group.alpha = -1.0f;
    EXPECT_FLOAT_EQ(alphaOf(inner), 0.0f);
}

TEST_F(UiLayout, ANonInteractableButtonIsDrawnWithItsDisabledTint) {
    int clicks = 0;
    UiButton& b = button("Pause", nullptr, {0, 0}, {10, 10}, clicks);
    EXPECT_EQ(ui().drawList().back().tint, glm::vec4(1.0f));
    b.interactable = false;
    EXPECT_EQ(ui().drawList().back().tint, b.disabledTint);
}

TEST_F(UiLayout, RotationAndScaleTurnTheRectangleForDrawingAndHitTests) {
    int clicks = 0;
    UiButton& bar = button("Bar", nullptr, {400, 240}, {200, 20}, clicks);
    auto& rect = *bar.gameObject().getComponent<UiRect>();
    // Moving the pivot to the middle makes the bar turn about its centre. It covers 400..600 by
    // 240..260 before the turn, and 490..510 by 150..350 after 90 degrees. The point (500, 170) is
    // therefore hit only when turned, and (580, 250) only when not.
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {500, 250};
    bar.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});

    EXPECT_TRUE(ui().click({500, 170}));
    EXPECT_FALSE(ui().click({580, 250}));
    EXPECT_EQ(clicks, 1);
    // For a turned widget screenRect gives the upright box around it, so width and height change
    // places here. The tolerance absorbs the rounding of the rotation.
    const UiRectangle box = ui().screenRect(bar.gameObject());
    EXPECT_NEAR(box.x, 490.0f, 1e-3f);
    EXPECT_NEAR(box.y, 150.0f, 1e-3f);
    EXPECT_NEAR(box.width, 20.0f, 1e-3f);
    EXPECT_NEAR(box.height, 200.0f, 1e-3f);

    // Positive angles turn counter-clockwise on the screen: the right end goes up.
    bar.transform().setLocalEulerAngles({0.0f, 0.0f, 45.0f});
    // toScreen takes a point of the unturned layout, here the middle of the bar's right edge, to
    // where it is drawn. At 45 degrees that is about (571, 179).
    const glm::vec2 rightEnd = glm::vec2(ui().drawList().back().toScreen * glm::vec3(600.0f, 250.0f, 1.0f));
    EXPECT_GT(rightEnd.x, 500.0f);
    EXPECT_LT(rightEnd.y, 250.0f);

    bar.transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Scaling also works about the pivot: half the width leaves 450..550, so 420 misses and 460
    // hits.
    bar.transform().setLocalScale({0.5f, 1.0f, 1.0f});
    EXPECT_FALSE(ui().click({420, 250}));
    EXPECT_TRUE(ui().click({460, 250}));
}

TEST_F(UiLayout, ListLayoutStacksLiveChildrenAndFitsItsContent) {
    GameObject& content = panel("Content", nullptr, {0, 0}, {300, 0});
    // Spacing is 10 and padding 5. The hidden row takes up neither height nor a gap, so the live
    // rows start at 5, 5 + 50 + 10 = 65 and 125. The content's height grows from 0 to 125 + 50 + 5
    // = 180. The padding applies along the list only, which is why rows keep x = 0 and the full
    // width of 300.
    content.addComponent<UiListLayout>(ListAxis::Vertical, 10.0f, 5.0f);
    std::vector<GameObject*> rows;
    for (int i = 0; i < 4; ++i) {
        GameObject& row = engine.scene().createObject("Row", &content);
        auto& rect = row.addComponent<UiRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0};
        rect.sizeDelta = {0, 50};
        rows.push_back(&row);
    }
    rows[1]->setActive(false);

    EXPECT_EQ(ui().screenRect(*rows[0]), (UiRectangle{0, 5, 300, 50}));
    EXPECT_EQ(ui().screenRect(*rows[2]), (UiRectangle{0, 65, 300, 50}));
    EXPECT_EQ(ui().screenRect(*rows[3]), (UiRectangle{0, 125, 300, 50}));
    EXPECT_EQ(ui().screenRect(content), (UiRectangle{0, 0, 300, 180}));
}

// A viewport 200 high at (100, 100) over ten button rows of 100 each. The content starts with no
// height and gets its 1000 from the list layout. The view is not told which object is its content,
// so these tests also cover its finding the child itself. Each row's click records its index in
// clicked.
class UiScroll : public UiFixture {
protected:
    UiScroll() {
        GameObject& view = panel("Scroll", nullptr, {100, 100}, {300, 200});
        scroll = &view.addComponent<UiScrollView>();
        scroll->horizontal = false;
        GameObject& content = engine.scene().createObject("Content", &view);
        auto& rect = content.addComponent<UiRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0};
        rect.pivot = {0.5f, 0};
        rect.sizeDelta = {0, 0};
        content.addComponent<UiListLayout>(ListAxis::Vertical);
        for (int i = 0; i < 10; ++i) {
            GameObject& row = engine.scene().createObject("Row" + std::to_string(i), &content);
            row.addComponent<UiRect>().place({0.5f, 0}, {300, 100});
            row.addComponent<UiButton>().addClickAction([this, i] { clicked.push_back(i); });
        }
        contentObject = &content;
    }

    UiScrollView* scroll = nullptr;
    GameObject* contentObject = nullptr;
    std::vector<int> clicked;
};

TEST_F(UiScroll, NormalizedPositionOneShowsTheTopAndZeroTheBottom) {
    EXPECT_EQ(scroll->contentSize(), glm::vec2(300, 1000));
    EXPECT_EQ(ui().screenRect(*contentObject).y, 100.0f);
    scroll->setVerticalNormalizedPosition(0.0f);
    // The content can travel 1000 - 200 = 800, so at the bottom its top edge stands at 100 - 800 =
    // -700. Values outside 0..1 are clamped.
    EXPECT_EQ(ui().screenRect(*contentObject).y, 100.0f - 800.0f);
    scroll->setVerticalNormalizedPosition(-3.0f);
    EXPECT_EQ(scroll->normalizedPosition().y, 0.0f);
    scroll->setVerticalNormalizedPosition(7.0f);
    EXPECT_EQ(scroll->normalizedPosition().y, 1.0f);
}

TEST_F(UiScroll, RowsScrolledOutOfTheViewportAreClippedAndCannotBeClicked) {
    EXPECT_TRUE(ui().click({200, 150}));
    // Row 2 lies at 300..400, just under the viewport's lower edge at 300, so the click must be
    // refused although a button is there.
    EXPECT_FALSE(ui().click({200, 350}));
    EXPECT_EQ(clicked, (std::vector<int>{0}));

    scroll->setVerticalNormalizedPosition(0.0f);
    // With the content at -700, row 8 covers 100..200 and receives the same click that row 0 took
    // before.
    EXPECT_TRUE(ui().click({200, 150}));
    EXPECT_EQ(clicked, (std::vector<int>{0, 8}));
}

TEST_F(UiScroll, ADragMovesTheContentWithTheFinger) {
    // Dragging up by 400 uses half of the 800 of travel, and the position falls from 1 to 0.5. A
    // point outside the view scrolls nothing and returns false.
    EXPECT_TRUE(ui().scrollAt({200, 150}, {0, -400}));
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.5f);
    EXPECT_FALSE(ui().scrollAt({800, 400}, {0, -400}));
    EXPECT_TRUE(ui().pointerOverControl({200, 150}));
}

// A press that scrolls the list, or wanders off on the way, is no tap on the row it started on;
// a finger's small wobble still is.
TEST_F(UiScroll, ADragThatScrollsIsNeverATap) {
    const struct {
        const char* what;
        std::vector<glm::vec2> moves;
        glm::vec2 release;
        bool taps;
    } cases[] = {
        {"a still tap", {}, {200, 150}, true},
        {"a wobble within the slop", {{0, -4}, {0, 5}}, {200, 151}, true},
        {"a drag that scrolls and comes back", {{0, -40}, {0, 40}}, {200, 150}, false},
        {"a slide that scrolls nothing but travels", {}, {200, 180}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->setVerticalNormalizedPosition(1.0f);
        clicked.clear();
        ui().pointerDown({200, 150});
        glm::vec2 at{200, 150};
        for (const glm::vec2 delta : c.moves) {
            at += delta;
            ui().scrollAt(at, delta);
        }
        EXPECT_EQ(ui().pointerUp(c.release), c.taps);
        EXPECT_EQ(clicked.empty(), !c.taps);
    }
    // A wheel turned while nothing is pressed scrolls and taps nothing.
    clicked.clear();
    EXPECT_TRUE(ui().scrollAt({200, 150}, {0, -40}));
    EXPECT_TRUE(clicked.empty());
}

}  // namespace
