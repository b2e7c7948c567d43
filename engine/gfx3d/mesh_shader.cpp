/*
 * Compiles a lit and an unlit GL program from one pair of shader sources and sets one up for each
 * material drawn. Use() gets its program from Ready(), which builds both when the context
 * generation has changed, then writes the matrices, the material's values and, for lit materials,
 * the ambient and directional light. The programs sit in one static state without a lock, so calls
 * belong on the thread that holds the GL context.
 */
#include "engine/gfx3d/mesh_shader.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/gfx/shader_program.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/window.h"
#include "engine/gfx3d/light.h"
#include "engine/gfx3d/material.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vUv = aUv;
}
)";

// Emission is added after the light factor, so it shows in full even in the dark, and alpha comes
// from the base colour alone. A normal of no length gets facing 0 instead of a division by zero.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform float uVertexColors;
uniform vec3 uEmission;
uniform sampler2D uTexture;
#ifdef LIT
uniform vec3 uAmbient;
uniform vec3 uToLight;     // unit length, towards the light
uniform vec3 uLightColor;  // colour times intensity
#endif
out vec4 outColor;
void main() {
    vec4 base = uColor * mix(vec4(1.0), vColor, uVertexColors) * texture(uTexture, vUv);
    vec3 rgb = base.rgb;
#ifdef LIT
    float len = length(vNormal);
    float facing = len > 1e-6 ? max(dot(vNormal / len, uToLight), 0.0) : 0.0;
    rgb *= uAmbient + uLightColor * facing;
#endif
    outColor = vec4(rgb + uEmission, base.a);
}
)";

struct Program {
    unsigned id = 0;
    int viewProj = -1, model = -1, normalMatrix = -1, color = -1, vertexColors = -1, emission = -1;
    int ambient = -1, toLight = -1, lightColor = -1;
};

struct ShaderState {
    Program lit, unlit;
    std::uint64_t generation = 0;  // the context the programs belong to
    bool failed = false;           // in that context
};

ShaderState& S() {
    static ShaderState s;
    return s;
}

bool Build(Program& program, bool lit) {
    // GLSL wants the version directive before anything else, so the define follows it.
    const std::string header = std::string("#version 330 core\n") + (lit ? "#define LIT\n" : "");
    const GLuint id = BuildShaderProgram("mesh", header + kVertexShader, header + kFragmentShader);
    if (!id) return false;
    program.id = id;
    program.viewProj = glGetUniformLocation(id, "uViewProj");
    program.model = glGetUniformLocation(id, "uModel");
    program.normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
    program.color = glGetUniformLocation(id, "uColor");
    program.vertexColors = glGetUniformLocation(id, "uVertexColors");
    program.emission = glGetUniformLocation(id, "uEmission");
    // The unlit program lacks these three uniforms and gets -1 for them; Use() writes them only
    // for lit materials.
    program.ambient = glGetUniformLocation(id, "uAmbient");
    program.toLight = glGetUniformLocation(id, "uToLight");
    program.lightColor = glGetUniformLocation(id, "uLightColor");
    glUseProgram(id);
    // A program keeps its sampler's unit, so setting it once is enough; 0 matches the GL_TEXTURE0
    // that Use() binds to.
    glUniform1i(glGetUniformLocation(id, "uTexture"), 0);
    return true;
}

const Program* Ready(bool lit) {
    auto& s = S();
    const std::uint64_t generation = Window::ContextGeneration();
    if (generation == 0) return nullptr;
    if (s.generation != generation) {
        s = ShaderState();  // names of an old context went with it
        s.generation = generation;
        // Either failure makes Ready() return nullptr for lit and unlit alike until the generation
        // changes, so a broken shader is not compiled again at each draw.
        s.failed = !Build(s.lit, true) || !Build(s.unlit, false);
    }
    if (s.failed) return nullptr;
    return lit ? &s.lit : &s.unlit;
}

}  // namespace

bool MeshShader::Use(const Material& material, const glm::mat4& viewProjection, const glm::mat4& model) {
    const Program* p = Ready(material.lit);
    if (!p) return false;
    glUseProgram(p->id);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
    // A node scaled to nothing draws nothing; its normals only need to stay finite.
    const glm::mat3 linear(model);
    // The inverse transpose keeps normals square to the surface under uneven scale: a scale of (2,
    // 1, 1) gives diag(0.5, 1, 1).
    const glm::mat3 normalMatrix =
        std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
    glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Color& c = material.color;
    glUniform4f(p->color, c.r, c.g, c.b, c.a);
    glUniform1f(p->vertexColors, material.vertexColors ? 1.0f : 0.0f);
    glUniform3f(p->emission, material.emission.r, material.emission.g, material.emission.b);
    if (material.lit) {
        const Color ambient = Lighting::AmbientColor();
        glUniform3f(p->ambient, ambient.r, ambient.g, ambient.b);
        glm::vec3 toLight(0.0f);
        glm::vec3 lightColor(0.0f);
        if (const DirectionalLight* light = DirectionalLight::Main()) {
            const glm::vec3 direction = light->Direction();
            const float length = glm::length(direction);
            // The shader wants the way towards the light, hence the minus. With no main light, or
            // a direction of no length, toLight stays zero, the dot product is 0 and only the
            // ambient colour is left.
            if (length > 1e-6f) toLight = -direction / length;
            lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        }
        glUniform3f(p->toLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(p->lightColor, lightColor.x, lightColor.y, lightColor.z);
    }
    Texture2D* texture = material.texture ? material.texture.get() : Texture2D::White().get();
    unsigned textureId = texture->GlId();
    // A texture without a GL name is drawn with the one that serves materials without a texture.
    if (!textureId) textureId = Texture2D::White()->GlId();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
    return true;
}

}  // namespace engine

