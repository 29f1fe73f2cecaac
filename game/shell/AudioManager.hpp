// The sound cues the run asks for; each is recorded until the audio manager plays them.
#pragma once

#include "engine/core/Component.hpp"

#include <string>
#include <vector>

namespace game {

class AudioManager : public engine::Component {
public:
    std::string lampClip = "lamp";
    std::string claimRewardClip = "claimReward";
    std::vector<std::string> played;
    int backgroundResets = 0;

    void playAudio(const std::string& clip) { played.push_back(clip); }
    void resetToBackground() { ++backgroundResets; }
};

}  // namespace game
