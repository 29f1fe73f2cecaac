#include "game/shell/menus/NicknamePanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiTextInput.hpp"
#include "game/events/RunEvents.hpp"
#include "game/backend/GameService.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/text/Strings.hpp"

#include <nlohmann/json.hpp>

namespace game {

namespace {

NicknamePanel::SavedListener& savedListener() {
    static NicknamePanel::SavedListener listener;
    return listener;
}

}  // namespace

void NicknamePanel::setSavedListener(SavedListener listener) { savedListener() = std::move(listener); }

void NicknamePanel::awake() {
    if (inputField) inputField->setCharacterLimit(nameCharacterLimit);
    languageChanged();
    reportToken = engine().stateReport().add("nickname", [this] {
        return nlohmann::json{{"shown", gameObject().activeInHierarchy()},
                              {"closeButton", closeButton && closeButton->activeSelf()},
                              {"text", inputField ? inputField->text() : ""},
                              {"placeholder", inputField ? inputField->placeholder : ""},
                              {"firstEntry", MyUtilities::isFirstEntry()},
                              {"saving", pending}};
    });
}

void NicknamePanel::onDestroy() {
    engine().stateReport().remove(reportToken);
    alive.reset();
}

void NicknamePanel::listenTo(RunEvents& events) {
    subscriptions.push_back(events.nicknameWanted.subscribe([this](const NicknameWanted&) { showNickname(); }));
}

void NicknamePanel::showNickname() {
    if (closeButton) closeButton->setActive(!MyUtilities::isFirstEntry());
    gameObject().setActive(true);
}

void NicknamePanel::languageChanged() {
    if (inputField) inputField->placeholder = Strings::current().text("nickname.placeholder");
}

void NicknamePanel::onEnable() {
    // The stored default is no name the player chose: an empty field shows the hint instead.
    if (inputField) inputField->setText(MyUtilities::hasName() ? MyUtilities::getName() : "");
}

void NicknamePanel::hide() {
    if (!MyUtilities::isFirstEntry()) gameObject().setActive(false);
}

void NicknamePanel::save() {
    engine::Log::debug("pressed saved");
    if (!inputField || inputField->text().empty()) return;
    send(true);
}

void NicknamePanel::onFailure(const std::string&) { send(false); }

void NicknamePanel::send(bool retryOnFailure) {
    if (!inputField) return;
    ++pending;
    const std::weak_ptr<int> living = alive;
    OnFailure failure;
    if (retryOnFailure)
        failure = [this, living](const std::string& error) {
            if (living.expired()) return;
            --pending;
            onFailure(error);
        };
    else
        failure = [this, living](const std::string&) {
            if (!living.expired()) --pending;
        };
    GameService::setPlayerName(
        inputField->text(),
        [this, living](const PlayerInfo& info) {
            if (living.expired()) return;
            --pending;
            nameSuccess(info);
        },
        std::move(failure));
}

void NicknamePanel::nameSuccess(const PlayerInfo&) {
    engine::Log::debug("name saved");
    const std::string name = inputField ? inputField->text() : MyUtilities::getName();
    if (savedListener()) savedListener()(name);
    nameSaved(name);
}

void NicknamePanel::nameSaved(const std::string& name) {
    if (inputField) {
        inputField->setText(name);
        MyUtilities::setName(name);
    }
    MyUtilities::setFirstEntry();
    hide();
}

}  // namespace game
