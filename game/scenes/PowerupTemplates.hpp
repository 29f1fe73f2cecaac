// The power-up pick-ups of the track, one template each with its own silhouette, the in-run
// countdown icon, and the run's countdown panel. The "Game" scene builder registers the
// templates, pools the pick-ups and hands the panel to SkillManager.
#pragma once

#include "game/run/ObjectPoolItem.hpp"

#include <vector>

namespace engine {
class Engine;
class GameObject;
class TemplateLibrary;
}  // namespace engine

namespace game {

class SkillManager;

class PowerupTemplates {
public:
    static constexpr const char* cooldownIconName = "SkillCooldownIcon";

    static void registerAll(engine::TemplateLibrary& templates);
    // Four copies of each pick-up (one per piece of the queue), more on demand.
    static std::vector<ObjectPoolItem> poolItems();
    // A HUD canvas with the (hidden) countdown panel along the bottom-left edge, bound to skills.
    static engine::GameObject& buildCooldownPanel(engine::Engine& engine, SkillManager& skills);
};

}  // namespace game
