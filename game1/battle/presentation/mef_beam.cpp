// Beams, bolts and falling spirals, drawn entirely as Gouraud strips: EAD00
// fans three twisted beams out of the weapon and closes them; ECM01 runs a
// wavy stream to the target; ECM02 drops widening spirals about the centre
// of all targets; BP00 shoots a bolt that stops and bursts into five.
#include <cmath>

#include "game1/battle/presentation/mef_internal.h"
#include "game1/engine/scalar.h"

namespace {

ZglVector apply(const ZglMatrix &m, f32 x, f32 y, f32 z) {
  const ZglVector v = {x, y, z, 1.0f};
  ZglVector out;
  MMathApplyMatrix(&out, &m, &v);
  return out;
}
// Forces w to 1 where a plain sum of two points would give 2; times does the same after scaling,
// so results can go straight into a matrix or a vertex.
ZglVector add3(const ZglVector &a, const ZglVector &b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f}; }
ZglVector times(const ZglVector &a, f32 s) { return {a.x * s, a.y * s, a.z * s, 1.0f}; }
// The axes come from the angles and the position goes into row 3, so a point given to apply is an
// offset in the turned frame at that place.
ZglMatrix frame_at(const ZglVector &angles, const ZglVector &at) {
  ZglMatrix m;
  MMathRotateMatrixYXZ(&m, nullptr, &angles);
  m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z, m.m[3][3] = 1.0f;
  return m;
}
s32 at_least0(s32 v) { return v < 0 ? 0 : v; }


// ---- EAD00: three beams, opening over frames 0-8 and closing over 62-69.

constexpr s32 BEAMS = 3, SAMPLES = 51;

// Near ends, steps and angles are recomputed by ead00_move each frame and only read by
// ead00_packet, so the move has to run before the first draw.
struct BeamWork {
  s32 counter;
  ZglVector near[BEAMS], step[BEAMS], angles[BEAMS];
  MGsGP gp;
};

void ead00_move(MEfObj *, MEfParams *p) {
  BeamWork &w = mef_work<BeamWork>(p);
  ZglMatrix m;
  MEfGetActorMatrix(&m, p->weapon, p->srcPoint);
  const s32 c = w.counter;
  const f32 s = c <= 7 ? (f32)c * 0.125f : c <= 61 ? 1.0f : (f32)(69 - c) * 0.125f;
  for (s32 k = 0; k < BEAMS; ++k) {
    // k = 0, 1, 2 gives the left, middle and right beam: -0.1, 0, 0.1 at the weapon and -9, 0, 9
    // at the far end when fully open.
    w.near[k] = apply(m, s * (-0.1f + 0.1f * (f32)k), 0.0f, -0.2f);
    const ZglVector far = apply(m, s * (-9.0f + 9.0f * (f32)k), 0.0f, 28.0f);
    // 51 samples span 50 steps, so sample 0 is the near end and sample 50 lands on the far one.
    MMathSubVectorDivS(&w.step[k], &far, &w.near[k], (f32)(SAMPLES - 1));
    MEfCalcAngle(&w.angles[k], &w.near[k], &far);
  }
}

void ead00_packet(MEfObj *, MEfParams *p) {
  BeamWork &w = mef_work<BeamWork>(p);
  MGsGPInit(&w.gp, nullptr, 0);
  // The drawing environment goes out in a context of its own, ahead of the beams, which then each
  // have a full context to themselves.
  mef_gp_env(&w.gp, false);
  MGsGPTerm(&w.gp);
  const s32 c = w.counter;
  const f32 base = (f32)c * -0.31415927f;
  for (s32 k = 0; k < BEAMS; ++k) {
    // Four strips of 51 loops a beam keep each beam within one context.
    MGsGPInit(&w.gp, nullptr, 0);
    // Four blades a quarter turn apart share the beam's axis, so the beam has width from every
    // side.
    for (s32 b = 0; b < 4; ++b) {
      MefStrip strip(&w.gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4, 2);
      for (s32 i = 0; i < SAMPLES; ++i) {
        const ZglVector at = add3(w.near[k], times(w.step[k], (f32)i));
        ZglVector a = w.angles[k];
        // The blade turns 30 degrees per sample, a full twist every 12, and base spins the whole
        // beam back by 18 degrees a frame.
        a.z = (f32)i * (MEF_PI / 6.0f) + (f32)b * (MEF_PI / 2.0f) + base;
        // Both end samples get zero width and zero alpha, so each blade tapers to a point instead
        // of ending in an edge.
        const bool end = i == 0 || i == SAMPLES - 1;
        const f32 width = end ? 0.0f : 0.05f;
        s32 a1 = end ? 0 : at_least0(255 - 3 * i), a2 = end ? 0 : at_least0(80 - i);
        // Fades with the closing: the factor is 8/8 at counter 62 and 1/8 at 69.
        if (c > 61) {
          a1 = a1 * (70 - c) / 8;
          a2 = a2 * (70 - c) / 8;
        }
        // Each loop takes four quadwords: colour and vertex on the axis, then colour and vertex on
        // the blade's edge. No room means a null, and the strip ends there.
        u128 *q = strip.loop();
        if (!q) break;
        q[0] = mef_rgba(128, 32, 32, a1);
        q[1] = strip.vertex(at);
        q[2] = mef_rgba(128, 16, 16, a2);
        q[3] = strip.vertex(apply(frame_at(a, at), width, 0.0f, 0.0f));
      }
    }
    MGsGPTerm(&w.gp);
  }
}

// ---- ECM01: a stream from the weapon to the target, wiggling about its
// line, its last twenty frames fading.

constexpr s32 WAVE = 31, WAVE_RUN = 60;

// flags and births are histories with the newest entry at 0: a flag of 0 is no entry, 1 a body
// entry and 2 a tip. births holds the counter at which the entry was emitted, which decides its
// fade.
struct WaveWork {
  s32 counter;
  ZglVector start, target, step, angles;
  f32 amplitude, growth, omega;
  u8 colour[4];
  s16 flags[WAVE];
  s16 births[WAVE];
  MGsGP gp;
};

// Moves the histories on by one entry a frame. After WAVE_RUN frames only empty entries come in,
// so the stream lets go of the weapon and its rest runs on to the target.
void ecm01_move(MEfObj *, MEfParams *p) {
  WaveWork &w = mef_work<WaveWork>(p);
  mef_shift(w.flags);
  mef_shift(w.births);
  w.flags[0] = 0;
  if (w.counter < WAVE_RUN) {
    w.flags[0] = (w.counter == 0 || w.counter == WAVE_RUN - 1) ? 2 : 1;
    w.births[0] = (s16)w.counter;
  }
}

void ecm01_packet(MEfObj *, MEfParams *p) {
  WaveWork &w = mef_work<WaveWork>(p);
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_env(&w.gp, false);
  const f32 c = (f32)w.counter;
  // Two strips share the wavy middle line, one reaching to each side of it, with the colour going
  // out to nothing at the edges.
  for (s32 side = -1; side <= 1; side += 2) {
    MefStrip strip(&w.gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4, 2);
    for (s32 i = 0; i < WAVE; ++i) {
      if (!w.flags[i]) continue;
      // An entry's index is its place on the line, so shifting the history moves it one thirtieth
      // of the way each frame; entry 30 is at the target.
      const ZglVector at = add3(w.start, times(w.step, (f32)i));
      ZglVector a = w.angles;
      a.z = 0.0f;
      const ZglMatrix m = frame_at(a, at);
      // The first and the last entry are points: the tips.
      const bool tip = w.flags[i] == 2;
      // The swing widens along the line, from 0.1 at the weapon to 0.1 + 0.06 * 30 = 1.9 at the
      // target.
      const f32 amp = w.amplitude + w.growth * (f32)i;
      const f32 wiggle = tip ? 0.0f : amp * std::sin((c - (f32)i) * w.omega + c * w.omega);
      const f32 edge = tip ? 0.0f : 0.3f * (f32)side;
      s32 alpha = 255 - 8 * i;
      // Entries emitted from frame 40 on are dimmer the later they came: one born at 40 keeps
      // 20/20 of its alpha, one born at 59 only 1/20.
      if (w.births[i] >= 40) alpha = alpha * (WAVE_RUN - w.births[i]) / 20;
      u128 *q = strip.loop();
      if (!q) break;
      q[0] = mef_rgba(w.colour[0], w.colour[1], w.colour[2], at_least0(alpha));
      q[1] = strip.vertex(apply(m, 0.0f, wiggle, 0.0f));
      q[2] = mef_rgba(0, 0, 0, 0);
      q[3] = strip.vertex(apply(m, 0.0f, edge, 0.0f));
    }
  }
  MGsGPTerm(&w.gp);
}

// ---- ECM02: spirals falling from height 11 about the centre of all
// targets, widening as they fall.

constexpr s32 SPIRAL = 21, SPIRAL_DRAWN = 20;

// The counter is 16 bits here, and mef_lifetime is instantiated with s16 to match; the two must be
// changed together.
struct SpiralWork {
  s16 counter;
  ZglVector base;
  u8 colour[4];
  f32 startAngle;
  s16 flags[SPIRAL];
  f32 depth[SPIRAL];
  f32 angle[SPIRAL];
  MGsGP gp;
};

void ecm02_move(MEfObj *, MEfParams *p) {
  SpiralWork &w = mef_work<SpiralWork>(p);
  // The head stays in entry 0 as it moves into entry 1.
  mef_shift(w.flags);
  mef_shift(w.depth);
  mef_shift(w.angle);
  // While the counter allows it, the head drops 0.35 and turns 18 degrees a frame. Afterwards
  // empty entries follow and the trail dies out from the top of the history.
  if (w.counter <= 34) {
    w.flags[0] = 1;
    w.depth[0] += 0.35f;
    w.angle[0] += 0.31415924f;
  } else {
    w.flags[0] = 0;
  }
}

void ecm02_packet(MEfObj *, MEfParams *p) {
  SpiralWork &w = mef_work<SpiralWork>(p);
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_env(&w.gp, false);
  for (s32 side = -1; side <= 1; side += 2) {
    MefStrip strip(&w.gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4, 2);
    for (s32 k = 0; k < SPIRAL_DRAWN; ++k) {
      if (!w.flags[k]) continue;
      // The first and the last drawn entry have no width, so the ribbon comes to a point at both
      // ends.
      const f32 c = (k >= 1 && k <= 18) ? 0.15f * (f32)side : 0.0f;
      const f32 d = w.depth[k], e = d + c;
      // The radius grows with the depth, so at a depth of 11 it is 0.5 + 5 = 5.5. The second
      // vertex lies on the same cone, 0.15 further up or down.
      const ZglVector v1 = {0.5f + d * 0.45454547f, -d, 0.0f, 1.0f}, v2 = {0.5f + e * 0.45454547f, -e, 0.0f, 1.0f};
      ZglVector p1, p2;
      MMathAddRotateVectorY(&p1, w.angle[k], &w.base, &v1);
      MMathAddRotateVectorY(&p2, w.angle[k], &w.base, &v2);
      // The newer half is drawn at full alpha and the older half fades: entry 10 has 255 and 32,
      // entry 19 has 25 and 3.
      const s32 a1 = k < 10 ? 255 : 255 * (20 - k) / 10, a2 = k < 10 ? 32 : (640 - 32 * k) / 10;
      u128 *q = strip.loop();
      if (!q) break;
      q[0] = mef_rgba(w.colour[0], w.colour[1], w.colour[2], a1);
      q[1] = strip.vertex(p1);
      q[2] = mef_rgba(w.colour[0], w.colour[1], w.colour[2], a2);
      q[3] = strip.vertex(p2);
    }
  }
  MGsGPTerm(&w.gp);
}

// ---- BP00: a bolt that flies 18 frames, waits, and bursts into five
// sub-bolts aimed about the target, each made live a frame after the last.

constexpr s32 PARTICLES = 5, TAIL = 7;

// Each bolt keeps a tail of its last positions, newest at 0. n is the clock of the current phase
// and restarts at the burst, apart from counter, which runs over the effect's whole life.
struct BoltWork {
  s32 counter;
  s32 n;
  s16 live[PARTICLES][TAIL];
  ZglVector position[PARTICLES][TAIL];
  ZglVector head[PARTICLES], velocity[PARTICLES];
  ZglVector root;  // the target's
  MGsGP gp;
};

void bolt_shift(BoltWork &w, s32 j) {
  mef_shift(w.live[j]);
  mef_shift(w.position[j]);
  // The new entry starts out dead; only a bolt that moves this frame sets it, so the tail of a
  // stopped bolt runs out.
  w.live[j][0] = 0;
}

void bp00_burst(MEfObj *, MEfParams *p) {
  BoltWork &w = mef_work<BoltWork>(p);
  // n doubles as the number of bolts released so far: at 2 only bolts 0 and 1 move, and the others
  // wait at their burst position. Above 15 none move and the tails shrink away.
  const s32 n = w.n < PARTICLES ? w.n : PARTICLES;
  for (s32 j = 0; j < n; ++j) bolt_shift(w, j);
  if (w.n > 15) return;
  for (s32 j = 0; j < n; ++j) {
    w.head[j] = add3(w.head[j], w.velocity[j]);
    w.live[j][0] = 1;
    w.position[j][0] = w.head[j];
  }
}

void bp00_move(MEfObj *o, MEfParams *p) {
  BoltWork &w = mef_work<BoltWork>(p);
  bolt_shift(w, 0);
  if (w.n < 18) {
    w.head[0] = add3(w.head[0], w.velocity[0]);
    w.live[0][0] = 1;
    w.position[0][0] = w.head[0];
  }
  // n from 18 to 23 is the pause, in which the tail catches up; the burst comes at 24.
  if (w.n <= 23) return;
  w.n = 0;
  // Saved first, because the loop overwrites head[0] while the other bolts still need the place of
  // the burst.
  const ZglVector last = w.head[0];
  for (s32 j = 0; j < PARTICLES; ++j) {
    const f32 theta = MMathMakeRandom2PI();
    const f32 c = zglCos(theta), s = zglSin(theta);
    // The bolts start on a circle of radius 1 about the old head and aim at a ring about the
    // target at the same angle, so each keeps to its own side on the way.
    w.head[j] = {last.x + c, last.y, last.z + s, 1.0f};
    const f32 t = 1.0f + 5.0f * MMathMakeRandom();
    const ZglVector aim = {w.root.x + t * c, w.root.y, w.root.z + t * s, 1.0f};
    // A ninth of the way per frame, so a bolt passes its aim point on its ninth step and flies on
    // beyond it.
    MMathSubVectorDivS(&w.velocity[j], &aim, &w.head[j], 9.0f);
    w.live[j][0] = 1;
    w.position[j][0] = w.head[j];
  }
  // Only the move callback is swapped; bp00_packet draws both phases, since before the burst the
  // other four tails are empty.
  o->move = bp00_burst;
}

void bp00_lifetime(MEfObj *o, MEfParams *p) {
  ++mef_work<BoltWork>(p).n;
  mef_lifetime<s32, 33, 44>(o, p);
}

void bp00_packet(MEfObj *, MEfParams *p) {
  BoltWork &w = mef_work<BoltWork>(p);
  MGsGPInit(&w.gp, nullptr, 0);
  mef_gp_env(&w.gp, false);
  for (s32 j = 0; j < PARTICLES; ++j) {
    MefStrip strip(&w.gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2, 1);
    for (s32 e = 0; e < TAIL; ++e) {
      if (!w.live[j][e]) continue;
      u128 *q = strip.loop();
      if (!q) break;
      // The newest point has its own colour. Behind it red goes first, then green: entry 1 is (24,
      // 76, 239) and entry 6 is (0, 0, 159).
      q[0] = e == 0 ? mef_rgba(24, 48, 127, 255)
                    : mef_rgba(at_least0(48 - 24 * e), at_least0(96 - 20 * e), at_least0(255 - 16 * e), 255);
      q[1] = strip.vertex(w.position[j][e]);
    }
  }
  MGsGPTerm(&w.gp);
}

}  // namespace

extern "C" {

s32 MEfCreate_EAD00(MEfObj *o) {
  BeamWork &w = mef_work<BeamWork>(o);
  memset(&w, 0, sizeof w);
  MGsGPInit(&w.gp, nullptr, 0);
  mef_set_callbacks(o, ead00_move, nullptr, ead00_packet, mef_lifetime<s32, 70, 69>);
  return 1;
}

s32 MEfCreate_ECM01(MEfObj *o) {
  WaveWork &w = mef_work<WaveWork>(o);
  memset(&w, 0, sizeof w);
  MEfParams *p = &o->params;
  MEfCalcWeaponCoord(&w.start, p);
  MEfGetActorCoord(&w.target, p->target, p->tgtPoint);
  // 30 steps join the 31 entries. Both ends are read once here, so the stream does not follow
  // actors that move later.
  MMathSubVectorDivS(&w.step, &w.target, &w.start, 30.0f);
  MEfCalcAngle(&w.angles, &w.start, &w.target);
  w.amplitude = 0.1f;
  w.growth = 0.06f;
  // The added full turn keeps the wave from being almost flat when the random part is small.
  w.omega = (MMathMakeRandom2PI() + MEF_TWO_PI) / 30.0f;
  w.colour[0] = (u8)(16 + zglSRand() % 16);
  w.colour[1] = 48;
  w.colour[2] = (u8)(16 + zglSRand() % 16);
  w.colour[3] = 255;
  MGsGPInit(&w.gp, nullptr, 0);
  mef_set_callbacks(o, ecm01_move, nullptr, ecm01_packet, mef_lifetime<s32, 60, 89>);
  return 1;
}

s32 MEfCreate_ECM02(MEfObj *o) {
  SpiralWork &w = mef_work<SpiralWork>(o);
  memset(&w, 0, sizeof w);
  const ZglVector &c = o->params.centre;
  w.base = {mef_finite(c.x), 11.0f, mef_finite(c.z), 1.0f};
  // R, G and B share a budget of 128, spent in that order.
  s32 budget = 128;
  for (int k = 0; k < 3; ++k) {
    const s32 v = (s32)(zglSRand() & 63);
    // Draws of 60, 50 and 40 give 60, 50 and 18, so the sum never exceeds 128.
    w.colour[k] = (u8)(v < budget ? v : budget);
    budget -= w.colour[k];
  }
  w.colour[3] = 255;
  w.flags[0] = 1;
  w.angle[0] = w.startAngle = MMathMakeRandom2PI();
  MGsGPInit(&w.gp, nullptr, 0);
  mef_set_callbacks(o, ecm02_move, nullptr, ecm02_packet, mef_lifetime<s16, 35, 54>);
  return 1;
}

s32 MEfCreate_BP00(MEfObj *o) {
  BoltWork &w = mef_work<BoltWork>(o);
  memset(&w, 0, sizeof w);
  MEfParams *p = &o->params;
  MEfCalcWeaponCoord(&w.head[0], p);
  MEfGetActorCoord(&w.root, p->target, -1);
  w.live[0][0] = 1;
  w.position[0][0] = w.head[0];
  ZglMatrix m;
  MEfGetActorMatrix(&m, p->weapon, p->srcPoint);
  MMathCalcVectorMatrix(&w.velocity[0], &m);
  // The vector taken from the weapon's matrix is reversed and scaled to the step of one frame.
  w.velocity[0] = times(w.velocity[0], -0.65f);
  MGsGPInit(&w.gp, nullptr, 0);
  mef_set_callbacks(o, bp00_move, nullptr, bp00_packet, bp00_lifetime);
  return 1;
}

}  // extern "C"

bool mef_bolt_for_tests(MEfObj *o, MefBoltView *out) {
  // The work block is raw storage whose layout depends on the type, so the type is checked before
  // it is read as BoltWork. mef_spiral_for_tests does the same.
  if (o->params.type != MEF_BP00) return false;
  const BoltWork &w = mef_work<BoltWork>(o);
  out->n = w.n;
  for (s32 j = 0; j < PARTICLES; ++j) {
    out->head[j] = w.head[j];
    out->velocity[j] = w.velocity[j];
    out->live[j] = 0;
    for (s32 e = 0; e < TAIL; ++e) out->live[j] += w.live[j][e] ? 1 : 0;
  }
  return true;
}

bool mef_spiral_for_tests(MEfObj *o, u8 *rgb, f32 *angle) {
  if (o->params.type != MEF_ECM02) return false;
  const SpiralWork &w = mef_work<SpiralWork>(o);
  for (int k = 0; k < 3; ++k) rgb[k] = w.colour[k];
  *angle = w.startAngle;
  return true;
}
