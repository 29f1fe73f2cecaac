// The characters a player can own. As with boards, a member's name is its storage name.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class Character : int { Male1 = 0, Male2 = 1, Male3 = 2, Male4 = 3, Female1 = 4, Female2 = 5 };

inline constexpr std::array<std::string_view, 6> characterNames{"Male1", "Male2", "Male3", "Male4", "Female1", "Female2"};

constexpr std::string_view characterName(Character character) {
    return characterNames[static_cast<std::size_t>(character)];
}

constexpr std::optional<Character> characterFromName(std::string_view name) {
    for (std::size_t i = 0; i < characterNames.size(); ++i)
        if (characterNames[i] == name) return static_cast<Character>(i);
    return std::nullopt;
}

}  // namespace game
