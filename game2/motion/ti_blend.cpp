/*
 * Mixes a held pose into newly solved node matrices over a span of frames, and samples node
 * matrices for models animated by parts. A swap exchanges the package's blend set with its local
 * or global set; the matching update then moves from the held matrices towards the new ones and
 * writes the result over the new ones. State A governs the nodes before the first face node and
 * state B the face nodes, each with its own flags and timing. Parts sampling is separate from this
 * and uses only state A's position.
 */
#include "game2/motion/ti_blend.h"

#include <cmath>
#include <cstring>

#include "game2/engine/math.h"
#include "game2/engine/matrix.h"
#include "game2/engine/quat.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_internal.h"
#include "game2/motion/zac_curve.h"
#include "platform/console/log.h"

namespace {

const char kBlend[] = "TiMtnBlend", kParts[] = "TiPartsAnim", kVu0[] = "TiVu0";
constexpr f32 MIN_AXIS = 1e-6f;
constexpr u32 PAM_CURVES = 12, PAM_BLOCK_HEAD = 4;

// Reports a failed condition and yields false instead of stopping, so each caller must still
// return by itself.
#define BLEND_OK(cond, text) ((cond) ? true : (assertFailed(text, kBlend, __LINE__), false))

// Only the package's pointers change places, no matrices are copied; a set pointer taken before a
// swap names the other role afterwards.
void swap_sets(f32 (**a)[4][4], f32 (**b)[4][4]) {
  f32(*t)[4][4] = *a;
  *a = *b;
  *b = t;
}

// Whether the state's blend bits ask for this set's blend.
bool wants(u32 flags, bool local) {
  // The local bit must match the pass, so a channel blends in the local or the global update but
  // not in both.
  const bool blending = flags & TI_STATE_BLENDING, on_local = flags & TI_STATE_LOCAL_BLEND;
  return blending && on_local == local;
}

// SKIP leaves the channel out of this pass, OVER means its blend has just ended, and BLEND means t
// was set.
enum Step { SKIP, OVER, BLEND };

// The channel's part of a blend step: its fraction t when it blends.
Step channel(TiMRState *s, bool local, f32 *t) {
  if (!(s->flags & TI_STATE_SELECTED)) {
    s->flags &= ~TI_STATE_BLENDING;
    return SKIP;
  }
  if (!wants(s->flags, local)) return SKIP;
  // Frames since the range began: with rangeStart 10, blendFrames 8 and position 12, e is 2 and t
  // is 0.25.
  const f32 e = s->position - (f32)s->rangeStart;
  // The zero test comes first and guards the division below. A position before the range start
  // ends the blend as well, and ending it also deselects the channel.
  if (s->blendFrames == 0.0f || e >= s->blendFrames || e < 0.0f) {
    s->flags &= ~(TI_STATE_BLENDING | TI_STATE_SELECTED);
    return OVER;
  }
  f32 k = e / s->blendFrames;
  if (k < 0.0f) k = 0.0f;
  if (k > 1.0f) k = 1.0f;
  *t = k;
  return BLEND;
}

void blend_nodes(TiMRPackage *pkg, f32 (*set)[4][4], u32 from, u32 to, f32 t) {
  // The held matrix is the start and the solved one the end, so t = 0 shows the old pose; the
  // blend set itself is not changed.
  for (u32 n = from; n < to; ++n) tiMtnBlendMatrix(set[n], pkg->pBlendMat[n], set[n], t);
}

void blend_step(TiMRPackage *pkg, bool local) {
  if (!BLEND_OK(pkg, "pPack") || !pkg->pHrcData) return;
  const ti::Layout L = ti::layout(ti::hrc(pkg));
  f32(*set)[4][4] = local ? pkg->pLocalMat : pkg->pGlobalMat;
  // Both checks run before the results are combined, so two missing sets give two reports.
  auto sets_ok = [&] {
    const bool blend = BLEND_OK(pkg->pBlendMat, "pPack->pBlendMat");
    const bool own = local ? BLEND_OK(set, "pPack->pLocalMat") : BLEND_OK(set, "pPack->pGlobalMat");
    return blend && own;
  };
  f32 t = 0.0f;
  if (pkg->pAnimData) {
    const Step s = channel(&pkg->stateA, local, &t);
    // State B is not looked at in the call that ends state A's blend.
    if (s == OVER) return;
    if (s == BLEND) {
      if (!sets_ok()) return;
      blend_nodes(pkg, set, 0, L.first_face(), t);
    }
  }
  if (!pkg->pFaceAnimData || channel(&pkg->stateB, local, &t) != BLEND) return;
  if (!sets_ok() || L.faces == 0) return;
  // Nodes from first_dynamics on keep their solved matrices.
  blend_nodes(pkg, set, L.first_face(), L.first_dynamics(), t);
}

void mix_row(f32 *out, const f32 *a, const f32 *b, f32 t) {
  for (int i = 0; i < 4; ++i) out[i] = (b[i] - a[i]) * t + a[i];
}

// Whether the parts animation's curve blocks for `count` nodes lie whole
// in console main memory (its file may be reloaded between frames).
bool pam_fits(const void *pam, s32 count) {
  const u32 reach = tiMotionFileReach(pam);
  // Walks the file as the sampler will: 12 bytes of header, then for each node a 4-byte head and
  // nine curves. A curve size of 0 means the curve is bad or runs past the end, and stops the
  // walk.
  const u8 *p = (const u8 *)pam + PAM_CURVES, *end = (const u8 *)pam + reach;
  bool ok = reach >= PAM_CURVES;
  for (s32 n = 0; ok && n < count; ++n) {
    ok = end - p >= (ptrdiff_t)PAM_BLOCK_HEAD;
    p += PAM_BLOCK_HEAD;
    for (int c = 0; ok && c < 9; ++c) {
      const u32 size = zacCheckCurve(p, end);
      ok = size != 0;
      p += size;
    }
  }
  if (!ok) pc_log("motion: the parts animation at 0x%08x is shorter than its %d nodes", (u32)(uintptr_t)pam, count);
  return ok;
}

}  // namespace

extern "C" {

void tiMtnBlendSwapLocal(TiMRPackage *pkg, const TiMRState *state) {
  if (!BLEND_OK(pkg, "pPack")) return;
  const bool a = BLEND_OK(pkg->pLocalMat, "pPack->pLocalMat"), b = BLEND_OK(pkg->pBlendMat, "pPack->pBlendMat");
  // The global version tests the same bit the other way round, so calling both with one state
  // swaps just one pair.
  if (a && b && state && (state->flags & TI_STATE_LOCAL_BLEND)) swap_sets(&pkg->pLocalMat, &pkg->pBlendMat);
}

void tiMtnBlendSwapGlobal(TiMRPackage *pkg, const TiMRState *state) {
  if (!BLEND_OK(pkg, "pPack")) return;
  const bool a = BLEND_OK(pkg->pGlobalMat, "pPack->pGlobalMat"), b = BLEND_OK(pkg->pBlendMat, "pPack->pBlendMat");
  if (a && b && state && !(state->flags & TI_STATE_LOCAL_BLEND)) swap_sets(&pkg->pGlobalMat, &pkg->pBlendMat);
}

void tiMtnBlendUpdateLocal(TiMRPackage *pkg) { blend_step(pkg, true); }
void tiMtnBlendUpdateGlobal(TiMRPackage *pkg) { blend_step(pkg, false); }

void tiMtnBlendMatrix(f32 (*dest)[4], const f32 (*from)[4], const f32 (*to)[4], f32 t) {
  const bool d = BLEND_OK(dest, "pDest"), a = BLEND_OK(from, "pMat1"), b = BLEND_OK(to, "pMat2");
  if (!d || !a || !b) return;
  for (int r = 0; r < 3; ++r) {
    f32 row[4];
    mix_row(row, from[r], to[r], t);
    // Opposed axes can cancel: (1,0,0) and (-1,0,0) at t = 0.5 mix to zero. The mixed rows serve
    // only this test, which returns before dest is written; the rotation itself comes from the
    // quaternions.
    if (std::sqrt((row[0] * row[0] + row[1] * row[1]) + row[2] * row[2]) <= MIN_AXIS) return;
  }
  f32 move[4];
  mix_row(move, from[3], to[3], t);
  ZglMatrix ma, mb, out;
  // Working on copies and writing dest last is what lets dest be one of the inputs.
  memcpy(ma.m, from, 64);
  memcpy(mb.m, to, 64);
  ZrgVector q0, q1, q;
  ZrgMatrixToQuaternion(&q0, &ma);
  ZrgMatrixToQuaternion(&q1, &mb);
  ZrgQuaternionSlerp(&q, &q0, &q1, t);
  ZrgQuaternionToMatrix(&out, &q);
  out.m[3][0] = move[0], out.m[3][1] = move[1], out.m[3][2] = move[2];
  memcpy(dest, out.m, 64);
}

void tiMtnBlendLerpMatrix(f32 (*dest)[4], const f32 (*a)[4], const f32 (*b)[4], f32 t) {
  // The temporary allows dest to be a or b. Unlike tiMtnBlendMatrix, this can shorten the axes
  // when the two rotations differ.
  f32 r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = (1.0f - t) * a[i][j] + t * b[i][j];
  memcpy(dest, r, sizeof r);
}

void tiPartsAnimSampleJoint(f32 (*dest)[4], const u8 **cursor, f32 frame) {
  f32 v[9];
  zacReadJointCurves9(v, cursor, frame);
  // The nine values are translation, rotation and pivot, three each.
  const f32 *t = v, *r = v + 3, *p = v + 6;
  // Overwrites the shared current matrix and does not restore it, so a caller that needs its own
  // must keep it.
  zglCurMatrixSet(&zglIdentityMatrix);
  if (!ti::all_equal(t, 0.0f)) {
    const ZglCurVector tv = {{t[0], t[1], t[2], 1.0f}};
    zglCurMulTranslate(&tv);
  }
  const bool pivot = !ti::all_equal(p, 0.0f);
  if (pivot) {
    const ZglCurVector pv = {{p[0], p[1], p[2], 1.0f}};
    zglCurMulTranslate(&pv);
  }
  if (r[2] != 0.0f) zglCurMulRotateZ(r[2]);
  if (r[1] != 0.0f) zglCurMulRotateY(r[1]);
  if (r[0] != 0.0f) zglCurMulRotateX(r[0]);
  // Undoes the pivot shift made before the rotations, so the node turns about the pivot and not
  // its origin.
  if (pivot) {
    const ZglCurVector back = {{-p[0], -p[1], -p[2], 1.0f}};
    zglCurMulTranslate(&back);
  }
  zglCurMatrixGet((ZglCurMatrix *)dest);
}

void tiPartsAnimSamplePose(f32 (*parts)[4][4], TiMRPackage *pkg, s32 count) {
  if (!pkg || !parts) return;
  if (!pkg->pPamData) {
    assertFailed("pPack->pPamData", kParts, __LINE__);
    return;
  }
  // Checked for all nodes up front, so a short file leaves every matrix in parts untouched rather
  // than some of them.
  if (count <= 0 || !pam_fits(pkg->pPamData, count)) return;
  const u8 *p = (const u8 *)pkg->pPamData + PAM_CURVES;
  for (s32 n = 0; n < count; ++n) tiPartsAnimSampleJoint(parts[n], &p, pkg->stateA.position);
}

void tiVu0AssertUnreachable739(void) { assertFailed("0", kVu0, 739); }
void tiVu0AssertUnreachable758(void) { assertFailed("0", kVu0, 758); }

}  // extern "C"
