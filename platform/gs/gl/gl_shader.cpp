// The GLSL of GS memory (tables, addressing, pixel reads and writes), the
// compute programs that move pixels in gl_mem, and their dispatch.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/gs/gl/gl_internal.h"

// These pieces become compute programs that are called by index. gl_build_programs joins the
// shared GLSL texts with one main for each program, and stores the linked programs and their
// uniform locations in gl_prog and gl_uloc. gl_run then takes parameter words, whose meaning each
// main sets for itself, and an item count that gl_groups turns into groups of 64 invocations. The
// table text is made once by gl_glsl_tables and reused. gl_build_programs has to run before
// gl_run, which quietly returns while a program's slot is 0. A shader that fails to compile or
// link ends the process.
GLuint gl_prog[GSGL_PROGRAMS];
// Location of the parameter array `u` in the program of the same index. gl_build_programs leaves
// the entry alone where the program has no main.
GLint gl_uloc[GSGL_PROGRAMS];

namespace {

// One text holding all the table declarations. gl_glsl_tables hands out a pointer to it, which
// stays valid because the array is static.
char glsl_tab[16384];
// Length of the text so far, and so the place where the next table goes. A value other than 0 also
// tells gl_glsl_tables that the text is already built.
size_t glsl_len;
// Uniforms with initial values, where the GL has room for them: with
// constant arrays, Mesa's software rasteriser takes seconds to build each
// program (minutes under qemu) and its lookups run slower.
bool tables_as_uniforms = true;
// Figures about the work sent by gl_run: how many dispatches were issued, and the group counts of
// the latest one. A call that gl_run drops changes none of them.
u32 dispatches, last_gx, last_gy;

// Appends one GLSL declaration with its values. A table {3, 7} named t becomes `uniform uint t[2]
// = uint[](3u,7u);`, or the same with `const`. tables_as_uniforms must be settled before the first
// call, or the tables would be declared in two ways.
template <typename T, size_t N>
void add_table(const char *name, const T (&t)[N]) {
  glsl_len += (size_t)snprintf(glsl_tab + glsl_len, sizeof glsl_tab - glsl_len, "%s uint %s[%d] = uint[](",
                               tables_as_uniforms ? "uniform" : "const", name,
                               (int)N);
  // The comma goes before each value but the first, so no trailing comma is left. The cast makes
  // the argument match %u whatever integer type the table has.
  for (size_t i = 0; i < N; ++i)
    glsl_len += (size_t)snprintf(glsl_tab + glsl_len, sizeof glsl_tab - glsl_len, "%s%uu", i ? "," : "", (unsigned)t[i]);
  glsl_len += (size_t)snprintf(glsl_tab + glsl_len, sizeof glsl_tab - glsl_len, ");\n");
}
template <typename T, size_t N>
void add_table(const char *name, const std::array<T, N> &t) {
  // The copy is a plain array, so the call below picks the other overload and does not come back
  // to this one.
  T plain[N];
  for (size_t i = 0; i < N; ++i) plain[i] = t[i];
  add_table(name, plain);
}

}  // namespace

// Buffers, the uniform words and the invocation index of every compute program.
const char gl_glsl_compute[] = R"(
layout(local_size_x = 64) in;
layout(std430, binding = 0) coherent buffer Mem { uint mem[]; };
layout(std430, binding = 1) readonly buffer Src { uint src[]; };
layout(std430, binding = 2) buffer Tmp { uint tmp[]; };
layout(std430, binding = 3) buffer Clut { uint cl[]; };
layout(std430, binding = 4) writeonly buffer Out { uint outp[]; };
uniform uint u[16];
uint gid() { return (gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x) * 64u + gl_LocalInvocationIndex; }
)";

namespace {

// Pixel writes (compute programs only): 16-, 8- and 4-bit fields share
// words with pixels other invocations write at the same time.
const char write_library[] = R"(
void put_bits(uint w, uint mask, uint v) {
  atomicAnd(mem[w], ~mask);
  atomicOr(mem[w], v & mask);
}
void write_raw(uint bp, uint bw, uint psm, uint x, uint y, uint v) {
  uint a;
  switch (psm) {
    case 0x00u: mem[addr32(bp, bw, x, y, false)] = v; return;
    case 0x30u: mem[addr32(bp, bw, x, y, true)] = v; return;
    case 0x01u: a = addr32(bp, bw, x, y, false); mem[a] = (mem[a] & 0xFF000000u) | (v & 0xFFFFFFu); return;
    case 0x31u: a = addr32(bp, bw, x, y, true); mem[a] = (mem[a] & 0xFF000000u) | (v & 0xFFFFFFu); return;
    case 0x02u: case 0x0Au: case 0x32u: case 0x3Au:
      a = addr16(bp, bw, x, y, sel16(psm));
      put_bits(a >> 1, 0xFFFFu << ((a & 1u) * 16u), v << ((a & 1u) * 16u));
      return;
    case 0x13u:
      a = addr8(bp, bw, x, y);
      put_bits(a >> 2, 0xFFu << ((a & 3u) * 8u), v << ((a & 3u) * 8u));
      return;
    case 0x14u:
      a = addr4(bp, bw, x, y);
      put_bits(a >> 3, 0xFu << ((a & 7u) * 4u), v << ((a & 7u) * 4u));
      return;
    case 0x1Bu: a = addr32(bp, bw, x, y, false); mem[a] = (mem[a] & 0x00FFFFFFu) | (v << 24); return;
    case 0x24u: a = addr32(bp, bw, x, y, false); mem[a] = (mem[a] & 0xF0FFFFFFu) | ((v & 0xFu) << 24); return;
    case 0x2Cu: a = addr32(bp, bw, x, y, false); mem[a] = (mem[a] & 0x0FFFFFFFu) | (v << 28); return;
    default: return;
  }
}
uint srcbyte(uint k) { return (src[k >> 2] >> ((k & 3u) * 8u)) & 0xFFu; }
// Coordinates wrap at 2,048: a wider or taller rectangle meets the same
// pixel again, and the item that comes last in the stream keeps it.
bool overwritten(uint x, uint y, uint w, uint h, uint count) {
  if (x + 2048u < w && y * w + x + 2048u < count) return true;
  if (y + 2048u < h && (y + 2048u) * w + (x & 2047u) < count) return true;
  return false;
}
)";

// One invocation a pixel, but for PSMT8, PSMT4 and the 16-bit formats one
// a source word (4, 8 or 2 pixels), which llvmpipe runs much faster. Only
// pixels whose bytes arrived are counted (u[8]); a dispatch writes pixels
// u[9] up to u[10], none of which meet in memory.
const char upload_main[] = R"(
bool skip(uint i, uint w, uint h, uint count, out uint x, out uint y) {
  x = w == 0u ? 0u : i % w;
  y = w == 0u ? i : i / w;
  if (i < u[9] || i >= u[10] || i >= count || y >= h) return true;
  return (w > 2048u || h > 2048u) && overwritten(x, y, max(w, 1u), h, count);
}
void main() {
  uint psm = u[2], w = u[5], h = u[6], nbytes = u[7], count = u[8];
  uint x, y;
  if (psm == 0x13u || psm == 0x14u || psm == 0x02u || psm == 0x0Au || psm == 0x32u || psm == 0x3Au) {
    uint bits = psm == 0x13u ? 8u : psm == 0x14u ? 4u : 16u;
    uint per = 32u / bits, mask = (1u << bits) - 1u;
    uint i = gid() + u[9] / per;
    if (i * 4u >= nbytes) return;
    uint word = src[i];
    for (uint j = 0u; j < per; ++j) {
      uint k = i * per + j;  // count holds only pixels whose bits arrived
      if (skip(k, w, h, count, x, y)) continue;
      uint gx = (u[3] + x) & 2047u, gy = (u[4] + y) & 2047u, v = (word >> (j * bits)) & mask, a;
      if (bits == 8u) {
        a = addr8(u[0], u[1], gx, gy);
        put_bits(a >> 2, 0xFFu << ((a & 3u) * 8u), v << ((a & 3u) * 8u));
      } else if (bits == 4u) {
        a = addr4(u[0], u[1], gx, gy);
        put_bits(a >> 3, 0xFu << ((a & 7u) * 4u), v << ((a & 7u) * 4u));
      } else {
        a = addr16(u[0], u[1], gx, gy, sel16(psm));
        put_bits(a >> 1, 0xFFFFu << ((a & 1u) * 16u), v << ((a & 1u) * 16u));
      }
    }
    return;
  }
  uint i = gid() + u[9];
  if (skip(i, w, h, count, x, y)) return;
  uint v;
  if (psm == 0x01u || psm == 0x31u)
    v = srcbyte(i * 3u) | (srcbyte(i * 3u + 1u) << 8) | (srcbyte(i * 3u + 2u) << 16);
  else if (psm == 0x1Bu)
    v = srcbyte(i);
  else if (psm == 0x24u || psm == 0x2Cu)
    v = (srcbyte(i >> 1) >> ((i & 1u) * 4u)) & 0xFu;
  else
    v = src[i];
  write_raw(u[0], u[1], psm, (u[3] + x) & 2047u, (u[4] + y) & 2047u, v);
}
)";

// Reads a rectangle into tmp row by row: with w = 10, item 23 is column 3 of row 2. Each pixel
// takes a whole word in its raw format. When scatter follows, the barrier in gl_run has ended all
// the reads before the first write, so source and destination may overlap. Invocations past the
// last pixel return, because the last group is usually only part full.
const char gather_main[] = R"(
void main() {
  uint i = gid();
  uint w = u[5];
  if (i >= w * u[6]) return;
  tmp[i] = read_raw(u[0], u[1], u[2], (u[3] + i % w) & 2047u, (u[4] + i / w) & 2047u);
}
)";

// Items u[7] up to u[8], none of which meet in memory.
const char scatter_main[] = R"(
void main() {
  uint i = gid() + u[7];
  uint w = u[5], h = u[6];
  if (i >= u[8] || i >= w * h) return;
  uint x = i % w, y = i / w;
  if (overwritten(x, y, w, h, w * h)) return;
  write_raw(u[0], u[1], u[2], (u[3] + x) & 2047u, (u[4] + y) & 2047u, tmp[i]);
}
)";

// Resamples each row sideways. src[c] holds the bits of a float, the source column for output
// column c. The four bytes are blended separately: at 2.25, bytes 100 and 200 in columns 2 and 3
// give 75 + 50 + 0.5, stored as 125. Positions less than half a column outside the row repeat its
// edge column, and those further out write 0. `precise` keeps the arithmetic from being regrouped,
// which could change the rounding.
const char squeeze_main[] = R"(
void main() {
  uint i = gid();
  uint w = u[5];
  if (i >= w * u[6]) return;
  uint c = i % w, r = i / w;
  precise float sx = uintBitsToFloat(src[c]);
  uint v = 0u;
  if (sx > -0.5 && sx < float(w) - 0.5) {
    uint x0 = sx < 0.0 ? 0u : uint(sx);
    uint x1 = min(x0 + 1u, w - 1u);
    precise float f = sx < 0.0 ? 0.0 : sx - float(x0);
    uint a = tmp[r * w + x0], b = tmp[r * w + x1];
    for (uint k = 0u; k < 32u; k += 8u) {
      precise float m = float((a >> k) & 255u) * (1.0 - f) + float((b >> k) & 255u) * f + 0.5;
      v |= uint(m) << k;
    }
  }
  write_raw(u[0], u[1], u[2], (u[3] + c) & 2047u, (u[4] + r) & 2047u, v);
}
)";

// Writes to the Out buffer and leaves GS memory alone. Alpha is forced to 255 whatever the pixel
// holds. Unlike gather, it does not wrap coordinates at 2,048 before the address is worked out.
const char decode_main[] = R"(
void main() {
  uint i = gid();
  uint w = u[5];
  if (i >= w * u[6]) return;
  uint psm = u[2];
  uint v = read_raw(u[0], u[1], psm, u[3] + i % w, u[4] + i / w);
  if (psm == 0x02u || psm == 0x0Au) v = c16to32(v);
  outp[i] = v | 0xFF000000u;
}
)";

// Item (x, y) takes the centre sample of its GS pixel's block of texels.
const char resolve_main[] = R"(
uniform sampler2D tex;
void main() {
  uint i = gid();
  uint w = u[3];
  if (i >= w * u[4]) return;
  uint x = i % w, y = i / w, psm = u[2];
  vec4 t = texelFetch(tex, ivec2(int(x) * GSCALE + GSCALE / 2, int(y) * GSCALE + GSCALE / 2), 0);
  uint v;
  if (u[5] != 0u) {
    // Truncated as the GS stores an interpolated Z; a reloaded value is
    // exact in the float and comes back unchanged.
    if (u[6] == 32u)
      v = t.r >= 1.0 ? 0xFFFFFFFFu : uint(t.r * 4294967296.0);
    else
      v = uint(t.r * 16777216.0);
  } else {
    uvec4 b = uvec4(round(clamp(t, 0.0, 1.0) * 255.0));
    v = b.r | (b.g << 8) | (b.b << 16) | (b.a << 24);
    if (psm == 0x02u || psm == 0x0Au) v = c32to16(v);
  }
  write_raw(u[0], u[1], psm, x, y, v);
}
)";

struct ComputeProgram {
  const char *name;
  // Null makes gl_build_programs pass the entry over and leave its gl_prog slot untouched.
  const char *main;
};
// In index order; the palette rows ("clut") come with the draws.
const ComputeProgram programs[GSGL_PROGRAMS] = {
    {"upload", upload_main}, {"gather", gather_main}, {"scatter", scatter_main}, {"squeeze", squeeze_main},
    {"clut", nullptr},       {"decode", decode_main}, {"resolve", resolve_main},
};

[[noreturn]] void end_program(void) {
  // Other threads go on running: no static destructors, the log is written.
  fflush(stdout);
  fflush(stderr);
  // _exit does not flush stdio buffers, so text still waiting in them would be lost without the
  // two calls above.
  _exit(1);
}

}  // namespace

// Swizzle tables, addressing and pixel reads over GS memory as 32-bit words.
const char gl_glsl_addressing[] = R"(
#define MEMMASK 0xFFFFFu
uint pw32(uint bw) { return bw == 0u ? 1u : bw; }
uint pw8(uint bw) { return bw < 2u ? 1u : bw >> 1; }
uint addr32(uint bp, uint bw, uint x, uint y, bool z) {
  uint b = ((y >> 3) & 3u) * 8u + ((x >> 3) & 7u);
  uint block = bp + ((y >> 5) * pw32(bw) + (x >> 6)) * 32u + (z ? blkz32[b] : blk32[b]);
  return (block * 64u + col32[(y & 7u) * 8u + (x & 7u)]) & MEMMASK;
}
// sel: 0 CT16, 1 CT16S, 2 Z16, 3 Z16S.
uint sel16(uint psm) { return psm == 0x0Au ? 1u : psm == 0x32u ? 2u : psm == 0x3Au ? 3u : 0u; }
uint addr16(uint bp, uint bw, uint x, uint y, uint sel) {
  uint b = ((y >> 3) & 7u) * 4u + ((x >> 4) & 3u);
  uint blk = sel == 0u ? blk16[b] : sel == 1u ? blk16s[b] : sel == 2u ? blkz16[b] : blkz16s[b];
  uint block = bp + ((y >> 6) * pw32(bw) + (x >> 6)) * 32u + blk;
  return (block * 128u + col16[(y & 7u) * 16u + (x & 15u)]) & (MEMMASK * 2u + 1u);
}
uint addr8(uint bp, uint bw, uint x, uint y) {
  uint block = bp + ((y >> 6) * pw8(bw) + (x >> 7)) * 32u + blk32[((y >> 4) & 3u) * 8u + ((x >> 4) & 7u)];
  return (block * 256u + col8[(y & 15u) * 16u + (x & 15u)]) & (MEMMASK * 4u + 3u);
}
uint addr4(uint bp, uint bw, uint x, uint y) {
  uint block = bp + ((y >> 7) * pw8(bw) + (x >> 7)) * 32u + blk16[((y >> 4) & 7u) * 4u + ((x >> 5) & 3u)];
  return (block * 512u + col4[(y & 15u) * 32u + (x & 31u)]) & (MEMMASK * 8u + 7u);
}
uint rd16(uint a) { return (mem[a >> 1] >> ((a & 1u) * 16u)) & 0xFFFFu; }
uint rd8(uint a) { return (mem[a >> 2] >> ((a & 3u) * 8u)) & 0xFFu; }
uint rd4(uint a) { return (mem[a >> 3] >> ((a & 7u) * 4u)) & 0xFu; }
uint read_raw(uint bp, uint bw, uint psm, uint x, uint y) {
  switch (psm) {
    case 0x00u: case 0x01u: return mem[addr32(bp, bw, x, y, false)];
    case 0x30u: case 0x31u: return mem[addr32(bp, bw, x, y, true)];
    case 0x02u: case 0x0Au: case 0x32u: case 0x3Au: return rd16(addr16(bp, bw, x, y, sel16(psm)));
    case 0x13u: return rd8(addr8(bp, bw, x, y));
    case 0x14u: return rd4(addr4(bp, bw, x, y));
    case 0x1Bu: return mem[addr32(bp, bw, x, y, false)] >> 24;
    case 0x24u: return (mem[addr32(bp, bw, x, y, false)] >> 24) & 0xFu;
    case 0x2Cu: return mem[addr32(bp, bw, x, y, false)] >> 28;
    default: return 0u;
  }
}
uint c16to32(uint v) {
  return ((v & 31u) << 3) | (((v >> 5) & 31u) << 11) | (((v >> 10) & 31u) << 19) | ((v & 0x8000u) != 0u ? 0x80000000u : 0u);
}
uint c32to16(uint c) {
  return ((c >> 3) & 31u) | (((c >> 11) & 31u) << 5) | (((c >> 19) & 31u) << 10) | ((c >> 16) & 0x8000u);
}
)";

// The first call fixes both the text and the choice between uniforms and constants for good. It
// therefore belongs after the GL functions are loaded and a context is current. With no
// GetIntegerv the choice stays at uniforms.
const char *gl_glsl_tables(void) {
  if (glsl_len) return glsl_tab;
  if (gl_api::GetIntegerv) {
    GLint compute = 0, fragment = 0;
    gl_api::GetIntegerv(GL_MAX_COMPUTE_UNIFORM_COMPONENTS, &compute);
    gl_api::GetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &fragment);
    // Both stages need the room, and the 64 spare components leave space for other uniforms, such
    // as the 16 words of `u`. A limit that stays 0 selects constants.
    tables_as_uniforms = compute >= GSGL_TABLE_WORDS + 64 && fragment >= GSGL_TABLE_WORDS + 64;
  }
  // The names must match those used in gl_glsl_addressing. The blk tables give a block's place in
  // its page and the col tables an element's place in its block. For addr32 with bp 0, bw 10, x 70
  // and y 40, the page is 1 * 10 + 1 = 11, so the block is 352 + blk32[8] and the word is block *
  // 64 + col32[6].
  add_table("blk32", gs_blk32);
  add_table("blkz32", gs_blkz32);
  add_table("blk16", gs_blk16);
  add_table("blk16s", gs_blk16s);
  add_table("blkz16", gs_blkz16);
  add_table("blkz16s", gs_blkz16s);
  add_table("col32", gs_col32);
  add_table("col16", gs_col16);
  add_table("col8", gs_col8);
  add_table("col4", gs_col4);
  return glsl_tab;
}

// Compiles the strings as if they were one text. The null lengths mean that each must end in a
// zero byte. The caller owns the returned shader until gl_link takes it over, and need not check
// for a failed compile, as that does not return.
GLuint gl_shader(GLenum type, int count, const char *const *strings, const char *name) {
  GLuint s = gl_api::CreateShader(type);
  gl_api::ShaderSource(s, count, strings, nullptr);
  gl_api::CompileShader(s);
  GLint ok = 0;
  gl_api::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Starts as an empty string, so the message stays printable if the driver writes no log.
    char info[4096] = "";
    gl_api::GetShaderInfoLog(s, sizeof info, nullptr, info);
    pc_log("gsgl: shader %s: %s", name, info);
    end_program();
  }
  return s;
}

// Links one or two shaders, where b = 0 means there is no second, as for compute programs. It
// takes over both shaders, so the caller must not use or delete them afterwards.
GLuint gl_link(GLuint a, GLuint b, const char *name) {
  GLuint p = gl_api::CreateProgram();
  gl_api::AttachShader(p, a);
  if (b) gl_api::AttachShader(p, b);
  gl_api::LinkProgram(p);
  GLint ok = 0;
  gl_api::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[4096] = "";
    gl_api::GetProgramInfoLog(p, sizeof info, nullptr, info);
    pc_log("gsgl: link %s: %s", name, info);
    end_program();
  }
  // A shader that is still attached is only marked for deletion and goes when its program does.
  // The linked program is not affected.
  gl_api::DeleteShader(a);
  if (b) gl_api::DeleteShader(b);
  return p;
}

// With null `data` the storage is reserved but its contents are undefined. The buffer is left on
// the general binding point only, so the caller still has to bind it to the numbered one that a
// shader's layout names.
GLuint gl_buffer(u32 size, const void *data) {
  GLuint b = 0;
  gl_api::GenBuffers(1, &b);
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, b);
  gl_api::BufferData(GL_SHADER_STORAGE_BUFFER, size, data, GL_DYNAMIC_DRAW);
  return b;
}

// The scale becomes a constant in the source text, so programs built for one gl_scale do not
// follow a later change of it.
void gl_build_programs(void) {
  char scale[32];
  snprintf(scale, sizeof scale, "#define GSCALE %d\n", gl_scale);
  const char *tables = gl_glsl_tables();
  for (int i = 0; i < GSGL_PROGRAMS; ++i) {
    if (!programs[i].main) continue;
    // The order matters: #version has to open the source, and GLSL needs names declared before
    // they are used. Addressing reads the tables and `mem`, the write library calls the
    // addressing, and main may call all of them. The count of 7 passed below must match this list.
    const char *parts[] = {"#version 430\n", scale,          tables,          gl_glsl_compute, gl_glsl_addressing,
                           write_library,    programs[i].main};
    GLuint s = gl_shader(GL_COMPUTE_SHADER, 7, parts, programs[i].name);
    gl_prog[i] = gl_link(s, 0, programs[i].name);
    // The name of an array stands for its first element. If a program used none of `u`, the
    // location would be -1, which Uniform1uiv ignores.
    gl_uloc[i] = gl_api::GetUniformLocation(gl_prog[i], "u");
  }
}

// Splits n items into groups of 64 in two dimensions, since GL guarantees only 65,535 groups in
// each. 286,720 items give 4,480 x 1. 5,000,000 items need 78,125 groups and get 65,535 x 2, more
// than asked for, so each main must check its own item number. n = 0 gives 0 x 0.
void gl_groups(u32 n, u32 *gx, u32 *gy) {
  u32 g = (n + 63) / 64;
  *gx = g < 65535 ? g : 65535;
  *gy = *gx ? (g + *gx - 1) / *gx : 0;
}

// Runs program `index` with `count` parameter words, at most the 16 that `u` holds. It binds no
// buffers or textures, so the caller does that first. The resolve program samples from texture
// unit 0, because its sampler is never set to another.
void gl_run(int index, const u32 *u, int count, u32 n) {
  if (n == 0 || !gl_prog[index]) return;
  gl_api::UseProgram(gl_prog[index]);
  gl_state_forget_program();
  gl_api::Uniform1uiv(gl_uloc[index], count, u);
  u32 gx, gy;
  gl_groups(n, &gx, &gy);
  gl_api::DispatchCompute(gx, gy, 1);
  ++dispatches;
  last_gx = gx;
  last_gy = gy;
  // Later programs, draws and buffer reads see the results.
  gl_api::MemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
}

u32 gl_dispatch_count(void) { return dispatches; }

// Both values are 0 until the first dispatch.
void gl_last_groups(u32 *gx, u32 *gy) {
  *gx = last_gx;
  *gy = last_gy;
}
