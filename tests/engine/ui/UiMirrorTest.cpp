// A right-to-left UI: every rectangle lands where the mirror image of the left-to-right layout
// puts it (nested, stretched, in lists, turned), taps follow, and a subtree that keeps its
// direction is left as it was.
#include "UiFixture.hpp"

#include "engine/ui/UiListLayout.hpp"
#include "engine/ui/UiScrollView.hpp"

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>

using namespace engine;

namespace {

using UiMirror = UiFixture;

// The old right edge becomes the new left edge, measured from the other side: Bar at x = 40 and
// 600 wide lands at 1000 - 40 - 600 = 360. Vertical position and size stay as they were.
UiRectangle mirrored(const UiRectangle& r, float width) { return {width - r.x - r.width, r.y, r.width, r.height}; }

TEST_F(UiMirror, EveryRectangleIsTheMirrorImageOfItsLeftToRightPlace) {
    GameObject& bar = panel("Bar", nullptr, {40, 20}, {600, 200});
    GameObject& icon = panel("Icon", &bar, {10, 10}, {50, 50});
    GameObject& stretched = engine.scene().createObject("Stretched", &bar);
    stretched.addComponent<UiRect>().stretch({30, 5}, {100, 5});
    GameObject& anchored = engine.scene().createObject("Anchored", &bar);
    anchored.addComponent<UiRect>().place({1.0f, 0.5f}, {80, 40}, {-60, 0});
    GameObject& row = panel("Row", nullptr, {100, 300}, {500, 100});
    // With fitContent off the row keeps its 500 units. Its children then have to start from the
    // right end of a container wider than they are.
    row.addComponent<UiListLayout>(ListAxis::Horizontal, 10.0f, 5.0f).fitContent = false;
    GameObject& first = panel("First", &row, {0, 0}, {100, 100});
    GameObject& second = panel("Second", &row, {0, 0}, {150, 100});
    GameObject& turned = panel("Turned", nullptr, {700, 300}, {100, 40});
    turned.addComponent<UiRect>();
    turned.transform().setLocalEulerAngles({0.0f, 0.0f, 30.0f});

    // The left-to-right places must be recorded before the switch, because the same objects are
    // measured again afterwards. The object's name is the key, so the names in this test have to
    // differ. Icon, for example, goes from 50..100 to 900..950, mirrored in the screen and not
    // just inside Bar.
    std::map<std::string, UiRectangle> leftToRight;
    for (GameObject* o : {&bar, &icon, &stretched, &anchored, &first, &second, &turned}) leftToRight[o->name()] = ui().screenRect(*o);
    ui().setRightToLeft(true);
    for (GameObject* o : {&bar, &icon, &stretched, &anchored, &first, &second, &turned}) {
        const UiRectangle got = ui().screenRect(*o);
        const UiRectangle want = mirrored(leftToRight[o->name()], 1000.0f);
        EXPECT_NEAR(got.x, want.x, 0.01f) << o->name();
        EXPECT_NEAR(got.y, want.y, 0.01f) << o->name();
        EXPECT_NEAR(got.width, want.width, 0.01f) << o->name();
        EXPECT_NEAR(got.height, want.height, 0.01f) << o->name();
    }
    // The list's first child now stands rightmost.
    EXPECT_GT(ui().screenRect(first).x, ui().screenRect(second).x);
    for (const UiDrawItem& item : ui().drawList()) EXPECT_TRUE(item.mirrored) << item.object->name();
}

TEST_F(UiMirror, TapsFollowTheMirroredPlaces) {
    int left = 0, right = 0;
    // The two buttons swap ends: Left moves from 0..200 to 800..1000. A tap at 900, where Right
    // stood, must reach Left, and the counters show which one answered.
    button("Left", nullptr, {0, 0}, {200, 100}, left);
    button("Right", nullptr, {800, 0}, {200, 100}, right);
    ui().setRightToLeft(true);
    EXPECT_TRUE(ui().click({900, 50}));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    // A click by name has to find the button at its new place too.
    EXPECT_TRUE(ui().clickByName("Right"));
    EXPECT_EQ(right, 1);
}

TEST_F(UiMirror, AHorizontalScrollViewStartsAtItsRightEndAndADragMovesTheContentWithTheFinger) {
    GameObject& view = panel("Scroll", nullptr, {100, 100}, {300, 100});
    auto& scroll = view.addComponent<UiScrollView>();
    scroll.vertical = false;
    GameObject& content = engine.scene().createObject("Content", &view);
    auto& rect = content.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    // The width is set by hand and fitContent is off, so the content stays 900 wide in a view of
    // 300 and leaves 600 to scroll.
    rect.sizeDelta = {900, 100};
    content.addComponent<UiListLayout>(ListAxis::Horizontal).fitContent = false;
    for (int i = 0; i < 3; ++i) panel("Row" + std::to_string(i), &content, {0, 0}, {300, 100});
    scroll.setContent(&content);
    ui().setRightToLeft(true);
    // On a 1000-wide screen the view stands at 600..900; the first row fills it.
    EXPECT_EQ(ui().screenRect(*engine.scene().find("Row0")), (UiRectangle{600, 100, 300, 100}));
    // The right ends of content and view are both at 900, so the content begins at x = 0.
    const float before = ui().screenRect(content).x;
    // A finger moving right brings the rows on the left into view.
    ASSERT_TRUE(ui().scrollAt({750, 150}, {100, 0}));
    // The content follows the finger in screen direction, from 0 to 100, in the mirrored layout as
    // well. A sign flipped along with the layout would push it the other way or leave it at its
    // end stop.
    EXPECT_NEAR(ui().screenRect(content).x, before + 100.0f, 0.01f);
}

TEST_F(UiMirror, ASubtreeThatKeepsItsDirectionStaysLeftToRight) {
    GameObject& hint = panel("Hint", nullptr, {50, 50}, {300, 200});
    // The flag covers the widget itself as well as its children. Hint stays at x = 50, where
    // mirroring would put it at 1000 - 50 - 300 = 650, and Arrow keeps its place within it.
    hint.getComponent<UiRect>()->keepsDirection = true;
    GameObject& arrow = panel("Arrow", &hint, {10, 10}, {40, 40});
    const UiRectangle before = ui().screenRect(arrow);
    ui().setRightToLeft(true);
    EXPECT_EQ(ui().screenRect(hint), (UiRectangle{50, 50, 300, 200}));
    EXPECT_EQ(ui().screenRect(arrow), before);
    for (const UiDrawItem& item : ui().drawList()) {
        // The canvas lies above the subtree and does not carry the flag, so it is left out of the
        // check.
        if (item.object == &canvasObject) continue;
        EXPECT_FALSE(item.mirrored) << item.object->name();
    }
}

}  // namespace
