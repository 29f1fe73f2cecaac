// The description a player reads for a mission: the strings table's text for its kind
// ("missions.description.<MissionID>", with {target} put in), or the designer's description
// where the table has none. The mission panel's rows and the completion banner show it.
#pragma once

#include <string>

namespace game {

struct MissionData;

// Kept per mission kind until the table or the target changes, so the banner of a mission
// completed in play costs no allocation once the day's missions were drawn (which asks here).
const std::string& missionDescription(const MissionData& mission);

}  // namespace game
