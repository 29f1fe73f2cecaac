// Opacity changes keep the tint, as greying out a panel needs.
#include "engine/ui/UiGraphic.hpp"

namespace engine {

void UiGraphic::setAlpha(float alpha) { color.a = alpha; }

}  // namespace engine
