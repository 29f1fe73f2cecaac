// One entry of a leaderboard list: position, name (any script; the renderer shapes and orders
// right-to-left runs and cuts a name too long for the row with an ellipsis), score as the
// server sent it, and the highlight of the player's own entry. Copied from the row template
// by the leaderboard panels.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class LeaderboardRow : public engine::Component {
public:
    engine::UiText* rankText = nullptr;
    engine::UiText* nameText = nullptr;
    engine::UiText* scoreText = nullptr;
    bool isMe = false;
    engine::GameObject* mePanel = nullptr;

    void setRow(std::int32_t rank, std::string_view name, std::string_view score, bool isMe);
};

}  // namespace game
