/*
 * Passes volumes whose tag contains "Obstacle" to the player, with the full tag and the volume's
 * object, and ignores other contacts.
 */
#include "game/player/PlayerObstacleCollider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/player/Player.hpp"

namespace game {

void PlayerObstacleCollider::onTriggerEnter(engine::TriggerVolume& other) {
    const std::string& tag = other.tag();
    if (player && tag.find("Obstacle") != std::string::npos) player->hitObstacle(tag, &other.gameObject());
}

}  // namespace game
