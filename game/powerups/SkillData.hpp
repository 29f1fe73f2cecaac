// One power-up's designer numbers (duration, upgrade levels, prices, wear-off) and its
// stored upgrade level and consumption count. SkillManager and the upgrade panel use it.
#pragma once

#include "game/powerups/SkillName.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace game {

struct SkillData {
    static constexpr std::string_view CONSUMPTIONPREFIX = "consumption";

    SkillName id = SkillName::DoubleCoins;
    std::string name;
    std::string icon;
    std::string itemTemplate;
    std::int32_t maxLevel = 0;
    float baseTime = 0.0f;
    float timePerLevel = 0.0f;
    float multiplier = 1.0f;
    std::int32_t basePrice = 0;
    std::int32_t decreaseEvery = 1;

    std::int32_t getLevel() const;
    float getTime() const;
    bool isMaxed() const;
    bool isBase() const;
    float getPowerRatio() const;
    std::int32_t getPrice() const;
    void upgrade() const;
    void downgrade(std::int32_t levels) const;
    std::int32_t getConsumedAmount() const;
    void applyDecrease(std::int32_t amount) const;

    std::string levelKey() const { return std::string(skillNameText(id)); }
    std::string consumptionKey() const { return std::string(CONSUMPTIONPREFIX) + levelKey(); }
};

void from_json(const nlohmann::json& json, SkillData& data);

}  // namespace game
