// The figures the menu keeps on screen: the top bar's coin and lantern balances and the run's
// coins and event collectables in the heads-up display. The run's coins read as a gain ("+12"),
// as the summary shows them, apart from the wallet's balance above them, which changes only
// when the run ends and banks them. Each text is rewritten only when its
// number changes and without allocating, so a running game pays a few comparisons a frame.
// During play the balances come from GameManager (no store reads); in the menus, from
// the profile, so a purchase, a skip or a gift shows at once.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <string_view>

namespace engine {
class UiText;
}

namespace game {

class MenuCounters : public engine::Component {
public:
    engine::UiText* coinsBalance = nullptr;
    engine::UiText* fanousBalance = nullptr;
    engine::UiText* runCoins = nullptr;
    engine::UiText* runEventCollectables = nullptr;

    // Writes "<prefix><number><suffix>" into the text unless it already shows that number.
    static void write(engine::UiText& text, std::string_view prefix, std::int32_t value, std::string_view suffix,
                      std::int32_t& shown);

protected:
    void start() override;
    void update() override;

private:
    void refresh();

    std::int32_t coinsShown = -1;
    std::int32_t fanousShown = -1;
    std::int32_t runCoinsShown = -1;
    std::int32_t eventShown = -1;
};

}  // namespace game
