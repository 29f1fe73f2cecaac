#include "game/shell/menus/MenuCounters.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace game {

void MenuCounters::write(engine::UiText& text, std::string_view prefix, std::int32_t value, std::string_view suffix,
                         std::int32_t& shown) {
    if (value == shown) return;
    shown = value;
    std::array<char, 48> buffer{};
    const std::size_t lead = std::min<std::size_t>(prefix.size(), 4);
    std::memcpy(buffer.data(), prefix.data(), lead);
    char* end = std::to_chars(buffer.data() + lead, buffer.data() + lead + 16, value).ptr;
    const std::size_t room = buffer.data() + buffer.size() - end;
    const std::size_t length = std::min(room, suffix.size());
    std::memcpy(end, suffix.data(), length);
    text.setText(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()) + length));
}

void MenuCounters::start() { refresh(); }

void MenuCounters::update() { refresh(); }

void MenuCounters::refresh() {
    const LevelManager* level = LevelManager::Instance;
    const GameManager* gm = GameManager::Instance;
    const bool inPlay = level && level->isStarted && !level->isGameOver && engine().time().timeScale() > 0.0f;
    if (!inPlay) {
        if (coinsBalance) write(*coinsBalance, "", MyUtilities::getCoins(), "<sprite=0>", coinsShown);
        if (fanousBalance) write(*fanousBalance, "", MyUtilities::getFanous(), "<sprite=1>", fanousShown);
    } else if (fanousBalance && gm) {
        write(*fanousBalance, "", gm->allFanous, "<sprite=1>", fanousShown);
    }
    if (runCoins && level) write(*runCoins, "+", level->isGameOver ? level->coinsBanked() : level->coins, "<sprite=0>", runCoinsShown);
    if (runEventCollectables && gm) write(*runEventCollectables, "", gm->eventCollectable, "<sprite=3>", eventShown);
}

}  // namespace game
