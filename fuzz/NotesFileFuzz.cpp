// The notes file (content/notes.json).
#include "engine/core/Log.hpp"
#include "fuzz/support/FuzzInput.hpp"
#include "game/items/NotesDataFile.hpp"

// Runs the notes loader on each fuzz input through a file path, ignoring its result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so repeated inputs add no further sinks.
    static const bool quiet = (engine::Log::pushSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const fuzz::InputFile file(data, size);
    std::string error;
    game::NotesDataFile::load(file.path(), error);
    return 0;
}
