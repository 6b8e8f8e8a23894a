// What the programmed effect kinds share inside the battle overlay: the
// phase window, sampled key curves with their orientations, the sample
// frames, Gouraud ribbons and line strips over the object's packet, the
// effect image sets' models and textures, and the start of every create.
#pragma once
#include <cstring>

#include "common/math/scalar.h"
#include "game2/battle/presentation/mse.h"
#include "game2/effect/image_mapper.h"
#include "game2/render/mmath.h"

struct PxyModel;

namespace mse_kind {

constexpr f32 DEG = 0.017453292f;
constexpr u16 PHASE_LIT = 0x01, PHASE_HEAD = 0x10, PHASE_TAIL = 0x20, PHASE_ENDS = PHASE_HEAD | PHASE_TAIL;

struct Rgba {
  s32 r, g, b, a;
};

inline ZglVector at(const ZglMatrix &m, f32 x, f32 y, f32 z) {
  ZglVector out;
  mmath_apply(&out.x, m, x, y, z, 1.0f);
  return out;
}
inline ZglVector lerp(const ZglVector &a, const ZglVector &b, f32 t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f};
}
inline ZglVector translation(const ZglMatrix &m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f}; }
inline void set_translation(ZglMatrix &m, const ZglVector &p) {
  m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z, m.m[3][3] = 1.0f;
}
// The drawing frame of a sample: its angles in Y, X, Z order at its place.
inline ZglMatrix frame_of(const ZglVector &angles, const ZglVector &where) {
  ZglMatrix m;
  MMathRotateMatrixYXZ(&m, nullptr, &angles);
  set_translation(m, where);
  return m;
}

// ---- The phase window: word i is the word pass 0 wrote i frames ago.
u16 phase_word(s32 counter, s32 w);
void phase_set(MSeObj *o, u16 *words, s32 w);
// Shifts the n words, counts the frame, releases after frame w + n - 1.
void phase_advance(MSeObj *o, u16 *words, s32 n, s32 w);

// ---- Curves: n samples at `steps` a segment (the last at the end of the
// last segment), and the orientations toward the next sample.
void sample_curve(MefPathCurve *c, s32 n, s32 steps, ZglVector *out);
void orient(const ZglVector *pos, s32 n, f32 roll, ZglVector *ang);

// One Gouraud ribbon: a loop per pair of inner and outer vertex.
struct Ribbon {
  MefGpStrip strip;
  explicit Ribbon(MGsGP *gp) : strip(mse_view(), gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR, 4, 2) {}
  void pair(const ZglVector &inner, Rgba ci, const ZglVector &outer, Rgba co);
};
// A triangle strip of one colour quadword and two vertices a loop.
struct Strand {
  MefGpStrip strip;
  explicit Strand(MGsGP *gp) : strip(mse_view(), gp, MEF_PRIM_RIBBON, MEF_REGS_PAIR1, 3, 2) {}
  void pair(Rgba c, const ZglVector &left, const ZglVector &right);
};
// A Gouraud line strip: a loop per coloured vertex.
struct Line {
  MefGpStrip strip;
  explicit Line(MGsGP *gp) : strip(mse_view(), gp, MEF_PRIM_LINES, MEF_REGS_LINE, 2, 1) {}
  void point(const ZglVector &p, Rgba c);
};

// A missile's trail of `points` pairs: alpha 160 at its newest point, 65 %
// of the one before at each older one; pair(strand, k, colour) adds one.
template <typename Pair>
void trail_strip(MGsGP *gp, s32 points, Pair pair) {
  Strand s(gp);
  s32 a = 160;
  for (s32 k = 0; k < points; ++k, a = a * 65 / 100) pair(s, k, Rgba{48, 80, 96, a});
}

// What every create does first: the counter at 0, the kind's work cleared,
// the object's packet opened.
template <typename W>
W &begin_kind(MSeObj *o) {
  MSeObjHead &h = mse_head(o);
  h.counter = 0;
  MGsGPInit(&h.gp, nullptr, 0);
  W &w = mse_work<W>(o);
  std::memset(&w, 0, sizeof w);
  return w;
}

// Actor A's matrix at point A moved by the fire entry's offset in its frame.
ZglMatrix launch_frame(MSeObj *o);
// Missile m of a salvo: the launch frame turned about Y by up to `yaw`,
// then about X by up to `pitch` (each times a signed random).
void fan_out(ZglMatrix *missile, const ZglMatrix &launch, f32 yaw, f32 pitch);
// The salvo's models of the object's image set, one a matrix.
void salvo_models(MSeObj *o, const char *name, const ZglMatrix *missiles, s32 n, u64 stencilAlpha,
                  f32 transparency);

// Whether actors B and C of the fire entry are there (a missing one is
// told); a kind without them draws nothing.
bool has_actors(MSeObj *o, bool b, bool c);

// The parameters of a named image of an effect image set; false (told once
// a name) when the set has no such image.
bool image(const char *name, s32 mapper, EffectTexPrm *out);
// One model of an image set submitted at the matrix with the stencil
// alpha (0: no stencil) and transparency.
void submit_model(const EffectTexPrm &prm, const ZglMatrix &m, u64 stencilAlpha, f32 transparency);

}  // namespace mse_kind

extern "C" {
// The pass procedures of the kinds of this overlay's other files.
void MEfUpdateMissileTrail(MSeObj *o);
void MEfDrawTrailMissiles(MSeObj *o);
void MEfDrawTrailStrips(MSeObj *o);
void MEfAdvanceMissileTrail(MSeObj *o);
void MEfBuildTepodonArcKeys(MefPathCurve *c, const ZglVector *a, const ZglVector *b);
void MEfFillTepodonSamples(MSeObj *o);
void updateSmoke(MSeObj *o);
void MEfDrawTepodonModel(MSeObj *o);
void MEfDrawRotatedQuads(MSeObj *o);
void MEfAdvanceTepodon(MSeObj *o);
void MEfMakeFlagWindowPath(MefPathCurve *c, const ZglVector *a, const ZglVector *cc, const ZglMatrix *m);
void MEfFillFlagWindowSamples(MSeObj *o);
void MEfSetFlagWindowPhaseFlags(MSeObj *o);
void MEfDrawFlagWindow(MSeObj *o);
void MEfAdvanceFlagWindow(MSeObj *o);

void MEfBuildSpiralCurve(MefPathCurve *c, const ZglMatrix *m);
void MEfFillSpiralKeys(MSeObj *o);
void MEfSetSpiralPhaseFlags(MSeObj *o);
void MEfDrawSpiralStrips(MSeObj *o);
void MEfAdvanceSpiral(MSeObj *o);
void MEfStepSprayPoints(MSeObj *o);
void MEfDrawSpray(MSeObj *o);
void MEfAdvanceSpray(MSeObj *o);
void MEfUpdateSway(MSeObj *o);
void MEfDrawSwayMissiles(MSeObj *o);
void MEfDrawSwayStrands(MSeObj *o);
void MEfAdvanceSway(MSeObj *o);

void MEfBuildThunder25Record(MefPathCurve *c, const ZglMatrix *m);
void MEfFillThunderSamples25(MSeObj *o);
void MEfDrawThunderSparks25(MSeObj *o);
void MEfDrawThunderQuads25(MSeObj *o);
s32 MEfAppendThunderQuad25(MGsGP *gp, u64 tex0, const ZglVector *at, f32 size);
void MEfAdvanceThunder25(MSeObj *o);
void MEfMakeRotatedPath(MefPathCurve *c, const ZglVector *a, const ZglVector *cc, const ZglMatrix *m);
void MEfFillThunderSamples31(MSeObj *o);
void MEfDrawThunderSparks31(MSeObj *o);
void MEfDrawThunderQuads31(MSeObj *o);
s32 MEfAppendThunderQuad31(MGsGP *gp, u64 tex0, const ZglVector *at, f32 size);
void MEfAdvanceThunder31(MSeObj *o);
void MEfBlendSineSamples(MSeObj *o);
void MEfBuildSineSamples(MSeObj *o);
void MEfSetWaveMode(MSeObj *o);
void MEfDrawWaveEffect(MSeObj *o);
void MEfAdvanceHistoryTrail(MSeObj *o);
}

// Tests: views of the kinds' work.
struct MseSalvoView {
  const ZglMatrix *missile[5];
  const ZglVector (*edge)[2][7];  // per missile, left and right
  f32 transparency;
};
bool mse_salvo_for_tests(MSeObj *o, MseSalvoView *out);
struct MseArcView {
  const ZglVector *samples;  // 29
  const s16 *rows;           // 9 in-use flags
  const ZglVector *puffs;    // 9 x 5
};
bool mse_arc_for_tests(MSeObj *o, MseArcView *out);
struct MseSprayView {
  const ZglVector *head, *tail, *v1;  // 20 each, 4 vectors apart
  s32 stride;
};
bool mse_spray_for_tests(MSeObj *o, MseSprayView *out);
struct MseSwayView {
  const ZglMatrix *missile[5];
  const ZglVector (*trail)[7];
  ZglVector launch;
};
bool mse_sway_for_tests(MSeObj *o, MseSwayView *out);
struct MseThunderView {
  const ZglVector *samples;
  s32 count;
  ZglVector end;  // kind 4
};
bool mse_thunder_for_tests(MSeObj *o, MseThunderView *out);
struct MseWaveView {
  const ZglVector *base, *offset;  // 26 each
  const u16 *phase;
};
bool mse_wave_for_tests(MSeObj *o, MseWaveView *out);

// Tests: the lookup of the image sets and the model submission.
extern EffectTexPrm *(*mse_image_lookup)(const char *name, s32 mapper, EffectTexPrm *out);
extern s32 (*mse_model_submit)(PxyModel *model);
