/*
 * Fills one row copy with an entry; widgets left unset are skipped, and the object is activated
 * last, when its texts and highlight are in place.
 */
#include "game/backend/leaderboard/LeaderboardRow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiText.hpp"

#include <string>

namespace game {

void LeaderboardRow::setRow(std::int32_t rank, std::string_view name, std::string_view score, bool me) {
    if (rankText) rankText->setText(std::to_string(rank));
    if (nameText) nameText->setText(name);
    if (scoreText) scoreText->setText(score);
    isMe = me;
    if (mePanel) mePanel->setActive(me);
    gameObject().setActive(true);
}

}  // namespace game
