// The rider's controller in a started run: lanes, jumps, crouches, raised surfaces, flight,
// death and revive, looks and the showcase spin.
#include "tests/game/player/RiderFixture.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/Player.hpp"
#include "game/player/PlayerCollider.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/ObstacleTemplates.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "tests/game/missions/TodaysMissions.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace game;
using ridertest::RiderScene;

// Lanes are numbered 0 to 2 at x = -2, 0 and 2, and the rider starts in 1. A move past the edge
// must change neither the lane nor the camera, which otherwise would drift one xLimit further out
// with each refused move.
TEST(PlayerLanes, MovesStayInsideTheLanesAndTheCameraStepsOnceALane) {
    RiderScene s;
    Player& p = *s.player;
    p.moveLeft();
    EXPECT_TRUE(p.animator->isTriggerSet("left"));
    p.moveLeft();
    EXPECT_EQ(p.positionIndex, 0);
    EXPECT_FLOAT_EQ(p.nextPosition.x, -2.0f);
    EXPECT_FLOAT_EQ(s.camera->target.x, -s.camera->xLimit);

    s.frames(60);
    EXPECT_NEAR(s.x(), -2.0f, 0.01f);
    // The trigger is cleared by hand so that the refused move can be seen not to set it again.
    p.animator->resetTrigger("left");
    p.moveLeft();
    EXPECT_EQ(p.positionIndex, 0);
    EXPECT_FALSE(p.animator->isTriggerSet("left"));

    // From lane 0 the first two moves reach lane 2 and the third is refused; the camera goes from
    // -xLimit through the middle to xLimit.
    for (int i = 0; i < 3; ++i) p.moveRight();
    EXPECT_EQ(p.positionIndex, 2);
    EXPECT_FLOAT_EQ(p.nextPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(s.camera->target.x, s.camera->xLimit);
    s.frames(60);
    EXPECT_NEAR(s.x(), 2.0f, 0.01f);
}

TEST(PlayerJump, ArcsFromTheFloorAndComesBackToIt) {
    RiderScene s;
    Player& p = *s.player;
    p.moveUp();
    EXPECT_TRUE(p.isJumping);
    EXPECT_FLOAT_EQ(p.nextPosition.y, p.groundYPosition + p.jumpingHeight);
    const float target = p.nextPosition.y;
    p.moveUp();
    EXPECT_FLOAT_EQ(p.nextPosition.y, target) << "a second jump in the air does nothing";

    float highest = 0.0f;
    int airborne = 0;
    // Two seconds of single frames, so that the peak and any dip below the floor are caught
    // between the start and the landing.
    for (int i = 0; i < 120; ++i) {
        s.frames(1);
        highest = std::max(highest, s.y());
        EXPECT_GE(s.y(), p.groundYPosition - 1e-4f);
        if (s.y() > p.groundYPosition + 0.3f) ++airborne;
    }
    EXPECT_GT(highest, p.groundYPosition + 0.8f);
    // At 60 frames a second this asks for more than a third of a second spent clearly above the
    // floor, which a jump that merely spikes would fail.
    EXPECT_GT(airborne, 20);
    EXPECT_FALSE(p.isJumping);
    EXPECT_NEAR(s.y(), p.groundYPosition, 0.01f);

    p.moveUp();
    // Five frames are about 0.08 seconds, so the crouch comes while the jump is still under way.
    s.frames(5);
    p.moveDown();
    EXPECT_FALSE(p.isJumping);
    EXPECT_FLOAT_EQ(p.nextPosition.y, p.groundYPosition) << "a crouch cuts the jump short";
}

TEST(PlayerCrouch, TheCrouchStateShrinksTheBodyAndItGrowsBack) {
    RiderScene s;
    Player& p = *s.player;
    const glm::vec3 standing = p.col->size;
    p.moveDown();
    // The body changes with the animation state and not with the call, so a few frames must pass
    // for the animator to enter the crouch.
    s.frames(3);
    ASSERT_EQ(p.animationState(), "crouch");
    EXPECT_FLOAT_EQ(p.col->size.y, 0.25f);
    EXPECT_FLOAT_EQ(p.col->center.y, 0.0f);
    EXPECT_FLOAT_EQ(p.col->size.x, standing.x);
    s.frames(60);
    EXPECT_EQ(p.animationState(), "run");
    EXPECT_EQ(p.col->size, standing);
}

TEST(PlayerGround, RaisedSurfacesRampsAndPlainFloors) {
    RiderScene s;
    // Only a mission drawn for today counts reports, so the ramp mission has to be drawn before
    // the first climb.
    game::testing::drawTodaysMissions(*s.missions, {MissionID::GoOverRamp});
    Player& p = *s.player;
    p.doGround("Ground_MoveUp", 1);
    EXPECT_TRUE(p.movingUp);
    EXPECT_FLOAT_EQ(p.currentYPosition, p.climbingYPosition);
    EXPECT_FLOAT_EQ(s.camera->target.y, s.camera->CameraUp);
    EXPECT_EQ(s.missions->progressOf(MissionID::GoOverRamp), 1);
    // A different id on the same kind of ground is still the same climb, because no raised top
    // came between the two contacts.
    p.doGround("Ground_MoveUp", 2);
    EXPECT_EQ(s.missions->progressOf(MissionID::GoOverRamp), 1) << "the same climb credits once";
    p.doGround("Ground", 3);
    EXPECT_NE(p.nextRotation, glm::quat(1, 0, 0, 0)) << "a plain floor keeps the ramp's tilt";
    EXPECT_EQ(p.currentGroundName, "Ground");

    // Reaching the top ends the climb and levels the rider, which is what lets the next ramp
    // count: progress goes from 1 to 2.
    p.doGround("GroundUp", 4);
    EXPECT_FALSE(p.movingUp);
    EXPECT_EQ(p.nextRotation, glm::quat(1, 0, 0, 0));
    p.doGround("Ground_MoveUp", 5);
    EXPECT_EQ(s.missions->progressOf(MissionID::GoOverRamp), 2) << "a new ramp after a top credits again";
}

TEST(PlayerGround, AJumpFromARaisedTopAimsAboveItAndFallsToTheGround) {
    RiderScene s;
    Player& p = *s.player;
    p.doGround("GroundUp", 1);
    s.frames(60);
    EXPECT_NEAR(s.y(), p.climbingYPosition, 0.01f);
    p.moveUp();
    EXPECT_FLOAT_EQ(p.nextPosition.y, p.climbingYPosition + p.jumpingHeight);
    // The resting height drops to the ground at take-off already, while the jump's own target is
    // still measured from the top. Without that the rider would come down to hang at the height of
    // a top it has left.
    EXPECT_FLOAT_EQ(p.currentYPosition, p.groundYPosition);
    s.frames(180);
    EXPECT_NEAR(s.y(), p.groundYPosition, 0.01f);
}

// Tops are counted, not flagged: two contacts give 2, leaving one gives 1 and keeps the rider up,
// and only 0 lowers it. With a plain flag, the first exit would drop the rider through the top it
// still stands on.
TEST(PlayerCollider, OverlappingTopsKeepTheRiderUpUntilTheLastIsLeft) {
    RiderScene s;
    Player& p = *s.player;
    const glm::vec3 board = p.boardContainer->transform().position();
    auto& a = s.volume("GroundUp", board, {2, 1, 2});
    auto& b = s.volume("GroundUp", board, {2, 1, 2});
    s.frames(1);
    EXPECT_EQ(p.playerCollider->groundUpCounter, 2);
    EXPECT_FLOAT_EQ(p.currentYPosition, p.climbingYPosition);
    // Moving the volume away leaves the object alive, and the next frame's step is what reports
    // the exit.
    a.transform().setPosition({50, 0, 0});
    s.frames(1);
    EXPECT_EQ(p.playerCollider->groundUpCounter, 1);
    EXPECT_FLOAT_EQ(p.currentYPosition, p.climbingYPosition);
    b.transform().setPosition({50, 0, 0});
    s.frames(1);
    EXPECT_EQ(p.playerCollider->groundUpCounter, 0);
    EXPECT_FLOAT_EQ(p.currentYPosition, p.groundYPosition);
}

TEST(PlayerCollider, GroundContactsDuringTheRiseOfAFlightOnlyLog) {
    RiderScene s;
    Player& p = *s.player;
    // Take-off can still touch the ground it leaves; treating that contact as a landing would end
    // the flight at once, so both the resting height and isGrounded must stay as they were.
    p.fly();
    engine::LogCapture log;
    p.doGround("GroundUp", 7);
    EXPECT_TRUE(log.contains("Grounding ID -> 7 Tag: GroundUp"));
    EXPECT_FLOAT_EQ(p.currentYPosition, p.groundYPosition);
    EXPECT_FALSE(p.isGrounded);
}

TEST(PlayerObstacles, TagsDecideBetweenPushesAndTheEndOfTheRun) {
    struct Case {
        const char* tag;
        bool shielded;
        bool fatal;
        int lane;
    };
    // The rider starts in lane 1. Side tags push one lane, left to 0 and right to 2, without
    // ending the run, while the other tags here are fatal unless a shield is up. The shield does
    // not stop a push.
    const Case cases[] = {
        {"Obstacle", false, true, 1},
        {"Obstacle_Down", false, true, 1},
        {"Obstacle_Vase", false, true, 1},
        {"Obstacle_ChickenOne", false, true, 1},
        {"Obstacle_Avoid", false, true, 1},
        {"Obstacle_Trunk2", false, true, 1},
        {"Obstacle", true, false, 1},
        {"Obstacle_LeftSide", false, false, 0},
        {"Obstacle_LeftSide", true, false, 0},
        {"Obstacle_RightSide", false, false, 2},
    };
    for (const Case& c : cases) {
        // A new scene for each case gives it a new profile too, so the count of played games
        // starts from nothing and a finished run cannot leak into the next case.
        RiderScene s;
        Player& p = *s.player;
        if (c.shielded) p.activateShield();
        // The volume stands far ahead and no frame is run, so the direct call below is the only
        // contact.
        auto& hit = s.volume(c.tag, {0, 0, 30}, {1, 1, 1});
        p.hitObstacle(c.tag, &hit);
        EXPECT_EQ(s.level->isGameOver, c.fatal) << c.tag;
        EXPECT_EQ(s.level->lastObstacleCollided, c.fatal ? &hit : nullptr) << c.tag;
        EXPECT_EQ(p.positionIndex, c.lane) << c.tag;
        if (c.fatal) {
            EXPECT_EQ(MyUtilities::getPlayedGames(), 1);
            EXPECT_EQ(s.skills->deaths, 1);
            p.hitObstacle(c.tag, &hit);
            EXPECT_EQ(MyUtilities::getPlayedGames(), 1) << "a second contact after the end does nothing";
        }
    }
}

TEST(PlayerObstacles, SideBumpersDoNotPushOnARaisedTopAndFlightIsInvincible) {
    RiderScene s;
    Player& p = *s.player;
    // The same tag moves the rider to lane 0 when it is on the floor, as the table of tags shows;
    // on a raised top the lane must stay 1.
    p.doGround("GroundUp", 1);
    p.hitObstacle("Obstacle_LeftSide", nullptr);
    EXPECT_EQ(p.positionIndex, 1);
    p.fly();
    p.hitObstacle("Obstacle", nullptr);
    EXPECT_FALSE(s.level->isGameOver);
}

TEST(PlayerObstacles, TheBodyVolumeReportsObstaclesItTouches) {
    RiderScene s;
    // Here the contact comes from the physics step and not from a direct call, which covers the
    // way from the body's volume to the end of the run.
    s.volume("Obstacle_Up", s.player->col->gameObject().transform().position() + glm::vec3(0, 1.2f, 0), {1, 0.4f, 1});
    s.frames(1);
    EXPECT_TRUE(s.level->isGameOver);
}

TEST(PlayerFlight, RisesCruisesFallsAndLandsWithoutDroppingBelowTheStartSpeed) {
    RiderScene s;
    Player& p = *s.player;
    s.level->movementSpeed = s.level->initialMovementSpeed;
    p.fly();
    EXPECT_FLOAT_EQ(s.level->movementSpeed, s.level->initialMovementSpeed + p.inFlightSpeedBoost);
    EXPECT_FLOAT_EQ(s.camera->target.y, s.camera->cameraFly);
    p.moveUp();
    p.moveDown();
    // A flight holds isJumping, and a crouch that got through would clear it, as it does when it
    // cuts a jump short.
    EXPECT_TRUE(p.isJumping) << "no jump or crouch in flight";
    s.frames(240);
    EXPECT_FALSE(p.isGoingUp);
    EXPECT_GT(s.y(), p.flyHeight - 0.5f);
    // With the start speed at 8 this makes 9, from which taking off a whole boost could go below
    // the start. The landing must leave exactly 8.
    s.level->movementSpeed = s.level->initialMovementSpeed + 1.0f;
    p.flyFall();
    EXPECT_FLOAT_EQ(s.camera->currentCameraSpeed, s.camera->fallCameraSpeed);
    s.frames(600);
    EXPECT_TRUE(p.reachedFloor);
    EXPECT_FALSE(p.isInvincible);
    EXPECT_NEAR(s.y(), p.groundYPosition, 0.1f);
    EXPECT_FLOAT_EQ(s.level->movementSpeed, s.level->initialMovementSpeed);
    EXPECT_FLOAT_EQ(s.camera->currentCameraSpeed, s.camera->cameraSpeed);
}

TEST(PlayerFlight, AFlightThatEndsWhileStillRisingStillLands) {
    RiderScene s;
    Player& p = *s.player;
    p.fly();
    s.frames(5);
    ASSERT_TRUE(p.isGoingUp);
    // Ground contacts during the rise only log, so a landing can register only if cutting the
    // flight short also ends the rise.
    p.flyFall();
    s.frames(600);
    EXPECT_TRUE(p.reachedFloor);
    EXPECT_FALSE(p.isInvincible);
    EXPECT_NEAR(s.y(), p.groundYPosition, 0.1f);
}

TEST(PlayerDeath, DeathEndsPowerUpsVibratesAndReviveReturnsToTheGroundInTheSameLane) {
    RiderScene s;
    Player& p = *s.player;
    ASSERT_TRUE(MyUtilities::hasVibration());
    p.moveRight();
    // Dying on a raised top makes the revive's target telling: the height must go back to the
    // ground while the lane, 2, is kept.
    p.doGround("GroundUp", 1);
    s.frames(30);
    s.level->setGameOver(nullptr);
    EXPECT_EQ(s.device.vibrations, 1);
    EXPECT_EQ(s.skills->deaths, 1);
    EXPECT_FALSE(p.driveParticles->activeSelf());
    // The death pose is reached through the animator, so it is read after a second of frames and
    // not right after the end of the run.
    s.frames(60);
    EXPECT_EQ(p.animationState(), "death");
    s.level->revive();
    EXPECT_FLOAT_EQ(p.nextPosition.y, p.groundYPosition);
    EXPECT_EQ(p.playerCollider->groundUpCounter, 0);
    s.frames(90);
    EXPECT_EQ(p.positionIndex, 2);
    EXPECT_NEAR(s.y(), p.groundYPosition, 0.01f);
    EXPECT_EQ(p.animationState(), "run");
    EXPECT_TRUE(p.driveParticles->activeSelf());
}

TEST(PlayerLooks, ModelsAreReplacedAndTheBoardFollowsTheCharacter) {
    RiderScene s;
    Player& p = *s.player;
    ASSERT_NE(p.currentCharacter, nullptr);
    ASSERT_NE(p.currenBoard, nullptr);
    // Nothing has been saved in the new profile, so these are the default looks.
    EXPECT_EQ(p.currentCharacter->name(), "CharacterMale1");
    EXPECT_EQ(p.currenBoard->name(), "BoardCarpet");
    EXPECT_EQ(p.currenBoard->parent(), p.boardContainer);
    p.setCharacter(Character::Female2, true);
    p.setBoard(Board::Saroukh, false);
    // No frame has run since the change, so the old models must already be out of the scene when
    // the setters return.
    EXPECT_EQ(s.engine.scene().find("CharacterMale1"), nullptr);
    EXPECT_EQ(s.engine.scene().find("BoardCarpet"), nullptr);
    EXPECT_EQ(p.currentCharacter->name(), "CharacterFemale2");
    EXPECT_EQ(p.currenBoard->name(), "BoardSaroukh");
    // The animator belongs to the model, so it has to be fetched anew with each character; the old
    // pointer would refer to a removed one.
    EXPECT_EQ(p.animator, p.currentCharacter->getComponent<engine::Animator>());
    EXPECT_TRUE(p.storeParticles->activeSelf());
    s.frames(30);
    // The pose moves the feet after the constraint has run, so the board is a frame behind.
    const glm::vec3 feet = p.currentCharacter->findDescendant("Feet")->transform().position();
    EXPECT_NEAR(glm::distance(p.boardContainer->transform().position(), feet), 0.0f, 0.02f);
}

TEST(PlayerLooks, TheShowcaseSpinEndsFacingTheCameraOrTheRoad) {
    RiderScene s(false);
    Player& p = *s.player;
    p.facePlayer(true);
    EXPECT_FALSE(p.driveParticles->activeSelf());
    s.frames(120);
    EXPECT_FALSE(p.isRotating);
    // A forward z of -1 points back at the camera, which stands at negative z; the road lies
    // towards +1.
    EXPECT_NEAR(std::abs(p.transform().forward().z + 1.0f), 0.0f, 1e-4f);
    p.facePlayer(false);
    s.frames(120);
    EXPECT_NEAR(p.transform().forward().z, 1.0f, 1e-4f);
    EXPECT_TRUE(p.driveParticles->activeSelf());
}

TEST(PlayerLooks, EveryCharacterAndBoardTemplateBuilds) {
    RiderScene s;
    // The name tables give the number of enumerators, so a look added there is built here without
    // a change to the test.
    for (std::size_t i = 0; i < characterNames.size(); ++i) {
        s.player->setCharacter(static_cast<Character>(i), false);
        ASSERT_NE(s.player->currentCharacter, nullptr);
        EXPECT_NE(s.player->animator, nullptr);
    }
    for (std::size_t i = 0; i < boardNames.size(); ++i) {
        s.player->setBoard(static_cast<Board>(i), false);
        ASSERT_NE(s.player->currenBoard, nullptr);
        EXPECT_GT(s.player->currenBoard->childCount(), 2u) << boardNames[i];
    }
    s.frames(1);
}

// A rider steering into the flank of a long obstacle bounces back to its lane and lives.
TEST(PlayerObstacles, TheFlankOfALongObstaclePushesTheRiderBack) {
    struct Case {
        const char* templateName;
        int from;
        bool towardsRight;
    };
    for (const Case& c : {Case{"RampCont", 0, true}, Case{"RampCont", 2, false}, Case{"Boat", 0, true}, Case{"MovingCart", 2, false}}) {
        RiderScene s;
        ObstacleTemplates::registerAll(s.engine.templates());
        Player& p = *s.player;
        // At most one of these loops runs: from 0 gives one move left, from 2 gives one move
        // right.
        for (int i = 1; i > c.from; --i) p.moveLeft();
        for (int i = 1; i < c.from; ++i) p.moveRight();
        s.frames(60);
        engine::GameObject* body = s.engine.templates().instantiate(c.templateName);
        ASSERT_NE(body, nullptr);
        body->transform().setPosition({0.0f, 0.1f, -1.5f});
        // One frame passes with the obstacle in the middle lane and the rider still beside it, so
        // the contact comes from the steering alone.
        s.frames(1);
        if (c.towardsRight) p.moveRight();
        else p.moveLeft();
        s.frames(60);
        EXPECT_FALSE(s.level->isGameOver) << c.templateName;
        // The move makes the middle lane the target first; the push from the flank then has to
        // restore both the lane number and, after the frames, the position.
        EXPECT_EQ(p.positionIndex, c.from) << c.templateName;
        EXPECT_NEAR(s.x(), p.allowedPositions[static_cast<std::size_t>(c.from)], 0.05f) << c.templateName;
    }
}

}  // namespace
