// The engine's log: every failure path of the game and the engine writes one line here.
// Lines go to standard error by default; tests capture them with LogCapture.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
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

    // A line of several parts (texts and numbers), joined only when somebody will see it: the
    // game logs on paths that run every frame, and a hidden line must cost no text building.
    template <class... Parts>
        requires(sizeof...(Parts) > 1)
    static void debug(const Parts&... parts) { writeJoined(LogLevel::Debug, parts...); }
    template <class... Parts>
        requires(sizeof...(Parts) > 1)
    static void info(const Parts&... parts) { writeJoined(LogLevel::Info, parts...); }

    // Whether a line of that level reaches a sink.
    static bool wants(LogLevel level);

    // Lines below this level are not handed to the default standard-error sink. Captures
    // see every level. The environment variable LANTERN_LOG (debug, info, warning, error)
    // sets the starting value.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();

    static void pushSink(Sink sink);
    static void popSink();

private:
    template <class... Parts>
    static void writeJoined(LogLevel level, const Parts&... parts) {
        if (!wants(level)) return;
        std::string line;
        (appendPart(line, parts), ...);
        write(level, line);
    }
    template <class Part>
    static void appendPart(std::string& line, const Part& part) {
        if constexpr (std::is_same_v<Part, bool>)
            line += part ? "true" : "false";
        else if constexpr (std::is_arithmetic_v<Part>)
            line += std::to_string(part);
        else
            line += std::string_view(part);
    }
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
