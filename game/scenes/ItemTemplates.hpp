// The templates of the items laid on the track: coins (with their double-coin look),
// lanterns and the event collectables (a crescent with a star). Registered by "Game".
#pragma once

namespace engine {
class TemplateLibrary;
}

namespace game {

class ItemTemplates {
public:
    static void registerAll(engine::TemplateLibrary& templates);
};

}  // namespace game
