// Progress is stored under the mission's member name; absent means 0.
#include "game/missions/MissionData.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"

#include <nlohmann/json.hpp>

namespace game {

std::int32_t MissionData::getProgess() const { return MyUtilities::preferences().getInt(missionName(id), 0); }

void MissionData::resetProgress() const {
    if (MyUtilities::preferences().hasKey(missionName(id))) MyUtilities::preferences().deleteKey(missionName(id));
}

// Stores the target itself as progress, so isCompleted holds and getRatio gives 1 from then on.
void MissionData::complete() const { MyUtilities::preferences().setInt(missionName(id), target); }

bool MissionData::isCompleted() const { return getProgess() >= target; }

// Not capped: 15 stored against a target of 10 gives 1.5. A target of 0 counts as full, which
// avoids the division.
float MissionData::getRatio() const {
    return target != 0 ? static_cast<float>(getProgess()) / static_cast<float>(target) : 1.0f;
}

// A missing id or target, or an unknown id, throws, and MissionDataFile::load turns that into its
// error text. Price and description may be left out.
void from_json(const nlohmann::json& json, MissionData& data) {
    const auto id = missionFromName(json.at("id").get<std::string>());
    if (!id) throw nlohmann::json::other_error::create(501, "unknown mission id " + json.at("id").dump(), &json);
    data.id = *id;
    data.target = json.at("target").get<std::int32_t>();
    data.price = json.value("price", 0);
    data.description = json.value("description", std::string());
}

}  // namespace game
