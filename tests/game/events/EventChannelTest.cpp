// The typed channel the run core publishes on: order, and what a subscriber may do to the
// channel while it is being called.
#include "game/events/EventChannel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::EventChannel;
using game::Subscription;

struct Said {
    int value;
};

TEST(EventChannel, CallsSubscribersInTheOrderTheySubscribedUntilTheirSubscriptionEnds) {
    EventChannel<Said> channel;
    std::vector<std::string> heard;
    Subscription first = channel.subscribe([&](const Said& s) { heard.push_back("first " + std::to_string(s.value)); });
    std::optional<Subscription> second = channel.subscribe([&](const Said& s) { heard.push_back("second " + std::to_string(s.value)); });
    Subscription third = channel.subscribe([&](const Said& s) { heard.push_back("third " + std::to_string(s.value)); });
    channel.publish({1});
    second.reset();
    first.cancel();
    channel.publish({2});
    Subscription moved = std::move(third);
    channel.publish({3});
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "third 1", "third 2", "third 3"}));
    EXPECT_EQ(channel.subscribers(), 1u);
    EXPECT_FALSE(third.active());
    EXPECT_TRUE(moved.active());
}

TEST(EventChannel, ASubscriberMayChangeTheListWhileItIsCalled) {
    EventChannel<Said> channel;
    std::vector<std::string> heard;
    std::optional<Subscription> self, later, joined;
    self = channel.subscribe([&](const Said& s) {
        heard.push_back("self " + std::to_string(s.value));
        self.reset();
        later.reset();
        if (!joined) joined = channel.subscribe([&](const Said& t) { heard.push_back("joined " + std::to_string(t.value)); });
    });
    later = channel.subscribe([&](const Said& s) { heard.push_back("later " + std::to_string(s.value)); });
    Subscription last = channel.subscribe([&](const Said& s) {
        heard.push_back("last " + std::to_string(s.value));
        if (s.value == 1) channel.publish({10});
    });
    channel.publish({1});
    channel.publish({2});
    // The newcomer is first called by a publish that begins after the one it joined in (not by
    // a publish nested in it), behind the subscribers that were there before it.
    EXPECT_EQ(heard, (std::vector<std::string>{"self 1", "last 1", "last 10", "last 2", "joined 2"}));
    EXPECT_EQ(channel.subscribers(), 2u);
}

TEST(EventChannel, OutlivingOrEndingTheChannelIsHarmless) {
    auto channel = std::make_unique<EventChannel<Said>>();
    int calls = 0;
    Subscription ender = channel->subscribe([&](const Said&) {
        ++calls;
        channel.reset();
    });
    Subscription after = channel->subscribe([&](const Said&) { ++calls; });
    channel->publish({1});
    // The rest of the publish still ran, on the list the channel held when it began.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(channel, nullptr);
    EXPECT_FALSE(ender.active());
    ender.cancel();
}

}  // namespace
