// The missions file (content/missions.json).
#include "engine/core/Log.hpp"
#include "fuzz/support/FuzzInput.hpp"
#include "game/missions/MissionDataFile.hpp"

// Gives the missions loader each fuzz input as a file path and ignores both result and error text,
// so a refused input ends normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::pushSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const fuzz::InputFile file(data, size);
    std::string error;
    game::MissionDataFile::load(file.path(), error);
    return 0;
}
