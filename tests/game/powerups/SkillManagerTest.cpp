/*
 * Runs power-ups through their whole life in a stepped scene. activateSkillById starts a record's
 * countdown, applies its effect and shows its icon; frames use the time up and the end action
 * undoes the effect. death() ends what is running, while gameOver() turns the run's pick-up counts
 * into lost levels. Levels that should affect durations must be in the preferences before
 * buildSkills, because the records take their times there.
 */
#include "tests/game/powerups/PowerupFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/ui/UiImage.hpp"
#include "game/items/Coin.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/Skill.hpp"
#include "game/powerups/SkillCooldownUI.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;

namespace {

class SkillRuntime : public game::testing::PowerupFixture {
protected:
    // Dereferences the lookup without a check, so buildSkills must have run with a catalogue that
    // holds this id.
    const RunTimeSkill& record(SkillName id) { return *skills->runTimeSkill(id); }
    SkillCooldownUI& icon(SkillName id) { return *record(id).skillCooldownUI; }
    int progress(MissionID id) { return missions->progressOf(id); }
};

TEST_F(SkillRuntime, RecordsFollowTheCatalogueWithDurationsOfTheLevelsStoredAtLoad) {
    preferences->setInt("Shield", 2);
    buildSkills();
    ASSERT_EQ(skills->currentSkills.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(skills->currentSkills[i].id, static_cast<SkillName>(i));
    // Level 2 was stored before the build: 10 + 2 × 2 = 14. DoubleCoins has no stored level and
    // keeps the base 10.
    EXPECT_FLOAT_EQ(record(SkillName::Shield).time, 14.0f);
    EXPECT_FLOAT_EQ(record(SkillName::DoubleCoins).time, 10.0f);
    EXPECT_EQ(skills->amountOfSkillsConsumed.at("Shield"), 0);
    // An icon exists for each record from the start and is merely hidden until its power-up runs.
    EXPECT_EQ(panel->children().size(), 6u);
    EXPECT_FALSE(icon(SkillName::Shield).gameObject().activeSelf());
    EXPECT_EQ(icon(SkillName::Shield).icon->sprite, "icon_Shield");

    // Enough for the 225 that level 2 costs. The purchase raises the stored level to 3, worth 16
    // seconds, yet the record keeps the 14 it was built with.
    MyUtilities::setCoins(1000);
    ASSERT_TRUE(skills->ugradeSkill(SkillName::Shield));
    EXPECT_FLOAT_EQ(record(SkillName::Shield).time, 14.0f) << "an upgrade counts from the next scene load";
}

TEST_F(SkillRuntime, APickUpWhileRunningRestartsItsTimeAndCountsTwiceWithoutStartingAgain) {
    buildSkills();
    drawMissions({MissionID::TakeAnyPowerup, MissionID::TakeMagnet, MissionID::TakeSpeed});
    skills->activateSkillById(SkillName::Magnet);
    EXPECT_TRUE(player->magnetCollider->activeSelf());
    frames(120);  // 2 of its 4 seconds
    EXPECT_NEAR(record(SkillName::Magnet).currentTime, 2.0f, 1e-3f);
    const SkillCooldownUI& magnet = icon(SkillName::Magnet);
    // The fill is read from the ring if the icon has one, otherwise from the icon image. With 2 of
    // 4 seconds left it stands at half.
    EXPECT_NEAR((magnet.ring ? magnet.ring : magnet.icon)->fillAmount(), 0.5f, 1e-3f) << "the time left shows";
    skills->activateSkillById(SkillName::Magnet);
    // The time is set back to the full 4, not extended to 2 + 4 = 6.
    EXPECT_FLOAT_EQ(record(SkillName::Magnet).currentTime, 4.0f);
    EXPECT_EQ(skills->amountOfSkillsConsumed.at("Magnet"), 2);
    EXPECT_EQ(progress(MissionID::TakeAnyPowerup), 2);
    EXPECT_EQ(progress(MissionID::TakeMagnet), 2);
    // 180 frames are 3 seconds. Without the restart the Magnet would have ended after 2 of them.
    frames(180);
    EXPECT_TRUE(record(SkillName::Magnet).isActive) << "the second pick-up gave the full time again";
    // One frame more than the remaining second, so rounding in the summed steps cannot leave a
    // sliver of time.
    frames(61);
    EXPECT_FALSE(record(SkillName::Magnet).isActive);
    EXPECT_FALSE(player->magnetCollider->activeSelf());
    EXPECT_FALSE(icon(SkillName::Magnet).gameObject().activeSelf());

    skills->activateSkillById(SkillName::SpeedBoost);
    skills->activateSkillById(SkillName::SpeedBoost);
    EXPECT_FLOAT_EQ(level->movementSpeed, 10.0f + static_cast<float>(skills->speedBoostIncrementBy))
        << "the start action runs once per running stretch";
    EXPECT_EQ(progress(MissionID::TakeSpeed), 2);
    // Two Magnets and two boosts: the general mission counts pick-ups of both kinds, including
    // those taken while the power-up was already running.
    EXPECT_EQ(progress(MissionID::TakeAnyPowerup), 4);
}

// Wear is settled at two pick-ups per level. Magnet: 0 + 2 takes its single level. Shield: 1 + 3 =
// 4 takes two of its three levels. Fly sits at level 0, so its pick-up leaves no trace in the
// preferences.
TEST_F(SkillRuntime, WearOffAtGameOverCountsEveryPickUpOfTheRun) {
    preferences->setInt("Magnet", 1);
    preferences->setInt("Shield", 3);
    preferences->setInt("consumptionShield", 1);
    buildSkills();
    for (int i = 0; i < 2; ++i) skills->activateSkillById(SkillName::Magnet);  // the second one while it runs
    for (int i = 0; i < 3; ++i) skills->activateSkillById(SkillName::Shield);
    skills->activateSkillById(SkillName::Fly);
    // death() ends the effects but keeps the counts, which gameOver() still needs.
    skills->death();
    skills->gameOver();
    EXPECT_EQ(preferences->getInt("Magnet"), 0);
    EXPECT_EQ(preferences->getInt("consumptionMagnet"), 0);
    EXPECT_EQ(preferences->getInt("Shield"), 1) << "1 stored + 3 picked up = two levels off";
    EXPECT_EQ(preferences->getInt("consumptionShield"), 0);
    EXPECT_FALSE(preferences->hasKey("consumptionFly")) << "at level 0 nothing is counted";
    // The counts return to 0 once settled, so the next game over starts from nothing.
    for (const auto& [name, count] : skills->amountOfSkillsConsumed) EXPECT_EQ(count, 0) << name;

    skills->activateSkillById(SkillName::Magnet);
    skills->gameOver();
    // Magnet is now at level 0, so this pick-up must not be counted. The key may still exist from
    // the first game over, which is why a stored 0 passes as well.
    EXPECT_FALSE(preferences->hasKey("consumptionMagnet") && preferences->getInt("consumptionMagnet") != 0);
}

TEST_F(SkillRuntime, TwoPowerUpsRunSideBySideWithTheLaterIconAfterTheEarlier) {
    buildSkills();
    skills->activateSkillById(SkillName::DoubleScore);
    skills->activateSkillById(SkillName::DoubleCoins);
    std::vector<engine::GameObject*> shown;
    // Walks the children in panel order and skips hidden icons, so the list gives the order on
    // show, not the order of activation by itself.
    for (engine::GameObject* child : panel->children())
        if (child->activeSelf()) shown.push_back(child);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], &icon(SkillName::DoubleScore).gameObject());
    EXPECT_EQ(shown[1], &icon(SkillName::DoubleCoins).gameObject());
    EXPECT_EQ(level->scoreMultiplier, 2);
    EXPECT_EQ(level->coinMultiplier, 2);
    EXPECT_TRUE(skills->activeDoubleCoin);
}

TEST_F(SkillRuntime, DoubleCoinsTurnsTheCoinsHandedOutAndBack) {
    buildSkills();
    layGround({20.0f});
    // Laid before the power-up starts: the test is about coins already on the track, which have to
    // be switched over and back.
    generator->generateCoin(*level->groundPlanes[0], 0.0f, 5.0f, 0.0f, 0.5f, false, false, false);
    ASSERT_EQ(generator->activeCoins.size(), 1u);
    skills->activateSkillById(SkillName::DoubleCoins);
    EXPECT_TRUE(generator->activeCoins[0]->hasDoubleCoin);
    skills->death();
    EXPECT_FALSE(generator->activeCoins[0]->hasDoubleCoin);
    EXPECT_EQ(level->coinMultiplier, 1);
    EXPECT_FALSE(skills->activeDoubleCoin);
}

TEST_F(SkillRuntime, TheSpeedBoostNeverLeavesTheRunBelowItsInitialSpeed) {
    buildSkills();
    skills->activateSkillById(SkillName::SpeedBoost);
    EXPECT_TRUE(player->speedParticles->activeSelf());
    // The end action takes the increment off again but stops at initialMovementSpeed, so from 11
    // the run must land on exactly 10.
    level->movementSpeed = 11.0f;  // a slow stretch after a revive
    // The boost lasts 10 seconds, which is 600 frames; the extra one absorbs rounding.
    frames(601);
    EXPECT_FALSE(record(SkillName::SpeedBoost).isActive);
    EXPECT_FLOAT_EQ(level->movementSpeed, level->initialMovementSpeed);
    EXPECT_FALSE(player->speedParticles->activeSelf());
}

// Shield and SpeedBoost have run out on their own before the death, while Magnet is still running.
// death() runs the end actions of all three, so an effect put back by hand after the time ran out
// is removed again.
TEST_F(SkillRuntime, DeathEndsEveryRecordAndRepeatsTheLastEndActionOfOnesThatRanBefore) {
    buildSkills();
    skills->activateSkillById(SkillName::Shield);
    skills->activateSkillById(SkillName::SpeedBoost);
    frames(601);  // both over
    skills->activateSkillById(SkillName::Magnet);
    player->shield->setActive(true);  // the end action of the shield runs again at death
    // High enough that subtracting the increment stays clear of the floor at the initial speed, so
    // the repeated end action shows as a plain difference.
    level->movementSpeed = 30.0f;
    skills->death();
    EXPECT_EQ(skills->deaths, 1);
    for (const RunTimeSkill& r : skills->currentSkills) {
        EXPECT_FALSE(r.isActive);
        EXPECT_FLOAT_EQ(r.currentTime, 0.0f);
    }
    EXPECT_FALSE(player->magnetCollider->activeSelf());
    EXPECT_FALSE(player->isShielded);
    EXPECT_FALSE(player->shield->activeSelf());
    EXPECT_FLOAT_EQ(level->movementSpeed, 30.0f - static_cast<float>(skills->speedBoostIncrementBy));
    EXPECT_FALSE(icon(SkillName::Magnet).gameObject().activeSelf());
}

// Items start one flight step ahead of the rider and follow at that spacing: 1 + 6 = 7, then 13,
// 19, 25 and 31. Each belongs to the nearest ground whose depth lies beyond it, so 7 and 13 go to
// the piece at 15 and the other three to the piece at 35.
TEST_F(SkillRuntime, AFlightLaysItsLineAheadInTheLanesAtFlightHeightEndingInANote) {
    buildSkills();
    skills->coinsAmount = 5;
    player->transform().setPosition({0.0f, 0.0f, 1.0f});
    player->inFlightSpeedBoost = 6.0f;
    player->flyHeight = 3.5f;
    layGround({15.0f, 35.0f});
    skills->activateSkillById(SkillName::Fly);
    EXPECT_TRUE(player->isFlying);

    std::vector<engine::GameObject*> laid;
    for (engine::GameObject* ground : level->groundPlanes)
        for (engine::GameObject* item : generator->obstaclesInChunks[ground]) laid.push_back(item);
    // The items were gathered piece by piece; sorting by depth makes index i match the i-th place
    // of the line in the check below.
    std::sort(laid.begin(), laid.end(), [](auto* a, auto* b) { return a->transform().position().z < b->transform().position().z; });
    const auto coins = std::count_if(laid.begin(), laid.end(), [](auto* o) { return o->name() == "WagonCoin"; });
    EXPECT_EQ(coins, 4);
    const bool noteLaid = std::any_of(laid.begin(), laid.end(), [](auto* o) { return o->name() == "WagonNote"; });
    // Whether a note can be had depends on the NotesManager, so the test accepts a laid note or
    // one still waiting to be generated. The loop below therefore works with four items or five.
    EXPECT_TRUE(noteLaid || notes->shouldGenerate) << "the fifth item is a note when one can be had";
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const glm::vec3 at = laid[i]->transform().position();
        EXPECT_NEAR(at.z, 7.0f + 6.0f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(at.y, 3.5f, 1e-4f);
        EXPECT_TRUE(at.x == -2.0f || at.x == 0.0f || at.x == 2.0f) << at.x;
        EXPECT_EQ(laid[i]->parent(), at.z < 15.0f ? level->groundPlanes[0] : level->groundPlanes[1]);
    }

    skills->death();
    EXPECT_FALSE(player->isFlying);
}

TEST_F(SkillRuntime, AFlightCoinWithNoGroundBeyondItIsSkippedAndTheFlightGoesOn) {
    buildSkills();
    skills->coinsAmount = 3;
    layGround({10.0f});
    // Capture begins before the activation, because the line is laid, and its warnings are logged,
    // inside that call.
    engine::LogCapture log;
    skills->activateSkillById(SkillName::Fly);
    // Of three items one lies before the ground at 10 and two lie past it: two warnings and one
    // entry in the list. Skipping them does not cancel the flight.
    EXPECT_EQ(log.count("didn't find a suitable ground"), 2u);
    EXPECT_EQ(generator->obstaclesInChunks[level->groundPlanes[0]].size(), 1u);
    EXPECT_TRUE(record(SkillName::Fly).isActive);
}

TEST_F(SkillRuntime, PickUpsComeFromThePoolAndGiveTheirPowerUpToTheRider) {
    buildSkills();
    engine::GameObject* pickUp = skills->generateSkill();
    ASSERT_NE(pickUp, nullptr);
    // The test does not choose which power-up comes, so the tag is compared with the id the
    // pick-up itself carries.
    const SkillName id = pickUp->getComponent<Skill>()->id;
    EXPECT_EQ(pickUp->tag(), "Pickup" + std::string(skillNameText(id)));

    auto& flyUp = *engine->templates().instantiate("PickupFly", nullptr, false);
    EXPECT_EQ(skills->amountOfFlyPresent, 0);
    // The count of flight pick-ups follows activation, not creation: the inactive instance above
    // left it at 0, and collecting brings it back down.
    flyUp.setActive(true);
    EXPECT_EQ(skills->amountOfFlyPresent, 1);
    frames(30, 0.1f);
    EXPECT_GT(std::abs(flyUp.transform().localEulerAngles().y), 1.0f) << "the flight pick-up spins";

    // A separate object with the Player tag and a trigger volume plays the rider's body. It stands
    // at x = 20, so the pick-up meets it only once moved there.
    auto& rider = engine->scene().createObject("RiderVolume");
    rider.setTag("Player");
    rider.transform().setPosition({20.0f, 0.0f, 0.0f});
    rider.addComponent<engine::TriggerVolume>(glm::vec3(0.0f, 0.9f, 0.0f), glm::vec3(0.8f, 1.3f, 0.9f), true);
    auto& piece = engine->scene().createObject("Piece");
    // The piece's list must hold the pick-up beforehand, otherwise finding it empty later would
    // prove nothing.
    generator->obstaclesInChunks[&piece].push_back(&flyUp);
    flyUp.setParent(&piece, false);
    // Set after the change of parent, so the final place is the one that overlaps the volume in
    // the next frame.
    flyUp.transform().setPosition({20.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_TRUE(generator->obstaclesInChunks[&piece].empty()) << "a collected pick-up leaves its piece's list";
    EXPECT_FALSE(flyUp.activeSelf()) << "a collected pick-up goes back to the pool";
    EXPECT_EQ(skills->amountOfFlyPresent, 0);
    EXPECT_TRUE(record(SkillName::Fly).isActive);
    EXPECT_EQ(skills->amountOfSkillsConsumed.at("Fly"), 1);
}

TEST_F(SkillRuntime, UpgradesAreBoughtWithExactlyThePriceOrNotAtAll) {
    buildSkills();
    preferences->setInt("DoubleScore", 2);  // price 100 × 1.5 × 1.5 = 225
    // One coin short: the sale is refused with both the coins and the level untouched. At exactly
    // 225 it goes through and leaves 0.
    MyUtilities::setCoins(224);
    EXPECT_FALSE(skills->ugradeSkill(SkillName::DoubleScore));
    EXPECT_EQ(MyUtilities::getCoins(), 224);
    EXPECT_EQ(preferences->getInt("DoubleScore"), 2);
    MyUtilities::setCoins(225);
    EXPECT_TRUE(skills->ugradeSkill(SkillName::DoubleScore));
    EXPECT_EQ(MyUtilities::getCoins(), 0);
    EXPECT_EQ(preferences->getInt("DoubleScore"), 3);

    auto partial = testCatalogue();
    partial->skills.pop_back();
    skills->skillDataFile = partial;
    MyUtilities::setCoins(10000);
    EXPECT_FALSE(skills->ugradeSkill(SkillName::DoubleScore)) << "no record, no sale";
    EXPECT_EQ(MyUtilities::getCoins(), 10000);
}

TEST_F(SkillRuntime, TheStateReportShowsRunningPowerUpsAndCounts) {
    buildSkills();
    skills->activateSkillById(SkillName::Shield);
    frames(60);
    const nlohmann::json state = engine->stateReport().collect();
    const auto& section = state.at("powerups");
    // Only running power-ups are listed, so one entry is expected although there are six records.
    ASSERT_EQ(section.at("running").size(), 1u);
    EXPECT_EQ(section["running"][0]["id"], "Shield");
    // 60 frames take 1 second off the Shield's 10; the tolerance covers the rounding of the summed
    // steps.
    EXPECT_NEAR(section["running"][0]["timeLeft"].get<float>(), 9.0f, 1e-3f);
    EXPECT_EQ(section["consumed"]["Shield"], 1);
}

}  // namespace
