// One lane string of a level, split into tokens and each token read, as the generator, the
// validator and the passability checker read them.
#include "fuzz/support/FuzzInput.hpp"
#include "game/run/LaneToken.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int obstacles = 0;
    for (const std::string_view token : game::LaneToken::split(fuzz::text(data, size)))
        obstacles += game::LaneToken::read(token).kind == game::LaneToken::Kind::Obstacle;
    return obstacles < 0;
}
