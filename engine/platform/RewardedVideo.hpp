// The ad-mediation service that plays rewarded videos for a placement tag. The game's
// advertising manager initialises it, subscribes to its notifications, loads, asks whether a
// video is ready and shows it; notifications arrive from update(). A show is answered with
// either opened (the video plays; reward and close follow) or showFailed (nothing plays).
#pragma once

#include "engine/platform/EventQueue.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct RewardRecord {
    std::int32_t amount = 0;
    std::string name;
    std::string tag;
    bool valid = false;
    std::string customJson;
};

struct AdEvent {
    bool rewardedVideo = false;
    std::string tag;
};

class RewardedVideo {
public:
    struct Events {
        std::function<void()> configLoaded;
        std::function<void(const std::string& error)> configFailed;
        std::function<void(const RewardRecord&)> rewardValidated;
        std::function<void(const AdEvent&)> closed;
        std::function<void(const AdEvent&)> opened;
        std::function<void(const AdEvent&, const std::string& reason)> showFailed;
    };

    virtual ~RewardedVideo() = default;

    virtual void initialise() = 0;
    virtual void load(std::string_view tag) = 0;
    virtual bool isReady(std::string_view tag) const = 0;
    virtual void show(std::string_view tag) = 0;
    // Advances the service by real (unscaled) time, since a playing video freezes the
    // game's time scale, and delivers its notifications.
    virtual void update(double unscaledDeltaSeconds) = 0;

    // One subscriber, as the game has one manager; notifications raised while nobody is
    // subscribed are dropped.
    void subscribe(Events subscriber) {
        events = std::move(subscriber);
        subscribed = true;
    }
    void unsubscribe() {
        events = {};
        subscribed = false;
    }
    bool isSubscribed() const { return subscribed; }

protected:
    void postConfigLoaded();
    void postConfigFailed(std::string error);
    void postRewardValidated(RewardRecord record);
    void postClosed(AdEvent event);
    void postOpened(AdEvent event);
    void postShowFailed(AdEvent event, std::string reason);
    void deliver() { queue.deliver(); }

private:
    Events events;
    bool subscribed = false;
    EventQueue queue;
};

}  // namespace engine
