// The power-up countdown icons of the shipped "Game" scene: with all six running, each shows
// its own sprite whole inside a draining ring, the doubling ones marked x2, and every icon lies
// inside the screen on a phone held either way, the desktop window and a small window.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/powerups/SkillCooldownUI.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace game;

// Runs the shipped scene with all six power-ups at once, gathers the icon from each running
// record, and checks first what the icons show and then where they lie on each screen size.
TEST(CooldownIcons, AllSixReadAsThemselvesWithTheirTimeLeftInsideEveryScreen) {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    // The stores are bound before the scene loads, so whatever the scene reads from the profile
    // comes from the temporary directory.
    MyUtilities::useStores(preferences, credentials);
    engine::Engine engine;
    registerGameScenes(engine);
    engine.loadScene("Game");
    // The key and one frame start the run, so the power-ups are activated in a game already under
    // way.
    engine.input().keyPress(engine::Key::Start);
    engine.step(1.0f / 60.0f);
    SkillManager& skills = *GameManager::Instance->skillManager;
    for (SkillName skill : {SkillName::DoubleCoins, SkillName::Fly, SkillName::Magnet, SkillName::SpeedBoost, SkillName::Shield,
                            SkillName::DoubleScore})
        skills.activateSkillById(skill);
    // Half a second lets every ring fall below full while all six power-ups are still running.
    for (int i = 0; i < 30; ++i) engine.step(1.0f / 60.0f);

    std::vector<const SkillCooldownUI*> shown;
    for (const RunTimeSkill& record : skills.currentSkills)
        if (record.skillCooldownUI && record.skillCooldownUI->gameObject().activeInHierarchy()) shown.push_back(record.skillCooldownUI);
    // Stops here if an icon is absent, since the checks below would say nothing about one that was
    // never collected.
    ASSERT_EQ(shown.size(), 6u);
    std::set<std::string> sprites;
    int doubled = 0;
    for (const SkillCooldownUI* icon : shown) {
        // A set drops repeats, so six entries at the end prove that no two icons share a sprite.
        sprites.insert(icon->icon->sprite);
        EXPECT_FLOAT_EQ(icon->icon->fillAmount(), 1.0f) << icon->icon->sprite << " stays whole";
        EXPECT_GT(icon->ring->fillAmount(), 0.0f);
        EXPECT_LT(icon->ring->fillAmount(), 1.0f) << icon->icon->sprite << "'s ring drains";
        doubled += icon->doubleMark->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(sprites.size(), 6u);
    // The two marked icons are those of double coins and double score.
    EXPECT_EQ(doubled, 2);

    // No frame is stepped after the size changes, so each rectangle has to follow from the new
    // screen size at once. The sizes cover both orientations, a tall phone and a window only 270
    // high.
    for (const glm::vec2 screen : {glm::vec2(720, 1280), glm::vec2(1280, 720), glm::vec2(1080, 2400), glm::vec2(480, 270)}) {
        engine.input().setScreenSize(screen.x, screen.y);
        for (const SkillCooldownUI* icon : shown) {
            const engine::UiRectangle r = engine.ui().screenRect(icon->gameObject());
            EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= screen.x && r.y + r.height <= screen.y)
                << icon->icon->sprite << " at " << r.x << "," << r.y << " size " << r.width << " on " << screen.x << "x" << screen.y;
        }
    }
}
