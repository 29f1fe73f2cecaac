// The spin law is per frame, not per second, as the wheel has always turned: a spin lasts a
// fixed number of frames whatever the frame rate, and lands where the draw says at any rate.
#include "game/store/WheelManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/fx/ParticleSystem.hpp"
#include "engine/sound/AudioSource.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiText.hpp"
#include "game/text/Strings.hpp"
#include "game/store/Pointer.hpp"
#include "game/store/Prize.hpp"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace game {
namespace {

const glm::vec3 facingViewer{0.0f, 0.0f, 1.0f};

// Adds to the rotation already there, about the z axis, so calls accumulate.
void turn(engine::Transform& transform, float degrees) {
    transform.setLocalRotation(transform.localRotation() * glm::angleAxis(glm::radians(degrees), facingViewer));
}

}  // namespace

// Without its data, or with data that cannot drive these segments, there is no wheel to offer.
bool WheelManager::hasWheel(float currentTime) const {
    return wheelDataFile && wheelDataFile->validate(prizes.size()).empty() &&
           currentTime >= static_cast<float>(wheelDataFile->gameplaySecondsTillWheel);
}

void WheelManager::start() {
    if (wheelDataFile) {
        if (const std::string problem = wheelDataFile->validate(prizes.size()); !problem.empty()) {
            engine::Log::error("wheel: " + problem + "; the wheel is not offered");
            wheelDataFile.reset();
        }
    }
    setData();
    if (pointer) pointer->wheelManager = this;
    init();
    reportToken = engine().stateReport().add("wheel", [this] {
        nlohmann::json prizeList = nlohmann::json::array();
        for (const Prize* prize : prizes) prizeList.push_back({{"coins", prize->bonusCoins}, {"fanous", prize->bonusFanous}});
        const Prize* drawn = wonPrize();
        return nlohmann::json{{"winningNumber", winningNumber},
                              {"drawnPrize", drawn ? nlohmann::json{{"coins", drawn->bonusCoins}, {"fanous", drawn->bonusFanous}}
                                                   : nlohmann::json()},
                              {"currentLocation", currentLocation},
                              {"winningAngle", winningAngle},
                              {"speed", speed},
                              {"isSpinning", isSpinning},
                              {"rewarded", rewarded},
                              {"panelShown", wheelPanel && wheelPanel->activeSelf()},
                              {"winText", winText && winText->gameObject().activeSelf() ? winText->text() : std::string()},
                              {"prizes", prizeList}};
    });
}

void WheelManager::onDestroy() { engine().stateReport().remove(reportToken); }

void WheelManager::setData() {
    if (!wheelDataFile) return;
    baseSpeed = wheelDataFile->baseSpeed;
    fullSpinsAmount = wheelDataFile->fullSpinsAmount;
    // Stops at the shorter list: prizes without a data entry keep the amounts they had, and
    // surplus entries are ignored.
    for (std::size_t i = 0; i < prizes.size() && i < wheelDataFile->prizes.size(); ++i)
        prizes[i]->setData(wheelDataFile->prizes[i].coinsAmount, wheelDataFile->prizes[i].fanousAmount);
}

void WheelManager::init() {
    const int segments = static_cast<int>(prizes.size());
    // Leaving here on a fresh component keeps speed, prizeSize and winningAngle at 0, so a spin
    // neither turns the wheel nor wins.
    if (segments < 2) return;
    // Whole-number division: 8 segments give 45 degrees, 7 give 51 rather than 51.43.
    prizeSize = static_cast<float>(360 / segments);
    rewarded = false;
    isSpinning = false;
    speed = baseSpeed;
    // The last segment is never drawn: the range excludes its upper bound.
    winningNumber = engine().random().range(1, segments);
    // The total turn at which the drawn prize stands. With 5 full spins, 8 segments and number 3
    // it is 5 * 360 + 45 * 3 = 1935 degrees.
    winningAngle = static_cast<float>(fullSpinsAmount) * 360.0f + prizeSize * static_cast<float>(winningNumber);
}

void WheelManager::spin() {
    if (isSpinning || rewarded || !wheelDataFile) return;
    isSpinning = true;
    if (effectPlayer) {
        effectPlayer->setClip(spinningLoop);
        effectPlayer->setLoop(true);
        effectPlayer->play();
    }
    if (spinButton) {
        spinButton->interactable = false;
        spinButton->clearClickActions();
    }
    if (spinLabel && earnLabel && earnLabel != spinLabel) {
        spinLabel->gameObject().setActive(false);
        earnLabel->gameObject().setActive(true);
        spinLabel = earnLabel;
    } else if (spinLabel) {
        spinLabel->setText(Strings::current().text("wheel.earn"));
    }
    if (closeButton) closeButton->gameObject().setActive(false);
}

void WheelManager::exit() {
    if (wheelPanel) wheelPanel->setActive(false);
    if (shine) shine->setActive(false);
}

void WheelManager::showWheel() {
    if (wheelPanel) wheelPanel->setActive(true);
}

void WheelManager::update() { animate(); }

void WheelManager::animate() {
    if (!isSpinning || rewarded) return;
    // Judged on the angle reached in the previous frame. In the winning frame the rest of this
    // method still runs, so the wheel makes one last step before rewarded stops it.
    checkWin();
    // Speed falls in a straight line with the angle covered: from 10 at the start to 5 halfway
    // through. Below 1 it is no longer recomputed, so the wheel creeps on at its last speed;
    // otherwise it would slow towards winningAngle without end. With 1935 degrees the creep begins
    // just past 1741.
    if (speed >= 1.0f) speed = baseSpeed - baseSpeed * (currentLocation / winningAngle);
    currentLocation += speed;
    if (wheel) turn(wheel->transform(), speed);
    if (!pointer) return;
    engine::Transform& pointerTransform = pointer->transform();
    // Throws the pointer back by one segment, to -90 degrees when prizeSize is 45. The following
    // frames turn it forward with the wheel until pointerRotation has reached prizeSize, which
    // leaves it near -45.
    if (reset) {
        pointerTransform.setLocalRotation(glm::angleAxis(glm::radians(-45.0f - prizeSize), facingViewer));
        pointerRotation = 0.0f;
        if (effectPlayer) {
            // Stopping first makes the sound start over even while it is still playing.
            if (effectPlayer->isPlaying()) effectPlayer->stop();
            effectPlayer->play();
        }
        reset = false;
    } else if (pointerRotation < prizeSize) {
        pointerRotation += speed;
    }
    if (pointerRotation < prizeSize) turn(pointerTransform, speed);
}

void WheelManager::checkWin() {
    if (!(currentLocation > winningAngle - prizeSize && currentLocation < winningAngle + prizeSize)) return;
    Prize& prize = *prizes[static_cast<std::size_t>(winningNumber - 1)];
    prize.select();
    if (effectPlayer) {
        effectPlayer->setVolume(victoryVolume);
        effectPlayer->setClip(victory);
        effectPlayer->setLoop(false);
        effectPlayer->stop();
        effectPlayer->play();
    }
    if (winCallback) winCallback(prize);
    if (closeButton) closeButton->gameObject().setActive(true);
    if (winEffect) winEffect->play();
    rewarded = true;
    if (shine) shine->setActive(true);
    if (winText) {
        winText->setText(winMessage());
        winText->gameObject().setActive(true);
    }
}

std::string WheelManager::winMessage() const {
    // Nothing is said before the win, so a switch of language shows no prize yet to come.
    const Prize* prize = rewarded ? wonPrize() : nullptr;
    if (!prize) return {};
    // What the credit pays: lanterns whenever the segment holds any, else coins.
    const std::string amount = std::to_string(prize->paysFanous() ? prize->bonusFanous : prize->bonusCoins);
    return Strings::current().format("wheel.won", {{"amount", amount}, {"icon", prize->paysFanous() ? "<sprite=1>" : "<sprite=0>"}});
}

const Prize* WheelManager::wonPrize() const {
    // Covers an empty prize list too, where even the default number 1 has no entry.
    if (winningNumber < 1 || static_cast<std::size_t>(winningNumber) > prizes.size()) return nullptr;
    return prizes[static_cast<std::size_t>(winningNumber - 1)];
}

}  // namespace game
