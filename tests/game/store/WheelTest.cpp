// The prize wheel: over many seeds the drawn segment is the one won and comes to rest under the
// pointer, the last never; in the shipped scene the play-time threshold, the one spin per
// scene load, and the credit of coins or lanterns matching what the segment shows.
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiText.hpp"
#include "game/scenes/StoreMenuMount.hpp"
#include "game/shell/menus/MenuCounters.hpp"
#include "game/scenes/WheelScreen.hpp"
#include "game/store/Pointer.hpp"
#include "game/store/Prize.hpp"
#include "game/store/StoreContent.hpp"
#include "game/store/WheelManager.hpp"
#include "tests/game/store/StoreFixture.hpp"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace game;

namespace {

// Degrees from a to b the short way round.
float apart(float a, float b) {
    // Taking the remainder first drops whole turns, so a wheel that has turned several times
    // compares with a plain segment angle. The smaller of the two arcs then handles the wrap: 350
    // and 10 give 340, and 360 - 340 = 20.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The object must carry a UiRect, since the component is used without a check.
glm::vec2 centre(const engine::GameObject& object) {
    const auto r = object.getComponent<engine::UiRect>()->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The scene builder runs again on every load and points wheel at the new manager, so a pointer
// kept from an earlier load must not be used afterwards. Wins are collected as pointers to prizes
// of the current scene, which lets a test check both how many there were and which segment they
// named.
class WheelAlone : public game::testing::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        engine.registerScene("Wheel", [this](engine::Engine& e) {
            engine::GameObject& canvas = e.scene().createObject("Canvas");
            canvas.addComponent<engine::Canvas>(1080.0f, 1920.0f, 1.0f);
            engine::GameObject& holder = e.scene().createObject("WheelManager");
            wheel = &holder.addComponent<WheelManager>();
            wheel->wheelDataFile = StoreContent::wheel();
            engine::GameObject& panel = e.scene().createObject("WheelPanel", &canvas, false);
            panel.addComponent<engine::UiRect>().stretch();
            WheelScreen::build(e, panel, *wheel);
            wheel->winCallback = [this](const Prize& prize) { won.push_back(&prize); };
        });
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.step(1.0f / 60.0f);
    }

    engine::Engine engine;
    WheelManager* wheel = nullptr;
    std::vector<const Prize*> won;
};

TEST_F(WheelAlone, OverManySeedsTheDrawnSegmentIsWonAndRestsUnderThePointerAndTheLastIsNever) {
    std::set<int> drawn;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Entries from the previous seed point into the scene about to be replaced, and would also
        // spoil the count of one win per spin.
        won.clear();
        // Seeded before the load so that a draw made while the scene starts already follows this
        // seed.
        engine.random().setSeed(seed);
        ASSERT_TRUE(engine.loadScene("Wheel"));
        frames(1);
        wheel->showWheel();
        frames(1);
        const int segments = static_cast<int>(wheel->prizes.size());
        ASSERT_EQ(segments, WheelScreen::segments);
        // The number counts from 1, so segment n is prizes[n - 1]. The strict upper bound is what
        // keeps the last segment out of the draw.
        ASSERT_GE(wheel->winningNumber, 1);
        ASSERT_LT(wheel->winningNumber, segments);
        drawn.insert(wheel->winningNumber);
        // Copied before the spin so the checks below can tell whether spinning changed the draw.
        const int number = wheel->winningNumber;
        wheel->spin();
        int kicks = 0;
        float lastPointer = 0.0f;
        // 3000 frames are 50 seconds of game time; a wheel that never pays ends in a failed
        // assertion instead of an endless loop.
        for (int frame = 0; frame < 3000 && !wheel->rewarded; ++frame) {
            frames(1);
            // A kick is a frame in which the pointer's angle drops below that of the frame before;
            // the swing back up is not counted.
            if (wheel->pointerRotation < lastPointer) ++kicks;
            lastPointer = wheel->pointerRotation;
        }
        ASSERT_TRUE(wheel->rewarded);
        // Half a second more, so that a second callback after the reward would show up in the
        // count of wins.
        frames(30);
        ASSERT_EQ(won.size(), 1u);
        EXPECT_EQ(won[0], wheel->prizes[static_cast<std::size_t>(number - 1)]);
        EXPECT_EQ(wheel->winningNumber, number);
        EXPECT_GT(kicks, 0) << "the pegs tick the pointer";

        const float rest = wheel->currentLocation;
        // Segment n is centred at (n - 1) segment sizes, and half a size either way still lies
        // inside it. With 45 degree segments, number 3 must rest between 67.5 and 112.5 once full
        // turns are removed.
        EXPECT_LT(apart(rest, wheel->prizeSize * static_cast<float>(number - 1)), wheel->prizeSize / 2.0f);
        // The roll comes back within half a turn either way, while the wheel's own count may hold
        // full turns; apart() makes the two comparable.
        const float turned = glm::degrees(glm::roll(wheel->wheel->transform().localRotation()));
        EXPECT_LT(apart(turned, rest), 0.05f) << "the disc turned as far as the wheel counted";

        // On the screen: of all segments, the won one is the nearest to the pointer.
        const glm::vec2 tip = centre(*wheel->pointer->gameObject().findDescendant("Tip"));
        const engine::GameObject* nearest = nullptr;
        float best = INFINITY;
        for (const Prize* prize : wheel->prizes) {
            const float d = glm::length(centre(prize->gameObject()) - tip);
            // The comma joins both assignments under the one condition, so the distance and its
            // object change together.
            if (d < best) best = d, nearest = &prize->gameObject();
        }
        EXPECT_EQ(nearest, &won[0]->gameObject());
        EXPECT_TRUE(won[0]->selected->activeSelf());
    }
    // Sixty seeds must reach each of the seven allowed numbers, so a draw stuck on a few segments
    // fails here too.
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Data that would spin for ever, hide the close button or pay nothing: the wheel is not offered
// and a spin asked for anyway does not start.
TEST_F(WheelAlone, AWheelWithBadDataIsNeverOfferedNorSpun) {
    const auto shippedWheel = StoreContent::wheel();
    ASSERT_TRUE(shippedWheel);
    for (const auto& spoil : std::vector<std::function<void(WheelDataFile&)>>{
             [](WheelDataFile& d) { d.baseSpeed = 0.0f; }, [](WheelDataFile& d) { d.fullSpinsAmount = -3; },
             [](WheelDataFile& d) { d.prizes.pop_back(); }, [](WheelDataFile& d) { d.prizes[1].coinsAmount = -1000; }}) {
        ASSERT_TRUE(engine.loadScene("Wheel"));
        auto bad = std::make_shared<WheelDataFile>(*shippedWheel);
        spoil(*bad);
        wheel->wheelDataFile = bad;
        const engine::LogCapture log;
        EXPECT_FALSE(wheel->hasWheel(1e9f));
        frames(1);
        EXPECT_TRUE(log.contains("the wheel is not offered"));
        wheel->showWheel();
        wheel->spin();
        frames(3);
        EXPECT_FALSE(wheel->isSpinning);
        EXPECT_FALSE(wheel->hasWheel(1e9f));
    }
}

TEST_F(WheelAlone, TheDrawIsCountedInWholeDegreesPerSegment) {
    // The size is 360 divided by the count with the fraction dropped: 360 / 7 is 51.43, counted as
    // 51, which leaves 3 degrees of the circle over.
    for (const auto& [segments, size] : std::vector<std::pair<int, float>>{{8, 45.0f}, {7, 51.0f}, {2, 180.0f}}) {
        ASSERT_TRUE(engine.loadScene("Wheel"));
        frames(1);
        // The fresh load restores the full list before it is cut to this row's count, and init()
        // then works out the size from the new length.
        wheel->prizes.resize(static_cast<std::size_t>(segments));
        wheel->init();
        EXPECT_EQ(wheel->prizeSize, size);
        // Full turns come first, then one size per number: with seven segments, number 3 adds 153
        // degrees. The values are whole, so exact float comparison holds.
        EXPECT_EQ(wheel->winningAngle, static_cast<float>(wheel->fullSpinsAmount) * 360.0f + size * static_cast<float>(wheel->winningNumber));
    }
}

class Wheel : public game::testing::StoreFixture {
protected:
    // Adds exactly the threshold to the stored play time; the tests call it before load(), so the
    // menu starts with the spin already earned.
    void earnSpin() { MyUtilities::addWheelTime(static_cast<float>(StoreContent::wheel()->gameplaySecondsTillWheel)); }
    void spinToTheEnd() {
        for (int frame = 0; frame < 3000 && !wheel().rewarded; ++frame) frames(1);
        ASSERT_TRUE(wheel().rewarded);
    }
};

TEST_F(Wheel, PlayTimeEqualToTheThresholdOffersTheWheel) {
    const float threshold = static_cast<float>(StoreContent::wheel()->gameplaySecondsTillWheel);
    for (const auto& [seconds, offered] : std::vector<std::pair<float, bool>>{{0.0f, false}, {threshold - 0.5f, false}, {threshold, true}}) {
        // Play time accumulates in the profile, so without the reset the rows would add up and the
        // later ones would pass the threshold too early.
        MyUtilities::resetWheel();
        MyUtilities::addWheelTime(seconds);
        load();
        EXPECT_EQ(shown(StoreMenuMount::wheelButton), offered) << seconds;
    }
}

TEST_F(Wheel, TheSpinButtonWorksOncePerSceneLoadThenReadsEarn) {
    earnSpin();
    load();
    ASSERT_TRUE(press(StoreMenuMount::wheelButton));
    ASSERT_TRUE(shown("WheelPanel"));
    ASSERT_TRUE(press(WheelScreen::spinButton));
    EXPECT_TRUE(wheel().isSpinning);
    EXPECT_EQ(wheel().spinLabel->text(), "Earn");
    EXPECT_FALSE(shown(WheelScreen::closeButton));
    const float location = wheel().currentLocation;
    EXPECT_FALSE(press(WheelScreen::spinButton)) << "a second tap does nothing";
    EXPECT_GT(wheel().currentLocation, location);
    spinToTheEnd();
    EXPECT_FALSE(wheel().spinButton->interactable);
    EXPECT_EQ(wheel().spinLabel->text(), "Earn");
    EXPECT_TRUE(shown(WheelScreen::closeButton));
    EXPECT_TRUE(shown("WheelShine"));
    EXPECT_TRUE(shown("WheelWinText"));
    EXPECT_FALSE(press(WheelScreen::spinButton));
    ASSERT_TRUE(press(WheelScreen::closeButton));
    EXPECT_FALSE(shown("WheelPanel"));
    EXPECT_FALSE(shown(StoreMenuMount::wheelButton)) << "the play time was reset by the win";
    EXPECT_EQ(MyUtilities::getWheelTime(), 0.0f);
    load();
    EXPECT_FALSE(shown(StoreMenuMount::wheelButton));
}

TEST_F(Wheel, ClosingBeforeTheSpinKeepsTheDrawForTheNextOpening) {
    earnSpin();
    load();
    const int drawn = wheel().winningNumber;
    ASSERT_TRUE(press(StoreMenuMount::wheelButton));
    EXPECT_FALSE(shown("WheelWinText")) << "nothing is won before the spin";
    ASSERT_TRUE(press(WheelScreen::closeButton));
    EXPECT_TRUE(shown(StoreMenuMount::wheelButton));
    ASSERT_TRUE(press(StoreMenuMount::wheelButton));
    EXPECT_EQ(wheel().winningNumber, drawn);
    ASSERT_TRUE(press(WheelScreen::spinButton));
    spinToTheEnd();
    EXPECT_EQ(wheel().wonPrize(), wheel().prizes[static_cast<std::size_t>(drawn - 1)]);
}

TEST_F(Wheel, TheCreditGoesToLanternsWheneverTheSegmentHoldsAnyAndTheSegmentShowsWhatItPays) {
    struct Case {
        int coins, fanous;
        int coinsGained, fanousGained;
        std::string text, sprite, won;
    };
    for (const Case& c : std::vector<Case>{{100, 0, 100, 0, "+100", "coin", "You won 100<sprite=0>!"},
                                           {40, 1, 0, 1, "+1", "fanous", "You won 1<sprite=1>!"},
                                           {50, 3, 0, 3, "+3", "fanous", "You won 3<sprite=1>!"}}) {
        SCOPED_TRACE(c.text);
        MyUtilities::resetWheel();
        earnSpin();
        load();
        Prize& drawn = *wheel().prizes[static_cast<std::size_t>(wheel().winningNumber - 1)];
        drawn.setData(c.coins, c.fanous);
        EXPECT_EQ(drawn.text->text(), c.text);
        EXPECT_EQ(drawn.icon->sprite, c.sprite);
        const int coinsBefore = MyUtilities::getCoins(), fanousBefore = MyUtilities::getFanous();
        ASSERT_TRUE(press(StoreMenuMount::wheelButton));
        ASSERT_TRUE(press(WheelScreen::spinButton));
        spinToTheEnd();
        EXPECT_EQ(MyUtilities::getCoins() - coinsBefore, c.coinsGained);
        EXPECT_EQ(MyUtilities::getFanous() - fanousBefore, c.fanousGained);
        frames(1);
        const MenuCounters* counters = nullptr;
        for (const auto& object : engine.scene().objects())
            if (!counters) counters = object->getComponent<MenuCounters>();
        ASSERT_NE(counters, nullptr);
        EXPECT_EQ(counters->coinsBalance->text(), std::to_string(MyUtilities::getCoins()) + "<sprite=0>") << "the menu shows the credit";
        EXPECT_EQ(counters->fanousBalance->text(), std::to_string(MyUtilities::getFanous()) + "<sprite=1>");
        const nlohmann::json dump = engine.stateReport().collect()["wheel"];
        EXPECT_EQ(dump["winningNumber"], wheel().winningNumber);
        EXPECT_EQ(dump["rewarded"], true);
        EXPECT_EQ(dump["drawnPrize"]["fanous"], c.fanous);
        // The win says what was credited.
        EXPECT_EQ(dump["winText"], c.won);
    }
}

TEST_F(Wheel, ShippedSegmentsShowLanternsExactlyWhenTheyPayLanterns) {
    load();
    for (const Prize* prize : wheel().prizes) {
        // Lanterns win over coins here as well: a segment holding both must show the lantern
        // sprite and the lantern amount.
        const bool lanterns = prize->bonusFanous > 0;
        EXPECT_EQ(prize->icon->sprite, lanterns ? prize->fanousSprite : prize->coinSprite);
        EXPECT_EQ(prize->text->text(), "+" + std::to_string(lanterns ? prize->bonusFanous : prize->bonusCoins));
    }
}

}  // namespace
