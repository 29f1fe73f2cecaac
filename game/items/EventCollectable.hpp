// An event collectable on the track, counted for the event leaderboard: placed in place of a
// coin line when GameManager's timer says one is due, collected by touching the rider.
// Not pulled by the magnet. On the "EventCollectable" template; pooled.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class EventCollectable : public engine::Component {
public:
    void earn();

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
