/*
 * Checks which links a device agrees to open and how the desktop device hands them to xdg-open.
 * Device::openableForm is the gate: an empty result refuses the link, and openUrl then fails
 * before the platform is asked. The desktop tests change PATH before openUrl, because the launcher
 * is looked up there. A launched program runs on by itself, so update() has to be called until
 * launchersRunning() falls to zero.
 */
#include "engine/platform/DesktopDevice.hpp"
#include "engine/platform/FakeDevice.hpp"

#include "engine/core/Log.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using engine::DesktopDevice;
using engine::Device;
using engine::FakeDevice;
using engine::LogCapture;
using engine::LogLevel;
using engine::Platform;
using engine::testing::ScopedEnvironment;
using engine::testing::TemporaryDirectory;

TEST(Device, OnlyAbsoluteHttpAndHttpsLinksWithAHostAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.example.org/store/apps/details?id=org.lantern.run", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/Path", true},
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"example.org", false},
        {"https://", false},
        {"https://exa mple.org", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!Device::openableForm(c.url).empty(), c.openable) << c.url;
}

TEST(Device, RefusedLinksNeverReachThePlatform) {
    FakeDevice device(Platform::IOS);
    const LogCapture log;
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("file:///etc/passwd"));
    EXPECT_TRUE(device.openUrl("https://example.org/rate"));
    // The link is still recorded although opening it fails: openedUrls lists attempts, not
    // successes, so only the refused file link is absent.
    device.launchSucceeds = false;
    EXPECT_FALSE(device.openUrl("https://example.org/terms"));
    EXPECT_EQ(device.openedUrls, (std::vector<std::string>{"https://example.org/rate", "https://example.org/terms"}));
    EXPECT_EQ(device.platform(), Platform::IOS);
}

// A stand-in xdg-open on PATH writes down the arguments it was given; the link must arrive
// as exactly one argument, untouched by any shell.
TEST(DesktopDevice, OpensALinkThroughXdgOpenAsASingleArgument) {
    const TemporaryDirectory bin;
    const auto record = bin.path() / "arguments";
    const auto script = bin.path() / "xdg-open";
    // The script writes the argument count first, then each argument on its own line. The
    // temporary stream closes at the end of this statement, so the script is complete before it is
    // run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    // The temporary directory comes first, so its xdg-open is found before an installed one.
    environment.set("PATH", bin.path().string() + ":/usr/bin:/bin");

    // The &, $( ), ;, | and backticks all mean something to a shell, so a shell on the way would
    // split or change the link.
    const std::string link = "https://example.org/a?x=1&y=$(touch%20pwned);echo|cat`id`";
    DesktopDevice device;
    ASSERT_TRUE(device.openUrl(link));
    // openUrl returns before the script has ended. The steady clock bounds the wait to ten
    // seconds, so a stuck launcher fails the test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.launchersRunning() > 0 && std::chrono::steady_clock::now() < giveUp) {
        device.update(0.016);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(device.launchersRunning(), 0u);
    // Read only after the launcher has gone, since the record could be half written before that.
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, link);
    EXPECT_FALSE(std::filesystem::exists(bin.path() / "pwned"));
}

TEST(DesktopDevice, WithoutXdgOpenALinkFailsWithALogLineAndVibrationIsADebugLine) {
    const TemporaryDirectory empty;
    ScopedEnvironment environment;
    environment.set("PATH", empty.path().string());
    DesktopDevice device;
    // Capturing starts after the device is built, so the two lines counted below come from openUrl
    // and vibrate alone.
    const LogCapture log;
    EXPECT_FALSE(device.openUrl("https://example.org"));
    EXPECT_TRUE(log.contains("xdg-open"));
    device.vibrate();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Debug);
    EXPECT_EQ(log.lines()[1].text, "vibrate");
    EXPECT_EQ(device.platform(), Platform::Other);
}
