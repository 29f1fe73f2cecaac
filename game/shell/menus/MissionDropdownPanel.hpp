// The banner that drops down during play when a mission is completed: it slides in and out
// through its animator's bool "Show", and its done sign appears waitTime seconds after it
// arrived. It hears of completed missions through the run's events (listenTo).
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/Subscription.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class UiText;
}  // namespace engine

namespace game {

class RunEvents;

class MissionDropdownPanel : public engine::Component {
public:
    // Room for a long description, so showing one in play does not allocate.
    MissionDropdownPanel() { missionDescription.reserve(128); }

    std::string missionDescription;
    // The text the banner shows missionDescription in, when it has one.
    engine::UiText* descriptionText = nullptr;
    engine::Animator* panelAnimator = nullptr;
    engine::Animator* doneSignAnimator = nullptr;
    float waitTime = 1.0f;
    float doneAnimationTime = 1.5f;
    bool isShowing = false;
    int shownCount = 0;

    // Shows the banner of every mission the run completes.
    void listenTo(RunEvents& events);
    // Nothing while a banner is on screen: a mission completed meanwhile gets none.
    void show(const std::string& missionText);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    std::vector<Subscription> subscriptions;
    float sinceShown = 0.0f;
    bool doneSignDue = false;
    std::uint64_t reportToken = 0;
};

}  // namespace game
