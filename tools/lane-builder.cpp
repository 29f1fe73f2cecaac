// lane-builder ITEM...: prints the lane string for a list of lane item names (Coin, FullWall,
// WallDown, WallUp, WallDownUp, Ramp, RampCont, MovingObstacle, Vase, Chicken, ChickenOne).
// An item may carry a count, "Coin*21", to repeat it.
#include "game/run/LaneBuilder.hpp"

#include <charconv>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    game::LaneBuilder builder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        int repeat = 1;
        if (const auto star = arg.find('*'); star != std::string::npos) {
            const std::string count = arg.substr(star + 1);
            const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), repeat);
            if (ec != std::errc() || end != count.data() + count.size() || repeat < 1) {
                std::fprintf(stderr, "lane-builder: bad count in \"%s\"\n", argv[i]);
                return 2;
            }
            arg.resize(star);
        }
        const auto item = game::parseLaneItem(arg);
        if (!item) {
            std::fprintf(stderr, "lane-builder: unknown lane item \"%s\"\n", arg.c_str());
            return 2;
        }
        builder.lane.insert(builder.lane.end(), static_cast<std::size_t>(repeat), *item);
    }
    builder.generateLane();
    std::printf("%s\n", builder.resultingLane.c_str());
    return 0;
}
