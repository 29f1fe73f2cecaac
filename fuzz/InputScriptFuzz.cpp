// An input script of the headless runner and the window (--inputs), parsed and then fed in
// full into an input state, so every event it accepts is also applied.
#include "engine/core/Input.hpp"
#include "engine/core/InputScript.hpp"
#include "engine/core/Log.hpp"
#include "fuzz/support/FuzzInput.hpp"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::pushSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    std::string error;
    auto script = engine::InputScript::parse(std::string(fuzz::text(data, size)), "fuzz", error);
    if (!script) return 0;
    engine::Input input;
    script->feedDue(std::numeric_limits<double>::infinity(), input);
    return 0;
}
