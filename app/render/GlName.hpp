// Owns one OpenGL object name (buffer, vertex array, texture, program) and deletes it when it
// goes; move-only. Every GL object of the window's renderers is held in one of these.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace app {

// Wraps a GLuint in which zero means nothing is owned, with the Deleter type choosing the GL call
// that frees it. A move hands the id over and leaves zero behind, and reset skips zero, so an id
// is not deleted twice. Destruction calls into GL, so the context the object belongs to must still
// be current at that point.
template <class Deleter>
class GlName {
public:
    GlName() = default;
    // Takes ownership, so an id must be given to one wrapper only.
    explicit GlName(GLuint id) : id(id) {}
    ~GlName() { reset(); }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : id(std::exchange(other.id, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        // Without this check a self-move would delete the object it is meant to keep.
        if (this != &other) {
            reset();
            id = std::exchange(other.id, 0);
        }
        return *this;
    }

    GLuint get() const { return id; }
    explicit operator bool() const { return id != 0; }
    void reset() {
        if (id != 0) Deleter{}(id);
        id = 0;
    }

private:
    GLuint id = 0;
};

struct BufferDeleter {
    void operator()(GLuint id) const { glDeleteBuffers(1, &id); }
};
struct VertexArrayDeleter {
    void operator()(GLuint id) const { glDeleteVertexArrays(1, &id); }
};
struct TextureDeleter {
    void operator()(GLuint id) const { glDeleteTextures(1, &id); }
};
struct ProgramDeleter {
    void operator()(GLuint id) const { glDeleteProgram(id); }
};

using GlBuffer = GlName<BufferDeleter>;
using GlVertexArray = GlName<VertexArrayDeleter>;
using GlTexture = GlName<TextureDeleter>;
using GlProgramName = GlName<ProgramDeleter>;

inline GlBuffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}
inline GlVertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}
inline GlTexture makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}

}  // namespace app
