/*
 * Turns a vertex and a fragment source into one linked GL program that the caller then owns.
 * Compile builds a single stage and passes its info log back through a string, which leaves the
 * logging to BuildShaderProgram, where the shader's name is known. Each failure path deletes the
 * GL objects made up to then.
 */
#include "engine/gfx/shader_program.h"

#include <epoxy/gl.h>

#include "engine/scene/log.h"

namespace engine {

namespace {

unsigned Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned BuildShaderProgram(std::string_view what, const std::string& vertexSource, const std::string& fragmentSource) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    // The fragment stage is skipped once the vertex stage has failed, so error holds the log of
    // the stage that broke.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        Log::Error("Could not compile the " + std::string(what) + " shader: " + Log::Escape(error));
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        Log::Error("Could not link the " + std::string(what) + " shader: " + Log::Escape(log));
        return 0;
    }
    return program;
}

}  // namespace engine
