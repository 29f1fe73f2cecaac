// The profile panel at the head of the menu's "Leaderboard" section: the nickname (read every
// frame, so a name just saved shows at once), the games played and the best score (read once,
// when the panel first shows). Its edit control opens the nickname panel.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>

namespace engine {
class UiText;
}  // namespace engine

namespace game {

class ProfilePanel : public engine::Component {
public:
    engine::UiText* nicknameText = nullptr;
    engine::UiText* gamesPlayedText = nullptr;
    engine::UiText* bestScoreText = nullptr;

    void showNickname();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::uint64_t reportToken = 0;
};

}  // namespace game
