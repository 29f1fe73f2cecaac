// Notifications look the subscriber up when they are delivered, not when raised, so an
// unsubscribe in between silences them.
#include "engine/platform/RewardedVideo.hpp"

namespace engine {

void RewardedVideo::postConfigLoaded() {
    queue.post([this] {
        // The check covers a subscriber that left this callback unset as well as unsubscribe(),
        // which empties them all. If another subscriber took over before delivery, that one gets
        // the notification.
        if (events.configLoaded) events.configLoaded();
    });
}

void RewardedVideo::postConfigFailed(std::string error) {
    queue.post([this, error = std::move(error)] {
        if (events.configFailed) events.configFailed(error);
    });
}

void RewardedVideo::postRewardValidated(RewardRecord record) {
    queue.post([this, record = std::move(record)] {
        if (events.rewardValidated) events.rewardValidated(record);
    });
}

void RewardedVideo::postClosed(AdEvent event) {
    // The event owns its data, since the caller's may be gone by delivery. Posting order is kept,
    // so a reward posted before the close also arrives before it.
    queue.post([this, event = std::move(event)] {
        if (events.closed) events.closed(event);
    });
}

void RewardedVideo::postOpened(AdEvent event) {
    queue.post([this, event = std::move(event)] {
        if (events.opened) events.opened(event);
    });
}

void RewardedVideo::postShowFailed(AdEvent event, std::string reason) {
    queue.post([this, event = std::move(event), reason = std::move(reason)] {
        if (events.showFailed) events.showFailed(event, reason);
    });
}

}  // namespace engine
