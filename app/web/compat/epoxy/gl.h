// The renderers include libepoxy's header for their GL functions; in the browser the functions
// are WebGL2's, which emscripten declares as OpenGL ES 3.0. For the web build only.
#pragma once

#include <GLES3/gl3.h>
