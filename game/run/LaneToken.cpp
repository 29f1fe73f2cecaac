// Reading the lane grammar: "-", "6*", "28*" and "28" are literal; everything else must be
// a decimal integer, and only 0 to 31 name an obstacle.
#include "game/run/LaneToken.hpp"

#include <charconv>

namespace game {

LaneToken LaneToken::read(std::string_view text) {
    LaneToken t;
    if (text == "-") {
        t.kind = Kind::Empty;
        return t;
    }
    // Only 6 and 28 may carry the star, so "7*" keeps it, fails the number parse and stays
    // Invalid.
    const bool starred = text == "6*" || text == "28*";
    const std::string_view digits = starred ? text.substr(0, text.size() - 1) : text;
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must use up the whole text: "12x" stops early and is rejected.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return t;
    t.isNumber = true;
    t.number = value;
    // Out-of-range numbers such as 40 stay Invalid but keep number and isNumber for the
    // validator's message.
    if (value < 0 || value > lastObstacle) return t;
    t.kind = Kind::Obstacle;
    t.moving = value == 6 || value == 28;
    t.star = starred;
    // 6 and 28 share the run key of 5 and 27, so either can extend the other's run.
    t.runKey = value == 6 ? 5 : value == 28 ? 27 : value;
    return t;
}

std::vector<std::string_view> LaneToken::split(std::string_view lane) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = lane.find(' ', start);
        if (space == std::string_view::npos) {
            out.push_back(lane.substr(start));
            return out;
        }
        out.push_back(lane.substr(start, space - start));
        start = space + 1;
    }
}

bool LaneRun::places(const LaneToken& token) {
    const long long k = token.runKey;
    const bool shortRun = key == 4 || key == 5 || key == 6;
    const bool longRun = key == 26 || key == 27 || key == 28;
    if ((shortRun || longRun) && key == k) {
        ++count;
        // With key 5 the first token places at count 0 and the next five raise it to 5, so the
        // seventh places again.
        if ((key == 5 || key == 27) && count >= 5) end();
        return false;
    }
    key = k;
    count = 0;
    return true;
}

}  // namespace game
