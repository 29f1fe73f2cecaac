// Small helpers the template builders share: shapes placed under a parent with one call, the
// Day and Night palettes of the three worlds, and the two-look skeleton of skinable templates.
#pragma once

#include "engine/render/Shape.hpp"
#include "game/run/World.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class GameObject;
class TriggerVolume;
}  // namespace engine

namespace game {

class Skinable;

struct Palette {
    WorldSkin skin = WorldSkin::Day;
    glm::vec4 sand, sandDark, stone, wood, woodDark, cloth, clothAlt, leaf, water, waterDeep, wall, wallDark, trim, gold,
        lantern, lanternGlow, metal, danger, night;
    float lampGlow = 0.0f;

    static const Palette& of(WorldSkin skin);
    // What stands in the rider's way: the same hues, darkened, so that obstacles read as dark
    // masses on the pale road by day and as silhouettes on the moonlit road by night; what
    // glows (gold, lanterns, the warning red) keeps its colour.
    static const Palette& ofObstacles(WorldSkin skin);
};

// The road of a world: its top, its kerbs and the lines between the three lanes.
struct RoadColors {
    glm::vec4 top, edge, line;
    static RoadColors of(World world, WorldSkin skin);
};

class ShapeKit {
public:
    // A child object at a local position (and turn in degrees), carrying one shape.
    static engine::GameObject& shape(engine::GameObject& parent, const std::string& name, engine::ShapeKind kind,
                                     const glm::vec4& color, const glm::vec3& position, const glm::vec3& size,
                                     const glm::vec3& turnDegrees = glm::vec3(0.0f), float glow = 0.0f);
    static engine::GameObject& box(engine::GameObject& parent, const glm::vec4& color, const glm::vec3& position,
                                   const glm::vec3& size, const glm::vec3& turn = glm::vec3(0.0f));
    static engine::GameObject& group(engine::GameObject& parent, const std::string& name,
                                     const glm::vec3& position = glm::vec3(0.0f));
    // A trigger volume on a (new or given) object; tag and name are the contract with the rider.
    static engine::TriggerVolume& volume(engine::GameObject& object, const glm::vec3& center, const glm::vec3& size);
    static engine::GameObject& volumeChild(engine::GameObject& parent, const std::string& name, const std::string& tag,
                                           const glm::vec3& center, const glm::vec3& size);
    // A warm lantern: body, cap and glow.
    static void lantern(engine::GameObject& parent, const Palette& p, const glm::vec3& position, float scale = 1.0f);
    // A crescent with a star, facing the rider.
    static void crescent(engine::GameObject& parent, const Palette& p, const glm::vec3& position, float scale = 1.0f);

    // Builds a "Day" and a "Night" child with the look drawn in each palette and lists them
    // as the skins of skinable.
    static void twoLooks(engine::GameObject& root, Skinable& skinable,
                         const std::function<void(engine::GameObject& look, const Palette& p)>& draw);
    // The same with the obstacle palettes.
    static void obstacleLooks(engine::GameObject& root, Skinable& skinable,
                              const std::function<void(engine::GameObject& look, const Palette& p)>& draw);
};

}  // namespace game
