#include "game/missions/MissionTexts.hpp"

#include "game/missions/MissionData.hpp"
#include "game/text/Strings.hpp"

#include <array>

namespace game {

namespace {

struct Cached {
    std::string text;
    std::string source;
    std::int32_t target = -1;
    unsigned revision = 0;
    bool filled = false;
};

}  // namespace

const std::string& missionDescription(const MissionData& mission) {
    // Static storage keeps the returned reference valid between calls, but a later call for the
    // same kind may rewrite the text behind it.
    static std::array<Cached, missionNames.size()> cache;
    const Strings& strings = Strings::current();
    Cached& entry = cache[static_cast<std::size_t>(mission.id)];
    // The filled flag comes first because a fresh entry holds only default values.
    if (entry.filled && entry.revision == strings.revision() && entry.target == mission.target &&
        entry.source == mission.description)
        return entry.text;
    const std::string key = "missions.description." + std::string(missionName(mission.id));
    entry.text = strings.entries().contains(key) ? strings.format(key, {{"target", std::to_string(mission.target)}})
                                                 : mission.description;
    entry.source = mission.description;
    entry.target = mission.target;
    entry.revision = strings.revision();
    entry.filled = true;
    return entry.text;
}

}  // namespace game
