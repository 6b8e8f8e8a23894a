// The path and trail kinds of the programmed battle effects: the forked
// beams (kinds 1 and 9) shot out of an actor point, the helix rings (13)
// and the spinning comet (12) flying from one actor to another, and the
// rotating path end marker the thunder kind draws. Each curve is worked out
// once when the object is made and revealed a piece at a time through the
// phase window: word i of the phase words is the word pass 0 wrote i frames
// ago, so sample i is lit while 0 <= counter - i < W.
#include <cstring>

#include "common/math/scalar.h"
#include "game2/battle/presentation/mse.h"
#include "game2/battle/presentation/mse_kind.h"
#include "game2/render/mmath.h"
#include "platform/console/program.h"

namespace {

using namespace mse_kind;

// Sized for the longer kind: BEAM fills all 25 entries, WIDE the first 19.
constexpr s32 FORK_SAMPLES = 25;

// ---- The pass procedures' console code addresses.
enum : u32 {
  P_SET_PHASE = mse_proc(16),
  P_DRAW_STEP = mse_proc(17),
  P_ADVANCE = mse_proc(18),
  P_SET_PATH_PHASE = mse_proc(19),
  P_DRAW_PATH_STEP = mse_proc(20),
  P_ADVANCE_SHORT = mse_proc(21),
  P_UPDATE_STATUS = mse_proc(22),
  P_DRAW_RINGS = mse_proc(23),
  P_ADVANCE_HISTORY = mse_proc(24),
  P_UPDATE_TRAIL = mse_proc(25),
  P_DRAW_TRAIL = mse_proc(26),
  P_ADVANCE_PATH = mse_proc(27),
};

// ---- Kinds 1 and 9: the forked beams.
struct ForkKind {
  // The window length, the sample count, the steps a segment and the sample where the strands
  // part. The curve has three segments, so n must be 3 * steps + 1 (25 for 8, 19 for 6) and at
  // most FORK_SAMPLES.
  s32 w, n, steps, fork;
  // The first widening step of the fork; each later one is 85 % of the one before.
  f32 grow;
  const f32 *radius, *depth;
  bool avoidBand;  // no start angle in 220-320 degrees
  // Offsets from the curve along one edge vector. The inner ones are negative, so every ribbon
  // reaches slightly across the centre line.
  f32 bodyOuter, bodyInner, endOuter, endInner;
  Rgba inner0, outer0;  // body colours at sample 0, then (., -8i, +8i) and (., -i, +8i)
  s32 branchGreen;      // branch outer green at sample 0, then -i
  u32 setPhase, draw, advance;
};
// Distance from the axis and depth along Z for each of the four keys. The first entries are 0, so
// a beam starts exactly at the actor's point.
const f32 mefStepCornerRadiusTable[4] = {0, 5, 7, 8};
const f32 mefStepCornerDepthTable[4] = {0, 1.6f, 8, 20};
const f32 mefPathCornerRadiusTable[4] = {0, 30, 42, 48};
const f32 mefPathCornerDepthTable[4] = {0, 30.4f, 152, 380};
const ForkKind BEAM = {30, 25, 8, 11, 0.5f * 0.85f, mefStepCornerRadiusTable, mefStepCornerDepthTable, true,
                       0.06f, -0.005f, 0.03f, -0.003f, {16, 136, 72, 255}, {0, 27, 40, 255}, 26,
                       P_SET_PHASE, P_DRAW_STEP, P_ADVANCE};
const ForkKind WIDE = {30, 19, 6, 9, 2.0f * 0.85f, mefPathCornerRadiusTable, mefPathCornerDepthTable, false,
                       0.32f, -0.03f, 0.17f, -0.015f, {16, 120, 88, 255}, {0, 25, 56, 255}, 24,
                       P_SET_PATH_PHASE, P_DRAW_PATH_STEP, P_ADVANCE_SHORT};
constexpr f32 BAND_LOW = 3.8397243f, BAND_HIGH = 5.5850534f;  // 220 and 320 degrees
constexpr f32 TURN_STEP = 0.10471976f;                        // 6 degrees

// rows keeps the actor's three axes from start_fork for sample_fork to spread along. start is the
// first key's angle, used again as the roll of both strands.
struct ForkWork {
  ZglVector rows[3];
  ZglVector pos[2][FORK_SAMPLES];
  ZglVector ang[2][FORK_SAMPLES];
  f32 start;
  u16 phase[FORK_SAMPLES];
};

const ForkKind &fork_kind(MSeObj *o) { return mse_head(o).fire.kind == 9 ? WIDE : BEAM; }

// The edge vector k of a table of the given size: (s,0,0), (0,s,0), (-s,0,0), (0,-s,0).
void edge(f32 s, int k, f32 *x, f32 *y) {
  // k must be 0 to 3, as it indexes the table unchecked.
  const f32 e[4][2] = {{s, 0}, {0, s}, {-s, 0}, {0, -s}};
  *x = e[k][0], *y = e[k][1];
}

// Lays four keys on a widening spiral about the actor's Z axis, 6 degrees apart to a random side.
// With a spread of 0.55 the BEAM radii 0, 5, 7, 8 become 0, 2.75, 3.85, 4.4.
void start_fork(MSeObj *o, const ForkKind &k) {
  ForkWork &w = mse_work<ForkWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  ZglMatrix m;
  MSeGetActorMatrix(&m, f.actorA, f.pointA);
  for (int r = 0; r < 3; ++r) w.rows[r] = {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f};
  // With avoidBand the angle is drawn again while it lies in the band, where the sine is about
  // -0.64 or lower, so no beam sets out steeply towards negative Y. The test covers the start
  // angle alone: from 210 degrees, three turns of 6 still reach 228.
  f32 a0 = MMathMakeRandom2PI();
  while (k.avoidBand && a0 >= BAND_LOW && a0 <= BAND_HIGH) a0 = MMathMakeRandom2PI();
  w.start = a0;
  const f32 d = (zglSRand() & 1) ? TURN_STEP : -TURN_STEP;
  const f32 spread = 0.05f + MMathMakeRandom();
  MEfHermitePathInit(&mefPathCurve, 4);
  for (int i = 0; i < 4; ++i) {
    const f32 a = a0 + (f32)i * d, r = k.radius[i] * spread;
    mefPathCurve.keys[i] = at(m, cmn_vu0_trig(CMN_VU0_COS, a, false) * r, cmn_vu0_trig(CMN_VU0_SIN, a, false) * r,
                              k.depth[i]);
  }
}

// Needs the keys, rows and start that start_fork left. Samples the middle curve, then pushes the
// two strands to opposite sides of it along one random direction across the actor's Z axis.
void sample_fork(MSeObj *o, const ForkKind &k) {
  ForkWork &w = mse_work<ForkWork>(o);
  const f32 b = MMathMakeRandom2PI();
  const f32 cb = cmn_vu0_trig(CMN_VU0_COS, b, false), sb = cmn_vu0_trig(CMN_VU0_SIN, b, false);
  const ZglVector dir = {cb * w.rows[0].x + sb * w.rows[1].x, cb * w.rows[0].y + sb * w.rows[1].y,
                         cb * w.rows[0].z + sb * w.rows[1].z, 0.0f};
  ZglVector mid[FORK_SAMPLES];
  sample_curve(&mefPathCurve, k.n, k.steps, mid);
  f32 spread = 0.0f, step = k.grow;
  for (s32 i = 0; i < k.n; ++i) {
    const ZglVector &p = mid[i];
    w.pos[0][i] = {p.x + spread * dir.x, p.y + spread * dir.y, p.z + spread * dir.z, 1.0f};
    w.pos[1][i] = {p.x - spread * dir.x, p.y - spread * dir.y, p.z - spread * dir.z, 1.0f};
    // The spread grows after it is used, so the strands still coincide at the fork sample. For
    // BEAM the samples from 11 on are 0, 0.425, 0.786 and so on off the middle, never reaching
    // 0.425 / 0.15 = 2.83.
    if (i >= k.fork) spread += step, step *= 0.85f;
  }
  // Oriented strand by strand, after the spreading, because past the fork the two head different
  // ways.
  for (int s = 0; s < 2; ++s) orient(w.pos[s], k.n, w.start, w.ang[s]);
}

s32 create_fork(MSeObj *o, const ForkKind &k) {
  // Must come first: it clears the work the next two calls fill. start_fork in turn has to precede
  // sample_fork, which reads the shared curve.
  begin_kind<ForkWork>(o);
  start_fork(o, k);
  sample_fork(o, k);
  mse_set_passes(o, k.setPhase, 0, k.draw, k.advance);
  return 1;
}

// A pair of vertices of a ribbon at a sample (or a point between it and the
// next), in the sample's frame; the window's ends collapse to the point.
void fork_pair(Ribbon &rb, const ForkWork &w, int strand, s32 i, f32 t, f32 outer, f32 inner, int k, Rgba ci,
               Rgba co) {
  const u16 word = w.phase[i];
  // A t above 0 reads sample i + 1, so callers may pass one only below the last sample.
  const ZglVector place = t > 0.0f ? lerp(w.pos[strand][i], w.pos[strand][i + 1], t) : w.pos[strand][i];
  // An end uses the sample itself, not the point between, so all the quarter steps asked of it
  // fall together, with alpha 0.
  if (word & PHASE_ENDS) {
    ci.a = co.a = 0;
    rb.pair(w.pos[strand][i], ci, w.pos[strand][i], co);
    return;
  }
  // A point between samples is moved along the curve but keeps the orientation of sample i.
  const ZglMatrix m = frame_of(w.ang[strand][i], place);
  f32 ix, iy, ox, oy;
  edge(inner, k, &ix, &iy);
  edge(outer, k, &ox, &oy);
  rb.pair(at(m, ix, iy, 0.0f), ci, at(m, ox, oy, 0.0f), co);
}

void draw_fork(MSeObj *o, const ForkKind &k) {
  MSeObjHead &h = mse_head(o);
  const ForkWork &w = mse_work<ForkWork>(o);
  MGsGP *gp = &h.gp;
  mef_gp_settings(gp, MSE_ADDITIVE_TESTED);
  for (int e = 0; e < 4; ++e) {
    Ribbon rb(gp);
    // The trunk is drawn from strand 0 alone, since both strands share these samples. The four
    // passes of e give fins at right angles.
    for (s32 i = 0; i <= k.fork; ++i) {
      if (!(w.phase[i] & PHASE_LIT)) continue;
      // The shift in colour ends where the branches begin: for BEAM, sample 11 gives 136 - 88 = 48
      // green and 72 + 88 = 160 blue, the branch's inner colour. WIDE gets the same at sample 9.
      Rgba ci = {k.inner0.r, k.inner0.g - 8 * i, k.inner0.b + 8 * i, 255};
      Rgba co = {k.outer0.r, k.outer0.g - i, k.outer0.b + 8 * i, 255};
      const bool end = i == k.fork;
      // The trunk fades out from sample fork - 1 to fork, while the branches start at fork - 1
      // with alpha 0 and fade in, so the two blend over one segment.
      if (end) ci.a = co.a = 0;
      fork_pair(rb, w, 0, i, 0.0f, end ? k.endOuter : k.bodyOuter, end ? k.endInner : k.bodyInner, e, ci, co);
    }
  }
  for (int e = 0; e < 4; ++e) {
    for (int s = 0; s < 2; ++s) {
      Ribbon rb(gp);
      for (s32 i = k.fork - 1; i < k.n; ++i) {
        if (!(w.phase[i] & PHASE_LIT)) continue;
        Rgba ci = {16, 48, 160, 255}, co = {0, k.branchGreen - i, 128, 255};
        if (i == k.fork - 1) ci.a = co.a = 0;
        // The last two segments are cut into quarters. The last sample gets a single pair, because
        // there is no next one to interpolate towards.
        const bool tip = i == k.n - 3 || i == k.n - 2;
        for (int q = 0; q < (tip ? 4 : 1); ++q)
          fork_pair(rb, w, s, i, (f32)q / 4.0f, k.endOuter, k.endInner, e, ci, co);
      }
    }
  }
  MGsGPTerm(gp);
}

// ---- Kind 13: the helix rings; and the curve kinds 2, 3, 12 and 13 share.
constexpr s32 RINGS_W = 20, RINGS_N = 19, RINGS_STEPS = 6, RINGS = 8;
// Half the ribbon's width along the path, and its distance from the path.
constexpr f32 RING_HALF = 0.25f, RING_OUT = 0.1f;
const Rgba mefRingColors[2] = {{128, 88, 32, 96}, {48, 16, 0, 32}};

struct RingWork {
  ZglVector pos[RINGS_N];
  ZglVector ang[RINGS_N];
  u16 phase[RINGS_N];
};

// Key 1 at actor B's point moved by the offset in its frame, key 4 at actor
// C's point, keys 2 and 3 bending between them.
void start_actor_curve(MSeObj *o, ZglMatrix *m) {
  // Sets the two end keys only and leaves the moved matrix in m; the curve builder that fills the
  // middle keys needs that same matrix.
  const MSeFireEntry &f = mse_head(o).fire;
  MSeGetActorMatrix(m, f.actorB, f.pointB);
  const ZglVector offset = {f.offset[0], f.offset[1], f.offset[2], 1.0f};
  MMathTranslateMatrix(m, m, &offset);
  MEfHermitePathInit(&mefPathCurve, 4);
  mefPathCurve.keys[0] = {m->m[3][0], m->m[3][1], m->m[3][2], 1.0f};
  MEfGetActorCoord(&mefPathCurve.keys[3], f.actorC, f.pointC);
}

// ---- Kind 12: the spinning comet.
constexpr s32 COMET_KEYS = 13, COMET_STEPS = 4, COMET_HISTORY = 4, COMET_HEAD_LAST = 12, COMET_LAST = 16;
constexpr s32 COMET_RINGS = 20;
// X offset, Y (unused, 0) and Z of the head's outline, from front to back.
const f32 mefTrailSection[4][3] = {{0.02f, 0, 0.9f}, {0.04f, 0, 0.7f}, {0.039f, 0, 0.5f}, {0.012f, 0, -0.3f}};

// keys holds one frame of the flight for each counter value 0 to 12. history holds the last four,
// newest first, for the tail.
struct CometWork {
  ZglMatrix keys[COMET_KEYS];
  ZglMatrix history[COMET_HISTORY];
};

// ---- The path end marker: four arrowheads about a point.
const f32 mefMarkerCorners[3][2] = {{0, -0.8f}, {0.4f, -1.666f}, {-0.4f, -1.666f}};
constexpr u32 MARKER_PRIM = 0x08B;  // triangle, Gouraud, antialiased
// One colour and three vertices a loop, so a loop is four quadwords; the drawing code asks for
// room and fills q[0] to q[3] to match.
constexpr u64 MARKER_REGS = GIF_REG_RGBAQ | GIF_REG_XYZ2 << 4 | GIF_REG_XYZ2 << 8 | GIF_REG_XYZ2 << 12;

}  // namespace

extern "C" {

// Keys 2 and 3 of a curve whose keys 1 and 4 are set, in the frame m of key 1.
void MEfBuildHistoryCurve(MefPathCurve *c, const ZglMatrix *m) {
  // Key 2 lies a third of the distance ahead along the frame's Z. Key 3 leaves it halfway between
  // the old heading and the one to key 4, for half the remaining distance. With the target 9
  // straight ahead the keys are at 0, 3, 6 and 9.
  const ZglVector k1 = c->keys[0], k4 = c->keys[3];
  const f32 d = MMathCalcDist(&k1, &k4);
  const ZglVector k2 = at(*m, 0.0f, 0.0f, d / 3.0f);
  ZglVector a1, a2, mid;
  MMathCalcAngle(&a1, &k1, &k2);
  MMathCalcAngle(&a2, &k2, &k4);
  MMathVectorInterpolation(&mid, &a1, &a2, 0.5f);
  ZglMatrix r;
  MMathRotateMatrixYX(&r, nullptr, &mid);
  r.m[3][0] = k2.x, r.m[3][1] = k2.y, r.m[3][2] = k2.z, r.m[3][3] = 1.0f;
  c->keys[1] = k2;
  c->keys[2] = at(r, 0.0f, 0.0f, MMathCalcDist(&k2, &k4) / 2.0f);
  c->count = 4;
}

void MEfBuildPathCurve(MefPathCurve *c, const ZglMatrix *m) { MEfBuildHistoryCurve(c, m); }

// The roll is left at 0 here; the ring drawing puts in its own for each ribbon and frame.
void MEfBuildPathSamples(MefPathCurve *c, s32 n, s32 steps, ZglVector *pos, ZglVector *ang) {
  sample_curve(c, n, steps, pos);
  orient(pos, n, 0.0f, ang);
}

void MEfStartFromActor(MSeObj *o) { start_fork(o, BEAM); }
void MEfStartPathFromActor(MSeObj *o) { start_fork(o, WIDE); }
void MEfSampleHermitePath(MSeObj *o) { sample_fork(o, BEAM); }
void MEfSamplePathTrack(MSeObj *o) { sample_fork(o, WIDE); }

void MEfSetPhaseFlags(MSeObj *o) { phase_set(o, mse_work<ForkWork>(o).phase, BEAM.w); }
void MEfSetPathPhaseFlags(MSeObj *o) { phase_set(o, mse_work<ForkWork>(o).phase, WIDE.w); }
void MEfUpdatePathStatus(MSeObj *o) { phase_set(o, mse_work<RingWork>(o).phase, RINGS_W); }
// The last frame is w + n - 1: 54 for BEAM, and 48 for WIDE in the procedure below.
void MEfAdvanceStep(MSeObj *o) { phase_advance(o, mse_work<ForkWork>(o).phase, BEAM.n, BEAM.w); }
void MEfAdvanceStepShort(MSeObj *o) { phase_advance(o, mse_work<ForkWork>(o).phase, WIDE.n, WIDE.w); }
// Window and sample count must be those of the phase procedure and of RingWork: 20 + 19 - 1 makes
// frame 38 the last.
void MEfAdvanceHistoryStep(MSeObj *o) { phase_advance(o, mse_work<RingWork>(o).phase, RINGS_N, RINGS_W); }
void MEfDrawStepTrail(MSeObj *o) { draw_fork(o, BEAM); }
void MEfDrawPathStepTrail(MSeObj *o) { draw_fork(o, WIDE); }

s32 MEfCreateHermitePath(MSeObj *o) { return create_fork(o, BEAM); }
s32 MEfCreatePathStep(MSeObj *o) { return create_fork(o, WIDE); }

s32 MEfCreateActorHistory(MSeObj *o) {
  RingWork &w = begin_kind<RingWork>(o);
  ZglMatrix m;
  start_actor_curve(o, &m);
  // Keys before samples: the curve is shared and must be complete, with the actor's matrix still
  // at hand, before it is sampled.
  MEfBuildHistoryCurve(&mefPathCurve, &m);
  MEfBuildPathSamples(&mefPathCurve, RINGS_N, RINGS_STEPS, w.pos, w.ang);
  mse_set_passes(o, P_UPDATE_STATUS, 0, P_DRAW_RINGS, P_ADVANCE_HISTORY);
  return 1;
}

void MEfDrawHistoryRings(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const RingWork &w = mse_work<RingWork>(o);
  mef_gp_settings(&h.gp, MSE_ADDITIVE);
  for (s32 j = 0; j < RINGS; ++j) {
    Ribbon rb(&h.gp);
    // Eight ribbons 45 degrees apart, all turning 3 degrees a frame.
    f32 roll = ((f32)h.counter * 3.0f + (f32)j * 45.0f) * DEG;
    // The roll drops 30 degrees a sample in the loop header, so it also counts unlit samples that
    // are skipped. Moved into the body, the twist would shift as the window advances.
    for (s32 i = 0; i < RINGS_N; ++i, roll -= 30.0f * DEG) {
      if (!(w.phase[i] & PHASE_LIT)) continue;
      // At the curve's and the window's ends both vertices meet, so the ribbon tapers to a point.
      const bool flat = i == 0 || i == RINGS_N - 1 || (w.phase[i] & PHASE_ENDS);
      const f32 half = flat ? 0.0f : RING_HALF;
      ZglVector angles = w.ang[i];
      angles.z = roll;
      const ZglMatrix m = frame_of(angles, w.pos[i]);
      rb.pair(at(m, RING_OUT, 0.0f, half), mefRingColors[0], at(m, RING_OUT, 0.0f, -half), mefRingColors[1]);
    }
  }
  MGsGPTerm(&h.gp);
}

s32 MEfCreateActorPath(MSeObj *o) {
  CometWork &w = begin_kind<CometWork>(o);
  ZglMatrix m;
  start_actor_curve(o, &m);
  MEfBuildPathCurve(&mefPathCurve, &m);
  MEfBuildPathKeyframes(&mefPathCurve, w.keys);
  // The tail starts gathered at the first frame. The cleared zero matrices would collapse its
  // points to the origin.
  for (ZglMatrix &e : w.history) e = w.keys[0];
  mse_set_passes(o, P_UPDATE_TRAIL, 0, P_DRAW_TRAIL, P_ADVANCE_PATH);
  return 1;
}

void MEfBuildPathKeyframes(MefPathCurve *c, ZglMatrix *keys) {
  ZglVector p[COMET_KEYS];
  sample_curve(c, COMET_KEYS, COMET_STEPS, p);
  // Each frame stands at its sample and looks at the next. The last has none to look at, so it
  // takes the direction of the one before and its own place.
  for (s32 i = 0; i + 1 < COMET_KEYS; ++i) MMathCalcLookAtMatrix(&keys[i], &p[i], &p[i + 1], &p[i], 0.0f);
  keys[COMET_KEYS - 1] = keys[COMET_KEYS - 2];
  keys[COMET_KEYS - 1].m[3][0] = p[COMET_KEYS - 1].x, keys[COMET_KEYS - 1].m[3][1] = p[COMET_KEYS - 1].y;
  keys[COMET_KEYS - 1].m[3][2] = p[COMET_KEYS - 1].z, keys[COMET_KEYS - 1].m[3][3] = 1.0f;
}

void MEfUpdatePathTrail(MSeObj *o) {
  if (mse_paused()) return;
  CometWork &w = mse_work<CometWork>(o);
  // The shift goes on after the head's last frame, and entry 0 keeps the final key. The tail thus
  // catches up: at counter 12 it spans keys 12 to 9, at 15 all four are key 12.
  std::memmove(&w.history[1], &w.history[0], sizeof(ZglMatrix) * (COMET_HISTORY - 1));
  const s32 c = mse_head(o).counter;
  if (c >= 0 && c <= COMET_HEAD_LAST) w.history[0] = w.keys[c];
}

void MEfAdvancePathStep(MSeObj *o) {
  if (mse_paused()) return;
  MSeObjHead &h = mse_head(o);
  h.counter = (s16)(h.counter + 1);
  // Counters 13 to 16 give the tail four more frames to draw in before the release at 17.
  if (h.counter > COMET_LAST) MSeObjRequestFree(o);
}

void MEfDrawPathTrail(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const CometWork &w = mse_work<CometWork>(o);
  mef_gp_settings(&h.gp, MSE_ADDITIVE_TESTED);
  const s32 c = h.counter;
  if (c >= 0 && c <= COMET_HEAD_LAST) {
    for (s32 r = 0; r < COMET_RINGS; ++r) {
      Ribbon rb(&h.gp);
      ZglMatrix m;
      // 20 ribbons, 18 degrees apart, about the direction of flight.
      MMathRotateMatrixZ(&m, &w.keys[c], (f32)r * 0.31415924f);
      s32 a = 128;
      for (s32 k = 0; k < 4; ++k) {
        const f32 *sec = mefTrailSection[k];
        rb.pair(at(m, 0.0f, 0.0f, sec[2]), {128, 32, 96, a}, at(m, sec[0], 0.0f, sec[2]), {32, 0, 16, 128});
        // Whole-number division gives the centre alphas 128, 108, 91, 77 from front to back; the
        // outer edge stays at 128.
        a = a * 85 / 100;
        // Odd ribbons twist one way and even ones the other, so neighbours cross. The turn adds up
        // in m, 90 degrees from the first section to the last.
        MMathRotateMatrixZ(&m, &m, (r & 1) ? 30.0f * DEG : -30.0f * DEG);
      }
    }
  }
  // Four tail fins at right angles through the stored frames. The oldest pair collapses to one
  // point, and the alphas run 255, 178, 124, 86.
  for (s32 t = 0; t < 4; ++t) {
    Ribbon rb(&h.gp);
    s32 a1 = 255, a2 = 255;
    for (s32 e = 0; e < COMET_HISTORY; ++e) {
      ZglMatrix m;
      MMathRotateMatrixZ(&m, &w.history[e], (f32)t * 90.0f * DEG);
      const bool last = e == COMET_HISTORY - 1;
      rb.pair(at(m, last ? 0.0f : -0.003f, 0.0f, 0.0f), {72, 16, 48, a1}, at(m, last ? 0.0f : 0.026f, 0.0f, 0.0f),
              {16, 0, 0, a2});
      a1 = a1 * 70 / 100, a2 = a2 * 70 / 100;
    }
  }
  MGsGPTerm(&h.gp);
}

void MEfDrawPathEndMarker(MGsGP *gp, const ZglVector *point, f32 scale) {
  ZglMatrix m;
  // Starting from the camera's rotation keeps the marker facing the viewer. It spins 6 degrees a
  // tick, and as 60 ticks make a full turn the modulo causes no jump.
  MMathRotateMatrixZ(&m, &MEfCamParams.rotation, (f32)(ov01TickCountGet() % 60) * 6.0f * DEG);
  MMathScaleMatrixRotS(&m, &m, scale);
  // A null point puts the marker at the origin. The place is written after the scaling, so scale
  // changes the size and not the position.
  const ZglVector p = point ? *point : ZglVector{0, 0, 0, 1};
  m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z, m.m[3][3] = 1.0f;
  mef_gp_settings(gp, MSE_MARKER);
  const MefGpView &view = mse_view();
  for (int k = 0; k < 4; ++k) {
    MIVector v[3];
    // Without a projection nothing is drawn, and a triangle with one corner that fails to project
    // is dropped whole.
    bool seen = view.project != nullptr;
    for (int c = 0; c < 3 && seen; ++c) {
      const ZglVector corner = at(m, mefMarkerCorners[c][0], mefMarkerCorners[c][1], 0.0f);
      seen = view.project(&v[c], &corner) == 0;
    }
    // Room for the tag and four quadwords is checked before the strip is opened, so a full packet
    // skips the triangle without leaving an open strip.
    if (seen && mef_gp_room(gp, 1 + 4) && mef_gp_open(gp, MARKER_PRIM, MARKER_REGS, 4)) {
      if (u128 *q = mef_gp_loop(gp)) {
        q[0] = mef_rgba(0, 96, 192, 255);
        for (int c = 0; c < 3; ++c) std::memcpy(&q[1 + c], &v[c], sizeof q[0]);
      }
      mef_gp_close(gp);
    }
    // Turned even when a triangle was skipped, so the others keep their quarter of the circle.
    MMathRotateMatrixZ(&m, &m, 90.0f * DEG);
  }
}

}  // extern "C"

// A null object gives kind -1 and so false. The pointers lead into the object's work, and the
// count tells how many of the 25 entries the kind filled.
bool mse_fork_for_tests(MSeObj *o, MseForkView *out) {
  const s32 kind = o ? mse_head(o).fire.kind : -1;
  if (kind != 1 && kind != 9) return false;
  const ForkWork &w = mse_work<ForkWork>(o);
  *out = {{w.pos[0], w.pos[1]}, {w.ang[0], w.ang[1]}, w.phase, w.start, fork_kind(o).n};
  return true;
}

PC_CODE_MAP(MSE_OVERLAY, P_SET_PHASE, MEfSetPhaseFlags);
PC_CODE_MAP(MSE_OVERLAY, P_DRAW_STEP, MEfDrawStepTrail);
PC_CODE_MAP(MSE_OVERLAY, P_ADVANCE, MEfAdvanceStep);
PC_CODE_MAP(MSE_OVERLAY, P_SET_PATH_PHASE, MEfSetPathPhaseFlags);
PC_CODE_MAP(MSE_OVERLAY, P_DRAW_PATH_STEP, MEfDrawPathStepTrail);
PC_CODE_MAP(MSE_OVERLAY, P_ADVANCE_SHORT, MEfAdvanceStepShort);
PC_CODE_MAP(MSE_OVERLAY, P_UPDATE_STATUS, MEfUpdatePathStatus);
PC_CODE_MAP(MSE_OVERLAY, P_DRAW_RINGS, MEfDrawHistoryRings);
PC_CODE_MAP(MSE_OVERLAY, P_ADVANCE_HISTORY, MEfAdvanceHistoryStep);
PC_CODE_MAP(MSE_OVERLAY, P_UPDATE_TRAIL, MEfUpdatePathTrail);
PC_CODE_MAP(MSE_OVERLAY, P_DRAW_TRAIL, MEfDrawPathTrail);
PC_CODE_MAP(MSE_OVERLAY, P_ADVANCE_PATH, MEfAdvancePathStep);
