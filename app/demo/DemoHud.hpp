// The demo scene's heads-up display, made of the engine's UI widgets so the window's UI back
// end has something to draw: an Arabic greeting with icons, a score with a coin, a magnet bar
// and a lantern timer that empty (horizontal and radial fills), a pause button that stops the
// clock and fades in a panel (group opacity), and a name field for typing.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class UiText;
class UiImage;
class UiGroup;
}  // namespace engine

namespace app {

class DemoHud : public engine::Component {
protected:
    void awake() override;
    void update() override;

private:
    engine::UiText* score = nullptr;
    engine::UiText* pauseLabel = nullptr;
    engine::UiImage* magnetBar = nullptr;
    engine::UiImage* coinRow = nullptr;
    engine::UiImage* timer = nullptr;
    engine::UiGroup* pausePanel = nullptr;
    float clock = 0.0f;
};

}  // namespace app
