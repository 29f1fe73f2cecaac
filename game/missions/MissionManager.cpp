#include "game/missions/MissionManager.hpp"

namespace game {

void MissionManager::notify(MissionID id, int value) {
    if (value == -1)
        ++progress[id];
    else
        progress[id] = value;
}

int MissionManager::progressOf(MissionID id) const {
    const auto it = progress.find(id);
    return it == progress.end() ? 0 : it->second;
}

}  // namespace game
