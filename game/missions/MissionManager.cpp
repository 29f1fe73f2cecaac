// Every accepted progress step is written to the preference store at once, so progress
// survives a closed app; while a distance mission is open that is a write per score change.
#include "game/missions/MissionManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/missions/MissionTexts.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/run/GameManager.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

// The static is filled on the first call and shared by all later ones. A failed load is kept too:
// the empty list stays for the rest of the program and the file is not tried again.
std::shared_ptr<const MissionDataFile> MissionManager::defaultList() {
    static const std::shared_ptr<const MissionDataFile> shipped = [] {
        std::string error;
        auto loaded = MissionDataFile::load((GameDataLoader::contentDirectory() / "missions.json").string(), error);
        if (!loaded) {
            engine::Log::error("missions: " + error);
            return std::make_shared<const MissionDataFile>();
        }
        return std::make_shared<const MissionDataFile>(std::move(*loaded));
    }();
    return shipped;
}

// Fills in the shipped list on first use, so a list assigned beforehand wins. The reference lasts
// as long as missionDataFile keeps pointing to the same list.
const MissionDataFile& MissionManager::list() {
    if (!missionDataFile) missionDataFile = defaultList();
    return *missionDataFile;
}

void MissionManager::awake() {
    init();
    reportToken = engine().stateReport().add("missions", [this] {
        nlohmann::json today = nlohmann::json::array();
        for (const RuntimeMission& mission : currentMissions)
            today.push_back({{"id", std::string(missionName(mission.id))},
                             {"progress", mission.progress},
                             {"target", mission.target},
                             {"isCompleted", mission.isCompleted}});
        // all_of is true for an empty range, so without the first test a day with no missions
        // would report a claimable gift.
        const bool allDone = !currentMissions.empty() &&
                             std::all_of(currentMissions.begin(), currentMissions.end(),
                                         [](const RuntimeMission& m) { return m.isCompleted; });
        const bool claimed = MyUtilities::claimedGift();
        return nlohmann::json{{"day", MyUtilities::getToday()},
                              {"missions", today},
                              {"gift", {{"claimed", claimed}, {"claimable", allDone && !claimed}}}};
    });
}

// The report callback captures this, so it must not outlive the component.
void MissionManager::onDestroy() { engine().stateReport().remove(reportToken); }

// Touches only the stored value, not the copies in currentMissions. It therefore has to come
// before the day's missions are loaded, or they would carry the last run's distance.
void MissionManager::init() {
    if (const MissionData* perMatch = list().getMissionById(MissionID::TravelDistancePerMatch)) perMatch->resetProgress();
}

// The reset must come before the draw: appendFromStore copies stored progress, so the other order
// would bring old progress, even finished missions, into the new day.
void MissionManager::newDay() {
    resetMissions();
    getRandomMissions();
    MyUtilities::resetGift();
}

// Covers the whole list and not just the drawn missions, since any of them may be drawn next.
void MissionManager::resetMissions() {
    for (const MissionData& mission : list().missions) mission.resetProgress();
}

// Completion is worked out from the store rather than saved: 10 stored against a target of 10
// loads as completed, and notify then ignores it.
void MissionManager::appendFromStore(const MissionData& data) {
    const std::int32_t stored = data.getProgess();
    currentMissions.push_back(RuntimeMission{data.id, data.target, stored >= data.target, stored});
    // Ready before play, so the banner of its completion allocates nothing.
    missionDescription(data);
}

// Draws without repeats by removing each pick from a pool of pointers into the list. With 5
// missions and 3 a day, the picks come from 5, then 4, then 3 candidates. The result replaces the
// current missions and is stored at once.
void MissionManager::getRandomMissions() {
    currentMissions.clear();
    std::vector<const MissionData*> pool;
    for (const MissionData& mission : list().missions) pool.push_back(&mission);
    std::int32_t count = missionsCount >= 0 ? missionsCount : list().missionsCount;
    // The max keeps a negative count from turning into a huge unsigned number; such a count draws
    // nothing. A count above the pool size is cut to it, so the loop never picks from an empty
    // pool.
    if (static_cast<std::size_t>(std::max(count, 0)) > pool.size()) {
        engine::Log::warning("missions: " + std::to_string(count) + " a day asked for, the list has " +
                             std::to_string(pool.size()));
        count = static_cast<std::int32_t>(pool.size());
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // The result is used directly as an index, which relies on the upper bound being left out.
        const int a = engine().random().range(0, static_cast<int>(pool.size()));
        engine::Log::debug("Pool Count:" + std::to_string(pool.size()));
        engine::Log::debug("Selected Index:" + std::to_string(a));
        appendFromStore(*pool[static_cast<std::size_t>(a)]);
        pool.erase(pool.begin() + a);
    }
    saveCurrentMissions();
}

// Writes the names joined by commas, such as "TakeFly,TakeMagnet", which getcurrentMissions splits
// again. Mission names must therefore not contain a comma.
void MissionManager::saveCurrentMissions() {
    std::string text;
    for (const RuntimeMission& mission : currentMissions) {
        if (!text.empty()) text += ',';
        text += missionName(mission.id);
    }
    MyUtilities::preferences().setString(missionsKey, text);
}

// Restores the stored selection with each mission's progress, or makes a first draw when none is
// stored.
void MissionManager::getcurrentMissions() {
    if (!MyUtilities::preferences().hasKey(missionsKey)) {
        getRandomMissions();
        return;
    }
    currentMissions.clear();
    const std::string text = MyUtilities::preferences().getString(missionsKey);
    engine::Log::debug("MissionString:" + text);
    std::size_t begin = 0;
    while (begin <= text.size()) {
        // Without a further comma, find gives npos and min cuts it to the text's end. For
        // "TakeFly,TakeMagnet" the first pass ends at 7 and the second at 18; begin is then 19 and
        // the loop stops.
        const std::size_t comma = std::min(text.find(',', begin), text.size());
        const auto id = missionFromName(std::string_view(text).substr(begin, comma - begin));
        // A name that is unknown or no longer in the list is skipped without a replacement, so the
        // day may have fewer missions than were drawn.
        const MissionData* data = id ? list().getMissionById(*id) : nullptr;
        if (data) appendFromStore(*data);
        else engine::Log::debug("missions: skipped \"" + text.substr(begin, comma - begin) + "\" of the stored selection");
        begin = comma + 1;
    }
}

// The pointer leads into currentMissions, so a new draw or restore makes it invalid.
RuntimeMission* MissionManager::findCurrent(MissionID id) {
    for (RuntimeMission& mission : currentMissions)
        if (mission.id == id) return &mission;
    return nullptr;
}

const RuntimeMission* MissionManager::currentMission(MissionID id) const {
    for (const RuntimeMission& mission : currentMissions)
        if (mission.id == id) return &mission;
    return nullptr;
}

int MissionManager::progressOf(MissionID id) const {
    const RuntimeMission* mission = currentMission(id);
    return mission ? mission->progress : 0;
}

void MissionManager::notify(MissionID id, int value) {
    RuntimeMission* mission = findCurrent(id);
    if (!mission || mission->isCompleted) return;
    const std::int32_t before = mission->progress;
    if (value == -1) mission->updateProgress();
    else mission->updateProgressManually(value);
    // A report that leaves the progress where it was is no step and has nothing new to store:
    // the distance missions report every frame, and the score changes only every few frames.
    if (mission->progress != before) mission->saveProgress();
    engine::Log::debug(missionName(id), " complete status:", mission->isCompleted ? "True" : "False");
    if (!mission->isCompleted) return;
    GameManager* gm = GameManager::Instance;
    const MissionData* data = list().getMissionById(id);
    if (gm && data) gm->events.missionCompleted.publish({missionDescription(*data)});
}

bool MissionManager::skipMission(MissionID id) {
    const MissionData* data = list().getMissionById(id);
    if (!data) {
        engine::Log::debug("missions: no mission " + std::string(missionName(id)) + " to skip");
        return false;
    }
    if (MyUtilities::getCoins() < data->price) {
        if (GameManager::Instance) GameManager::Instance->events.coinsShort.publish({});
        return false;
    }
    MyUtilities::spendCoins(data->price);
    if (RuntimeMission* mission = findCurrent(id)) mission->isCompleted = true;
    data->complete();
    return true;
}

}  // namespace game
