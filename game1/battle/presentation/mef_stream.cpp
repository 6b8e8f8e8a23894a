// Spline streams: a head runs a Hermite spline through four control points
// built from the weapon point's own axes, and its recent path is drawn as
// ribbons. DORA and GRAVON wind out in a random spiral (six streams a
// call); SOLB follows the acting actor's facing, bent by the script's
// angle, drawn as a ribbon, a six-strand helix and a flickering glow.
#include <cmath>

#include "game1/actors/actor.h"
#include "game1/battle/presentation/mef_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_math.h"
#include "game1/engine/scalar.h"

namespace {

constexpr s32 TRAIL_MAX = 34;

struct Colour {
  u8 r, g, b, a;
};

// What DORA and GRAVON differ in.
struct Spiral {
  s32 length;         // trail entries
  s32 drawn;          // entries 0 .. drawn - 1 are drawn
  bool offsetAndTilt;  // the path's frame is moved by the source offset and tilted
  f32 radius[4], distance[4];
  bool avoidBelow;    // no start angle between 210 and 330 degrees
  f32 turn, growth;
  s32 steps;          // per segment
  s32 headWhile;      // the head moves while the counter is at most this
  f32 inner, outer;   // offsets along the axis, times the side
  Colour innerColour, outerColour;
};

const Spiral DORA = {34, 33, true, {0, 3, 6, 9}, {0, 3, 9, 20}, false, 0.13962634f, 1.2f, 5, 14,
                     -0.025f, 0.3f, {96, 24, 24, 255}, {0, 0, 0, 255}};
const Spiral GRAVON = {28, 27, false, {0, 5, 7, 8}, {0, 2, 9, 20}, true, 0.20943952f, 1.3f, 8, 23,
                       -0.005f, 0.05f, {16, 48, 160, 255}, {0, 16, 128, 255}};

constexpr f32 DORA_TILT = 0.27925268f;  // 16 degrees
constexpr f32 AVOID_FROM = 3.6651914f, AVOID_TO = 5.7595863f;

// SOLB.
constexpr s32 SOLB_LENGTH = 31, SOLB_DRAWN = 30, SOLB_HEAD_WHILE = 22;
const s32 SOLB_STEPS[3] = {5, 6, 12};  // timetbl
const ZglVector SOLB_OFFSETS[4] = {{0, 0, 0, 0}, {1.7f, 0, 0.5f, 0}, {2.0f, 0, 3.6f, 0}, {2.0f, 0, 20.0f, 0}};
constexpr f32 SOLB_TILT = 0.13962634f;  // 8 degrees
constexpr f32 HELIX_STEP = 0.2094395f;  // 12 degrees an entry

struct StreamWork {
  s16 counter;
  s16 segment, step;
  s16 flags[TRAIL_MAX];
  s16 tags[TRAIL_MAX];
  ZglVector trail[TRAIL_MAX];
  ZglVector points[4];
  f32 spins[4];
  ZglVector tangents[2];
  MGsGP gp;
};

StreamWork &work(MEfParams *p) { return mef_work<StreamWork>(p); }

ZglVector apply(const ZglMatrix &m, f32 x, f32 y, f32 z, f32 w = 1.0f) {
  const ZglVector v = {x, y, z, w};
  ZglVector out;
  MMathApplyMatrix(&out, &m, &v);
  return out;
}

s32 held(s32 i) { return i < 0 ? 0 : i > 3 ? 3 : i; }

// The Hermite tangents of the segment the head is in, from its neighbours.
void tangents_of(StreamWork &w) {
  const s32 s = w.segment;
  MMathCalcHermitePrm(&w.tangents[0], &w.tangents[1], &w.points[held(s - 1)], &w.points[held(s)],
                      &w.points[held(s + 1)], &w.points[held(s + 2)]);
}

StreamWork &begin(MEfObj *o) {
  StreamWork &w = mef_work<StreamWork>(o);
  memset(&w, 0, sizeof w);
  MGsGPInit(&w.gp, nullptr, 0);
  return w;
}

void shift(StreamWork &w) {
  mef_shift(w.flags);
  mef_shift(w.tags);
  mef_shift(w.trail);
  w.flags[0] = 0;
}

// The head: entry 0 live on the spline, then one step on; `t` the step's
// share of the segment.
void advance(StreamWork &w, s16 tag, f32 t, s32 steps) {
  w.flags[0] = 1;
  w.tags[0] = tag;
  const s32 s = held(w.segment);
  MMathCalcHermite(&w.trail[0], t, &w.tangents[0], &w.tangents[1], &w.points[s], &w.points[held(s + 1)]);
  w.trail[0].w = 1.0f;
  if (++w.step >= steps) {
    w.step = 0;
    ++w.segment;
    tangents_of(w);
  }
}

// The frame of trail entry i: facing the next entry, rolled, at the entry.
ZglMatrix entry_frame(const StreamWork &w, s32 i, f32 roll) {
  ZglVector a;
  MEfCalcAngle(&a, &w.trail[i], &w.trail[i + 1]);
  a.z = roll;
  ZglMatrix m;
  MMathRotateMatrixYXZ(&m, nullptr, &a);
  m.m[3][0] = w.trail[i].x, m.m[3][1] = w.trail[i].y, m.m[3][2] = w.trail[i].z, m.m[3][3] = 1.0f;
  return m;
}

ZglVector along(const ZglMatrix &m, s32 axis, f32 d) { return axis ? apply(m, 0, d, 0) : apply(m, d, 0, 0); }

// ---- DORA and GRAVON.

s32 make_spiral(MEfObj *o, const Spiral &f) {
  StreamWork &w = begin(o);
  MEfParams *p = &o->params;
  ZglMatrix frame;
  MEfGetActorMatrix(&frame, p->weapon, p->srcPoint);
  if (f.offsetAndTilt) {
    MEfCalcWeaponCoord(&w.trail[0], p);
    const ZglVector offset = {mef_finite(p->srcOffset.x), mef_finite(p->srcOffset.y), mef_finite(p->srcOffset.z), 1};
    MMathTranslateMatrix(&frame, &frame, &offset);
    MMathRotateMatrixX(&frame, &frame, DORA_TILT);
  } else {
    MEfGetActorCoord(&w.trail[0], p->weapon, p->srcPoint);
  }
  f32 theta = MMathMakeRandom2PI();
  while (f.avoidBelow && theta >= AVOID_FROM && theta <= AVOID_TO) theta = MMathMakeRandom2PI();
  f32 delta = (zglSRand() & 1) ? f.turn : -f.turn;
  const f32 k = MMathMakeRandom() + 0.05f;
  for (int i = 0; i < 4; ++i) {
    const f32 r = k * f.radius[i];
    w.points[i] = apply(frame, r * zglCos(theta), r * zglSin(theta), f.distance[i]);
    w.spins[i] = theta;
    theta += delta;
    delta *= f.growth;
  }
  tangents_of(w);
  return 1;
}

void spiral_move(MEfParams *p, const Spiral &f) {
  StreamWork &w = work(p);
  shift(w);
  if (w.counter <= f.headWhile) advance(w, w.segment, (f32)w.step / (f32)f.steps, f.steps);
}

u128 rgba(const Colour &c, s32 a) { return mef_rgba(c.r, c.g, c.b, a); }

void spiral_packet(MEfParams *p, const Spiral &f) {
  StreamWork &w = work(p);
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_env(&w.gp, false);
  const s32 last = f.drawn - 1;
  for (s32 axis = 0; axis < 2; ++axis)
    for (s32 side = -1; side <= 1; side += 2) {
      MefStrip strip(&w.gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4, 2);
      for (s32 i = 0; i <= last; ++i) {
        if (!w.flags[i]) continue;
        // The ribbon closes to a point at its ends.
        const bool end = i == 0 || i == last;
        const f32 inner = end ? 0.0f : f.inner * (f32)side, outer = end ? 0.0f : f.outer * (f32)side;
        const ZglMatrix m = entry_frame(w, i, w.spins[held(w.tags[i])]);
        u128 *q = strip.loop();
        if (!q) break;
        q[0] = rgba(f.innerColour, end ? 0 : f.innerColour.a);
        q[1] = strip.vertex(along(m, axis, inner));
        q[2] = rgba(f.outerColour, end ? 0 : f.outerColour.a);
        q[3] = strip.vertex(along(m, axis, outer));
      }
    }
  MGsGPTerm(&w.gp);
}

void dora_move(MEfObj *, MEfParams *p) { spiral_move(p, DORA); }
void dora_packet(MEfObj *, MEfParams *p) { spiral_packet(p, DORA); }
void gravon_move(MEfObj *, MEfParams *p) { spiral_move(p, GRAVON); }
void gravon_packet(MEfObj *, MEfParams *p) { spiral_packet(p, GRAVON); }

// ---- SOLB.

f32 facing_of(void *actorRecord) {
  const sActor *a = sef_actor_at(actorRecord);
  return a ? a->rotation[1] : 0.0f;
}

// The control points: out of the weapon, along the actor's facing with the
// weapon's roll, each turned a further third of the script's angle.
void make_path(StreamWork &w, MEfParams *p) {
  ZglMatrix weapon;
  MEfGetActorMatrix(&weapon, p->weapon, p->srcPoint);
  const ZglVector from =
      apply(weapon, mef_finite(p->srcOffset.x), mef_finite(p->srcOffset.y), mef_finite(p->srcOffset.z));
  const f32 facing = facing_of(p->actor);
  ZglMatrix unturn;
  MMathRotateMatrixY(&unturn, nullptr, -facing);
  ZglVector v = apply(weapon, 1, 0, 0, 0);
  MMathApplyMatrix(&v, &unturn, &v);
  const f32 roll = srsAtan2(v.y, v.x);
  const f32 tau = mef_finite((f32)p->angle) * (MEF_PI / 180.0f) / 3.0f;
  ZglMatrix rx, rz;
  MMathRotateMatrixX(&rx, nullptr, SOLB_TILT);
  MMathRotateMatrixZ(&rz, nullptr, roll);
  f32 yaw = facing;
  for (int i = 0; i < 4; ++i) {
    ZglMatrix ry;
    MMathRotateMatrixY(&ry, nullptr, yaw);
    ZglVector d;
    MMathApplyMatrix(&d, &rz, &SOLB_OFFSETS[i]);
    MMathApplyMatrix(&d, &rx, &d);
    MMathApplyMatrix(&d, &ry, &d);
    w.points[i] = {from.x + d.x, from.y + d.y, from.z + d.z, 1.0f};
    yaw += tau;
  }
}

void solb_move(MEfObj *, MEfParams *p) {
  StreamWork &w = work(p);
  shift(w);
  if (w.counter <= SOLB_HEAD_WHILE) {
    const s32 steps = SOLB_STEPS[w.segment < 3 ? w.segment : 2];
    advance(w, w.counter, (f32)w.step / (f32)steps, steps);
  }
}

// An entry's brightness by the frame it was made on; the PACKED alpha holds
// 8 bits, so the first entry's 256 stays at 255.
s32 brightness(s16 tag) {
  const s32 a = 256 - 11 * tag;
  return a < 0 ? 0 : a > 255 ? 255 : a;
}

void solb_packet(MEfObj *, MEfParams *p) {
  StreamWork &w = work(p);
  constexpr s32 LAST = SOLB_DRAWN - 1;
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_env(&w.gp, false);
  // The core ribbon, in the entries' x and y planes.
  for (s32 axis = 0; axis < 2; ++axis) {
    MefStrip strip(&w.gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR1, 3, 2);
    for (s32 i = 0; i <= LAST; ++i) {
      if (!w.flags[i]) continue;
      const s16 tag = w.tags[i];
      const s32 alpha = (11 * tag > 253 || i == LAST) ? 0 : brightness(tag);
      const f32 d = (i == 0 || i == LAST) ? 0.0f : 0.02f;
      const ZglMatrix m = entry_frame(w, i, 0.0f);
      u128 *q = strip.loop();
      if (!q) break;
      q[0] = mef_rgba(160, 160, 160, alpha);
      q[1] = strip.vertex(along(m, axis, d));
      q[2] = strip.vertex(along(m, axis, -d));
    }
  }
  // Six helix strands about it, then two strands of glow at random angles.
  for (s32 e = 0; e < 8; ++e) {
    const bool glow = e >= 6;
    MefStrip strip(&w.gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2, 1);
    for (s32 i = 0; i <= LAST; ++i) {
      if (!w.flags[i]) continue;
      const s16 tag = w.tags[i];
      const s32 alpha = i == LAST ? 0 : 11 * tag > 198 ? 48 : brightness(tag);
      ZglVector at = w.trail[i];
      if (i != 0 && i != LAST) {
        const f32 r = glow ? 0.25f : 0.1f;
        const f32 a = glow ? MMathMakeRandom2PI() : (f32)e * (MEF_PI / 3.0f) + (f32)i * HELIX_STEP;
        at = apply(entry_frame(w, i, 0.0f), r * zglCos(a), r * zglSin(a), 0);
      }
      u128 *q = strip.loop();
      if (!q) break;
      q[0] = mef_rgba(0, 32, 160, alpha);
      q[1] = strip.vertex(at);
    }
  }
  MGsGPTerm(&w.gp);
}


}  // namespace

extern "C" {

s32 MEfCreate_DORA(MEfObj *o) {
  make_spiral(o, DORA);
  mef_set_callbacks(o, dora_move, nullptr, dora_packet, mef_lifetime<s16, 15, 47>);
  return 1;
}

s32 MEfCreate_GRAVON(MEfObj *o) {
  make_spiral(o, GRAVON);
  mef_set_callbacks(o, gravon_move, nullptr, gravon_packet, mef_lifetime<s16, 24, 50>);
  return 1;
}

s32 MEfCreate_SOLB(MEfObj *o) {
  StreamWork &w = begin(o);
  MEfGetActorCoord(&w.trail[0], o->params.weapon, o->params.srcPoint);
  make_path(w, &o->params);
  tangents_of(w);
  mef_set_callbacks(o, solb_move, nullptr, solb_packet, mef_lifetime<s16, 23, 52>);
  return 1;
}

}  // extern "C"

bool mef_stream_for_tests(MEfObj *o, MefStreamView *out) {
  const s32 t = o->params.type;
  if (t != MEF_DORA && t != MEF_GRAVON && t != MEF_SOLB) return false;
  const StreamWork &w = mef_work<StreamWork>(o);
  out->counter = w.counter;
  out->live = 0;
  for (int i = 0; i < 4; ++i) out->points[i] = w.points[i], out->spins[i] = w.spins[i];
  for (s32 i = 0; i < TRAIL_MAX; ++i) out->live += w.flags[i] ? 1 : 0;
  out->head = w.trail[0];
  return true;
}
