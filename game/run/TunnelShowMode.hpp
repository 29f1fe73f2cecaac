// How the tunnel holders of a level pick the look they show; chosen per level in the data,
// read by Tunnel.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class TunnelShowMode : std::int32_t { InOrder = 0, Random = 1, RandomNoneRepetetive = 2, RandomFullSequence = 3 };

inline std::optional<TunnelShowMode> parseTunnelShowMode(std::string_view text) {
    if (text == "InOrder") return TunnelShowMode::InOrder;
    if (text == "Random") return TunnelShowMode::Random;
    if (text == "RandomNoneRepetetive") return TunnelShowMode::RandomNoneRepetetive;
    if (text == "RandomFullSequence") return TunnelShowMode::RandomFullSequence;
    return std::nullopt;
}

}  // namespace game
