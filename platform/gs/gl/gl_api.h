// The OpenGL entry points the renderer calls, loaded through SDL once a
// context exists. Nothing links against libGL: every call goes through
// these pointers (gl_api::BufferData(...)).
#pragma once
#define GL_GLEXT_PROTOTYPES 1  // declarations only, for the pointer types
#include <SDL2/SDL_opengl.h>

// Required, in the order they are looked up: the first one missing is
// named and the renderer does not start.
#define GSGL_REQUIRED_ENTRY_POINTS(X) \
  X(GetString)                        \
  X(GetError)                         \
  X(Enable)                           \
  X(Finish)                           \
  X(GenBuffers)                       \
  X(BindBuffer)                       \
  X(BufferData)                       \
  X(BufferSubData)                    \
  X(GetBufferSubData)                 \
  X(BindBufferBase)                   \
  X(CopyBufferSubData)                \
  X(CreateShader)                     \
  X(ShaderSource)                     \
  X(CompileShader)                    \
  X(GetShaderiv)                      \
  X(GetShaderInfoLog)                 \
  X(DeleteShader)                     \
  X(CreateProgram)                    \
  X(AttachShader)                     \
  X(LinkProgram)                      \
  X(GetProgramiv)                     \
  X(GetProgramInfoLog)                \
  X(UseProgram)                       \
  X(GetUniformLocation)               \
  X(Uniform1uiv)                      \
  X(DispatchCompute)                  \
  X(MemoryBarrier)                    \
  X(Disable)                          \
  X(GenTextures)                      \
  X(BindTexture)                      \
  X(TexStorage2D)                     \
  X(TexParameteri)                    \
  X(DeleteTextures)                   \
  X(ActiveTexture)                    \
  X(GenFramebuffers)                  \
  X(BindFramebuffer)                  \
  X(FramebufferTexture2D)             \
  X(CheckFramebufferStatus)           \
  X(DrawBuffer)                       \
  X(Viewport)                         \
  X(Scissor)                          \
  X(DepthFunc)                        \
  X(DepthMask)                        \
  X(ColorMask)                        \
  X(BlendFuncSeparate)                \
  X(BlendEquationSeparate)            \
  X(GenVertexArrays)                  \
  X(BindVertexArray)                  \
  X(VertexAttribPointer)              \
  X(VertexAttribIPointer)             \
  X(EnableVertexAttribArray)          \
  X(DrawArrays)                       \
  X(FenceSync)                        \
  X(ClientWaitSync)                   \
  X(DeleteSync)                       \
  X(Flush)                            \
  X(Uniform1iv)                       \
  X(Uniform1i)                        \
  X(PointSize)                        \
  X(CopyImageSubData)                 \
  X(WaitSync)                         \
  X(ClearColor)                       \
  X(Clear)                            \
  X(TexSubImage2D)                    \
  X(Uniform4fv)                       \
  X(GenerateMipmap)                   \
  X(GetTexImage)                      \
  X(LineWidth)                        \
  X(ReadPixels)                       \
  X(TexImage2D)                       \
  X(GetIntegerv)

// Looked up too; each may be null (and is checked against the version or
// extension that brings it before use).
#define GSGL_OPTIONAL_ENTRY_POINTS(X) \
  X(DebugMessageCallback)             \
  X(ClipControl)                      \
  X(TextureBarrier)                   \
  X(TextureBarrierNV)

namespace gl_api {
#define GSGL_DECLARE(name) extern decltype(&::gl##name) name;
GSGL_REQUIRED_ENTRY_POINTS(GSGL_DECLARE)
GSGL_OPTIONAL_ENTRY_POINTS(GSGL_DECLARE)
#undef GSGL_DECLARE
}  // namespace gl_api

// Loads every entry point through SDL (a context must be current); returns
// the GL name of the first required one that is missing, or null.
const char *gl_load_entry_points(void);
