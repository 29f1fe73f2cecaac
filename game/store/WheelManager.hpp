// The prize wheel of the game scene (GameManager::Instance->wheelManager): it draws the prize
// once per scene load, spins on the spin button's tap, slows down along a fixed law per frame,
// hands the drawn prize to GameManager's win callback and shows the win. The pegs and
// the pointer tick along as decoration; they never decide the prize.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/sound/AudioClip.hpp"
#include "game/store/WheelDataFile.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class UiButton;
class UiText;
}  // namespace engine

namespace game {

class Pointer;
class Prize;

class WheelManager : public engine::Component {
public:
    // The volume of the win sound.
    static constexpr float victoryVolume = 0.198f;

    std::shared_ptr<const WheelDataFile> wheelDataFile;
    engine::GameObject* wheelPanel = nullptr;
    engine::ParticleSystem* winEffect = nullptr;
    bool reset = false;
    engine::GameObject* wheel = nullptr;
    Pointer* pointer = nullptr;
    engine::UiButton* spinButton = nullptr;
    engine::UiButton* closeButton = nullptr;
    // The spin button's caption, and the "Earn" caption it turns into on the tap (built ahead
    // and swapped in, so the tap allocates no new text layout).
    engine::UiText* spinLabel = nullptr;
    engine::UiText* earnLabel = nullptr;
    // "You won ..." with the prize, shown from the win on.
    engine::UiText* winText = nullptr;
    engine::GameObject* shine = nullptr;
    float baseSpeed = 0.0f;
    std::int32_t fullSpinsAmount = 0;
    float speed = 0.0f;
    bool isSpinning = false;
    std::vector<Prize*> prizes;
    std::int32_t winningNumber = 1;
    float currentLocation = 0.0f;
    float prizeSize = 0.0f;
    float winningAngle = 0.0f;
    float pointerRotation = 0.0f;
    bool rewarded = false;
    engine::AudioSource* effectPlayer = nullptr;
    engine::AudioClipRef spinningLoop;
    engine::AudioClipRef victory;
    std::function<void(const Prize&)> winCallback;

    bool hasWheel(float currentTime) const;
    void spin();
    void exit();
    void showWheel();

    void setData();
    void init();
    void animate();
    void checkWin();

    // The segment drawn for this scene, or nullptr before the draw.
    const Prize* wonPrize() const;
    // The win text for the drawn prize, in the interface's language.
    std::string winMessage() const;

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::uint64_t reportToken = 0;
};

}  // namespace game
