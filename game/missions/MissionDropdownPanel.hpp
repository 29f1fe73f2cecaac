// The banner that drops down during play when a mission is completed. MissionManager shows it
// through GameManager::Instance->missionDropdownPanel. For now it only keeps what it would
// show and for how long; the slide and the done sign come with the mission panels.
#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace game {

class MissionDropdownPanel : public engine::Component {
public:
    // Room for a long description, so showing one in play does not allocate.
    MissionDropdownPanel() { missionDescription.reserve(128); }

    std::string missionDescription;
    float waitTime = 1.0f;
    float doneAnimationTime = 1.5f;
    bool isShowing = false;
    int shownCount = 0;

    // Nothing while a banner is on screen: a mission completed meanwhile gets none.
    void show(const std::string& missionText);

protected:
    void update() override;

private:
    float secondsLeft = 0.0f;
};

}  // namespace game
