// The trails. Each frame a trail samples its two ends into rings of 128
// points; it grows to its length while its life lasts, then shrinks by its
// step a frame and goes. The normal drawing pass draws it newest point
// first as strips of Hermite-smoothed segments, fading to nothing at the
// tail; a vertex that projects outside the view keeps the next two from
// closing a triangle.
#include "game1/effect/sdv_alter.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/mmath.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_draw.h"
#include "game1/effect/sef_draw_particle.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/camera.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/studio.h"
#include "platform/console/gif_tag.h"

extern "C" {
// Runs a fixed pool of trails in which a clear inUse marks a free slot. sdvScheduleAlter turns a
// fired table row into a start image and sdvCreateAlter copies that into a slot, so the trail then
// lives on without its scheduler. sdvExecAlters writes one point per end at head and moves head
// on, which is why drawing reads backwards from head - 1. Drawing also changes state: the texture
// animation and the mode 2 scroll advance there, so drawing a trail twice in a frame would run
// them at double speed.
sSdvAlter _sdvAlter[SDV_ALTERS];
}

namespace {

constexpr s32 RING = SDV_ALTER_POINTS, MASK = RING - 1;
constexpr s32 DAMAGE_NULL = 529, FIRST_ACTOR = 256, SECOND_ACTOR = 512, FIRST_NULLS = 0x100, SECOND_NULLS = 0x200,
              WEAPON_POINTS = 0x400;
constexpr u32 PRIM_PLAIN = 0x4C, PRIM_TEXTURED = 0x5C;  // Gouraud strip, blended (textured)
constexpr u32 STRIP_VERTICES = 10, CURVE_POINTS = 5, SEGMENTS_PER_SEND = 8;
constexpr u32 NO_KICK = 0x8000;
constexpr f32 UV_WRAP = 20.0f, UV_WRAPPED = 4.0f, QUARTER = 0.25f;
constexpr s16 CATEGORY_PLAIN = 14;

// Row words of a trail table.
enum : s32 {
  ROW_LIFE = 1,
  ROW_UV_MODE,
  ROW_BLEND,
  ROW_COLOUR,  // 4-7
  ROW_SOURCE = 8,  // 8, 9
  ROW_LENGTH = 10,
  ROW_SHRINK,
  ROW_TEX_FRAMES,
  ROW_UV_SPEED,
  ROW_TEXTURE = 14,  // image and palette selectors, twice
};

struct AlterState {
  u8 serial;  // of the last trail made
};
// sdvInitAlters leaves this count alone, so a handle from before a reset does not match the next
// trail made in its slot, at least until the 8-bit count comes round after 256 trails.
AlterState as;


// Code 256 is the first actor's position and 257 its null 0; 512 and 513 are the same for the
// second. The exact codes are tested before the bits, since 256 also has bit 0x100 and would
// otherwise ask for null -1. Actors are looked up afresh at each call, and one that is no longer
// found leaves the point at the origin.
ZglVector end_point(const SdvAlterImage &t, s32 code) {
  ZglVector p = {0.0f, 0.0f, 0.0f, 1.0f};
  if (code == DAMAGE_NULL) code = sefGetDmgNull();
  sActor *first = sef_actor_at(t.request.actor), *second = sef_actor_at(t.request.target);
  if (code == FIRST_ACTOR) {
    if (first) p = first->position;
  } else if (code == SECOND_ACTOR) {
    if (second) p = second->position;
  } else if (code & FIRST_NULLS) {
    if (first) sefGetNullPosition(&p, first, code - (FIRST_ACTOR + 1));
  } else if (code & SECOND_NULLS) {
    if (second) sefGetNullPosition(&p, second, code - (SECOND_ACTOR + 1));
  } else if (code & WEAPON_POINTS) {
    if (sActor *w = sef_actor_at(t.request.weapon)) sefGetWeaponPosition(&p, w, code - WEAPON_POINTS);
  } else {
    sefGetPosition(&p, nullptr, code);
  }
  p.w = 1.0f;
  return p;
}

// The mask needs RING to be a power of two. It also folds negative indices, so ring(-1) is 127,
// which drawing relies on when head is 0.
s32 ring(s32 i) { return i & MASK; }

// The register tag of a trail: its texture and clamp when it has one, its blend.
void registers(sSdvAlter &t, SGsPacket *p) {
  SdvAlterImage &m = t.image;
  const bool textured = m.textures > 0;
  const u32 n = textured ? 3 : 1;
  // The tag announces n registers, so room for the tag and all of them is checked before anything
  // is written.
  if (!sgs_room(p, n + 1)) return;
  p->buffer[p->count++] = sgs_quad(gif_tag_lo(1, true, GIF_FLG_PACKED, n, true, textured ? PRIM_TEXTURED : PRIM_PLAIN),
                               textured ? 0xEEEull : 0xEull);
  if (textured) {
    // Counts draws, not steps: after texFrames draws the next texture comes up. With texFrames 0
    // the texture does not change.
    if (m.texFrames > 0 && ++m.texCount >= m.texFrames) {
      m.texCount = 0;
      m.texIndex = (s16)((m.texIndex + 1) % m.textures);
    }
    if (m.texIndex < 0 || m.texIndex >= m.textures) m.texIndex = 0;
    SGsAddReg(p, zgs::TEX0_1, m.tex0[m.texIndex]);
    SGsAddReg(p, zgs::CLAMP_1, m.uvMode == 3 ? 5 : 4);
  }
  SGsAddReg(p, zgs::ALPHA_1, _sefSpriteAlpha[m.blendMode & 3]);
}

}  // namespace

extern "C" {

void sdvInitAlter(sSdvAlter *t) {
  if (t) memset(t, 0, sizeof *t);
}
void sdvDestroyAlter(sSdvAlter *t) { sdvInitAlter(t); }
void sdvInitAlters(void) { memset(_sdvAlter, 0, sizeof _sdvAlter); }
void sdvDestroyAlters(void) { sdvInitAlters(); }

s32 sdvCreateAlter(const SdvAlterImage *image) {
  if (!image) return -1;
  for (s32 i = 0; i < SDV_ALTERS; ++i) {
    sSdvAlter &t = _sdvAlter[i];
    if (t.inUse) continue;
    memset(&t, 0, sizeof t);
    t.image = *image;
    t.serial = ++as.serial;
    t.inUse = 1;
    // The serial is at most 255, so a handle cannot be negative and -1 stays free for failure.
    // Slot 3 with serial 2 gives 0x20003.
    return i | (s32)t.serial << 16;
  }
  return -1;
}

void sdvKillAlter(s32 handle) {
  const s32 i = handle & 0xFFFF, serial = (handle >> 16) & 0xFF;
  if (handle < 0 || i >= SDV_ALTERS) return;
  sSdvAlter &t = _sdvAlter[i];
  if (t.inUse && t.serial == serial) sdvDestroyAlter(&t);
}

void sdvScheduleAlter(sSdvSeq *seq, const EffectRequest *request) {
  if (!seq || !seq->table || !request) return;
  const s32 k = sdvExecSeqTbl(seq);
  if (k < 0 || k == SDV_TIME_END || !seq->table) return;
  auto w = [seq, k](s32 i) { return sdv_word(seq->table, k, seq->stride, i); };
  SdvAlterImage m;
  memset(&m, 0, sizeof m);
  m.request = *request;
  m.life = w(ROW_LIFE);
  m.uvMode = w(ROW_UV_MODE);
  m.blendMode = w(ROW_BLEND);
  for (int c = 0; c < 4; ++c) m.colour[c] = w(ROW_COLOUR + c);
  m.source[0] = w(ROW_SOURCE);
  m.source[1] = w(ROW_SOURCE + 1);
  const s16 length = w(ROW_LENGTH);
  // The point rings hold 128 entries, so a longer row value is cut to that.
  m.maxLength = length > SDV_ALTER_POINTS ? (s16)SDV_ALTER_POINTS : length;
  m.shrink = w(ROW_SHRINK);
  m.texFrames = w(ROW_TEX_FRAMES);
  m.uvSpeed = (f32)w(ROW_UV_SPEED);
  const s32 eftNo = request->eftNo, mapper = sefSearchMapperIndex(eftNo);
  for (int pair = 0; pair < 2; ++pair) {
    const s16 image = w(ROW_TEXTURE + 2 * pair), clut = w(ROW_TEXTURE + 2 * pair + 1);
    if (image < 0 || clut < 0) continue;
    const sImageItem *im = svGetImageListItem(mapper, image), *cl = svGetImageListItem(mapper, clut);
    // A pair counts only when both its image and its palette are found, and the pairs are packed
    // from the front: if the first fails, the second becomes tex0[0]. With neither, the trail is
    // drawn in plain colour.
    if (im && cl) m.tex0[m.textures++] = sv_item_tex0(im, cl);
  }
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(eftNo, &set, &category);
  m.category = m.textures == 0 || category == 0 ? CATEGORY_PLAIN : (s16)category;
  // The handle is not kept. When all the slots are taken the row starts no trail.
  sdvCreateAlter(&m);
}

void sdvExecAlter(sSdvAlter *t) {
  if (!t || !t->inUse) return;
  SdvAlterImage &m = t->image;
  // With life 6, maxLength 10 and shrink 2 the trail grows for five frames to length 5, then goes
  // through 3 and 1, and is freed when it would reach -1.
  if (--m.life > 0) {
    if (t->length <= RING - 1 && t->length < m.maxLength) ++t->length;
    if (t->length <= 0) return;
  } else {
    t->length = (s16)(t->length - m.shrink);
    if (t->length <= 0) {
      // On the very frame life reaches 0 the slot is kept even if nothing is left to show; the
      // next step frees it.
      if (m.life < 0) sdvDestroyAlter(t);
      return;
    }
  }
  // Sampling goes on while the trail shrinks, so its front still follows the source points as the
  // tail closes up.
  const s32 h = ring(t->head);
  for (int e = 0; e < 2; ++e) t->points[e][h] = end_point(m, m.source[e]);
  // Modes 3 and 4 store a u with each sample, so the texture stays where it was laid instead of
  // sliding with the trail. Mode 3 lets u run until the ring has wrapped once and then holds it at
  // 4; mode 4 keeps running and drops back by 20.
  if (m.uvMode > 2 && m.maxLength > 0) {
    const f32 before = t->uvAccum;
    t->uvAccum += m.uvSpeed / (f32)m.maxLength;
    if (m.uvMode == 3) {
      t->pointUv[h] = t->wrapped ? UV_WRAPPED : before;
    } else if (m.uvMode == 4) {
      t->pointUv[h] = before;
      if (t->uvAccum > UV_WRAP) t->uvAccum -= UV_WRAP;
    }
  }
  if (++t->head >= RING) {
    t->head = 0;
    t->wrapped = 1;
  }
}

void sdvExecAlters(void) {
  for (sSdvAlter &t : _sdvAlter)
    if (t.inUse) sdvExecAlter(&t);
}

void sdvDrawAlter(sSdvAlter *t, SGsPacket *p) {
  if (!t || !p || !t->inUse) return;
  SdvAlterImage &m = t->image;
  // Mode 2 shifts the u of the newest point at each draw, which scrolls the texture along the
  // whole trail.
  if (m.uvMode == 2 && m.maxLength > 0) {
    t->uvAccum -= m.uvSpeed / (2.0f * (f32)m.maxLength);
    if (t->uvAccum < -UV_WRAP) t->uvAccum += UV_WRAP;
  }
  const s32 L = t->length > RING ? RING : t->length;
  // One point makes no segment, and L - 1 is a divisor below.
  if (L < 2) return;
  const sCamera *camera = zglStudioGetActiveCamera();
  if (!camera) return;
  f32 u = t->uvAccum, alpha = (f32)(u32)m.colour[3];
  // Each of the L - 1 segments takes four quarter steps. With L 5 and a starting alpha of 128 the
  // step is 8, and 16 steps bring it to 0 at the oldest point.
  const f32 alpha_step = alpha / (f32)(L - 1) * QUARTER;
  f32 u_step = m.uvSpeed / (f32)(L - 1) * QUARTER;
  const u32 prim = m.textures > 0 ? PRIM_TEXTURED : PRIM_PLAIN;
  registers(*t, p);
  for (s32 k = 0; k <= L - 2; ++k) {
    // The segment runs from i0 to the older p1; n and p2 are the neighbours that shape its
    // tangents. At the newest end n is i0 itself and at the oldest p2 is p1, so no point outside
    // the live length is read.
    const s32 i0 = ring(t->head - 1 - k), p1 = ring(i0 - 1), p2 = k == L - 2 ? p1 : ring(i0 - 2),
              n = k == 0 ? i0 : ring(i0 + 1);
    ZglVector curve[2][CURVE_POINTS];
    for (int e = 0; e < 2; ++e) {
      const ZglVector *pts = t->points[e];
      ZglVector t0, t1;
      MMathCalcHermitePrm(&t0, &t1, &pts[n], &pts[i0], &pts[p1], &pts[p2]);
      for (u32 j = 0; j < CURVE_POINTS; ++j)
        MMathCalcHermite(&curve[e][j], QUARTER * (f32)j, &t0, &t1, &pts[i0], &pts[p1]);
    }
    if (m.uvMode > 2) {
      u = t->pointUv[i0];
      u_step = (t->pointUv[p1] - u) * QUARTER;
    }
    // A segment takes 31 quadwords, the tag and three for each of ten vertices. Short of that the
    // trail is cut here, so that no tag is left without its vertices.
    if (!sgs_room(p, 1 + 3 * STRIP_VERTICES)) break;
    p->buffer[p->count++] = sgs_quad(gif_tag_lo(STRIP_VERTICES, true, GIF_FLG_PACKED, 3, true, prim),
                                 GIF_REG_ST | GIF_REG_RGBAQ << 4 | GIF_REG_XYZ2 << 8);
    // Each segment is a strip of its own, so the flags of the one before do not carry over.
    u32 clipped[2] = {0, 0};  // of the two vertices before
    for (u32 j = 0; j < CURVE_POINTS; ++j) {
      for (int e = 0; e < 2; ++e) {
        MIVector s;
        MMathRotTransPersClip(&s, camera, &camera->world_to_clip, &curve[e][j]);
        const u32 fourth = (u32)s.w | ((clipped[0] | clipped[1]) ? NO_KICK : 0);
        clipped[0] = clipped[1];
        clipped[1] = (u32)s.w;
        p->buffer[p->count++] = sgs_floats(u, (f32)e, 1.0f, 0.0f);
        p->buffer[p->count++] = sgs_words((u32)m.colour[0], (u32)m.colour[1], (u32)m.colour[2], (u32)mmath_f2i(alpha));
        p->buffer[p->count++] = sgs_words((u32)s.x, (u32)s.y, (u32)s.z, fourth);
      }
      // The last point of a segment is the first of the next, so no step follows it. A fifth step
      // would bring alpha to zero before the tail.
      if (j + 1 < CURVE_POINTS) {
        u += u_step;
        alpha -= alpha_step;
      }
    }
    if ((k + 1) % SEGMENTS_PER_SEND == 0) SGsSendPacket(p);
  }
  SGsSendPacket(p);
}

void sdvDrawAlters(s32 category) {
  bool first = true;
  for (sSdvAlter &t : _sdvAlter) {
    if (!t.inUse || t.image.category != category) continue;
    // The environment is set up once, at the first trail of the category, so a pass without trails
    // leaves it alone.
    if (first) SGsInitEnv();
    first = false;
    SGsInitGifPacket(&_packet);
    sdvDrawAlter(&t, &_packet);
  }
}

}  // extern "C"
