// The game's obstacle template list, numbers 0 to 31 of the lane grammar: template name, pool
// tag, the move that passes it and how many slots it fills. The scene builds the templates
// from it and the passability checker in tools/ reads the moves.
#pragma once

#include <array>
#include <string_view>

namespace game {

enum class PassMove {
    // Only another lane gets past.
    OtherLane,
    // Jump over it (or another lane).
    Jump,
    // Crouch under it (or another lane).
    Crouch,
    // Ride it up: a ramp that leads onto a raised top.
    Ramp,
    // A raised top: ride along it after a ramp, else another lane (its front is deadly).
    RaisedTop,
    // Drives towards the rider once its piece comes near: another lane.
    Moving
};

struct ObstacleKind {
    int number;
    std::string_view templateName;
    std::string_view tag;
    PassMove move;
    // Slots the object fills along the lane from its own slot (runs may stretch ramps and stalls).
    int length;
};

class ObstacleCatalogue {
public:
    static constexpr int count = 32;
    static const std::array<ObstacleKind, count>& kinds();
    static const ObstacleKind& kind(int number) { return kinds()[static_cast<std::size_t>(number)]; }
};

}  // namespace game
