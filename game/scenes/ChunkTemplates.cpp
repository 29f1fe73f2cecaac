// A piece spans local z -20.5 to 24.5 (ObstacleManager puts slot p at p - 20). Desert pieces
// lie among dunes and palms, river pieces on a causeway between water and boats, village
// pieces between whitewashed walls with arches and lanterns.
#include "game/scenes/ChunkTemplates.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TemplateLibrary.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/GroundObstacleMovingInit.hpp"
#include "game/run/ArcadeRandom.hpp"
#include "game/run/Chunk.hpp"
#include "game/run/MeshCombiner.hpp"
#include "game/run/SwitchSkinChunk.hpp"
#include "game/run/Tunnel.hpp"
#include "game/scenes/ShapeKit.hpp"

#include <string>

namespace game {
namespace {

using engine::GameObject;
using engine::ShapeKind;
using K = ShapeKit;

// Middle of the span from -20.5 to 24.5. A box of the full length centred here reaches half a unit
// past the centres of slots 0 and 44, so neighbouring pieces meet without a gap.
constexpr float centerZ = 2.0f;
constexpr float length = ChunkTemplates::pieceLength;
// Name suffix by variant number, so variant 1 of the desert is DesertChunkB. The loops in
// registerAll and worldChunks count to 3 and must grow with this list.
constexpr char variants[] = {'A', 'B', 'C'};

// The palm's origin is its foot: the stem is centred at half its height, and the fronds sit at the
// top, 60 degrees apart.
void palm(GameObject& parent, const Palette& p, const glm::vec3& at, float height) {
    GameObject& g = K::group(parent, "Palm", at);
    K::shape(g, "Stem", ShapeKind::Cylinder, p.wood, {0, height * 0.5f, 0}, {0.35f, height, 0.35f}, {0, 0, 6});
    for (float a : {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f})
        K::shape(g, "Frond", ShapeKind::Box, p.leaf, {0, height, 0}, {2.6f, 0.07f, 0.5f}, {0, a, -20});
}

// The road, its kerbs and the two lines between the three lanes (lanes at -2, 0 and 2).
void track(GameObject& look, const RoadColors& road) {
    // Centred 0.1 below zero and 0.2 thick, so the riding surface is at y 0, the level the scenery
    // heights are measured from.
    K::shape(look, "Track", ShapeKind::Box, road.top, {0, -0.1f, centerZ}, {6.2f, 0.2f, length});
    // A kerb spans 3.075 to 3.325 and so overlaps the road edge at 3.1, which leaves no slit
    // between them.
    for (float x : {-3.2f, 3.2f}) K::box(look, road.edge, {x, 0.0f, centerZ}, {0.25f, 0.3f, length});
    // The line lies on the road and rises to 0.01; a top face level with the road's would flicker
    // against it.
    for (float x : {-1.0f, 1.0f}) K::shape(look, "LaneLine", ShapeKind::Box, road.line, {x, 0.005f, centerZ}, {0.12f, 0.01f, length});
}

void desert(GameObject& look, const Palette& p, int variant) {
    track(look, RoadColors::of(World::Desert, p.skin));
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) {
            // Dunes stand 12 apart and move 3 along per variant: variant 0 starts at -16, variant
            // 1 at -13.
            const float z = -16.0f + static_cast<float>(i) * 12.0f + static_cast<float>(variant * 3);
            // The distance from the middle cycles through 9, 11 and 13. A dune is 10 wide, so even
            // the nearest stops at 4, clear of the kerb.
            K::shape(look, "Dune", ShapeKind::Sphere, i % 2 ? p.sand : p.sandDark,
                     {static_cast<float>(side) * (9.0f + static_cast<float>((i + variant) % 3) * 2.0f), 0.0f, z}, {10.0f, 3.5f + static_cast<float>(i % 2), 9.0f});
        }
    // The variant moves the two palms towards each other in z: left -8, -4, 0 and right 12, 9, 6.
    palm(look, p, {-5.0f, 0, -8.0f + static_cast<float>(variant) * 4.0f}, 5.0f);
    palm(look, p, {5.5f, 0, 12.0f - static_cast<float>(variant) * 3.0f}, 6.0f);
    if (variant == 1) K::shape(look, "Tent", ShapeKind::Cone, p.cloth, {-11.0f, 1.8f, 6.0f}, {4.0f, 3.6f, 4.0f});
    if (variant == 2) K::crescent(look, p, {7.0f, 6.5f, 20.0f}, 1.4f);
}

void river(GameObject& look, const Palette& p, int variant) {
    track(look, RoadColors::of(World::River, p.skin));
    for (int side : {-1, 1}) {
        // Water runs from 3, just under the road edge, to 25, and the bank starts at 24; both
        // overlaps hide the seams. The surface at -0.35 stays below the road.
        K::shape(look, "Water", ShapeKind::Box, p.water, {static_cast<float>(side) * 14.0f, -0.4f, centerZ}, {22.0f, 0.1f, length});
        K::shape(look, "Bank", ShapeKind::Box, p.sandDark, {static_cast<float>(side) * 27.0f, 0.2f, centerZ}, {6.0f, 1.2f, length});
    }
    // Piles reach from -0.7 to 0.3, so they pass through the water and stand a little above the
    // kerb.
    for (float z : {-18.0f, -4.0f, 10.0f, 22.0f})
        for (float x : {-3.3f, 3.3f}) K::shape(look, "Pile", ShapeKind::Cylinder, p.woodDark, {x, -0.2f, z}, {0.3f, 1.0f, 0.3f});
    // Odd variants put the boat on the left, even ones on the right; the reeds below use the
    // opposite signs to fill the other side.
    GameObject& boat = K::group(look, "SideBoat", {variant % 2 ? -8.0f : 8.5f, -0.2f, 4.0f + static_cast<float>(variant) * 5.0f});
    K::box(boat, p.wood, {0, 0.4f, 0}, {1.6f, 0.7f, 4.5f});
    // Turned 90 degrees about y, so the sail's width runs along the hull.
    K::shape(boat, "Sail", ShapeKind::Quad, p.wall, {0, 2.4f, 0}, {2.2f, 3.0f, 1.0f}, {0, 90, 0});
    K::shape(boat, "Mast", ShapeKind::Cylinder, p.woodDark, {0, 2.0f, 0}, {0.12f, 3.6f, 0.12f});
    K::lantern(boat, p, {0, 1.1f, -2.0f}, 0.6f);
    for (float z : {-12.0f, 16.0f}) K::shape(look, "Reeds", ShapeKind::Cone, p.leaf, {variant % 2 ? 5.0f : -5.0f, 0.2f, z}, {0.8f, 1.6f, 0.8f});
}

void village(GameObject& look, const Palette& p, int variant) {
    track(look, RoadColors::of(World::Village, p.skin));
    for (int side : {-1, 1}) {
        const float x = static_cast<float>(side) * 6.0f;
        K::box(look, p.wall, {x, 2.5f, centerZ}, {2.0f, 5.0f, length});
        for (int i = 0; i < 4; ++i) {
            const float z = -15.0f + static_cast<float>(i) * 11.0f;
            // The wall's inner face is at 5. The door's centre at 4.99 lets it stand out slightly,
            // so the two faces do not coincide.
            K::box(look, p.wallDark, {x - static_cast<float>(side) * 1.01f, 1.3f, z}, {0.05f, 2.6f, 1.8f});
            // A flat disc centred on the door's top edge at 2.6 and as wide as the door; its upper
            // half rounds off the doorway.
            K::shape(look, "ArchTop", ShapeKind::Cylinder, p.wallDark, {x - static_cast<float>(side) * 1.01f, 2.6f, z}, {1.8f, 0.05f, 1.8f}, {0, 0, 90});
            // Doors are 11 apart, so an offset of 5 hangs the lantern roughly midway to the next
            // one; the last is at 23, still inside the piece.
            K::lantern(look, p, {x - static_cast<float>(side) * 1.4f, 3.4f, z + 5.0f}, 0.8f);
        }
        K::box(look, p.trim, {x, 5.1f, centerZ}, {2.2f, 0.2f, length});
    }
    // The two side tests give three skylines: dome right and minaret left, both left, both right.
    K::shape(look, "Dome", ShapeKind::Sphere, p.trim, {variant == 1 ? -10.0f : 10.0f, 6.0f, 10.0f}, {6.0f, 5.0f, 6.0f});
    K::shape(look, "Minaret", ShapeKind::Cylinder, p.wall, {variant == 2 ? 11.0f : -11.0f, 6.0f, 18.0f}, {1.2f, 12.0f, 1.2f});
    // The shaft ends at 12 and the cone, 1.6 high and centred at 12.8, starts exactly there; cap
    // and crescent must repeat the shaft's side test.
    K::shape(look, "MinaretCap", ShapeKind::Cone, p.trim, {variant == 2 ? 11.0f : -11.0f, 12.8f, 18.0f}, {1.6f, 1.6f, 1.6f});
    K::crescent(look, p, {variant == 2 ? 11.0f : -11.0f, 14.2f, 18.0f}, 0.8f);
}

// Five looks, one shown per placement; look 4 is the string of lanterns ("anadil").
void tunnelLooks(GameObject& root, const Palette& p) {
    GameObject& holder = K::group(root, "TunnelHolder", {0, 0, 6.0f});
    Tunnel& tunnel = holder.addComponent<Tunnel>();
    const char* names[] = {"LanternArch", "CrescentGate", "PalmArch", "Canopy", "Anadil"};
    for (int i = 0; i < 5; ++i) {
        // Looks start hidden and wait for Tunnel to show one. Their order here is their index
        // there, and Tunnel picks look 4 by number, so Anadil must stay fifth.
        GameObject& look = root.scene().createObject(names[i], &holder, false);
        tunnel.tunnels.push_back(&look);
        switch (i) {
            case 0:
                // The ring's lowest point stays above a jumping rider's head, so it never reads as
                // a hoop across the lanes.
                for (float x : {-3.4f, 3.4f}) K::box(look, p.wall, {x, 3.7f, 0}, {0.6f, 7.4f, 1.2f});
                // Centred at the post tops, so the upper half of the ring closes the arch between
                // them.
                K::shape(look, "Arch", ShapeKind::Torus, p.wall, {0, 7.4f, 0}, {6.8f, 0.12f, 6.8f}, {90, 0, 0});
                for (float x : {-2.0f, 0.0f, 2.0f}) K::lantern(look, p, {x, 4.9f, 0}, 0.7f);
                break;
            case 1:
                for (float x : {-3.4f, 3.4f}) K::box(look, p.trim, {x, 3.0f, 0}, {0.8f, 6.0f, 0.8f});
                // The beam starts at 5.8, sinking 0.2 into the posts, and its ends at 3.8 are
                // flush with their outer faces.
                K::box(look, p.trim, {0, 6.2f, 0}, {7.6f, 0.8f, 0.8f});
                K::crescent(look, p, {0, 7.6f, -0.2f}, 1.2f);
                break;
            case 2:
                for (float x : {-3.6f, 3.6f}) palm(look, p, {x, 0, 0}, 5.5f);
                break;
            case 3:
                // Five strips 1.2 deep, centred from -2.4 to 2.4, meet edge to edge and make a
                // striped roof 6 deep.
                for (int k = 0; k < 5; ++k)
                    K::box(look, k % 2 ? p.cloth : p.wall, {0, 4.6f, static_cast<float>(k) * 1.2f - 2.4f}, {7.0f, 0.08f, 1.2f}, {0, 0, 4});
                for (float x : {-3.4f, 3.4f}) K::shape(look, "Pole", ShapeKind::Cylinder, p.wood, {x, 2.3f, 0}, {0.15f, 4.6f, 0.15f});
                break;
            case 4:
                // Laid on its side, the cylinder of length 7 reaches x -3.5 and 3.5, where the
                // poles stand.
                K::shape(look, "String", ShapeKind::Cylinder, p.gold, {0, 4.4f, 0}, {0.05f, 7.0f, 0.05f}, {0, 0, 90});
                // Seven lanterns one unit apart, every second one 0.15 lower so the row looks
                // slack.
                for (int k = 0; k < 7; ++k) K::lantern(look, p, {static_cast<float>(k) - 3.0f, 4.1f - 0.15f * static_cast<float>(k % 2), 0}, 0.6f);
                for (float x : {-3.5f, 3.5f}) K::shape(look, "Pole", ShapeKind::Cylinder, p.woodDark, {x, 2.2f, 0}, {0.15f, 4.4f, 0.15f});
                break;
            default: break;
        }
    }
}

void buildChunk(GameObject& root, World world, int variant) {
    Chunk& chunk = root.addComponent<Chunk>();
    root.addComponent<GroundObstacleMovingInit>();
    K::twoLooks(root, chunk, [&](GameObject& look, const Palette& p) {
        GameObject& scenery = K::group(look, "Scenery");
        scenery.addComponent<MeshCombiner>();
        switch (world) {
            case World::Desert: desert(scenery, p, variant); break;
            case World::River: river(scenery, p, variant); break;
            case World::Village: village(scenery, p, variant); break;
        }
        // A group of its own beside the scenery, so ArcadeRandom sits on an object that holds just
        // the lamp and its post.
        GameObject& extra = K::group(look, "Decoration");
        extra.addComponent<ArcadeRandom>();
        // In the village the lamp stands on the left at 4.2, between the kerb at 3.325 and the
        // wall face at 5.
        K::lantern(extra, p, {world == World::Village ? -4.2f : 4.2f, 2.0f, 16.0f}, 1.0f);
        K::shape(extra, "LampPost", ShapeKind::Cylinder, p.woodDark, {world == World::Village ? -4.2f : 4.2f, 0.9f, 16.0f}, {0.12f, 1.8f, 0.12f});
    });
    // Same place and size as the visible road, but a child of the root, so the floor does not
    // depend on which look is shown.
    K::volumeChild(root, "Floor", "Ground", {0, -0.1f, centerZ}, {6.2f, 0.2f, length});
    // The tunnel looks are lit the same by day and night.
    tunnelLooks(root, Palette::of(WorldSkin::Night));
    // Needs tunnelLooks to have run first, and the name must match the one used there, since the
    // result is used without a null check.
    chunk.tunnel = root.findChild("TunnelHolder")->getComponent<Tunnel>();
}

void buildSwitchTunnel(GameObject& root) {
    auto& chunk = root.addComponent<SwitchSkinChunk>();
    const Palette& p = Palette::of(WorldSkin::Night);
    GameObject& look = K::group(root, "Tunnel");
    track(look, RoadColors::of(World::Village, p.skin));
    for (float x : {-3.6f, 3.6f}) K::box(look, p.wallDark, {x, 3.0f, centerZ}, {0.6f, 6.0f, length});
    K::box(look, p.wall, {0, 6.2f, centerZ}, {7.8f, 0.5f, length});
    // Nine rows 5 apart run from -18 to 22. The crescents alternate sides, 0.05 in front of the
    // wall faces at 3.3.
    for (int i = 0; i < 9; ++i) {
        const float z = -18.0f + static_cast<float>(i) * 5.0f;
        K::lantern(look, p, {0, 5.2f, z}, 0.8f);
        K::crescent(look, p, {i % 2 ? 3.25f : -3.25f, 3.4f, z}, 0.6f);
    }
    // Above the roof and 0.1 outside the low z end, so it is not buried in the tunnel.
    K::crescent(look, p, {0, 7.6f, -20.6f}, 2.0f);
    // On the root, beside the SwitchSkinChunk that handles the entry. It is 6 wide to cover the
    // three lanes and sits halfway along, so the sky changes while the roof is overhead.
    K::volume(root, {0, 1.5f, centerZ}, {6.0f, 3.0f, 1.0f});
    K::volumeChild(root, "Floor", "Ground", {0, -0.1f, centerZ}, {6.2f, 0.2f, length});
    // This piece has no holder of changing looks.
    chunk.tunnel = nullptr;
}

std::string chunkName(World world, int variant) { return std::string(worldName(world)) + "Chunk" + variants[variant]; }

}  // namespace

void ChunkTemplates::registerAll(engine::TemplateLibrary& templates) {
    for (World world : allWorlds)
        for (int v = 0; v < 3; ++v)
            templates.add(chunkName(world, v), "Chunk_" + std::string(worldName(world)) + "_" + variants[v],
                          [world, v](GameObject& root) { buildChunk(root, world, v); });
    templates.add(switchTunnelName(), "WorldSkinTunnel", buildSwitchTunnel);
}

// Names come from the same chunkName as in registerAll; an entry built differently would ask for a
// template that was not registered.
std::vector<WorldChunk> ChunkTemplates::worldChunks() {
    std::vector<WorldChunk> out;
    for (World world : allWorlds) {
        WorldChunk entry;
        entry.type = world;
        for (int v = 0; v < 3; ++v) entry.chunks.push_back(chunkName(world, v));
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace game
