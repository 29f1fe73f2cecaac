// The camera's targets and speeds as the rider moves, its roll with the bend, and the shadow.
#include "tests/game/player/RiderFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/Player.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelDataFile.hpp"
#include "game/run/LevelManager.hpp"

#include <gtest/gtest.h>

namespace {

using namespace game;
using ridertest::RiderScene;

TEST(CameraFollow, TakeOffAndFallSwitchHeightsSpeedsAndDepth) {
    RiderScene s;
    CameraFollow& c = *s.camera;
    // The fixture places the camera 3.4 up, and a fall must bring it back to that height.
    const float baseY = c.cameraY;
    EXPECT_FLOAT_EQ(baseY, 3.4f);
    EXPECT_FLOAT_EQ(c.currentCameraSpeed, c.cameraSpeed);
    s.player->fly();
    EXPECT_FLOAT_EQ(c.target.y, 10.0f);
    EXPECT_FLOAT_EQ(c.currentCameraSpeed, c.flyCameraSpeed);
    // Negative because the offset counts from the target's depth: the camera settles
    // zTrasholdInFlight behind target.z.
    EXPECT_FLOAT_EQ(c.zTrashold, -c.zTrasholdInFlight);
    s.frames(300);
    EXPECT_NEAR(c.transform().position().y, 10.0f, 0.05f);
    EXPECT_NEAR(c.transform().position().z, c.target.z - c.zTrasholdInFlight, 0.05f);
    s.player->flyFall();
    EXPECT_FLOAT_EQ(c.zTrashold, 0.0f);
    EXPECT_FLOAT_EQ(c.target.y, baseY);
    EXPECT_FLOAT_EQ(c.currentCameraSpeed, c.fallCameraSpeed);
    // Ten seconds at 60 frames each cover the descent, by whose end the fall speed has given way
    // to the normal one.
    s.frames(600);
    EXPECT_FLOAT_EQ(c.currentCameraSpeed, c.cameraSpeed);
    EXPECT_NEAR(c.transform().position().y, baseY, 0.05f);
}

TEST(CameraFollow, RollFollowsTheBendDuringARun) {
    struct Case {
        float leftRight;
        float roll;
    };
    // The roll is the share of the largest bend times the largest angle: -1.5 / 3 * 8 = -4.
    for (const Case& c : {Case{3.0f, 8.0f}, Case{0.0f, 0.0f}, Case{-1.5f, -4.0f}}) {
        RiderScene s;
        LevelDataFile data;
        data.leftRightMaxCurve = 3.0f;
        data.maxAngel = 8.0f;
        s.manager->levelDataFile = &data;
        s.level->leftRight = c.leftRight;
        s.frames(1);
        const float z = s.camera->transform().eulerAngles().z;
        // Euler angles may read from 0 to 360, so a roll of -4 can arrive as 356; taking off 360
        // restores the sign.
        EXPECT_NEAR(z > 180.0f ? z - 360.0f : z, c.roll, 1e-3f) << c.leftRight;
        // data is destroyed before s at the end of each pass, so the manager must not keep its
        // address.
        s.manager->levelDataFile = nullptr;
    }
}

TEST(Shadow, StaysAtItsHeightUnderTheRider) {
    RiderScene s;
    engine::GameObject* shadow = s.engine.scene().find("Shadow");
    ASSERT_NE(shadow, nullptr);
    const float y = shadow->transform().position().y;
    s.player->moveRight();
    s.player->moveUp();
    // Jump and lane change run together and each frame is checked, so a shadow that rises or lags
    // even briefly fails.
    for (int i = 0; i < 30; ++i) {
        s.frames(1);
        EXPECT_FLOAT_EQ(shadow->transform().position().y, y);
        EXPECT_FLOAT_EQ(shadow->transform().position().x, s.x());
    }
}

}  // namespace
