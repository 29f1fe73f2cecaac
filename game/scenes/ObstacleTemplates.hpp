// The obstacle templates 0 to 31 of the lane grammar, each with a Day and a Night look made of
// shapes, its pool tag, and the trigger volumes and object names the rider's collision rules
// and the revive clearing rely on. Registered by the "Game" scene.
#pragma once

namespace engine {
class TemplateLibrary;
}

namespace game {

class ObstacleTemplates {
public:
    static void registerAll(engine::TemplateLibrary& templates);
};

}  // namespace game
