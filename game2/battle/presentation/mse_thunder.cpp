// The thunder and wave kinds of the programmed battle effects: the thunder
// of 25 samples from actor B to actor C (kind 3), the overshooting thunder
// of 31 samples with its end marker (kind 4), both moving spark models
// along the path and glowing quads at and behind the head, and the wave, a
// fan of ten ribbon arcs from actor A to actor C (kind 7).
#include "game2/battle/presentation/mse_kind.h"
#include "game2/effect/sef_entry.h"
#include "platform/console/program.h"

using namespace mse_kind;

namespace {

// Kinds 3 and 4 each have their own spark, quad and advance ids although the work is done in
// shared helpers; kind 7 has a mode pass in place of a model pass.
enum : u32 {
  P_T25_SPARKS = mse_proc(64),
  P_T25_QUADS = mse_proc(65),
  P_T25_ADVANCE = mse_proc(66),
  P_T31_SPARKS = mse_proc(67),
  P_T31_QUADS = mse_proc(68),
  P_T31_ADVANCE = mse_proc(69),
  P_WAVE_MODE = mse_proc(70),
  P_WAVE_DRAW = mse_proc(71),
  P_WAVE_ADVANCE = mse_proc(72),
};

constexpr f32 PI = 3.1415927f;
constexpr f32 CORNER_REACH = 1.4142135f;
constexpr s32 AGES = 4;
// Indexed by age, the number of samples behind the head: the glow shrinks from 1.0 at the head to
// 0.2 three samples back, and its scatter shrinks with it.
const f32 mefQuadSize25[AGES] = {1.0f, 0.55f, 0.35f, 0.2f};
const f32 mefSampleJitter25[AGES] = {0.05f, 0.04f, 0.03f, 0.02f};
constexpr u64 mefSparkStencilAlpha25 = 0x48;
// References to the tables above, not copies, so a change there alters both thunders.
const f32 (&mefQuadSize31)[AGES] = mefQuadSize25;
const f32 (&mefSampleJitter31)[AGES] = mefSampleJitter25;
constexpr u64 mefSparkStencilAlpha31 = 0x48;
constexpr MefGpSettings FIXED_QUADS = {0x5000D, true, 0x131000000ull, 0x8000000048ull};

// What the two thunders differ in.
struct Thunder {
  // last is samples + AGES - 2, that is 27 for 25 samples and 33 for 31. On that count only the
  // oldest glow is still on the path, at its final sample. A change to samples or AGES has to
  // carry over to last.
  s32 samples, steps, last;
  const f32 *size, *jitter;
};
constexpr s32 T25_SAMPLES = 25, T31_SAMPLES = 31;
const Thunder T25 = {T25_SAMPLES, 8, 27, mefQuadSize25, mefSampleJitter25};
const Thunder T31 = {T31_SAMPLES, 10, 33, mefQuadSize31, mefSampleJitter31};

// Sized for the longer thunder; kind 3 fills the first 25 positions only. end is written by kind 4
// alone.
struct ThunderWork {
  ZglVector pos[T31_SAMPLES];
  ZglVector end;
};

// Every kind but 4 gets the 25-sample thunder, so the caller has to know that it holds a thunder.
const Thunder &thunder(MSeObj *o) { return mse_head(o).fire.kind == 4 ? T31 : T25; }

// Spark models about sample[c], each turned at random and scaled by
// base + spread x random.
void sparks(const char *name, s32 mapper, const ZglVector &at, s32 n, f32 base, f32 spread, u64 alpha) {
  EffectTexPrm prm;
  // Without the image nothing is drawn and no random numbers are used up.
  if (!image(name, mapper, &prm)) return;
  for (s32 k = 0; k < n; ++k) {
    ZglVector angles;
    MEfMakeRandomVector(&angles);
    ZglMatrix m;
    MMathRotateMatrixXYZ(&m, nullptr, &angles);
    MMathScaleMatrixRotS(&m, &m, base + spread * MMathMakeRandom());
    // The position goes in last, so the scaling can't move the model off the sample.
    set_translation(m, at);
    submit_model(prm, m, alpha, 1.0f);
  }
}

s32 append_quad(MGsGP *gp, u64 tex0, const ZglVector *p, f32 size) {
  MIVector corners[4];
  // The angle is drawn whether or not the quad is kept.
  if (MEfMake4Vertex2(corners, p, size, MMathMakeRandom2PI())) return 0;
  // One check covers the textured and the flat form, and it stands before the first write so that
  // a quad is never left half written.
  if (!mef_gp_room(gp, 1 + 1 + 1 + 4 * 3)) return 0;
  // A tex0 of zero gives a plain quad of the same size and colour.
  if (tex0) {
    mef_gp_tex0(gp, tex0);
    mef_gp_sprite(gp, corners, 128, 128, 128, 64);
  } else {
    mef_gp_quad(gp, corners, MEF_PRIM_QUAD_FLAT, 128, 128, 128, 64);
  }
  return 1;
}

// The glow quads of every age whose sample is on the path: two each.
void glow(MSeObj *o, const Thunder &t) {
  MSeObjHead &h = mse_head(o);
  const ThunderWork &w = mse_work<ThunderWork>(o);
  EffectTexPrm prm;
  image("sh_hikari.bmp", o->mapperId, &prm);
  mef_gp_settings(&h.gp, FIXED_QUADS);
  const s32 c = h.counter;
  for (s32 g = 0; g < AGES; ++g) {
    // Counts past the path let the glow run out. At count 26 with 25 samples, ages 0 and 1 fall on
    // 26 and 25 and are skipped, while ages 2 and 3 still light samples 24 and 23. At count 1 the
    // older ages are negative and skipped too.
    const s32 i = c - g;
    if (i < 0 || i >= t.samples) continue;
    for (s32 q = 0; q < 2; ++q) {
      // The jitter goes on a copy, drawn anew for each quad, so the stored path stays exact and
      // the two quads of an age don't coincide.
      ZglVector p = w.pos[i];
      p.x += MMathMakeRandomSigned() * t.jitter[g];
      p.y += MMathMakeRandomSigned() * t.jitter[g];
      p.z += MMathMakeRandomSigned() * t.jitter[g];
      append_quad(&h.gp, prm.tex0, &p, t.size[g]);
    }
  }
}

void advance(MSeObj *o, const Thunder &t) {
  if (mse_paused()) return;
  MSeObjHead &h = mse_head(o);
  h.counter = (s16)(h.counter + 1);
  if (h.counter > t.last) MSeObjRequestFree(o);
}

// ---- Kind 7.
constexpr s32 WAVE_N = 26, ARCS = 10, WAVE_LAST = 46;
// Each top offset lies just across the centre from its bottom offset, so the four strips of an arc
// reach 0.3 out to four sides and overlap slightly in the middle.
const ZglVector mefWaveTopOffsets[4] = {{-0.005f, 0, 0, 1}, {0, -0.005f, 0, 1}, {0.005f, 0, 0, 1}, {0, 0.005f, 0, 1}};
const ZglVector mefWaveBottomOffsets[4] = {{0.3f, 0, 0, 1}, {0, 0.3f, 0, 1}, {-0.3f, 0, 0, 1}, {0, -0.3f, 0, 1}};
// Indexed by role: 0 for strip ends, 1 for the inner edge, 2 for the outer edge, 3 for line ends
// and 4 for the line itself.
const Rgba mefWaveColors[5] = {
    {0, 0, 0, 255}, {80, 66, 24, 255}, {4, 0, 0, 255}, {0, 0, 0, 255}, {128, 112, 40, 255}};

// Everything but phase is fixed at creation. The ten arcs share base and offset and differ only in
// the roll that arc() gives the frame.
struct WaveWork {
  ZglVector base[WAVE_N];
  ZglVector offset[WAVE_N];
  ZglMatrix frame;  // A toward B
  ZglVector a, b;
  f32 height;
  u16 phase[WAVE_N];
};

// The points of arc k and their orientations.
void arc(const WaveWork &w, s32 k, ZglVector *points, ZglVector *angles) {
  ZglMatrix f;
  // The arcs stand about 26.7 degrees apart, from -30 degrees for arc 0 to 210 for arc 9, a fan of
  // 240 degrees.
  MMathRotateMatrixZ(&f, &w.frame, 0.46542114f * (f32)k - 0.5235988f);
  for (s32 i = 0; i < WAVE_N; ++i) {
    // The rotation serves the whole arc; only the origin moves along the base line, and the offset
    // then lifts the point along the turned x axis.
    set_translation(f, w.base[i]);
    points[i] = at(f, w.offset[i].x, w.offset[i].y, w.offset[i].z);
  }
  // The line pass needs positions only and passes null to save this work.
  if (angles) orient(points, WAVE_N, 0.0f, angles);
}

}  // namespace

extern "C" {

// ---- Kind 3.

void MEfBuildThunder25Record(MefPathCurve *c, const ZglMatrix *m) { MEfBuildHistoryCurve(c, m); }

void MEfFillThunderSamples25(MSeObj *o) {
  sample_curve(&mefPathCurve, T25_SAMPLES, T25.steps, mse_work<ThunderWork>(o).pos);
}

void MEfDrawThunderSparks25(MSeObj *o) {
  // The counter runs on to 27 for the glow, so the last counts have no sample for the head and no
  // sparks.
  const s32 c = mse_head(o).counter;
  if (c < 0 || c >= T25_SAMPLES) return;
  const ZglVector &p = mse_work<ThunderWork>(o).pos[c];
  sparks("de_thun01.pxy", 0, p, 6, 0.5f, 0.3f, mefSparkStencilAlpha25);
  sparks("tex_thun01.pxy", o->mapperId, p, 4, 0.4f, 0.3f, mefSparkStencilAlpha25);
}

void MEfDrawThunderQuads25(MSeObj *o) {
  glow(o, T25);
  // glow() leaves the packet open, since kind 4 still adds its end marker; each caller ends it.
  MGsGPTerm(&mse_head(o).gp);
}

s32 MEfAppendThunderQuad25(MGsGP *gp, u64 tex0, const ZglVector *p, f32 size) { return append_quad(gp, tex0, p, size); }
s32 MEfAppendThunderQuad31(MGsGP *gp, u64 tex0, const ZglVector *p, f32 size) { return append_quad(gp, tex0, p, size); }

void MEfAdvanceThunder25(MSeObj *o) { advance(o, T25); }

s32 MEfCreateThunder25(MSeObj *o) {
  if (!has_actors(o, true, true)) return 0;
  begin_kind<ThunderWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  ZglMatrix m;
  MSeGetActorMatrix(&m, f.actorB, f.pointB);
  MEfHermitePathInit(&mefPathCurve, 4);
  MEfGetActorCoord(&mefPathCurve.keys[0], f.actorB, f.pointB);
  MEfGetActorCoord(&mefPathCurve.keys[3], f.actorC, f.pointC);
  ZglVector node;
  // If C has a point number and its position can be found, that position replaces the end key set
  // above; otherwise the earlier one stands. It has to be settled before the curve is built.
  if (f.pointC >= 0 && sefActorMulLocalVector(static_cast<const ZorvActor *>(f.actorC), f.pointC, &node, 1))
    mefPathCurve.keys[3] = node;
  MEfBuildThunder25Record(&mefPathCurve, &m);
  MEfFillThunderSamples25(o);
  mse_set_passes(o, 0, P_T25_SPARKS, P_T25_QUADS, P_T25_ADVANCE);
  return 1;
}

// ---- Kind 4.

void MEfMakeRotatedPath(MefPathCurve *c, const ZglVector *a, const ZglVector *cc, const ZglMatrix *m) {
  MEfHermitePathInit(c, 4);
  ZglVector g;
  MMathCalcAngle(&g, a, cc);
  ZglMatrix r;
  MMathRotateMatrixYX(&r, nullptr, &g);
  const f32 d = MMathCalcDist(a, cc);
  set_translation(r, *a);
  // The path aims past its target by 0.4 of the distance: for points 10 apart the far end lies at
  // 14.
  const ZglVector over = at(r, 0.0f, 0.0f, 1.4f * d);
  const f32 turn = MMathMakeRandom2PI();
  const f32 aside = 0.4f + 1.5f * MMathMakeRandom();
  set_translation(r, over);
  // The end is also moved sideways in a random direction, across the line of flight, by the amount
  // in aside, which starts at 0.4.
  c->keys[3] = at(r, aside * cmn_vu0_trig(CMN_VU0_COS, turn, false), aside * cmn_vu0_trig(CMN_VU0_SIN, turn, false),
                  0.0f);
  c->keys[0] = *a;
  c->keys[0].w = 1.0f;
  // The inner keys lie a third of the end-to-end distance apart, measured after the end was moved.
  const f32 e = MMathCalcDist(&c->keys[0], &c->keys[3]) / 3.0f;
  // Key 1 follows the z axis of the actor's matrix, so the path leaves in that direction and not
  // straight at the target.
  c->keys[1] = at(*m, 0.0f, 0.0f, e);
  ZglVector g1, g2, mid;
  MMathCalcAngle(&g1, &c->keys[0], &c->keys[1]);
  MMathCalcAngle(&g2, &c->keys[1], &c->keys[3]);
  // Key 2 continues from key 1 at angles halfway between the first stretch and the direct way to
  // the end, which rounds the bend.
  MMathVectorInterpolation(&mid, &g1, &g2, 0.5f);
  MMathRotateMatrixYX(&r, nullptr, &mid);
  set_translation(r, c->keys[1]);
  c->keys[2] = at(r, 0.0f, 0.0f, e);
}

void MEfFillThunderSamples31(MSeObj *o) {
  sample_curve(&mefPathCurve, T31_SAMPLES, T31.steps, mse_work<ThunderWork>(o).pos);
}

void MEfDrawThunderSparks31(MSeObj *o) {
  const s32 c = mse_head(o).counter;
  if (c < 0 || c >= T31_SAMPLES) return;
  sparks("tex_thun01.pxy", o->mapperId, mse_work<ThunderWork>(o).pos[c], 6, 0.4f, 0.4f, mefSparkStencilAlpha31);
}

void MEfDrawThunderQuads31(MSeObj *o) {
  glow(o, T31);
  MSeObjHead &h = mse_head(o);
  MEfDrawPathEndMarker(&h.gp, &mse_work<ThunderWork>(o).end, 0.2f);
  MGsGPTerm(&h.gp);
}

void MEfAdvanceThunder31(MSeObj *o) { advance(o, T31); }

s32 MEfCreateThunder31(MSeObj *o) {
  if (!has_actors(o, true, true)) return 0;
  ThunderWork &w = begin_kind<ThunderWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  ZglVector a, c;
  ZglMatrix m;
  MEfGetActorCoord(&a, f.actorB, f.pointB);
  MEfGetActorCoord(&c, f.actorC, f.pointC);
  MSeGetActorMatrix(&m, f.actorB, f.pointB);
  MEfMakeRotatedPath(&mefPathCurve, &a, &c, &m);
  // The end is random and the curve is shared between effects, so the marker's position has to be
  // kept here.
  w.end = mefPathCurve.keys[3];
  MEfFillThunderSamples31(o);
  mse_set_passes(o, 0, P_T31_SPARKS, P_T31_QUADS, P_T31_ADVANCE);
  return 1;
}

// ---- Kind 7.

void MEfBlendSineSamples(MSeObj *o) {
  WaveWork &w = mse_work<WaveWork>(o);
  for (s32 i = 0; i < WAVE_N; ++i) {
    // The angle runs from 270 to 450 degrees, so the fraction eases from 0 to 1 and the samples
    // crowd at both ends. Sample 5 lies at about 0.095 of the way, not 0.2.
    const f32 s = cmn_vu0_trig(CMN_VU0_SIN, (f32)i / 25.0f * PI + 3.0f * PI / 2.0f, false);
    w.base[i] = lerp(w.a, w.b, (1.0f + s) / 2.0f);
  }
}

void MEfBuildSineSamples(MSeObj *o) {
  WaveWork &w = mse_work<WaveWork>(o);
  // Half a sine wave plus 0.1, so the arcs are 0.1 off the base line at their ends. For points 8
  // apart the height is 3 and the arc peaks near 3.1.
  for (s32 i = 0; i < WAVE_N; ++i)
    w.offset[i] = {w.height * cmn_vu0_trig(CMN_VU0_SIN, (f32)i / 25.0f * PI, false) + 0.1f, 0.0f, 0.0f, 1.0f};
}

void MEfSetWaveMode(MSeObj *o) {
  if (mse_paused()) return;
  WaveWork &w = mse_work<WaveWork>(o);
  const s32 c = mse_head(o).counter;
  // Feeds the first two samples, which MEfAdvanceHistoryTrail shifts on by two per frame while
  // adding 2 to the counter. By count 20 the head mark has gone from sample 1 to 21 and the tail
  // mark is set at sample 0. The test for exactly 20 relies on the counter staying even.
  if (c == 0) w.phase[0] = PHASE_LIT, w.phase[1] = PHASE_LIT | PHASE_HEAD;
  else if (c < 20) w.phase[0] = w.phase[1] = PHASE_LIT;
  else if (c == 20) w.phase[0] = PHASE_LIT | PHASE_TAIL, w.phase[1] = PHASE_LIT;
  else w.phase[0] = 0;
}

void MEfDrawWaveEffect(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  const WaveWork &w = mse_work<WaveWork>(o);
  mef_gp_settings(&h.gp, MSE_ADDITIVE);
  ZglVector points[WAVE_N], angles[WAVE_N];
  for (s32 k = 0; k < ARCS; ++k) {
    arc(w, k, points, angles);
    for (s32 e = 0; e < 4; ++e) {
      Ribbon rb(&h.gp);
      for (s32 i = 0; i < WAVE_N; ++i) {
        if (!(w.phase[i] & PHASE_LIT)) continue;
        // Ends collapse to one point in black, which adds no light when blended additively, so the
        // strips fade out to a tip.
        if (w.phase[i] & PHASE_ENDS) {
          rb.pair(points[i], mefWaveColors[0], points[i], mefWaveColors[0]);
          continue;
        }
        const ZglMatrix f = frame_of(angles[i], points[i]);
        const ZglVector &t = mefWaveTopOffsets[e], &b = mefWaveBottomOffsets[e];
        rb.pair(at(f, t.x, t.y, t.z), mefWaveColors[1], at(f, b.x, b.y, b.z), mefWaveColors[2]);
      }
    }
    // Ends the packet after every second arc, giving five packets for the strips; the lines below
    // go into one more.
    if (k & 1) MGsGPTerm(&h.gp);
  }
  for (s32 k = 0; k < ARCS; ++k) {
    arc(w, k, points, nullptr);
    Line line(&h.gp);
    for (s32 i = 0; i < WAVE_N; ++i)
      if (w.phase[i] & PHASE_LIT) line.point(points[i], mefWaveColors[(w.phase[i] & PHASE_ENDS) ? 3 : 4]);
  }
  MGsGPTerm(&h.gp);
}

void MEfAdvanceHistoryTrail(MSeObj *o) {
  if (mse_paused()) return;
  WaveWork &w = mse_work<WaveWork>(o);
  // The ranges overlap, hence memmove. Entries 0 and 1 keep their values.
  std::memmove(&w.phase[2], &w.phase[0], sizeof(u16) * (WAVE_N - 2));
  MSeObjHead &h = mse_head(o);
  h.counter = (s16)(h.counter + 2);
  if (h.counter > WAVE_LAST) MSeObjRequestFree(o);
}

s32 MEfCreateWaveEffect(MSeObj *o) {
  if (!has_actors(o, false, true)) return 0;
  WaveWork &w = begin_kind<WaveWork>(o);
  const MSeFireEntry &f = mse_head(o).fire;
  MEfGetActorCoord(&w.a, f.actorA, f.pointA);
  // The offset belongs to the start point before height and direction are measured from it.
  w.a.x += f.offset[0], w.a.y += f.offset[1], w.a.z += f.offset[2];
  MEfGetActorCoord(&w.b, f.actorC, f.pointC);
  w.height = 0.375f * MMathCalcDist(&w.a, &w.b);
  ZglVector g;
  MMathCalcAngle(&g, &w.a, &w.b);
  MMathRotateMatrixYX(&w.frame, nullptr, &g);
  // The base line needs a and b and the offsets need height, so both follow the lines above.
  MEfBlendSineSamples(o);
  MEfBuildSineSamples(o);
  mse_set_passes(o, P_WAVE_MODE, 0, P_WAVE_DRAW, P_WAVE_ADVANCE);
  return 1;
}

}  // extern "C"

bool mse_thunder_for_tests(MSeObj *o, MseThunderView *out) {
  // A null object becomes kind -1 and fails the test below, leaving out untouched.
  const s32 kind = o ? mse_head(o).fire.kind : -1;
  if (kind != 3 && kind != 4) return false;
  const ThunderWork &w = mse_work<ThunderWork>(o);
  *out = {w.pos, thunder(o).samples, w.end};
  return true;
}

bool mse_wave_for_tests(MSeObj *o, MseWaveView *out) {
  if (!o || mse_head(o).fire.kind != 7) return false;
  const WaveWork &w = mse_work<WaveWork>(o);
  *out = {w.base, w.offset, w.phase};
  return true;
}

PC_CODE_MAP(MSE_OVERLAY, P_T25_SPARKS, MEfDrawThunderSparks25);
PC_CODE_MAP(MSE_OVERLAY, P_T25_QUADS, MEfDrawThunderQuads25);
PC_CODE_MAP(MSE_OVERLAY, P_T25_ADVANCE, MEfAdvanceThunder25);
PC_CODE_MAP(MSE_OVERLAY, P_T31_SPARKS, MEfDrawThunderSparks31);
PC_CODE_MAP(MSE_OVERLAY, P_T31_QUADS, MEfDrawThunderQuads31);
PC_CODE_MAP(MSE_OVERLAY, P_T31_ADVANCE, MEfAdvanceThunder31);
PC_CODE_MAP(MSE_OVERLAY, P_WAVE_MODE, MEfSetWaveMode);
PC_CODE_MAP(MSE_OVERLAY, P_WAVE_DRAW, MEfDrawWaveEffect);
PC_CODE_MAP(MSE_OVERLAY, P_WAVE_ADVANCE, MEfAdvanceHistoryTrail);
