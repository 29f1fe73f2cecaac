#include "game/scenes/RunListeners.hpp"

#include "game/shell/menus/NicknamePanel.hpp"
#include "game/backend/ScoreSender.hpp"
#include "game/shell/analytics/AnalyticsManager.hpp"
#include "game/shell/gameover/GameOverCanvasManager.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/MissionDropdownPanel.hpp"
#include "game/shell/sound/AudioManager.hpp"

namespace game {

void RunListeners::connect(RunEvents& events) const {
    if (gameOver) gameOver->listenTo(events);
    if (scores) scores->listenTo(events);
    if (menu) menu->listenTo(events);
    if (analytics) analytics->listenTo(events);
    if (audio) audio->listenTo(events);
    if (nickname) nickname->listenTo(events);
    if (missionBanner) missionBanner->listenTo(events);
}

}  // namespace game
