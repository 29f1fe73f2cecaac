// One token of a lane-definition string, read once: empty slot, obstacle number (with the
// moving and coin-carrying marks and its run key) or something outside the grammar. The
// validator, ObstacleManager and the passability checker all read tokens through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct LaneToken {
    enum class Kind { Empty, Obstacle, Invalid };

    Kind kind = Kind::Invalid;
    // The obstacle number; for Invalid, the decimal value when the token was a number at all.
    long long number = 0;
    bool isNumber = false;
    bool moving = false;
    bool star = false;
    // Tokens of equal run key in a row form one run (only keys 4, 5, 26 and 27 do).
    long long runKey = -1;

    static constexpr int lastObstacle = 31;
    static constexpr std::size_t tokensPerLane = 45;

    static LaneToken read(std::string_view text);
    // Splits on the single space character; doubled spaces give empty tokens, which are invalid.
    static std::vector<std::string_view> split(std::string_view lane);
};

// The run state of one lane: which obstacle tokens place an object and which only extend the
// run before them (keys 4 and 26: one object per run; 5 and 27: one per six tokens).
struct LaneRun {
    static constexpr long long none = -1;
    long long key = none;
    int count = 0;

    // For an obstacle token: true when it places an object.
    bool places(const LaneToken& token);
    void end() {
        key = none;
        count = 0;
    }
};

}  // namespace game
