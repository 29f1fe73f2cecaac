// The banner leaves on game time, so a paused game keeps it on screen. A countdown in the
// frame hook rather than a routine: showing a banner in play allocates nothing.
#include "game/missions/MissionDropdownPanel.hpp"

#include "engine/core/Engine.hpp"

namespace game {

void MissionDropdownPanel::show(const std::string& missionText) {
    if (isShowing) return;
    isShowing = true;
    missionDescription.assign(missionText);
    ++shownCount;
    secondsLeft = waitTime + doneAnimationTime;
}

void MissionDropdownPanel::update() {
    if (!isShowing) return;
    secondsLeft -= engine().time().deltaTime();
    if (secondsLeft <= 0.0f) isShowing = false;
}

}  // namespace game
