// The engine's log: every failure path of the game and the engine writes one line here.
// Lines go to standard error by default; tests capture them with LogCapture.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);
    static void debug(std::string_view message) { write(LogLevel::Debug, message); }
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }

    // Lines below this level are not handed to the default standard-error sink. Captures
    // see every level. The environment variable LANTERN_LOG (debug, info, warning, error)
    // sets the starting value.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();

    static void pushSink(Sink sink);
    static void popSink();
};

// Records every line written while it lives; for tests that check quoted log lines.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return captured; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { captured.clear(); }

private:
    std::vector<Line> captured;
};

}  // namespace engine
