// Loading and checking the catalogue; a bad record is reported, never half-read.
#include "game/powerups/SkillDataFile.hpp"

#include "game/run/ContentFile.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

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
    return ContentFile::load(path, error, [](const nlohmann::json& json) {
        SkillDataFile catalogue;
        catalogue.skills = json.at("skills").get<std::vector<SkillData>>();
        return catalogue;
    });
}

std::string SkillDataFile::validate() const {
    for (const auto& skill : skills) {
        const std::string name(skillNameText(skill.id));
        if (skill.decreaseEvery < 1) return "power-up " + name + ": decreaseEvery must be at least 1";
        if (skill.maxLevel < 0) return "power-up " + name + ": maxLevel must not be negative";
        if (skill.baseTime <= 0.0f) return "power-up " + name + ": baseTime must be above 0";
        if (skill.basePrice < 0) return "power-up " + name + ": basePrice must not be negative";
        if (!(skill.multiplier >= 0.0f) || !std::isfinite(skill.multiplier))
            return "power-up " + name + ": multiplier must be a number of 0 or more";
        // Every level's price, worked out in floats as the shop does, must be one a balance can
        // hold: the largest float below 2^31 at most.
        float price = static_cast<float>(skill.basePrice);
        for (std::int32_t level = 0; level < skill.maxLevel && price <= 2147483520.0f; ++level) price *= skill.multiplier;
        if (price > 2147483520.0f) return "power-up " + name + ": the price of a level passes 2147483520";
    }
    for (const auto name : skillNames)
        if (!getSkillById(*skillFromName(name))) return "power-up " + std::string(name) + " has no record";
    return {};
}

}  // namespace game
