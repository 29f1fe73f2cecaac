// A peg on the wheel's rim. When its trigger area starts to touch the pointer's it kicks the
// pointer back (and the tick restarts), then rests its area for a quarter second of real time,
// so a peg ticks at most four times a second. Decoration only: pegs never decide the prize.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class TriggerVolume;
}

namespace game {

class Point : public engine::Component {
public:
    static constexpr float rearmSeconds = 0.25f;

    engine::TriggerVolume* area = nullptr;
    float time = 0.0f;

protected:
    void update() override;
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
