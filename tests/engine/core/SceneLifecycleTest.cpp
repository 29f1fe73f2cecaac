/*
 * Drives objects and components through their life and compares the order of hooks with an
 * expected list. Recorder appends a line to the shared journal for each hook it gets; the fixture
 * empties the journal before each test, and tests clear it again where only later hooks matter.
 * Hooks for waking and enabling run at once inside the call that causes them, start, update and
 * late hooks run inside engine.step(), and destruction or scene loads asked for during a step wait
 * until its end. Scene loads are judged by object counts and look-ups instead of the journal.
 */
#include "engine/core/Engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> journal;

// Writes every hook it receives into the journal as "name:hook".
class Recorder : public Component {
public:
    explicit Recorder(std::string label) : label(std::move(label)) {}
    std::function<void()> onUpdate;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        // Noted before the callback, so whatever the callback creates or destroys appears after
        // this update.
        note("update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override { note("late"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* hook) { journal.push_back(label + ":" + hook); }
    std::string label;
};

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
    Scene& scene = engine.scene();
};

TEST_F(SceneLifecycle, ActivationFollowsTheWholeParentChainAndHooksFireOnlyOnChange) {
    GameObject& root = scene.createObject("root", nullptr, false);
    GameObject& mid = scene.createObject("mid", &root);
    GameObject& leaf = scene.createObject("leaf", &mid);
    // The leaf gets its recorder first, yet the parent wakes first below: waking goes down the
    // tree, not by order of creation.
    leaf.addComponent<Recorder>("leaf");
    mid.addComponent<Recorder>("mid");
    EXPECT_TRUE(journal.empty()) << "nothing wakes under an inactive parent";
    EXPECT_FALSE(leaf.activeInHierarchy());

    root.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"mid:awake", "mid:enable", "leaf:awake", "leaf:enable"}));
    journal.clear();

    // The leaf goes off by itself first, so switching off mid finds it inactive and adds no second
    // leaf:disable.
    leaf.setActive(false);
    mid.setActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf:disable", "mid:disable"}));
    journal.clear();

    root.setActive(false);
    root.setActive(true);
    EXPECT_TRUE(journal.empty()) << "mid stays inactive by its own flag";
    mid.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"mid:enable"})) << "awake runs once; leaf is still off";
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.parent()->activeInHierarchy());
}

TEST_F(SceneLifecycle, StartRunsOnceBeforeTheFirstUpdateAndDisabledComponentsSkipFrames) {
    GameObject& object = scene.createObject("o");
    auto& recorder = object.addComponent<Recorder>("o");
    engine.step(0.016f);
    engine.step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"o:awake", "o:enable", "o:start", "o:update", "o:late", "o:update",
                                                 "o:late"}));
    journal.clear();
    recorder.setEnabled(false);
    // This step records nothing, and the next one brings no second start: enabling again only
    // repeats the enable hook.
    engine.step(0.016f);
    recorder.setEnabled(true);
    engine.step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"o:disable", "o:enable", "o:update", "o:late"}));
}

TEST_F(SceneLifecycle, ComponentEnabledDuringAFrameStartsInTheNextOne) {
    GameObject& spawner = scene.createObject("spawner");
    auto& recorder = spawner.addComponent<Recorder>("spawner");
    GameObject* spawned = nullptr;
    recorder.onUpdate = [&] {
        if (!spawned) {
            spawned = &scene.createObject("child");
            // awake and enable run inside this call, in the middle of the spawner's update; start,
            // update and late wait for the next step.
            spawned->addComponent<Recorder>("child");
        }
    };
    engine.step(0.016f);
    engine.step(0.016f);
    const std::vector<std::string> expected{"spawner:awake", "spawner:enable", "spawner:start", "spawner:update",
                                            "child:awake",   "child:enable",   "spawner:late",  "child:start",
                                            "spawner:update", "child:update",  "spawner:late",  "child:late"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneLifecycle, DestroyDuringAHookTakesEffectAtTheEndOfTheFrame) {
    GameObject& victim = scene.createObject("victim");
    scene.createObject("part", &victim).addComponent<Recorder>("part");
    GameObject& killer = scene.createObject("killer");
    auto& recorder = killer.addComponent<Recorder>("killer");
    // The victim's recorder is added after the killer's, so the destroy call comes before its turn
    // to update.
    victim.addComponent<Recorder>("victim");
    // The first step uses up the awake, enable and start hooks, leaving only the frame under test
    // in the journal.
    engine.step(0.016f);
    journal.clear();

    recorder.onUpdate = [&] {
        scene.destroy(victim);
        EXPECT_NE(scene.find("victim"), nullptr) << "still there until the frame ends";
    };
    engine.step(0.016f);
    // "part" was created before the killer, so its frame hook comes first; after the destroy
    // call neither it nor the victim gets a frame or late hook.
    const std::vector<std::string> expected{"part:update", "killer:update", "killer:late",  "part:disable",
                                            "victim:disable", "part:destroy", "victim:destroy"};
    // At the end of the frame both disable hooks run before the first destroy hook, the part's
    // ahead of the victim's each time.
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene.find("victim"), nullptr);
    EXPECT_EQ(scene.find("part"), nullptr);
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(SceneLifecycle, SceneLoadDuringAFrameHappensAtItsEndAndKeepsPersistentObjects) {
    int builds = 0;
    // The builder only runs when the scene is really loaded; the call inside update returns true
    // but leaves builds at 0 until the step ends.
    engine.registerScene("Next", [&](Engine& e) {
        ++builds;
        e.scene().createObject("fresh");
    });
    GameObject& keeper = scene.createObject("keeper");
    keeper.setPersistent(true);
    scene.createObject("child-of-keeper", &keeper);
    auto& recorder = scene.createObject("loader").addComponent<Recorder>("loader");
    recorder.onUpdate = [&] {
        EXPECT_TRUE(engine.loadScene("Next"));
        EXPECT_EQ(builds, 0);
    };
    engine.step(0.016f);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(engine.activeSceneName(), "Next");
    EXPECT_NE(scene.find("keeper"), nullptr);
    EXPECT_NE(scene.find("child-of-keeper"), nullptr);
    EXPECT_NE(scene.find("fresh"), nullptr);
    EXPECT_EQ(scene.find("loader"), nullptr);
    EXPECT_FALSE(engine.loadScene("Nowhere"));
}

// A holder that lets its items go to the root when it is switched off, as pooled items do.
class LettingGo : public Component {
protected:
    // The loop ends because setParent(nullptr) takes the last child off the list each time;
    // iterating over the list instead would walk a container that changes underneath.
    void onDisable() override {
        while (!gameObject().children().empty()) gameObject().children().back()->setParent(nullptr);
    }
};

TEST_F(SceneLifecycle, ObjectsHandedToTheRootWhileTheirSceneDiesDieWithIt) {
    // The tree is pool, holder, item, inner; holder and item each hand their child to the root
    // when they are disabled during the teardown.
    engine.registerScene("Next", [](Engine& e) {
        GameObject& pool = e.scene().createObject("pool");
        GameObject& holder = e.scene().createObject("holder", &pool);
        holder.addComponent<LettingGo>();
        e.scene().createObject("item", &holder).addComponent<LettingGo>();
        e.scene().createObject("inner", e.scene().find("item"));
    });
    engine.loadScene("Next");
    const std::size_t fresh = scene.objectCount();
    for (int i = 0; i < 3; ++i) {
        engine.loadScene("Next");
        // An object that slipped out to the root and survived a load would push the count above
        // the first one.
        EXPECT_EQ(scene.objectCount(), fresh);
    }
}

TEST_F(SceneLifecycle, TemplatesBuildFreshTaggedTreesAndWakeThemWhole) {
    engine.templates().add("Coin", "Coin", [](GameObject& root) {
        root.addComponent<Recorder>("coin");
        engine::GameObject& mesh = root.scene().createObject("mesh", &root);
        mesh.addComponent<Recorder>("mesh");
    });
    GameObject* a = engine.templates().instantiate("Coin");
    GameObject* b = engine.templates().instantiate("Coin", nullptr, false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->tag(), "Coin");
    EXPECT_EQ(a->name(), "Coin");
    EXPECT_NE(a->findChild("mesh"), nullptr);
    // These are a's hooks alone: b was built inactive and adds none.
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:awake", "coin:enable", "mesh:awake", "mesh:enable"}));
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_EQ(engine.templates().instantiate("Nothing"), nullptr);
}

}  // namespace
