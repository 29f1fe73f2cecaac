// OpenGL's rows run bottom-up; PNG rows top-down, so the stride is negative from the last row.
#include "app/window/Screenshot.hpp"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <vector>

namespace app {

// Copies the current framebuffer into memory as RGBA bytes and writes them as a PNG, turning down
// an empty size before it allocates and setting error only on failure.
bool writeScreenshot(const std::string& path, int pixelWidth, int pixelHeight, std::string& error) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        error = "the window has no pixels";
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(pixelWidth) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(pixelHeight));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixelWidth, pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Blending can leave alpha below 255, which would make the PNG see-through.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // For 2 by 3 pixels rowBytes is 8, so writing starts at byte 16 and steps back to 8 and 0.
    const unsigned char* lastRow = pixels.data() + rowBytes * static_cast<std::size_t>(pixelHeight - 1);
    if (stbi_write_png(path.c_str(), pixelWidth, pixelHeight, 4, lastRow, -static_cast<int>(rowBytes)) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace app
