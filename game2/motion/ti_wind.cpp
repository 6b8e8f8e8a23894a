/*
 * Keeps a table of directional winds and one of point winds, and pushes dynamics nodes with those
 * that are enabled. Settings come from curve blocks through tiWindAnimUpdate or from keyed
 * sequences through tiWindUpdateKeyframes, and both address a wind by its table index.
 * tiWindAdvanceAll then moves each enabled strength between its bounds and derives the force,
 * which tiWindApplyAll adds to a node's position, so advancing has to come before applying.
 * Sequences claim an index through tiWindSlots, and one slot stands for the same index in both
 * tables; the curve path does not consult the slots.
 */
#include "game2/motion/ti_wind.h"

#include <cmath>
#include <cstring>

#include "common/math/mmath.h"
#include "common/math/scalar.h"
#include "game2/effect/sef_entry.h"
#include "game2/engine/math.h"
#include "game2/engine/matrix.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/motion/ti_internal.h"
#include "game2/motion/zac_curve.h"

extern "C" {
TiWindDir tiWindDirTable[TI_WIND_MAX];
TiWindPoint tiWindPointTable[TI_WIND_MAX];
TiWindSlot tiWindSlots[TI_WIND_MAX];
}

namespace {

const char kBase[] = "TiWindBase", kAnim[] = "TiWindAnim";
constexpr f32 TENTH = 0.1f, HUNDREDTH = 0.01f, TINY = 1e-7f;
constexpr s32 KEY_WORDS = 11, RADIUS_OFF = 19999;
constexpr u32 GC_DIR_BLOCKS = 0x10, GC_POINT_BLOCKS = 0x20;

// The line is the caller's, so a report points at the setter that got the bad number. Callers must
// still test for null, as the code goes on if assertFailed returns.
TiWindDir *dir_at(u32 num, u32 line) {
  if (num < TI_WIND_MAX) return &tiWindDirTable[num];
  assertFailed("num < DIR_WIND_MAX", kBase, line);
  return nullptr;
}
TiWindPoint *point_at(u32 num, u32 line) {
  if (num < TI_WIND_MAX) return &tiWindPointTable[num];
  assertFailed("num < POINT_WIND_MAX", kBase, line);
  return nullptr;
}

void set_bit(u32 &flags, u32 bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

// The sweep of a strength between its bounds; both tables share it.
template <class W>
void sweep(W *w) {
  // At strength 9.8, speed 5 and maximum 10, a rising wind reaches 10.3, is held at 10 and turns;
  // the next step gives 9.5.
  const f32 s = w->strength + w->speed * w->sweep * TENTH;
  if (s <= w->minimum) {
    w->strength = w->minimum;
    w->sweep = 1.0f;
  } else if (s >= w->maximum) {
    w->strength = w->maximum;
    w->sweep = -1.0f;
  } else {
    w->strength = s;
  }
}

// The gust factor is drawn again whenever a wind rests at its minimum.
template <class W>
void gust(const W *w, TiDynamicsNode *s) {
  // Gives 0.50 to 1.19. The exact comparison works because sweep assigns the minimum itself. The
  // factor is stored in the node, so every wind acting on that node shares it.
  if (w->strength == w->minimum) s->gust = (f32)((zglSRand() & 0xFFFF) % 70) * HUNDREDTH + 0.5f;
}

f32 distance(const f32 *a, const f32 *b, f32 *d) {
  for (int i = 0; i < 3; ++i) d[i] = a[i] - b[i];
  return std::sqrt((d[0] * d[0] + d[1] * d[1]) + d[2] * d[2]);
}

template <class Set>
void radius_word(u32 i, s16 word, Set set_radius, s32 owner, s32 id, void (*enable)(u32, s32)) {
  // A word is a radius in hundredths: 250 means 2.5, a negative word means unbounded, and 0 or
  // anything above 19999 ends the wind and gives up its slot.
  if (word == 0 || word > RADIUS_OFF) {
    enable(i, 0);
    tiWindReleaseSlots(owner, id);
    return;
  }
  set_radius(i, word < 0 ? 0.0f : (f32)word * HUNDREDTH, word < 0 ? 1 : 0);
  enable(i, 1);
}

}  // namespace

extern "C" {

void tiWindDirSetEnabled(u32 num, s32 on) {
  if (TiWindDir *w = dir_at(num, __LINE__)) set_bit(w->flags, TI_WIND_ENABLED, on != 0);
}
void tiWindPointSetEnabled(u32 num, s32 on) {
  if (TiWindPoint *w = point_at(num, __LINE__)) set_bit(w->flags, TI_WIND_ENABLED, on != 0);
}

void tiWindDirSetDirection(u32 num, f32 x, f32 y, f32 z) {
  TiWindDir *w = dir_at(num, __LINE__);
  if (!w) return;
  const ZglVector v = {x, y, z, 1.0f};
  ZglVector n;
  zglVectorNormal(&n, &v);
  memcpy(w->direction, &n, 16);
  // The old force pointed along the old direction, so it is cleared; the wind pushes nothing until
  // the next tiWindDirAdvance.
  const f32 none[4] = {0, 0, 0, 1};
  memcpy(w->force, none, 16);
}

void tiWindDirSetPosition(u32 num, const f32 *v) {
  TiWindDir *w = dir_at(num, __LINE__);
  if (!w || !v) return;
  // Only three floats are read and w is set here, so a caller may pass a pointer into a longer run
  // of values, as anim_common does.
  const f32 p[4] = {v[0], v[1], v[2], 1.0f};
  memcpy(w->position, p, 16);
}
void tiWindPointSetPosition(u32 num, const f32 *v) {
  TiWindPoint *w = point_at(num, __LINE__);
  if (!w || !v) return;
  const f32 p[4] = {v[0], v[1], v[2], 1.0f};
  memcpy(w->position, p, 16);
}

void tiWindDirSetSpeed(u32 num, f32 speed) {
  TiWindDir *w = dir_at(num, __LINE__);
  // Callers set the speed on every update. Without this exit a falling strength would be turned
  // upwards each time and never sink to its minimum.
  if (!w || w->speed == speed) return;
  w->speed = speed;
  w->sweep = 1.0f;
}
void tiWindPointSetSpeed(u32 num, f32 speed) {
  TiWindPoint *w = point_at(num, __LINE__);
  if (!w || w->speed == speed) return;
  w->speed = speed;
  w->sweep = 1.0f;
}

void tiWindDirSetRange(u32 num, f32 minimum, f32 maximum) {
  // The strength is not touched; the next sweep brings it inside the new bounds.
  if (TiWindDir *w = dir_at(num, __LINE__)) w->minimum = minimum, w->maximum = maximum;
}
void tiWindPointSetRange(u32 num, f32 minimum, f32 maximum) {
  if (TiWindPoint *w = point_at(num, __LINE__)) w->minimum = minimum, w->maximum = maximum;
}

void tiWindDirSetRadius(u32 num, f32 radius, s32 unbounded) {
  TiWindDir *w = dir_at(num, __LINE__);
  if (!w) return;
  w->radius = radius;
  set_bit(w->flags, TI_WIND_UNBOUNDED, unbounded != 0);
}
void tiWindPointSetRadius(u32 num, f32 radius, s32 unbounded) {
  TiWindPoint *w = point_at(num, __LINE__);
  if (!w) return;
  w->radius = radius;
  set_bit(w->flags, TI_WIND_UNBOUNDED, unbounded != 0);
}

TiWindDir *tiWindDirGet(u32 num) { return dir_at(num, __LINE__); }
TiWindPoint *tiWindPointGet(u32 num) { return point_at(num, __LINE__); }

// Clearing the flags also turns every wind off. The slots keep their owners.
void tiWindClearTables(void) {
  memset(tiWindDirTable, 0, sizeof tiWindDirTable);
  memset(tiWindPointTable, 0, sizeof tiWindPointTable);
}

void tiWindDisableAll(void) {
  for (u32 i = 0; i < TI_WIND_MAX; ++i) {
    tiWindDirTable[i].flags &= ~TI_WIND_ENABLED;
    tiWindPointTable[i].flags &= ~TI_WIND_ENABLED;
  }
}

void tiWindAdvanceAll(void) {
  for (TiWindDir &w : tiWindDirTable)
    if (w.flags & TI_WIND_ENABLED) tiWindDirAdvance(&w);
  for (TiWindPoint &w : tiWindPointTable)
    if (w.flags & TI_WIND_ENABLED) tiWindPointAdvance(&w);
}

void tiWindApplyAll(const void *node, TiDynamicsNode *state) {
  // Each wind moves the node at once, so later winds measure their distance from the position the
  // earlier ones left.
  for (const TiWindDir &w : tiWindDirTable)
    if (w.flags & TI_WIND_ENABLED) tiWindDirApply(&w, node, state);
  for (const TiWindPoint &w : tiWindPointTable)
    if (w.flags & TI_WIND_ENABLED) tiWindPointApply(&w, node, state);
}

void tiWindDirAdvance(TiWindDir *w) {
  if (!w) {
    assertFailed("wind", kBase, __LINE__);
    return;
  }
  sweep(w);
  for (int i = 0; i < 3; ++i) w->force[i] = w->direction[i] * w->strength * TENTH;
  w->force[3] = 1.0f;
}

void tiWindPointAdvance(TiWindPoint *w) {
  if (!w) {
    assertFailed("wind", kBase, __LINE__);
    return;
  }
  sweep(w);
  w->force = w->strength * TENTH;
}

void tiWindDirApply(const TiWindDir *w, const void *node, TiDynamicsNode *s) {
  if (!w) {
    assertFailed("wind", kBase, __LINE__);
    return;
  }
  // Comes before the reach test, so a node outside the radius gets a new gust factor too.
  gust(w, s);
  const f32 f = ti::fl(node, TI_DYN_WIND), g = s->gust;
  f32 *p = s->position;
  if (w->flags & TI_WIND_UNBOUNDED) {
    for (int i = 0; i < 3; ++i) p[i] += w->force[i] * f * g;
    return;
  }
  if (w->radius == 0.0f) return;
  f32 d3[3];
  const f32 d = distance(p, w->position, d3);
  if (d > w->radius) return;
  // The share grows with distance: with radius 4, a node 1 away gets a quarter of the force and
  // one at the rim all of it. A radius of 0 has returned above, so the division is defined.
  const f32 k = d / w->radius;
  for (int i = 0; i < 3; ++i) p[i] += w->force[i] * f * k * g;
}

void tiWindPointApply(const TiWindPoint *w, const void *node, TiDynamicsNode *s) {
  if (!w) {
    assertFailed("wind", kBase, __LINE__);
    return;
  }
  gust(w, s);
  const f32 f = ti::fl(node, TI_DYN_WIND), g = s->gust;
  f32 *p = s->position, d[3];
  // At the wind's own position d is all zeros; the tiny divisor turns 0 / 0 into a push of 0
  // instead of a NaN.
  const f32 l = distance(p, w->position, d), div = l == 0.0f ? TINY : l;
  f32 k = 1.0f;
  if (!(w->flags & TI_WIND_UNBOUNDED)) {
    if (w->radius == 0.0f || l > w->radius) return;
    k = l / w->radius;
  }
  // d points from the wind to the node, so a positive force pushes outwards and a negative one
  // pulls in.
  for (int i = 0; i < 3; ++i) p[i] += d[i] / div * w->force * f * k * g;
}

void tiWindAnimUpdate(f32 time) {
  const void *data = tiGlobalCollGetHandle();
  if (!data) return;
  for (u32 i = 0; i < TI_WIND_MAX; ++i) {
    // The words are byte offsets from the start of the data, and 0 means that no block drives this
    // wind.
    const u32 dir = ti::word(data, GC_DIR_BLOCKS + 4 * i), point = ti::word(data, GC_POINT_BLOCKS + 4 * i);
    if (dir) tiWindAnimApplyDir(i, (const u8 *)data + dir, time);
    if (point) tiWindAnimApplyPoint(i, (const u8 *)data + point, time);
  }
}

// Curves 0 on, 1-3 position, 4-6 turn of the direction, 7 speed, 8-9
// range, 10 unbounded, 11 radius.
static bool anim_common(u32 num, const void *block, f32 time, f32 *c, void (*enable)(u32, s32),
                        void (*position)(u32, const f32 *), void (*speed)(u32, f32), void (*range)(u32, f32, f32),
                        void (*radius)(u32, f32, s32)) {
  if (!block) {
    assertFailed("pHeader", kAnim, __LINE__);
    return false;
  }
  if (num >= TI_WIND_MAX) {
    enable(num, 0);  // reported there
    return false;
  }
  const u8 *cursor = (const u8 *)block;
  // Zeroed first, so a value the reader does not fill in counts as 0; for curve 0 that means off.
  memset(c, 0, 12 * sizeof *c);
  zacReadWindDirCurves(c, &cursor, time);
  if (c[0] == 0.0f) {
    enable(num, 0);
    return false;
  }
  enable(num, 1);
  position(num, c + 1);
  speed(num, c[7]);
  range(num, c[8], c[9]);
  radius(num, c[11], c[10] != 0.0f ? 1 : 0);
  return true;
}

void tiWindAnimApplyDir(u32 num, const void *block, f32 time) {
  f32 c[12];
  if (!anim_common(num, block, time, c, tiWindDirSetEnabled, tiWindDirSetPosition, tiWindDirSetSpeed,
                   tiWindDirSetRange, tiWindDirSetRadius))
    return;
  // The direction is +z turned by the three angles, so zero angles blow along +z. It is written
  // straight to the table, which keeps the current force, unlike tiWindDirSetDirection. The index
  // was checked in anim_common.
  zglCurSetRotateZ(c[6]);
  zglCurMulRotateY(c[5]);
  zglCurMulRotateX(c[4]);
  const ZglCurVector ahead = {{0, 0, 1, 1}};
  ZglCurVector d;
  zglCurApplyVector(&d, &ahead);
  memcpy(tiWindDirTable[num].direction, d.v, 16);
}

void tiWindAnimApplyPoint(u32 num, const void *block, f32 time) {
  f32 c[12];
  anim_common(num, block, time, c, tiWindPointSetEnabled, tiWindPointSetPosition, tiWindPointSetSpeed,
              tiWindPointSetRange, tiWindPointSetRadius);
}

s32 tiWindAcquireSlot(s32 owner, s32 id, s32 kind) {
  // An owner of 0 marks a free slot. Existing claims are not looked for, so call tiWindFindSlot
  // first or the same owner and id may hold two slots.
  for (s32 i = 0; i < (s32)TI_WIND_MAX; ++i)
    if (tiWindSlots[i].owner == 0) {
      tiWindSlots[i] = {owner, (s16)id, (s16)kind};
      return i;
    }
  return -1;
}

s32 tiWindFindSlot(s32 owner, s32 id) {
  // The id is stored in 16 bits, so it is narrowed here the same way before comparing.
  for (s32 i = 0; i < (s32)TI_WIND_MAX; ++i)
    if (tiWindSlots[i].owner == owner && tiWindSlots[i].id == (s16)id) return i;
  return -1;
}

void tiWindReleaseSlots(s32 owner, s32 id) {
  for (u32 i = 0; i < TI_WIND_MAX; ++i) {
    TiWindSlot &s = tiWindSlots[i];
    // Owner 0 matches every slot and the id is then ignored, which is how tiWindResetSlots empties
    // the table.
    if (owner != 0 && (s.owner != owner || s.id != (s16)id)) continue;
    tiWindDirSetEnabled(i, 0);
    tiWindPointSetEnabled(i, 0);
    s = {};
  }
}

void tiWindClearFirstSlot(void) { tiWindSlots[0] = {}; }

void tiWindResetSlots(void) {
  tiWindReleaseSlots(0, 0);
  tiWindClearFirstSlot();
}

void tiWindUpdateKeyframes(SdvSeq *seq, s32 owner, s32 id) {
  if (!seq || !seq->keys || seq->stride < KEY_WORDS) return;
  s32 at = sdvExecSeqTbl(seq);
  if (at == SDV_SEQ_END) return;
  // Any other negative result selects the last key, which then holds.
  if (at < 0) at = seq->count >= 1 ? seq->count - 1 : 0;
  const s16 *key = seq->keys + at * seq->stride;
  // Before its first key takes effect the sequence claims no slot and changes no wind.
  if (key[0] == SDV_SEQ_END || key[0] > seq->frame) return;
  s16 w[KEY_WORDS];
  memcpy(w, key, sizeof w);
  const s16 *next = key + KEY_WORDS;
  if (next[0] <= SDV_SEQ_FRAME_LAST) {
    // Two keys on one frame would make the division below divide by zero.
    if (next[0] == key[0]) return;
    // A fraction in 256ths, rounded when applied. Between 100 at frame 10 and 200 at frame 20,
    // frame 13 gives m = 76 and (7600 + 128) >> 8 = 30, so 130. Word 1 is not blended, as it is a
    // selector passed to sefGetPosition.
    const s32 m = ((seq->frame - key[0]) * 256) / (next[0] - key[0]);
    for (int i = 2; i < KEY_WORDS; ++i)
      if (key[i] != next[i]) w[i] = (s16)(key[i] + ((m * (next[i] - key[i]) + 128) >> 8));
  }
  s32 slot = tiWindFindSlot(owner, id);
  // Two words precede the first key: the kind at -1, where nonzero means a point wind, and the
  // speed in hundredths at -2.
  const s16 kind = seq->keys[-1];
  if (slot < 0) slot = tiWindAcquireSlot(owner, id, kind);
  // With every slot taken the sequence has no effect now; it tries again on the next call.
  if (slot < 0) return;
  const u32 i = (u32)slot;
  const ZglVector offset = {w[2] * HUNDREDTH, w[3] * HUNDREDTH, w[4] * HUNDREDTH, 1.0f};
  ZglVector at_point;
  sefGetPosition(&at_point, &offset, w[1]);
  const f32 speed = seq->keys[-2] * HUNDREDTH, lo = w[5] * HUNDREDTH, hi = w[6] * HUNDREDTH;
  if (kind != 0) {
    // The slot covers this index in both tables, so the wind of the other kind is switched off.
    tiWindDirSetEnabled(i, 0);
    tiWindPointSetPosition(i, &at_point.x);
    tiWindPointSetSpeed(i, speed);
    tiWindPointSetRange(i, lo, hi);
    // Comes last because it either enables the wind, which needs its settings in place, or
    // releases the slot.
    radius_word(i, w[7], tiWindPointSetRadius, owner, id, tiWindPointSetEnabled);
    return;
  }
  tiWindPointSetEnabled(i, 0);
  tiWindDirSetPosition(i, &at_point.x);
  const ZglVector d = {w[8] * HUNDREDTH, w[9] * HUNDREDTH, w[10] * HUNDREDTH, 1.0f};
  ZglVector n;
  MMathNormalizeVector2(&n, &d);
  // Clears the force on every call, so tiWindAdvanceAll has to run between this update and
  // tiWindApplyAll for the wind to be felt.
  tiWindDirSetDirection(i, n.x, n.y, n.z);
  tiWindDirSetSpeed(i, speed);
  tiWindDirSetRange(i, lo, hi);
  radius_word(i, w[7], tiWindDirSetRadius, owner, id, tiWindDirSetEnabled);
}

}  // extern "C"
