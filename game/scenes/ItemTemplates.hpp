// The templates of the items laid on the track: coins (with their split double-coin look),
// lanterns with a warm glow, the event collectables (a crescent with a star), the four notes
// and the golden note. Registered by "Game"; the pool copies them by their tags.
#pragma once

#include <string>
#include <vector>

namespace engine {
class TemplateLibrary;
}

namespace game {

class ItemTemplates {
public:
    static void registerAll(engine::TemplateLibrary& templates);
    // The golden note first, then the regular notes.
    static std::vector<std::string> noteTemplateNames();
};

}  // namespace game
