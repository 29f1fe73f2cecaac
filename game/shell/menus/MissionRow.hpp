// One row of the mission panel: the mission's description, its progress bar, the skip button
// with its price and the done mark. Built from the "MissionRow" template by MissionPanel.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "game/missions/MissionID.hpp"

#include <string_view>

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class MissionPanel;

class MissionRow : public engine::Component {
public:
    // The skip button is named this followed by the mission's name, for input scripts.
    static constexpr std::string_view buttonPrefix = "Skip";

    MissionID id = MissionID::CollectCoins;
    engine::UiImage* doneIcon = nullptr;
    engine::UiImage* fillBar = nullptr;
    engine::UiText* descriptionText = nullptr;
    engine::UiText* priceText = nullptr;
    engine::UiButton* upgradeButton = nullptr;
    // The skip button's label, greyed when the mission is done.
    engine::UiText* skipLabel = nullptr;
    float speed = 2.0f;
    float fillAmount = 0.0f;
    bool isAnimating = false;
    MissionPanel* panel = nullptr;

    void setRow(MissionID mission, std::string_view description, float fill, std::string_view price);
    void completeMission();
    void updateRow(float fill);
    void skip();
    bool isDone() const;

protected:
    void awake() override;

private:
    engine::Routine skipAnimation();
};

}  // namespace game
