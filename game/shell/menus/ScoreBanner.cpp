// Runs on scaled time, so the badges hold still in a paused game. The banner object is
// inactive while fully out, so it draws nothing and the UI lists no text for it.
#include "game/shell/menus/ScoreBanner.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

std::shared_ptr<const engine::AnimatorController> ScoreBanner::bannerController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->state("Out", 1.0f, true).state("In", 1.0f, true);
        c->onBool("Out", "In", true, "In").onBool("In", "In", false, "Out");
        return c;
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> ScoreBanner::scoreController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->state("Idle", 1.0f, true).state("DoubleScore", 1.0f, true).state("Milestone", 0.6f);
        c->onBool("Idle", "DoubleScore", true, "DoubleScore").onBool("DoubleScore", "DoubleScore", false, "Idle");
        c->onTrigger("Idle", "Milestone", "Milestone").onTrigger("DoubleScore", "Milestone", "Milestone");
        c->whenDone("Milestone", "Idle");
        return c;
    }();
    return controller;
}

void ScoreBanner::start() {
    reportToken = engine().stateReport().add("scoreBanner", [this] {
        return nlohmann::json{{"in", bannerAnimator && bannerAnimator->getBool("In")},
                              {"bannerShown", banner && banner->activeSelf()},
                              {"bannerAmount", amount},
                              {"scoreState", scoreAnimator ? scoreAnimator->currentStateName() : std::string()},
                              {"scoreScale", scale}};
    });
    if (banner) banner->setActive(false);
}

void ScoreBanner::onDestroy() { engine().stateReport().remove(reportToken); }

void ScoreBanner::update() {
    const float dt = engine().time().deltaTime();
    const float target = bannerAnimator && bannerAnimator->getBool("In") ? 1.0f : 0.0f;
    if (amount != target) {
        const float step = growSeconds > 0.0f ? dt / growSeconds : 1.0f;
        amount = target > amount ? std::min(target, amount + step) : std::max(target, amount - step);
    }
    if (banner) {
        if (banner->activeSelf() != (amount > 0.0f)) banner->setActive(amount > 0.0f);
        const float eased = amount * amount * (3.0f - 2.0f * amount);
        banner->transform().setLocalScale({eased, eased, 1.0f});
    }
    if (!scoreAnimator) return;
    scale = 1.0f;
    if (scoreAnimator->isInState("Milestone"))
        scale += pulse * std::sin(std::numbers::pi_v<float> * std::clamp(scoreAnimator->normalizedTime(), 0.0f, 1.0f));
    if (scoreBox) scoreBox->transform().setLocalScale({scale, scale, 1.0f});
    if (scorePlate) scorePlate->color = scoreAnimator->getBool("DoubleScore") ? doubledPlateColor : plateColor;
}

}  // namespace game
