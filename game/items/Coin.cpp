// The pull runs in the coin's frame hook, after LevelManager has moved the pieces, so each
// step aims at where the rider is in this frame. A coin that the scroll carried past the
// rider's depth since its last step has met the rider and is collected at once: a pulled coin
// never goes through the rider, whatever the pull speed and the track speed.
#include "game/items/Coin.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {
namespace {

engine::Transform* riderTransform() {
    const GameManager* gm = GameManager::Instance;
    return gm && gm->player ? &gm->player->transform() : nullptr;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> Coin::splitController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->state("Single", 0.25f).state("Split", 0.25f);
        c->onBool("Single", "Split", true, "Split").onBool("Split", "Split", false, "Single");
        return c;
    }();
    return controller;
}

void Coin::awake() {
    trans = &transform();
    if (!animator) animator = gameObject().getComponent<engine::Animator>();
}

void Coin::init(float startingAngle) {
    trans = &transform();
    trans->setRotation(glm::angleAxis(glm::radians(startingAngle), trans->up()));
    startedPulling = false;
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->skillManager && gm->skillManager->activeDoubleCoin) setDoubleCoin();
    else setCoin();
}

void Coin::setDoubleCoin() {
    hasDoubleCoin = true;
    if (animator) animator->setBool("Split", true);
    showSplit();
}

void Coin::setCoin() {
    hasDoubleCoin = false;
    if (animator) animator->setBool("Split", false);
    showSplit();
}

// The second coin is the split look; it shows as soon as the look is asked for, and the
// animator's "Split" state carries the timing of the split for the window's pose.
void Coin::showSplit() const {
    if (!doubleCoin) return;
    if (engine::GameObject* second = doubleCoin->child(1)) second->setActive(hasDoubleCoin);
}

void Coin::spin(std::size_t visual, float degrees) const {
    engine::GameObject* holder = doubleCoin ? doubleCoin->child(visual) : nullptr;
    engine::GameObject* mesh = holder ? holder->child(0) : nullptr;
    if (!mesh) return;
    engine::Transform& t = mesh->transform();
    t.setRotation(glm::angleAxis(glm::radians(degrees), trans->up()) * t.rotation());
}

void Coin::update() {
    if (startedPulling) {
        move();
        if (!gameObject().activeInHierarchy()) return;
    }
    const float degrees = engine().time().deltaTime() * spinDegreesPerSecond;
    spin(0, degrees);
    if (hasDoubleCoin) spin(1, degrees);
}

void Coin::move() {
    engine::Transform* rider = riderTransform();
    if (!rider) return;
    const glm::vec3 target = rider->position();
    glm::vec3 at = trans->position();
    if (aheadOfRider && at.z <= target.z) {
        earnCoin();
        return;
    }
    const glm::vec3 toRider = target - at;
    const float distance = glm::length(toRider);
    const float step = speed * engine().time().deltaTime();
    at = step >= distance ? target : at + toRider * (step / distance);
    trans->setPosition(at);
    aheadOfRider = at.z > target.z;
    if (glm::length(target - at) < collectDistance) earnCoin();
}

void Coin::onTriggerEnter(engine::TriggerVolume& other) {
    const std::string& tag = other.tag();
    if (tag != "Player" && tag != "Magnet") return;
    if (tag == "Magnet" && !startedPulling) {
        startedPulling = true;
        const engine::Transform* rider = riderTransform();
        aheadOfRider = rider && transform().position().z > rider->position().z;
        return;
    }
    earnCoin();
}

void Coin::earnCoin() {
    // Collection deactivates the coin; a second contact in the same frame finds it gone.
    if (!gameObject().activeInHierarchy()) return;
    if (LevelManager::Instance) LevelManager::Instance->resetCoin(gameObject());
    GameManager* gm = GameManager::Instance;
    if (gm) gm->events.pickedUp.publish({PickUpKind::Coin});
    if (gm && gm->missionManager) gm->missionManager->notify(MissionID::CollectCoins, -1);
    if (gm && gm->notesManager) ++gm->notesManager->counts.coinsCollected;
    startedPulling = false;
    gameObject().setActive(false);
}

}  // namespace game
