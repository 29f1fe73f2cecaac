// readability [GAME_FILE]: prints, for every obstacle kind in every world by Day and by Night,
// its contrast against the track and its share of the screen's height at the latest moment the
// passing move can start at top speed (tools/screen/ReadabilityTable.hpp), then the worst rows.
// Exit 1 when a row misses 3:1 or 6% of the height.
#include "engine/core/Engine.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/scenes/GameScenes.hpp"
#include "tools/screen/ReadabilityTable.hpp"

#include <cstdio>
#include <filesystem>
#include <random>

int main(int argc, char** argv) {
    const auto file = argc > 1 ? std::filesystem::path(argv[1]) : game::GameDataLoader::contentDirectory() / "game.json";
    std::string error;
    const auto data = game::GameDataLoader::loadGame(file, error);
    if (!data) return std::fprintf(stderr, "readability: %s\n", error.c_str()), 1;
    // The scene asks for a profile; a throw-away one keeps the player's own untouched.
    const auto profile = std::filesystem::temp_directory_path() / ("readability-" + std::to_string(std::random_device{}()));
    int status = 0;
    {
        engine::PreferenceStore preferences{profile};
        engine::CredentialStore credentials{profile, engine::CredentialStore::Backend::File};
        game::MyUtilities::useStores(preferences, credentials);
        engine::Engine engine;
        game::registerGameScenes(engine);
        engine.loadScene("Game");
        const auto rows = tools::ReadabilityTable::measure(engine, *data);
        std::printf("%s\n%s", tools::ReadabilityTable::format(rows).c_str(), tools::ReadabilityTable::worst(rows).c_str());
        const auto scenery = tools::ReadabilityTable::sceneryInTheLanes(engine);
        for (const auto& line : scenery) std::printf("scenery in the lanes: %s\n", line.c_str());
        if (!scenery.empty()) status = 1;
        const auto failing = tools::ReadabilityTable::failing(rows);
        if (!failing.empty()) {
            std::printf("%zu rows below 3:1 or 6%% of the screen's height\n", failing.size());
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return status;
}
