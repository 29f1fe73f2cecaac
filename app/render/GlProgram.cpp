// Shader compilation with the dialect's header; shader objects live only until the link.
#include "app/render/GlProgram.hpp"

namespace app {

namespace {

// Compiles the two stages, links them and hands back the program, or stops at the first failure
// with the log in error. Each shader and the program sit in owning wrappers, so an early return
// frees whatever was made so far. A GL context must be current throughout.
struct ShaderDeleter {
    void operator()(GLuint id) const { glDeleteShader(id); }
};
using GlShader = GlName<ShaderDeleter>;

std::string header(GlDialect dialect) {
    // The version line has to come first in a shader, so sources passed to build must not carry
    // their own. ES gives fragment shaders no default float precision, hence the extra lines.
    if (dialect == GlDialect::Es30) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

GlShader compile(GLenum stage, const std::string& source, std::string& error) {
    GlShader shader(glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &length);
    // At least one character, so the buffer is valid even when the driver reports no log.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader.get(), length, nullptr, log.data());
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    // An empty wrapper tests false, which is how build notices the failure; the failed shader is
    // deleted on return.
    return GlShader();
}

}  // namespace

std::optional<GlProgram> GlProgram::build(GlDialect dialect, std::string_view vertexSource, std::string_view fragmentSource,
                                          std::string& error) {
    const std::string prefix = header(dialect);
    const GlShader vertex = compile(GL_VERTEX_SHADER, prefix + std::string(vertexSource), error);
    if (!vertex) return std::nullopt;
    const GlShader fragment = compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentSource), error);
    if (!fragment) return std::nullopt;
    GlProgram program(glCreateProgram());
    glAttachShader(program.name.get(), vertex.get());
    glAttachShader(program.name.get(), fragment.get());
    glLinkProgram(program.name.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.name.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.name.get(), GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program.name.get(), length, nullptr, log.data());
        error = "link: " + log;
        return std::nullopt;
    }
    // GL keeps a deleted shader alive while it is attached, so detaching lets both go when the
    // wrappers end here.
    glDetachShader(program.name.get(), vertex.get());
    glDetachShader(program.name.get(), fragment.get());
    return program;
}

}  // namespace app
