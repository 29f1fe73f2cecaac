// The power-up skills file (content/skills.json).
#include "engine/core/Log.hpp"
#include "fuzz/support/FuzzInput.hpp"
#include "game/powerups/SkillDataFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression pushes a sink that drops every line and then yields true, so the
    // static's one-time initialization silences the log for the whole process.
    static const bool quiet = (engine::Log::pushSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const fuzz::InputFile file(data, size);
    std::string error;
    game::SkillDataFile::load(file.path(), error);
    return 0;
}
