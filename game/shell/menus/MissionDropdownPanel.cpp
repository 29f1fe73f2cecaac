// The banner's two waits run on game time, so a paused game keeps it on screen. Countdowns in
// the frame hook rather than routines: showing a banner in play allocates nothing.
#include "game/shell/menus/MissionDropdownPanel.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/UiText.hpp"
#include "game/events/RunEvents.hpp"

namespace game {

namespace {
constexpr std::string_view showBool = "Show";
}

void MissionDropdownPanel::awake() {
    // Made now, so the first banner of a run finds its parameters without allocating.
    if (panelAnimator) panelAnimator->setBool(showBool, false);
    if (doneSignAnimator) doneSignAnimator->setBool(showBool, false);
    reportToken = engine().stateReport().add("banner", [this] {
        return nlohmann::json{{"isShowing", isShowing},
                              {"description", missionDescription},
                              {"shownCount", shownCount},
                              {"panelShow", panelAnimator && panelAnimator->getBool(showBool)},
                              {"doneSignShow", doneSignAnimator && doneSignAnimator->getBool(showBool)}};
    });
}

void MissionDropdownPanel::onDestroy() { engine().stateReport().remove(reportToken); }

void MissionDropdownPanel::listenTo(RunEvents& events) {
    subscriptions.push_back(events.missionCompleted.subscribe([this](const MissionCompleted& event) { show(event.description); }));
}

void MissionDropdownPanel::show(const std::string& missionText) {
    if (isShowing) return;
    isShowing = true;
    missionDescription.assign(missionText);
    if (descriptionText) descriptionText->setText(missionDescription);
    ++shownCount;
    if (doneSignAnimator) doneSignAnimator->setBool(showBool, false);
    if (panelAnimator) panelAnimator->setBool(showBool, true);
    sinceShown = 0.0f;
    doneSignDue = true;
}

void MissionDropdownPanel::update() {
    if (!isShowing) return;
    sinceShown += engine().time().deltaTime();
    if (doneSignDue && sinceShown >= waitTime) {
        doneSignDue = false;
        if (doneSignAnimator) doneSignAnimator->setBool(showBool, true);
    }
    if (sinceShown >= waitTime + doneAnimationTime) {
        if (panelAnimator) panelAnimator->setBool(showBool, false);
        isShowing = false;
    }
}

}  // namespace game
