/*
 * Steps a whole Engine frame by frame and checks which trigger contacts are reported and how a
 * body moves. The fixture's rider has a volume built with a third argument of true, while items
 * are built without it, and overlaps are worked out when frame() runs. Each side's ContactLog
 * turns its callbacks into strings, so a test places objects, steps, and then compares the logs.
 * The body test uses the same step, adding up sixty of them to make one second.
 */
#include "engine/core/Engine.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/TriggerVolume.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts the contacts its object hears, by the other side's object name.
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    // Makes the object go inactive from inside its own callback, while the physics step is still
    // handing out contacts.
    bool switchOffOnEnter = false;

protected:
    void onTriggerEnter(TriggerVolume& other) override {
        events.push_back("enter " + other.gameObject().name());
        if (switchOffOnEnter) gameObject().setActive(false);
    }
    void onTriggerExit(TriggerVolume& other) override { events.push_back("leave " + other.gameObject().name()); }
};

struct Physics : ::testing::Test {
    Engine engine;
    // Members are built in this order: the engine makes the rider, and the rider takes the
    // components, so none may move above what it uses.
    GameObject& rider = engine.scene().createObject("rider");
    TriggerVolume& body = rider.addComponent<TriggerVolume>(glm::vec3(0), glm::vec3(1), true);
    ContactLog& riderLog = rider.addComponent<ContactLog>();

    // The scene owns the object. Its volume lacks the third argument, so it makes contact with the
    // rider's volumes but not with another item.
    GameObject& item(const std::string& name, glm::vec3 at) {
        GameObject& o = engine.scene().createObject(name);
        o.transform().setPosition(at);
        o.addComponent<TriggerVolume>(glm::vec3(0), glm::vec3(1));
        o.addComponent<ContactLog>();
        return o;
    }
    void frame() { engine.step(1.0f / 60.0f); }
};

TEST_F(Physics, OverlapGivesOneEnterToEachSideAndOneLeaveWhenItParts) {
    GameObject& coin = item("coin", {0, 0, 5});
    auto& coinLog = *coin.getComponent<ContactLog>();
    frame();
    EXPECT_TRUE(riderLog.events.empty());
    coin.transform().setPosition({0.5f, 0, 0});
    frame();
    // The second frame proves that a lasting overlap is not reported again.
    frame();
    EXPECT_EQ(riderLog.events, (std::vector<std::string>{"enter coin"}));
    EXPECT_EQ(coinLog.events, (std::vector<std::string>{"enter rider"}));
    coin.transform().setPosition({0, 0, -3});
    frame();
    EXPECT_EQ(riderLog.events, (std::vector<std::string>{"enter coin", "leave coin"}));
    EXPECT_EQ(coinLog.events, (std::vector<std::string>{"enter rider", "leave rider"}));
}

TEST_F(Physics, AVolumeDisabledWhileOverlappingGivesNoFurtherEvent) {
    GameObject& wall = item("wall", {0, 0, 0});
    frame();
    ASSERT_EQ(riderLog.events.size(), 1u);
    wall.setActive(false);
    frame();
    // Moving apart while off must not bring a late leave either, so the log stays at one entry.
    wall.transform().setPosition({0, 0, 10});
    frame();
    EXPECT_EQ(riderLog.events.size(), 1u);
    EXPECT_EQ(engine.physics().contactCount(), 0u);
    wall.setActive(true);
    wall.transform().setPosition({0, 0, 0});
    frame();
    EXPECT_EQ(riderLog.events.back(), "enter wall") << "enabled again inside: a fresh enter";
}

TEST_F(Physics, TwoRiderVolumesInsideOneItemGiveTheItemTwoEntersUnlessItSwitchesOff) {
    GameObject& magnet = engine.scene().createObject("magnet", &rider);
    // The magnet's volume is wider than the rider's, and a coin at 0.2 lies inside both. The log's
    // order is compared too: rider, then magnet.
    magnet.addComponent<TriggerVolume>(glm::vec3(0), glm::vec3(4), true);
    GameObject& coin = item("coin", {0.2f, 0, 0});
    auto& coinLog = *coin.getComponent<ContactLog>();
    frame();
    EXPECT_EQ(coinLog.events, (std::vector<std::string>{"enter rider", "enter magnet"}));

    GameObject& second = item("second", {0, 0, 20});
    auto& secondLog = *second.getComponent<ContactLog>();
    secondLog.switchOffOnEnter = true;
    second.transform().setPosition({0, 0, 0});
    frame();
    EXPECT_EQ(secondLog.events.size(), 1u) << "switched off after the first enter";
}

TEST_F(Physics, VolumesOfStillObjectsNeverTouchEachOther) {
    // At height 5 both are clear of the rider and only 0.1 apart, so a contact could come only
    // from this pair.
    item("a", {0, 5, 0});
    item("b", {0, 5, 0.1f});
    frame();
    EXPECT_EQ(engine.physics().contactCount(), 0u);
}

TEST(PhysicsBodies, GravityVelocityImpulsesAndKinematicBodies) {
    Engine engine;
    GameObject& prop = engine.scene().createObject("prop");
    Body& body = prop.addComponent<Body>();
    body.useGravity = false;
    // Sixty steps of 1/60 s make one second, so an impulse of 10 that moves the prop 10 units has
    // acted as a velocity of 10.
    body.addImpulse({0, 10, 5});
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 60.0f);
    EXPECT_NEAR(prop.transform().position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(prop.transform().position().z, 5.0f, 1e-3f);

    body.useGravity = true;
    body.velocity = glm::vec3(0);
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 60.0f);
    // One second of free fall is about 4.9 units, so a bound of 4 leaves room for the error of
    // stepping.
    EXPECT_LT(prop.transform().position().y, 10.0f - 4.0f);
    EXPECT_NEAR(body.velocity.y, -9.81f, 1e-3f);

    body.isKinematic = true;
    const glm::vec3 at = prop.transform().position();
    body.addImpulse({0, 100, 0});
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(prop.transform().position(), at);

    engine.time().setTimeScale(0.0f);
    body.isKinematic = false;
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(prop.transform().position(), at) << "bodies stand still while time is stopped";
}

}  // namespace
