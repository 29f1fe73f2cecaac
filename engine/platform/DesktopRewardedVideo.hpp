// The rewarded-video service on the desktop, where there are no ads: it goes through the
// same steps as a real one (configuration, loading, a video of a few seconds of real time,
// the reward, the close) so the game's revive-for-a-video path runs end to end. The window
// layer draws the video from isPlaying() and secondsLeft() and passes on the player's close.
#pragma once

#include "engine/platform/RewardedVideo.hpp"

#include <map>
#include <set>
#include <string>

namespace engine {

class DesktopRewardedVideo final : public RewardedVideo {
public:
    struct Timing {
        double configSeconds = 0.5;
        double loadSeconds = 1.0;
        double videoSeconds = 5.0;
    };

    DesktopRewardedVideo() : DesktopRewardedVideo(Timing{}) {}
    explicit DesktopRewardedVideo(Timing timing) : timing(timing) {}

    void initialise() override;
    void load(std::string_view tag) override;
    bool isReady(std::string_view tag) const override;
    void show(std::string_view tag) override;
    void update(double unscaledDeltaSeconds) override;

    bool isPlaying() const { return !playingTag.empty(); }
    double secondsLeft() const { return isPlaying() ? remaining : 0.0; }
    const std::string& placement() const { return playingTag; }
    // The player closed the video; it ends at the next update, without a reward when it
    // had not run to its end.
    void requestClose() { closeRequested = isPlaying(); }

private:
    void finish(bool rewarded);

    Timing timing;
    bool initialising = false;
    bool configured = false;
    double configLeft = 0.0;
    std::map<std::string, double, std::less<>> loading;
    std::set<std::string, std::less<>> ready;
    std::string playingTag;
    double remaining = 0.0;
    bool closeRequested = false;
};

}  // namespace engine
