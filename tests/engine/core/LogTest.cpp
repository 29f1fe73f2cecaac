/*
 * Checks that log captures nest, with a line going to the innermost one alone, that message parts
 * join into one text, and that the minimum level decides which lines are wanted outside a capture.
 */
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogCapture;

TEST(Log, CaptureSeesEveryLevelAndNestsAndRestores) {
    LogCapture outer;
    Log::debug("first");
    {
        LogCapture inner;
        Log::error("second");
        EXPECT_TRUE(inner.contains("second"));
        EXPECT_FALSE(inner.contains("first"));
    }
    Log::info("third");
    // Only first and third are here: second went to the inner capture, and its end made this one
    // current again.
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0].level, engine::LogLevel::Debug);
    EXPECT_EQ(outer.count("third"), 1u);
}

TEST(Log, PartsAreJoinedIntoOneLineAndHiddenLinesAreNotBuilt) {
    {
        LogCapture capture;
        const std::string tag = "GroundUp";
        Log::debug("Grounding ID -> ", 42, " Tag: ", tag, " up: ", true);
        Log::info("speed ", 2.5f);
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0].text, "Grounding ID -> 42 Tag: GroundUp up: true");
        EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Debug);
        EXPECT_EQ(capture.lines()[1].text, "speed 2.500000");
    }
    // The level outlives this test, so it is saved here and put back at the end for the tests that
    // follow.
    const engine::LogLevel before = Log::minimumLevel();
    Log::setMinimumLevel(engine::LogLevel::Warning);
    EXPECT_FALSE(Log::wants(engine::LogLevel::Info));
    EXPECT_TRUE(Log::wants(engine::LogLevel::Error));
    {
        LogCapture capture;
        EXPECT_TRUE(Log::wants(engine::LogLevel::Debug)) << "a capture sees every level";
    }
    Log::setMinimumLevel(before);
}
