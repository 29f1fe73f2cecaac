// The banner leaves on game time, so a paused game keeps it on screen.
#include "game/missions/MissionDropdownPanel.hpp"

namespace game {

void MissionDropdownPanel::show(const std::string& missionText) {
    if (isShowing) return;
    isShowing = true;
    missionDescription = missionText;
    ++shownCount;
    startRoutine([](MissionDropdownPanel& panel) -> engine::Routine {
        co_await engine::waitSeconds(panel.waitTime + panel.doneAnimationTime);
        panel.isShowing = false;
    }(*this));
}

}  // namespace game
