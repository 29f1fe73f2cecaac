// The start-up screen's quiet sign of work going on: a row of small dots that brighten one
// after another while the configuration and the sign-in run. Built by StartupScreen.
#pragma once

#include "engine/core/Component.hpp"

#include <vector>

namespace engine {
class UiImage;
}

namespace game {

class StartupProgressMark : public engine::Component {
public:
    std::vector<engine::UiImage*> dots;
    float secondsPerDot = 0.45f;
    float dimAlpha = 0.25f;

protected:
    void update() override;

private:
    float elapsed = 0.0f;
};

}  // namespace game
