// A level data file (content/levels/*.json): the level's settings and its lane strings, read
// by the loader the game scene and the data tools use.
#include "engine/core/Log.hpp"
#include "fuzz/support/FuzzInput.hpp"
#include "game/run/GameDataLoader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::pushSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const fuzz::InputFile file(data, size);
    std::string error;
    game::GameDataLoader::loadLevel(file.path(), error);
    return 0;
}
