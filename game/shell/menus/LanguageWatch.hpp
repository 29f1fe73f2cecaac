// Redraws a scene in a new language within the frame of the switch: after the frame's work,
// when the strings table or the digit setting changed, it sets the UI's direction and digits
// and has every localized text and language-aware component of the scene, shown or hidden,
// take its words again. The start-up and game scenes each hold one.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>

namespace engine {
class Engine;
}

namespace game {

class LanguageWatch : public engine::Component {
public:
    // Applies the chosen language to the engine's UI and adds the watch to the scene.
    static LanguageWatch& addTo(engine::Engine& engine);

    // How many switches it has laid out (the state dump's "language" section shows it).
    unsigned switches() const { return switchCount; }

protected:
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void relayout();

    unsigned seenStrings = 0;
    unsigned seenSettings = 0;
    unsigned switchCount = 0;
    std::uint64_t reportToken = 0;
};

}  // namespace game
