#pragma once
// The two programs meshes draw with (lit and unlit), compiled once per GL context on first use.

#include <glm/glm.hpp>

namespace engine {

class Material;

class MeshShader {
public:
    // Makes the program for `material` current with its uniforms, the scene's light and ambient
    // colour and the matrices. False (one logged error per context) when it cannot be built.
    static bool Use(const Material& material, const glm::mat4& viewProjection, const glm::mat4& model);
};

}  // namespace engine
