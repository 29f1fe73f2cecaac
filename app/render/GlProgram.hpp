// A linked shader program built from GLSL written in the subset shared by OpenGL 3.3 core and
// OpenGL ES 3.0: the #version line (and ES precision) is prepended here. The renderers use it.
#pragma once

#include "app/render/GlName.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace app {

enum class GlDialect { Desktop33, Es30 };

class GlProgram {
public:
    // Compiles and links; on failure gives nullopt and the compiler's log in error.
    static std::optional<GlProgram> build(GlDialect dialect, std::string_view vertexSource, std::string_view fragmentSource,
                                          std::string& error);

    void use() const { glUseProgram(name.get()); }
    GLint uniform(const char* uniformName) const { return glGetUniformLocation(name.get(), uniformName); }

private:
    explicit GlProgram(GLuint id) : name(id) {}
    GlProgramName name;
};

}  // namespace app
