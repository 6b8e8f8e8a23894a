// The spiral, spray and sway kinds of the programmed battle effects: eight
// ribbons winding from actor B to actor C (kind 2), twenty streaks of light
// falling from the sky onto the arena (kind 8), and five missiles shot out
// of actor A that swing about their launch point on widening circles
// (kind 10).
#include "game2/battle/presentation/mse_kind.h"
#include "platform/console/program.h"

using namespace mse_kind;

namespace {

// Each id passes from here to mse_set_passes in a create function and is tied to its function by
// PC_CODE_MAP at the end of the file, so a new pass needs all three. The ids must stay distinct;
// the thunder and wave kinds take theirs from 64 up.
enum : u32 {
  P_SPIRAL_PHASE = mse_proc(48),
  P_SPIRAL_DRAW = mse_proc(49),
  P_SPIRAL_ADVANCE = mse_proc(50),
  P_SPRAY_STEP = mse_proc(51),
  P_SPRAY_DRAW = mse_proc(52),
  P_SPRAY_ADVANCE = mse_proc(53),
  P_SWAY_UPDATE = mse_proc(54),
  P_SWAY_MODELS = mse_proc(55),
  P_SWAY_STRANDS = mse_proc(56),
  P_SWAY_ADVANCE = mse_proc(57),
};

// ---- Kind 2.
constexpr s32 SPIRAL_SAMPLES = 25, SPIRAL_STEPS = 8, SPIRAL_W = 10, SPIRAL_RIBBONS = 8;
constexpr f32 SPIRAL_HALF = 0.13f, SPIRAL_OUT = 0.4f;

// One entry per path sample. Positions and angles are written once at creation; the phase flags
// change as the effect runs and decide which samples are drawn.
struct SpiralWork {
  ZglVector pos[SPIRAL_SAMPLES];
  ZglVector ang[SPIRAL_SAMPLES];
  u16 phase[SPIRAL_SAMPLES];
};

// ---- Kind 8.
constexpr s32 STREAKS = 20, SPRAY_FALL = 30, SPRAY_TAIL_AFTER = 90, SPRAY_LAST = 120;
const Rgba mefSprayColors[2] = {{112, 96, 64, 255}, {112, 104, 80, 255}};
// Columns run from head to tail and end in 0, so a streak fades out towards its tail. Rows run
// from the middle line outwards, each fainter than the one before.
const s32 mefSprayAlphas[4][4] = {{255, 170, 85, 0}, {88, 58, 29, 0}, {56, 37, 18, 0}, {40, 26, 13, 0}};
// The seven lines of a streak: the row of alphas and the shift in pixels.
const s32 SPRAY_LINES[7][2] = {{0, 0}, {1, -1}, {1, 1}, {2, -2}, {2, 2}, {3, -3}, {3, 3}};
constexpr s32 PIXEL = 16;  // 12.4 screen X

// v1 is the step per frame of the fall and v2 the slower step after it. The struct holds nothing
// but vectors, since the test view gives its stride as a count of ZglVector.
struct Streak {
  ZglVector head, tail, v1, v2;
};
struct SprayWork {
  Streak streak[STREAKS];
};

// ---- Kind 10.
constexpr s32 SWAY = 5, SWAY_TRAIL = 7, SWAY_LAUNCH_LAST = 14, SWAY_TURN = 15, SWAY_FADE_AFTER = 75, SWAY_LAST = 82;
// A missile at or below this height drops out of the orbit: MEfUpdateSway keeps its matrix and
// MEfAdvanceSway no longer moves it.
constexpr f32 SWAY_FLOOR = 0.02f;
const ZglVector mefSwayArmAngles = {1.5707964f, 1.5707964f, 1.5707964f, 1.0f};
const ZglVector mefSwayEdgePoints[2] = {{-0.018f, 0, 0, 1}, {0.018f, 0, 0, 1}};
const char mefStencilModelNameA[] = "missile.pxy";
constexpr u64 mefStencilAlphaA = 0x44;

// speed and roll drive the launch, counts 0 to 14. orbit, distance, step and swing drive the orbit
// and get their values in MEfUpdateSway at count 15, which therefore has to run before
// MEfAdvanceSway reads them at that same count.
struct SwayWork {
  ZglMatrix missile[SWAY];
  ZglVector trail[SWAY][SWAY_TRAIL];
  ZglVector orbit[SWAY];
  ZglVector launch;
  f32 distance[SWAY], step[SWAY], swing[SWAY], roll[SWAY];
  f32 speed, transparency;
};

}  // namespace

extern "C" {

// ---- Kind 2.

void MEfBuildSpiralCurve(MefPathCurve *c, const ZglMatrix *m) { MEfBuildHistoryCurve(c, m); }

// Reads the shared mefPathCurve, so the curve must be built just before this call. Once the
// samples are in the work area the effect no longer needs the curve.
void MEfFillSpiralKeys(MSeObj *o) {
  SpiralWork &w = mse_work<SpiralWork>(o);
  MEfBuildPathSamples(&mefPathCurve, SPIRAL_SAMPLES, SPIRAL_STEPS, w.pos, w.ang);
}

void MEfSetSpiralPhaseFlags(MSeObj *o) { phase_set(o, mse_work<SpiralWork>(o).phase, SPIRAL_W); }

void MEfDrawSpiralStrips(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const SpiralWork &w = mse_work<SpiralWork>(o);
  mef_gp_settings(&h.gp, MSE_ADDITIVE);
  for (s32 j = 0; j < SPIRAL_RIBBONS; ++j) {
    Ribbon rb(&h.gp);
    // The ribbons start 45 degrees apart, so eight of them close the circle, and the whole set
    // turns back 3 degrees per count. With counter 10, ribbon 2 starts at -30 + 90 = 60 degrees
    // and has reached 150 at sample 3.
    f32 roll = (-(f32)h.counter * 3.0f + (f32)j * 45.0f) * DEG;
    // The roll grows in the loop header so that unlit samples, skipped by continue, still add
    // their 30 degrees; otherwise the twist would slide as the lit part moves.
    for (s32 i = 0; i < SPIRAL_SAMPLES; ++i, roll += 30.0f * DEG) {
      if (!(w.phase[i] & PHASE_LIT)) continue;
      // At either end of the path or of the lit part both edges fall on one point, which tapers
      // the ribbon instead of cutting it square.
      const bool flat = i == 0 || i == SPIRAL_SAMPLES - 1 || (w.phase[i] & PHASE_ENDS);
      const f32 half = flat ? 0.0f : SPIRAL_HALF;
      ZglVector angles = w.ang[i];
      angles.z = roll;
      const ZglMatrix m = frame_of(angles, w.pos[i]);
      rb.pair(at(m, SPIRAL_OUT, 0.0f, half), {0, 64, 128, 192}, at(m, SPIRAL_OUT, 0.0f, -half), {0, 0, 128, 48});
    }
  }
  MGsGPTerm(&h.gp);
}

void MEfAdvanceSpiral(MSeObj *o) { phase_advance(o, mse_work<SpiralWork>(o).phase, SPIRAL_SAMPLES, SPIRAL_W); }

s32 MEfCreateSpiral(MSeObj *o) {
  // Refuses before begin_kind, so a 0 means that nothing was set up.
  if (!has_actors(o, true, true)) return 0;
  begin_kind<SpiralWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  ZglMatrix m;
  MSeGetActorMatrix(&m, f.actorB, f.pointB);
  MEfHermitePathInit(&mefPathCurve, 4);
  MEfGetActorCoord(&mefPathCurve.keys[0], f.actorB, f.pointB);
  MEfGetActorCoord(&mefPathCurve.keys[3], f.actorC, f.pointC);
  // The build takes the end keys 0 and 3 and the matrix of actor B, so it comes after them and
  // before the sampling.
  MEfBuildSpiralCurve(&mefPathCurve, &m);
  MEfFillSpiralKeys(o);
  mse_set_passes(o, P_SPIRAL_PHASE, 0, P_SPIRAL_DRAW, P_SPIRAL_ADVANCE);
  return 1;
}

// ---- Kind 8.

void MEfStepSprayPoints(MSeObj *o) {
  // Only the stepping stops in a pause. MEfDrawSpray has no such test, so the streaks stand still
  // but stay visible.
  if (mse_paused()) return;
  const s32 c = mse_head(o).counter;
  for (Streak &s : mse_work<SprayWork>(o).streak) {
    // Thirty steps of v1, at counts 0 to 29, bring the head from height 30 to 0. After that v2
    // carries it on below the ground at a third of the speed.
    const ZglVector &v = c < SPRAY_FALL ? s.v1 : s.v2;
    s.head = {s.head.x + v.x, s.head.y + v.y, s.head.z + v.z, 1.0f};
    // The tail waits at the top until count 90, then falls at full speed through counts 91 to 120,
    // reaching the ground on the last count.
    if (c > SPRAY_TAIL_AFTER) s.tail = {s.tail.x + s.v1.x, s.tail.y + s.v1.y, s.tail.z + s.v1.z, 1.0f};
  }
}

void MEfDrawSpray(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const SprayWork &w = mse_work<SprayWork>(o);
  const MefGpView &view = mse_view();
  mef_gp_settings(&h.gp, MSE_ADDITIVE);
  for (s32 n = 0; n < STREAKS; ++n) {
    const Streak &s = w.streak[n];
    MIVector v[4];
    s32 hold = 0;
    for (s32 k = 0; k < 4; ++k) {
      const ZglVector p = lerp(s.head, s.tail, (f32)k / 3.0f);
      v[k] = {0, 0, 0, (s32)MEF_NO_KICK};
      // A point that can't be projected must not end a line, and neither may the point after it,
      // whose line would start there. If point 1 fails, points 1 and 2 are both marked and only
      // the stretch from 2 to 3 is left.
      if (!view.project || view.project(&v[k], &p)) {
        v[k].w = (s32)MEF_NO_KICK, hold = 1;
      } else if (hold > 0) {
        --hold, v[k].w = (s32)MEF_NO_KICK;
      }
    }
    // Picked anew on each draw, so a streak flickers between the two tints.
    const Rgba c = mefSprayColors[MMathRandomNext() & 1];
    for (const s32 *line : SPRAY_LINES) {
      // Room is asked for one quadword plus a colour and a position for each of four points, nine
      // in all. When it runs out, the streak's other lines are dropped.
      if (!mef_gp_room(&h.gp, 1 + 4 * 2) || !mef_gp_open(&h.gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2)) break;
      for (s32 k = 0; k < 4; ++k) {
        u128 *q = mef_gp_loop(&h.gp);
        if (!q) break;
        // Shifting a copy in screen units keeps the lines the same number of pixels apart at any
        // distance, and each shift starts from the unmoved point. A shift of -3 is -48 units.
        MIVector p = v[k];
        p.x += line[1] * PIXEL;
        q[0] = mef_rgba(c.r, c.g, c.b, mefSprayAlphas[line[0]][k]);
        std::memcpy(&q[1], &p, sizeof q[1]);
      }
      mef_gp_close(&h.gp);
    }
    if (n == STREAKS / 2 - 1 || n == STREAKS - 1) MGsGPTerm(&h.gp);
  }
}

void MEfAdvanceSpray(MSeObj *o) {
  if (mse_paused()) return;
  MSeObjHead &h = mse_head(o);
  h.counter = (s16)(h.counter + 1);
  if (h.counter > SPRAY_LAST) MSeObjRequestFree(o);
}

s32 MEfCreateSpray(MSeObj *o) {
  SprayWork &w = begin_kind<SprayWork>(o);
  for (Streak &s : w.streak) {
    const f32 a = MMathMakeRandom2PI();
    // The radius starts at 1, which keeps the middle of the arena free. No actor is involved: the
    // circle lies about the world origin, so this kind always starts.
    const f32 r = 1.0f + 13.5f * MMathMakeRandom();
    const f32 x = r * cmn_vu0_trig(CMN_VU0_COS, a, false), z = r * cmn_vu0_trig(CMN_VU0_SIN, a, false);
    const ZglVector start = {x, 30.0f, z, 1.0f};
    const f32 ex = x + 0.5f * MMathMakeRandomSigned();
    const f32 ez = z + 0.5f * MMathMakeRandomSigned();
    const ZglVector end = {ex, 0.0f, ez, 1.0f};
    s.head = s.tail = start;
    // The factor is 1 / 30 and must match SPRAY_FALL, or the head would change speed above or
    // below the ground.
    MMathSubVectorMulS(&s.v1, &end, &start, 0.033333335f);
    s.v2 = {0.333f * s.v1.x, 0.333f * s.v1.y, 0.333f * s.v1.z, 1.0f};
  }
  mse_set_passes(o, P_SPRAY_STEP, 0, P_SPRAY_DRAW, P_SPRAY_ADVANCE);
  return 1;
}

// ---- Kind 10.

void MEfAdvanceSway(MSeObj *o) {
  if (mse_paused()) return;
  MSeObjHead &h = mse_head(o);
  SwayWork &w = mse_work<SwayWork>(o);
  const s32 c = h.counter;
  if (c <= SWAY_LAUNCH_LAST) {
    const ZglVector ahead = {0.0f, 0.0f, w.speed, 1.0f};
    for (s32 m = 0; m < SWAY; ++m) {
      MMathTranslateMatrix(&w.missile[m], &w.missile[m], &ahead);
      // The roll is applied before it grows. It starts at 1 degree per frame and is multiplied by
      // 1.85 at counts 0 to 5, which ends near 40 degrees per frame.
      MMathRotateMatrixZ(&w.missile[m], &w.missile[m], w.roll[m]);
      if (c <= 5) w.roll[m] *= 1.85f;
    }
    // Shared by all five, so it drops only after the loop. The steps 0.5, 0.325 and so on add up
    // to about 1.43 units over the 15 launch frames.
    w.speed *= 0.65f;
  } else {
    for (s32 m = 0; m < SWAY; ++m) {
      if (w.missile[m].m[3][1] <= SWAY_FLOOR) continue;
      // The matrix is rebuilt from the launch point each frame instead of being turned further.
      // Moving out along the orbit direction comes before the arm angles, so those turn the
      // missile without shifting it.
      ZglMatrix f;
      MMathRotateMatrixYX(&f, nullptr, &w.orbit[m]);
      set_translation(f, w.launch);
      const ZglVector out = {0.0f, 0.0f, w.distance[m], 1.0f};
      MMathTranslateMatrix(&f, &f, &out);
      MMathRotateMatrixXY(&w.missile[m], &f, &mefSwayArmAngles);
      w.distance[m] += w.step[m];
      w.step[m] *= 1.05f;
      w.orbit[m].y += w.swing[m];
      w.swing[m] *= 0.992f;
    }
  }
  h.counter = (s16)(c + 1);
  if (h.counter > SWAY_LAST) MSeObjRequestFree(o);
}

void MEfUpdateSway(MSeObj *o) {
  if (mse_paused()) return;
  SwayWork &w = mse_work<SwayWork>(o);
  const s32 c = mse_head(o).counter;
  for (s32 m = 0; m < SWAY; ++m) {
    const ZglVector p = translation(w.missile[m]);
    if (c > SWAY_TURN) {
      // The newest point sits at index 0 and the oldest falls off the end. The ranges overlap,
      // hence memmove.
      std::memmove(&w.trail[m][1], &w.trail[m][0], sizeof(ZglVector) * (SWAY_TRAIL - 1));
      w.trail[m][0] = p;
    } else if (c == SWAY_TURN) {
      // Distance and angles are measured from where the missile is now, so the first orbit frame
      // puts it back on the same spot without a jump.
      w.distance[m] = MMathCalcDist(&w.launch, &p);
      w.step[m] = 0.1f;
      MMathCalcAngle(&w.orbit[m], &w.launch, &p);
      const f32 swing = (16.0f + 4.0f * MMathMakeRandomSigned()) * DEG;
      w.swing[m] = (MMathRandomNext() & 1) ? -swing : swing;
      // A missile too low to orbit keeps the matrix it came down with.
      if (p.y > SWAY_FLOOR) {
        MMathRotateMatrixYX(&w.missile[m], nullptr, &w.orbit[m]);
        set_translation(w.missile[m], p);
      }
      for (ZglVector &t : w.trail[m]) t = p;
    }
  }
  // Seven frames, counts 76 to 82, bring this to about 0.21. Only the models use it; the strands
  // don't.
  if (c > SWAY_FADE_AFTER) w.transparency *= 0.8f;
}

void MEfDrawSwayMissiles(MSeObj *o) {
  const SwayWork &w = mse_work<SwayWork>(o);
  salvo_models(o, mefStencilModelNameA, w.missile, SWAY, mefStencilAlphaA, w.transparency);
}

void MEfDrawSwayStrands(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const SwayWork &w = mse_work<SwayWork>(o);
  mef_gp_settings(&h.gp, MSE_ADDITIVE_TESTED);
  for (s32 m = 0; m < SWAY; ++m) {
    // Just the translation changes from point to point, so the whole strand takes the missile's
    // present orientation.
    ZglMatrix f = w.missile[m];
    trail_strip(&h.gp, SWAY_TRAIL, [&](Strand &s, s32 k, Rgba c) {
      set_translation(f, w.trail[m][k]);
      const ZglVector &l = mefSwayEdgePoints[0], &r = mefSwayEdgePoints[1];
      s.pair(c, at(f, l.x, l.y, l.z), at(f, r.x, r.y, r.z));
    });
  }
  MGsGPTerm(&h.gp);
}

s32 MEfCreateSway(MSeObj *o) {
  SwayWork &w = begin_kind<SwayWork>(o);
  const ZglMatrix m = launch_frame(o);
  w.launch = translation(m);
  for (s32 k = 0; k < SWAY; ++k) {
    fan_out(&w.missile[k], m, 0.6981317f, 0.6981317f);
    // With every point on the launch position the strand has no length during the launch.
    for (ZglVector &t : w.trail[k]) t = w.launch;
    w.roll[k] = (MMathRandomNext() & 1) ? -DEG : DEG;
  }
  w.speed = 0.5f;
  w.transparency = 1.0f;
  mse_set_passes(o, P_SWAY_UPDATE, P_SWAY_MODELS, P_SWAY_STRANDS, P_SWAY_ADVANCE);
  return 1;
}

}  // extern "C"

bool mse_spray_for_tests(MSeObj *o, MseSprayView *out) {
  if (!o || mse_head(o).fire.kind != 8) return false;
  const SprayWork &w = mse_work<SprayWork>(o);
  *out = {&w.streak[0].head, &w.streak[0].tail, &w.streak[0].v1, (s32)(sizeof(Streak) / sizeof(ZglVector))};
  return true;
}

bool mse_sway_for_tests(MSeObj *o, MseSwayView *out) {
  if (!o || mse_head(o).fire.kind != 10) return false;
  const SwayWork &w = mse_work<SwayWork>(o);
  // These point into the work area and hold only as long as the effect does.
  for (s32 m = 0; m < SWAY; ++m) out->missile[m] = &w.missile[m];
  out->trail = w.trail;
  out->launch = w.launch;
  return true;
}

PC_CODE_MAP(MSE_OVERLAY, P_SPIRAL_PHASE, MEfSetSpiralPhaseFlags);
PC_CODE_MAP(MSE_OVERLAY, P_SPIRAL_DRAW, MEfDrawSpiralStrips);
PC_CODE_MAP(MSE_OVERLAY, P_SPIRAL_ADVANCE, MEfAdvanceSpiral);
PC_CODE_MAP(MSE_OVERLAY, P_SPRAY_STEP, MEfStepSprayPoints);
PC_CODE_MAP(MSE_OVERLAY, P_SPRAY_DRAW, MEfDrawSpray);
PC_CODE_MAP(MSE_OVERLAY, P_SPRAY_ADVANCE, MEfAdvanceSpray);
PC_CODE_MAP(MSE_OVERLAY, P_SWAY_UPDATE, MEfUpdateSway);
PC_CODE_MAP(MSE_OVERLAY, P_SWAY_MODELS, MEfDrawSwayMissiles);
PC_CODE_MAP(MSE_OVERLAY, P_SWAY_STRANDS, MEfDrawSwayStrands);
PC_CODE_MAP(MSE_OVERLAY, P_SWAY_ADVANCE, MEfAdvanceSway);
