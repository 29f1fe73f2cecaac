// Marks a group of static scenery. The engine draws every Shape on its own from the live list
// and has no mesh batching, so there is nothing to merge: the marker keeps the authored
// grouping (and its name) so a batching renderer can take it up, and counts the group's
// shapes for the state report.
#pragma once

#include "engine/core/Component.hpp"

#include <cstddef>

namespace game {

class MeshCombiner : public engine::Component {
public:
    std::size_t shapeCount() const { return shapes; }

protected:
    void start() override;

private:
    std::size_t shapes = 0;
};

}  // namespace game
