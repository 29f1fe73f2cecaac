/*
 * Stands a copy of each laid obstacle on the road ahead of the rider, projects the corners of its
 * visible shapes through the scene's camera and reduces them to one row of heights and contrast.
 * The scene must already hold MainCamera and Player, or the table comes back empty. The lane
 * strings of the data decide which kinds are built and at what speed; filtering, sorting and
 * printing then work on the finished rows without the engine. The scenery check shares the corner
 * step but compares world units and needs no camera. Both passes put temporary objects into the
 * caller's scene and flush them before returning.
 */
#include "tools/screen/ReadabilityTable.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Shading.hpp"
#include "engine/render/Shape.hpp"
#include "game/items/DropDownObstacle.hpp"
#include "game/run/LaneToken.hpp"
#include "game/run/Skinable.hpp"
#include "game/scenes/ChunkTemplates.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

namespace tools {
namespace {

using engine::GameObject;

// The shapes a look shows: every object on the way down must be switched on.
void shownShapes(const GameObject& object, std::vector<const engine::Shape*>& out) {
    // The flag of the object passed in is not looked at, so callers test activeSelf() first. One
    // switched-off object hides its whole subtree, even children that are on themselves.
    if (const auto* shape = object.getComponent<engine::Shape>()) out.push_back(shape);
    for (const GameObject* child : object.children())
        if (child->activeSelf()) shownShapes(*child, out);
}

// Has to run before shapes are gathered or colours read, because both are taken from the objects
// as the skin leaves them.
void setSkin(GameObject& root, game::WorldSkin skin) {
    std::vector<game::Skinable*> skinables;
    root.getComponentsInChildren(skinables, true);
    for (game::Skinable* s : skinables) s->setSkin(static_cast<int>(skin));
}

// The corners of a shape's box in world space.
std::array<glm::vec3, 8> corners(const engine::Shape& shape) {
    glm::vec3 size = shape.size;
    // For a torus size.y is the tube's thickness as a fraction of the ring, so the box grows by
    // half a tube on either side: size (2, 0.25, 2) gives a box of 2.25 by 0.5 by 2.25.
    if (shape.kind == engine::ShapeKind::Torus) size = {shape.size.x * (1.0f + shape.size.y * 0.5f), shape.size.x * shape.size.y, shape.size.z * (1.0f + shape.size.y * 0.5f)};
    if (shape.kind == engine::ShapeKind::Quad) size.z = 0.0f;
    const glm::mat4 model = shape.transform().localToWorldMatrix();
    std::array<glm::vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z, so i = 5 is the corner (0.5, -0.5,
        // 0.5) before scaling by size.
        const glm::vec3 unit{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        out[static_cast<std::size_t>(i)] = glm::vec3(model * glm::vec4(unit * size, 1.0f));
    }
    return out;
}

// A box in the projected range of -1 to 1. It starts inside out so that the first point sets both
// ends; with no points the differences are negative and area() gives 0.
struct ScreenBox {
    glm::vec2 low{1e9f}, high{-1e9f};
    void add(const glm::vec2& p) { low = glm::min(low, p); high = glm::max(high, p); }
    float area() const { return std::max(high.x - low.x, 0.0f) * std::max(high.y - low.y, 0.0f); }
};

// A point level with or behind the camera has w at or below 0; the floor of 1e-4 avoids dividing
// by zero or mirroring the point. The clamp then cuts the result to the screen, so what lies
// outside adds no size.
glm::vec2 project(const glm::mat4& viewProjection, const glm::vec3& point) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    const float w = std::max(clip.w, 1e-4f);
    return glm::clamp(glm::vec2(clip) / w, glm::vec2(-1.0f), glm::vec2(1.0f));
}

// Ramps, raised tops and moving kinds take the lane-change time through the default. With the
// default moment a jump gets 0.22 s, a crouch 0.1 s and the rest 0.45 s, which at 20 units per
// second is 4.4, 2 and 9 units.
float leadSeconds(game::PassMove move, const ReadabilityMoment& m) {
    switch (move) {
        case game::PassMove::Jump: return m.strokeSeconds + m.jumpClearFrom;
        case game::PassMove::Crouch: return m.strokeSeconds + m.crouchSeconds;
        default: return m.strokeSeconds + m.laneChangeSeconds;
    }
}

const char* moveName(game::PassMove move) {
    switch (move) {
        case game::PassMove::OtherLane: return "lane";
        case game::PassMove::Jump: return "jump";
        case game::PassMove::Crouch: return "crouch";
        case game::PassMove::Ramp: return "ramp";
        case game::PassMove::RaisedTop: return "top";
        case game::PassMove::Moving: return "moving";
    }
    // Reached by a value outside the listed moves, so the table still gets a printable string.
    return "?";
}

// The top colour of a world's track in a skin, from its first ground piece.
glm::vec4 trackColor(engine::Engine& engine, game::World world, game::WorldSkin skin) {
    const auto chunks = game::ChunkTemplates::worldChunks();
    for (const auto& entry : chunks) {
        if (entry.type != world || entry.chunks.empty()) continue;
        GameObject* piece = engine.templates().instantiate(entry.chunks.front(), nullptr, false);
        // A first piece that cannot be built ends the search, and the world falls back to mid
        // grey, as does a world without pieces.
        if (!piece) break;
        setSkin(*piece, skin);
        std::vector<const engine::Shape*> shapes;
        for (const GameObject* child : piece->children())
            if (child->activeSelf()) shownShapes(*child, shapes);
        glm::vec4 color{0.5f};
        // With several visible shapes named "Track" the last one found wins; with none the grey
        // stays.
        for (const engine::Shape* s : shapes)
            if (s->gameObject().name() == "Track") color = s->color;
        engine.scene().destroy(*piece);
        return color;
    }
    return glm::vec4(0.5f);
}

}  // namespace

std::vector<ReadabilityRow> ReadabilityTable::measure(engine::Engine& engine, const game::GameDataFile& data, const ReadabilityMoment& moment) {
    std::vector<ReadabilityRow> rows;
    const GameObject* cameraObject = engine.scene().find("MainCamera");
    const engine::Camera* camera = cameraObject ? cameraObject->getComponent<engine::Camera>() : nullptr;
    const GameObject* rider = engine.scene().find("Player");
    if (!camera || !rider) return rows;
    const float riderZ = rider->transform().position().z;
    const glm::vec3 eye = camera->transform().position();
    const glm::mat4 view = camera->viewMatrix();
    const glm::mat4 landscape = camera->projectionMatrix(1280.0f / 720.0f) * view;
    const glm::mat4 portrait = camera->projectionMatrix(720.0f / 1280.0f) * view;

    // Which kinds each world lays, at the highest top speed that lays them.
    std::map<std::pair<game::World, int>, float> laid;
    for (const auto& level : data.levels) {
        if (!level) continue;
        for (const auto& definition : level->laneDefinitions)
            for (const auto& variant : definition.variableLanes)
                for (const auto& lane : variant.lanes)
                    for (auto text : game::LaneToken::split(lane)) {
                        const game::LaneToken token = game::LaneToken::read(text);
                        if (token.kind != game::LaneToken::Kind::Obstacle) continue;
                        // A new key starts at 0, so the first level sets the speed and later ones
                        // can raise it but not lower it: a kind laid at 14 and at 20 is measured
                        // at 20. The key holds world and number, which gives one row per kind,
                        // world and skin however often it is laid.
                        float& speed = laid[{definition.type, static_cast<int>(token.number)}];
                        speed = std::max(speed, level->maximumSpeed);
                    }
    }

    for (game::WorldSkin skin : {game::WorldSkin::Day, game::WorldSkin::Night}) {
        const engine::SceneLight light = engine::SceneLight::of(engine.render().atmosphere, skin == game::WorldSkin::Day ? 1.0f : 0.0f);
        for (game::World world : game::allWorlds) {
            const glm::vec4 track = trackColor(engine, world, skin);
            for (const auto& [key, topSpeed] : laid) {
                if (key.first != world) continue;
                const game::ObstacleKind& kind = game::ObstacleCatalogue::kind(key.second);
                ReadabilityRow row;
                row.world = world;
                row.skin = skin;
                row.kind = kind.number;
                row.name = std::string(kind.templateName);
                row.move = kind.move;
                // A moving kind closes at both speeds: at 20 units per second that is 26 × 0.45 s
                // = 11.7 units ahead instead of 9.
                const float closing = topSpeed + (kind.move == game::PassMove::Moving ? moment.movingSpeed : 0.0f);
                row.distance = closing * leadSeconds(kind.move, moment);

                GameObject* copy = engine.templates().instantiate(kind.templateName, nullptr, false);
                // The row has not been stored yet, so a kind whose template cannot be built is
                // absent from the table.
                if (!copy) continue;
                copy->transform().setPosition({0.0f, 0.0f, riderZ + row.distance});
                setSkin(*copy, skin);
                // What drops into the lane shows from 20 units ahead and has landed within half a
                // second, before the moment: it is measured where it blocks.
                if (auto* drop = copy->getComponent<game::DropDownObstacle>(); drop && drop->fallContainer) {
                    drop->fallContainer->setLocalPosition(glm::vec3(0.0f));
                    if (drop->element) drop->element->setActive(true);
                }
                std::vector<const engine::Shape*> shapes;
                for (const GameObject* child : copy->children())
                    if (child->activeSelf()) shownShapes(*child, shapes);

                // wide and tall gather all shapes for the two screens, while own restarts for each
                // shape to give its weight. Areas 0.03 and 0.01 with luminances 0.4 and 0 average
                // to 0.3. Overlapping shapes each count in full.
                ScreenBox wide, tall;
                float weighted = 0.0f, weights = 0.0f;
                for (const engine::Shape* shape : shapes) {
                    ScreenBox own;
                    for (const glm::vec3& corner : corners(*shape)) {
                        wide.add(project(landscape, corner));
                        tall.add(project(portrait, corner));
                        own.add(project(landscape, corner));
                    }
                    const glm::vec3 centre = shape->transform().position();
                    const glm::vec3 toEye = eye - centre;
                    const glm::vec3 shown = light.shade(glm::vec3(shape->color), toEye, shape->glow, glm::length(toEye));
                    weighted += own.area() * engine::relativeLuminance(shown);
                    weights += own.area();
                }
                engine.scene().destroy(*copy);
                const glm::vec3 behind{0.0f, 0.0f, riderZ + row.distance + 2.0f};
                const glm::vec3 trackShown = light.shade(glm::vec3(track), {0, 1, 0}, 0.0f, glm::length(eye - behind));
                // When nothing covers any screen area the body takes the track's own luminance, so
                // the contrast comes out as 1:1, below the default limit.
                const float body = weights > 0.0f ? weighted / weights : engine::relativeLuminance(trackShown);
                row.contrast = engine::contrastRatio(body, engine::relativeLuminance(trackShown));
                // The projected range is 2 high, so half the span is the share of the screen: from
                // -0.3 to -0.1 is 0.1, or 10%.
                row.landscapeHeight = std::max(wide.high.y - wide.low.y, 0.0f) * 0.5f;
                row.portraitHeight = std::max(tall.high.y - tall.low.y, 0.0f) * 0.5f;
                rows.push_back(row);
            }
        }
    }
    engine.scene().flushDestroys();
    return rows;
}

std::vector<std::string> ReadabilityTable::sceneryInTheLanes(engine::Engine& engine) {
    // The three lanes' outer edges, and the top of the rider's head at the top of a jump.
    constexpr float laneEdge = 2.9f, headroom = 3.6f;
    std::vector<std::string> found;
    std::vector<std::string> templates;
    for (const auto& entry : game::ChunkTemplates::worldChunks()) templates.insert(templates.end(), entry.chunks.begin(), entry.chunks.end());
    for (const std::string& name : templates) {
        GameObject* piece = engine.templates().instantiate(name, nullptr, false);
        if (!piece) continue;
        std::vector<engine::Shape*> shapes;
        piece->getComponentsInChildren(shapes, true);
        for (const engine::Shape* shape : shapes) {
            const std::string& part = shape->gameObject().name();
            // The road surface and its lines lie in the lanes by design.
            if (part == "Track" || part == "LaneLine") continue;
            glm::vec3 low{1e9f}, high{-1e9f};
            for (const glm::vec3& corner : corners(*shape)) {
                low = glm::min(low, corner);
                high = glm::max(high, corner);
            }
            // The boxes must overlap in x and y; z is not tested, since the rider passes along the
            // whole piece. A post from x 2.7 to 3.1 is reported, one starting at 3.0 is not.
            // Anything no higher than 0.05 counts as road, and a roof from 3.6 up is clear. A ring
            // or tilted shape counts with its full box, its opening included.
            if (high.x > -laneEdge && low.x < laneEdge && high.y > 0.05f && low.y < headroom)
                found.push_back(name + ": " + part + " at x " + std::to_string(low.x) + ".." + std::to_string(high.x) + ", y " +
                                std::to_string(low.y) + ".." + std::to_string(high.y));
        }
        engine.scene().destroy(*piece);
    }
    engine.scene().flushDestroys();
    return found;
}

std::vector<ReadabilityRow> ReadabilityTable::failing(const std::vector<ReadabilityRow>& rows, const ReadabilityLimits& limits) {
    std::vector<ReadabilityRow> out;
    // A value exactly on its limit passes, and the height has to hold on both screens.
    for (const auto& row : rows)
        if (row.contrast < limits.contrast || row.landscapeHeight < limits.height || row.portraitHeight < limits.height) out.push_back(row);
    return out;
}

std::string ReadabilityTable::format(const std::vector<ReadabilityRow>& rows) {
    std::string out = "world    skin   kind  name            move     ahead  contrast  landscape  portrait\n";
    char line[160];
    for (const auto& r : rows) {
        // The std::string temporaries live until the call ends, which keeps their c_str() pointers
        // valid while the line is written. Heights are stored as fractions, so 0.06 prints as
        // 6.0%.
        std::snprintf(line, sizeof line, "%-8s %-6s %4d  %-15s %-7s %6.1f  %6.2f:1  %8.1f%%  %7.1f%%\n",
                      std::string(game::worldName(r.world)).c_str(), std::string(game::skinName(r.skin)).c_str(), r.kind,
                      r.name.c_str(), moveName(r.move), r.distance, r.contrast, r.landscapeHeight * 100.0f, r.portraitHeight * 100.0f);
        out += line;
    }
    return out;
}

std::string ReadabilityTable::worst(const std::vector<ReadabilityRow>& rows, std::size_t count) {
    // Each order sorts its own copy, so one row can appear in both lists. Height is judged by the
    // smaller of the two screens.
    std::vector<ReadabilityRow> byContrast = rows, byHeight = rows;
    std::sort(byContrast.begin(), byContrast.end(), [](const auto& a, const auto& b) { return a.contrast < b.contrast; });
    std::sort(byHeight.begin(), byHeight.end(),
              [](const auto& a, const auto& b) { return std::min(a.landscapeHeight, a.portraitHeight) < std::min(b.landscapeHeight, b.portraitHeight); });
    // The bound matters because resize() past the end would add default rows: with 3 rows and a
    // count of 5, 3 stay.
    byContrast.resize(std::min(count, byContrast.size()));
    byHeight.resize(std::min(count, byHeight.size()));
    return "lowest contrast:\n" + format(byContrast) + "smallest on screen:\n" + format(byHeight);
}

}  // namespace tools
