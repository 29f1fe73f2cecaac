// A reported value replaces the progress, so a later lower score lowers it again; only
// reaching the target completes the mission.
#include "game/missions/RuntimeMission.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"

namespace game {

void RuntimeMission::updateProgress() {
    if (progress < target) ++progress;
    if (progress >= target) {
        isCompleted = true;
        progress = target;
    }
}

void RuntimeMission::updateProgressManually(std::int32_t value) {
    if (progress < target) progress = value;
    if (progress >= target) {
        isCompleted = true;
        progress = target;
    }
}

void RuntimeMission::saveProgress() const { MyUtilities::preferences().setInt(missionName(id), progress); }

}  // namespace game
