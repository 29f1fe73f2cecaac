/*
 * When a trigger volume tagged Player enters, the piece passes its skinID to GameManager as the
 * background skin; without a GameManager the entry is just logged.
 */
#include "game/run/SwitchSkinChunk.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "game/run/GameManager.hpp"

namespace game {

void SwitchSkinChunk::changeBackground() {
    if (GameManager::Instance) GameManager::Instance->setBackgroundSkin(static_cast<WorldSkin>(skinID));
    engine::Log::debug("-------------------------------------Switched Backgrounds");
}

void SwitchSkinChunk::onTriggerEnter(engine::TriggerVolume& other) {
    if (other.tag() == "Player") changeBackground();
}

}  // namespace game
