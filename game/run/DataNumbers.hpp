// A check of the designer data files (game, levels, missions, notes, skills) as they are read:
// no number in them may lie outside the 32-bit integer range. The loaders read integers with
// nlohmann's get<int>(), which turns a huge floating-point value into an int by a conversion
// the language leaves undefined; no setting of this game is that large.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace game {

class DataNumbers {
public:
    // Empty when every number fits; otherwise a message naming the first offending value.
    static std::string findOutOfRange(const nlohmann::json& document);
};

}  // namespace game
