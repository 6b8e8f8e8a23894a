// The GS pixel pipeline on the GPU: a batch key becomes a state vector the
// draw shaders read and a fixed-function record (blending, depth, masks,
// passes); the draw programs themselves; and the palette rows, every
// palette load of the stream built as a row of gl_clut by the "clut" program.
#include <cstring>

#include "platform/core/log.h"
#include "platform/gs/hd/hd_lookup.h"
#include "platform/gs/gl/gl_internal.h"

using gl_state::tg;

// Indexed by the GSGL_DRAW_DEPTH and GSGL_DRAW_PLAIN bits, so entry 3 is the plain form that also
// writes its own depth. gl_build_draw_programs fills this array and the two location arrays in
// step, and one index serves all three.
GLuint gl_draw_prog[GSGL_DRAW_PROGRAMS];
// Locations of u_apass. The value 2 turns the alpha test round in the fragment shader: pixels that
// pass are discarded and those that fail are kept, which is what a second pass needs.
GLint gl_draw_apass[GSGL_DRAW_PROGRAMS];
GLint gl_draw_points[GSGL_DRAW_PROGRAMS];

namespace {

// Slot indexes, as the shaders name them.
enum : int {
  // The order is the layout: the shaders read slot k of batch n at sv[n * S_COUNT + k], so a name
  // moved or added here has to move in the GLSL slot macros too. gl_fixed_state clears the vector
  // first, so 0 has to remain a harmless value for a slot that a draw leaves unset.
  S_TW, S_TH, S_ZBITS, S_TME, S_FST, S_IIP, S_TFX, S_TCC, S_FGE, S_FOGR, S_FOGG, S_FOGB, S_APASS, S_ATST,
  S_AREF, S_TBP, S_TBW, S_TPSM, S_TWID, S_THEI, S_WMS, S_WMT, S_MINU, S_MAXU, S_MINV, S_MAXV, S_LINEAR, S_TA0,
  S_TA1, S_AEM, S_CSA, S_CLUTROW, S_CLUT16, S_BLEND, S_CA, S_DS, S_CSEL, S_FIX, S_FMODE, S_SNEG, S_PABE, S_FBA,
  S_AMSB, S_CT16, S_FETCH, S_BA, S_BB, S_BD, S_CLAMP, S_FBMSK, S_DATE, S_DATM, S_KOUT, S_ATEN, S_RSELF, S_HD,
  S_HDLO, S_HDHI, S_HDX0, S_HDY0, S_HDW, S_HDH,
};
// Stops the build when a name is added or dropped without GSGL_SLOTS following: with 62 slots the
// last index is 61.
static_assert(S_HD == 55 && S_HDH == GSGL_SLOTS - 1);

// Fixed-function blending by (A, B, D), each Cs 0, Cd 1, zero 2: the
// shader's source multiplier and extra source, the PABE k, the second
// output's mode, and the GL equation and destination factor.
struct BlendRow {
  // The shader outputs ((ca * Cs * C) >> 7) + ds * Cs. With k = C / 128, kout picks the second
  // output: 0 gives 1, 1 gives 0, 2 gives k and 3 gives 1 - k. For pixels whose blending PABE
  // turns off, fmode 2 makes k 0 and the other values make it 1.
  s8 ca, ds, fmode, kout;
  GLenum eq, dst;
};
constexpr GLenum ADD = GL_FUNC_ADD, SUB = GL_FUNC_SUBTRACT, RSUB = GL_FUNC_REVERSE_SUBTRACT;
// Destination factors taken from the shader's second output o_w: OMS1 keeps 1 - o_w of the
// destination, S1 weights it by o_w itself.
constexpr GLenum OMS1 = GL_ONE_MINUS_SRC1_COLOR, S1 = GL_SRC1_COLOR;
// Indexed by A * 9 + B * 3 + D. The usual (Cs - Cd) * C + Cd is 0 * 9 + 1 * 3 + 1 = row 4: the
// shader outputs Cs * k and o_w = k, and ADD with OMS1 gives Cs * k + Cd * (1 - k). Additive Cs *
// C + Cd is row 7, where o_w = 0 leaves the destination at full weight.
const BlendRow blend_rows[27] = {
    {0, 1, 0, 0, ADD, OMS1},  {0, 0, 1, 1, ADD, OMS1},  {0, 0, 0, 0, ADD, OMS1},   // Cs Cs *
    {1, 1, 2, 2, SUB, S1},    {1, 0, 3, 2, ADD, OMS1},  {1, 0, 2, 2, SUB, S1},     // Cs Cd *
    {1, 1, 0, 0, ADD, OMS1},  {1, 0, 1, 1, ADD, OMS1},  {1, 0, 0, 0, ADD, OMS1},   // Cs 0 *
    {-1, 1, 2, 3, ADD, OMS1}, {1, 0, 4, 1, RSUB, OMS1}, {1, 0, 2, 3, RSUB, OMS1},  // Cd Cs *
    {0, 1, 0, 0, ADD, OMS1},  {0, 0, 1, 1, ADD, OMS1},  {0, 0, 0, 0, ADD, OMS1},   // Cd Cd *
    {0, 1, 2, 3, ADD, OMS1},  {0, 0, 4, 1, ADD, OMS1},  {0, 0, 2, 3, ADD, OMS1},   // Cd 0 *
    {-1, 1, 0, 0, ADD, OMS1}, {1, 0, 1, 1, RSUB, OMS1}, {1, 0, 0, 0, RSUB, OMS1},  // 0 Cs *
    {0, 1, 2, 2, SUB, S1},    {0, 0, 3, 2, ADD, OMS1},  {0, 0, 2, 2, SUB, S1},     // 0 Cd *
    {0, 1, 0, 0, ADD, OMS1},  {0, 0, 1, 1, ADD, OMS1},  {0, 0, 0, 0, ADD, OMS1},   // 0 0 *
};

// Selector values 2 and 3 mean the same thing, so both become 2 and the shader has three cases to
// tell apart.
inline u32 sel3(u32 v) { return v < 2 ? v : 2; }
// Formats that store no alpha: the alpha channel of such a frame must not be written.
inline bool psm24(u32 psm) { return psm == PSMCT24 || psm == PSMZ24; }

// ---- Palette rows.
constexpr int CLUT_ROWS = 8192;
// Loads collected for one dispatch. This is far below the 8,191 rows in rotation, so a full queue
// cannot come round to its own base row, which the shader is still reading.
constexpr int CQ_MAX = 2048;
// One queued load: words 0 to 7 are its parameters, 8 the row it fills, 9 to 11 padding, and 12 to
// 43 name the source of each of the row's 32 banks. The shader has the same 44, 8 and 12 written
// out as numbers.
constexpr int CQ_WORDS = 44;
static_assert(CQ_MAX * CQ_WORDS * 4 == GSGL_CQ_BYTES);

// A load never changes an existing row. It gets a new one holding the whole palette memory as it
// stands after the load, so batches queued earlier keep the palette they were drawn with.
struct ClutState {
  int row;   // the newest row, 0 before the first load
  int is16;  // its entries are 16-bit colours
  u32 cq[CQ_MAX][CQ_WORDS];
  int n;
  // The newest row when the queue was last empty; banks that no queued load has written are copied
  // from it.
  int base;
  // For each bank of 16 entries, the queued load that wrote it last, or -1 when it still comes
  // from the base row.
  s32 bs[32];
  int since_submit;  // rows handed out since the batches were submitted
};
ClutState cs;

// Each load owns 512 consecutive items, one per entry of its row. An entry is read straight from
// GS memory with the parameters of the load that last wrote its bank, or copied from the base row.
// No item therefore depends on a row written in the same dispatch, whose items run in no fixed
// order. In a whole palette stored as a block, index bits 3 and 4 are swapped: entry 8 lies at x
// 0, y 1 and entry 16 at x 8, y 0. Entries 256 to 511 repeat the first 256.
const char clut_main[] = R"(
layout(std430, binding = 5) readonly buffer Cq { uint cq[]; };
void main() {
  uint i = gid();
  if (i >= u[1] * 512u) return;
  uint j = i / 512u, o = i % 512u;
  int s = int(cq[j * 44u + 12u + o / 16u]);
  uint v;
  if (s < 0) {
    v = cl[u[0] * 512u + o];
  } else {
    uint r = uint(s) * 44u;
    uint whole = cq[r], cbp = cq[r + 1u], cpsm = cq[r + 2u], csa = cq[r + 4u];
    uint e = whole != 0u ? o : (o - csa * 16u) & 511u;
    if (cq[r + 3u] == 0u) {
      uint x, y;
      if (whole != 0u) {
        uint jj = (e & 0xE7u) | ((e & 0x08u) << 1) | ((e & 0x10u) >> 1);
        x = jj & 15u;
        y = jj >> 4;
      } else {
        x = e & 7u;
        y = e >> 3;
      }
      v = read_raw(cbp, 1u, cpsm <= 1u ? 0u : cpsm, x, y);
    } else {
      v = read_raw(cbp, cq[r + 5u], cpsm, cq[r + 6u] + e, cq[r + 7u]);
    }
  }
  cl[cq[j * 44u + 8u] * 512u + o] = v;
}
)";

// The draw programs: the state vector of each vertex's batch by index.
const char draw_common[] = R"(
layout(std430, binding = 6) readonly buffer Sv { int sv[]; };
)";

// GS coordinates name pixel centres, hence the half pixel added before dividing by the target's
// size: x = 0 in a 640-wide target lands at 0.5 / 640 of its width. 16-bit Z is scaled by 2^-24
// just like 24-bit Z, and both are exact in a float at that scale; exact_z uses the same scales,
// so the two program kinds agree on stored depth. The vertex number is passed on so that the
// fragment shader can find the triangle's corners at v_vid - 2 to v_vid in the vertex buffer.
const char draw_vs[] = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in uint a_z;
layout(location = 2) in vec4 a_col;
layout(location = 3) in float a_fog;
layout(location = 4) in vec3 a_stq;
layout(location = 5) in vec2 a_uv;
layout(location = 6) in uint a_sid;
out vec4 v_col;
flat out vec4 v_fcol;
out float v_fog;
out vec3 v_stq;
out vec2 v_uv;
flat out uint v_sid;
flat out int v_vid;
void main() {
  int b = int(a_sid) * S_COUNT;
  int zbits = sv[b + S_ZBITS];
  float zs = zbits == 32 ? 1.0 / 4294967296.0 : 1.0 / 16777216.0;
  // Past the buffer's bits the GS holds the format's largest depth.
  float d = min(float(min(a_z, zbits == 16 ? 0xFFFFu : zbits == 24 ? 0xFFFFFFu : 0xFFFFFFFFu)) * zs, 1.0);
  float x = (a_pos.x + 0.5) / float(sv[b + S_TW]) * 2.0 - 1.0;
  float y = YSIGN * ((a_pos.y + 0.5) / float(sv[b + S_TH]) * 2.0 - 1.0);
  gl_Position = vec4(x, y, ZMAP(d), 1.0);
  v_col = a_col;
  v_fcol = a_col;
  v_fog = a_fog;
  v_stq = a_stq;
  v_uv = a_uv;
  v_sid = a_sid;
  v_vid = gl_VertexID;  // the last vertex of a triangle gives the flat values
}
)";

// Colours are kept as 0 to 255 integers, with 128 standing for 1.0 in products: 128 * 200 >> 7 is
// 200. The order matters: texture function, clamp, alpha test, fog, then blending, so fog does not
// touch the tested alpha. With S_FETCH the shader reads the destination and writes the finished
// pixel, including wrap-around and bit masks. Otherwise it outputs a source term and a weight for
// the GL's blender. The literal 14 is GlVertex in words, and the indexes 8 to 12 are its s, t, q,
// u and v.
const char draw_fs[] = R"(
in vec4 v_col;
flat in vec4 v_fcol;
in float v_fog;
in vec3 v_stq;
in vec2 v_uv;
flat in uint v_sid;
flat in int v_vid;
layout(location = 0, index = 0) out vec4 o_col;
layout(location = 0, index = 1) out vec4 o_w;
uniform int u_apass;
uniform sampler2D dtex;
uniform sampler2D stex;
#ifdef HDTEX
uniform sampler2D hdtex;
// A texel coordinate wrapped as the GS does before it is mapped into the
// replacement's region; the fraction is kept.
float hd_wrap(float c, int mode, int size, int lo, int hi) {
  if (mode == 0) return c - floor(c / float(size)) * float(size);
  if (mode == 1) return clamp(c, 0.0, float(size));
  if (mode == 2) return clamp(c, float(lo), float(hi + 1));
  float i = floor(c);
  return float((int(i) & lo) | hi) + (c - i);
}
#endif
int B;
int S(int k) { return sv[B + k]; }
uint expand16(uint h) {
  uint rgb = ((h & 31u) << 3) | (((h >> 5) & 31u) << 11) | (((h >> 10) & 31u) << 19);
  uint a = (h & 0x8000u) != 0u ? uint(S(S_TA1)) : (S(S_AEM) != 0 && rgb == 0u) ? 0u : uint(S(S_TA0));
  return rgb | (a << 24);
}
uint alpha24(uint v) {
  uint rgb = v & 0xFFFFFFu;
  return rgb | ((S(S_AEM) != 0 && rgb == 0u) ? 0u : uint(S(S_TA0)) << 24);
}
uint pal(uint i) {
  uint v = cl[uint(S(S_CLUTROW)) * 512u + i];
  return S(S_CLUT16) != 0 ? expand16(v) : v;
}
uint pack(vec4 c) {
  uvec4 b = uvec4(round(clamp(c, 0.0, 1.0) * 255.0));
  return b.r | (b.g << 8) | (b.b << 16) | (b.a << 24);
}
uint texel(int x, int y) {
  uint psm = uint(S(S_TPSM));
  if (GSCALE > 1 && S(S_RSELF) != 0) {
    ivec2 p = ivec2(x, y) * GSCALE + ivec2(gl_FragCoord.xy) % GSCALE;
    uint v = pack(texelFetch(stex, p, 0));
    return psm == 0u ? v : alpha24(v);
  }
  uint bp = uint(S(S_TBP)), bw = uint(S(S_TBW)), ux = uint(x), uy = uint(y);
  switch (psm) {
    case 0x00u: case 0x30u: return read_raw(bp, bw, psm, ux, uy);
    case 0x01u: case 0x31u: return alpha24(read_raw(bp, bw, psm, ux, uy));
    case 0x02u: case 0x0Au: case 0x32u: case 0x3Au: return expand16(read_raw(bp, bw, psm, ux, uy));
    case 0x13u: case 0x1Bu: return pal(read_raw(bp, bw, psm, ux, uy));
    case 0x14u: case 0x24u: case 0x2Cu: return pal((uint(S(S_CSA)) * 16u + read_raw(bp, bw, psm, ux, uy)) & 511u);
    default: return 0u;
  }
}
int wrap(int c, int mode, int size, int lo, int hi) {
  if (mode == 0) return c & (size - 1);
  if (mode == 1) return clamp(c, 0, size - 1);
  if (mode == 2) return c < lo ? lo : c > hi ? hi : c;
  return (c & lo) | hi;
}
float limit(float v) { return clamp(v, -1073741824.0, 1073741824.0); }
bool atest(int a) {
  int ref = S(S_AREF);
  switch (S(S_ATST)) {
    case 0: return false;
    case 1: return true;
    case 2: return a < ref;
    case 3: return a <= ref;
    case 4: return a == ref;
    case 5: return a >= ref;
    case 6: return a > ref;
    default: return a != ref;
  }
}
// The batch's vertices (14 words each) and whether the run draws points.
layout(std430, binding = 7) readonly buffer Vb { uint vb[]; };
uniform int u_points;
vec2 vpos(int i) { return vec2(uintBitsToFloat(vb[i * 14]), uintBitsToFloat(vb[i * 14 + 1])); }
float vf(int i, int w) { return uintBitsToFloat(vb[i * 14 + w]); }
// The triangle's texel position at the centre of this GS pixel.
vec2 centre_tc() {
  int ia = v_vid - 2, ib = v_vid - 1, ic = v_vid;
  vec2 a = vpos(ia), b = vpos(ib), c = vpos(ic);
  float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  vec2 p = floor(gl_FragCoord.xy / float(GSCALE));
  float wb = ((p.y - c.y) * (a.x - c.x) - (p.x - c.x) * (a.y - c.y)) / area;
  float wc = ((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y)) / area;
  if (S(S_FST) != 0) {
    vec2 ua = vec2(vf(ia, 11), vf(ia, 12));
    return ua + (vec2(vf(ib, 11), vf(ib, 12)) - ua) * wb + (vec2(vf(ic, 11), vf(ic, 12)) - ua) * wc;
  }
  vec3 sa = vec3(vf(ia, 8), vf(ia, 9), vf(ia, 10));
  vec3 stq = sa + (vec3(vf(ib, 8), vf(ib, 9), vf(ib, 10)) - sa) * wb + (vec3(vf(ic, 8), vf(ic, 9), vf(ic, 10)) - sa) * wc;
  float q = stq.z == 0.0 ? 1e-30 : stq.z;
  return vec2(stq.x / q * float(S(S_TWID)), stq.y / q * float(S(S_THEI)));
}
#ifdef FRAGDEPTH
// Z as the GS rasteriser has it at this pixel: the triangle's edge
// functions and weights in single precision, the sum in double, truncated
// and held to the buffer's largest value. Interpolated depth is off by a unit in
// a few pixels in twenty, which 16- and 24-bit compares and stores see.
float exact_z() {
  int zbits = S(S_ZBITS);
  uint mask = zbits == 16 ? 0xFFFFu : zbits == 24 ? 0xFFFFFFu : 0xFFFFFFFFu;
  double z = double(vb[v_vid * 14 + 2]);
  if (u_points == 0) {
    int ia = v_vid - 2, ib = v_vid - 1, ic = v_vid;
    precise vec2 a = vpos(ia), b = vpos(ib), c = vpos(ic);
    precise float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area < 0.0) {
      vec2 t = b; b = c; c = t;
      int u = ib; ib = ic; ic = u;
      area = -area;
    }
    precise vec2 p = gl_FragCoord.xy / float(GSCALE) - 0.5;
    precise float eca = (p.y - c.y) * (a.x - c.x) - (p.x - c.x) * (a.y - c.y);
    precise float eab = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
    precise float wb = eca / area, wc = eab / area;
    double z0 = double(vb[ia * 14 + 2]);
    precise double dzb = double(vb[ib * 14 + 2]) - z0, dzc = double(vb[ic * 14 + 2]) - z0;
    z = z0 + dzb * double(wb) + dzc * double(wc);
  }
  uint v = z <= 0.0 ? 0u : z >= 4294967295.0 ? 0xFFFFFFFFu : uint(z);
  v = min(v, mask);
  return zbits == 32 ? float(v) / 4294967296.0 : float(v) / 16777216.0;
}
#endif
void main() {
  B = int(v_sid) * S_COUNT;
  vec4 c = S(S_IIP) != 0 ? v_col : v_fcol;
  int r = int(c.r), g = int(c.g), b = int(c.b), a = int(c.a);
  float cover = 1.0;  // a soft-shadow replacement's coverage
#ifndef PLAIN
  if (S(S_TME) != 0) {
    vec2 tc;
    if (S(S_FST) != 0) {
      tc = v_uv;
    } else {
      float q = v_stq.z == 0.0 ? 1e-30 : v_stq.z;
      tc = vec2(v_stq.x / q * float(S(S_TWID)), v_stq.y / q * float(S(S_THEI)));
    }
    int tw = S(S_TWID), th = S(S_THEI), wms = S(S_WMS), wmt = S(S_WMT);
    uint t = 0u;
    bool from_gs = true;
#ifdef HDTEX
    // The replacement, sampled at the coordinates before the GS pixel
    // centring, with gradients in its own texels.
    vec2 tdx = dFdx(tc), tdy = dFdy(tc);
    int hd = S(S_HD);
    if (hd != 0) {
      from_gs = false;
      vec2 hw = vec2(float(S(S_HDW)), float(S(S_HDH)));
      vec2 hc = vec2(hd_wrap(tc.x, wms, tw, S(S_MINU), S(S_MAXU)), hd_wrap(tc.y, wmt, th, S(S_MINV), S(S_MAXV)));
      vec2 huv = (hc - vec2(float(S(S_HDX0)), float(S(S_HDY0)))) / hw;
      vec2 gx = tdx / hw, gy = tdy / hw;
      if (hd == 2 && r + g + b < 96) {
        gx *= 4.0;
        gy *= 4.0;
      }
      // The level from the gradients (llvmpipe's textureGrad drops taps
      // at the magnification boundary in some lanes).
      vec2 hs = vec2(textureSize(hdtex, 0));
      float rho = max(length(gx * hs), length(gy * hs));
      vec4 hv = textureLod(hdtex, huv, max(log2(rho), 0.0));
#ifdef HDTINT
      hv.g *= 0.4;
      hv.b *= 0.4;
#endif
      t = pack(hv);
      if (hd == 2) cover = clamp(float(t >> 24) / 128.0, 0.0, 1.0);
    }
#endif
    if (from_gs) {
      bool linear = S(S_LINEAR) != 0;
      // Above scale 1 a nearest texel is the one at the GS pixel's centre:
      // the triangle's coordinates there from its vertices (screen-space
      // derivatives are not reliable where a quad straddles two triangles).
      if (GSCALE > 1 && !linear && u_points == 0) tc = centre_tc();
      if (S(S_FST) != 0 && !linear) tc = floor(tc * 16.0 + 0.5) / 16.0;
      if (!linear) {
        ivec2 i = ivec2(floor(vec2(limit(tc.x), limit(tc.y))));
        t = texel(wrap(i.x, wms, tw, S(S_MINU), S(S_MAXU)), wrap(i.y, wmt, th, S(S_MINV), S(S_MAXV)));
      } else {
        vec2 h = vec2(limit(tc.x), limit(tc.y)) - 0.5;
        vec2 f0 = floor(h);
        ivec2 i0 = ivec2(f0), w = ivec2((h - f0) * 256.0);
        int x0 = wrap(i0.x, wms, tw, S(S_MINU), S(S_MAXU)), x1 = wrap(i0.x + 1, wms, tw, S(S_MINU), S(S_MAXU));
        int y0 = wrap(i0.y, wmt, th, S(S_MINV), S(S_MAXV)), y1 = wrap(i0.y + 1, wmt, th, S(S_MINV), S(S_MAXV));
        uint t00 = texel(x0, y0), t10 = texel(x1, y0), t01 = texel(x0, y1), t11 = texel(x1, y1);
        uint gu = uint(256 - w.x), fu = uint(w.x), gv = uint(256 - w.y), fv = uint(w.y);
        t = 0u;
        for (int sh = 0; sh < 32; sh += 8) {
          uint top = ((t00 >> sh) & 255u) * gu + ((t10 >> sh) & 255u) * fu;
          uint bot = ((t01 >> sh) & 255u) * gu + ((t11 >> sh) & 255u) * fu;
          t |= (((top * gv + bot * fv) >> 16) & 255u) << sh;
        }
      }
    }
    int tr = int(t & 255u), tg = int((t >> 8) & 255u), tb = int((t >> 16) & 255u), ta = int(t >> 24);
    bool tcc = S(S_TCC) != 0;
    switch (S(S_TFX)) {
      case 0:
        r = (r * tr) >> 7; g = (g * tg) >> 7; b = (b * tb) >> 7;
        if (tcc) a = (a * ta) >> 7;
        break;
      case 1:
        r = tr; g = tg; b = tb;
        if (tcc) a = ta;
        break;
      case 2:
        r = ((r * tr) >> 7) + a; g = ((g * tg) >> 7) + a; b = ((b * tb) >> 7) + a;
        if (tcc) a = a + ta;
        break;
      default:
        r = ((r * tr) >> 7) + a; g = ((g * tg) >> 7) + a; b = ((b * tb) >> 7) + a;
        if (tcc) a = ta;
        break;
    }
  }
#endif
  r = clamp(r, 0, 255); g = clamp(g, 0, 255); b = clamp(b, 0, 255); a = clamp(a, 0, 255);
  if (u_apass == 2 || S(S_ATEN) != 0) {
    bool pass = atest(a);
    if (u_apass == 2 ? pass : !pass) discard;
  }
  if (S(S_FGE) != 0) {
    int f = int(v_fog);
    r = (f * r + (255 - f) * S(S_FOGR)) >> 8;
    g = (f * g + (255 - f) * S(S_FOGG)) >> 8;
    b = (f * b + (255 - f) * S(S_FOGB)) >> 8;
  }
#ifndef PLAIN
  if (S(S_FETCH) != 0) {
    uint dst = pack(texelFetch(dtex, ivec2(gl_FragCoord.xy), 0));
    if (S(S_DATE) != 0 && int(dst >> 31) != S(S_DATM)) discard;
    ivec3 cs = ivec3(r, g, b);
    if (S(S_BLEND) != 0 && !(S(S_PABE) != 0 && a < 128)) {
      ivec3 cd = ivec3(int(dst & 255u), int((dst >> 8) & 255u), int((dst >> 16) & 255u));
      int csel = S(S_CSEL), cv = csel == 0 ? a : csel == 1 ? int(dst >> 24) : S(S_FIX);
      int ba = S(S_BA), bb = S(S_BB), bd = S(S_BD);
      ivec3 A = ba == 0 ? cs : ba == 1 ? cd : ivec3(0);
      ivec3 Bv = bb == 0 ? cs : bb == 1 ? cd : ivec3(0);
      ivec3 D = bd == 0 ? cs : bd == 1 ? cd : ivec3(0);
      cs = (((A - Bv) * cv) >> 7) + D;
    }
    if (cover < 1.0) {
      ivec3 cd = ivec3(int(dst & 255u), int((dst >> 8) & 255u), int((dst >> 16) & 255u));
      cs = cd + ivec3(vec3(cs - cd) * cover);
    }
    cs = S(S_CLAMP) != 0 ? clamp(cs, 0, 255) : (cs & 255);
    if (S(S_FBA) != 0) a |= 0x80;
    if (S(S_CT16) != 0) {
      cs &= 0xF8;
      a &= 0x80;
    }
    uint nw = uint(cs.r) | (uint(cs.g) << 8) | (uint(cs.b) << 16) | (uint(a & 255) << 24);
    uint m = uint(S(S_FBMSK));
    uint o = (nw & ~m) | (dst & m);
    o_col = vec4(uvec4(o & 255u, (o >> 8) & 255u, (o >> 16) & 255u, o >> 24)) / 255.0;
    o_w = vec4(0.0);
  } else
#endif
  {
    float k = 0.0;
    if (S(S_BLEND) != 0) {
      int csel = S(S_CSEL), cv = csel == 0 ? a : csel == 2 ? S(S_FIX) : 128;
      if (S(S_PABE) != 0 && a < 128) {
        k = S(S_FMODE) == 2 ? 0.0 : 1.0;
      } else {
        int ca = S(S_CA), ds = S(S_DS);
        r = ((ca * r * cv) >> 7) + ds * r;
        g = ((ca * g * cv) >> 7) + ds * g;
        b = ((ca * b * cv) >> 7) + ds * b;
        k = float(min(cv, 255)) / 128.0;
      }
    }
    if (S(S_FBA) != 0) a |= 0x80;
    if (S(S_AMSB) != 0) a = (a & 0x7F) | ((S(S_AMSB) - 1) << 7);
    r = clamp(r, 0, 255); g = clamp(g, 0, 255); b = clamp(b, 0, 255);
    if (S(S_CT16) != 0) {
      r &= 0xF8; g &= 0xF8; b &= 0xF8;
      a &= 0x80;
    }
    o_col = vec4(float(r), float(g), float(b), float(a & 255)) / 255.0;
    int kout = S(S_BLEND) != 0 ? S(S_KOUT) : 0;
    o_w = vec4(kout == 0 ? 1.0 : kout == 1 ? 0.0 : kout == 2 ? k : 1.0 - k);
    if (cover < 1.0) {
      o_col.rgb *= cover;
      o_w.rgb *= cover;
    }
  }
#ifdef FRAGDEPTH
  gl_FragDepth = exact_z();
#endif
}
)";

}  // namespace

// Compiles one vertex and one fragment shader for each combination of the two program bits, then
// sets what stays constant for a program's life: its sampler units and uniform locations. A failed
// compile or link ends the process inside gl_shader or gl_link, so no error is handled here.
void gl_build_draw_programs(void) {
  const char *defs = gl_glsl_defs();
  // The HD texture set-up's lines (HDTEX, HDTINT) join the definitions
  // when a pack is in use; the draws are built after it.
  const char *hd = gl_hd_prefix() ? gl_hd_prefix() : "";
  // The version line has to come first in GLSL, and the slot macros before the code that uses
  // them.
  const char *vs_parts[] = {"#version 430\n", defs, hd, draw_common, draw_vs};
  static const char *const names[GSGL_DRAW_PROGRAMS][2] = {{"draw fs", "draw"},
                                                           {"draw fs (depth)", "draw (depth)"},
                                                           {"draw fs (plain)", "draw (plain)"},
                                                           {"draw fs (plain, depth)", "draw (plain, depth)"}};
  for (int p = 0; p < GSGL_DRAW_PROGRAMS; ++p) {
    const char *fs_parts[] = {"#version 430\n",
                              defs,
                              hd,
                              p & GSGL_DRAW_DEPTH ? "#define FRAGDEPTH 1\n" : "",
                              p & GSGL_DRAW_PLAIN ? "#define PLAIN 1\n" : "",
                              gl_glsl_tables(),
                              gl_glsl_fragment_buffers,
                              gl_glsl_addressing,
                              draw_common,
                              draw_fs};
    // The counts 5 and 10 are the lengths of vs_parts and fs_parts and must change with them.
    GLuint vs = gl_shader(GL_VERTEX_SHADER, 5, vs_parts, "draw vs");
    GLuint fs = gl_shader(GL_FRAGMENT_SHADER, 10, fs_parts, names[p][0]);
    gl_draw_prog[p] = gl_link(vs, fs, names[p][1]);
    // Uniform1i acts on the current program, so the program is made current before its samplers
    // are set.
    gl_api::UseProgram(gl_draw_prog[p]);
    gl_draw_apass[p] = gl_api::GetUniformLocation(gl_draw_prog[p], "u_apass");
    // A program without this sampler, such as the plain form, gives location -1, which the GL
    // ignores in Uniform1i; no case distinction is needed here or for the two below.
    gl_api::Uniform1i(gl_api::GetUniformLocation(gl_draw_prog[p], "dtex"), 1);
    gl_api::Uniform1i(gl_api::GetUniformLocation(gl_draw_prog[p], "stex"), 2);
    gl_api::Uniform1i(gl_api::GetUniformLocation(gl_draw_prog[p], "hdtex"), GSGL_HD_UNIT);
    gl_draw_points[p] = gl_api::GetUniformLocation(gl_draw_prog[p], "u_points");
  }
  // The loop left its last program current, so whatever the batches remember about the GL state no
  // longer holds.
  gl_state_invalidate();
}

namespace {

// At the first palette load: processes that never load one do not pay for it.
void build_clut_program(void) {
  // clut_main goes last because GLSL wants names declared before use, and it calls gid() and
  // read_raw().
  const char *parts[] = {"#version 430\n",  gl_glsl_defs(), gl_glsl_tables(), gl_glsl_compute, gl_glsl_addressing,
                         clut_main};
  gl_prog[GSGL_CLUT] = gl_link(gl_shader(GL_COMPUTE_SHADER, 6, parts, "clut"), 0, "clut");
  gl_uloc[GSGL_CLUT] = gl_api::GetUniformLocation(gl_prog[GSGL_CLUT], "u");
}

}  // namespace

// Tells whether fixed-function blending and channel masks cannot give the GS result. The
// destination alpha test is not looked at here; gl_fixed_state adds it, along with blend_fetch.
int gl_needs_fetch(const GsDrawState *d) {
  // Destination alpha as coefficient is unknown to a shader that does not read the target. With
  // colclamp 0 the sum wraps to 8 bits, where the GL would clamp it.
  if ((d->abe && d->alpha_c == 1) || !d->colclamp || d->pabe) return 1;
  // Cd * C + Cd gives the destination a weight of 1 + C, and a blend factor stops at 1: with C =
  // 64 the weight would be 1.5. With B also Cd the product cancels out, so that case is left to
  // the GL.
  if (d->alpha_d == 1 && d->alpha_a == 1 && d->alpha_b != 1) return 1;
  // A 16-bit frame stores the blend's sum with its low bits dropped, which
  // the fixed-function sum of a dropped source and the destination is not.
  const bool ct16 = d->fpsm == PSMCT16 || d->fpsm == PSMCT16S;
  if (d->abe && ct16 && (d->alpha_a == 1 || d->alpha_b == 1 || d->alpha_d == 1)) return 1;
  // A 24-bit frame stores no alpha, so the mask's top byte has no effect on the choice.
  const int bytes = d->fpsm == PSMCT24 ? 3 : 4;
  for (int i = 0; i < bytes; ++i) {
    // The GL masks whole channels, so a byte of 0x00 or 0xFF is fine and a partly masked one needs
    // the shader. The exception is alpha masked by 0x80 alone, where S_AMSB can supply the kept
    // bit: 0x80000000 returns 0, while 0x00000F00 returns 1 at its second byte. Alpha comes last,
    // so this exception is reached only when the colour bytes are whole.
    const u32 m = (d->fbmsk >> (i * 8)) & 0xFF;
    if (m == 0x00 || m == 0xFF) continue;
    return !(i == 3 && m == 0x80);
  }
  return 0;
}

// Works with upper bounds: the texture functions only grow with both alphas, so the largest vertex
// alpha and the largest texel alpha bound every pixel. A bound that is too high costs a
// destination fetch; one that is too low would clip the weight at 1.
int gl_blend_over(const GsDrawState *d, int vertex_alpha, int clut16) {
  if (!d->abe) return 0;
  if (d->alpha_c == 2) return d->alpha_fix > 128;
  if (d->alpha_c != 0) return 0;
  int a = vertex_alpha < 0 ? 0 : vertex_alpha > 255 ? 255 : vertex_alpha;
  if (d->tme && d->tcc) {
    // 32-bit texels and palettes of 32-bit colours may hold any alpha, so 255 stands unless the
    // format fixes it.
    int ta = 255;
    switch (d->tpsm) {
      case PSMCT24:
      case PSMZ24: ta = (int)d->ta0; break;
      case PSMCT16:
      case PSMCT16S:
      case PSMZ16:
      case PSMZ16S: ta = (int)(d->ta0 > d->ta1 ? d->ta0 : d->ta1); break;
      case PSMT8:
      case PSMT8H:
      case PSMT4:
      case PSMT4HL:
      case PSMT4HH:
        if (clut16) ta = (int)(d->ta0 > d->ta1 ? d->ta0 : d->ta1);
        break;
      default: break;
    }
    // Follows the shader's alpha for each texture function. Modulating a vertex alpha of 64 by 255
    // gives 127, which fits; 128 by 255 gives 255, which does not.
    switch (d->tfx) {
      case 0: a = (a * ta) >> 7; break;
      case 2: a = a + ta; break;
      default: a = ta; break;
    }
  }
  return a > 128;
}

namespace {
// Counts blended batches whose coefficient is destination alpha but which could not fetch it; it
// also paces the log line in gl_fixed_state.
u32 cad_count;
}  // namespace

u32 gl_blend_cad_count(void) { return cad_count; }

// Splits a key in two: f holds what the GL must be set to, sv what the shaders read per batch.
// Batches that differ only in sv can share a GL draw, so a value belongs in f only when the GL
// itself needs it. color_target must be a valid index, as its size is read; depth_target may be
// negative for none. sv must have room for GSGL_SLOTS words.
void gl_fixed_state(const GlBatchKey &k, GlFixedState *f, s32 *sv) {
  const GsDrawState &d = k.ds;
  // Records are compared byte for byte, so fields that this draw does not set need a fixed value;
  // otherwise equal states would fail to merge.
  memset(f, 0, sizeof *f);
  memset(sv, 0, GSGL_SLOTS * sizeof(s32));
  const bool has_z = k.depth_target >= 0;
  f->color_target = k.color_target;
  f->depth_target = k.depth_target;
  f->sx = d.scax0;
  f->sy = d.scay0;
  // The scissor's corners are inclusive: 0 to 639 is 640 pixels.
  f->sw = d.scax1 - d.scax0 + 1;
  f->sh = d.scay1 - d.scay0 + 1;
  f->mode = k.mode;
  f->self_feedback = k.self_feedback;
  if (has_z) f->depth_func = d.ztst == 1 ? GL_ALWAYS : d.ztst == 2 ? GL_GEQUAL : GL_GREATER;
  const bool zwrite = has_z && !d.zmsk;
  // 16- and 24-bit Z from the shader, exact to the unit; 32-bit Z as the
  // GL interpolates it.
  f->program = has_z && gl_zbits(d.zpsm) < 32 ? GSGL_DRAW_DEPTH : 0;
  // A channel is switched off only when its whole mask byte is set; partly masked bytes stay on
  // and are handled by the shader in the fetch form. Alpha of a 24-bit frame is never written.
  u8 cm[4] = {(d.fbmsk & 0xFF) != 0xFF, ((d.fbmsk >> 8) & 0xFF) != 0xFF, ((d.fbmsk >> 16) & 0xFF) != 0xFF,
              (d.fbmsk >> 24) != 0xFF && !psm24(d.fpsm)};
  // Reading the target being drawn is only defined with a texture barrier between draws. Without
  // one, even draws that want the destination take the fixed-function path below.
  const bool fetch = gl_state::has_texture_barrier && (d.date || k.blend_fetch || gl_needs_fetch(&d));

  const GlTarget &ct = tg[k.color_target];
  sv[S_TW] = ct.width;
  sv[S_TH] = ct.height;
  // Set without a depth target as well, because the vertex shader limits and scales Z by it for
  // every draw.
  sv[S_ZBITS] = gl_zbits(d.zpsm);
  sv[S_TME] = (s32)d.tme;
  sv[S_FST] = (s32)d.fst;
  sv[S_IIP] = (s32)d.iip;
  sv[S_FGE] = (s32)d.fge;
  if (d.fge) {
    sv[S_FOGR] = (s32)(d.fogcol & 0xFF);
    sv[S_FOGG] = (s32)((d.fogcol >> 8) & 0xFF);
    sv[S_FOGB] = (s32)((d.fogcol >> 16) & 0xFF);
  }
  sv[S_ATST] = (s32)d.atst;
  sv[S_AREF] = (s32)d.aref;
  if (d.tme) {
    sv[S_TFX] = (s32)d.tfx;
    sv[S_TCC] = (s32)d.tcc;
    sv[S_TBP] = (s32)d.tbp0;
    sv[S_TBW] = (s32)d.tbw;
    sv[S_TPSM] = (s32)d.tpsm;
    sv[S_TWID] = (s32)d.tw;
    sv[S_THEI] = (s32)d.th;
    sv[S_WMS] = (s32)d.wms;
    sv[S_WMT] = (s32)d.wmt;
    sv[S_MINU] = (s32)d.minu;
    sv[S_MAXU] = (s32)d.maxu;
    sv[S_MINV] = (s32)d.minv;
    sv[S_MAXV] = (s32)d.maxv;
    sv[S_LINEAR] = (s32)d.mmag;
    sv[S_TA0] = (s32)d.ta0;
    sv[S_TA1] = (s32)d.ta1;
    sv[S_AEM] = (s32)d.aem;
    sv[S_CSA] = (s32)d.csa;
    sv[S_CLUTROW] = (s32)k.clut_row;
    sv[S_CLUT16] = (s32)k.clut16;
    // The replacement as it is now: one evicted since the draw is not drawn.
    HdBind hb;
    if (k.hd_entry && hd_entry_bind(k.hd_entry, &hb)) {
      sv[S_HD] = hb.mode;
      sv[S_HDLO] = (s32)hb.texture;
      sv[S_HDHI] = 0;
      sv[S_HDX0] = hb.u_lo;
      sv[S_HDY0] = hb.v_lo;
      sv[S_HDW] = hb.width;
      sv[S_HDH] = hb.height;
      f->hd_tex = hb.texture;
    }
  }
  sv[S_BLEND] = (s32)d.abe;
  sv[S_CSEL] = (s32)sel3(d.alpha_c);
  sv[S_FIX] = (s32)d.alpha_fix;
  sv[S_PABE] = (s32)d.pabe;
  // FBA sets alpha bit 7 in the shader after the alpha test and the blend, so neither of them sees
  // it.
  sv[S_FBA] = (s32)(d.ctx_regs[GS_FBA] & 1);
  sv[S_CT16] = d.fpsm == PSMCT16 || d.fpsm == PSMCT16S;
  sv[S_RSELF] = (s32)k.self_feedback;
  if (fetch) {
    // f->blend stays 0 on this path: the shader has already combined source and destination, and
    // GL blending on top would apply the destination twice.
    f->fetch = 1;
    sv[S_FETCH] = 1;
    sv[S_BA] = (s32)sel3(d.alpha_a);
    sv[S_BB] = (s32)sel3(d.alpha_b);
    sv[S_BD] = (s32)sel3(d.alpha_d);
    sv[S_CLAMP] = (s32)d.colclamp;
    sv[S_FBMSK] = (s32)d.fbmsk;
    sv[S_DATE] = (s32)d.date;
    sv[S_DATM] = (s32)d.datm;
  } else {
    // Stands in for a kept alpha bit 7: 0 leaves alpha alone, 1 writes the bit as 0 and 2 writes
    // it as 1.
    sv[S_AMSB] = (s32)k.amsb_mode;
    // Blending is on even for opaque draws. The shader then outputs a weight of 1, so OMS1 removes
    // the destination, and opaque and blended batches can share this state. It also lets a soft
    // replacement's coverage work without a fetch: at cover 0.5 the colour is halved and half the
    // destination remains.
    f->blend = 1;
    f->blend_eq = GL_FUNC_ADD;
    f->blend_src = GL_ONE;
    f->blend_dst = GL_ONE_MINUS_SRC1_COLOR;
    if (d.abe) {
      if (d.alpha_c == 1 && (++cad_count == 1 || cad_count % 1000 == 0))
        pc_log("gsgl: blend C=Ad without destination fetch, drawn as 128: %u batches", cad_count);
      // Tests on Cs 0 and Cd 1; 2 and 3 both select zero here.
      auto t = [](u32 v) { return v == 0 ? 0u : v == 1 ? 1u : 2u; };
      const BlendRow &row = blend_rows[t(d.alpha_a) * 9 + t(d.alpha_b) * 3 + t(d.alpha_d)];
      sv[S_CA] = row.ca;
      sv[S_DS] = row.ds;
      sv[S_FMODE] = row.fmode;
      sv[S_KOUT] = row.kout;
      f->blend_eq = row.eq;
      f->blend_dst = row.dst;
    }
  }
  // The plain form has neither the texture code nor the fetch code compiled in, so a draw may use
  // it only when it needs neither.
  if (!d.tme && !fetch) f->program |= GSGL_DRAW_PLAIN;
  // Alpha test and fail actions: pass 1 draws what passes, pass 2 what fails.
  const bool testing = d.ate && d.atst != 1;
  sv[S_ATEN] = testing;
  memcpy(f->cm1, cm, 4);
  if (!testing) {
    f->pass1 = 1;
    f->zwrite1 = zwrite;
    return;
  }
  // Test 0 passes nothing, so the first pass would draw no pixel and is skipped.
  f->pass1 = d.atst != 0;
  f->zwrite1 = zwrite;
  // What failing pixels may still write: 0 nothing, 1 colour without Z, 2 Z without colour, 3 RGB
  // alone. Masks not set here stay 0 from the memset, which is what keeps the other parts
  // unwritten.
  switch (d.afail) {
    case 0: break;
    case 1:
      f->pass2 = 1;
      memcpy(f->cm2, cm, 4);
      break;
    case 2:
      f->pass2 = 1;
      f->zwrite2 = zwrite;
      break;
    default:
      f->pass2 = 1;
      memcpy(f->cm2, cm, 3);
      f->cm1[3] = 0;  // a passing pixel keeps its alpha too
      break;
  }
}

// ---- Palette rows.

int gl_clut_row_now(void) { return cs.row; }
int gl_clut16_now(void) { return cs.is16; }

// Zeroed bank sources are not -1, but that does no harm: n is 0 too, and gl_clut_queue refills
// them before the first load is recorded.
void gl_clut_reset(void) { memset(&cs, 0, sizeof cs); }

void gl_clut_submitted(void) { cs.since_submit = 0; }

// Records the load and hands out its row at once, so gl_clut_row_now is right for the next draw
// although the GPU fills the row later. The queue has to be dispatched before that draw is
// submitted and before the palette's memory changes.
void gl_clut_queue(u64 tex0, u64 texclut) {
  // A pending batch may hold any row handed out since the last submission:
  // draw them before a row comes round again.
  if (cs.since_submit >= CLUT_ROWS - 2) gl_drain();
  // Dispatching empties the queue, so the block below starts a new one with the newest row as its
  // base.
  if (cs.n == CQ_MAX) gl_clut_dispatch();
  if (cs.n == 0) {
    // Taken before the row advances: the base is the row of the previous load, whose entries this
    // one inherits.
    cs.base = cs.row;
    for (s32 &b : cs.bs) b = -1;
  }
  // Rows run from 1 to 8,191 and wrap to 1; row 0 stands for the state before any load.
  cs.row = cs.row >= CLUT_ROWS - 1 ? 1 : cs.row + 1;
  ++cs.since_submit;
  auto field = [](u64 v, int at, int width) { return (u32)((v >> at) & ((1ull << width) - 1)); };
  const u32 psm = field(tex0, 20, 6), cpsm = field(tex0, 51, 4);
  const int whole = psm == PSMT8 || psm == PSMT8H;
  const u32 csa = field(tex0, 56, 5);
  // Formats 0 and 1 hold 32- and 24-bit colours and give 0; the 16-bit formats 2 and 10 have a bit
  // inside 0xE.
  cs.is16 = (cpsm & 0xE) != 0;
  const int me = cs.n++;
  // A whole palette replaces all 32 banks, a 16-entry one just the bank at csa, which has 5 bits
  // and so stays below 32. If load 0 is whole and load 1 has csa 3, the second row takes entries
  // 48 to 63 from load 1 and the rest from load 0.
  if (whole)
    for (s32 &b : cs.bs) b = me;
  else
    cs.bs[csa] = me;
  u32 *r = cs.cq[me];
  r[0] = (u32)whole;
  r[1] = field(tex0, 37, 14);
  r[2] = cpsm;
  r[3] = field(tex0, 55, 1);
  r[4] = csa;
  r[5] = field(texclut, 0, 6);
  // The column offset is given in units of 16 pixels.
  r[6] = field(texclut, 6, 6) * 16;
  r[7] = field(texclut, 12, 10);
  r[8] = (u32)cs.row;
  r[9] = r[10] = r[11] = 0;
  // A copy, taken after this load entered itself: later loads go on changing cs.bs, while this row
  // must keep the sources valid at its own point in the stream.
  memcpy(&r[12], cs.bs, sizeof cs.bs);
}

// Builds the rows of all queued loads in one compute run. cs.row is left alone, since the rows
// already handed out keep their numbers.
void gl_clut_dispatch(void) {
  if (cs.n == 0) return;
  if (!gl_prog[GSGL_CLUT]) build_clut_program();
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_CQ]);
  // Uploads the filled records only; what lies behind them in the buffer is never reached, as the
  // shader stops at u[1] loads.
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, (GLsizeiptr)cs.n * CQ_WORDS * 4, cs.cq);
  const u32 u[2] = {(u32)cs.base, (u32)cs.n};
  // One item per entry, so 3 loads make 1,536 items. Work groups hold 64 items, and the shader's
  // own bound check drops any surplus.
  gl_run(GSGL_CLUT, u, 2, (u32)cs.n * 512);
  // An empty queue makes the next load choose a new base, by then the last row built here.
  cs.n = 0;
}
