// The check of the profile a run record starts from, made before the record is replayed: only
// keys the game writes, each with its type and within the game's rules, and nothing owned that
// the player's progress on the server never held. The game server's verify command
// uses it; a record that fails is refused with the reason and never played.
#pragma once

#include "game/profile/PlayerData.hpp"
#include "game/verify/RunRecord.hpp"

#include <optional>
#include <string>

namespace game {

class RecordProfileCheck {
public:
    // Why the profile cannot be one the game wrote; empty when it can. progress, when given,
    // is the most the player's progress records on the server held while the run could have
    // started (the server keeps it per run ticket): the boards and characters owned must be
    // among its own (or be the free ones), and the coins and lanterns no more than it holds.
    static std::string problem(const RunRecord& record, const std::optional<PlayerData>& progress);
};

}  // namespace game
