// Parsing of input scripts. Events are kept in time order; equal times keep their file order.
#include "engine/core/InputScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::optional<Key> keyNamed(const std::string& name) {
    if (name == "left") return Key::Left;
    if (name == "right") return Key::Right;
    if (name == "up") return Key::Up;
    if (name == "down") return Key::Down;
    if (name == "start") return Key::Start;
    if (name == "back") return Key::Back;
    if (name == "next") return Key::Next;
    if (name == "previous") return Key::Previous;
    if (name == "pause") return Key::Pause;
    return std::nullopt;
}

// A stroke long and quick enough for the swipe thresholds (200 px sideways, 150 px up or down,
// within 0.3 s), in screen pixels with y growing downwards.
std::optional<glm::vec2> swipeDirection(const std::string& name) {
    if (name == "left") return glm::vec2(-400.0f, 0.0f);
    if (name == "right") return glm::vec2(400.0f, 0.0f);
    if (name == "up") return glm::vec2(0.0f, -300.0f);
    if (name == "down") return glm::vec2(0.0f, 300.0f);
    return std::nullopt;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& fileName, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    // Holds a swipe's press and moves until its line has passed the check for extra words. The
    // swipe's release stays in event and is added like a one-event line.
    std::vector<Event> strokes;
    int number = 0;
    // Captures by reference, so the message carries the number of the line being read.
    auto fail = [&](const std::string& reason) {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // '\r' counts as blank, so empty lines in a file with Windows line endings are skipped
        // too.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        Event event;
        event.line = number;
        std::string verb;
        if (!(words >> event.at) || !std::isfinite(event.at) || event.at < 0.0)
            return fail("expected a time in seconds (0 or more) at the start of the line");
        if (!(words >> verb)) return fail("expected press, move, release, key, swipe or button after the time");
        if (verb == "press" || verb == "move" || verb == "release") {
            event.kind = verb == "press" ? Event::Kind::Press : verb == "move" ? Event::Kind::Move : Event::Kind::Release;
            if (!(words >> event.position.x >> event.position.y)) return fail("expected x and y after " + verb);
        } else if (verb == "key") {
            std::string name;
            // With no word left, name stays empty and keyNamed gives nullopt, so a missing key
            // fails like an unknown one.
            words >> name;
            const auto key = keyNamed(name);
            if (!key) return fail("unknown key \"" + name + "\" (left, right, up, down, start, back, next, previous)");
            event.kind = Event::Kind::KeyPress;
            event.key = *key;
        } else if (verb == "swipe") {
            std::string name;
            words >> name;
            const auto direction = swipeDirection(name);
            if (!direction) return fail("unknown swipe \"" + name + "\" (left, right, up, down)");
            // From this point the strokes end on the 1280x720 screen: left at x 240, right at
            // 1040, up at y 60, down at 660.
            const glm::vec2 from{640.0f, 360.0f};
            const double start = event.at;
            event.kind = Event::Kind::Press;
            event.position = from;
            strokes.push_back(event);
            for (int step = 1; step <= 3; ++step) {
                event.kind = Event::Kind::Move;
                // A left swipe at 2.0 s moves to x 506.7, 373.3 and 240 at about 2.033, 2.067 and
                // 2.1 s.
                event.at = start + 0.1 * step / 3.0;
                event.position = from + *direction * (static_cast<float>(step) / 3.0f);
                strokes.push_back(event);
            }
            // Time and position are still those of the last move, so the pointer is let go where
            // the stroke ends, 0.1 s after the press.
            event.kind = Event::Kind::Release;
        } else if (verb == "button") {
            if (!(words >> event.button)) return fail("expected the object name of a button after button");
            event.kind = Event::Kind::Button;
        } else {
            return fail("unknown event \"" + verb + "\" (press, move, release, key, swipe, button)");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
        script.events.insert(script.events.end(), strokes.begin(), strokes.end());
        strokes.clear();
        script.events.push_back(event);
    }
    // Lines may come in any order, and a swipe can overlap others: a key at 1.05 s falls between
    // the first two moves of a swipe begun at 1.0 s. The sort must be stable because a swipe's
    // last move and its release share one time, and the move has to stay first.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot open the input script";
        return std::nullopt;
    }
    std::stringstream content;
    // An empty file leaves content empty and gives a script without events, not an error.
    content << file.rdbuf();
    return parse(content.str(), path, error);
}

void InputScript::feedDue(double now, Input& input, UiSystem* ui, const std::function<void(const Event&)>& fed) {
    // A little slack so an event at 1.0 s lands on the frame that starts at 0.99999 s.
    constexpr double slack = 1e-6;
    while (next < events.size() && events[next].at <= now + slack) {
        const Event& e = events[next++];
        switch (e.kind) {
            case Event::Kind::Press: input.pointerPress(e.position); break;
            case Event::Kind::Move: input.pointerMove(e.position); break;
            case Event::Kind::Release: input.pointerRelease(e.position); break;
            case Event::Kind::KeyPress: input.keyPress(e.key); break;
            case Event::Kind::Button:
                if (ui) ui->clickByName(e.button);
                else Log::warning("input script line " + std::to_string(e.line) + ": no UI to click \"" + e.button + "\" in");
                break;
        }
        if (fed) fed(e);
    }
}

}  // namespace engine
