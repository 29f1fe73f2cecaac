// The walk keeps its own stack, as a file may nest as deeply as the parser allows.
#include "game/run/DataNumbers.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <vector>

namespace game {

std::string DataNumbers::findOutOfRange(const nlohmann::json& document) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Holds pointers into the document, which stays unchanged during the walk, so no subtree is
    // copied.
    std::vector<const nlohmann::json*> pending{&document};
    while (!pending.empty()) {
        const nlohmann::json& value = *pending.back();
        pending.pop_back();
        if (value.is_structured()) {
            for (const auto& inner : value) pending.push_back(&inner);
            continue;
        }
        // Strings, booleans and nulls match no branch below and so pass.
        bool fits = true;
        // Each kind is read in its own type, since a large unsigned value read as signed could
        // wrap into range. Comparing against doubles is exact enough: both 32-bit limits are exact
        // in a double, and rounding starts only beyond 2^53.
        if (value.is_number_unsigned()) fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
        else if (value.is_number_integer()) fits = value.get<std::int64_t>() >= lowest && value.get<std::int64_t>() <= highest;
        else if (value.is_number_float()) fits = value.get<double>() >= lowest && value.get<double>() <= highest;
        if (!fits) return "the number " + value.dump() + " is out of range";
    }
    return {};
}

}  // namespace game
