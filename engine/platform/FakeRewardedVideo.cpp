// Readiness is the one piece of the fake's script that is state rather than an event.
#include "engine/platform/FakeRewardedVideo.hpp"

namespace engine {

void FakeRewardedVideo::show(std::string_view tag) {
    shows.emplace_back(tag);
    switch (showAnswer) {
    case ShowAnswer::Opens: postOpened({.rewardedVideo = true, .tag = std::string(tag)}); break;
    case ShowAnswer::Fails: postShowFailed({.rewardedVideo = true, .tag = std::string(tag)}, "the video failed to play"); break;
    case ShowAnswer::NeverAnswers: break;
    }
}

void FakeRewardedVideo::setReady(std::string_view tag, bool isReadyNow) {
    if (isReadyNow)
        readyTags.emplace(tag);
    else if (const auto found = readyTags.find(tag); found != readyTags.end())
        readyTags.erase(found);
}

}  // namespace engine
