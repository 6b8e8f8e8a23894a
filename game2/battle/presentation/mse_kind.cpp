/*
 * Supplies the building blocks of the effect kinds: a band of lit phase words that travels along a
 * sampled curve, the curve's points and angles, vertex output for strips and lines, and missile
 * frames with their models. Each tick phase_set writes the first word from the object's counter,
 * and phase_advance then shifts the words along, counts up and finally releases the object. Both
 * stand still while the pause word is set.
 */
#include "game2/battle/presentation/mse_kind.h"

#include "game2/render/pxy.h"
#include "game2/render/pxy_submit.h"
#include "platform/console/log.h"

// The image and model helpers below call through these pointers, so replacing one redirects all of
// their calls.
EffectTexPrm *(*mse_image_lookup)(const char *, s32, EffectTexPrm *) = svGetPrmFromName;
s32 (*mse_model_submit)(PxyModel *) = pxySubmitModel;

namespace mse_kind {

// For w = 4, counters 0 to 3 give head, lit, lit, tail, and later ones 0. For w = 1 the head test
// wins and no tail is given.
u16 phase_word(s32 c, s32 w) {
  if (c == 0) return PHASE_LIT | PHASE_HEAD;
  if (c == w - 1) return PHASE_LIT | PHASE_TAIL;
  if (c > 0 && c < w - 1) return PHASE_LIT;
  return 0;
}

void phase_set(MSeObj *o, u16 *words, s32 w) {
  if (mse_paused()) return;
  words[0] = phase_word(mse_head(o).counter, w);
}

void phase_advance(MSeObj *o, u16 *words, s32 n, s32 w) {
  if (mse_paused()) return;
  // The ranges overlap, hence memmove; n must be at least 1.
  std::memmove(&words[1], &words[0], sizeof(u16) * (size_t)(n - 1));
  MSeObjHead &h = mse_head(o);
  h.counter = (s16)(h.counter + 1);
  // With w = 4 and n = 13 the release comes at counter 17. The tail, written at counter 3, has
  // left the last word by 16.
  if (h.counter > w + n - 1) MSeObjRequestFree(o);
}

void sample_curve(MefPathCurve *c, s32 n, s32 steps, ZglVector *out) {
  s32 prepared = -1;
  for (s32 i = 0; i < n; ++i) {
    s32 s = i / steps;
    f32 t = (f32)(i % steps) / (f32)steps;
    // The last sample is pinned to the curve's end. With 4 keys, 4 steps and 13 samples, i = 12
    // would give segment 3, which does not exist; it becomes segment 2 at t = 1.
    if (i == n - 1) s = c->count - 2, t = 1.0f;
    // Tangents are recomputed only when the segment changes; -1 forces the first computation.
    if (s != prepared) MMathCalcHermiteKeyPrm(c, s), prepared = s;
    MMathCalcHermiteKey(&out[i], c, s, t);
    out[i].w = 1.0f;
  }
}

void orient(const ZglVector *pos, s32 n, f32 roll, ZglVector *ang) {
  for (s32 i = 0; i + 1 < n; ++i) {
    MMathCalcAngle(&ang[i], &pos[i], &pos[i + 1]);
    ang[i].z = roll;
  }
  // The last point has no successor to look at, so it repeats the angle before it.
  if (n > 1) ang[n - 1] = ang[n - 2];
  ang[n - 1].z = roll;
}

void Ribbon::pair(const ZglVector &inner, Rgba ci, const ZglVector &outer, Rgba co) {
  const u128 vi = strip.vertex(inner), vo = strip.vertex(outer);
  u128 *q = strip.loop();
  // Without space in the strip the whole pair is dropped, never half of it.
  if (!q) return;
  q[0] = mef_rgba(ci.r, ci.g, ci.b, ci.a), q[1] = vi;
  q[2] = mef_rgba(co.r, co.g, co.b, co.a), q[3] = vo;
}

void Strand::pair(Rgba c, const ZglVector &left, const ZglVector &right) {
  const u128 vl = strip.vertex(left), vr = strip.vertex(right);
  u128 *q = strip.loop();
  if (!q) return;
  q[0] = mef_rgba(c.r, c.g, c.b, c.a), q[1] = vl, q[2] = vr;
}

void Line::point(const ZglVector &p, Rgba c) {
  const u128 v = strip.vertex(p);
  u128 *q = strip.loop();
  if (!q) return;
  q[0] = mef_rgba(c.r, c.g, c.b, c.a), q[1] = v;
}

ZglMatrix launch_frame(MSeObj *o) {
  const MSeFireEntry &f = mse_head(o).fire;
  ZglMatrix m;
  MSeGetActorMatrix(&m, f.actorA, f.pointA);
  // The entry's fourth offset value is not used; w is set to 1.
  const ZglVector offset = {f.offset[0], f.offset[1], f.offset[2], 1.0f};
  MMathTranslateMatrix(&m, &m, &offset);
  return m;
}

void fan_out(ZglMatrix *missile, const ZglMatrix &launch, f32 yaw, f32 pitch) {
  MMathRotateMatrixY(missile, &launch, MMathMakeRandomSigned() * yaw);
  // The pitch turns the already yawed frame in place, while the launch frame stays unchanged for
  // the next missile.
  MMathRotateMatrixX(missile, missile, MMathMakeRandomSigned() * pitch);
}

void salvo_models(MSeObj *o, const char *name, const ZglMatrix *missiles, s32 n, u64 stencilAlpha,
                  f32 transparency) {
  EffectTexPrm prm;
  if (!image(name, o->mapperId, &prm)) return;
  for (s32 m = 0; m < n; ++m) submit_model(prm, missiles[m], stencilAlpha, transparency);
}

bool has_actors(MSeObj *o, bool b, bool c) {
  const MSeFireEntry &f = mse_head(o).fire;
  bool ok = true;
  // Both checks run before returning, so one call can report two missing actors.
  if (b && !f.actorB) MOutputDebugStringWarn("MSeFire: kind %d has no actor B", (int)f.kind), ok = false;
  if (c && !f.actorC) MOutputDebugStringWarn("MSeFire: kind %d has no actor C", (int)f.kind), ok = false;
  return ok;
}

bool image(const char *name, s32 mapper, EffectTexPrm *out) {
  static const char *told[16];
  std::memset(out, 0, sizeof *out);
  if (mse_image_lookup(name, mapper, out)) return true;
  std::memset(out, 0, sizeof *out);
  for (const char *&t : told) {
    // Names are compared by pointer, not text, and without the image set. Each is logged once;
    // after 16 names further misses are silent.
    if (t == name) return false;
    if (!t) {
      t = name;
      pc_log("battle: effect image \"%s\" not in image set %d", name, (int)mapper);
      return false;
    }
  }
  return false;
}

void submit_model(const EffectTexPrm &prm, const ZglMatrix &m, u64 stencilAlpha, f32 transparency) {
  // Leaves before any render state is touched; the settings below must precede the submit.
  if (!prm.model) return;
  if (stencilAlpha) {
    nmlModelSetStencil(1);
    nmlModelSetStencilAlpha(stencilAlpha);
  }
  nmlModelSetTransparency(transparency);
  nmlModelSetTexture((TxyBlock *)prm.texture);
  nmlModelSetDrawMatrix(&m);
  mse_model_submit((PxyModel *)prm.model);
}

}  // namespace mse_kind
