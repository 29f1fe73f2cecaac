/*
 * Sorts trigger contacts by tag: a tag containing "Ground" is passed to Player::doGround, and
 * "GroundUp" volumes are also counted in and out.
 */
#include "game/player/PlayerCollider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/player/FollowConstraint.hpp"
#include "game/player/Player.hpp"

namespace game {

void PlayerCollider::setParentConstraint(engine::GameObject* parentConstraintObject) {
    if (!parentConstraint) return;
    // front() needs an element, so an empty list first gets a default source.
    if (parentConstraint->sources.empty()) parentConstraint->sources.push_back({});
    parentConstraint->sources.front().object = parentConstraintObject;
    parentConstraint->apply();
}

void PlayerCollider::onTriggerEnter(engine::TriggerVolume& other) {
    const std::string& tag = other.tag();
    if (tag == "GroundUp") ++groundUpCounter;
    if (player && tag.find("Ground") != std::string::npos)
        player->doGround(tag, reinterpret_cast<std::uintptr_t>(&other.gameObject()));
}

void PlayerCollider::onTriggerExit(engine::TriggerVolume& other) {
    if (other.tag() != "GroundUp") return;
    --groundUpCounter;
    // Moving between two overlapping tops takes the counter 1, 2, 1; the rider falls when it
    // reaches 0.
    if (groundUpCounter == 0 && player) player->fallDown();
}

}  // namespace game
