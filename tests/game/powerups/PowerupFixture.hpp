// A small game scene for the power-up runtime: a hub (GameManager with the scroller, the
// generator, the rider, the notes and the missions it reaches), a pool with coins and the six
// pick-ups, the countdown panel and a SkillManager over a test catalogue, on a fresh profile.
// The hub's own objects stay inactive: only the runtime under test runs its hooks.
#pragma once

#include "engine/core/Engine.hpp"
#include "game/missions/MissionID.hpp"
#include "game/powerups/SkillDataFile.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <initializer_list>
#include <memory>

namespace engine {
class GameObject;
}

namespace game {
class GameManager;
class LevelManager;
class MissionDropdownPanel;
class MissionManager;
class NotesManager;
class ObstacleManager;
class Player;
class SkillManager;
}  // namespace game

namespace game::testing {

class PowerupFixture : public ProfileFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Six records with easy numbers: baseTime 10 + 2 per level, price 100 × 1.5 per level,
    // one level worn off every 2 pick-ups; the Magnet's baseTime is 4.
    static std::shared_ptr<SkillDataFile> testCatalogue();
    // Builds (and starts, with one frame) a SkillManager over the catalogue.
    void buildSkills(std::shared_ptr<SkillDataFile> catalogue = testCatalogue());
    // Today's missions are exactly these kinds, with large targets.
    void drawMissions(std::initializer_list<MissionID> kinds);
    // Lays ground pieces at these world depths into the scroller's list.
    void layGround(std::initializer_list<float> depths);
    void frames(int count, float dt = 1.0f / 60.0f);

    std::unique_ptr<engine::Engine> engine;
    GameManager* hub = nullptr;
    LevelManager* level = nullptr;
    ObstacleManager* generator = nullptr;
    Player* player = nullptr;
    NotesManager* notes = nullptr;
    MissionManager* missions = nullptr;
    MissionDropdownPanel* banner = nullptr;
    SkillManager* skills = nullptr;
    engine::GameObject* panel = nullptr;
};

}  // namespace game::testing
