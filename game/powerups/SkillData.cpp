// Levels and consumption counts live in the preference store under the power-up's name; the
// price grows in single precision, one multiplication per level, as the shop has always shown.
#include "game/powerups/SkillData.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace game {

// A stored level outside 0..maxLevel (an edited profile, a catalogue that lowered the maximum)
// counts as the nearest level the catalogue has.
std::int32_t SkillData::getLevel() const {
    return std::clamp(MyUtilities::preferences().getInt(levelKey(), 0), 0, std::max(0, maxLevel));
}

// Grows linearly: base 10 with 2 per level gives 16 at level 3.
float SkillData::getTime() const { return baseTime + timePerLevel * static_cast<float>(getLevel()); }

bool SkillData::isMaxed() const { return getLevel() == maxLevel; }

bool SkillData::isBase() const { return getLevel() == 0; }

// A maxLevel of 0 gives 0 instead of dividing by zero.
float SkillData::getPowerRatio() const {
    return maxLevel > 0 ? static_cast<float>(getLevel()) / static_cast<float>(maxLevel) : 0.0f;
}

std::int32_t SkillData::getPrice() const {
    float price = static_cast<float>(basePrice);
    const std::int32_t level = getLevel();
    for (std::int32_t i = 0; i < level; ++i) price = price * multiplier;
    // The largest float below 2^31: a price beyond it is the most a balance can hold.
    constexpr float highest = 2147483520.0f;
    if (!(price >= 0.0f)) return 0;
    return price >= highest ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(price);
}

// Writes nothing at maxLevel, and takes no payment: the caller has to handle the price.
void SkillData::upgrade() const {
    const std::int32_t level = getLevel();
    if (level != maxLevel) MyUtilities::preferences().setInt(levelKey(), level + 1);
}

// Stops at level 0, however many levels are taken off.
void SkillData::downgrade(std::int32_t levels) const {
    MyUtilities::preferences().setInt(levelKey(), std::max(0, getLevel() - levels));
}

std::int32_t SkillData::getConsumedAmount() const { return MyUtilities::preferences().getInt(consumptionKey(), 0); }

// Turns consumption into lost levels and stores the remainder for the next call. With
// decreaseEvery 3, a stored count of 2 and an amount of 5, the total is 7: two levels go and 1 is
// stored. At level 0 it returns early and leaves the stored count as it was.
void SkillData::applyDecrease(std::int32_t amount) const {
    if (getLevel() == 0) return;
    // The data check keeps decreaseEvery at 1 or more; guard the division all the same.
    const std::int32_t every = std::max(1, decreaseEvery);
    std::int32_t total = amount + getConsumedAmount();
    std::int32_t levels = 0;
    if (total >= every) {
        levels = total / every;
        total -= every * levels;
    }
    downgrade(levels);
    MyUtilities::preferences().setInt(consumptionKey(), total);
}

// Only "id" is required: a missing or unknown one throws. Other absent keys take defaults, with
// the name falling back to the id's text. The level and consumption count are not read here, since
// they belong to the preference store.
void from_json(const nlohmann::json& json, SkillData& data) {
    const auto id = skillFromName(json.at("id").get<std::string>());
    if (!id) throw nlohmann::json::other_error::create(501, "unknown power-up id " + json.at("id").dump(), &json);
    data.id = *id;
    data.name = json.value("name", std::string(skillNameText(*id)));
    data.icon = json.value("icon", std::string());
    data.itemTemplate = json.value("itemTemplate", std::string());
    data.maxLevel = json.value("maxLevel", 0);
    data.baseTime = json.value("baseTime", 0.0f);
    data.timePerLevel = json.value("timePerLevel", 0.0f);
    data.multiplier = json.value("multiplier", 1.0f);
    data.basePrice = json.value("basePrice", 0);
    data.decreaseEvery = json.value("decreaseEvery", 1);
}

}  // namespace game
