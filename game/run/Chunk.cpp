// No tunnel look appears while the rider rises in a flight: it would cut through the rider.
#include "game/run/Chunk.hpp"

#include "game/player/Player.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/Tunnel.hpp"

namespace game {

void Chunk::onEnable() {
    hideAll();
    showTunnel();
}

void Chunk::hideAll() {
    if (tunnel) tunnel->hideAll();
}

void Chunk::showTunnel() {
    const GameManager* gm = GameManager::Instance;
    const bool rising = gm && gm->player && gm->player->isGoingUp;
    if (!rising && tunnel) tunnel->showRandomTunnel();
}

void Chunk::showAndil() {
    if (tunnel) tunnel->showAnadil();
}

}  // namespace game
