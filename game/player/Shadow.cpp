/*
 * Stores its own height once at start, then takes just x and z from the followed object; with none
 * set it stays put.
 */
#include "game/player/Shadow.hpp"

#include "engine/core/GameObject.hpp"

namespace game {

void Shadow::start() {
    trans = &transform();
    y = trans->position().y;
}

void Shadow::lateUpdate() {
    if (!follow || !trans) return;
    const glm::vec3 at = follow->transform().position();
    trans->setPosition({at.x, y, at.z});
}

}  // namespace game
