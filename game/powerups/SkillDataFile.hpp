// The power-up catalogue: one record per power-up, in the order of the upgrade panel's rows,
// the in-run countdown icons and the random pick-up choice. Read from content/skills.json.
#pragma once

#include "game/powerups/SkillData.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct SkillDataFile {
    std::vector<SkillData> skills;

    // The first record with that id, or nullptr.
    const SkillData* getSkillById(SkillName id) const;

    // Reads the catalogue; on a missing or malformed file gives nullopt and a message naming it.
    static std::optional<SkillDataFile> load(const std::string& path, std::string& error);
    // Empty when the catalogue is sound, else the first problem found.
    std::string validate() const;
};

}  // namespace game
