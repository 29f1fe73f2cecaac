// Like the mediation services the game targets, the stand-in loads the next video for a
// placement by itself once one has closed, so a later game scene can offer a video again.
#include "engine/platform/DesktopRewardedVideo.hpp"

#include "engine/core/Log.hpp"

namespace engine {

// Starts the countdown that update() runs down; calls during it or after it change nothing.
void DesktopRewardedVideo::initialise() {
    if (initialising || configured) return;
    initialising = true;
    configLeft = timing.configSeconds;
}

void DesktopRewardedVideo::load(std::string_view tag) {
    if (!configured) {
        Log::debug("rewarded video: load of \"" + std::string(tag) + "\" before the configuration; ignored");
        return;
    }
    // A placement is either ready or loading, so a repeated load neither restarts its countdown
    // nor queues a second video.
    if (ready.contains(tag) || loading.contains(tag)) return;
    loading.emplace(std::string(tag), timing.loadSeconds);
}

bool DesktopRewardedVideo::isReady(std::string_view tag) const { return ready.contains(tag); }

void DesktopRewardedVideo::show(std::string_view tag) {
    const auto found = ready.find(tag);
    if (isPlaying() || found == ready.end()) {
        Log::debug("rewarded video: no video ready to show for \"" + std::string(tag) + "\"");
        postShowFailed({.rewardedVideo = true, .tag = std::string(tag)},
                       isPlaying() ? "another video is playing" : "no video is ready");
        return;
    }
    // Showing uses up the loaded video; the placement is not ready again until finish() has
    // started a new load and that has run down.
    ready.erase(found);
    playingTag = std::string(tag);
    remaining = timing.videoSeconds;
    closeRequested = false;
    postOpened({.rewardedVideo = true, .tag = playingTag});
}

// The reward is posted before the close, so it comes first in the queue. An early close posts no
// reward, but both endings start the next load.
void DesktopRewardedVideo::finish(bool rewarded) {
    const std::string tag = std::move(playingTag);
    // A moved-from string has unspecified content, so it is cleared explicitly.
    playingTag.clear();
    closeRequested = false;
    if (rewarded) postRewardValidated({.amount = 1, .name = "Revive", .tag = tag, .valid = true, .customJson = "{}"});
    postClosed({.rewardedVideo = true, .tag = tag});
    loading.emplace(tag, timing.loadSeconds);
}

void DesktopRewardedVideo::update(double unscaledDeltaSeconds) {
    // The countdown runs only while initialising, since the subtraction is skipped otherwise.
    if (initialising && (configLeft -= unscaledDeltaSeconds) <= 0.0) {
        initialising = false;
        configured = true;
        postConfigLoaded();
    }
    for (auto it = loading.begin(); it != loading.end();) {
        if ((it->second -= unscaledDeltaSeconds) <= 0.0) {
            ready.insert(it->first);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = loading.erase(it);
        } else {
            ++it;
        }
    }
    if (isPlaying()) {
        remaining -= unscaledDeltaSeconds;
        // Running out is tested first, so a video that ends in the same update as a close request
        // still earns its reward. A load started by finish() begins counting in the next update,
        // as the loading loop has already run.
        if (remaining <= 0.0)
            finish(true);
        else if (closeRequested)
            finish(false);
    }
    // Comes last so that events posted above are already queued when delivery starts.
    deliver();
}

}  // namespace engine
