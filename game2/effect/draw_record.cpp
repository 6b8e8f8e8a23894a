/*
 * Turns the particles of one line instance into draw-list records or model submissions.
 * svDrawImageItem picks the draw mode from the current pass and the line's flags, stores two
 * matrices and a corner template in svDrawStateBlock, then hands each particle to the append
 * function of that mode, which reserves quadwords and fills them through Rec. The caller must have
 * set svRecord, svViewMatrix, the camera matrices and _draw3D beforehand, because the helpers read
 * them directly. ctx, svDrawMode, svFogValue and svEntryScaling carry the line's choices down to
 * the particle level. In depth-sorted drawing, sv_draw_sorted_line sets that same state and must
 * come before sv_draw_sorted_particle.
 */
#include "game2/effect/draw_record.h"

#include <cmath>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/draw_list.h"
#include "game2/effect/draw_polygon.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_light.h"
#include "game2/engine/render.h"
#include "game2/render/mmath.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_submit.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

SvRecordState svRecord;
ZglMatrix svViewMatrix;
ZglMatrix svEffectCameraMatrices[4];
ZglMatrix sefCameraMatrix;
u32 svSceneFlags;
u32 svItemDrawFlags;
// Holds the line's part index, or -1 for a line without a part head. Its sign selects the order of
// scale and offset in pivot_rule, so it has to be set before any billboard or model matrix of the
// line is built.
s32 svFogValue = -1;
SvEntryScale svEntryScale;
s32 svEntryScaling;
sLightSet svEffectLightSet;

// alpha_index keeps the index of both four-entry tables within 0 to 3. The pair table serves the
// second, image half of a pair. svStencilTable has one row fewer, which is why
// svSetModelRenderState limits its own index to 2.
const u64 svAlphaTestTable[4] = {0x44, 0x48, 0x8000000042ull, 0x6A};
const u64 svPairAlphaTable[4] = {0x54, 0x58, 0x8000000052ull, 0x6A};
const u64 svStencilTable[3] = {0x44, 0x48, 0x42};

namespace {

constexpr u32 TAG_A[4] = {0x00008001, 0xD02A4000, 0x2521EEEE, 0x00052525};
constexpr u32 TAG_B[4] = {0x00008001, 0x002A4000, 0x2512EEEE, 0x51251251};
constexpr u32 REG_TEX0 = 6, REG_TEST = 0x47, REG_ALPHA = 0x42;
constexpr f32 COLOUR_MOST = 255.0f;
constexpr u16 SV_INST_OWNER_ROWS = 0x2;
constexpr u16 SV_FIRST_APPLIED_LIGHT = 0x4;

const ZglMatrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Corners run top left, top right, bottom left, bottom right. The default square lies in z = 0,
// mode 7's in y = 0 and mode 9's in x = 0, and plane_size puts its zero in the same axis.
const ZglVector sprite3DTemplate[4] = {{-100, 100, 0, 1}, {100, 100, 0, 1}, {-100, -100, 0, 1}, {100, -100, 0, 1}};
const ZglVector defaultTemplate[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
const ZglVector mode7Template[4] = {{-1, 0, 1, 1}, {1, 0, 1, 1}, {-1, 0, -1, 1}, {1, 0, -1, 1}};
const ZglVector mode9Template[4] = {{0, 1, -1, 1}, {0, 1, 1, 1}, {0, -1, -1, 1}, {0, -1, 1, 1}};

// The choices of the line being drawn, shared with the helpers below. light is assigned only in
// the record pass and plane only in the 2D pass or by sv_draw_sorted_line, so each keeps its last
// value through other passes.
struct DrawCtx {
  u16 kindFlags = 0;
  u16 alphaIndex = 0;
  u16 instFlags = 0;
  s32 plane = 0;
  sLightSet *light = nullptr;
};
DrawCtx ctx;

// A record under construction: quadword writes by index.
struct Rec {
  // Points into the draw list and owns nothing. There are no bounds checks here: the index must
  // stay inside the 14 or 17 quadwords that take reserved for the record.
  u128 *q;
  void words(u32 i, u32 a, u32 b, u32 c, u32 d) {
    const u32 w[4] = {a, b, c, d};
    std::memcpy(&q[i], w, 16);
  }
  void floats(u32 i, f32 a, f32 b, f32 c, f32 d) {
    const f32 f[4] = {a, b, c, d};
    std::memcpy(&q[i], f, 16);
  }
  void vec(u32 i, const ZglVector &v) { std::memcpy(&q[i], &v, 16); }
  void ints(u32 i, const s32 v[4]) { std::memcpy(&q[i], v, 16); }
  void tag(u32 i, const u32 t[4]) { words(i, t[0], t[1], t[2], t[3]); }
  // The 64-bit value fills words 0 and 1 and the register address word 2, which is the GIF's
  // address-and-data layout.
  void reg(u32 i, u64 value, u32 r) { words(i, u32(value), u32(value >> 32), r, 0); }
  void regs(u32 i, const u32 tex0[2], u64 test, u64 alpha) {
    words(i, tex0[0], tex0[1], REG_TEX0, 0);
    reg(i + 1, test, REG_TEST);
    reg(i + 2, alpha, REG_ALPHA);
  }
  void matrix(u32 i, const ZglMatrix &m) { std::memcpy(&q[i], &m, 64); }
  // Tag and register writes of a single record or a pair's first half
  // (the mask: its own image, TEST and ALPHA).
  void head(const u32 t[4], const SefParticle *p, bool mask);
  // The texture offset of the image, or of the mask.
  void offset(u32 i, const SefParticle *p, bool mask) {
    if (mask)
      floats(i, p->drift.z, p->drift.w, 0, 0);
    else
      floats(i, p->drift.x, p->drift.y, 0, 0);
  }
};

const u32 noTex0[2] = {0, 0};
const u32 *tex0_of(const SefFrameDescriptor *d) { return d ? d->tex0 : noTex0; }

u32 alpha_index(const SefParticle *p) { return p->alphaHead < 4 ? p->alphaHead : 0; }

bool unit_flag(const SefParticle *p) { return p->descriptor && (p->descriptor->flags & SV_FRAME_UNIT); }

// A particle without a descriptor gets zero width and height, so its record would cover no area; w
// stays 1.
ZglVector size_of(const SefParticle *p) {
  const SefFrameDescriptor *d = p->descriptor;
  return d ? ZglVector{d->width, d->height, 0, 1.0f} : ZglVector{0, 0, 0, 1.0f};
}

// The black tint under engine flag 2 for alpha index 0.
const ZglVector *tint_for(const SefParticle *p) {
  static const ZglVector black = {0, 0, 0, 1};
  if ((sefFlagWord & 2) && alpha_index(p) == 0) return &black;
  return svRecord.tint;
}

void colour_of(s32 out[4], const SefParticle *p) { sv_modulate_colour(out, p->colour, tint_for(p)); }

// Row-vector products: a point p goes to p x M.
ZglMatrix mul(const ZglMatrix &a, const ZglMatrix &b) {
  ZglMatrix o;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      f32 s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      o.m[i][j] = s;
    }
  return o;
}
ZglVector apply(const ZglMatrix &m, const ZglVector &p) {
  const f32 v[4] = {p.x, p.y, p.z, p.w};
  f32 o[4];
  for (int j = 0; j < 4; ++j) o[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + v[3] * m.m[3][j];
  return {o[0], o[1], o[2], o[3]};
}
// With row vectors, scaling row i stretches the i-th local axis before the rest of the matrix
// acts. Passing 3 for rows and lanes leaves the translation row and the w column alone; passing 4
// also multiplies row 3 by s.w.
void scale_rows(ZglMatrix &m, const ZglVector &s, int rows, int lanes) {
  const f32 f[4] = {s.x, s.y, s.z, s.w};
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < lanes; ++j) m.m[i][j] *= f[i];
}
void set_row3(ZglMatrix &m, const ZglVector &v) {
  m.m[3][0] = v.x;
  m.m[3][1] = v.y;
  m.m[3][2] = v.z;
  m.m[3][3] = v.w;
}

// The particle's scale and pivot offset by the line's fog value.
void pivot_rule(ZglMatrix &m, const SefParticle *p) {
  ZglVector off = p->partOffset;
  off.w = 1.0f;
  if (svFogValue > 0) {
    scale_rows(m, p->frame.scale, 4, 4);
    set_row3(m, apply(m, off));
  } else if (svFogValue == 0) {
    set_row3(m, apply(m, off));
    scale_rows(m, p->frame.scale, 4, 4);
  } else {
    scale_rows(m, p->frame.scale, 4, 4);
  }
}

// Only the upper 3x3 part is scaled, because the callers scale the position about the entity
// separately.
void entry_scale_rows(ZglMatrix &m) {
  if (!svEntryScaling) return;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] *= svEntryScale.scale;
}

// The offset counts quadwords. Matrix A occupies 0 to 3, matrix B 4 to 7, and copy_template puts
// the four corners at 8 to 11.
ZglMatrix state_matrix(u32 at) {
  ZglMatrix m;
  std::memcpy(&m, &svDrawStateBlock[at], 64);
  return m;
}
void set_state_matrix(u32 at, const ZglMatrix &m) { std::memcpy(&svDrawStateBlock[at], &m, 64); }

// Room for `qwc` quadwords, then the count advanced past them.
u128 *take(u32 qwc) {
  u128 *at = sv_draw_list_room(qwc);
  if (at) svDrawList.count += qwc;
  return at;
}

void Rec::head(const u32 t[4], const SefParticle *p, bool mask) {
  tag(0, t);
  if (mask)
    regs(1, tex0_of(p->secondDescriptor), SV_MASK_TEST, SV_MASK_ALPHA);
  else
    regs(1, tex0_of(p->descriptor), svDrawTestWord, svAlphaTestTable[alpha_index(p)]);
}

// The single camera-facing layout (modes 1 and 11, first halves of 2, 12).
void write_facing(Rec r, const SefParticle *p, const ZglVector &position, const ZglVector &scale,
                  const ZglMatrix &rows, bool mask, bool unitScale) {
  s32 c[4];
  colour_of(c, p);
  r.head(TAG_A, p, mask);
  r.vec(4, position);
  r.ints(5, c);
  r.offset(6, p, mask);
  r.vec(7, p->partOffset);
  r.vec(8, size_of(p));
  if (unitScale && unit_flag(p))
    r.floats(9, 1, 1, 1, 1);
  else
    r.vec(9, scale);
  r.matrix(10, rows);
}

// The second half of a 28-quadword pair: the image's registers, colour and
// texture offset.
void write_facing_second(Rec r, const SefParticle *p) {
  s32 c[4];
  colour_of(c, p);
  r.regs(1, tex0_of(p->descriptor), svDrawTestWord, svPairAlphaTable[alpha_index(p)]);
  r.ints(5, c);
  r.offset(6, p, false);
}

ZglMatrix facing_rows(const SefParticle *p, bool recordScaled) {
  ZglMatrix m = p->frame.matrix;
  if (recordScaled) scale_rows(m, svRecord.scale, 4, 4);
  return m;
}

ZglMatrix plane_rows(const SefParticle *p, bool recordScaled) {
  ZglMatrix m = p->frame.matrix;
  entry_scale_rows(m);
  if (recordScaled) scale_rows(m, svRecord.scale, 3, 3);
  return m;
}

// The width and height go to the two axes the template spans. For a 32 by 16 image, plane 7 gives
// (32, 0, 16), plane 9 gives (0, 32, 16) and the others give (32, 16, 0).
ZglVector plane_size(const SefParticle *p) {
  const ZglVector s = size_of(p);
  if (ctx.plane == 7) return {s.x, 0, s.y, 1.0f};
  if (ctx.plane == 9) return {0, s.x, s.y, 1.0f};
  return {s.x, s.y, 0, 1.0f};
}

// Differs from the facing layout in more than its tag: the texture offset comes at 5 and the
// colour at 6. The mask half keeps the particle's scale even when the descriptor has the unit
// flag.
void write_plane(Rec r, const SefParticle *p, const ZglVector &position, const ZglVector &scale, bool recordScaled,
                 bool mask) {
  s32 c[4];
  colour_of(c, p);
  r.head(TAG_B, p, mask);
  r.vec(4, position);
  r.offset(5, p, mask);
  r.ints(6, c);
  r.vec(7, p->partOffset);
  r.vec(8, plane_size(p));
  if (!mask && unit_flag(p))
    r.floats(9, 1, 1, 1, 1);
  else
    r.vec(9, scale);
  r.matrix(10, plane_rows(p, recordScaled));
}

// The billboard's position (row 3 of its matrix) and its rotated matrix B.
void billboard(const SefParticle *p, const ZglVector &position, bool recordScaled, ZglVector *at, ZglMatrix *rows) {
  // A scaled record starts from the unscaled matrix 3, since its scale is multiplied in below;
  // otherwise svRecord.matrix already contains it. Only row 3 of m leaves this function, and the
  // scaled rows matter because the pivot offset passes through them.
  ZglMatrix m = recordScaled ? svEffectCameraMatrices[3] : svRecord.matrix ? *svRecord.matrix : identity;
  ZglVector pos = position;
  pos.w = 1.0f;
  set_row3(m, apply(m, pos));
  m = mul(p->frame.matrix, m);
  if (recordScaled) scale_rows(m, svRecord.scale, 4, 4);
  entry_scale_rows(m);
  pivot_rule(m, p);
  *at = {m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]};
  const f32 angle = p->startAngle + p->frame.angles.z;
  // Reads matrix B back from the state block, so B must be stored before the first billboard of a
  // line is appended.
  const ZglMatrix b = state_matrix(4);
  if (angle != 0.0f)
    MMathRotateMatrixZ(rows, &b, angle);
  else
    *rows = b;
}

u64 test_word_2d(void) {
  // The depth test is left out when the instance asks for it or when the record's environment has
  // it disabled.
  return (ctx.instFlags & SEF_INST_FLAG80) || !svZTestEnable ? SV_TEST_ALWAYS : SV_TEST_ZTEST;
}

bool battle_key(s32 key) { return (key >= 55 && key <= 57) || (key >= 0x32001 && key <= 0x32010); }

void copy_template(const ZglVector t[4]) { std::memcpy(&svDrawStateBlock[8], t, 64); }

}  // namespace

ZglMatrix sv_mul(const ZglMatrix &a, const ZglMatrix &b) {
  ZglMatrix o;
  MMathMulMatrix(&o, &a, &b);
  return o;
}

u16 sv_line_point_code(const SefLineData *line) {
  const SefTrackHead *h = line->headsA[SEF_A_START];
  return h ? h->code0 : 0;
}

u16 sv_line_kind_flags(const SefLineData *line) {
  const SefTrackHead *h = line->headsB[SEF_B_ROTATION];
  return h ? h->code1 : 0;
}

u16 sv_line_alpha_index(const SefLineData *line) {
  const SefTrackHead *h = line->headsB[SEF_B_ALPHA];
  return h ? h->code0 : 0;
}

// The part index is the signed high byte of code1: 0x0100 gives 1 and 0xFF00 gives -1, the same
// value as a missing head.
s32 sv_line_part_index(const SefLineData *line) {
  const SefTrackHead *h = line->headsB[SEF_B_PART];
  return h ? s32(s8(h->code1 >> 8)) : -1;
}

// Bit 1 wins over 2 and 2 over 8; any other nonzero kind falls to 9. Odd modes are single records
// and even ones pairs, which the callers rely on when they test svDrawMode & 1. Kind 2 with a pair
// gives mode 8 and plane 7. Kind 1 with polygon and pair gives mode 14 but still plane 5, because
// the plane is stored before the polygon override.
s32 sv_item_draw_mode(u16 kind, bool polygon, bool pair, s32 *plane) {
  s32 mode;
  if (kind == 0)
    mode = 1;
  else if (kind & 1)
    mode = 5;
  else if (kind & 2)
    mode = 7;
  else if (kind & 8)
    mode = 11;
  else
    mode = 9;
  if (plane) *plane = mode == 1 ? 0 : mode;
  if (mode != 1 && mode != 11 && polygon) mode = 13;
  return mode + (pair ? 1 : 0);
}

// Products are capped at 255 and truncated: 200 with a tint of 1.5 would be 300 and becomes 255,
// with 0.5 it becomes 100. Negative results are not raised to 0. Without a tint the colour is
// copied uncapped.
void sv_modulate_colour(s32 out[4], const s32 colour[4], const ZglVector *tint) {
  if (!tint) {
    std::memcpy(out, colour, 16);
    return;
  }
  const f32 t[4] = {tint->x, tint->y, tint->z, tint->w};
  for (int i = 0; i < 4; ++i) {
    f32 v = f32(colour[i]) * t[i];
    if (v > COLOUR_MOST) v = COLOUR_MOST;
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so both cases
    // get a fixed result first. The cap above lets a NaN through, since comparisons with it are
    // false.
    if (std::isnan(v))
      out[i] = 0;
    else if (v <= -2147483648.0f)
      out[i] = INT32_MIN;
    else
      out[i] = s32(v);
  }
}

void sv_particle_colour(s32 out[4], const SefParticle *p) { colour_of(out, p); }

u32 sv_particle_alpha_index(const SefParticle *p) { return alpha_index(p); }

void sv_apply_pivot_rule(ZglMatrix *m, const SefParticle *p) { pivot_rule(*m, p); }

void svDrawListAppendPart(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled) {
  if (u128 *q = take(14)) write_facing({q}, p, *position, *scale, facing_rows(p, recordScaled), false, true);
}

void svDrawListAppendStatePair(SefParticle *p, const ZglVector *position, const ZglVector *scale,
                               s32 recordScaled) {
  u128 *q = take(28);
  if (!q) return;
  // The mask half goes first with its own test and blend, then the image half 14 quadwords later,
  // blended from svPairAlphaTable.
  write_facing({q}, p, *position, *scale, facing_rows(p, recordScaled), true, false);
  write_facing_second({q + 14}, p);
}

void svDrawListAppendSpriteRecord(SefParticle *p, u64 alpha) {
  u128 *q = take(14);
  if (!q) return;
  Rec r{q};
  write_facing(r, p, p->frame.position, p->frame.scale, p->frame.matrix, false, false);
  // Replaces the ALPHA register that write_facing has just stored, so it has to follow that call.
  r.reg(3, alpha, REG_ALPHA);
}

void svDrawListAppendSpriteRecordPair(SefParticle *p, u64 alpha) {
  u128 *q = take(28);
  if (!q) return;
  write_facing({q}, p, p->frame.position, p->frame.scale, p->frame.matrix, true, false);
  Rec second{q + 14};
  write_facing_second(second, p);
  second.reg(3, alpha, REG_ALPHA);
}

void svDrawListAppendSlot(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled) {
  if (u128 *q = take(17)) write_plane({q}, p, *position, *scale, recordScaled, false);
}

void svDrawListAppendRecordBPair(SefParticle *p, const ZglVector *position, const ZglVector *scale,
                                 s32 recordScaled) {
  u128 *q = take(34);
  if (!q) return;
  write_plane({q}, p, *position, *scale, recordScaled, true);
  // The second plane half gets only registers and texture offset. Unlike the facing pair, it does
  // not repeat the colour.
  Rec r{q + 17};
  r.regs(1, tex0_of(p->descriptor), svDrawTestWord, svPairAlphaTable[alpha_index(p)]);
  r.offset(5, p, false);
}

void svDrawListAppendRecordA(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled) {
  u128 *q = take(14);
  if (!q) return;
  ZglVector at;
  ZglMatrix rows;
  billboard(p, *position, recordScaled, &at, &rows);
  write_facing({q}, p, at, *scale, rows, false, true);
}

void svDrawListAppendRecordAPair(SefParticle *p, const ZglVector *position, const ZglVector *scale,
                                 s32 recordScaled) {
  u128 *q = take(28);
  if (!q) return;
  ZglVector at;
  ZglMatrix rows;
  billboard(p, *position, recordScaled, &at, &rows);
  write_facing({q}, p, at, *scale, rows, true, true);
  write_facing_second({q + 14}, p);
}

// With recordScaled the record's scale is multiplied in after the particle's matrix, so it acts
// along the particle's own axes. Without it the scale is already inside svRecord.matrix. The pivot
// rule comes last in both cases because it builds on the finished rows.
void svBuildItemMatrix(ZglMatrix *out, const ZglVector *position, const SefParticle *p, s32 recordScaled,
                       s32 billboardFlag) {
  ZglVector pos = *position;
  pos.w = 1.0f;
  ZglMatrix m;
  if (recordScaled) {
    m = svEffectCameraMatrices[3];
    set_row3(m, apply(m, pos));
    m = mul(p->frame.matrix, m);
    scale_rows(m, svRecord.scale, 4, 4);
  } else {
    m = svRecord.matrix ? *svRecord.matrix : identity;
    set_row3(m, svRecord.matrix ? apply(m, pos) : pos);
    m = mul(p->frame.matrix, m);
  }
  pivot_rule(m, p);
  if (billboardFlag) {
    // Rows 0 to 2 are rebuilt from the particle's rotation and the camera, while row 3 keeps the
    // position and pivot worked out above. Replacing the rows discards the scales they held, so
    // both are multiplied in again.
    ZglMatrix r = p->frame.rotation;
    for (int i = 0; i < 3; ++i) {
      const f32 f[3] = {svRecord.scale.x, svRecord.scale.y, svRecord.scale.z};
      const f32 s[3] = {p->frame.scale.x, p->frame.scale.y, p->frame.scale.z};
      for (int j = 0; j < 4; ++j) r.m[i][j] *= f[i] * s[i];
    }
    ZglMatrix cam = sefCameraMatrix;
    // Clears the camera's translation so that only its orientation turns the model.
    set_row3(cam, {0, 0, 0, 1});
    const ZglMatrix turned = mul(r, cam);
    for (int i = 0; i < 3; ++i) std::memcpy(m.m[i], turned.m[i], 16);
  }
  *out = m;
}

void svSetModelRenderState(SefParticle *p, const ZglMatrix *matrix, s32 order) {
  u32 index = p->alphaHead;
  if (index > 2) {
    // The model blend table has three rows.
    PC_LOG_ONCE("sef: a model particle's alpha index %u is past the model blends: blend 2 used", index);
    index = 2;
  }
  const s32 alpha = p->colour[3];
  // At index 0 with alpha 128, which counts as fully opaque, blending is switched off altogether.
  const u64 blend = index == 0 && alpha == 128 ? 0 : svStencilTable[index];
  svEffectLightSet.v[13] = {p->colour[0] / 128.0f, p->colour[1] / 128.0f, p->colour[2] / 128.0f, f32(alpha)};
  sLightSet *active = ctx.light ? ctx.light : &svEffectLightSet;
  s32 modulated[4];
  colour_of(modulated, p);
  active->v[13] = {0, 0, 0, f32(modulated[3])};
  active->v[14] = {0, 0, 0, f32(modulated[3])};
  nmlModelSetStencil(blend != 0);
  if (blend) nmlModelSetStencilAlpha(blend);
  const SefFrameDescriptor *d = p->descriptor;
  if (!d || !d->image || !d->clut) return;
  pxySetLightCopy(active);
  pxySetAnimTime(p->frameTime);
  nmlModelSetTexture((TxyBlock *)d->clut);
  nmlModelSetDrawMatrix(matrix);
  nmlModelSetTransparency(f32(alpha) / 128.0f);
  // Translates the line's flags into render-level bits: 0x1 to 4, 0x2 to 8, 0x80 to 512 and 0x40
  // to 256. Flag 0x8 decides depth writes, and 0x40 also skips the fog override.
  const u32 f = svItemDrawFlags;
  u32 level = 0;
  if (f & 0x1) level |= 4;
  if (f & 0x2) level |= 8;
  if (f & 0x80) level |= 512;
  nmlModelSetZwrite((f & 0x8) != 0);
  if (f & 0x40) {
    level |= 256;
  } else if (const SefFogOverride *fog = sefGetFogOverrideBlock(); fog && fog->flag) {
    nmlModelSetFogCol(fog->colour[0], fog->colour[1], fog->colour[2], fog->colour[3]);
    nmlModelSetFogDist(fog->distances[0], fog->distances[1], fog->distances[2], fog->distances[3]);
  }
  if (level) nmlModelSetRenderLevel(level);
  // Each step of draw order shifts the sort position by -0.1, so order 3 gives -0.3. Order 0 or
  // below sets no offset.
  if (order > 0) nmlModelSetSortOffset(f32(order) * -0.1f);
  nmlModelSetScale(&p->frame.scale);
  pxySubmitModel((PxyModel *)d->image);
}

// The first matching flag, in the order 0x40, 0x80, 0x100, chooses the entity. With no entity or a
// scale of 1.0 the function returns early and position and matrix keep old contents, so they may
// be read only when scale is not 1.0.
void sefInitPartTransform(SvEntryScale *record, s32 flags, void *first, void *second, void *third) {
  void *entity = (flags & 0x40) ? first : (flags & 0x80) ? second : (flags & 0x100) ? third : nullptr;
  record->scale = 1.0f;
  record->flags = flags;
  if (!entity) return;
  const f32 s = sefGetEntryScale(entity);
  if (s == 1.0f) return;
  record->scale = s;
  sefGetPosition(&record->position, nullptr, flags);
  // The matrix scales and then moves to the entity, so it expects positions relative to that
  // entity. With the entity at x = 10 and scale 2, a particle at 13 is passed as 3 and ends at 3 x
  // 2 + 10 = 16.
  record->matrix = identity;
  for (int i = 0; i < 3; ++i) record->matrix.m[i][i] = s;
  set_row3(record->matrix, {record->position.x, record->position.y, record->position.z, 1.0f});
}

void svInitItemDrawKind(SvEntryScale *record, const SefLineData *line, void *first, void *second, void *third) {
  const u16 code = sv_line_point_code(line);
  // Codes 16 and 17 carry no entity flags themselves, so the code inherited by the line is used in
  // their place.
  const s32 flags = code == 16 || code == 17 ? line->inheritedCode : code;
  sefInitPartTransform(record, flags, first, second, third);
}

// Draws one line in the current pass. The record pass submits models only and the other two append
// sprites only, so a line holding both kinds is completed over several passes.
void svDrawImageItem(SefLineData *line, s32 order) {
  if (!line) return;
  const u16 first = line->frames[0].flags;
  const u16 point = sv_line_point_code(line);
  ctx.kindFlags = sv_line_kind_flags(line);
  ctx.alphaIndex = sv_line_alpha_index(line);
  ctx.instFlags = line->flags;
  svFogValue = -1;
  // The mask 0xCB keeps bits 0x1, 0x2, 0x8, 0x40 and 0x80, exactly those svSetModelRenderState
  // reads.
  svItemDrawFlags = first & 0xCB;
  if (_sefBattleMode && (ctx.alphaIndex != 0 || battle_key(svRecord.key))) svItemDrawFlags |= 0x40;
  if ((first & SV_FIRST_HIDDEN) && !(svSceneFlags & SV_SCENE_SHOW_HIDDEN)) return;
  // Lines with point code 8 are drawn in the 3D pass alone, and all other lines only outside it.
  if ((_draw3D == SV_PASS_3D) != (point == SV_POINT_3D)) return;
  const bool pair = (first & SV_FIRST_PAIR) != 0;
  const bool placed = svRecord.matrix != nullptr;
  const ZglVector &rs = svRecord.scale;
  // When true, the scale is applied particle by particle and the matrices must leave it out. When
  // false, it belongs in the matrices. Mixing the two would scale twice or not at all.
  const bool recordScaled =
      (point & 0x40) && placed && !(rs.x == 1.0f && rs.y == 1.0f && rs.z == 1.0f && rs.w == 1.0f);
  const ZglVector *tmpl = defaultTemplate;
  svEntryScaling = 0;
  if (_draw3D == SV_PASS_3D) {
    svDrawMode = pair ? 4 : 3;
    tmpl = sprite3DTemplate;
  } else if (_draw3D == SV_PASS_RECORD) {
    svDrawMode = 0;
    ctx.light = (first & SV_FIRST_APPLIED_LIGHT) ? &sefAppliedLightSet : &svEffectLightSet;
  } else {
    svDrawTestWord = test_word_2d();
    // Camera-facing kinds, which lead to modes 1 and 11, never become polygons. Clearing the bit
    // also keeps polygonOff true for them, so the matrix steps below still run.
    if (ctx.kindFlags == 0 || (ctx.kindFlags & 0xB) == 8) svItemDrawFlags &= ~2u;
    svDrawMode = sv_item_draw_mode(ctx.kindFlags, (svItemDrawFlags & 2) != 0, pair, &ctx.plane);
    if (ctx.plane == 7)
      tmpl = mode7Template;
    else if (ctx.plane == 9)
      tmpl = mode9Template;
    svPolygonAxesMode = ctx.plane;
    svPolygonClipFlag = pair;
  }
  if (_draw3D != SV_PASS_3D && (line->flags & SEF_INST_INHERITED)) {
    svInitItemDrawKind(&svEntryScale, line, svRecord.owner, svRecord.attachment, svRecord.second);
    svEntryScaling = svEntryScale.scale != 1.0f;
  }
  copy_template(tmpl);
  const bool polygonOff = !(svItemDrawFlags & 2);
  // Points 2 and 7 go through effect camera matrix 0 or 1 before the view, with an identity B. The
  // record's matrix plays no part in these two state matrices.
  if (point == 2 || point == 7) {
    set_state_matrix(4, identity);
    ZglMatrix a;
    MMathMulMatrix(&a, &svViewMatrix, &svEffectCameraMatrices[point == 2 ? 0 : 1]);
    set_state_matrix(0, a);
  } else {
    ZglMatrix b;
    MMathMulMatrix(&b, &svViewMatrix, &sefCameraMatrix);
    if (!recordScaled) scale_rows(b, rs, 4, 4);
    set_state_matrix(4, b);
    ZglMatrix a = svViewMatrix;
    const bool billboardMode = svDrawMode == 11 || svDrawMode == 12;
    // Billboards are left out because billboard() has already taken their position through the
    // record's matrix; adding it to A would place them twice.
    if (!billboardMode && placed && polygonOff) {
      ZglMatrix t;
      MMathMulMatrix(&t, &a, recordScaled ? &svEffectCameraMatrices[3] : svRecord.matrix);
      a = t;
    }
    set_state_matrix(0, a);
  }
  if (svEntryScaling && polygonOff) {
    ZglMatrix b = state_matrix(4);
    MMathScaleMatrixRotS(&b, &b, svEntryScale.scale);
    b.m[3][3] = 1.0f;
    set_state_matrix(4, b);
  }
  // Must come before the particle loop, where pivot_rule reads it. Mode 0, the record pass, needs
  // the value too but opens no batch.
  svFogValue = sv_line_part_index(line);
  if (svDrawMode > 0) {
    svDrawSetState(line->flags & SEF_INST_DRIFT, ctx.alphaIndex);
    svDrawSubmitMode();
    svDrawListAppend(SV_BATCH_ADDR, 0, svFogValue);
  }
  for (s32 i = 0; i < SEF_INSTANCE_PARTICLES; ++i) {
    const s16 n = line->particles[i];
    if (n < 0 || n >= SEF_PARTICLE_COUNT) continue;
    SefParticle *p = &sefParticles[n];
    // Fully transparent particles and those without an image cost nothing beyond this test.
    if (p->colour[3] == 0 || !p->descriptor) continue;
    const u16 kind = p->descriptor->kind;
    if (_draw3D == SV_PASS_RECORD) {
      if (kind != SV_KIND_MODEL) continue;
      ZglVector pos = p->frame.position;
      // Subtracts the entity's position because svEntryScale.matrix adds it back after scaling.
      // That matrix is multiplied in once the item matrix is complete, followed by the owner's
      // rows and finally the camera matrix.
      if (svEntryScaling) {
        pos = {pos.x - svEntryScale.position.x, pos.y - svEntryScale.position.y, pos.z - svEntryScale.position.z,
               1.0f};
      }
      ZglMatrix m;
      svBuildItemMatrix(&m, &pos, p, recordScaled, (ctx.kindFlags & 8) != 0);
      if (svEntryScaling) m = mul(m, svEntryScale.matrix);
      if ((line->flags & SV_INST_OWNER_ROWS) && svRecord.hasOwnerRows) m = mul(m, svRecord.ownerRows);
      if (point == 2 || point == 7) m = mul(m, svEffectCameraMatrices[point == 2 ? 0 : 1]);
      svSetModelRenderState(p, &m, order);
      continue;
    }
    if (kind != SV_KIND_SPRITE) continue;
    if (_draw3D == SV_PASS_3D) {
      if (pair)
        svDrawListAppendSpriteRecordPair(p, svPairAlphaTable[alpha_index(p)]);
      else
        svDrawListAppendSpriteRecord(p, svAlphaTestTable[alpha_index(p)]);
      svDrawListTryFlush();
      continue;
    }
    ZglVector pos = p->frame.position;
    if (svEntryScaling) {
      // Scales the position about a pivot: the entity itself for a following line, otherwise the
      // particle's linked position. A pivot at 10, a scale of 2 and a position of 13 give 16.
      const ZglVector &pv = (line->flags & SEF_INST_FOLLOW) ? svEntryScale.position : p->linkedPosition;
      const f32 s = svEntryScale.scale;
      pos = {pv.x + (pos.x - pv.x) * s, pv.y + (pos.y - pv.y) * s, pv.z + (pos.z - pv.z) * s, pos.w};
    }
    const ZglVector *scale = &p->frame.scale;
    switch (svDrawMode) {
      case 1: svDrawListAppendPart(p, &pos, scale, recordScaled); break;
      case 2: svDrawListAppendStatePair(p, &pos, scale, recordScaled); break;
      case 11: svDrawListAppendRecordA(p, &pos, scale, recordScaled); break;
      case 12: svDrawListAppendRecordAPair(p, &pos, scale, recordScaled); break;
      case 13:
      case 14:
        // Pending records go out before the polygon and the polygon before later records, which
        // keeps the particles in their slot order.
        svDrawListFlush(sv_draw_list_open());
        svDrawPolygonItem(p, &pos);
        svDrawListFlush(sv_draw_list_open());
        break;
      default:
        if (svDrawMode & 1)
          svDrawListAppendSlot(p, &pos, scale, recordScaled);
        else
          svDrawListAppendRecordBPair(p, &pos, scale, recordScaled);
        break;
    }
    svDrawListTryFlush();
  }
  if (_draw3D == SV_PASS_RECORD || !sv_microcode_ready()) return;
  svDrawListFlush(sv_draw_list_open());
  if (ZglPacket *packet = zglPacketGetCurrent(); packet && zgl_packet_room(packet, 16)) {
    sceVif1PkCnt(&packet->pk, 0);
    sceVif1PkAddCode(&packet->pk, 0x11000000);
  }
}

// The template is compared by address with the last one sent, so consecutive lines of one plane
// share it. Polygon is passed as false, so modes 13 and 14 cannot arise and
// sv_draw_sorted_particle has no case for them.
void sv_draw_sorted_line(SefLineData *line, bool first) {
  static const ZglVector *lastTemplate = nullptr;
  if (first) lastTemplate = nullptr;
  ctx.kindFlags = sv_line_kind_flags(line);
  ctx.alphaIndex = sv_line_alpha_index(line);
  ctx.instFlags = line->flags;
  const bool pair = (line->frames[0].flags & SV_FIRST_PAIR) != 0;
  svDrawTestWord = test_word_2d();
  svFogValue = sv_line_part_index(line);
  svDrawMode = sv_item_draw_mode(ctx.kindFlags, false, pair, &ctx.plane);
  const ZglVector *tmpl = ctx.plane == 7 ? mode7Template : ctx.plane == 9 ? mode9Template : defaultTemplate;
  svDrawSetState(line->flags & SEF_INST_DRIFT, ctx.alphaIndex);
  if (tmpl != lastTemplate) {
    copy_template(tmpl);
    lastTemplate = tmpl;
    svDrawSubmitMode();
  }
  svDrawListAppend(SV_BATCH_ADDR, 0, svFogValue);
}

// recordScaled is 0 throughout because the sorted path has already put the record's scale into the
// state matrices.
void sv_draw_sorted_particle(SefParticle *p) {
  ZglVector pos = p->frame.position;
  const ZglVector *scale = &p->frame.scale;
  switch (svDrawMode) {
    case 1: svDrawListAppendPart(p, &pos, scale, 0); break;
    case 2: svDrawListAppendStatePair(p, &pos, scale, 0); break;
    case 11: svDrawListAppendRecordA(p, &pos, scale, 0); break;
    case 12: svDrawListAppendRecordAPair(p, &pos, scale, 0); break;
    default:
      if (svDrawMode & 1)
        svDrawListAppendSlot(p, &pos, scale, 0);
      else
        svDrawListAppendRecordBPair(p, &pos, scale, 0);
      break;
  }
}

void sv_draw_record_reset_for_tests(void) {
  ctx = DrawCtx{};
  svRecord = SvRecordState{};
  // A zeroed record would have a scale of 0 and collapse everything drawn with it, so the scale is
  // set to ones.
  svRecord.scale = {1, 1, 1, 1};
  svViewMatrix = identity;
  for (ZglMatrix &m : svEffectCameraMatrices) m = identity;
  sefCameraMatrix = identity;
  svSceneFlags = 0;
  svItemDrawFlags = 0;
  svFogValue = -1;
  svEntryScaling = 0;
}
