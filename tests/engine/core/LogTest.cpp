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
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0].level, engine::LogLevel::Debug);
    EXPECT_EQ(outer.count("third"), 1u);
}
