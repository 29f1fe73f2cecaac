// Plays a run record back the way a check of its score needs: on a fresh profile of its own in
// a temporary directory, offline, from the record's seed to its recorded end, and says whether
// it got there with the recorded score, coins and state, or why not. The runner's --replay and
// the game server's verify command use it. The game keeps its managers and profile in
// process-wide singletons, so one process plays one replay at a time.
#pragma once

#include "game/verify/RunRecord.hpp"

#include <string>

namespace game {

struct ReplayResult {
    bool verified = false;
    // Why the record was refused or where it diverged; empty when verified.
    std::string reason;
    // What the replay reached at the recorded end step.
    std::int32_t score = 0;
    std::int32_t coins = 0;
    // Event collectables picked up in the run, what the event's board counts.
    std::int32_t eventCollected = 0;
    RunRecord::Hash finalState{};
};

class RunReplay {
public:
    // dumpPath, when given, receives the state at the end as the runner's --dump-state writes it.
    static ReplayResult play(const RunRecord& record, const std::string& dumpPath = {});
};

}  // namespace game
