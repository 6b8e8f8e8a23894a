/*
 * Turns hierarchy records and animation tracks into local matrices, then composes those along the
 * parent links into global ones. One shared node step serves roots, joints, faces and dynamics
 * nodes, steered by a table of record offsets for each kind. The track streams are read through
 * moving cursors, so nodes have to be visited in stream order. Faces are solved by separate
 * entries, from their own animation and play state. The global pass reads the local matrices and
 * therefore comes after them; it turns the aim joint on the way and ends with the dynamics chain.
 */
#include "game2/motion/ti_solver.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game2/engine/math.h"
#include "game2/engine/matrix.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/motion/ti_internal.h"
#include "game2/motion/zac_curve.h"
#include "platform/console/log.h"

namespace {

const char kModule[] = "TiMotionSolver";
constexpr f32 PI = 3.14159265f, TWO_PI = 6.28318531f;
constexpr f32 AIM_SMOOTH = 0.15f, AIM_DECAY = 0.8f, AIM_Y_LIMIT = 0.9f, AIM_XZ_LIMIT = 0.4f;
constexpr u32 HIDE_BITS = 256;

using Eval = void (*)(f32 *, void *, const u8 **, f32);

// Where a record kind keeps its rest channels and what it writes.
struct Kind {
  // Byte offsets into the record. base is a fixed rotation applied before the animated one;
  // current receives the scale of this step, which child nodes read back through
  // tiMotionFindParentScale.
  u32 translate, rotate, base, scale, current, flags;
  s32 weight;  // rotation weight (joints), -1: none
  bool face;   // translation and scale tested on the rest values
  Eval eval;
};
// Zero can mean "no base" because the first word of a record is its parent index, so no rotation
// starts there.
constexpr u32 NO_BASE = 0;
const Kind ROOT = {4, 16, NO_BASE, 28, 40, 52, -1, false, zacEvalTransLocator};
const Kind JOINT = {4, 28, 16, 40, 52, 68, 64, false, zacEvalTransJoint};
const Kind FACE = {12, 36, NO_BASE, 48, 60, 8, -1, true, zacEvalTransFace};
const Kind DYNAMICS = {48, 80, 64, 96, 112, 40, -1, false, zacEvalTransDynamics};
const Kind DYNAMICS_OLD = {48, 80, 64, 96, 112, 40, -1, false, zacEvalTransDynamicsNoWeight};

// Yields the truth of cond and reports when it is false. It does not leave the function: the
// caller has to return by itself.
#define SOLVER_OK(cond, text) ((cond) ? true : (assertFailed(text, kModule, __LINE__), false))

ZglCurVector vec3(const f32 *v) { return {{v[0], v[1], v[2], 1.0f}}; }

void rotate_zyx(const f32 *r) {
  if (r[2] != 0.0f) zglCurMulRotateZ(r[2]);
  if (r[1] != 0.0f) zglCurMulRotateY(r[1]);
  if (r[0] != 0.0f) zglCurMulRotateX(r[0]);
}

// The common node step on the current matrix, stored into dst.
void node_step(TiMRPackage *pkg, f32 (*dst)[4], u8 *rec, const Kind &k, const u8 **track, TiMRState *state) {
  f32 v[9];
  // Without a track the evaluator still gets a valid pointer, to a cursor that is null.
  const u8 *none = nullptr;
  k.eval(v, rec, track ? track : &none, state->position);
  f32 *t = v, *r = v + 3, *s = v + 6;
  if (k.weight >= 0) {
    // The weight scales the rotation alone: with 0.5 a sampled angle of 0.8 becomes 0.4, while
    // translation and scale stay as sampled.
    const f32 w = ti::fl(rec, (u32)k.weight);
    if (w != 1.0f)
      for (int i = 0; i < 3; ++i) r[i] *= w;
  }
  zglCurMatrixSet(&zglIdentityMatrix);
  // A face is tested on its rest values but moved by the evaluated ones, so a face whose rest
  // translation is all zero gets no translation whatever its track holds. The scale test below
  // works alike.
  if (!ti::all_equal(k.face ? ti::fls(rec, k.translate) : t, 0.0f)) {
    const ZglCurVector tv = vec3(t);
    zglCurMulTranslate(&tv);
  }
  // The parent's scale is divided out after the translation, so the offset from the parent still
  // stretches with it while this node's own axes do not: a parent scale of 2 is met by a factor of
  // 0.5 here. The value is the one the parent's own step stored, so the parent has to be solved
  // first.
  if (ti::word(rec, k.flags) & ZAC_UNDO_PARENT_SCALE) {
    const f32 *ps = tiMotionFindParentScale(pkg, ti::parent_of(pkg, rec));
    if (ps && !ti::all_equal(ps, 1.0f)) {
      const ZglCurVector sv = vec3(ps);
      zglCurMulInvScaleXYZ(&sv);
    }
  }
  if (k.base != NO_BASE) rotate_zyx(ti::fls(rec, k.base));
  rotate_zyx(r);
  if (!ti::all_equal(k.face ? ti::fls(rec, k.scale) : s, 1.0f)) {
    state->flags |= TI_STATE_UPDATED;
    const ZglCurVector sv = vec3(s);
    zglCurMulScaleXYZ(&sv);
  }
  // Stored even when it is one and the multiplication was skipped, since children would otherwise
  // undo a scale from an earlier frame.
  memcpy(ti::fls(rec, k.current), s, 12);
  zglCurMatrixGet((ZglCurMatrix *)dst);
}

// The old dynamics step of animations before 1.3: blocks without weight,
// the node then half followed.
void dynamics_old_step(TiMRPackage *pkg, f32 (*dst)[4], u8 *rec, const u8 **track) {
  node_step(pkg, dst, rec, DYNAMICS_OLD, track, &pkg->stateA);
  // tiMotionChainDynamics tests this float after composing the node; a value other than zero makes
  // the node's state take over its global position.
  ti::set_fl(rec, 44, 0.5f);
}

// Translation, rotations z, y, x and scale of a fixed transform.
void transform_matrix(f32 (*dst)[4], const u8 *tr) {
  f32 v[9];
  memcpy(v, tr + 4, sizeof v);
  zglCurMatrixSet(&zglIdentityMatrix);
  if (!ti::all_equal(v, 0.0f)) {
    const ZglCurVector t = vec3(v);
    zglCurMulTranslate(&t);
  }
  rotate_zyx(v + 3);
  if (!ti::all_equal(v + 6, 1.0f)) {
    const ZglCurVector s = vec3(v + 6);
    zglCurMulScaleXYZ(&s);
  }
  zglCurMatrixGet((ZglCurMatrix *)dst);
}

// The record of a node before the dynamics nodes, or of a locator.
u8 *record_of(const TiMRPackage *pkg, const ti::Layout &L, u32 n) {
  // Dynamics numbers must not come here: their records differ in size and are reached by walking,
  // and the last line would wrap below zero for them.
  const ZhrHeader *h = ti::hrc(pkg);
  u8 *b = ti::hrc_bytes(pkg);
  // The tests follow the order in which nodes are numbered, so each needs only its upper bound.
  // L.joints counts the two roots as well: node 5, if below it, is joint record 3.
  if (n < 2) return b + ZHR_ROOTS_OFFSET + ZHR_ROOT_SIZE * n;
  if (n < L.joints) return b + ZHR_JOINTS_OFFSET + ZHR_JOINT_SIZE * (n - 2);
  if (n < L.first_group3()) return b + h->group2Offset + ZHR_JOINT_SIZE * (n - L.first_group2());
  if (n < L.first_face()) return b + h->group3Offset + ZHR_JOINT_SIZE * (n - L.first_group3());
  if (n < L.first_dynamics()) return b + h->faceOffset + ZHR_FACE_SIZE * (n - L.first_face());
  return b + h->locatorOffset + ZHR_LOCATOR_SIZE * (n - L.first_locator());
}

// Uses the parent's global matrix as it stands at this moment, so a parent has to be composed
// before its children. A node without a parent takes its local matrix unchanged.
void compose(TiMRPackage *pkg, u32 n, s32 parent) {
  if (parent < 0)
    memcpy(pkg->pGlobalMat[n], pkg->pLocalMat[n], 64);
  else
    zglMatrixMul(ti::mat(pkg->pGlobalMat, n), ti::mat(pkg->pGlobalMat, (u32)parent), ti::mat(pkg->pLocalMat, n));
}

// The track streams of an animation (none without one).
struct Streams {
  const u8 *at[6];
  u32 count[6];
  bool weighted;
};
Streams streams_of(const void *anim) {
  // All counts start at zero, so without an animation track_for gives null for every node and the
  // rest values apply.
  Streams s = {};
  if (!anim) return s;
  ZacTracks t;
  zacHeaderTracks((const ZacHeader *)anim, &t);
  for (int k = 0; k < 6; ++k) {
    s.count[k] = t.count[k];
    s.at[k] = t.count[k] ? (const u8 *)anim + t.offset[k] : nullptr;
  }
  s.weighted = zacDynamicsWeighted(((const ZacHeader *)anim)->version);
  return s;
}

// Node i of a kind takes the stream's next track while i is below its count.
const u8 **track_for(Streams &s, int kind, u32 i) { return i < s.count[kind] ? &s.at[kind] : nullptr; }

// Solves all nodes but the faces. The cursors live in a local copy and start at the first track on
// each call; only the evaluators move them, so leaving out an animated node would hand its track
// to the next one.
void solve_local(TiMRPackage *pkg, bool old) {
  // Both conditions are tested before returning, so one call reports both when both fail.
  const bool mats = SOLVER_OK(pkg->pLocalMat, "pMRPack->pLocalMat");
  if (!SOLVER_OK(pkg->pHrcData, "pMRPack->pHrcData") || !mats) return;
  const ti::Layout L = ti::layout(ti::hrc(pkg));
  Streams s = streams_of(pkg->pAnimData);
  // With a count of zero the group 3 nodes fall back to their rest values in the old form.
  if (old) s.count[ZAC_GROUP3] = 0;
  for (u32 n = 0; n < 2; ++n)
    node_step(pkg, pkg->pLocalMat[n], record_of(pkg, L, n), ROOT, track_for(s, ZAC_JOINT, n), &pkg->stateA);
  // Scales the second root's finished translation for each axis; its rotation and scale are
  // untouched. An x of 10 with a rootScale of 0.5 gives 5.
  for (int i = 0; i < 3; ++i) pkg->pLocalMat[1][3][i] *= pkg->rootScale[i];
  for (u32 n = 2; n < L.joints; ++n)
    tiMotionSolveJoint(pkg, pkg->pLocalMat[n], record_of(pkg, L, n), track_for(s, ZAC_JOINT, n));
  for (u32 i = 0; i < L.group2; ++i) {
    const u32 n = L.first_group2() + i;
    tiMotionSolveJoint(pkg, pkg->pLocalMat[n], record_of(pkg, L, n), track_for(s, ZAC_GROUP2, i));
  }
  for (u32 i = 0; i < L.group3; ++i) {
    const u32 n = L.first_group3() + i;
    tiMotionSolveJoint(pkg, pkg->pLocalMat[n], record_of(pkg, L, n), track_for(s, ZAC_GROUP3, i));
  }
  u8 *rec = ti::first_dynamics_record(pkg);
  for (u32 i = 0; i < L.dynamics; ++i) {
    const u32 n = L.first_dynamics() + i;
    const u8 **track = track_for(s, ZAC_DYNAMICS, i);
    // The old step is for tracks without weights only. A node with no track takes the ordinary
    // step in the old form too.
    if (old && track && !s.weighted)
      dynamics_old_step(pkg, pkg->pLocalMat[n], rec, track);
    else
      tiMotionSolveDynamics(pkg, pkg->pLocalMat[n], rec, track);
    rec += ti::dynamics_size(rec);
  }
  // Locators have no tracks; their matrices come from the fixed transform in the record.
  if (ti::hrc(pkg)->locatorOffset)
    for (u32 i = 0; i < L.locators; ++i) {
      const u32 n = L.first_locator() + i;
      transform_matrix(pkg->pLocalMat[n], record_of(pkg, L, n));
    }
}

void solve_faces(TiMRPackage *pkg) {
  const bool mats = SOLVER_OK(pkg->pLocalMat, "pMRPack->pLocalMat");
  if (!SOLVER_OK(pkg->pHrcData, "pMRPack->pHrcData") || !mats) return;
  const ZhrHeader *h = ti::hrc(pkg);
  if (!h->faceOffset || h->faceCount == 0) return;
  const ti::Layout L = ti::layout(h);
  // Faces sample their own animation at state B's position, so they can run at another frame than
  // the body.
  Streams s = streams_of(pkg->pFaceAnimData);
  for (u32 i = 0; i < L.faces; ++i) {
    const u32 n = L.first_face() + i;
    node_step(pkg, pkg->pLocalMat[n], record_of(pkg, L, n), FACE, track_for(s, ZAC_FACE, i), &pkg->stateB);
  }
}

// atan2-style direction angle of (a, b) in [0, 2 pi).
f32 dir(f32 a, f32 b) { return zglAtan2Angle(a, b); }

// Only lowers the angle: 6.0 becomes about -0.283, but a value below -PI comes back as it is.
// Callers therefore add a full turn wherever the difference could be negative.
f32 wrap_pi(f32 a) {
  while (a > PI) a -= TWO_PI;
  return a;
}

f32 clamp(f32 a, f32 lim) {
  if (a < -lim) a = -lim;
  if (a > lim) a = lim;
  return a;
}

}  // namespace

namespace ti {

// Tells each kind of fault once for a package; a later one of the same kind stays silent even with
// another value.
void log_fault(TiMRPackage *pkg, u32 fault, const char *what, s32 value) {
  if (pkg->faultsLogged & fault) return;
  pkg->faultsLogged |= fault;
  pc_log("motion: the hierarchy at 0x%08x: %s (%d)", (u32)(uintptr_t)pkg->pHrcData, what, value);
}

// The result is either -1 or below numTransform, so callers can index the matrices with it after a
// sign test.
s32 parent_of(TiMRPackage *pkg, const void *rec) {
  const s32 p = sword(rec, 0);
  if (p < 0) return -1;
  if ((u32)p >= hrc(pkg)->numTransform) {
    log_fault(pkg, TI_FAULT_PARENT, "a parent past its nodes is taken as none", p);
    return -1;
  }
  return p;
}

}  // namespace ti

extern "C" {

void tiMotionSolveLocalMatrices(TiMRPackage *pkg) {
  if (SOLVER_OK(pkg, "pMRPack")) solve_local(pkg, false);
}
void tiMotionSolveLocalMatricesOld(TiMRPackage *pkg) {
  if (SOLVER_OK(pkg, "pMRPack")) solve_local(pkg, true);
}
// The face table's place follows the face animation's version either way.
void tiMotionSolveSkipNodes(TiMRPackage *pkg) {
  if (SOLVER_OK(pkg, "pMRPack")) solve_faces(pkg);
}
void tiMotionSolveSkipNodesOld(TiMRPackage *pkg) {
  if (SOLVER_OK(pkg, "pMRPack")) solve_faces(pkg);
}

void tiMotionSolveJoint(TiMRPackage *pkg, f32 (*dst)[4], void *record, const u8 **track) {
  node_step(pkg, dst, (u8 *)record, JOINT, track, &pkg->stateA);
}

void tiMotionSolveDynamics(TiMRPackage *pkg, f32 (*dst)[4], void *record, const u8 **track) {
  node_step(pkg, dst, (u8 *)record, DYNAMICS, track, &pkg->stateA);
}

// The pointer leads into the node's record, so what it shows changes when that node is solved
// again.
const f32 *tiMotionFindParentScale(TiMRPackage *pkg, s32 node) {
  if (node < 0 || !pkg || !pkg->pHrcData) return nullptr;
  const ti::Layout L = ti::layout(ti::hrc(pkg));
  const u32 n = (u32)node;
  if (n < 2) return ti::fls(record_of(pkg, L, n), ROOT.current);
  if (n < L.first_face()) return ti::fls(record_of(pkg, L, n), JOINT.current);
  if (n < L.first_dynamics()) return ti::fls(record_of(pkg, L, n), FACE.current);
  if (n < L.first_locator()) {
    u8 *rec = ti::first_dynamics_record(pkg);
    // Steps over the records before the wanted one: with the first dynamics node at 20, node 22
    // lies two records on.
    for (u32 i = L.first_dynamics(); i < n; ++i) rec += ti::dynamics_size(rec);
    return ti::fls(rec, DYNAMICS.current);
  }
  assertFailed("can not found parent scale", kModule, __LINE__);
  return nullptr;
}

void tiMotionUpdateGlobal(TiMRPackage *pkg) {
  if (!SOLVER_OK(pkg, "pMRPack")) return;
  const bool mats = SOLVER_OK(pkg->pGlobalMat, "pMRPack->pGlobalMat");
  if (!SOLVER_OK(pkg->pHrcData, "pMRPack->pHrcData") || !mats || !pkg->pLocalMat) return;
  const ti::Layout L = ti::layout(ti::hrc(pkg));
  // Dynamics nodes are left out here; tiMotionChainDynamics composes them at the end.
  for (u32 n = 0; n < L.first_dynamics(); ++n) {
    const u8 *rec = record_of(pkg, L, n);
    compose(pkg, n, ti::parent_of(pkg, rec));
    // The turn comes right after the joint's own composition and before any later node, so
    // children composed afterwards inherit it. A negative aimJoint matches no node.
    if (n < L.first_face() && (s32)n == pkg->aimJoint)
      tiMotionAimTarget(pkg->pGlobalMat[n], pkg->pPlaceMat, &pkg->stateA, rec);
  }
  for (u32 i = 0; i < L.locators; ++i) {
    const u32 n = L.first_locator() + i;
    compose(pkg, n, ti::parent_of(pkg, record_of(pkg, L, n)));
  }
  tiMtnBlendUpdateGlobal(pkg);
  tiDynamicsCollTransformVectors(pkg);
  tiDynamicsCollBuildInverseMatrices(pkg);
  tiDynamicsCollBuildWideInverseMatrices(pkg);
  tiMotionChainDynamics(pkg, ti::first_dynamics_record(pkg));
}

void tiMotionChainDynamics(TiMRPackage *pkg, void *firstRecord) {
  const ti::Layout L = ti::layout(ti::hrc(pkg));
  if (L.dynamics && !pkg->dynamics) ti::log_fault(pkg, TI_FAULT_NO_STATES, "its dynamics nodes have no states and follow the animation", (s32)L.dynamics);
  u8 *rec = (u8 *)firstRecord;
  for (u32 i = 0; i < L.dynamics; ++i) {
    const u32 g = L.first_dynamics() + i;
    TiDynamicsNode *state = pkg->dynamics ? &pkg->dynamics[i] : nullptr;
    // The solver gets the local matrix before it is composed, so a change it makes there reaches
    // the global matrix. It also returns the next record, which without states is found from the
    // record's size.
    u8 *next = state ? (u8 *)tiDynamicsNodeSolveNext(pkg->pLocalMat[g], pkg, rec, state) : rec + ti::dynamics_size(rec);
    compose(pkg, g, ti::parent_of(pkg, rec));
    if (state && ti::fl(rec, 44) != 0.0f) memcpy(state->position, pkg->pGlobalMat[g][3], 16);
    rec = next;
  }
  // Runs after the loop, when all nodes have their new global matrices.
  if (pkg->dynamics) tiDynamicsSolveCellPairs(pkg);
}

void tiMotionAimTarget(f32 (*m)[4], const f32 (*place)[4], TiMRState *a, const void *rec) {
  if (!SOLVER_OK(place, "pPlaceMat") || !a || !m || !rec) return;
  // Compares y with x of the joint's rest translation. The outcome selects the second axis of the
  // turn: X for an upright joint, Z otherwise.
  const bool upright = ti::fl(rec, 8) > ti::fl(rec, 4);
  f32 *ang = a->aimAngles;
  if (a->flags & TI_STATE_AIM) {
    ZglMatrix w, inv;
    // place times m takes joint space to the target's space; the inverse brings the target into
    // the joint's own axes, where the angles are measured.
    zglMatrixMul(&w, (const ZglMatrix *)place, (const ZglMatrix *)m);
    zglMatrixInverse(&inv, &w);
    const f32 target[4] = {a->aimTarget[0], a->aimTarget[1], a->aimTarget[2], 1.0f};
    f32 t[4];
    cmn_row_times(t, target, inv.m);
    f32 x = 0.0f, y, z = 0.0f;
    if (upright) {
      // A direction of PI / 2 wraps to a turn of zero; one of 0.2 gives 1.37, which is held to
      // 0.9.
      y = clamp(wrap_pi(PI / 2 - dir(t[0], t[2]) + TWO_PI), AIM_Y_LIMIT);
      x = clamp(wrap_pi(TWO_PI - dir(t[2], t[1])), AIM_XZ_LIMIT);
      // Goes 15 percent of the way from aimStart, not from the current angle: from 0.2 towards 0.6
      // gives 0.26. Repeated calls come closer only if aimStart is moved on between them.
      ang[0] = a->aimStart[0] + (x - a->aimStart[0]) * AIM_SMOOTH;
      ang[2] = 0.0f;
    } else {
      z = clamp(wrap_pi(dir(t[0], t[1])), AIM_XZ_LIMIT);
      y = clamp(wrap_pi(TWO_PI - dir(t[0], t[2])), AIM_Y_LIMIT);
      ang[2] = a->aimStart[2] + (z - a->aimStart[2]) * AIM_SMOOTH;
      ang[0] = 0.0f;
    }
    ang[1] = a->aimStart[1] + (y - a->aimStart[1]) * AIM_SMOOTH;
  } else {
    if (ang[0] + ang[1] + ang[2] == 0.0f) return;
    // Without a target the turn fades by a fifth on each call: 0.5, 0.4, 0.32.
    for (int i = 0; i < 3; ++i) ang[i] *= AIM_DECAY;
  }
  zglCurMatrixSet(&zglIdentityMatrix);
  zglCurMulRotateY(ang[1]);
  if (upright)
    zglCurMulRotateX(ang[0]);
  else
    zglCurMulRotateZ(ang[2]);
  ZglMatrix r;
  zglCurMatrixGet(&r);
  // Multiplied from the right, so the joint turns about its own origin and keeps its position.
  zglMatrixMul((ZglMatrix *)m, (const ZglMatrix *)m, &r);
}

void tiMotionUpdateVisibility(TiMRPackage *pkg, u32 *hideMask) {
  const bool mask = SOLVER_OK(hideMask, "pVisible");
  if (!SOLVER_OK(pkg, "pMRPack") || !mask) return;
  const auto *anim = (const ZacHeader *)pkg->pAnimData;
  if (!anim || anim->version < 1.4f) return;
  Streams s = streams_of(anim);
  const u8 *p = s.at[ZAC_VISIBILITY];
  for (u32 i = 0; i < s.count[ZAC_VISIBILITY] && p; ++i) {
    const u32 bit = 1u << (i & 31);
    const bool in_mask = i < HIDE_BITS;
    // A set bit means hidden. The present state goes in as the default, so a lookup that writes
    // nothing leaves the bit as it was. Track 37 is bit 5 of word 1.
    s32 visible = in_mask && !(hideMask[i / 32] & bit);
    p = zacFindVisibilityKey(&visible, p, pkg->stateA.position);
    // Tracks past the mask are still looked up, because that call is what moves p on to the next
    // track.
    if (!in_mask) continue;
    if (visible)
      hideMask[i / 32] &= ~bit;
    else
      hideMask[i / 32] |= bit;
  }
}

void tiMotionSolveLocatorOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track) {
  node_step(pkg, dst, (u8 *)record, ROOT, track, &pkg->stateA);
}
void tiMotionSolveJointOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track) {
  tiMotionSolveJoint(pkg, dst, record, track);
}
void tiMotionSolveFace(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track) {
  node_step(pkg, dst, (u8 *)record, FACE, track, &pkg->stateB);
}
void tiMotionSolveDynamicsOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track) {
  tiMotionSolveDynamics(pkg, dst, record, track);
}
void tiMotionSolveDynamicsOldOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track) {
  dynamics_old_step(pkg, dst, (u8 *)record, track);
}

void tiMotionTransformToMatrix(f32 (*dst)[4], const void *transform) { transform_matrix(dst, (const u8 *)transform); }

void tiMotionSampleJoint(f32 *out, const void *block, f32 frame) {
  zacEvalJointCurves9(out, (const u8 *)block + ti::word(block, 48), frame);
}

void tiMotionApplyTargetAngle(f32 (*m)[4], const f32 (*place)[4], const TiMRState *a, const void *rec) {
  if (!SOLVER_OK(place, "pPlaceMat") || !a || !m || !rec) return;
  // Acts only while a target is set and only on joints that are not upright, the reverse of the
  // test in tiMotionAimTarget.
  if (!(a->flags & TI_STATE_AIM) || ti::fl(rec, 8) > ti::fl(rec, 4)) return;
  ZglMatrix r;
  zglMatrixUnit(&r);
  // Turns about X by half the aim's Y angle the other way: 0.6 gives -0.3.
  zglMatrixRotX(&r, &r, -0.5f * a->aimAngles[1]);
  zglMatrixMul((ZglMatrix *)m, (const ZglMatrix *)m, &r);
}

}  // extern "C"
