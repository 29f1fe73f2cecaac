// A prop that can be thrown: it only holds its physics body, for the throwing components and
// the templates. On each thrown prop.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class Body;
}

namespace game {

class ThrowableObstacle : public engine::Component {
public:
    engine::Body* rb = nullptr;

protected:
    void start() override;
};

}  // namespace game
