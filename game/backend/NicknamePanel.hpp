// The nickname panel, as far as the run controller opens it on the first entry.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class NicknamePanel : public engine::Component {
public:
    int timesShown = 0;
    void showNickname() { ++timesShown; }
};

}  // namespace game
