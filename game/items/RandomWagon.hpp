// A wagon that shows one of its visuals, drawn anew at each placement, and carries a row of
// coins on its roof (or a due lantern, event collectable or note in a coin's place). On the
// wagon obstacle template.
#pragma once

#include "game/items/Obstacle.hpp"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class RandomWagon : public Obstacle {
public:
    std::vector<engine::GameObject*> currentVisuals;
    bool isCoinGenerated = false;

    void setSkin(int skinID) override;
    void setVisuals();

protected:
    void awake() override;
    void onEnable() override { isCoinGenerated = false; }
    void update() override;
};

}  // namespace game
