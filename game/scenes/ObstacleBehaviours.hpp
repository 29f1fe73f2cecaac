// The moving, animated, triggered and thrown obstacles inside the obstacle templates: which
// obstacle component each template number carries, the templates whose moving parts need a
// look of their own (doors, the bobbing bar, the dropping basket, rolling stone and wheel, the
// wagon, thrown props, the crossing fish), and what the others gain on top of their static look
// (bubbles, fire, flames, mission markers, a coin row). Called by ObstacleTemplates.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace game {

class Skinable;

class ObstacleBehaviours {
public:
    // Builds the whole template when its number has a look of its own here; else false.
    static bool build(int number, const std::string& tag, engine::GameObject& root);
    // The obstacle component of a template drawn with the static looks.
    static Skinable& addObstacle(int number, engine::GameObject& root);
    // What a template drawn with the static looks gains after its looks and volumes.
    static void finish(int number, engine::GameObject& root);
};

}  // namespace game
