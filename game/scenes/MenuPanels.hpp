// The panels inside the menu's sections, built by MenuScreen: the power-up upgrades, the daily
// missions with the gift and its reward panel, and the settings with the how-to-play panel;
// and the templates of the upgrade and mission rows the panels copy.
#pragma once

namespace engine {
class GameObject;
class Scene;
class TemplateLibrary;
}  // namespace engine

namespace game {

class MenuMaanager;
class MissionPanel;
class SettingsPanel;
class SkillPowerupPanel;

namespace menupanels {

inline constexpr const char* skillRowTemplate = "SkillRow";
inline constexpr const char* missionRowTemplate = "MissionRow";

void registerRowTemplates(engine::TemplateLibrary& templates);
SkillPowerupPanel& buildUpgrades(engine::Scene& scene, engine::GameObject& section);
// Panels that lie over the whole menu (the reward, how to play) go under overlayRoot and close
// with the back key.
MissionPanel& buildMissions(engine::Scene& scene, engine::GameObject& section, engine::GameObject& overlayRoot,
                            MenuMaanager& menu);
SettingsPanel& buildSettings(engine::Scene& scene, engine::GameObject& section, engine::GameObject& overlayRoot,
                             MenuMaanager& menu);

}  // namespace menupanels
}  // namespace game
