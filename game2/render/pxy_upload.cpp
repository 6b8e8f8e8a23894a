/*
 * Sends VU1 the state that a draw record needs: fog, lights, matrices, clip planes and the depth
 * and alpha tests. pxyUploadPacketState remembers the last record and uploads only when another
 * one comes; it sets the current record and part before pxyUploadViewMatrices, which reads them
 * from there. The rest serves debugging: named timers that share one entry table, and text drawn
 * as line strips, with which the timers are shown on screen.
 */
#include "game2/render/pxy_upload.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/math.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_part.h"
#include "game2/render/transform.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
PxyProfileEntry pxyEntries[PXY_PROFILE_ENTRIES];
u32 pxyTextColor = 0xFFFFFFFF;
f32 pxyTextScale = 1.0f;
u32 pxyTextDepth = 0xFFFFFF;
}

namespace {

constexpr u32 TIMER1_COUNT = 0x10000800;
constexpr f32 TICK_MS = 0.0052173799f, TICK_MS_DOUBLE = 0.0104347598f;
// The count wraps after 65536 ticks, about 342 ms at the single tick length; a longer interval
// loses its full turns.
constexpr u32 TIMER1_MASK = 0xFFFF;  // the counter is 16 bits wide
constexpr u32 XYZF2 = 0x04;
constexpr s32 SCREEN_X0 = 1792, SCREEN_Y0 = 1824;

// Status bits the uploads test beyond the renderer's named ones.
constexpr u32 STATUS_PROJECTED_SHADOW = 0x10000000, STATUS_PLANAR_SHADOW = 0x1000000, STATUS_LAYER = 0x20000000;
constexpr u32 LEVEL_DEPTH_ALWAYS = 0x200;
constexpr u32 PART_OWN_FRAME = 0x08;

constexpr auto &qw = pxy_qw;
u32 fb(f32 v) { return pc_f32_bits(v); }
constexpr auto &qwf = pxy_qwf;
constexpr auto &qv = pxy_qv;

void up(const void *rows, u32 n, u32 address) { zglPacketUploadVu1Data(rows, n, address); }
void up1(const u128 &row, u32 address) { zglPacketUploadVu1Data(&row, 1, address); }

void open_cnt() {
  if (Vif1Pk *pk = pxy_packet_room(16)) sceVif1PkCnt(pk, 0);
}

constexpr auto &depth_buffer = pxy_zbuf;

// The three rows a transposed upload of four directions makes.
void transpose3(u128 out[3], const ZglVector &a, const ZglVector &b, const ZglVector &c) {
  // Each row holds one component of all three vectors, so three multiply-adds yield three dot
  // products at once.
  out[0] = qwf(a.x, b.x, c.x, 0);
  out[1] = qwf(a.y, b.y, c.y, 0);
  out[2] = qwf(a.z, b.z, c.z, 0);
}

// The node matrix of the current part, or null.
const ZglMatrix *part_matrix(const PxyDrawRecord *r, const PxyPart *part) {
  return part && r->pxyPartMatrices && part->node >= 0 ? &r->pxyPartMatrices[part->node] : nullptr;
}

bool mask_bit(const void *mask, s32 n) {
  if (!mask || n < 0) return false;
  return (((const u32 *)mask)[n / 32] >> (n % 32)) & 1u;
}

u32 timer1() { return __atomic_load_n((u32 *)(uintptr_t)TIMER1_COUNT, __ATOMIC_ACQUIRE); }

f32 tick_ms() { return pxyTickScaleDouble == 1 ? TICK_MS_DOUBLE : TICK_MS; }

PxyProfileEntry *find_entry(const char *name, bool in_use_only) {
  if (!name) return nullptr;
  // Compares only as many characters as a stored name keeps, so a name that was cut still finds
  // its entry. An entry with an empty name matches nothing.
  for (PxyProfileEntry &e : pxyEntries)
    if ((e.inUse || !in_use_only) && std::strncmp(e.name, name, PXY_PROFILE_NAME - 1) == 0 && e.name[0]) return &e;
  return nullptr;
}

f32 end_entry(const char *name, bool format) {
  PxyProfileEntry *e = find_entry(name, true);
  if (!e) return 0.0f;
  // Masking the difference handles a wrap: start 0xFFF0 and now 0x0010 give 0x20, or 32 ticks. The
  // start is left alone, so a second end without a begin adds the time since that same start
  // again.
  e->accumulated += (timer1() - e->start) & TIMER1_MASK;
  const f32 ms = f32(e->accumulated) * tick_ms();
  // A long name cuts the line at its end, as the line's room allows.
  if (format && std::snprintf(e->line, sizeof e->line, "%s  %3.2f", e->name, ms) >= int(sizeof e->line))
    e->line[sizeof e->line - 1] = '\0';
  return ms;
}

// The GS rows 988-993: four TEST_1 values, then two ZBUF_1 values.
void gs_rows(u32 modeFlags, const PxyDrawRecord *r) {
  const u32 status = r->nmlRenderStatus;
  // The depth method sits at bit 17: 1 always passes, 2 passes on greater or equal. The alpha
  // reference starts at bit 4, so 117 becomes 0x750.
  const u32 g = (r->pxyRenderLevel & LEVEL_DEPTH_ALWAYS ? 1u : 2u) << 17;
  const u32 a = pxyAlphaRef << 4;
  u32 t[4];
  bool z0, z1;
  // The first match wins, so a shadow status overrides the mode flags.
  if (status & STATUS_PROJECTED_SHADOW) {
    t[0] = t[1] = t[2] = t[3] = 0x30000;
    z0 = z1 = false;
  } else if (status & STATUS_PLANAR_SHADOW) {
    t[0] = t[1] = t[2] = t[3] = g + 0x10000;
    z0 = z1 = false;
  } else if (modeFlags & 8) {
    t[0] = g + 0x10000, t[1] = a + g + 0x1000B, t[2] = g + 0x18000, t[3] = a + 0x3800B;
    z0 = z1 = true;
  } else if (modeFlags & 4) {
    t[0] = g + 0x10000, t[1] = g + 0x10000, t[2] = g + 0x1C000, t[3] = 0x3C000;
    z0 = pxyCurrentDrawPass != 1;
    z1 = false;
  } else if (pxyCurrentDrawPass == 1) {
    t[0] = g + 0x10000, t[1] = a + g + 0x10005, t[2] = g + 0x1C000, t[3] = a + 0x3C005;
    z0 = z1 = false;
  } else {
    t[0] = g + 0x10000, t[1] = a + g + 0x1000B, t[2] = g + 0x1C000, t[3] = a + 0x3C00B;
    z0 = z1 = true;
  }
  const u128 rows[6] = {zgs::ad(zgs::TEST_1, t[0]), zgs::ad(zgs::TEST_1, t[1]), zgs::ad(zgs::TEST_1, t[2]),
                        zgs::ad(zgs::TEST_1, t[3]), zgs::ad(zgs::ZBUF_1, depth_buffer(z0)),
                        zgs::ad(zgs::ZBUF_1, depth_buffer(z1))};
  up(rows, 6, PXY_VU1_GS_ROWS);
}

// The clip-plane block of the record in the microprogram's columns.
void clip_rows(const PxyDrawRecord *r) {
  const f32 *f = (const f32 *)r->pxyClipPlanes;
  u128 rows[6];
  // Each row holds one component of both planes, the second plane in z and the first in w; a
  // single plane fills both lanes. Planes 0, 0, 1, -5 and 1, 0, 0, 3 make the fourth row 0, 0, 3,
  // -5.
  for (int i = 0; i < 4; ++i) rows[i] = qw(0, 0, fb(r->pxyClipPlaneCount == 2 ? f[4 + i] : f[i]), fb(f[i]));
  rows[4] = qw(0, 0, 0, fb(f[8]));
  const f32 q = f[9];
  rows[5] = qw(0, 0, fb(cmn_vu_recip(q)), fb(q));
  up(rows, 6, PXY_VU1_CLIP_PLANES);
}

void draw_queue_out(s32 immediate) {
  // Deferred text waits for the renderer's direct-send list, which is not
  // here yet: it goes at once.
  if (!immediate) PC_LOG_ONCE("pxy: deferred debug text is drawn at once");
  zglDirectQueueSubmitRef();
}

}  // namespace

extern "C" {

// Mode and part style are set on each call, but VU1 data goes out only for a record other than the
// last. A new mode for the same record therefore leaves the GS rows as sent. A null record is
// allowed and counts as status 0.
void pxyUploadPacketState(u32 modeFlags, PxyDrawRecord *r) {
  const u32 status = r ? r->nmlRenderStatus : 0;
  pxyUploadMode = modeFlags;
  pxyPartStyle = status & STATUS_LAYER               ? 4
                 : status & STATUS_PROJECTED_SHADOW ? 3
                 : status & STATUS_PLANAR_SHADOW    ? 5
                 : modeFlags & 8                    ? 2
                 : modeFlags & 0x1000               ? 6
                                                    : 0;
  open_cnt();
  if (r && r != pxyUploadedPacket) {
    const u32 modelFlags = r->pxyCurrentHeader ? r->pxyCurrentHeader->flags : 0;
    if (status & PXY_STATUS_FOG) up1(qv(r->pxyFogParams), PXY_VU1_FOG);
    if (modelFlags & PXY_MODEL_TRACKS) {
      u128 rows[8];
      std::memcpy(rows, r->pxyTrackFocusTable, sizeof rows);
      up(rows, 8, PXY_VU1_TRACKS);
    }
    if (modelFlags & PXY_MODEL_WEIGHT_GROUPS) {
      // Four quadwords from the groups on, as the record lays them out.
      static_assert(offsetof(PxyDrawRecord, pxyWeightGroups) + 64 <= sizeof(PxyDrawRecord));
      u128 rows[4];
      std::memcpy(rows, (const u8 *)r + offsetof(PxyDrawRecord, pxyWeightGroups), sizeof rows);
      up(rows, 4, PXY_VU1_WEIGHT_GROUPS);
    }
    if (status & PXY_STATUS_STENCIL_ALPHA)
      up1(u128{r->nmlStencilAlphaData, u64(r->nmlStencilAlphaRegister[0]) | u64(r->nmlStencilAlphaRegister[1]) << 32},
          PXY_VU1_STENCIL_ALPHA);
    up1(qwf(1.0f, 1.0f, 1.0f, 0.0f), PXY_VU1_ONES);
    const f32 w = f32(sRender.cameraScreenWidth), h = f32(sRender.cameraScreenHeight);
    // Bits 23 to 26 of the GS DISPLAY value are the horizontal magnification less one. A value of
    // 3 makes the divisor below 12.272727 / (54 / 4), about 0.909, which raises the height scale
    // by a tenth.
    const u32 magh = u32(DispEnv.lib.display >> 23) & 0xF;
    up1(qwf(4096.0f / (w + 4.0f), 4096.0f / (h + 4.0f) / (12.272727f / (54.0f / f32(magh + 1))), 1.001f, 0.0f),
        PXY_VU1_SCREEN_SCALE);
    if (r->pxyClipPlanes && (((status & PXY_STATUS_CLIP_ANGLE) && (status & PXY_STATUS_STENCIL)) ||
                             (status & (PXY_STATUS_CLIP_PAIR | PXY_STATUS_CLIP_MASKED))))
      clip_rows(r);
    // Must come before pxyUploadViewMatrices, which takes its record and part from here. The null
    // part makes it send the matrices of the model as a whole.
    pxy_cells_set(r, nullptr, pxy_cell_marker());
    pxyUploadViewMatrices();
    pxyUploadRenderFlags(modeFlags);
    pxyUploadPartStateDefault();
    gs_rows(modeFlags, r);
    pxyUploadedPacket = r;
  }
  // The reference goes back to 117 on each call, so another value lasts for one call only, even
  // one that uploads nothing.
  pxyAlphaRef = 117;
}

// Sends the matrices and lights for the model or for its current part. World and screen matrices
// take in the node's matrix whenever the part has one, but the light frame does so only for parts
// with PART_OWN_FRAME.
void pxyUploadViewMatrices(void) {
  open_cnt();
  const sCamera *cam = zglStudioSelectedCamera;
  PxyDrawRecord *r = pxy_cell_record();
  if (!cam || !r) return;
  const PxyPart *part = pxy_cell_part();
  sLightSet *light = r->pxyCurrentLight;
  ZglMatrix m = r->nmlModelDrawInverseMatrix;
  const ZglMatrix *node = part_matrix(r, part);
  if (node && (part->flags & PART_OWN_FRAME)) {
    ZglMatrix inverse;
    zglMatrixInverse(&inverse, node);
    zglMatrixMul(&m, &r->nmlModelDrawInverseMatrix, &inverse);
  }
  const ZglVector eye = cam->shootPlace;
  ZglVector e;
  if (light) {
    _CurMatrixSet(&m);
    ZglVector l[3];
    _CurMatrixMul33normXYZW(l, &light->v[0], &light->v[1], &light->v[2], &light->v[3]);
    _CurApplyMatrix(&e, &eye);
    // The eye position replaces whatever the w lanes of the three light rows held.
    l[0].w = e.x, l[1].w = e.y, l[2].w = e.z;
    if (r->nmlRenderStatus & PXY_STATUS_HUMAN) {
      ZglVector p[3];
      for (int i = 0; i < 3; ++i) _CurApplyMatrix(&p[i], &light->v[LIGHT_SET_POINT_POS + i]);
      u128 rows[7];
      transpose3(rows, p[0], p[1], p[2]);
      rows[3] = qv(p[2]);
      for (int i = 0; i < 3; ++i) rows[4 + i] = qv(light->v[21 + i]);
      up(rows, 7, PXY_VU1_POINT_LIGHTS);
    }
    up(l, 3, PXY_VU1_LIGHTS_A);
    up1(qv(e), PXY_VU1_EYE);
    ZglVector d = {eye.x - r->pxyModelPosition.x, eye.y - r->pxyModelPosition.y, eye.z - r->pxyModelPosition.z,
                   eye.w};
    zglVectorNormal(&d, &d);
    _CurMatrixSet(&m);
    ZglVector l2[3];
    _CurMatrixMul33normXYZW(l2, &light->v[3], &light->v[4], &light->v[5], &light->v[6]);
    _CurApplyMatrix(&d, &d);
    up(l2, 3, PXY_VU1_LIGHTS_B);
    // The direction to the eye travels in the w lanes of the first three colours. It is written
    // into the light set itself, so nothing lasting can be kept in those lanes.
    light->v[LIGHT_SET_COLOUR].w = d.x;
    light->v[LIGHT_SET_COLOUR + 1].w = d.y;
    light->v[LIGHT_SET_COLOUR + 2].w = d.z;
    up(&light->v[LIGHT_SET_COLOUR], 8, PXY_VU1_LIGHT_COLORS);
  }
  const ZglMatrix *v = &cam->clipMatrix;
  if ((r->nmlRenderStatus & STATUS_PROJECTED_SHADOW) && r->pxyCurrentShadow)
    v = (const ZglMatrix *)r->pxyCurrentShadow + 3;  // its texture projection
  ZglMatrix w = r->nmlModelDrawMatrix;
  if (node) zglMatrixMul(&w, &r->nmlModelDrawMatrix, node);
  up(&w, 4, PXY_VU1_MODEL_WORLD);
  if ((r->nmlRenderStatus & STATUS_PLANAR_SHADOW) && r->pxyShadowMatrix) {
    ZglMatrix t;
    // The flattening works in world coordinates, so it goes between the two other steps: model to
    // world, world to plane, plane to screen.
    zglMatrixMul(&t, v, r->pxyShadowMatrix);
    zglMatrixMul(&w, &t, &w);
  } else {
    zglMatrixMul(&w, v, &w);
  }
  up(&w, 4, PXY_VU1_MODEL_SCREEN);
  if ((r->nmlRenderStatus & PXY_STATUS_CLIP_MASKED) && r->pxyClipPlaneMask && part) {
    ZglVector *b = pxyBreakBlock;
    const ZglVector &p = r->pxyModelPosition;
    const f32 *t = r->nmlModelDrawMatrix.m[3];
    // Row 4 is rewritten whole, while rows 1 to 3 get only their w lanes here and keep their x, y
    // and z.
    b[4] = ZglVector{p.x - t[0], p.y - t[1], p.z - t[2], p.w};
    b[1].w = f32(r->pxyClipPlaneMaskedX);
    b[2].w = r->pxyClipPlaneMaskedCount == 2 ? -1.0f : 1.0f;
    // Copied as bits, not converted, so the lane holds the integer 2 and not 2.0.
    u32 count = u32(s32(r->pxyClipPlaneMaskedCount));
    std::memcpy(&b[3].w, &count, 4);
    const u32 bit = mask_bit(r->pxyClipPlaneMask, part->node) ? 1 : 0;
    std::memcpy(&b[4].w, &bit, 4);
    up(&b[1], 4, PXY_VU1_BREAK);
    const f32 y = f32(r->pxyClipPlaneMaskedY);
    up1(qwf(y < 1.0f ? 1.0f : y, 0, 0, 0), PXY_VU1_BREAK_THRESHOLD);
  }
}

void pxyUploadScreenSampleParams(void) {
  const f32 w = f32(sRender.cameraScreenWidth), h = f32(sRender.cameraScreenHeight);
  const u32 tbp = u32(sRender.sRenderTextureBase) * 32 + 128;
  // The first row is a GIF tag announcing six register writes, the six rows after it; adding or
  // removing one means changing its count. For a 512 by 448 screen the offsets further down are
  // -1792 and -1824, which undo SCREEN_X0 and SCREEN_Y0.
  const u128 rows[10] = {
      qw(0x8006, 0x10000000, 0xE, 0),
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::TEX0_1, zgs::tex0(tbp, 8, zgs::PSMCT32, 9, 9, 1, 0, 0, 0, 1)),
      zgs::ad(zgs::CLAMP_1, 0xFF000FFFull),
      zgs::ad(zgs::TEX1_1, 0x60),
      zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL),
      zgs::ad(zgs::ZBUF_1, depth_buffer(false)),
      qwf(w * 0.5f - 2048.0f, h * 0.5f - 2048.0f, 0, 0),
      qwf(256.0f / w * 0.001953125f, 256.0f / h * 0.001953125f, 0, 0),
      qwf(1.0f, 1.0f, 0, 0),
  };
  up(rows, 10, PXY_VU1_SCREEN_SAMPLE);
}

void pxyProfileClearEntries(void) {
  // Only the mark is dropped. Name and time stay until the entry is taken again, and
  // pxyProfileGetMsUnchecked can still read them.
  for (PxyProfileEntry &e : pxyEntries) e.inUse = 0;
}

void pxyProfileBegin(const char *name) {
  if (!name || !name[0]) return;
  // A name already in use goes on adding to its total; only a newly taken entry starts at 0. With
  // the table full the name is not timed, and its end returns 0.
  PxyProfileEntry *e = find_entry(name, true);
  if (!e) {
    for (PxyProfileEntry &f : pxyEntries)
      if (!f.inUse) {
        e = &f;
        break;
      }
    if (!e) return;
    // Longer names are cut to the field.
    std::snprintf(e->name, sizeof e->name, "%s", name);
    e->start = e->accumulated = 0;
    e->line[0] = 0;
    e->inUse = 1;
  }
  e->start = timer1();
}

f32 pxyProfileEnd(const char *name) { return end_entry(name, true); }
// Leaves the text line alone, so pxyProfileDrawEntries shows what the last pxyProfileEnd wrote, or
// an empty line.
f32 pxyProfileEndMs(const char *name) { return end_entry(name, false); }

f32 pxyProfileGetMs(const char *name) {
  const PxyProfileEntry *e = find_entry(name, true);
  return e ? f32(e->accumulated) * tick_ms() : 0.0f;
}

f32 pxyProfileGetMsUnchecked(const char *name) {
  const PxyProfileEntry *e = find_entry(name, false);
  return e ? f32(e->accumulated) * tick_ms() : 0.0f;
}

void pxyProfileDrawEntries(void) {
  // Counts drawn lines only, so the list has no gaps: the third line is at y 100 + 34 = 134.
  s32 k = 0;
  for (const PxyProfileEntry &e : pxyEntries)
    if (e.inUse && e.name[0]) pxyDebugDrawStringShadow(e.line, 10, 100 + 17 * k++, 1.3f, 0xFFFFFFFF, 0xFFFFFF, 1);
}

s32 pxyDebugDrawChar(s32 c, s32 x, s32 y, f32 scale, u32 colour, u32 depth, s32 immediate) {
  // The result is the advance before scaling: 7 for a space, 0 for a character without a glyph.
  if (c == ' ') return 7;
  const u8 *g = pxy_glyph(c);
  if (!g) return 0;
  const s32 x0 = x + SCREEN_X0, y0 = y + SCREEN_Y0;
  nmlPacketGsInit();
  packet_gs_entry64(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  packet_gs_entry64(zgs::ZBUF_1, depth_buffer(true));
  packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq(colour, 1.0f));
  packet_gs_entry64(zgs::PRIM, zgs::PRIM_LINESTRIP);
  // Byte 0 of a glyph is its width, followed by x, y pairs. A pen-up mark fills a whole pair, and
  // sending PRIM again restarts the strip, so the next point is not joined to the last.
  for (const u8 *p = g + 1; *p != PXY_GLYPH_END; p += 2) {
    if (p[0] == PXY_GLYPH_PEN_UP) {
      packet_gs_entry64(zgs::PRIM, zgs::PRIM_LINESTRIP);
      continue;
    }
    // The scaled offset is cut to a whole pixel, then multiplied by 16 because the GS counts in
    // sixteenths. At x 10, an offset of 4 at scale 1.3 gives 1792 + 10 + 5 = 1807, sent as 28912.
    const s32 gx = x0 + s32(f32(p[0]) * scale), gy = y0 + s32(f32(p[1]) * scale);
    packet_gs_entry64(XYZF2, zgs::xyz2(u32(gx * 16), u32(gy * 16), depth));
  }
  draw_queue_out(immediate);
  return g[0];
}

s32 pxyDebugDrawString(const char *text, s32 x, s32 y, f32 scale, u32 colour, u32 depth, s32 immediate) {
  // Scaling the running width, not each step, keeps roundings from adding up: at scale 1.5, two
  // characters of width 7 put the third 21 pixels on, not 20.
  s32 sum = 0;
  for (const char *p = text; p && *p; ++p)
    sum += pxyDebugDrawChar(u8(*p), x + s32(f32(sum) * scale), y, scale, colour, depth, immediate);
  return sum;
}

s32 pxyDebugDrawStringShadow(const char *text, s32 x, s32 y, f32 scale, u32 colour, u32 depth, s32 immediate) {
  // The copy in colour 0 goes first. Both copies have the same depth and the test passes equal
  // depths, so the coloured text drawn second stays on top.
  pxyDebugDrawString(text, x + 1, y + 1, scale, 0, depth, immediate);
  return pxyDebugDrawString(text, x, y, scale, colour, depth, immediate);
}

void pxyDebugSetTextStyle(u32 colour, f32 scale, u32 depth) {
  pxyTextColor = colour;
  pxyTextScale = scale;
  pxyTextDepth = depth;
}

void pxyDebugPrintf(s32 x, s32 y, const char *format, ...) {
  char text[PXY_PRINTF_BYTES];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  pxyDebugDrawString(text, x, y, pxyTextScale, pxyTextColor, pxyTextDepth, 1);
}

void pxyResetReflectionState(void) {
  for (int i = 0; i < 4; ++i) {
    // Rows 1 to 4 end up as an identity matrix: row 1 is 1, 0, 0, 0 and row 4 is 0, 0, 0, 1.
    pxyBreakBlock[1 + i] = ZglVector{0, 0, 0, 0};
    (&pxyBreakBlock[1 + i].x)[i] = 1.0f;
  }
  pxyBreakBlock[5] = ZglVector{0, 0, 0, 0};
}

}  // extern "C"
