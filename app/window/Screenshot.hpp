// Reads the frame just drawn back from OpenGL and writes it as a PNG (stb_image_write). The
// frame loop calls it after the last frame of a --screenshot run.
#pragma once

#include <string>

namespace app {

// Returns false with a message when the file cannot be written.
bool writeScreenshot(const std::string& path, int pixelWidth, int pixelHeight, std::string& error);

}  // namespace app
