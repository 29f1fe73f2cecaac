// What a screenshot shows of the UI, for the screenshot tests to check against the picture:
// every drawn text with its words and its box, and every button a tap could reach, in the
// picture's pixels. Written as JSON next to the PNG (game --ui-report).
#pragma once

#include <string>

namespace engine {
class UiSystem;
}

namespace app {

// scale turns UI pixels into the picture's (drawable) pixels.
bool writeUiReport(engine::UiSystem& ui, float scale, const std::string& path, std::string& error);

}  // namespace app
