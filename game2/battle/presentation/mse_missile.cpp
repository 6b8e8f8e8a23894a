// The missile, smoke and model kinds of the programmed battle effects: the
// salvo of five stencil missiles with their trails (kind 11), the arcing
// missile model leaving a smoke ring (kind 5) and the twisting line tube
// from actor B on past actor C (kind 6).
#include "game2/battle/presentation/mse_kind.h"
#include "platform/console/program.h"

using namespace mse_kind;

namespace {

// Each create hands these ids to mse_set_passes, and the PC_CODE_MAP lines at the end of the file
// tie each id to its procedure. A new pass needs an entry in both places.
enum : u32 {
  P_SALVO_UPDATE = mse_proc(32),
  P_SALVO_MODELS = mse_proc(33),
  P_SALVO_STRIPS = mse_proc(34),
  P_SALVO_ADVANCE = mse_proc(35),
  P_SMOKE_UPDATE = mse_proc(36),
  P_SMOKE_MODEL = mse_proc(37),
  P_SMOKE_QUADS = mse_proc(38),
  P_SMOKE_ADVANCE = mse_proc(39),
  P_TUBE_PHASE = mse_proc(40),
  P_TUBE_DRAW = mse_proc(41),
  P_TUBE_ADVANCE = mse_proc(42),
};

// ---- Kind 11: the salvo.
constexpr s32 SALVO = 5, TRAIL = 7, SALVO_FADE_AFTER = 60, SALVO_LAST = 67;
// Height (Y of the matrix's place) at or below which MEfAdvanceMissileTrail stops moving a
// missile.
constexpr f32 FLIGHT_FLOOR = 0.02f;
const ZglVector mefStencilEdgeOffsets[2] = {{-0.018f, 0, 0, 1}, {0.018f, 0, 0, 1}};
const ZglVector mefStencilDrift = {0, 0, 0.8f, 1};
constexpr u64 mefStencilAlphaB = 0x44;
const char mefStencilModelNameB[] = "missile.pxy";

// edge is indexed by missile, side and age, with age 0 the newest. begin_kind clears this block
// with memset, so it has to stay plain data.
struct SalvoWork {
  ZglMatrix missile[SALVO];
  f32 roll[SALVO];
  ZglVector edge[SALVO][2][TRAIL];
  f32 transparency;
};

// ---- Kind 5: the arcing missile with smoke.
constexpr s32 ARC_SAMPLES = 29, ARC_STEPS = 7, ARC_LAST_FLIGHT = 28, ARC_LAST = 37;
constexpr s32 SMOKE_ROWS = 9, SMOKE_PUFFS = 5;
constexpr f32 CORNER_REACH = 1.4142135f;
const ZglVector mefTrailModelScale = {0.25f, 0.25f, 0.5f, 1};
const f32 sztbl_0[SMOKE_ROWS] = {0.1f, 0.13f, 0.16f, 0.18f, 0.2f, 0.22f, 0.24f, 0.26f, 0.22f};
const u8 coltbl_1_alpha[SMOKE_ROWS] = {120, 128, 128, 128, 128, 128, 128, 120, 112};  // RGB 128 each

// pos and ang hold the whole flight, worked out at creation and indexed by the frame counter.
// current and previous are the two ends of the last step, between which smoke is recorded.
struct ArcWork {
  ZglVector pos[ARC_SAMPLES];
  ZglVector ang[ARC_SAMPLES];
  ZglVector current, previous;
  s16 flags[SMOKE_ROWS];
  ZglVector puff[SMOKE_ROWS][SMOKE_PUFFS];
  f32 angle[SMOKE_ROWS][SMOKE_PUFFS];
};

// ---- Kind 6: the tube.
constexpr s32 TUBE_SAMPLES = 25, TUBE_STEPS = 8, TUBE_W = 30, TUBE_STRANDS = 16;

struct TubeWork {
  ZglVector pos[TUBE_SAMPLES];
  ZglVector ang[TUBE_SAMPLES];
  u16 phase[TUBE_SAMPLES];
};

// A view of the smoke arrays inside the object's work. It owns nothing and holds good only as long
// as the object does.
MefSmokeRing ring(ArcWork &w) { return {SMOKE_ROWS, SMOKE_PUFFS, w.flags, &w.puff[0][0], &w.angle[0][0]}; }

}  // namespace

extern "C" {

// ---- Kind 11.

void MEfUpdateMissileTrail(MSeObj *o) {
  // The draw passes have no such test, so a paused salvo stays on screen with its trail unchanged.
  if (mse_paused()) return;
  SalvoWork &w = mse_work<SalvoWork>(o);
  for (s32 m = 0; m < SALVO; ++m)
    for (s32 e = 0; e < 2; ++e) {
      // Ages the trail by one place: entries 0 to 5 move to 1 to 6 and the oldest drops out. The
      // ranges overlap, hence memmove.
      std::memmove(&w.edge[m][e][1], &w.edge[m][e][0], sizeof(ZglVector) * (TRAIL - 1));
      const ZglVector &off = mefStencilEdgeOffsets[e];
      // The two edges lie 0.018 to either side on the missile's own X axis, so the strip is 0.036
      // wide and twists as the missile rolls.
      w.edge[m][e][0] = at(w.missile[m], off.x, off.y, off.z);
    }
  // Frames 61 to 67 multiply seven times, ending near 0.21 (0.8 to the 7th). This fades the
  // models; the strips do not read transparency.
  if (mse_head(o).counter > SALVO_FADE_AFTER) w.transparency *= 0.8f;
}

void MEfDrawTrailMissiles(MSeObj *o) {
  const SalvoWork &w = mse_work<SalvoWork>(o);
  salvo_models(o, mefStencilModelNameB, w.missile, SALVO, mefStencilAlphaB, w.transparency);
}

void MEfDrawTrailStrips(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const SalvoWork &w = mse_work<SalvoWork>(o);
  mef_gp_settings(&h.gp, MSE_ADDITIVE_TESTED);
  // One strand a missile. With integer division the alphas of the seven points run 160, 104, 67,
  // 43, 27, 17, 11 from the missile backwards.
  for (s32 m = 0; m < SALVO; ++m)
    trail_strip(&h.gp, TRAIL, [&](Strand &s, s32 k, Rgba c) { s.pair(c, w.edge[m][0][k], w.edge[m][1][k]); });
  MGsGPTerm(&h.gp);
}

void MEfAdvanceMissileTrail(MSeObj *o) {
  if (mse_paused()) return;
  SalvoWork &w = mse_work<SalvoWork>(o);
  for (s32 m = 0; m < SALVO; ++m) {
    // A landed missile neither moves nor rolls, but the update pass goes on recording its edges,
    // so the trail draws in to the missile over the next frames.
    if (w.missile[m].m[3][1] <= FLIGHT_FLOOR) continue;
    // The drift is 0.8 along the missile's own Z. The roll that follows turns about that same
    // axis, so the flight stays straight while the edges spiral.
    MMathTranslateMatrix(&w.missile[m], &w.missile[m], &mefStencilDrift);
    MMathRotateMatrixZ(&w.missile[m], &w.missile[m], w.roll[m]);
  }
  MSeObjHead &h = mse_head(o);
  h.counter = (s16)(h.counter + 1);
  if (h.counter > SALVO_LAST) MSeObjRequestFree(o);
}

// Every missile gets its own heading, within 5 degrees of yaw and 3 of pitch, and its own roll of
// up to 12 degrees a frame either way.
s32 MEfCreateMissileTrail(MSeObj *o) {
  SalvoWork &w = begin_kind<SalvoWork>(o);
  const ZglMatrix m = launch_frame(o);
  for (s32 k = 0; k < SALVO; ++k) {
    fan_out(&w.missile[k], m, 0.08726646f, 0.05235988f);
    w.roll[k] = MMathMakeRandomSigned() * 0.20943952f;
    // All seven trail points start at the launch place. Left at the cleared zeros, the first
    // strips would stretch to the world origin.
    for (s32 e = 0; e < 2; ++e)
      for (ZglVector &p : w.edge[k][e]) p = translation(w.missile[k]);
  }
  w.transparency = 1.0f;
  mse_set_passes(o, P_SALVO_UPDATE, P_SALVO_MODELS, P_SALVO_STRIPS, P_SALVO_ADVANCE);
  return 1;
}

// ---- Kind 5.

void MEfBuildTepodonArcKeys(MefPathCurve *c, const ZglVector *a, const ZglVector *b) {
  // Five keys: the two ends, and points 3, 15 and 40 % of the way lifted above the straight line.
  // With both ends at height 0 the heights run 0, 1.6, 3.0, 2.8, 0: a steep climb, then a long
  // descent.
  MEfHermitePathInit(c, 5);
  const f32 share[3] = {0.03f, 0.15f, 0.4f}, rise[3] = {1.6f, 3.0f, 2.8f};
  c->keys[0] = *a;
  for (int k = 0; k < 3; ++k) {
    c->keys[1 + k] = lerp(*a, *b, share[k]);
    c->keys[1 + k].y += rise[k];
  }
  c->keys[4] = *b;
  c->keys[4].w = 1.0f;
}

void MEfFillTepodonSamples(MSeObj *o) {
  ArcWork &w = mse_work<ArcWork>(o);
  // Four segments of 7 steps plus the first point give the 29 samples. mefPathCurve is shared by
  // the kinds, so its keys must be built just before this call; afterwards the object needs only
  // its own samples.
  sample_curve(&mefPathCurve, ARC_SAMPLES, ARC_STEPS, w.pos);
  orient(w.pos, ARC_SAMPLES, 0.0f, w.ang);
  w.current = w.previous = w.pos[0];
}

void updateSmoke(MSeObj *o) {
  if (mse_paused()) return;
  ArcWork &w = mse_work<ArcWork>(o);
  const MefSmokeRing r = ring(w);
  // The shift comes before the range check so the smoke goes on ageing after the flight. Frames 29
  // to 37 record nothing and shift nine times, once for each row.
  mef_smoke_shift(r);
  const s32 c = mse_head(o).counter;
  if (c > ARC_LAST_FLIGHT || c < 0) return;
  ZglMatrix frame;
  MMathRotateMatrixYX(&frame, nullptr, &w.ang[c]);
  mef_smoke_record(r, SMOKE_PUFFS, w.current, w.previous, frame, {MMathMakeRandom, MMathMakeRandom2PI});
}

void MEfDrawTepodonModel(MSeObj *o) {
  const s32 c = mse_head(o).counter;
  if (c < 0 || c > ARC_LAST_FLIGHT) return;
  const ArcWork &w = mse_work<ArcWork>(o);
  EffectTexPrm prm;
  if (!image("tepodon.pxy", o->mapperId, &prm)) return;
  ZglMatrix m;
  MMathRotateMatrixYXZ(&m, nullptr, &w.ang[c]);
  // Scales the model along its own axes. The place is written afterwards and so is not affected by
  // the scale.
  MMathScaleMatrix(&m, &m, &mefTrailModelScale);
  set_translation(m, w.pos[c]);
  submit_model(prm, m, 0, 1.0f);
}

void MEfDrawRotatedQuads(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  ArcWork &w = mse_work<ArcWork>(o);
  EffectTexPrm prm;
  image("kemuri01_.bmp", 0, &prm);
  mef_gp_env(&h.gp, true);  // the textured-quads block
  // The look carries a bare pointer to prm.tex0, which the callback reads for whichever puff it is
  // asked about, so prm must live until the draw returns.
  const MefSmokeLook look = {sztbl_0, coltbl_1_alpha, 128, 128, 128,
                             [](const void *c, s32, s32) { return *static_cast<const u64 *>(c); },
                             &prm.tex0, true, CORNER_REACH};
  mef_smoke_draw(mse_view(), &h.gp, ring(w), SMOKE_PUFFS, look);
  MGsGPTerm(&h.gp);
}

void MEfAdvanceTepodon(MSeObj *o) {
  if (mse_paused()) return;
  MSeObjHead &h = mse_head(o);
  ArcWork &w = mse_work<ArcWork>(o);
  // Counts first, then steps the place: at counter c the next update sees current = pos[c] and
  // previous = pos[c - 1]. Past 28 both stay put, and the object is released when the counter
  // reaches 38.
  const s32 c = h.counter = (s16)(h.counter + 1);
  if (c <= ARC_LAST_FLIGHT) {
    w.previous = w.current;
    w.current = w.pos[c];
  } else if (c > ARC_LAST) {
    MSeObjRequestFree(o);
  }
}

s32 MEfCreateTepodon(MSeObj *o) {
  // Tested before begin_kind, so a refused create has opened no packet and cleared no work.
  if (!has_actors(o, false, true)) return 0;
  begin_kind<ArcWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  ZglVector a, b;
  MEfGetActorCoord(&a, f.actorA, f.pointA);
  MEfGetActorCoord(&b, f.actorC, f.pointC);
  const f32 t = MMathMakeRandomPI();
  // Scatters the end point by up to 2 units in the X-Y plane. The distance is signed, so a
  // negative m lands on the opposite side of the target; Z is left alone.
  const f32 m = 2.0f * MMathMakeRandomSigned();
  b.x += m * cmn_vu0_trig(CMN_VU0_COS, t, false);
  b.y += m * cmn_vu0_trig(CMN_VU0_SIN, t, false);
  MEfBuildTepodonArcKeys(&mefPathCurve, &a, &b);
  MEfFillTepodonSamples(o);
  mse_set_passes(o, P_SMOKE_UPDATE, P_SMOKE_MODEL, P_SMOKE_QUADS, P_SMOKE_ADVANCE);
  return 1;
}

// ---- Kind 6.

void MEfMakeFlagWindowPath(MefPathCurve *c, const ZglVector *a, const ZglVector *cc, const ZglMatrix *m) {
  // Four keys: the start, a point half the distance ahead of it along the Z of m, the target, and
  // a point as far again beyond the target, so the tube runs on past it.
  MEfHermitePathInit(c, 4);
  const f32 d = MMathCalcDist(a, cc);
  c->keys[0] = *a;
  c->keys[1] = at(*m, 0.0f, 0.0f, d / 2.0f);
  c->keys[2] = *cc;
  c->keys[0].w = c->keys[2].w = 1.0f;
  ZglVector g1, g2;
  MMathCalcAngle(&g1, &c->keys[0], &c->keys[1]);
  MMathCalcAngle(&g2, &c->keys[1], &c->keys[2]);
  const f32 k = 1.0f + MMathMakeRandom();
  // Carries the bend on beyond the target. If the heading turns from 0 to 0.3 and k is 1.5, the
  // last stretch heads 0.3 + 0.3 * 1.5 = 0.75. Z stays 0, so there is no roll.
  const ZglVector g = {g2.x + (g2.x - g1.x) * k, g2.y + (g2.y - g1.y) * k, 0.0f, 1.0f};
  ZglMatrix r;
  MMathRotateMatrixYX(&r, nullptr, &g);
  set_translation(r, *cc);
  c->keys[3] = at(r, 0.0f, 0.0f, d / 2.0f);
}

void MEfFillFlagWindowSamples(MSeObj *o) {
  TubeWork &w = mse_work<TubeWork>(o);
  // Three segments of 8 steps plus the first point give 25 samples.
  sample_curve(&mefPathCurve, TUBE_SAMPLES, TUBE_STEPS, w.pos);
  orient(w.pos, TUBE_SAMPLES, 0.0f, w.ang);
}

// With a window of 30 over 25 samples the whole tube is lit from frame 24 to 29, then goes dark
// from its start onward.
void MEfSetFlagWindowPhaseFlags(MSeObj *o) { phase_set(o, mse_work<TubeWork>(o).phase, TUBE_W); }

void MEfDrawFlagWindow(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const TubeWork &w = mse_work<TubeWork>(o);
  const s32 c = h.counter;
  mef_gp_settings(&h.gp, MSE_ADDITIVE);
  for (s32 j = 0; j < TUBE_STRANDS; ++j) {
    // A new strip for each strand, so the last vertex of one is not joined to the first of the
    // next.
    Line line(&h.gp);
    // 16 strands 22.5 degrees apart make the full circle, which turns back 6 degrees a frame.
    const f32 roll = (-(f32)c * 6.0f + (f32)j * 22.5f) * DEG;
    for (s32 i = 0; i < TUBE_SAMPLES; ++i) {
      if (!(w.phase[i] & PHASE_LIT)) continue;
      // The radius swings between 0.05 and 0.45 with a period of six samples: i - c = -3 gives
      // 0.05, -6 gives 0.45. As it depends on i - c, the bulges move one sample a frame. At the
      // window's ends it is 0, closing the tube to a point.
      const f32 r = (w.phase[i] & PHASE_ENDS)
                        ? 0.0f
                        : 0.2f * cmn_vu0_trig(CMN_VU0_COS, (f32)(i - c) * 60.0f * DEG, false) + 0.25f;
      ZglVector angles = w.ang[i];
      angles.z = roll;
      line.point(at(frame_of(angles, w.pos[i]), r, 0.0f, 0.0f), {64, 0, 0, 255});
    }
  }
  MGsGPTerm(&h.gp);
}

void MEfAdvanceFlagWindow(MSeObj *o) { phase_advance(o, mse_work<TubeWork>(o).phase, TUBE_SAMPLES, TUBE_W); }

s32 MEfCreateFlagWindow(MSeObj *o) {
  if (!has_actors(o, true, true)) return 0;
  begin_kind<TubeWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  ZglVector a, c;
  ZglMatrix m;
  MEfGetActorCoord(&a, f.actorB, f.pointB);
  MEfGetActorCoord(&c, f.actorC, f.pointC);
  MSeGetActorMatrix(&m, f.actorB, f.pointB);
  MEfMakeFlagWindowPath(&mefPathCurve, &a, &c, &m);
  MEfFillFlagWindowSamples(o);
  mse_set_passes(o, P_TUBE_PHASE, 0, P_TUBE_DRAW, P_TUBE_ADVANCE);
  return 1;
}

}  // extern "C"

// The kind is checked because the same work area is read as a different struct for each kind. The
// view points into that area and must not outlive the object.
bool mse_salvo_for_tests(MSeObj *o, MseSalvoView *out) {
  if (!o || mse_head(o).fire.kind != 11) return false;
  const SalvoWork &w = mse_work<SalvoWork>(o);
  for (s32 m = 0; m < SALVO; ++m) out->missile[m] = &w.missile[m];
  out->edge = w.edge;
  out->transparency = w.transparency;
  return true;
}

bool mse_arc_for_tests(MSeObj *o, MseArcView *out) {
  if (!o || mse_head(o).fire.kind != 5) return false;
  const ArcWork &w = mse_work<ArcWork>(o);
  *out = {w.pos, w.flags, &w.puff[0][0]};
  return true;
}

// Each procedure reads the work as its own struct, so an id must map to one that fits the create
// using it.
PC_CODE_MAP(MSE_OVERLAY, P_SALVO_UPDATE, MEfUpdateMissileTrail);
PC_CODE_MAP(MSE_OVERLAY, P_SALVO_MODELS, MEfDrawTrailMissiles);
PC_CODE_MAP(MSE_OVERLAY, P_SALVO_STRIPS, MEfDrawTrailStrips);
PC_CODE_MAP(MSE_OVERLAY, P_SALVO_ADVANCE, MEfAdvanceMissileTrail);
PC_CODE_MAP(MSE_OVERLAY, P_SMOKE_UPDATE, updateSmoke);
PC_CODE_MAP(MSE_OVERLAY, P_SMOKE_MODEL, MEfDrawTepodonModel);
PC_CODE_MAP(MSE_OVERLAY, P_SMOKE_QUADS, MEfDrawRotatedQuads);
PC_CODE_MAP(MSE_OVERLAY, P_SMOKE_ADVANCE, MEfAdvanceTepodon);
PC_CODE_MAP(MSE_OVERLAY, P_TUBE_PHASE, MEfSetFlagWindowPhaseFlags);
PC_CODE_MAP(MSE_OVERLAY, P_TUBE_DRAW, MEfDrawFlagWindow);
PC_CODE_MAP(MSE_OVERLAY, P_TUBE_ADVANCE, MEfAdvanceFlagWindow);
