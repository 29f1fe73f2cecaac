// The boards a player can own and ride. A member's name is also its storage name in the
// preference store and in the progress record sent to the server, so the names below are
// written letter for letter as stored, irregular spellings included.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class Board : int {
    Carpet = 0, Bird = 1, Butterfly = 2, Electical = 3, Fire = 4, CarpetGreen = 5, Flower = 6, Saroukh = 7,
    CapretBalloons = 8, CArpetAnanas = 9, CarpetBsat = 10, CarpetCake = 11, CarpetClouds = 12, CareptDino = 13,
    CXarpetDots = 14, CarpetFlower = 15, CarpetGarden = 16, CarpetHearts = 17, CarpetLove = 18, CarpetMoon = 19,
    CapretRainbow = 20, CapretSmiley = 21, CapretSwan = 22, CapretTraditional1 = 23, CapretTraditional2 = 24,
    CapretTraditional3 = 25, CapretTraditional4 = 26, CapretWatermelon = 27, Bouza = 28,
};

inline constexpr std::array<std::string_view, 29> boardNames{
    "Carpet",         "Bird",          "Butterfly",      "Electical",          "Fire",
    "CarpetGreen",    "Flower",        "Saroukh",        "CapretBalloons",     "CArpetAnanas",
    "CarpetBsat",     "CarpetCake",    "CarpetClouds",   "CareptDino",         "CXarpetDots",
    "CarpetFlower",   "CarpetGarden",  "CarpetHearts",   "CarpetLove",         "CarpetMoon",
    "CapretRainbow",  "CapretSmiley",  "CapretSwan",     "CapretTraditional1", "CapretTraditional2",
    "CapretTraditional3", "CapretTraditional4", "CapretWatermelon", "Bouza",
};

constexpr std::string_view boardName(Board board) { return boardNames[static_cast<std::size_t>(board)]; }

// The member whose name is exactly this text (case-sensitive), or none.
constexpr std::optional<Board> boardFromName(std::string_view name) {
    for (std::size_t i = 0; i < boardNames.size(); ++i)
        if (boardNames[i] == name) return static_cast<Board>(i);
    return std::nullopt;
}

}  // namespace game
