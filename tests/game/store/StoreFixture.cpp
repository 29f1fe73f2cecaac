#include "tests/game/store/StoreFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/player/Player.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/StoreMenuMount.hpp"
#include "game/shell/menus/StoreManager.hpp"
#include "game/shell/menus/StoreRow.hpp"
#include "game/store/WheelManager.hpp"

namespace game::testing {
namespace {

// Active or not.
engine::GameObject* findAnywhere(engine::Scene& scene, std::string_view name) {
    for (const auto& object : scene.objects())
        if (object->name() == name) return object.get();
    return nullptr;
}

}  // namespace

void StoreFixture::load(unsigned seed) {
    registerGameScenes(engine);
    // Seeding comes before loading so that random choices made while the scene is built repeat as
    // well.
    engine.random().setSeed(seed);
    // A failed assertion in this helper leaves just the helper; the calling test carries on.
    ASSERT_TRUE(engine.loadScene("Game"));
    frames(2);
}

void StoreFixture::frames(int count) {
    for (int i = 0; i < count; ++i) engine.step(1.0f / 60.0f);
}

bool StoreFixture::press(std::string_view button) {
    const bool clicked = engine.ui().clickByName(button);
    frames(1);
    return clicked;
}

// press() already steps one frame, so the store gets two before it must be built.
void StoreFixture::openStore() {
    ASSERT_TRUE(press(StoreMenuMount::storeSectionButton));
    frames(1);
    ASSERT_TRUE(store().built());
}

// There is no null check: the scene must be loaded and contain the panel. The cast is needed to
// reach the scene from a const method.
StoreManager& StoreFixture::store() const {
    auto* found = findAnywhere(const_cast<engine::Engine&>(engine).scene(), "StorePanel");
    return *found->getComponent<StoreManager>();
}

WheelManager& StoreFixture::wheel() const { return *GameManager::Instance->wheelManager; }
Player& StoreFixture::player() const { return *GameManager::Instance->player; }

std::string StoreFixture::look(std::string_view item) const {
    auto* row = findAnywhere(const_cast<engine::Engine&>(engine).scene(), StoreManager::rowName(item));
    return row ? std::string(row->getComponent<StoreRow>()->look()) : "missing";
}

// False covers both a hidden and an absent object, so a misspelled name also reads as not shown.
bool StoreFixture::shown(std::string_view objectName) const {
    auto* object = findAnywhere(const_cast<engine::Engine&>(engine).scene(), objectName);
    return object && object->activeInHierarchy();
}

}  // namespace game::testing
