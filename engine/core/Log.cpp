// The log's sinks: a stack so that a capture in a test hides the standard-error sink and
// restores it when it ends.
#include "engine/core/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Sends each message to one place: the newest sink on the stack or, with no sink, standard error.
// The minimum level filters only standard error, so a sink receives every level. LogCapture pushes
// a sink when built and its destructor pops whichever is on top, so captures have to end in the
// reverse order of their creation.
LogLevel levelFromEnvironment() {
    const char* value = std::getenv("LANTERN_LOG");
    if (value == nullptr) return LogLevel::Info;
    if (std::strcmp(value, "debug") == 0) return LogLevel::Debug;
    if (std::strcmp(value, "warning") == 0) return LogLevel::Warning;
    if (std::strcmp(value, "error") == 0) return LogLevel::Error;
    // Other values fall back to Info, and case matters: "DEBUG" is not "debug".
    return LogLevel::Info;
}

LogLevel& minimum() {
    // The environment is read once, on first use; later changes to the variable have no effect.
    static LogLevel level = levelFromEnvironment();
    return level;
}

std::vector<Log::Sink>& sinks() {
    static std::vector<Log::Sink> stack;
    return stack;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

}  // namespace

void Log::write(LogLevel level, std::string_view message) {
    auto& stack = sinks();
    if (!stack.empty()) {
        stack.back()(level, message);
        return;
    }
    if (level < minimum()) return;
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

// Mirrors the tests in write, so with a sink in place even Debug is wanted.
bool Log::wants(LogLevel level) { return !sinks().empty() || level >= minimum(); }

void Log::setMinimumLevel(LogLevel level) { minimum() = level; }
LogLevel Log::minimumLevel() { return minimum(); }
void Log::pushSink(Sink sink) { sinks().push_back(std::move(sink)); }
void Log::popSink() {
    if (!sinks().empty()) sinks().pop_back();
}

LogCapture::LogCapture() {
    // The sink holds this, so the capture must stay at its address while the sink is in place. The
    // text is copied because the view may not outlive the call.
    Log::pushSink([this](LogLevel level, std::string_view text) { captured.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::popSink(); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    // Counts matching lines, not matches: a line holding the text twice adds one.
    for (const auto& line : captured)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
