// Reads the game data and its levels from JSON files (format in content/README.md). The game
// scene and the data tools use it; every fault comes back as a message naming the file.
#pragma once

#include "game/run/GameDataFile.hpp"
#include "game/run/LevelDataFile.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace game {

class GameDataLoader {
public:
    // content/game.json (or another game file) and the level files it lists, relative to it.
    static std::shared_ptr<GameDataFile> loadGame(const std::filesystem::path& gameFile, std::string& error);
    static std::shared_ptr<LevelDataFile> loadLevel(const std::filesystem::path& levelFile, std::string& error);

    // The content folder the game reads: $LANTERN_CONTENT, else ./content, else the source
    // tree's content folder.
    static std::filesystem::path contentDirectory();
};

}  // namespace game
