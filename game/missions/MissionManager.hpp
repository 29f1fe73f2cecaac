// The daily missions of the game scene: the draw of the day's missions from the designer's
// list, their progress through notify (the game's one mission-progress protocol), skipping a
// mission for coins, and the completion banner. Reached as GameManager::Instance->missionManager;
// GameManager calls init and the day's draw before the first frame.
#pragma once

#include "engine/core/Component.hpp"
#include "game/missions/MissionDataFile.hpp"
#include "game/missions/RuntimeMission.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class MissionManager : public engine::Component {
public:
    // The shipped list (content/missions.json), read once per program like an asset; an
    // unreadable file gives an empty list and a log line.
    static std::shared_ptr<const MissionDataFile> defaultList();

    std::shared_ptr<const MissionDataFile> missionDataFile;
    std::vector<RuntimeMission> currentMissions;
    // Missions per day; below 0, the list's own count.
    std::int32_t missionsCount = -1;
    std::string missionsKey = "CurrentMission";

    // Clears the per-run distance mission's stored progress.
    void init();
    void newDay();
    void resetMissions();
    void getRandomMissions();
    void saveCurrentMissions();
    void getcurrentMissions();
    // value -1 is one step; any other value is the new progress.
    void notify(MissionID id, int value);
    bool skipMission(MissionID id);

    // Today's mission of that kind, or nullptr.
    const RuntimeMission* currentMission(MissionID id) const;
    // Today's progress of that kind; 0 when it is not drawn today.
    int progressOf(MissionID id) const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    const MissionDataFile& list();
    RuntimeMission* findCurrent(MissionID id);
    void appendFromStore(const MissionData& data);

    std::uint64_t reportToken = 0;
};

}  // namespace game
