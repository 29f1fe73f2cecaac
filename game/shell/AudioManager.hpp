// The sound cues the run asks for; each is recorded until the audio manager plays them.
#pragma once

#include "engine/core/Component.hpp"

#include <string>
#include <vector>

namespace game {

// Each play call appends one clip name to played, in call order and with repeats kept. Nothing in
// this class removes an entry, so the list grows until its holder empties it.
class AudioManager : public engine::Component {
public:
    std::string lampClip = "lamp";
    std::string claimRewardClip = "claimReward";
    std::vector<std::string> played;
    // Counted apart from played, so the order of resets among the cues is not recorded.
    int backgroundResets = 0;

    void playAudio(const std::string& clip) { played.push_back(clip); }
    void resetToBackground() { ++backgroundResets; }
    void playSlide() { played.push_back("slide"); }
    void playCrouch() { played.push_back("crouch"); }
    void playTakeOff() { played.push_back("takeOff"); }
    void playLanding() { played.push_back("landing"); }
    void playRotate() { played.push_back("rotate"); }
    void playObstacle1() { played.push_back("obstacle1"); }
    void playHitChicken() { played.push_back("hitChicken"); }
    void playHitWall() { played.push_back("hitWall"); }
    void playHitCarriage() { played.push_back("hitCarriage"); }
};

}  // namespace game
