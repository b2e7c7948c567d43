#pragma once
// GL programs from source text, for the renderers that draw with shaders of their own.

#include <string>
#include <string_view>

namespace engine {

// Compiles and links a vertex and a fragment shader in the current GL context. On failure: 0, and
// one logged error naming `what` ("Could not compile the quad shader: ...").
unsigned BuildShaderProgram(std::string_view what, const std::string& vertexSource, const std::string& fragmentSource);

}  // namespace engine
