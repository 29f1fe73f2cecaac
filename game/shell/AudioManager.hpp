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

    std::string doubleCoinsClip = "doubleCoins";
    std::string UIClip = "ui";

    void playAudio(const std::string& clip) { played.push_back(clip); }
    void playLamp() { playAudio(lampClip); }
    void playDoubleCoins() { playAudio(doubleCoinsClip); }
    void playUI() { playAudio(UIClip); }
    void resetToBackground() { ++backgroundResets; }
};

}  // namespace game
