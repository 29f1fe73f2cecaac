// The shipped "Game" scene on a fresh profile, with helpers to press buttons by name, step
// frames and read the store's and the wheel's parts.
#pragma once

#include "engine/core/Engine.hpp"
#include "tests/game/profile/ProfileFixture.hpp"

#include <string>
#include <string_view>

namespace game {
class StoreManager;
class WheelManager;
class Player;
}  // namespace game

namespace game::testing {

class StoreFixture : public ProfileFixture {
protected:
    // Loads "Game" on whatever the profile holds now.
    void load(unsigned seed = 11);
    void frames(int count = 1);
    // Clicks the live button of that name and lets a frame pass; false when there was none.
    bool press(std::string_view button);
    void openStore();

    StoreManager& store() const;
    WheelManager& wheel() const;
    Player& player() const;
    // The look of an item's row ("unselected", "owned", "selected").
    std::string look(std::string_view item) const;
    bool shown(std::string_view objectName) const;

    engine::Engine engine;
};

}  // namespace game::testing
