// A lantern on the track, the event's currency: placed in place of a coin line when the run
// controller's lantern timer says one is due, collected by touching the rider. Not pulled by
// the magnet. On the "Fanous" template; pooled.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class Fanous : public engine::Component {
public:
    void earn();

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override;
};

}  // namespace game
