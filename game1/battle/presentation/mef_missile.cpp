// Smoke-trail missiles: a model projectile flown from the weapon point to
// the target, leaving camera-facing smoke puffs. MSP00 flies straight,
// AMP02 lobs, MSP02 weaves and homes, SMP01 hops out then eases in, and
// VELBW02 swings a half circle; all share the smoke ring and its drawing.
#include <cmath>

#include "game1/battle/presentation/mef_internal.h"
#include "game1/effect/image_mapper.h"
#include "game1/engine/scalar.h"

namespace {

// STEPS is how many moves of smoke the ring holds and the length of the tables below; PUFFS_MAX is
// the widest step, so a family's puffs must not pass it.
constexpr s32 STEPS = 10, PUFFS_MAX = 3;
constexpr f32 SPIN_STEP = MEF_PI / 6.0f;
constexpr f32 JITTER = 0.06f, JITTER_HALF = 0.03f;

// Index 0 is the newest step. The opacities rise, hold and fade with age, while the half sizes
// below mostly grow, so a puff spreads as it thins.
const u8 ALPHA_A[STEPS] = {32, 40, 40, 40, 40, 36, 32, 24, 16, 8};
const u8 ALPHA_B[STEPS] = {40, 48, 48, 48, 48, 40, 40, 32, 24, 16};
const f32 HALF_A[STEPS] = {0.10f, 0.13f, 0.16f, 0.18f, 0.20f, 0.22f, 0.24f, 0.26f, 0.28f, 0.25f};
const f32 HALF_B[STEPS] = {0.15f, 0.20f, 0.24f, 0.27f, 0.30f, 0.32f, 0.34f, 0.36f, 0.35f, 0.32f};
const f32 HALF_C[STEPS] = {0.12f, 0.15f, 0.18f, 0.20f, 0.22f, 0.24f, 0.26f, 0.28f, 0.30f, 0.27f};

// What the families differ in besides their paths.
struct Family {
  // At most PUFFS_MAX, the row width of the ring's arrays.
  s32 puffs;        // per step
  const u8 *alpha;  // by the step's age
  const f32 *half;
  s32 band;         // first step drawn with "de_cld02"; 0: the parameter block's words alternate
  ZglVector scale;  // of the model
  // This has to agree with two other numbers in the family's constructor: the moves its path is
  // divided into and the hit frame given to mef_lifetime.
  s32 flies;        // the projectile moves and is drawn while the counter is below this
};

const Family MSP00 = {3, ALPHA_A, HALF_A, 0, {0.04f, 0.04f, 0.2f, 1.0f}, 18};
const Family AMP02 = {1, ALPHA_B, HALF_B, 6, {0.08f, 0.08f, 0.25f, 1.0f}, 30};
const Family MSP02 = {2, ALPHA_B, HALF_C, 6, {0.05f, 0.05f, 0.22f, 1.0f}, 20};
const Family SMP01 = {3, ALPHA_A, HALF_A, 5, {0.038f, 0.038f, 0.15f, 1.0f}, 15};
const Family VELBW02 = {3, ALPHA_A, HALF_A, 6, {1.0f, 1.0f, 1.0f, 1.0f}, 25};

// The base point runs straight from weapon to aim. Radius and angle place the point to chase
// around it, and heading is the turn-limited direction the missile really faces.
struct Weave {  // MSP02
  ZglVector base, basePrevious, baseAngles, heading;
  f32 radius, angle;
};
// n counts the launch moves, then starts again from 0 to count the flight's. The spiral angle is
// drawn once and stays fixed through the launch.
struct Hop {  // SMP01
  ZglVector launchEnd;
  s32 n;
  s32 drop;
  f32 spiral;
};
// The matrix has its origin at the midpoint of start and aim, so a point on the circle is just
// radius and angle in its x-z plane.
struct Arc {  // VELBW02
  ZglMatrix arc;
  ZglVector centre, flight;
  f32 radius, angle, step;
};

struct SmokeWork {
  // Must stay the first field and an s32: mef_lifetime<s32, ...> counts through the start of the
  // work without knowing this type.
  s32 counter;
  ZglVector start, aim, current, previous, velocity;
  ZglVector angles;  // pitch, yaw, spin
  MGsGP gp;
  u64 tex[2];  // "de_cld01", "de_cld02"; 0 when the effects hold no such picture
  s16 flags[STEPS];
  ZglVector puff[STEPS][PUFFS_MAX];
  f32 puffAngle[STEPS][PUFFS_MAX];
  f32 pitchStep;  // AMP02
  // Only the member of the object's own family may be touched; MSP00 and AMP02 use none of them.
  union {
    Weave weave;
    Hop hop;
    Arc arc;
  };
};

SmokeWork &work(MEfParams *p) { return mef_work<SmokeWork>(p); }

ZglVector add3(const ZglVector &a, const ZglVector &b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w}; }
// With w = 1 the matrix's translation applies; with w = 0 the vector is only turned, which is what
// offsets and directions need.
ZglVector apply(const ZglMatrix &m, f32 x, f32 y, f32 z, f32 w = 1.0f) {
  const ZglVector v = {x, y, z, w};
  ZglVector out;
  MMathApplyMatrix(&out, &m, &v);
  return out;
}
ZglMatrix rot_yx(const ZglVector &angles) {
  ZglMatrix m;
  MMathRotateMatrixYX(&m, nullptr, &angles);
  return m;
}
ZglMatrix rot_yxz(const ZglVector &angles) {
  ZglMatrix m;
  MMathRotateMatrixYXZ(&m, nullptr, &angles);
  return m;
}
// Overwrites the translation row and leaves the rotation alone, so call it after the matrix has
// been rotated or scaled.
void place_at(ZglMatrix &m, const ZglVector &p) { m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z, m.m[3][3] = 1.0f; }

u64 named_tex0(const char *name) {
  sImagePrm prm;
  return svGetPrmFromName(name, &prm) ? prm.tex0 : 0;
}

// The start shared by every family: counter, weapon point, cleared smoke,
// the packet context and the callbacks.
SmokeWork &begin(MEfObj *o, bool named) {
  SmokeWork &w = mef_work<SmokeWork>(o);
  // Zeroing starts the counter at 0 and marks the smoke steps dead, so it has to come before
  // anything else is stored in the work.
  memset(&w, 0, sizeof w);
  MEfCalcWeaponCoord(&w.start, &o->params);
  w.current = w.previous = w.start;
  MGsGPInit(&w.gp, nullptr, 0);
  // Needed by families with a nonzero band, as smoke_tex0 then reads tex; MSP00 has band 0 and
  // takes its pictures from the parameters.
  if (named) {
    w.tex[0] = named_tex0("de_cld01");
    w.tex[1] = named_tex0("de_cld02");
  }
  return w;
}

ZglVector target_point(MEfParams *p, s32 point) {
  ZglVector t;
  MEfGetActorCoord(&t, p->target, point);
  return t;
}

// A view into the work's own arrays, not a copy. They are flattened by rows: puff k of step i lies
// at i * PUFFS_MAX + k.
MefSmokeRing ring(SmokeWork &w) { return {STEPS, PUFFS_MAX, w.flags, &w.puff[0][0], &w.puffAngle[0][0]}; }

void shift_smoke(SmokeWork &w) { mef_smoke_shift(ring(w)); }

// Step 0 live with `puffs` puffs between current and previous, jittered in
// the frame of `angles`.
void record_smoke(SmokeWork &w, s32 puffs, const ZglVector &angles) {
  // The frame takes pitch and yaw only, so the projectile's spin about its own axis does not turn
  // the jitter.
  mef_smoke_record(ring(w), puffs, w.current, w.previous, rot_yx(angles), {MMathMakeRandom, MMathMakeRandom2PI});
}

void draw_projectile(MEfParams *p, const SmokeWork &w, const Family &f, const ZglMatrix &rotation) {
  if (w.counter >= f.flies) return;
  ZglMatrix m;
  MMathScaleMatrix(&m, &rotation, &f.scale);
  place_at(m, w.current);
  MEfDrawModel(&m, p->model, p->texture);
}

// Borrowed pointers handed through the smoke writer to smoke_tex0; they are good only while
// draw_smoke is running.
struct SmokeLookContext {
  const MEfParams *p;
  const SmokeWork *w;
  const Family *f;
};

// Neighbouring puffs alternate between the block's first two words; the
// named families pick theirs by the step's age.
u64 smoke_tex0(const void *context, s32 i, s32 k) {
  const SmokeLookContext &c = *static_cast<const SmokeLookContext *>(context);
  // With band 6, step 5 takes tex[0] and step 6 takes tex[1]. With band 0, step 2 puff 1 gives (2
  // ^ 1) & 1 = 1, the second word, and its neighbours in step or puff take the first.
  return c.f->band ? c.w->tex[i < c.f->band ? 0 : 1] : c.p->tex0[(i ^ k) & 1];
}

void draw_smoke(MEfParams *p, SmokeWork &w, const Family &f) {
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_env(&w.gp, true);
  const SmokeLookContext context = {p, &w, &f};
  const MefSmokeLook look = {f.half, f.alpha, 128, 128, 128, smoke_tex0, &context, false, MEF_CORNER_REACH};
  mef_smoke_draw(mef_view(), &w.gp, ring(w), f.puffs, look);
  MGsGPTerm(&w.gp);
}

// ---- MSP00: straight at a point on a circle about the target.

void msp00_move(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  const bool flying = w.counter < MSP00.flies;
  if (flying) {
    w.previous = w.current;
    w.current = add3(w.current, w.velocity);
    w.angles.z += SPIN_STEP;
  }
  // The shift also runs after the flight, so the trail goes on ageing once no puffs are added.
  // Recording comes second because it fills step 0, which the shift has to vacate.
  shift_smoke(w);
  if (flying) record_smoke(w, MSP00.puffs, w.angles);
}
void msp00_model(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  draw_projectile(p, w, MSP00, rot_yxz(w.angles));
}
void msp00_packet(MEfObj *, MEfParams *p) { draw_smoke(p, work(p), MSP00); }

// ---- AMP02: a lob climbing at 45 degrees, falling 3 degrees a move.

void amp02_move(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  const bool flying = w.counter < AMP02.flies;
  if (flying) {
    w.previous = w.current;
    w.current = add3(w.current, w.velocity);
    // The velocity alone is a straight line to the aim; this adds the lob on top. Pitch runs 45,
    // 42, ... -42 degrees over the 30 moves, so the tangents cancel except the first, and the path
    // ends one move's horizontal length above the aim.
    w.current.y += MMathCalcLengthXZ(&w.velocity) * std::tan(w.angles.x);
    w.angles.x += w.pitchStep;
  }
  shift_smoke(w);
  if (flying) record_smoke(w, AMP02.puffs, w.angles);
}
void amp02_model(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  ZglVector heading;
  // Taken from the last two positions, since angles.x holds only the lob's part of the slope and
  // not that of the line beneath it.
  MEfCalcAngle(&heading, &w.current, &w.previous);
  draw_projectile(p, w, AMP02, rot_yx(heading));
}
void amp02_packet(MEfObj *, MEfParams *p) { draw_smoke(p, work(p), AMP02); }

// ---- MSP02: a homing flight weaving about its straight base line.

f32 clamped(f32 v, f32 limit) { return v > limit ? limit : v < -limit ? -limit : v; }

void msp02_move(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  Weave &v = w.weave;
  const bool flying = w.counter < MSP02.flies;
  if (flying) {
    v.basePrevious = v.base;
    v.base = add3(v.base, w.velocity);
    w.previous = w.current;
    // A new weave point is chosen at counters 0, 7 and 14. The first two swing wide, turning by
    // 140 degrees plus a random share of 80; the one at 14 crosses over to radius 0.1, so the last
    // six moves close in on the base line.
    if (w.counter % 7 == 0) {
      if (w.counter == 14) {
        v.radius = 0.1f;
        v.angle += MEF_PI;
      } else {
        v.radius = 0.6f + 0.3f * MMathMakeRandom();
        v.angle += 2.443461f + 1.3962634f * MMathMakeRandom();
      }
    }
    ZglMatrix r = rot_yx(v.baseAngles);
    place_at(r, v.base);
    const f32 wx = v.radius * zglCos(v.angle), wy = v.radius * zglSin(v.angle);
    // Both points share the weave offset, but look lies one unit further along the base line, so
    // the missile steers ahead of the point it chases.
    const ZglVector weave = apply(r, wx, wy, 0.0f), look = apply(r, wx, wy, 1.0f);
    ZglVector a;
    MMathCalcAngle(&a, &w.current, &look);
    // The turn is capped at 6 degrees of pitch and 5 of yaw a move: a yaw wanting 20 degrees
    // changes by 5 now and the rest later. That lag is what rounds the weave.
    v.heading.x += clamped(MMathCalcRotNear(v.heading.x, a.x), 0.10471976f);
    v.heading.y += clamped(MMathCalcRotNear(v.heading.y, a.y), 0.08726646f);
    const ZglVector d = {weave.x - w.current.x, weave.y - w.current.y, weave.z - w.current.z, 1.0f};
    // Heading away from the base direction becomes a sideways step: distance to the weave point
    // times the tangent of the angle between them.
    const f32 sx = MMathCalcLengthXZ(&d) * std::tan(MMathCalcRotNear(v.baseAngles.y, v.heading.y));
    const f32 sy = MMathCalcLengthYZ(&d) * std::tan(MMathCalcRotNear(v.baseAngles.x, v.heading.x));
    const ZglVector side = apply(r, sx, sy, 0.0f, 0.0f);
    // The base velocity is added whole, so progress keeps pace with the base line and steering
    // only moves the missile across it.
    w.current = add3(add3(w.current, w.velocity), side);
  }
  shift_smoke(w);
  if (flying) record_smoke(w, MSP02.puffs, v.baseAngles);
}
void msp02_model(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  ZglVector heading = w.weave.heading;
  // The heading faces along the flight; the model is drawn turned half round from it.
  heading.y += MEF_PI;
  draw_projectile(p, w, MSP02, rot_yx(heading));
}
void msp02_packet(MEfObj *, MEfParams *p) { draw_smoke(p, work(p), MSP02); }

// ---- SMP01: five frames of a small spiral out of the weapon, then ten of
// an eased flight to the aim.

void smp01_smoke(SmokeWork &w) {
  shift_smoke(w);
  if (w.counter < SMP01.flies) record_smoke(w, SMP01.puffs, w.angles);
}
void smp01_flight(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  Hop &h = w.hop;
  if (w.counter < SMP01.flies) {
    w.previous = w.current;
    // This equals 1 - cos((n + 1) * 9 degrees): about 0.012 on the first move and 1 on the tenth,
    // so the flight starts slowly, gathers speed and ends at the aim.
    const f32 r = 1.0f + std::sin((f32)(h.n + 1) / 10.0f * (MEF_PI / 2.0f) + 3.0f * MEF_PI / 2.0f);
    MMathVectorInterpolation(&w.current, &h.launchEnd, &w.aim, r);
    w.angles.z += SPIN_STEP;
  }
  smp01_smoke(w);
  ++h.n;
}
void smp01_launch(MEfObj *o, MEfParams *p) {
  SmokeWork &w = work(p);
  Hop &h = w.hop;
  const s32 m = h.n++;
  // Adds 5, 4, 3, 2, 1, giving 5, 9, 12, 14, 15. The travel along z therefore slows to 0.3 in all,
  // while the sideways part grows evenly by 0.06 a move.
  h.drop += 5 - m;
  w.previous = w.current;
  const f32 d = (f32)h.n * 0.06f;
  const ZglVector out = apply(rot_yx(w.angles), d * std::sin(h.spiral), d * std::cos(h.spiral), -0.02f * (f32)h.drop, 0.0f);
  w.current = add3(w.start, out);
  // The first three moves leave no smoke; the fourth and fifth do.
  if (h.n > 3) smp01_smoke(w);
  // The fifth move hands over to the flight, which needs n back at 0 and launchEnd set. The spin
  // is kept aside because the new angles are written over the whole vector.
  if (h.n == 5) {
    h.n = 0;
    h.launchEnd = w.current;
    const f32 spin = w.angles.z;
    MEfCalcAngle(&w.angles, &w.aim, &h.launchEnd);
    w.angles.z = spin;
    o->move = smp01_flight;
  }
}
void smp01_model(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  draw_projectile(p, w, SMP01, rot_yxz(w.angles));
}
void smp01_packet(MEfObj *, MEfParams *p) { draw_smoke(p, work(p), SMP01); }

// ---- VELBW02: a half circle about the midpoint, tilted by the script's
// angle, with a glow on the projectile.

void velbw02_move(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  Arc &a = w.arc;
  const bool flying = w.counter < VELBW02.flies;
  if (flying) {
    w.previous = w.current;
    // The angle is stepped after use, so the 25 moves cover 0 to 24/25 of the half circle.
    w.current = apply(a.arc, a.radius * std::sin(a.angle), 0.0f, a.radius * std::cos(a.angle));
    a.angle += a.step;
    MEfCalcAngle(&a.flight, &w.current, &w.previous);
  }
  shift_smoke(w);
  if (flying) record_smoke(w, VELBW02.puffs, a.flight);
}
void velbw02_model(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  draw_projectile(p, w, VELBW02, rot_yxz(w.arc.flight));
}
void velbw02_packet(MEfObj *, MEfParams *p) {
  SmokeWork &w = work(p);
  draw_smoke(p, w, VELBW02);
  // The glow lasts through counter 25, one longer than the model, and is left out when the script
  // gives no first picture.
  if (w.counter > 25 || !p->tex0[0]) return;
  MIVector corners[4];
  if (MEfMake4Vertex(corners, &w.current, 0.5f)) return;
  // draw_smoke has already closed its packet, so the glow starts the context afresh and closes its
  // own.
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_tex0(&w.gp, p->tex0[0]);
  mef_gp_sprite(&w.gp, corners, 40, 40, 40, 255);
  MGsGPTerm(&w.gp);
}

// Null for a type that is not a smoke missile. The test readers rely on this before they treat an
// object's work as a SmokeWork.
const Family *family_of(s32 type) {
  switch (type) {
    case MEF_MSP00: return &MSP00;
    case MEF_AMP02: return &AMP02;
    case MEF_MSP02: return &MSP02;
    case MEF_SMP01: return &SMP01;
    case MEF_VELBW02: return &VELBW02;
    default: return nullptr;
  }
}


}  // namespace

extern "C" {

s32 MEfCreate_MSP00(MEfObj *o) {
  SmokeWork &w = begin(o, false);
  MEfParams *p = &o->params;
  const ZglVector t = target_point(p, p->tgtPoint);
  MEfCalcCircumXZ(&w.aim, &t, 1.0f);
  // 18 moves of this velocity, one for each counter value below MSP00.flies, end on the aim.
  MMathSubVectorDivS(&w.velocity, &w.aim, &w.start, 18.0f);
  MEfCalcAngle(&w.angles, &w.aim, &w.start);
  // The hit falls on the first counter value without flight. The last puffs, made at counter 17,
  // reach step 9 at 26, so the object outlives its smoke before it ends past 27.
  mef_set_callbacks(o, msp00_move, msp00_model, msp00_packet, mef_lifetime<s32, 18, 27>);
  return 1;
}

s32 MEfCreate_AMP02(MEfObj *o) {
  SmokeWork &w = begin(o, true);
  MEfParams *p = &o->params;
  const ZglVector t = target_point(p, p->tgtPoint);
  MEfCalcCircumXZ(&w.aim, &t, 1.0f);
  MMathSubVectorDivS(&w.velocity, &w.aim, &w.start, 30.0f);
  w.angles = {MEF_PI / 4.0f, MMathCalcDir(&w.start, &w.aim), 0.0f, 1.0f};
  // Minus 3 degrees a move.
  w.pitchStep = -MEF_PI / 60.0f;
  mef_set_callbacks(o, amp02_move, amp02_model, amp02_packet, mef_lifetime<s32, 30, 39>);
  return 1;
}

s32 MEfCreate_MSP02(MEfObj *o) {
  SmokeWork &w = begin(o, true);
  MEfParams *p = &o->params;
  const ZglVector t = target_point(p, p->tgtPoint);
  MEfCalcCircumXZ(&w.aim, &t, 1.0f);
  MMathSubVectorDivS(&w.velocity, &w.aim, &w.start, 20.0f);
  Weave &v = w.weave;
  v.base = v.basePrevious = w.start;
  MMathCalcAngle(&v.baseAngles, nullptr, &w.velocity);
  v.heading = v.baseAngles;
  v.radius = 0.2f;
  // A random start, so that missiles fired together weave apart; the first move adds its own turn
  // to it.
  v.angle = MMathMakeRandom2PI();
  w.angles = v.baseAngles;
  mef_set_callbacks(o, msp02_move, msp02_model, msp02_packet, mef_lifetime<s32, 20, 29>);
  return 1;
}

s32 MEfCreate_SMP01(MEfObj *o) {
  SmokeWork &w = begin(o, true);
  MEfParams *p = &o->params;
  const ZglVector t = target_point(p, -1);
  MEfCalcCircumXZ(&w.aim, &t, 1.0f);
  MEfCalcAngle(&w.angles, &w.aim, &w.start);
  w.hop.spiral = MMathMakeRandom2PI();
  // Set after MEfCalcAngle, which fills the angles, so the model's spin starts at the launch
  // direction's angle.
  w.angles.z = w.hop.spiral;
  mef_set_callbacks(o, smp01_launch, smp01_model, smp01_packet, mef_lifetime<s32, 15, 24>);
  return 1;
}

s32 MEfCreate_VELBW02(MEfObj *o) {
  SmokeWork &w = begin(o, true);
  MEfParams *p = &o->params;
  w.aim = target_point(p, p->tgtPoint);
  Arc &a = w.arc;
  MMathVectorInterpolation(&a.centre, &w.start, &w.aim, 0.5f);
  a.radius = MMathCalcDist(&w.start, &w.aim) * 0.5f;
  MEfCalcAngle(&a.flight, &w.aim, &w.start);
  // Pitch and yaw come from the line between the ends; the script's angle, in degrees, rolls the
  // circle's plane about that line, so 90 becomes 1.5708.
  const ZglVector tilt = {a.flight.x, a.flight.y, (f32)p->angle * (MEF_PI / 180.0f), 1.0f};
  a.arc = rot_yxz(tilt);
  place_at(a.arc, a.centre);
  a.angle = 0.0f;
  // Pi / 25, a half turn shared over VELBW02.flies moves.
  a.step = 0.12566371f;
  w.angles = a.flight;
  mef_set_callbacks(o, velbw02_move, velbw02_model, velbw02_packet, mef_lifetime<s32, 25, 34>);
  return 1;
}

}  // extern "C"

bool mef_missile_for_tests(MEfObj *o, MefMissileView *out) {
  if (!family_of(o->params.type)) return false;
  const SmokeWork &w = mef_work<SmokeWork>(o);
  *out = {w.start, w.aim, w.current, w.counter};
  return true;
}

s32 mef_puffs_for_tests(MEfObj *o, MefPuffView *out, s32 max) {
  const Family *f = family_of(o->params.type);
  if (!f) return 0;
  const SmokeWork &w = mef_work<SmokeWork>(o);
  s32 n = 0;
  // Dead steps are skipped and the count stops at max, so out needs room for max entries only.
  for (s32 i = 0; i < STEPS; ++i)
    for (s32 k = 0; w.flags[i] && k < f->puffs && n < max; ++k) out[n++] = {w.puff[i][k], f->half[i], w.puffAngle[i][k], i};
  return n;
}
