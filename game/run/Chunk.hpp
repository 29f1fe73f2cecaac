// A ground piece: skinable, optionally carrying a tunnel holder whose look is chosen each time
// the pooled piece is activated. Placed and recycled by LevelManager.
#pragma once

#include "game/run/Skinable.hpp"

namespace game {

class Tunnel;

class Chunk : public Skinable {
public:
    Tunnel* tunnel = nullptr;

    void hideAll();
    void showTunnel();
    void showAndil();

protected:
    void onEnable() override;
};

}  // namespace game
