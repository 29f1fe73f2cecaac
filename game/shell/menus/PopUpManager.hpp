// A one-at-a-time popup holder that outlives scene loads: show() puts up a popup built from
// the popup template unless one is up, hide() takes it down. Reached through Instance; made on
// the first load of "Game" by ensure().
#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class PopUpManager : public engine::Component {
public:
    static PopUpManager* Instance;
    static constexpr const char* templateName = "Popup";

    std::string popupTemplate = templateName;
    engine::GameObject* currentPopup = nullptr;
    bool isInitialized = false;

    // The manager of the program, made (persistent) on first use; registers the popup template.
    static PopUpManager& ensure(engine::Engine& engine);

    void init();
    // The text is not shown: the popup is a fixed "please wait" card.
    void show(const std::string& text);
    void hide();

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace game
