// validate-data [FILE...]: checks game data files (content/game.json by default) with the
// game's own validation. Silent with exit 0 when clean; otherwise the message and exit 1. A
// file in a folder named "levels" is checked as one level (its lane strings only); a game file
// also gets the checks of what the run needs (levels, colours, every world, no empty list).
#include "game/run/GameDataLoader.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool looksLikeLevel(const std::filesystem::path& file) {
    if (file.filename() == "game.json") return false;
    return file.parent_path().filename() == "levels";
}

int check(const std::filesystem::path& file) {
    std::string error;
    std::string message;
    if (looksLikeLevel(file)) {
        const auto level = game::GameDataLoader::loadLevel(file, error);
        if (!level) return std::fprintf(stderr, "validate-data: %s\n", error.c_str()), 1;
        message = level->validate();
        if (!message.empty()) message = level->name + " : " + message;
    } else {
        const auto data = game::GameDataLoader::loadGame(file, error);
        if (!data) return std::fprintf(stderr, "validate-data: %s\n", error.c_str()), 1;
        message = data->validate();
        if (message.empty()) message = data->validateRequirements();
    }
    if (message.empty()) return 0;
    std::printf("%s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files(argv + 1, argv + argc);
    if (files.empty()) files.push_back(game::GameDataLoader::contentDirectory() / "game.json");
    int status = 0;
    for (const auto& file : files)
        if (check(file) != 0) status = 1;
    return status;
}
