// The game data file (content/game.json): the worlds, the level list and its settings. Level
// files it names are looked for beside the input and are missing, which is a path of its own.
#include "engine/core/Log.hpp"
#include "fuzz/support/FuzzInput.hpp"
#include "game/run/GameDataLoader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::pushSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const fuzz::InputFile file(data, size);
    std::string error;
    game::GameDataLoader::loadGame(file.path(), error);
    return 0;
}
