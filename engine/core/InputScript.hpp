// A timed script of pointer and key input, replayed into Input by the headless runner so a run
// is a function of its seed, its script and the frame time. One event a line:
//   <seconds> press <x> <y> | move <x> <y> | release <x> <y> | key <left|right|up|down|start|back|next|previous>
//   <seconds> swipe <left|right|up|down>   a quick stroke from the middle of a 1280x720 screen:
//                                          a press, moves over 0.1 s and a release
//   <seconds> button <name>                clicks the UI button of that object name
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include "engine/core/Input.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class UiSystem;

class InputScript {
public:
    struct Event {
        enum class Kind { Press, Move, Release, KeyPress, Button };
        double at = 0.0;
        Kind kind = Kind::Press;
        glm::vec2 position{0.0f};
        Key key = Key::Start;
        std::string button;
        int line = 0;
    };

    // Parses a script; on the first bad line gives nullopt and sets error to "file:line: reason".
    static std::optional<InputScript> parse(const std::string& text, const std::string& fileName, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    // Feeds every event due at or before this time (seconds since the run started). Button
    // clicks go to the UI; without one they are logged and skipped.
    void feedDue(double now, Input& input, UiSystem* ui = nullptr);
    bool finished() const { return next >= events.size(); }
    const std::vector<Event>& all() const { return events; }

private:
    std::vector<Event> events;
    std::size_t next = 0;
};

}  // namespace engine
