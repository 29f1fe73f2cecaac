#include "UiFixture.hpp"

#include "engine/core/Log.hpp"

#include <functional>
#include <ostream>
#include <vector>

using namespace engine;

namespace {

using UiClick = UiFixture;

// The buttons span x 100 to 300 and 200 to 400. At 250 both are hit and the later sibling wins; at
// 150 there is only the first.
TEST_F(UiClick, TopmostButtonWinsWhereButtonsOverlap) {
    int under = 0;
    int over = 0;
    button("Under", nullptr, {100, 100}, {200, 100}, under);
    button("Over", nullptr, {200, 100}, {200, 100}, over);

    EXPECT_TRUE(ui().click({250, 150}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(ui().click({150, 150}));
    EXPECT_EQ(under, 1);
    EXPECT_FALSE(ui().click({50, 50}));
    EXPECT_EQ(under + over, 2);
}

TEST_F(UiClick, AChildIconPassesTheClickToItsButton) {
    int clicks = 0;
    UiButton& b = button("Row", nullptr, {0, 0}, {400, 100}, clicks);
    // The icon has an image but no button, so it takes the hit itself and the click has to climb
    // to its parent.
    panel("Icon", &b.gameObject(), {10, 10}, {80, 80});

    EXPECT_TRUE(ui().click({50, 50}));
    EXPECT_EQ(clicks, 1);
}

struct IgnoredCase {
    const char* name;
    // Puts the button into the state under test, after it is built and before it is clicked.
    std::function<void(UiFixture&, UiButton&)> change;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a GoogleTest class, so only the parameter half is added to it.
class UiClickIgnored : public UiFixture, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(UiClickIgnored, ButtonDoesNotRun) {
    int clicks = 0;
    UiButton& b = button("Target", nullptr, {100, 100}, {100, 100}, clicks);
    GetParam().change(*this, b);

    ui().click({150, 150});
    EXPECT_EQ(clicks, 0);
    // The direct call skips the hit test, so the button has to refuse by its own state and not
    // just because the pointer missed it.
    EXPECT_FALSE(b.click());
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiClickIgnored,
    ::testing::Values(
        IgnoredCase{"NotInteractable", [](UiFixture&, UiButton& b) { b.interactable = false; }},
        IgnoredCase{"ComponentDisabled", [](UiFixture&, UiButton& b) { b.setEnabled(false); }},
        IgnoredCase{"ObjectHidden", [](UiFixture&, UiButton& b) { b.gameObject().setActive(false); }},
        IgnoredCase{"ParentHidden",
                    [](UiFixture& f, UiButton& b) {
                        // The button's own active flag stays on here; only the parent is switched
                        // off.
                        GameObject& holder = f.engine.scene().createObject("Holder", &f.canvasObject);
                        b.gameObject().setParent(&holder, false);
                        holder.setActive(false);
                    }},
        IgnoredCase{"GroupAboveNotInteractable",
                    [](UiFixture& f, UiButton&) { f.canvasObject.addComponent<UiGroup>(1.0f, false, true); }},
        IgnoredCase{"GroupNotInteractableDeepAbove",
                    [](UiFixture& f, UiButton& b) {
                        // The group sits two levels above the button, with a plain object between
                        // them, so looking at the direct parent isn't enough.
                        GameObject& holder = f.engine.scene().createObject("Holder", &f.canvasObject);
                        holder.addComponent<UiGroup>(1.0f, false, true);
                        GameObject& inner = f.engine.scene().createObject("Inner", &holder);
                        b.gameObject().setParent(&inner, false);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiClick, ANonInteractableButtonSwallowsTheClickInsteadOfPassingItDown) {
    int under = 0;
    int over = 0;
    button("Under", nullptr, {100, 100}, {100, 100}, under);
    // Covers the other button exactly. It still takes the hit, so the click ends there and is
    // reported as not handled.
    button("Over", nullptr, {100, 100}, {100, 100}, over).interactable = false;

    EXPECT_FALSE(ui().click({150, 150}));
    EXPECT_EQ(under + over, 0);
}

TEST_F(UiClick, APanelOverAButtonBlocksItUnlessItLetsClicksThrough) {
    int clicks = 0;
    button("Store row", nullptr, {100, 100}, {100, 100}, clicks);
    GameObject& shortage = panel("Shortage panel", nullptr, {0, 0}, {1000, 500});

    ui().click({150, 150});
    EXPECT_EQ(clicks, 0);

    // Lets clicks through for this one image.
    shortage.getComponent<UiImage>()->raycastTarget = false;
    ui().click({150, 150});
    EXPECT_EQ(clicks, 1);

    // Blocking is switched back on first, so the click that follows can get through only because
    // of the group, whose last argument is false.
    shortage.getComponent<UiImage>()->raycastTarget = true;
    shortage.addComponent<UiGroup>(0.0f, true, false);
    ui().click({150, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiClick, ActionsAreAddedRemovedByTokenAndCleared) {
    int clicks = 0;
    UiButton& b = button("Spin", nullptr, {0, 0}, {100, 100}, clicks);
    std::vector<int> ran;
    // The builder has already added a counting action, so these two come after it and are told
    // apart by their tokens.
    const auto first = b.addClickAction([&] { ran.push_back(1); });
    const auto second = b.addClickAction([&] { ran.push_back(2); });

    ui().click({50, 50});
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    EXPECT_TRUE(b.removeClickAction(first));
    EXPECT_FALSE(b.removeClickAction(first));
    ui().click({50, 50});
    // The second click adds only a 2, since the first action is gone by then.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(clicks, 2);

    b.clearClickActions();
    EXPECT_EQ(b.clickActionCount(), 0u);
    EXPECT_FALSE(b.removeClickAction(second));
    // A button without actions still accepts the click; the result says that it was clicked, not
    // that something ran.
    EXPECT_TRUE(ui().click({50, 50}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiClick, AnActionThatRemovesTheOthersStopsThemInTheSameClick) {
    int clicks = 0;
    UiButton& b = button("Spin", nullptr, {0, 0}, {100, 100}, clicks);
    b.clearClickActions();
    int later = 0;
    // Runs first and clears the list while the click is still going through it. The action after
    // it must not run, even though it was there when the click began.
    b.addClickAction([&b] {
        b.interactable = false;
        b.clearClickActions();
    });
    b.addClickAction([&later] { ++later; });

    ui().click({50, 50});
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(ui().click({50, 50}));
}

TEST_F(UiClick, AnActionThatHidesItsOwnButtonDoesNotCutTheOthersShort) {
    int clicks = 0;
    UiButton& b = button("Section", nullptr, {0, 0}, {100, 100}, clicks);
    b.clearClickActions();
    // Hiding removes no actions, so unlike clearing it lets the rest of this click run.
    b.addClickAction([&b] { b.gameObject().setActive(false); });
    b.addClickAction([&clicks] { ++clicks; });

    ui().click({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiClick, ARestartThatReloadsTheSceneMidClickIsSafe) {
    int after = 0;
    engine.registerScene("Game", [&after](Engine& e) {
        e.input().setScreenSize(1000.0f, 500.0f);
        GameObject& canvas = e.scene().createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& restart = e.scene().createObject("Restart", &canvas);
        restart.addComponent<UiRect>().stretch();
        auto& b = restart.addComponent<UiButton>();
        // Reloads the scene that holds this very button. The action after it belongs to the old
        // scene and must not run, which the counter shows by staying at 0.
        b.addClickAction([&e] { e.loadScene("Game"); });
        b.addClickAction([&after] { ++after; });
    });
    engine.loadScene("Game");

    EXPECT_TRUE(ui().click({500, 250}));
    EXPECT_EQ(after, 0);
    // Clicks the button of the reloaded scene, so the reload has to leave a working one behind
    // each time.
    EXPECT_TRUE(ui().clickByName("Restart"));
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(after, 0);
}

TEST_F(UiClick, ByNameFindsLiveButtonsAndHonoursInteractable) {
    int clicks = 0;
    UiButton& b = button("Pause", nullptr, {0, 0}, {100, 100}, clicks);
    // Would block a pointer click on the button. A click by name doesn't go through the hit test,
    // so it still arrives.
    panel("Cover", nullptr, {0, 0}, {1000, 500});

    EXPECT_TRUE(ui().clickByName("Pause"));
    EXPECT_EQ(clicks, 1);

    LogCapture log;
    b.interactable = false;
    EXPECT_FALSE(ui().clickByName("Pause"));
    b.interactable = true;
    b.gameObject().setActive(false);
    EXPECT_FALSE(ui().clickByName("Pause"));
    EXPECT_FALSE(ui().clickByName("Nothing"));
    EXPECT_EQ(clicks, 1);
    // One line for each of the three refused names: not interactable, hidden and unknown. The
    // successful click came before the capture began.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(UiClick, AReleaseClicksOnlyTheControlThatWasPressed) {
    int left = 0;
    int right = 0;
    button("Left", nullptr, {0, 0}, {100, 100}, left);
    button("Right", nullptr, {200, 0}, {100, 100}, right);

    ui().pointerDown({50, 50});
    EXPECT_FALSE(ui().pointerUp({250, 50}));
    ui().pointerDown({50, 50});
    // Within the drag slop of the press: still a tap.
    EXPECT_TRUE(ui().pointerUp({56, 56}));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
}

TEST_F(UiClick, OnlyControlsUnderThePointerHoldBackASwipe) {
    int clicks = 0;
    panel("Score background", nullptr, {0, 0}, {1000, 100});
    // A button that can't be used still counts as a control and holds the swipe back; the plain
    // background panel doesn't.
    button("Pause", nullptr, {900, 0}, {100, 100}, clicks).interactable = false;

    EXPECT_TRUE(ui().pointerOverControl({950, 50}));
    EXPECT_FALSE(ui().pointerOverControl({500, 50}));
    EXPECT_FALSE(ui().pointerOverControl({500, 300}));
}

}  // namespace
