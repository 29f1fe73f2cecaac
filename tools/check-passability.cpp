// check-passability [GAME_FILE]: proves every lane variant of every level can be ridden
// through at the level's top speed (rider model in tools/passability/PassabilityChecker.hpp).
// Silent with exit 0 when all pass; one line per failing variant and exit 1 otherwise.
#include "game/run/GameDataLoader.hpp"
#include "tools/passability/PassabilityChecker.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    const auto file = argc > 1 ? std::filesystem::path(argv[1]) : game::GameDataLoader::contentDirectory() / "game.json";
    std::string error;
    const auto data = game::GameDataLoader::loadGame(file, error);
    if (!data) return std::fprintf(stderr, "check-passability: %s\n", error.c_str()), 1;
    const auto failures = tools::PassabilityChecker::checkGame(*data);
    for (const auto& line : failures) std::printf("%s\n", line.c_str());
    return failures.empty() ? 0 : 1;
}
