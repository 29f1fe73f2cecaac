// Base of everything with a Day and a Night look: ground chunks, obstacles, the sky. The
// scroller and ObstacleManager call setSkin with the game data's current skin on placement.
#pragma once

#include "engine/core/Component.hpp"
#include "game/run/SkinData.hpp"

#include <optional>
#include <vector>

namespace game {

class Skinable : public engine::Component {
public:
    std::vector<SkinData> skins;
    // Index into skins of the look shown; none until the first setSkin.
    std::optional<std::size_t> skinData;

    // Shows the first look with that id and hides the others; an unknown id changes nothing.
    virtual void setSkin(int skinID);
    engine::GameObject* getSkinObject() const;
    void hideAllSkins();
};

}  // namespace game
