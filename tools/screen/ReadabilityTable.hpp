// Measures how readable each obstacle kind is at speed: for every world by Day and by Night,
// how large it stands on screen and how it stands out from the track at the latest moment the
// rider can start the move that passes it at the world's top speed. It builds the "Game" scene
// headless and reads the renderer's own camera, colours, light and haze (engine/render).
// Used by the readability command and its test.
//
// The moment: the lead time of the passing move (a lane change needs laneChangeSeconds to leave
// the lane, a jump jumpClearFrom to rise above a low obstacle, a crouch none) plus the stroke
// of the swipe that asks for it, at the highest top speed of the levels that lay the kind in
// that world; a kind that drives towards the rider closes in at its own speed as well.
// Contrast: the kind's shapes lit as the shader lights them, facing the camera, averaged by the
// screen area they cover, against the lit top of the world's track just behind it.
#pragma once

#include "game/run/GameDataFile.hpp"
#include "game/run/World.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace tools {

struct ReadabilityMoment {
    float strokeSeconds = 0.1f;
    float laneChangeSeconds = 0.35f;
    float jumpClearFrom = 0.12f;
    float crouchSeconds = 0.0f;
    float movingSpeed = 6.0f;
};

struct ReadabilityRow {
    game::World world = game::World::Desert;
    game::WorldSkin skin = game::WorldSkin::Day;
    int kind = 0;
    std::string name;
    game::PassMove move = game::PassMove::OtherLane;
    // Rider to the obstacle's front, in scene units, at the moment.
    float distance = 0.0f;
    float contrast = 1.0f;
    // Share of the screen's height it covers, on a 1280x720 and a 720x1280 screen.
    float landscapeHeight = 0.0f;
    float portraitHeight = 0.0f;
};

struct ReadabilityLimits {
    float contrast = 3.0f;
    float height = 0.06f;
};

class ReadabilityTable {
public:
    // One row per obstacle kind laid in a world by the data, for Day and Night.
    static std::vector<ReadabilityRow> measure(engine::Engine& engine, const game::GameDataFile& data,
                                               const ReadabilityMoment& moment = {});
    // The rows that miss a limit.
    static std::vector<ReadabilityRow> failing(const std::vector<ReadabilityRow>& rows, const ReadabilityLimits& limits = {});
    static std::string format(const std::vector<ReadabilityRow>& rows);
    // Scenery of the ground pieces (every look, tunnels and decorations too) that stands in the
    // space the rider rides through: over the three lanes from the road up to above a jump's
    // head height. Such a shape would read as an obstacle; one line per shape.
    static std::vector<std::string> sceneryInTheLanes(engine::Engine& engine);
    // The lowest contrast and the lowest height rows, count of each.
    static std::string worst(const std::vector<ReadabilityRow>& rows, std::size_t count = 5);
};

}  // namespace tools
