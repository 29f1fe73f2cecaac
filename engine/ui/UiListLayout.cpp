// The arrangement itself is done by the UiSystem while it lays the tree out; the list holds
// its settings and says which coordinate runs along it.
#include "engine/ui/UiListLayout.hpp"

namespace engine {

int UiListLayout::lineIndex() const { return axis == ListAxis::Vertical ? 1 : 0; }

}  // namespace engine
