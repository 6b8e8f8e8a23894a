// The drawing side's set-up: definitions text, the optional GL calls, the
// reload programs, the vertex array and buffer, and the framebuffers.
#include <cstdio>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/gs/gl/gl_internal.h"

namespace gl_state {
GLuint reload_prog[2];
GLint reload_r[2];
GLuint vao, vbo, fbo_draw, fbo_reload;
int has_clip_control, has_texture_barrier;
}  // namespace gl_state

using namespace gl_state;

namespace {

// Slots of a draw's state vector, by index: the names the shaders use.
const char *const slot_names[GSGL_SLOTS] = {
    "S_TW",     "S_TH",   "S_ZBITS", "S_TME",    "S_FST",   "S_IIP",   "S_TFX",    "S_TCC",
    "S_FGE",    "S_FOGR", "S_FOGG",  "S_FOGB",  "S_APASS",  "S_ATST",  "S_AREF",  "S_TBP",    "S_TBW",
    "S_TPSM",   "S_TWID", "S_THEI",  "S_WMS",   "S_WMT",    "S_MINU",  "S_MAXU",  "S_MINV",   "S_MAXV",
    "S_LINEAR", "S_TA0",  "S_TA1",   "S_AEM",   "S_CSA",    "S_CLUTROW", "S_CLUT16", "S_BLEND", "S_CA",
    "S_DS",     "S_CSEL", "S_FIX",   "S_FMODE", "S_SNEG",   "S_PABE",  "S_FBA",   "S_AMSB",   "S_CT16",
    "S_FETCH",  "S_BA",   "S_BB",    "S_BD",    "S_CLAMP",  "S_FBMSK", "S_DATE",  "S_DATM",   "S_KOUT",
    "S_ATEN",   "S_RSELF", "S_HD",   "S_HDLO",  "S_HDHI",   "S_HDX0",  "S_HDY0",  "S_HDW",    "S_HDH",
};

char defs[4096];

}  // namespace

// GS memory and the palette rows as the fragment shaders read them.
const char gl_glsl_fragment_buffers[] = R"(
layout(std430, binding = 0) readonly buffer Mem { uint mem[]; };
layout(std430, binding = 3) readonly buffer Clut { uint cl[]; };
)";

const char *gl_glsl_defs(void) { return defs; }

// One triangle over the whole viewport, from the vertex index alone.
const char gl_reload_vs[] = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {

// Each fragment takes the GS pixel under it, at the depth scale the draws use.
const char reload_fs[] = R"(
uniform uint r[4];  // bp, bw, psm, Z bits
#ifndef DEPTH
layout(location = 0) out vec4 o;
#endif
void main() {
  uint x = uint(gl_FragCoord.x) / uint(GSCALE), y = uint(gl_FragCoord.y) / uint(GSCALE);
  uint v = read_raw(r[0], r[1], r[2], x, y);
#ifdef DEPTH
  if (r[3] == 32u)
    gl_FragDepth = float(v) / 4294967296.0;
  else if (r[3] == 16u)
    gl_FragDepth = float(v & 0xFFFFu) / 16777216.0;
  else
    gl_FragDepth = float(v & 0xFFFFFFu) / 16777216.0;
#else
  if (r[2] == 0x02u || r[2] == 0x0Au) v = c16to32(v);
  o = vec4(uvec4(v & 255u, (v >> 8) & 255u, (v >> 16) & 255u, v >> 24)) / 255.0;
#endif
}
)";

void build_defs(void) {
  size_t n = 0;
  for (int i = 0; i < GSGL_SLOTS; ++i) n += (size_t)snprintf(defs + n, sizeof defs - n, "#define %s %d\n", slot_names[i], i);
  n += (size_t)snprintf(defs + n, sizeof defs - n, "#define S_COUNT %d\n#define GSCALE %d\n", GSGL_SLOTS, gl_scale);
  // GS row 0 is texture row 0 either way; the origin stays at the lower
  // left so that ties on an edge go the GS way (top and left edges drawn).
  if (has_clip_control)
    snprintf(defs + n, sizeof defs - n, "#define YSIGN 1.0\n#define ZMAP(d) (d)\n");
  else
    snprintf(defs + n, sizeof defs - n, "#define YSIGN 1.0\n#define ZMAP(d) ((d) * 2.0 - 1.0)\n");
}

// Whether this GL has what a version or extension brings.
bool gl_has(int major, int minor, const char *extension) {
  GLint ma = 0, mi = 0;
  gl_api::GetIntegerv(GL_MAJOR_VERSION, &ma);
  gl_api::GetIntegerv(GL_MINOR_VERSION, &mi);
  return ma > major || (ma == major && mi >= minor) || (extension && SDL_GL_ExtensionSupported(extension));
}

void build_reload(int depth, const char *name_vs, const char *name_fs) {
  const char *vs_parts[] = {"#version 430\n", defs, gl_reload_vs};
  const char *fs_parts[] = {"#version 430\n",   defs,          depth ? "#define DEPTH 1\n" : "",
                            gl_glsl_tables(),   gl_glsl_fragment_buffers, gl_glsl_addressing, reload_fs};
  GLuint vs = gl_shader(GL_VERTEX_SHADER, 3, vs_parts, name_vs);
  GLuint fs = gl_shader(GL_FRAGMENT_SHADER, 7, fs_parts, name_fs);
  reload_prog[depth] = gl_link(vs, fs, depth ? "depth reload" : "colour reload");
  reload_r[depth] = gl_api::GetUniformLocation(reload_prog[depth], "r");
}

}  // namespace

void gl_draw_init(void) {
  // Clip control: depth 0..1 as the GS has it.
  has_clip_control = gl_api::ClipControl && gl_has(4, 5, "GL_ARB_clip_control");
  if (has_clip_control)
    gl_api::ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  else
    pc_log("gsgl: no glClipControl: edge pixels and depth precision will differ");
  build_defs();
  // Texture barriers decide whether draws may read their own target.
  if (!(gl_api::TextureBarrier && gl_has(4, 5, "GL_ARB_texture_barrier"))) {
    gl_api::TextureBarrier = SDL_GL_ExtensionSupported("GL_NV_texture_barrier") ? gl_api::TextureBarrierNV : nullptr;
  }
  if (pc_env_flag("ZORV_PC_GL_NOFETCH")) gl_api::TextureBarrier = nullptr;
  has_texture_barrier = gl_api::TextureBarrier != nullptr;
  if (!has_texture_barrier)
    pc_log("gsgl: no glTextureBarrier: blending by destination alpha, FBMSK bits and DATE are approximated");
  build_reload(0, "reload vs", "reload fs");
  build_reload(1, "reload vs", "reload fs (depth)");
  // The vertex layout of the draws: 56 bytes a vertex.
  gl_api::GenVertexArrays(1, &vao);
  gl_api::BindVertexArray(vao);
  gl_api::GenBuffers(1, &vbo);
  gl_api::BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl_api::BufferData(GL_ARRAY_BUFFER, (GLsizeiptr)GSGL_VERTICES * GSGL_VERTEX_BYTES, nullptr, GL_STREAM_DRAW);
  const GLsizei stride = GSGL_VERTEX_BYTES;
  auto at = [](int offset) { return (const void *)(uintptr_t)offset; };
  gl_api::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(0));    // a_pos
  gl_api::VertexAttribIPointer(1, 1, GL_UNSIGNED_INT, stride, at(8));      // a_z
  gl_api::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(12));   // a_col
  gl_api::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(28));   // a_fog
  gl_api::VertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(32));   // a_stq
  gl_api::VertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, at(44));   // a_uv
  gl_api::VertexAttribIPointer(6, 1, GL_UNSIGNED_INT, stride, at(52));     // a_sid
  for (GLuint a = 0; a < 7; ++a) gl_api::EnableVertexAttribArray(a);
  gl_api::GenFramebuffers(1, &fbo_draw);
  gl_api::GenFramebuffers(1, &fbo_reload);
  gl_api::Disable(GL_DITHER);  // the GS dithers by its own rules, if at all
  gl_api::PointSize((float)gl_scale);
  gl_api::LineWidth((float)gl_scale);
  while (gl_api::GetError() != GL_NO_ERROR) {
  }
  gl_targets_reset();
}
