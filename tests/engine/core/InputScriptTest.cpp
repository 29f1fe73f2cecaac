// The script shorthands: a swipe expands to a quick stroke, a button line clicks by name.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/InputScript.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiButton.hpp"

#include <gtest/gtest.h>

namespace {

using engine::InputScript;

TEST(InputScript, ASwipeIsAPressMovesAndAReleaseWithinATenthOfASecond) {
    std::string error;
    // The script's lines are out of time order and parse() sorts the events, so the swipe at 0.5
    // fills indices 0 to 4 and the one at 1.0 indices 5 to 9.
    const auto script = InputScript::parse("1.0 swipe up\n0.5 swipe left\n", "moves.txt", error);
    ASSERT_TRUE(script) << error;
    const auto& events = script->all();
    ASSERT_EQ(events.size(), 10u);
    using Kind = InputScript::Event::Kind;
    EXPECT_EQ(events[0].kind, Kind::Press);
    EXPECT_DOUBLE_EQ(events[0].at, 0.5);
    EXPECT_EQ(events[4].kind, Kind::Release);
    // The release comes 0.1 s after the press, 0.5 + 0.1 = 0.6; a sum of decimals is compared with
    // a tolerance.
    EXPECT_NEAR(events[4].at, 0.6, 1e-9);
    EXPECT_LT(events[4].position.x - events[0].position.x, -200.0f);
    EXPECT_EQ(events[5].kind, Kind::Press);
    EXPECT_GT(events[5].position.y - events[9].position.y, 150.0f) << "up is towards the top of the screen";

    EXPECT_FALSE(InputScript::parse("0.1 swipe sideways\n", "moves.txt", error));
    EXPECT_NE(error.find("moves.txt:1: unknown swipe \"sideways\""), std::string::npos) << error;
    // A button line without a name fails the parse instead of waiting to fail at playback.
    EXPECT_FALSE(InputScript::parse("0.1 button\n", "moves.txt", error));
}

TEST(InputScript, EveryKeyHasItsName) {
    const struct {
        const char* name;
        engine::Key key;
    } keys[] = {{"left", engine::Key::Left}, {"right", engine::Key::Right}, {"up", engine::Key::Up},
                {"down", engine::Key::Down}, {"start", engine::Key::Start}, {"back", engine::Key::Back},
                {"next", engine::Key::Next}, {"previous", engine::Key::Previous}};
    for (const auto& k : keys) {
        std::string error;
        auto script = InputScript::parse(std::string("0 key ") + k.name + "\n", "keys.txt", error);
        ASSERT_TRUE(script) << error;
        // A fresh Input for each key keeps a press fed for the previous one from passing this
        // check.
        engine::Input input;
        script->feedDue(0.0, input);
        EXPECT_TRUE(input.keyPressedThisFrame(k.key)) << k.name;
    }
    std::string error;
    EXPECT_FALSE(InputScript::parse("0 key tab\n", "keys.txt", error));
    EXPECT_NE(error.find("next, previous"), std::string::npos) << error;
}

TEST(InputScript, AButtonLineClicksTheButtonOfThatName) {
    engine::Engine e;
    auto& canvas = e.scene().createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& button = e.scene().createObject("Play", &canvas).addComponent<engine::UiButton>();
    int clicks = 0;
    button.addClickAction([&] { ++clicks; });
    std::string error;
    // Both lines parse although no object is called Nowhere: names are looked up when the event is
    // fed, not here.
    auto script = InputScript::parse("0.0 button Play\n0.1 button Nowhere\n", "moves.txt", error);
    ASSERT_TRUE(script) << error;
    script->feedDue(0.0, e.input(), &e.ui());
    EXPECT_EQ(clicks, 1);
    engine::LogCapture log;
    // Time 0.2 makes the 0.1 line due. It finds no button, so it logs, clicks nothing and still
    // counts as used, which lets finished() turn true.
    script->feedDue(0.2, e.input(), &e.ui());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(script->finished());
    EXPECT_FALSE(log.lines().empty());
}

}  // namespace
