// The six power-ups. Member names are used as text in preference keys and consumption counts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class SkillName : int { DoubleCoins = 0, Fly = 1, Magnet = 2, SpeedBoost = 3, Shield = 4, DoubleScore = 5 };

inline constexpr std::array<std::string_view, 6> skillNames{"DoubleCoins", "Fly",    "Magnet",
                                                           "SpeedBoost",  "Shield", "DoubleScore"};

constexpr std::string_view skillNameText(SkillName skill) { return skillNames[static_cast<std::size_t>(skill)]; }

constexpr std::optional<SkillName> skillFromName(std::string_view name) {
    for (std::size_t i = 0; i < skillNames.size(); ++i)
        if (skillNames[i] == name) return static_cast<SkillName>(i);
    return std::nullopt;
}

}  // namespace game
