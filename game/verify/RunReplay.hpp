// Plays a run record back the way a check of its score needs: on a fresh profile of its own in
// a temporary directory, offline, from the record's seed to its recorded end, and says whether
// it got there with the recorded score, coins and state, or why not. Nothing of the run reaches
// outside the process: the device, the platform sign-in and push, and the request layer are
// inert stand-ins. The runner's --replay and the game server's verify command use it. The game
// keeps its managers and profile in process-wide singletons, so one process plays one replay
// at a time.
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
    // directory, when given, is an empty directory the caller made and removes, for the profile;
    // otherwise the replay makes one of its own.
    static ReplayResult play(const RunRecord& record, const std::string& dumpPath = {}, const std::string& directory = {});
};

}  // namespace game
