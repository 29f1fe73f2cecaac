// The scene keeps activity, world values and the frame's hook lists from one change to the
// next instead of working them out on every question. These tests work them out the long way
// (walking the parents, visiting every component) and hold the kept values against them.
#include "engine/core/Engine.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The hook calls in the order they happened. It is shared by the whole program, so a test clears
// it just before the frame it wants to look at.
std::vector<std::string> journal;

// Writes its label on update and the label with ":late" on lateUpdate; the colon is what later
// tells the two apart, so a label must not contain one. The label is written before onUpdate runs,
// so a probe that destroys or disables itself there is still in the journal.
class Probe : public Component {
public:
    explicit Probe(std::string label) : label(std::move(label)) {}
    std::function<void()> onUpdate;
    const std::string label;

protected:
    void update() override {
        journal.push_back(label);
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override { journal.push_back(label + ":late"); }
};

// A component with neither frame hook: it must never be listed for one.
class Quiet : public Component {};

// Only a late hook, declared private: still found.
class LateOnly : public Component {
    void lateUpdate() override { journal.push_back("late-only:late"); }
};

// A destroyed object counts as inactive whatever its flags say; otherwise one switched-off
// ancestor is enough.
bool walkedActive(const GameObject& object) {
    if (object.isDestroyed()) return false;
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

// The parent's matrix stands on the left, so a point goes through the local matrix first and the
// root's last.
glm::mat4 walkedMatrix(const Transform& t) {
    return t.parent() ? walkedMatrix(*t.parent()) * t.localMatrix() : t.localMatrix();
}

glm::quat walkedRotation(const Transform& t) {
    return t.parent() ? walkedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Scales are multiplied axis by axis and rotations between the levels are left out, so under an
// uneven, turned parent this is not the full stretch that the matrix holds.
glm::vec3 walkedScale(const Transform& t) {
    return t.parent() ? walkedScale(*t.parent()) * t.localScale() : t.localScale();
}

// Scales, turns, then moves the point, and hands the result to the parent as a point in its space.
// With scale 2, no turn and position (1, 0, 0), the local point (3, 0, 0) becomes (7, 0, 0) there.
glm::vec3 walkedPoint(const Transform& t, const glm::vec3& local) {
    const glm::vec3 inParent = t.localPosition() + t.localRotation() * (t.localScale() * local);
    return t.parent() ? walkedPoint(*t.parent(), inParent) : inParent;
}

// A local position is already a point in the parent's space, so the climb starts at the parent and
// the object's own turn and scale play no part.
glm::vec3 walkedPosition(const Transform& t) {
    return t.parent() ? walkedPoint(*t.parent(), t.localPosition()) : t.localPosition();
}

// The tolerance grows with the distance from the origin, as float error does: 0.0001 at the
// origin, 0.001 for a point 9 units away. The 1 keeps it above zero when b is zero.
bool near(const glm::vec3& a, const glm::vec3& b) {
    const float tolerance = 1e-4f * (1.0f + glm::length(b));
    return glm::length(a - b) <= tolerance;
}

// Every object's kept activity and world values against the walked ones. Matrix, rotation and
// scale are composed in the same order as the walk, so they match to the bit; positions come
// from the matrix and may differ in the last bits.
void expectKeptEqualsWalked(const Scene& scene, const std::string& when) {
    for (const auto& object : scene.objects()) {
        const std::string what = when + ", object " + object->name();
        EXPECT_EQ(object->activeInHierarchy(), walkedActive(*object)) << what;
        const Transform& t = object->transform();
        EXPECT_EQ(t.localToWorldMatrix(), walkedMatrix(t)) << what;
        EXPECT_EQ(t.rotation(), walkedRotation(t)) << what;
        EXPECT_EQ(t.lossyScale(), walkedScale(t)) << what;
        EXPECT_TRUE(near(t.position(), walkedPosition(t))) << what;
        // Three different lengths and mixed signs, so that swapped axes or a missing scale cannot
        // cancel out.
        const glm::vec3 probe{0.5f, -2.0f, 3.0f};
        EXPECT_TRUE(near(t.transformPoint(probe), walkedPoint(t, probe))) << what;
        for (const auto& component : object->allComponents())
            EXPECT_EQ(component->isActiveAndEnabled(), walkedActive(*object) && component->enabled()) << what;
    }
}

// The frame hooks the next frame must call, found by visiting every component in creation
// order: every live one, those not started yet starting in that same frame.
std::vector<std::string> walkedFrameHooks(const Scene& scene) {
    std::vector<const Probe*> probes;
    for (const auto& object : scene.objects())
        for (const auto& component : object->allComponents())
            if (auto* probe = dynamic_cast<const Probe*>(component.get())) probes.push_back(probe);
    // Objects move in the scene's list when others go; creation order is the labels' order.
    std::sort(probes.begin(), probes.end(), [](const Probe* a, const Probe* b) { return a->label < b->label; });
    std::vector<std::string> hooks;
    for (const Probe* probe : probes)
        if (walkedActive(probe->gameObject()) && probe->enabled()) hooks.push_back(probe->label);
    return hooks;
}

// grand > parent > child > leaf, and a second root; scales are uneven so that the order of
// composition shows.
struct Tree {
    // The order of these members matters: the scene belongs to the engine, each object needs its
    // parent made before it, and the probes are added last. The labels' letters follow the order
    // of creation, which walkedFrameHooks sorts by.
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& grand = scene.createObject("grand");
    GameObject& parent = scene.createObject("parent", &grand);
    GameObject& child = scene.createObject("child", &parent);
    GameObject& leaf = scene.createObject("leaf", &child);
    GameObject& other = scene.createObject("other");
    Probe& grandProbe = grand.addComponent<Probe>("a-grand");
    Probe& parentProbe = parent.addComponent<Probe>("b-parent");
    Probe& childProbe = child.addComponent<Probe>("c-child");
    Probe& leafProbe = leaf.addComponent<Probe>("d-leaf");
    Probe& otherProbe = other.addComponent<Probe>("e-other");

    Tree() {
        grand.transform().setLocalPosition({1, 2, 3});
        grand.transform().setLocalEulerAngles({0, 30, 0});
        grand.transform().setLocalScale({2, 1, 1});
        parent.transform().setLocalPosition({0, 1, 0});
        parent.transform().setLocalEulerAngles({45, 0, 0});
        parent.transform().setLocalScale({1, 3, 1});
        child.transform().setLocalPosition({1, 0, 2});
        child.transform().setLocalEulerAngles({0, 0, 60});
        leaf.transform().setLocalPosition({0, 0.5f, -1});
        other.transform().setLocalPosition({-4, 0, 1});
        other.transform().setLocalEulerAngles({0, 0, 90});
        other.transform().setLocalScale({0.5f, 0.5f, 2});
        for (GameObject* o : {&grand, &parent, &child, &leaf, &other}) {
            o->addComponent<Quiet>();
            // The value is thrown away; the read is there so that world values have been asked for
            // before a case changes anything, and stale ones would show.
            o->transform().position();
        }
        // The first frame gets the components started, so the cases work on a tree that is already
        // running.
        engine.step(0.016f);
    }

    // A frame whose frame hooks are exactly the walked ones of the scene as it stood before.
    void stepExpectingWalkedHooks(const std::string& when) {
        // Taken before the step, since hooks may change the scene while the frame runs.
        const std::vector<std::string> expected = walkedFrameHooks(scene);
        journal.clear();
        engine.step(0.016f);
        std::vector<std::string> frameHooks;
        for (const std::string& entry : journal)
            if (entry.find(':') == std::string::npos) frameHooks.push_back(entry);
        EXPECT_EQ(frameHooks, expected) << when;
        // The count is held against a fresh walk, because the frame itself may have added or
        // removed hooks.
        EXPECT_EQ(scene.updateHookCount(), walkedFrameHooks(scene).size()) << when;
    }
};

struct HierarchyCase {
    const char* name;
    std::function<void(Tree&)> act;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const HierarchyCase& c, std::ostream* out) { *out << c.name; }

class HierarchyCache : public ::testing::TestWithParam<HierarchyCase> {};

// The act may step frames of its own. A hook it leaves in a probe would run again in the frame
// checked afterwards, which is why the cases clear theirs.
TEST_P(HierarchyCache, KeptActivityWorldValuesAndHookListsEqualTheWalkedOnes) {
    journal.clear();
    Tree tree;
    expectKeptEqualsWalked(tree.scene, "before");
    GetParam().act(tree);
    expectKeptEqualsWalked(tree.scene, "after");
    tree.stepExpectingWalkedHooks("the frame after");
    expectKeptEqualsWalked(tree.scene, "a frame later");
}

const HierarchyCase hierarchyCases[] = {
    {"ReparentKeepingWorldValues",
     [](Tree& t) {
         const glm::vec3 before = t.child.transform().position();
         const glm::quat rotationBefore = t.child.transform().rotation();
         t.child.setParent(&t.other, true);
         EXPECT_TRUE(near(t.child.transform().position(), before));
         // A quaternion and its negative are the same rotation, so the size of the dot product is
         // compared with 1, not its sign.
         EXPECT_GT(std::abs(glm::dot(t.child.transform().rotation(), rotationBefore)), 1.0f - 1e-5f);
     }},
    {"ReparentKeepingLocalValues",
     [](Tree& t) {
         const glm::vec3 local = t.child.transform().localPosition();
         t.child.setParent(&t.other, false);
         EXPECT_EQ(t.child.transform().localPosition(), local);
         EXPECT_TRUE(near(t.child.transform().position(), t.other.transform().transformPoint(local)));
     }},
    {"ReparentToTheRootAndBack",
     [](Tree& t) {
         t.parent.setParent(nullptr);
         // Reads the leaf while its parent chain ends at the detached object, so the second move
         // has freshly worked-out values to replace.
         t.leaf.transform().position();
         t.parent.setParent(&t.other, false);
     }},
    {"ParentMovedThenChildRead",
     [](Tree& t) {
         t.leaf.transform().position();
         t.grand.transform().setLocalPosition({5, -1, 0});
         t.grand.transform().setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 0, 1)));
         t.parent.transform().setLocalScale({2, 2, 0.5f});
         // Three changes on two levels lie between this read and the last; the leaf itself was not
         // touched, so its value must follow from its ancestors.
         EXPECT_TRUE(near(t.leaf.transform().position(), walkedPosition(t.leaf.transform())));
         t.grand.transform().translate({0, 0, 4});
         t.parent.transform().setRotation(glm::angleAxis(0.3f, glm::vec3(1, 0, 0)));
     }},
    {"ChildReadBetweenTwoMovesOfItsParentInOneFrame",
     [](Tree& t) {
         // The read in the middle brings the leaf up to date within the frame. The second move
         // must mark it stale again; a rule of one refresh per frame would keep the position from
         // between the moves.
         t.otherProbe.onUpdate = [&t] {
             t.parent.transform().setLocalPosition(t.parent.transform().localPosition() + glm::vec3(0, 0, 1));
             EXPECT_TRUE(near(t.leaf.transform().position(), walkedPosition(t.leaf.transform())));
             t.parent.transform().setLocalPosition(t.parent.transform().localPosition() + glm::vec3(1, 0, 0));
         };
         t.engine.step(0.016f);
         t.otherProbe.onUpdate = nullptr;
     }},
    {"DeactivatingAGrandparent",
     [](Tree& t) {
         t.grand.setActive(false);
         EXPECT_FALSE(t.leaf.activeInHierarchy());
         EXPECT_FALSE(t.leafProbe.isActiveAndEnabled());
         // Four of the five probes sit under grand. The count drops at once, before any frame is
         // stepped.
         EXPECT_EQ(t.scene.updateHookCount(), 1u) << "only the other root is left";
         journal.clear();
         t.engine.step(0.016f);
         EXPECT_EQ(journal, (std::vector<std::string>{"e-other", "e-other:late"}));
     }},
    {"DeactivatingAGrandparentThenReactivating",
     [](Tree& t) {
         // The child is switched off by its own flag first, so turning grand off and on again
         // brings back the parent but neither the child nor the leaf below it.
         t.child.setActive(false);
         t.grand.setActive(false);
         t.grand.setActive(true);
         EXPECT_TRUE(t.parent.activeInHierarchy());
         EXPECT_FALSE(t.leaf.activeInHierarchy()) << "the child keeps its own flag";
     }},
    {"EnablingDuringAFrameHook",
     [](Tree& t) {
         // Both were started before; the one made later than the caller runs in this frame,
         // the one made earlier in the next, as with a walk over the creation order.
         t.grandProbe.setEnabled(false);
         t.leafProbe.setEnabled(false);
         t.childProbe.onUpdate = [&t] {
             t.grandProbe.setEnabled(true);
             t.leafProbe.setEnabled(true);
         };
         journal.clear();
         t.engine.step(0.016f);
         // The a-grand probe misses its update, as its turn had passed, but gets its late hook:
         // those run after the updates, and by then it is enabled.
         EXPECT_EQ(journal, (std::vector<std::string>{"b-parent", "c-child", "d-leaf", "e-other", "a-grand:late",
                                                      "b-parent:late", "c-child:late", "d-leaf:late",
                                                      "e-other:late"}));
         t.childProbe.onUpdate = nullptr;
     }},
    {"DisablingAndEnablingAgainWithinAFrameHook",
     [](Tree& t) {
         // The caller takes itself and a later probe off the lists and puts both back while the
         // update list is being walked.
         t.parentProbe.onUpdate = [&t] {
             t.leafProbe.setEnabled(false);
             t.parentProbe.setEnabled(false);
             t.leafProbe.setEnabled(true);
             t.parentProbe.setEnabled(true);
         };
         journal.clear();
         t.engine.step(0.016f);
         // Five updates and five late hooks: nothing is lost and nothing is called twice.
         EXPECT_EQ(journal.size(), 10u);
         EXPECT_EQ(t.scene.updateHookCount(), 5u);
         EXPECT_EQ(t.scene.lateUpdateHookCount(), 5u);
         t.parentProbe.onUpdate = nullptr;
     }},
    {"ActivatingASubtreeDuringAFrameHook",
     [](Tree& t) {
         t.parent.setActive(false);
         t.engine.step(0.016f);
         // The e-other probe updates last, so the three probes it wakes are too late for this
         // frame's updates and appear in it only with their late hooks.
         t.otherProbe.onUpdate = [&t] { t.parent.setActive(true); };
         journal.clear();
         t.engine.step(0.016f);
         EXPECT_EQ(journal, (std::vector<std::string>{"a-grand", "e-other", "a-grand:late", "b-parent:late",
                                                      "c-child:late", "d-leaf:late", "e-other:late"}));
         t.otherProbe.onUpdate = nullptr;
     }},
    {"DestroyingDuringAHook",
     [](Tree& t) {
         // Destroying the child takes the leaf with it, and takes effect at once: neither is
         // called in this frame, although both come after the caller.
         t.grandProbe.onUpdate = [&t] { t.scene.destroy(t.child); };
         journal.clear();
         t.engine.step(0.016f);
         EXPECT_EQ(journal, (std::vector<std::string>{"a-grand", "b-parent", "e-other", "a-grand:late",
                                                      "b-parent:late", "e-other:late"}));
         EXPECT_EQ(t.scene.find("leaf"), nullptr);
         t.grandProbe.onUpdate = nullptr;
     }},
    {"DestroyingItselfAndALaterObjectDuringAHook",
     [](Tree& t) {
         // The parent's subtree and the second root go while the parent's own hook is running,
         // which leaves grand as the one object and one hook.
         t.parentProbe.onUpdate = [&t] {
             t.scene.destroy(t.parent);
             t.scene.destroy(t.other);
         };
         t.engine.step(0.016f);
         EXPECT_EQ(t.scene.objectCount(), 1u);
         EXPECT_EQ(t.scene.updateHookCount(), 1u);
     }},
    {"NewChildUnderAMovedParentDuringAHook",
     [](Tree& t) {
         t.otherProbe.onUpdate = [&t] {
             t.child.transform().setLocalPosition({3, 3, 3});
             GameObject& fresh = t.scene.createObject("fresh", &t.child);
             fresh.transform().setLocalPosition({1, 1, 1});
             // The label sorts after the others, so label order still equals creation order for
             // the walked list.
             fresh.addComponent<Probe>("f-fresh");
             t.otherProbe.onUpdate = nullptr;
         };
         t.engine.step(0.016f);
     }},
};

// The last argument names each test after its case; GoogleTest wants such names unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, HierarchyCache, ::testing::ValuesIn(hierarchyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hundreds of random changes, each followed by a check of every kept value: moves, turns,
// scales, reparenting both ways, activation and enabling, in any order and at any depth.
TEST(HierarchyCacheMixed, KeptValuesFollowEveryChangeInAnyOrder) {
    journal.clear();
    Tree tree;
    std::vector<GameObject*> objects{&tree.grand, &tree.parent, &tree.child, &tree.leaf, &tree.other};
    std::vector<Probe*> probes{&tree.grandProbe, &tree.parentProbe, &tree.childProbe, &tree.leafProbe, &tree.otherProbe};
    // A fixed seed, and a generator whose sequence the C++ standard lays down, so a failing step
    // number comes up again on the next run.
    std::mt19937 random(20261225);
    auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    // Quarter steps from -5 to 5, exact in a float: a remainder of 30 gives (30 - 20) / 4 = 2.5.
    auto value = [&] { return static_cast<float>(static_cast<int>(random() % 41) - 20) / 4.0f; };
    for (int step = 0; step < 600; ++step) {
        GameObject& target = *objects[pick(objects.size())];
        Transform& t = target.transform();
        switch (pick(9)) {
            case 0: t.setLocalPosition({value(), value(), value()}); break;
            // The axis has a fixed 1 in the middle, so its length is never zero and it can be
            // normalized.
            case 1: t.setLocalRotation(glm::angleAxis(value(), glm::normalize(glm::vec3(value(), 1.0f, value())))); break;
            // Scales stay at 0.5 or more, so a parent never flattens its children and the world
            // position set in the next case can be turned back into a local one.
            case 2: t.setLocalScale({1.0f + std::abs(value()) / 2, 0.5f + std::abs(value()) / 4, 1.0f}); break;
            case 3: t.setPosition({value(), value(), value()}); break;
            // One time in three the target becomes a root. The pick may also be the target itself
            // or an object below it; the walks climb until there is no parent, so they rely on
            // such a request leaving no loop.
            case 4: target.setParent(pick(3) == 0 ? nullptr : objects[pick(objects.size())], pick(2) == 0); break;
            case 5: target.setActive(!target.activeSelf()); break;
            case 6: probes[pick(probes.size())]->setEnabled(pick(3) != 0); break;
            case 7: tree.stepExpectingWalkedHooks("random step " + std::to_string(step)); break;
            // Changes nothing, but brings one object up to date.
            default: objects[pick(objects.size())]->transform().position(); break;
        }
        expectKeptEqualsWalked(tree.scene, "random step " + std::to_string(step));
        // Stops at the first wrong step, since later ones would only repeat its effects.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(HierarchyCacheHooks, OnlyComponentsWithTheirOwnHookAreListedForIt) {
    Engine engine;
    GameObject& object = engine.scene().createObject("o");
    object.addComponent<Quiet>();
    object.addComponent<LateOnly>();
    object.addComponent<Probe>("probe");
    engine.step(0.016f);
    EXPECT_EQ(engine.scene().updateHookCount(), 1u);
    EXPECT_EQ(engine.scene().lateUpdateHookCount(), 2u);
    journal.clear();
    engine.step(0.016f);
    // Updates all come before late hooks, and the late hooks follow the order in which the
    // components were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"probe", "late-only:late", "probe:late"}));
    object.setActive(false);
    // Both lists are empty as soon as the object is switched off, with no frame in between.
    EXPECT_EQ(engine.scene().updateHookCount(), 0u);
    EXPECT_EQ(engine.scene().lateUpdateHookCount(), 0u);
}

}  // namespace
