// Loading and checking the catalogue; a bad record is reported, never half-read.
#include "game/powerups/SkillDataFile.hpp"

#include "game/run/DataNumbers.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

namespace game {

// Turns the catalogue's JSON text into records and answers lookups by a linear scan in record
// order. load builds a fresh catalogue inside its try block, so a caller gets a whole one or
// nullopt with error filled in. Checking the game rules is a separate step: load does not call
// validate, so a caller that needs those rules kept has to run it on the result.
const SkillData* SkillDataFile::getSkillById(SkillName id) const {
    for (const auto& skill : skills)
        if (skill.id == id) return &skill;
    return nullptr;
}

std::optional<SkillDataFile> SkillDataFile::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot open the power-up catalogue";
        return std::nullopt;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(file);
        if (const std::string fault = DataNumbers::findOutOfRange(json); !fault.empty()) {
            error = path + ": " + fault;
            return std::nullopt;
        }
        SkillDataFile catalogue;
        catalogue.skills = json.at("skills").get<std::vector<SkillData>>();
        return catalogue;
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
}

std::string SkillDataFile::validate() const {
    for (const auto& skill : skills) {
        const std::string name(skillNameText(skill.id));
        if (skill.decreaseEvery < 1) return "power-up " + name + ": decreaseEvery must be at least 1";
        if (skill.maxLevel < 0) return "power-up " + name + ": maxLevel must not be negative";
        if (skill.baseTime <= 0.0f) return "power-up " + name + ": baseTime must be above 0";
        if (skill.basePrice < 0) return "power-up " + name + ": basePrice must not be negative";
    }
    // The loop above sees only records that exist; this one finds power-ups without any.
    // Dereferencing skillFromName holds because each name comes from skillNames itself.
    for (const auto name : skillNames)
        if (!getSkillById(*skillFromName(name))) return "power-up " + std::string(name) + " has no record";
    return {};
}

}  // namespace game
