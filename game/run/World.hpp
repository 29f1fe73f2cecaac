// The three worlds a run passes through and the two skins (Day and Night) every piece and
// obstacle can wear; shared by the data assets, LevelManager, ObstacleManager and the skins.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class World : std::int32_t { Desert = 0, River = 1, Village = 2 };
enum class WorldSkin : std::int32_t { Day = 0, Night = 1 };

inline constexpr World allWorlds[] = {World::Desert, World::River, World::Village};

constexpr std::string_view worldName(World world) {
    switch (world) {
        case World::Desert: return "Desert";
        case World::River: return "River";
        case World::Village: return "Village";
    }
    return "Unknown";
}

constexpr std::string_view skinName(WorldSkin skin) { return skin == WorldSkin::Night ? "Night" : "Day"; }

inline std::optional<World> parseWorld(std::string_view text) {
    for (World w : allWorlds)
        if (worldName(w) == text) return w;
    return std::nullopt;
}

constexpr WorldSkin otherSkin(WorldSkin skin) { return skin == WorldSkin::Day ? WorldSkin::Night : WorldSkin::Day; }

}  // namespace game
