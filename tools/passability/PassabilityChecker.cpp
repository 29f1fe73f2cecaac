// The variant becomes a grid of cells (lane x slot) saying what stands there; a search over
// (slot, lane, on the ground or on a raised top) then tries every move at every slot.
#include "tools/passability/PassabilityChecker.hpp"

#include "game/run/LaneToken.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"

#include <array>
#include <cmath>
#include <queue>

namespace tools {
namespace {

// Decides whether a rider can get from the start of a lane piece to its end at a given speed.
// checkGame hands the variants to checkVariant, which builds one grid for a variant and searches
// it from each starting lane in turn. Times become distances by multiplying seconds by the speed,
// so speed counts in slots per second. A cell records how its obstacle is passed: Low by jumping,
// High by crouching, Ramp by riding up to a Top, Wall not at all. Faults travel upward as text,
// and an empty string means a pass.
enum class Cell { Free, Low, High, Wall, Ramp, Top };

constexpr int lanes = 3;
constexpr int slots = static_cast<int>(game::LaneToken::tokensPerLane);
using Grid = std::array<std::array<Cell, slots>, lanes>;

// Both ends are inclusive and clipped to the piece. The first obstacle written to a slot keeps it,
// except that a Wall replaces anything.
void fill(Grid& grid, int lane, int from, int to, Cell cell) {
    for (int s = std::max(0, from); s <= std::min(slots - 1, to); ++s)
        if (grid[lane][s] == Cell::Free || cell == Cell::Wall) grid[lane][s] = cell;
}

Cell cellOf(game::PassMove move) {
    switch (move) {
        case game::PassMove::Jump: return Cell::Low;
        case game::PassMove::Crouch: return Cell::High;
        case game::PassMove::Ramp: return Cell::Ramp;
        case game::PassMove::RaisedTop: return Cell::Top;
        default: return Cell::Wall;
    }
}

// Reads the lanes with the generator's run rules; returns a fault or "".
std::string buildGrid(const game::Lanes& variant, float v, const RiderTimings& t, Grid& grid) {
    for (auto& lane : grid) lane.fill(Cell::Free);
    if (variant.lanes.size() < 3) return "fewer than three lanes";
    for (int i = 0; i < lanes; ++i) {
        const auto tokens = game::LaneToken::split(variant.lanes[static_cast<std::size_t>(i)]);
        std::vector<game::LaneToken> read;
        // All tokens are read before the walk because measuring a run looks ahead of p.
        for (auto text : tokens) read.push_back(game::LaneToken::read(text));
        for (int p = 0; p < static_cast<int>(read.size()) && p < slots;) {
            const game::LaneToken& token = read[static_cast<std::size_t>(p)];
            if (token.kind == game::LaneToken::Kind::Invalid) return "lane " + std::to_string(i) + " has an unreadable token";
            if (token.kind == game::LaneToken::Kind::Empty) {
                ++p;
                continue;
            }
            const long long key = token.runKey;
            int run = 1;
            while (p + run < static_cast<int>(read.size()) && read[static_cast<std::size_t>(p + run)].kind == game::LaneToken::Kind::Obstacle &&
                   read[static_cast<std::size_t>(p + run)].runKey == key)
                ++run;
            const auto& kind = game::ObstacleCatalogue::kind(static_cast<int>(token.number));
            // These runs form one obstacle, at least as long as its catalogue length. A run of 3
            // at slot 10 with length 5 fills 10 to 14, yet p moves on only to 13, so the tokens
            // after the run are still read.
            if (key == 4 || key == 26) {
                fill(grid, i, p, p + std::max(run, kind.length) - 1, cellOf(kind.move));
                p += run;
                continue;
            }
            // Runs with these keys are cut into pieces of up to 6 tokens, so 14 become 6, 6 and 2;
            // with other keys each token is a piece of its own.
            const int step = (key == 5 || key == 27) ? std::min(run, 6) : 1;
            if (token.moving) {
                // Where the element can meet the rider, in slots of this piece.
                const float riderStart = t.slotOffset - t.movingStartDistance;
                // Rider and element approach each other, so their speeds add up. With riderStart
                // -10, p 40, v 15 and movingSpeed 10 they meet after 50 / 25 = 2 seconds at slot
                // 20. Everything from slot 19 to the element's end at its own place then counts as
                // Wall.
                const float meetTime = (static_cast<float>(p) - riderStart) / (v + t.movingSpeed);
                const int meet = static_cast<int>(std::floor(riderStart + v * meetTime));
                if (meet < 0) return "moving obstacle in lane " + std::to_string(i) + " at slot " + std::to_string(p) + " meets the rider before its piece";
                fill(grid, i, meet - 1, p + kind.length - 1, Cell::Wall);
            } else {
                fill(grid, i, p, p + std::max(step, kind.length) - 1, cellOf(kind.move));
            }
            p += step;
        }
    }
    return "";
}

struct State {
    int slot;
    int lane;
    bool onTop;
};

bool reachable(const Grid& grid, int startLane, float v, const RiderTimings& t) {
    // Rounding goes against the rider: slots that must be free round up, slots a jump or crouch
    // clears round down. If a jump clears from 0.12 to 0.58 s and lands at 0.7 s, speed 10 gives
    // 2, 5 and 7: slot +1 must be free, +2 to +5 may be Low, +6 and +7 must be free.
    const int changeSlots = static_cast<int>(std::ceil(t.laneChangeSeconds * v));
    const int jumpFrom = static_cast<int>(std::ceil(t.jumpClearFrom * v));
    const int jumpTo = static_cast<int>(std::floor(t.jumpClearTo * v));
    const int jumpLand = static_cast<int>(std::ceil(t.jumpLands * v));
    const int crouchSlots = static_cast<int>(std::floor(t.crouchSeconds * v));
    auto cell = [&](int lane, int slot) { return slot >= slots ? Cell::Free : grid[lane][slot]; };
    // One extra slot stands for the end of the piece, where push gathers moves that overshoot.
    // Marking states as seen bounds the search, even if a move covers zero slots.
    std::array<std::array<std::array<bool, 2>, slots + 1>, lanes> seen{};
    std::queue<State> open;
    auto push = [&](int slot, int lane, bool top) {
        slot = std::min(slot, slots);
        if (!seen[lane][slot][top]) {
            seen[lane][slot][top] = true;
            open.push({slot, lane, top});
        }
    };
    // Checks an inclusive range. Slots past the end count as clear, and Wall, Ramp and Top never
    // do.
    auto clear = [&](int lane, int from, int to, bool lowOk, bool highOk) {
        for (int s = from; s <= to && s < slots; ++s) {
            const Cell c = cell(lane, s);
            if (c == Cell::Free || (lowOk && c == Cell::Low) || (highOk && c == Cell::High)) continue;
            return false;
        }
        return true;
    };
    push(0, startLane, false);
    while (!open.empty()) {
        const State s = open.front();
        open.pop();
        if (s.slot >= slots) {
            // Only arrival on the ground counts. A top lasting to the final slot still gets there,
            // because the cell beyond the end reads as Free and the rider drops.
            if (!s.onTop) return true;
            continue;
        }
        const Cell here = cell(s.lane, s.slot);
        if (s.onTop) {
            // Riding the top: stay up while it lasts, drop to the ground where it ends, or step
            // across onto the ground or another top beside it.
            const Cell next = cell(s.lane, s.slot + 1);
            if (next == Cell::Top || next == Cell::Ramp) push(s.slot + 1, s.lane, true);
            else if (next == Cell::Free) push(s.slot + 1, s.lane, false);
            for (int other : {s.lane - 1, s.lane + 1}) {
                if (other < 0 || other >= lanes) continue;
                // Over the whole change the other lane must be all Free or all Top, not a mixture;
                // which one it is decides whether the rider ends up on the ground or on a top.
                bool ownClear = true, otherFree = true, otherTop = true;
                for (int k = s.slot; k <= s.slot + changeSlots && k < slots; ++k) {
                    if (k > s.slot && cell(s.lane, k) != Cell::Top && cell(s.lane, k) != Cell::Free) ownClear = false;
                    if (cell(other, k) != Cell::Free) otherFree = false;
                    if (cell(other, k) != Cell::Top) otherTop = false;
                }
                if (ownClear && (otherFree || otherTop)) push(s.slot + changeSlots, other, otherTop);
            }
            continue;
        }
        // A ramp allows no move but forward, and it is the way from the ground onto a top.
        if (here == Cell::Ramp) {
            const Cell next = cell(s.lane, s.slot + 1);
            push(s.slot + 1, s.lane, next == Cell::Top || next == Cell::Ramp);
            continue;
        }
        // Ends paths standing in an obstacle: a blocked first slot, a ramp leading into a wall, or
        // a crouch that finishes under a High cell.
        if (here != Cell::Free) continue;
        const Cell next = cell(s.lane, s.slot + 1);
        if (next == Cell::Free || next == Cell::Ramp) push(s.slot + 1, s.lane, false);
        if (clear(s.lane, s.slot + 1, s.slot + jumpFrom - 1, false, false) &&
            clear(s.lane, s.slot + jumpFrom, s.slot + jumpTo, true, false) &&
            clear(s.lane, s.slot + jumpTo + 1, s.slot + jumpLand, false, false))
            push(s.slot + jumpLand, s.lane, false);
        if (clear(s.lane, s.slot + 1, s.slot + crouchSlots, false, true)) push(s.slot + crouchSlots, s.lane, false);
        for (int other : {s.lane - 1, s.lane + 1}) {
            if (other < 0 || other >= lanes) continue;
            // The other lane is checked from the current slot, the rider's own from the next,
            // since both are occupied during the change.
            if (clear(s.lane, s.slot + 1, s.slot + changeSlots, false, false) && clear(other, s.slot, s.slot + changeSlots, false, false))
                push(s.slot + changeSlots, other, false);
        }
    }
    return false;
}

}  // namespace

std::string PassabilityChecker::checkVariant(const game::Lanes& variant, float topSpeed, const RiderTimings& timings) {
    Grid grid{};
    if (std::string fault = buildGrid(variant, topSpeed, timings, grid); !fault.empty()) return fault;
    // The rider may enter in any lane, so each of them needs its own way through; the first that
    // has none is reported.
    for (int lane = 0; lane < lanes; ++lane)
        if (!reachable(grid, lane, topSpeed, timings))
            return "no way through from lane " + std::to_string(lane) + " at speed " + std::to_string(static_cast<int>(topSpeed));
    return "";
}

// Gathers the failures of all levels instead of stopping at the first. Empty level entries are
// skipped, and variant numbers count from 0 within their lane definition.
std::vector<std::string> PassabilityChecker::checkGame(const game::GameDataFile& data, const RiderTimings& timings) {
    std::vector<std::string> failures;
    for (const auto& level : data.levels) {
        if (!level) continue;
        for (const auto& definition : level->laneDefinitions)
            for (std::size_t j = 0; j < definition.variableLanes.size(); ++j) {
                const std::string why = checkVariant(definition.variableLanes[j], level->maximumSpeed, timings);
                if (!why.empty())
                    failures.push_back(level->name + " " + std::string(game::worldName(definition.type)) + " variant " +
                                       std::to_string(j) + ": " + why);
            }
    }
    return failures;
}

}  // namespace tools
