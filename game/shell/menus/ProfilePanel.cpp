#include "game/shell/menus/ProfilePanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace game {

void ProfilePanel::awake() {
    reportToken = engine().stateReport().add("profile", [this] {
        return nlohmann::json{{"nickname", nicknameText ? nicknameText->text() : ""},
                              {"gamesPlayed", gamesPlayedText ? gamesPlayedText->text() : ""},
                              {"bestScore", bestScoreText ? bestScoreText->text() : ""}};
    });
}

void ProfilePanel::onDestroy() { engine().stateReport().remove(reportToken); }

void ProfilePanel::start() {
    if (gamesPlayedText) gamesPlayedText->setText(std::to_string(MyUtilities::getPlayedGames()));
    if (bestScoreText) bestScoreText->setText(std::to_string(MyUtilities::getBestScore()));
}

void ProfilePanel::update() {
    if (!nicknameText) return;
    const std::string name = MyUtilities::getName();
    if (name != nicknameText->text()) nicknameText->setText(name);
}

void ProfilePanel::showNickname() {
    if (GameManager::Instance) GameManager::Instance->showNickname();
}

}  // namespace game
