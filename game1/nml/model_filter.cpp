/*
 * Builds GS register packets for screen-wide and per-model filters. The spare page is the common
 * source: frame copies fill it, and the render functions sample it while drawing. Each packet is
 * opened, filled with register pairs in the order the GS must see them and flushed, and the
 * registers it sets stay in force for later packets. Stealth outlines take two steps:
 * nmlFilterStealthMake projects one into a record hung on the layout, and nmlFilterSetPacket later
 * draws the records. The top bit of the frame's alpha serves as a pixel mask between passes.
 */
#include "game1/nml/model_filter.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/nml/nml_transform.h"

extern "C" {

#define SU(a, b, wa, wb, ea, eb, f0, f1, f2, f3) {a, b, 0, 1, wa, wb, ea, eb, {f0, f1, f2, f3}}
// Indexed by the unit number passed to nmlFilterStealthMake. Row 0 spans joints 9 to 12; its
// extension of -0.1 pulls the second end back towards the first instead of lengthening the
// outline.
const NmlStealthUnit s_aStealthDat[NML_STEALTH_UNITS] = {
    SU(9, 12, 0.18f, 0.18f, 0.0f, -0.1f, 1.0f, 0.95f, 0.9f, 0.6f),
    SU(1, 2, 0.14f, 0.14f, 0.1f, 0.0f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(2, 3, 0.12f, 0.18f, -0.1f, 0.1f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(5, 6, 0.14f, 0.14f, 0.1f, 0.0f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(6, 7, 0.12f, 0.18f, -0.1f, 0.1f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(12, 13, 0.17f, 0.17f, -0.25f, 0.05f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(15, 17, 0.08f, 0.08f, 0.0f, 0.0f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(17, 19, 0.09f, 0.09f, 0.0f, 0.15f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(21, 23, 0.08f, 0.08f, 0.0f, 0.0f, 1.0f, 0.9f, 0.7f, 0.0f),
    SU(23, 25, 0.09f, 0.09f, 0.0f, 0.15f, 1.0f, 0.9f, 0.7f, 0.0f),
};
// Used for models without joint matrices. The joint numbers are never looked up, because that path
// takes its ends from the bounding sphere.
const NmlStealthUnit s_inStealthUnitDat = SU(10000, 10000, 0.06f, 0.06f, 0.0f, 0.0f, 1.0f, 0.95f, 0.9f, 0.6f);
#undef SU

}  // extern "C"

namespace {

using namespace zgs;

constexpr u32 XYZF2 = 0x04, XYZF3 = 0x0C;
// GS window coordinates in sixteenths of a pixel: 0x7000 is 1792 and 0x9000 is 2304, so the area
// is 512 by 448 pixels centred on 2048.
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;
constexpr u64 TEST_COLOUR_ONLY = 0x31001;
constexpr u64 TEST_COLOUR_DATE = 0x35001;
constexpr f32 PI = 3.14159265f;

void pair(u32 reg, u64 v) { nml_gs_pair(reg, v); }

// base is a page number; times 32 it becomes the block address the register wants. It must stay
// below 512 so the product fits the 14-bit address field.
u64 buffer_texture(u32 base) { return (u64)0x20000006u << 32 | (u64)(base * 32 + 0x20000u + 0x64000000u); }
// Mixes source over frame by fixed / 128: 64 is half and 128 the source alone. Values outside 0 to
// 255 are clamped so they cannot spill into other bits.
u64 blend(s32 fixed) { return 0x64u | (u64)(u32)(fixed < 0 ? 0 : (fixed > 255 ? 255 : fixed)) << 32; }
u64 xyzf(u32 x, u32 y, u32 z = 0) { return (u64)(x & 0xFFFF) | (u64)(y & 0xFFFF) << 16 | (u64)(z & 0xFFFFFF) << 32; }

void full_sprite() {
  pair(XYZF2, xyzf(SCREEN_X0, SCREEN_Y0));
  pair(XYZF2, xyzf(SCREEN_X1, SCREEN_Y1));
}

void copy(u32 from, u32 to) {
  nmlPacketGsInit();
  pair(TEXFLUSH, 0);
  // Buffer width in units of 64 pixels; a render width below 64 would give 0, so 8 (512 pixels)
  // stands in.
  const u32 w = sRender.width / 64 ? sRender.width / 64 : 8;
  pair(BITBLTBUF, bitbltbuf(from * PAGE_BLOCKS, w, sRender.fpsm, to * PAGE_BLOCKS, w, sRender.fpsm));
  pair(TRXPOS, 0);
  pair(TRXREG, trxreg(512, 448));
  // Writing the direction starts the transfer, so it must follow the addresses, position and size.
  pair(TRXDIR, TRXDIR_LOCAL_TO_LOCAL);
  nmlPacketAddGsFlush();
}

u32 draw_buffer() { return sRender.disp_next; }

// The receiving box's faces by corner numbers; corner k has min or max by
// its bits (1: x, 2: z... as the box is walked).
const u8 cube_faces[6][4] = {{1, 0, 5, 4}, {3, 2, 7, 6}, {0, 3, 4, 7}, {2, 1, 6, 5}, {0, 1, 3, 2}, {6, 5, 7, 4}};

}  // namespace

u32 nml_filter_buffer(void) { return sRender.spare_page; }
u32 nml_filter_second_buffer(void) { return sRender.disp_page; }

extern "C" {

void nmlFilterSetFrameToBuffer(u32 frame) { copy(frame, nml_filter_buffer()); }
void nmlFilterSetBufferToFrame(u32 frame) { copy(nml_filter_buffer(), frame); }

void nmlFilterSetBufferRender(f32 ratio) {
  nmlPacketGsInit();
  pair(TEXFLUSH, 0);
  pair(TEX0_1, buffer_texture(nml_filter_buffer()));
  pair(TEX1_1, 0);
  pair(CLAMP_1, 0);
  pair(TEST_1, TEST_COLOUR_ONLY);
  pair(ALPHA_1, blend((s32)(ratio * 128.0f)));
  pair(RGBAQ, rgbaq(0x80808080u, 1.0f));
  // From 1.0 up the buffer simply replaces the frame, so the blending bit (0x40) is left out. At
  // 0.5 the factor above is 64, an even mix.
  pair(PRIM, ratio < 1.0f ? 0x156 : 0x116);
  pair(UV, uv(0, 0));
  pair(XYZF2, xyzf(SCREEN_X0, SCREEN_Y0));
  pair(UV, uv(0x2000, 0x1C10));
  pair(XYZF2, xyzf(SCREEN_X1, SCREEN_Y1));
  nmlPacketAddGsFlush();
}

void nmlFilterSetFrameAlphaClear(void) {
  nmlPacketGsInit();
  nmlPacketAddGsFrame(draw_buffer(), 0);
  nmlPacketAddGsFBA(0);
  // The source is added with a factor of 0, so the picture stays as it is and the sprite changes
  // only alpha, to 1. That leaves the mask bit clear.
  pair(ALPHA_1, 0x68);
  pair(TEST_1, TEST_COLOUR_ONLY);
  pair(RGBAQ, 0x01000000u);
  pair(PRIM, 0x46);
  full_sprite();
  nmlPacketAddGsFlush();
}

void nmlFilterSetTexClear(void) {
  nmlPacketGsInit();
  pair(ALPHA_1, 0x8A);
  pair(TEST_1, TEST_COLOUR_ONLY);
  pair(RGBAQ, 0x80000000u);
  pair(PRIM, 0x46);
  pair(XYZF2, xyzf(SCREEN_X0, SCREEN_Y0));
  // Stops at 0x7FF0, which is 223 lines below the top, not at the bottom of the screen.
  pair(XYZF2, xyzf(SCREEN_X1, 0x7FF0));
  nmlPacketAddGsFlush();
}

void nmlFilterBackClear(void) {
  nmlPacketGsInit();
  nmlPacketAddGsZbuf(1);
  // The frame stays on the filter buffer when this returns, so whatever draws next has to set its
  // own.
  nmlPacketAddGsFrame(nml_filter_buffer(), 0);
  pair(TEST_1, 0x30000);
  pair(RGBAQ, 0);
  pair(PRIM, 6);
  full_sprite();
  nmlPacketAddGsFlush();
}

void nmlFilterSetFlatRender(const NmlLayout *entry) {
  if (!entry) return;
  nmlPacketGsInit();
  nmlPacketAddGsZbuf(1);
  nmlPacketAddGsFrame(draw_buffer(), 0);
  nmlPacketAddGsFrame1(draw_buffer(), 0);
  pair(TEXFLUSH, 0);
  pair(TEX0_1, buffer_texture(nml_filter_buffer()));
  pair(TEX1_1, 0x60);
  pair(CLAMP_1, 0);
  // Here filter_strength is a ratio, 1.0 giving 128, and the buffer is added to the frame. The
  // mixing filters below use the same field directly as the 0 to 255 factor.
  pair(ALPHA_1, 0x68u | (u64)(u32)nml_f2u(128.0f * entry->filter_strength > 255.0f ? 255.0f
                                                                                     : 128.0f * entry->filter_strength)
                            << 32);
  pair(TEST_1, 0x30000);
  pair(RGBAQ, 0x80808080u);
  pair(PRIM, 0x156);
  pair(UV, uv(0, 0));
  pair(XYZF2, xyzf(SCREEN_X0, SCREEN_Y0));
  pair(UV, uv(0x2000, 0x1C00));
  pair(XYZF2, xyzf(SCREEN_X1, SCREEN_Y1));
  pair(TEST_1, 0x50000);
  nmlPacketAddGsFlushWide();
}

void nmlModelSetFilterDezariv(const NmlLayout *layout, s32 test_switch, s32 counter) {
  nmlPacketGsInit();
  pair(TEXFLUSH, 0);
  pair(TEX0_1, buffer_texture((layout->filter_kind & 0x4) ? nml_filter_buffer() : nml_filter_second_buffer()));
  pair(ALPHA_1, blend((s32)layout->filter_strength));
  pair(CLAMP_1, 0);
  // Both values draw only where the mask bit is set. The first also leaves the frame's alpha
  // alone, so the mask survives for a stealth pass after this one.
  pair(TEST_1, test_switch ? 0x5F001 : 0x5D001);
  pair(RGBAQ, rgbaq(0x808080u, 1.0f));
  const f32 a = layout->filter_param;
  u64 tex[4][5], pos[4][5];
  for (int r = 0; r < 4; ++r) {
    const s32 c = counter + 4 * r;
    for (int i = 0; i < 5; ++i) {
      // The double modulo keeps the phase in 0 to 15 for a negative counter too. Sixteen counts
      // make a full wave, and each row runs a quarter wave ahead of the one above.
      const f32 phi = (f32)((((i + c) % 16) + 16) % 16) / 16.0f * 2.0f * PI;
      const f32 sign = (i & 1) ? 1.0f : -1.0f;
      // Neighbouring columns swing in opposite directions. The amplitude is in sixteenths of a
      // pixel, so 16 moves a point by up to one pixel. Texture coordinates stay on the regular
      // grid, and that difference bends the picture.
      const f32 x = (f32)(SCREEN_X0 + i * 2048) + sign * zglSin(phi) * a;
      const f32 y = (1824.0f + (f32)r * 448.0f / 3.0f) * 16.0f + sign * zglCos(phi) * a;
      tex[r][i] = uv((u32)(i * 128 * 16), (u32)((f32)r * 448.0f / 3.0f * 16.0f));
      pos[r][i] = (u64)((u32)(s32)x & 0xFFFF) | (u64)((u32)(s32)y & 0xFFFF) << 16 | (u64)0x7FFFFFFFu << 32;
    }
  }
  for (int r = 0; r < 3; ++r) {
    // Writing PRIM restarts the strip, so the end of one row is not joined to the start of the
    // next.
    pair(PRIM, 0x154);
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 2; ++k) {
        pair(UV, tex[r + k][i]);
        pair(XYZ2, pos[r + k][i]);
      }
  }
  nmlPacketAddGsFrame(draw_buffer(), 0);
  nmlPacketAddGsFBA(0);
  nmlPacketAddGsFlushWide();
}

// Takes the matrix's translation, adds the optional offset w and carries the sum by the current
// matrix, which the caller must have set.
void _WeightToGlobalPlaceVec(ZglVector *out, const ZglMatrix *m, const f32 *w) {
  ZglVector p = {m->m[3][0], m->m[3][1], m->m[3][2], 1.0f};
  if (w) p.x += w[0], p.y += w[1], p.z += w[2];
  _CurApplyMatrix(out, &p);
}

void nmlFilterStealthMake(s32 n, const sCamera *camera, NmlLayout *layout, f32 s) {
  if (!camera || !layout || n < 0 || n >= NML_STEALTH_UNITS) return;
  // Each call adds one record, so a full list is refused before anything is allocated.
  if (layout->stealth_count < 0 || layout->stealth_count >= NML_STEALTH_UNITS) return;
  NmlStealth *rec = (NmlStealth *)nmlPacketSetAttributeAlloc16N(sizeof(NmlStealth) / 16);
  if (!rec) return;
  memset(rec, 0, sizeof *rec);
  layout->stealth[layout->stealth_count++] = rec;
  const LexModel *model = layout->model;
  const bool skinned = model && model->joints > 0 && layout->joint_matrix;
  const NmlStealthUnit &u = skinned ? s_aStealthDat[n] : s_inStealthUnitDat;
  rec->word = u.word;

  ZglVector A, B;
  // A model with too few joints for this unit falls back to the sphere but keeps the unit's own
  // widths.
  if (skinned && model->joints > u.joint_a && model->joints > u.joint_b) {
    _CurSetMatrix(&layout->place);
    _WeightToGlobalPlaceVec(&A, &layout->joint_matrix[u.joint_a], nullptr);
    _WeightToGlobalPlaceVec(&B, &layout->joint_matrix[u.joint_b], nullptr);
  } else {
    const ZglVector &c = layout->position;
    // The ends lie 0.3 of the radius to either side of the centre along y: a radius of 10 puts
    // them 6 apart.
    A = {c.x, c.y - 0.3f * c.w, c.z, 1.0f};
    B = {c.x, c.y + 0.3f * c.w, c.z, 1.0f};
  }
  ZglVector d = {B.x - A.x, B.y - A.y, B.z - A.z, 0.0f};
  zglVectorNormal(&d, &d);
  // d is the unit direction from A to B, so a positive extension moves an end outwards and a
  // negative one inwards.
  A = {A.x - d.x * u.extend_a, A.y - d.y * u.extend_a, A.z - d.z * u.extend_a, 1.0f};
  B = {B.x + d.x * u.extend_b, B.y + d.y * u.extend_b, B.z + d.z * u.extend_b, 1.0f};

  // The joint ends had to be carried by the layout's matrix first, since this puts the camera in
  // its place as the current matrix.
  nml_cur_camera(camera);
  s32 pa[4], pb[4];
  _CurRotTransPersClip(pa, &A);
  _CurRotTransPersClip(pb, &B);
  rec->end[0] = {(f32)pa[0], (f32)pa[1], (f32)pa[2], 1.0f};
  rec->end[1] = {(f32)pb[0], (f32)pb[1], (f32)pb[2], 1.0f};

  f32 dx = (f32)(pb[0] - pa[0]), dy = (f32)(pb[1] - pa[1]);
  const f32 dl = sqrtf(dx * dx + dy * dy);
  // Ends that project to one point leave the direction at zero, and every row then collapses onto
  // that point.
  if (dl > 0.0f) dx /= dl, dy /= dl;
  const f32 nx = -dy, ny = dx;  // d turned a quarter
  // Rows across the outline: edge, four between edge and centre, centre.
  static const f32 across[6] = {1.0f, 0.75f, 0.5f, 0.3f, 0.1f, 0.0f};
  static const int factor_of[6] = {0, 1, 2, 3, -1, -1};
  // Shifts window coordinates so the screen's corner is 0: for width 512 this is 4096 - 32768 =
  // -28672, which takes 0x7000 to 0.
  const f32 sw = (f32)sRender.width * 8.0f - 32768.0f, sh = (f32)sRender.height * 8.0f - 32768.0f;
  const f32 xmax = ((f32)sRender.width - 1.0f) * 16.0f, ymax = ((f32)sRender.height - 1.0f) * 16.0f;
  struct P {
    f32 x, y, z, u, v;
  };
  for (int k = 0; k < NML_STEALTH_PAIRS; ++k) {
    // Pairs 0 to 5 run from one edge to the centre and 6 to 11 back out to the other: pair 6 is
    // row 5, pair 11 row 0. More than 12 pairs would index below the tables.
    const int row = k < 6 ? k : 11 - k;
    const f32 side = k < 6 ? -1.0f : 1.0f;
    P p[2];
    for (int e = 0; e < 2; ++e) {
      const s32 *pe = e ? pb : pa;
      const f32 width = s * (e ? u.width_b : u.width_a) * across[row];
      p[e].x = (f32)pe[0] + side * nx * width;
      p[e].y = (f32)pe[1] + side * ny * width;
      p[e].z = (f32)pe[2];
      // Texture points of the four outer rows are pushed past the ends along the axis, so a longer
      // stretch of the background is squeezed into the outline. The two inner rows sample without
      // a shift.
      const f32 shift = factor_of[row] >= 0 ? s * (e ? u.width_b : u.width_a) * u.factor[factor_of[row]] : 0.0f;
      const f32 out = e ? 1.0f : -1.0f;
      p[e].u = p[e].x + out * dx * shift;
      p[e].v = p[e].y + out * dy * shift;
      // Screen-relative for the edge tests.
      p[e].x += sw, p[e].y += sh, p[e].u += sw, p[e].v += sh;
    }
    u32 kick = NML_KICK_DRAWN;
    // A pair is dropped when either end has negative depth, but for the screen edges only when
    // both ends lie beyond the same one.
    const bool behind = p[0].z < 0.0f || p[1].z < 0.0f;
    const bool before = p[0].x <= 15.0f && p[1].x <= 15.0f;
    const bool above = p[0].y <= 15.0f && p[1].y <= 15.0f;
    const bool after = p[0].x > xmax && p[1].x > xmax;
    const bool below = p[0].y > ymax && p[1].y > ymax;
    if (behind || before || above || after || below) {
      kick = NML_KICK_HIDDEN;
    } else {
      // A pair crossing an edge is cut back to it.
      auto cut = [&](f32 P::*c, f32 lo, f32 hi) {
        for (int e = 0; e < 2; ++e) {
          P &a = p[e];
          const P &b = p[1 - e];
          const f32 lim = a.*c < lo ? lo : (a.*c > hi ? hi : a.*c);
          if (lim == a.*c || b.*c == a.*c) continue;
          // Depth and texture coordinates are cut in the same proportion as position: from x = -10
          // towards x = 30 the limit 0 gives t = 0.25. Equal coordinates were skipped above, so
          // the divisor is not zero.
          const f32 t = (lim - a.*c) / (b.*c - a.*c);
          a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.u + (b.u - a.u) * t,
               a.v + (b.v - a.v) * t};
        }
      };
      cut(&P::x, 0.0f, xmax);
      cut(&P::y, 0.0f, ymax);
    }
    for (int e = 0; e < 2; ++e) {
      // Texels of the filter buffer (13 bits), positions back in the GS window.
      const f32 uu = p[e].u < 0.0f ? 0.0f : p[e].u, vv = p[e].v < 0.0f ? 0.0f : p[e].v;
      NmlStealthVertex &v = rec->v[2 * k + e];
      v.uv = uv((u32)uu & 0x1FFF, (u32)vv & 0x1FFF);
      v.xyzf = xyzf((u32)(s32)(p[e].x - sw), (u32)(s32)(p[e].y - sh), nml_f2u(p[e].z));
      rec->kick[2 * k + e] = (u8)kick;
    }
  }
  rec->pairs = NML_STEALTH_PAIRS;
}

void nmlFilterSetPacket(NmlLayout *layout, s32 counter) {
  if (!layout) return;
  const s32 kind = layout->filter_kind;
  // The remaining kind bits go in as the switch, so the wave pass keeps the alpha mask whenever
  // another kind is also set.
  if (kind & 0x1) nmlModelSetFilterDezariv(layout, kind & ~1, counter);
  if (!(kind & 0x2)) return;
  nmlPacketGsInit();
  pair(TEXFLUSH, 0);
  pair(TEX0_1, buffer_texture(nml_filter_buffer()));
  pair(ALPHA_1, blend((s32)layout->filter_strength));
  pair(CLAMP_1, 0);
  pair(TEST_1, 0x3F001);
  pair(RGBAQ, 0x808080u);
  nmlPacketAddGsFrame(draw_buffer(), 0);
  nmlPacketAddGsFBA(0);
  nmlPacketAddGsFlush();
  const s32 count = layout->stealth_count < NML_STEALTH_UNITS ? layout->stealth_count : NML_STEALTH_UNITS;
  for (s32 i = 0; i < count; ++i) {
    const NmlStealth *rec = (const NmlStealth *)layout->stealth[i];
    if (!rec) continue;
    nmlPacketGsInit();
    pair(PRIM, 0x154);
    for (int k = 0; k < 2 * NML_STEALTH_PAIRS; ++k) {
      pair(UV, rec->v[k].uv);
      // XYZF3 enters the vertex into the strip without drawing a triangle, so hidden pairs still
      // hold their place in the sequence.
      pair(rec->kick[k] == NML_KICK_DRAWN ? XYZF2 : XYZF3, rec->v[k].xyzf);
    }
    nmlPacketAddGsFlush();
  }
  nmlPacketGsInit();
  // Unlike the strips' test, this one lets alpha be written; the tint's alpha is 0, so the mask is
  // cleared wherever it is drawn.
  pair(TEST_1, 0x3D001);
  // filter_param is the tint's blend factor here, while nmlModelSetFilterDezariv uses it as the
  // wave's amplitude.
  pair(ALPHA_1, blend((s32)layout->filter_param));
  pair(RGBAQ, 0x00668040u);
  pair(PRIM, 0x46);
  full_sprite();
  nmlPacketAddGsFlush();
}

void nmlFilterSetTexFillDraw(u32 base, const NmlLayout *layout) {
  nmlPacketGsInit();
  pair(TEST_1, TEST_COLOUR_DATE);
  // Level 32 with a value of 1.0 gives alpha 96; the result is held within 0 to 128.
  const f32 a = 128.0f - (f32)layout->reflection_level * layout->texmap_value;
  const u32 alpha = a < 0.0f ? 0u : (a > 128.0f ? 128u : (u32)a);
  pair(RGBAQ, rgbaq(0x808080u | alpha << 24, 1.0f));
  pair(PRIM, 6);
  pair(XYZF2, xyzf(SCREEN_X0, SCREEN_Y0));
  pair(XYZF2, xyzf(SCREEN_X0 + 256 * 16, SCREEN_Y0 + 224 * 16));
  nmlPacketAddGsFrame(base, 0);
  pair(TEX0_1, buffer_texture(base));
  pair(TEX1_1, 0x60);
  pair(TEST_1, TEST_COLOUR_ONLY);
  pair(CLAMP_1, 0);
  pair(RGBAQ, 0x80808080u);
  // The page was just drawn into and is now read as a texture, so stale texels must be flushed
  // first.
  pair(TEXFLUSH, 0);
  pair(PRIM, 0x116);
  pair(UV, uv(1 * 16, 1 * 16));
  pair(XYZF2, xyzf(SCREEN_X0 + 257 * 16, SCREEN_Y0 + 16));
  pair(UV, uv(255 * 16, 223 * 16));
  pair(XYZF2, xyzf(SCREEN_X0 + 511 * 16, SCREEN_Y0 + 223 * 16));
  // The first sprite copied the left 256-pixel half to the right; this one copies it back. Linear
  // sampling at whole texel positions averages neighbours, so each trip softens the image.
  pair(UV, uv(257 * 16, 1 * 16));
  pair(XYZF2, xyzf(SCREEN_X0 + 16, SCREEN_Y0 + 16));
  pair(UV, uv(511 * 16, 223 * 16));
  pair(XYZF2, xyzf(SCREEN_X0 + 255 * 16, SCREEN_Y0 + 223 * 16));
  pair(TEST_1, TEST_COLOUR_ONLY);
  pair(RGBAQ, 0x80000000u);
  // A line strip whose fifth point repeats the first, closing a black one-pixel border that the
  // copies back, starting at pixel 1, do not reach.
  pair(PRIM, 2);
  const u32 x0 = SCREEN_X0, y0 = SCREEN_Y0, x1 = SCREEN_X0 + 255 * 16, y1 = SCREEN_Y0 + 223 * 16;
  pair(XYZF2, xyzf(x0, y0));
  pair(XYZF2, xyzf(x1, y0));
  pair(XYZF2, xyzf(x1, y1));
  pair(XYZF2, xyzf(x0, y1));
  pair(XYZF2, xyzf(x0, y0));
  nmlPacketAddGsFlush();
}

// Marks pixels in the frame's alpha by drawing the box's faces against the depth buffer. Returns 1
// when there is no camera or box, or when a face was left out because it met the clip limits, and
// 0 when all six were drawn.
s32 nmlFilterSetVolumeCubeRender(const ZglVector *lo, const ZglVector *hi) {
  const sCamera *cam = zglStudioGetActiveCamera();
  if (!cam || !lo || !hi) return 1;
  ZglVector corner[8];
  for (int k = 0; k < 8; ++k) {
    // Corners 0-3 the lower ring, 4-7 the upper, walked x then z.
    const bool xs = k == 1 || k == 2 || k == 5 || k == 6, zs = (k & 3) >= 2, ys = k >= 4;
    corner[k] = {xs ? hi->x : lo->x, ys ? hi->y : lo->y, zs ? hi->z : lo->z, 1.0f};
  }
  nml_cur_camera(cam);
  s32 screen[8][4];
  u32 clip[8];
  for (int k = 0; k < 8; ++k) clip[k] = _CurRotTransPersClip(screen[k], &corner[k]);
  // Which faces look at the camera: by the side of the box the eye is on.
  const ZglVector &e = cam->position;
  bool toward[6];
  for (int f = 0; f < 6; ++f) {
    ZglVector n = {0, 0, 0, 0}, c = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      const ZglVector &p = corner[cube_faces[f][k]];
      c.x += p.x / 4, c.y += p.y / 4, c.z += p.z / 4;
    }
    const ZglVector mid = {(lo->x + hi->x) / 2, (lo->y + hi->y) / 2, (lo->z + hi->z) / 2, 0};
    n = {c.x - mid.x, c.y - mid.y, c.z - mid.z, 0};
    // The line from box centre to face centre serves as the outward normal. For a box from 0 to 2,
    // the face at x = 2 has normal (1, 0, 0), and an eye at x = 5 gives 3, so it faces the camera.
    // An eye exactly in the plane counts as facing away.
    toward[f] = (e.x - c.x) * n.x + (e.y - c.y) * n.y + (e.z - c.z) * n.z > 0.0f;
  }
  nmlPacketGsInit();
  // The mask protects colour, so this clear and the faces after it change only alpha.
  nmlPacketAddGsFrame(draw_buffer(), 0x00FFFFFFu);
  nmlPacketAddGsFBA(0);
  pair(TEST_1, TEST_COLOUR_ONLY);
  pair(RGBAQ, 0);
  pair(PRIM, 6);
  full_sprite();
  pair(TEST_1, 0x51001);
  nmlPacketAddGsFBA(1);
  nmlPacketAddGsFlush();
  s32 crossed = 0;
  // Faces turned away go first and set the mask bit; those turned towards the camera then clear
  // it. Swapping the passes would leave different pixels marked.
  for (int pass = 0; pass < 2; ++pass) {
    nmlPacketGsInit();
    nmlPacketAddGsFBA(pass == 0 ? 1 : 0);
    for (int f = 0; f < 6; ++f) {
      if (toward[f] != (pass == 1)) continue;
      bool any = false;
      for (int k = 0; k < 4; ++k) any |= clip[cube_faces[f][k]] != 0;
      if (any) {
        crossed = 1;
        continue;
      }
      pair(PRIM, 4);
      // The table lists corners around the face; a strip needs the last two exchanged to cover it.
      for (int k : {0, 1, 3, 2}) {
        const s32 *s = screen[cube_faces[f][k]];
        pair(XYZ2, (u64)((u32)s[0] & 0xFFFF) | (u64)((u32)s[1] & 0xFFFF) << 16 | (u64)(u32)s[2] << 32);
      }
    }
    nmlPacketAddGsFlush();
  }
  nmlPacketGsInit();
  nmlPacketAddGsFBA(0);
  nmlPacketAddGsFrame(draw_buffer(), 0);
  nmlPacketAddGsFlush();
  return crossed;
}

}  // extern "C"
