// A rewarded-video service that tests script: they say which placements are ready, how a
// show is answered (the video opens, fails to show, or no answer ever comes) and raise the
// other notifications themselves; it records every call the game makes. Notifications reach
// the game at the next update(), as from a real service.
#pragma once

#include "engine/platform/RewardedVideo.hpp"

#include <set>
#include <string>
#include <vector>

namespace engine {

class FakeRewardedVideo final : public RewardedVideo {
public:
    void initialise() override { ++initialiseCalls; }
    void load(std::string_view tag) override { loads.emplace_back(tag); }
    bool isReady(std::string_view tag) const override { return readyTags.contains(tag); }
    void show(std::string_view tag) override;
    void update(double) override { deliver(); }

    void setReady(std::string_view tag, bool isReadyNow);
    void raiseConfigLoaded() { postConfigLoaded(); }
    void raiseConfigFailed(std::string error) { postConfigFailed(std::move(error)); }
    void raiseRewardValidated(RewardRecord record) { postRewardValidated(std::move(record)); }
    void raiseClosed(AdEvent event) { postClosed(std::move(event)); }

    enum class ShowAnswer { Opens, Fails, NeverAnswers };
    ShowAnswer showAnswer = ShowAnswer::Opens;

    int initialiseCalls = 0;
    std::vector<std::string> loads;
    std::vector<std::string> shows;

private:
    std::set<std::string, std::less<>> readyTags;
};

}  // namespace engine
