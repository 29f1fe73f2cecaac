// The picture of the desktop's stand-in rewarded video: while it plays, a full-screen panel with
// the seconds left and a close control, drawn by the window like any other widget and visible in
// the headless runner's UI. The advertising manager puts it up when the desktop service is used.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class DesktopRewardedVideo;
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class DesktopVideoScreen : public engine::Component {
public:
    // Builds the screen under parent (hidden until a video plays).
    static DesktopVideoScreen& build(engine::GameObject& parent);

    engine::GameObject* panel = nullptr;
    engine::UiText* countdown = nullptr;

protected:
    void update() override;

private:
    engine::DesktopRewardedVideo* video() const;
    int shownSeconds = -1;
};

}  // namespace game
