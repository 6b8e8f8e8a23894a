/*
 * Reads joint matrices through getter callbacks, changes them and writes them back through setter
 * callbacks. An effector is one heap block: a common head with function pointers, then the data of
 * the constraint or of the combine. RgMatricesEffectorJob enters through the head's job pointer;
 * the job runs the start hook once, which reads the roots and stores matrices and a blend weight
 * in the block, and then applies the per-item function to the list in order. Roots, top and target
 * therefore have to be in place before the job runs. The effector owns the manipulators it accepts
 * and frees them on disposal.
 */
#include "game1/robot/rg_matrices_effector.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_vector.h"

namespace {

const char kFile[] = "../rg_matrices_effector.euc";

// Reports a null effector under the caller's line number and returns false, so that callers leave
// before touching it.
bool eff_ok(const RgMatricesEffector *e, int line) {
  if (e) return true;
  assert_prog("pEff != NIL", kFile, line);
  return false;
}

// The two creators pair the single kind with RgMatEffConstraint and the double kind with
// RgMatEffCombine. The setters rely on this pairing when they cast the head to the larger struct.
bool _IsSingleEffector(const RgMatricesEffector *e) { return e->m_nKind == RG_MAT_EFF_SINGLE; }
bool _IsDoubleEffector(const RgMatricesEffector *e) { return e->m_nKind == RG_MAT_EFF_DOUBLE; }

f32 clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Rows 0 to 2 hold the axes and row 3 the position; the start hooks and _CombineFunc take matrices
// apart this way.
ZrgVector row(const ZrgMatrix &m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}; }
void set_row(ZrgMatrix *m, int r, const ZrgVector &v) {
  m->m[r][0] = v.x;
  m->m[r][1] = v.y;
  m->m[r][2] = v.z;
  m->m[r][3] = v.w;
}

// Takes the slot by reference and clears it, so the slot never keeps a pointer to freed memory.
void free_mani(RgMani *&m) {
  if (m) DisposeRgMani(m);
  m = nullptr;
}

// The head of either kind; the list is made here.
template <typename T>
T *create(s32 kind) {
  // The block has the size of the whole effector, but callers get the address of m_inHead. The
  // casts back and the final free of the head pointer need m_inHead to stay the first member.
  auto *e = (T *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(T), kFile, __LINE__);
  if (!e) return nullptr;
  RgMatricesEffector &h = e->m_inHead;
  h.m_nKind = kind;
  h.m_pManiList = CreateRgVector(RG_MAT_EFF_MANI_CAPA, kFile, __LINE__);
  if (!h.m_pManiList) {
    // Without a list the effector is useless, so the block goes back to the heap and the creator
    // sees a plain null.
    RgHeapFree(InstanceOfRgHeap(), e, kFile, __LINE__);
    return nullptr;
  }
  // The head is filled in field by field and does not count on zeroed memory; a new field needs
  // its start value here, or in the creators if it belongs to one kind.
  h.m_pStart = h.m_pDestruct = nullptr;
  h.m_pJob = nullptr;
  h.m_pActivity = nullptr;
  h.m_pSingleFunc = nullptr;
  h.m_pDoubleFunc = nullptr;
  h.m_bActive = 1;
  return e;
}

// The start hook runs before the first manipulator is read, since the per-item function uses what
// it stored. Each manipulator is read, changed and written before the next is read. Without a
// per-item function the matrix is written back as it was read.
s32 _SingleEffectorJob(RgMatricesEffector *e) {
  if (e->m_pStart) e->m_pStart(e);
  const u32 n = RgVectorSize(e->m_pManiList);
  for (u32 i = 0; i < n; ++i) {
    auto *m = (RgMani *)RgVectorIndex(e->m_pManiList, i, kFile, __LINE__);
    ZrgMatrix M;
    RgManiGet(m, &M);
    if (e->m_pSingleFunc) e->m_pSingleFunc(e, &M);
    RgManiSet(m, &M);
  }
  return 0;
}

// Both matrices of a pair are read before either is written. A null half reads as the unit matrix
// and its write is dropped.
s32 _DoubleEffectorJob(RgMatricesEffector *e) {
  if (e->m_pStart) e->m_pStart(e);
  const u32 n = RgVectorSize(e->m_pManiList);
  for (u32 i = 0; i < n; ++i) {
    auto *p = (RgManiPair *)RgVectorIndex(e->m_pManiList, i, kFile, __LINE__);
    if (!p) continue;
    ZrgMatrix M1, M2;
    RgManiGet(p->m_pA, &M1);
    RgManiGet(p->m_pB, &M2);
    if (e->m_pDoubleFunc) e->m_pDoubleFunc(e, &M1, &M2);
    RgManiSet(p->m_pA, &M1);
    RgManiSet(p->m_pB, &M2);
  }
  return 0;
}

// Builds two frames at the middle joint, one along the present direction from root to top and one
// turned toward the target. m_mC is the inverse of the first and m_mD is the second, so
// _ConstraintFunc takes a joint out of the old frame and into the new one.
void _ConstraintStartFunc(RgMatricesEffector *pEff) {
  auto *e = (RgMatEffConstraint *)pEff;
  // Unit matrices go in first: with a root, middle or top missing, the joints pass through
  // unchanged.
  ZrgUnitMatrix(&e->m_mC);
  ZrgUnitMatrix(&e->m_mD);
  if (!e->m_pRoot || !e->m_pMiddle || !e->m_pTop) return;
  // The weight moves by a fixed step per job, whatever time has passed. Active from 0 it goes 0.3,
  // 0.6, 0.9, 1; inactive from 1 it goes 0.7, 0.4, 0.1, 0.
  e->m_fBlend = clamp01(e->m_fBlend + (pEff->m_bActive ? 0.3f : -0.3f));
  ZrgMatrix R, Mid, T, F, G;
  RgManiGet(e->m_pRoot, &R);
  RgManiGet(e->m_pMiddle, &Mid);
  RgManiGet(e->m_pTop, &T);
  const ZrgVector rpos = row(R, 3), rz = row(R, 2);
  ZrgVector aim = {0, 0, 0, 0}, want = {0, 0, 0, 0};
  const ZrgVector tpos = row(T, 3);
  ZrgSubVectorXYZ(&aim, &tpos, &rpos);
  ZrgCalcMatrixXtoZ(&F, &aim, &rz);
  // Both directions are measured from the root, but both frames are placed at the middle joint.
  // Its position maps to the origin through m_mC and back through m_mD, so the turn pivots there.
  ZrgVector mid = row(Mid, 3);
  mid.w = 1.0f;
  set_row(&F, 3, mid);
  ZrgInvMatrix(&e->m_mC, &F);
  // The same root axis rz goes into both frames, so they differ by the change of direction and not
  // by an unrelated roll.
  ZrgSubVectorXYZ(&want, &e->m_vTarget, &rpos);
  ZrgCalcMatrixXtoZ(&G, &want, &rz);
  const ZrgVector gx = row(G, 0), fx = row(F, 0), fy = row(F, 1);
  ZrgVector x;
  ZrgLinearIntpVector(&x, &gx, &fx, e->m_fBlend);
  ZrgCalcMatrixXtoY(&e->m_mD, &x, &fy);
  set_row(&e->m_mD, 3, mid);
}

// The joint, expressed in the frame from the root to the top, carried into
// the frame from the root toward the target: M . C . D.
void _ConstraintFunc(RgMatricesEffector *pEff, ZrgMatrix *pM) {
  // The result is written over an input here, which requires ZrgMulMatrix to allow the output to
  // alias an operand.
  auto *e = (RgMatEffConstraint *)pEff;
  ZrgMulMatrix(pM, &e->m_mC, pM);
  ZrgMulMatrix(pM, &e->m_mD, pM);
}

void _ConstraintDestructFunc(RgMatricesEffector *pEff) {
  auto *e = (RgMatEffConstraint *)pEff;
  free_mani(e->m_pRoot);
  free_mani(e->m_pMiddle);
  free_mani(e->m_pTop);
}

// Stores the roots' matrices and inverses once per job for all pairs. The weight rises faster than
// it falls: active from 0 it goes 0.4, 0.8, 1 in three jobs, while release from 1 takes seven
// steps of 0.15.
void _CombineStartFunc(RgMatricesEffector *pEff) {
  auto *e = (RgMatEffCombine *)pEff;
  if (!e->m_pRootA || !e->m_pRootB) return;
  RgManiGet(e->m_pRootA, &e->m_mA);
  RgManiGet(e->m_pRootB, &e->m_mB);
  ZrgInvMatrix(&e->m_mInvA, &e->m_mA);
  ZrgInvMatrix(&e->m_mInvB, &e->m_mB);
  e->m_fBlend = clamp01(e->m_fBlend + (pEff->m_bActive ? 0.4f : -0.15f));
}

// The second joint re-based from root B's frame into root A's, blended into
// the first.
void _CombineFunc(RgMatricesEffector *pEff, ZrgMatrix *pM1, ZrgMatrix *pM2) {
  auto *e = (RgMatEffCombine *)pEff;
  // At weight zero the first joint keeps its own matrix. The roots are tested again because the
  // start hook returns without refreshing its matrices when one is missing.
  if (!(e->m_fBlend > 0.0f) || !e->m_pRootA || !e->m_pRootB) return;
  ZrgMatrix X;
  ZrgMulMatrix(&X, &e->m_mInvB, pM2);
  ZrgMulMatrix(&X, &e->m_mA, &X);
  const f32 b = e->m_fBlend;
  ZrgVector axis[3];
  // Two axes and the position are blended row by row. Blended axes need not stay perpendicular or
  // of unit length, so the rotation is rebuilt from rows 0 and 1 instead of blending row 2 as
  // well.
  const int rows[3] = {0, 1, 3};
  for (int k = 0; k < 3; ++k) {
    const ZrgVector xr = row(X, rows[k]), mr = row(*pM1, rows[k]);
    ZrgLinearIntpVector(&axis[k], &xr, &mr, b);
  }
  ZrgCalcMatrixXtoY(pM1, &axis[0], &axis[1]);
  // The position goes in after the axes have been written to the same matrix, with w set to 1
  // whatever the blend gave.
  axis[2].w = 1.0f;
  set_row(pM1, 3, axis[2]);
}

void _CombineDestructFunc(RgMatricesEffector *pEff) {
  auto *e = (RgMatEffCombine *)pEff;
  free_mani(e->m_pRootA);
  free_mani(e->m_pRootB);
}

}  // namespace

// A larger uSize leaves room behind the head for the getter's and setter's own data, which the
// caller must fill in. Disposal frees this one block and nothing that data may point to.
RgMani *CreateRgMani(u32 uSize, RgManiGetFunc pGet, RgManiSetFunc pSet) {
  if (uSize < sizeof(RgMani)) uSize = sizeof(RgMani);
  auto *m = (RgMani *)RgHeapAlloc(InstanceOfRgHeap(), (s32)uSize, kFile, __LINE__);
  if (!m) return nullptr;
  m->m_pGet = pGet;
  m->m_pSet = pSet;
  return m;
}

void DisposeRgMani(RgMani *pMani) {
  if (pMani) RgHeapFree(InstanceOfRgHeap(), pMani, kFile, __LINE__);
}

void RgManiGet(RgMani *pMani, ZrgMatrix *pOut) {
  if (pMani && pMani->m_pGet)
    pMani->m_pGet(pMani, pOut);
  else
    ZrgUnitMatrix(pOut);
}

void RgManiSet(RgMani *pMani, const ZrgMatrix *pIn) {
  if (pMani && pMani->m_pSet) pMani->m_pSet(pMani, pIn);
}

// Starts with weight 0 and no chain, so jobs leave the joints as they are until SetRoot and SetTop
// have supplied all three manipulators.
RgMatricesEffector *CreateRgMatEffConstraint(void) {
  auto *e = create<RgMatEffConstraint>(RG_MAT_EFF_SINGLE);
  if (!e) return nullptr;
  RgMatricesEffector &h = e->m_inHead;
  h.m_pStart = _ConstraintStartFunc;
  h.m_pJob = _SingleEffectorJob;
  h.m_pSingleFunc = _ConstraintFunc;
  h.m_pDestruct = _ConstraintDestructFunc;
  e->m_pRoot = e->m_pMiddle = e->m_pTop = nullptr;
  ZrgUnitVector(&e->m_vTarget);
  ZrgUnitMatrix(&e->m_mC);
  ZrgUnitMatrix(&e->m_mD);
  e->m_fBlend = 0.0f;
  return &e->m_inHead;
}

RgMatricesEffector *CreateRgMatEffCombine(void) {
  auto *e = create<RgMatEffCombine>(RG_MAT_EFF_DOUBLE);
  if (!e) return nullptr;
  RgMatricesEffector &h = e->m_inHead;
  h.m_pStart = _CombineStartFunc;
  h.m_pJob = _DoubleEffectorJob;
  h.m_pDoubleFunc = _CombineFunc;
  h.m_pDestruct = _CombineDestructFunc;
  e->m_pRootA = e->m_pRootB = nullptr;
  ZrgUnitMatrix(&e->m_mA);
  ZrgUnitMatrix(&e->m_mInvA);
  ZrgUnitMatrix(&e->m_mB);
  ZrgUnitMatrix(&e->m_mInvB);
  e->m_fBlend = 0.0f;
  return &e->m_inHead;
}

// On a null or wrong-kind effector the new manipulators are not taken and stay with the caller.
void RgMatEffConstraintSetRoot(RgMatricesEffector *pEff, RgMani *pRoot, RgMani *pMiddle) {
  if (!eff_ok(pEff, __LINE__)) return;
  if (!_IsSingleEffector(pEff)) {
    assert_prog("_IsSingleEffector(pEff)", kFile, __LINE__);
    return;
  }
  auto *e = (RgMatEffConstraint *)pEff;
  // The same manipulator may serve as root and middle: free it once.
  if (e->m_pMiddle == e->m_pRoot) e->m_pMiddle = nullptr;
  free_mani(e->m_pRoot);
  free_mani(e->m_pMiddle);
  e->m_pRoot = pRoot;
  e->m_pMiddle = pMiddle;
}

// The held manipulator is freed before the new one is stored, so pTop must not be the one already
// held.
void RgMatEffConstraintSetTop(RgMatricesEffector *pEff, RgMani *pTop) {
  if (!eff_ok(pEff, __LINE__)) return;
  if (!_IsSingleEffector(pEff)) {
    assert_prog("_IsSingleEffector(pEff)", kFile, __LINE__);
    return;
  }
  auto *e = (RgMatEffConstraint *)pEff;
  free_mani(e->m_pTop);
  e->m_pTop = pTop;
}

void RgMatEffCombineSetRoot(RgMatricesEffector *pEff, RgMani *pRootA, RgMani *pRootB) {
  if (!eff_ok(pEff, __LINE__)) return;
  if (!_IsDoubleEffector(pEff)) {
    assert_prog("_IsDoubleEffector(pEff)", kFile, __LINE__);
    return;
  }
  auto *e = (RgMatEffCombine *)pEff;
  if (e->m_pRootB == e->m_pRootA) e->m_pRootB = nullptr;
  free_mani(e->m_pRootA);
  free_mani(e->m_pRootB);
  e->m_pRootA = pRootA;
  e->m_pRootB = pRootB;
}

// The position is copied and takes effect at the next job's start hook. A wrong kind is ignored
// without an assertion.
void RgMatEffConstraintSetTarget(RgMatricesEffector *pEff, const ZrgVector *pPos) {
  if (!eff_ok(pEff, __LINE__) || !pPos || !_IsSingleEffector(pEff)) return;
  ((RgMatEffConstraint *)pEff)->m_vTarget = *pPos;
}

void RgMatEffConstraintGetTarget(const RgMatricesEffector *pEff, ZrgVector *pOut) {
  if (!eff_ok(pEff, __LINE__) || !pOut || !_IsSingleEffector(pEff)) return;
  *pOut = ((const RgMatEffConstraint *)pEff)->m_vTarget;
}

// A wrong-kind effector or a full list still consumes pMani by freeing it; with a null effector it
// stays with the caller.
void RgMatricesEffectorAddManipulator(RgMatricesEffector *pEff, RgMani *pMani) {
  if (!eff_ok(pEff, __LINE__)) return;
  if (!_IsSingleEffector(pEff)) {
    assert_prog("_IsSingleEffector(pEff)", kFile, __LINE__);
    DisposeRgMani(pMani);
    return;
  }
  if (!pMani) return;
  if (RgVectorPush(pEff->m_pManiList, pMani) < 0) DisposeRgMani(pMani);
}

s32 RgMatricesEffectorAddDoubleMani(RgMatricesEffector *pEff, RgMani *pManiA, RgMani *pManiB) {
  // The checks are gathered in one flag so that every refusal, a null effector included, reaches
  // the single path that frees both manipulators.
  bool ok = eff_ok(pEff, __LINE__);
  if (ok && !_IsDoubleEffector(pEff)) {
    assert_prog("_IsDoubleEffector(pEff)", kFile, __LINE__);
    ok = false;
  }
  RgManiPair *p = nullptr;
  // Room is tested before the pair is allocated, so the push at the end has a free slot.
  if (ok && RgVectorSize(pEff->m_pManiList) < RgVectorCapacity(pEff->m_pManiList))
    p = (RgManiPair *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgManiPair), kFile, __LINE__);
  if (!p) {
    if (ok) RgError("eff(%p) mani list full", kFile, __LINE__, (void *)pEff);
    DisposeRgMani(pManiA);
    DisposeRgMani(pManiB);
    return -1;
  }
  p->m_pA = pManiA;
  p->m_pB = pManiB;
  return RgVectorPush(pEff->m_pManiList, p);
}

// Changes the flag at once, while the constraint and the combine fade in or out over the following
// jobs.
void RgMatricesEffectorSetActivity(RgMatricesEffector *pEff, s32 bActive) {
  if (!eff_ok(pEff, __LINE__)) return;
  pEff->m_bActive = bActive;
  if (pEff->m_pActivity) pEff->m_pActivity(pEff, bActive);
}

s32 RgMatricesEffectorJob(RgMatricesEffector *pEff) {
  if (!eff_ok(pEff, __LINE__)) return 0;
  return pEff->m_pJob ? pEff->m_pJob(pEff) : 0;
}

void DisposeRgMatricesEffector(RgMatricesEffector *pEff) {
  if (!eff_ok(pEff, __LINE__)) return;
  // The list items go first, then the list, then the destruct hook, which still needs the block to
  // reach the roots, and the block last.
  RgVector *list = pEff->m_pManiList;
  const u32 n = RgVectorSize(list);
  if (_IsDoubleEffector(pEff)) {
    for (u32 i = 0; i < n; ++i) {
      auto *p = (RgManiPair *)RgVectorIndex(list, i, kFile, __LINE__);
      if (!p) continue;
      DisposeRgMani(p->m_pA);
      DisposeRgMani(p->m_pB);
      RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
    }
  } else if (_IsSingleEffector(pEff)) {
    for (u32 i = 0; i < n; ++i) DisposeRgMani((RgMani *)RgVectorIndex(list, i, kFile, __LINE__));
  } else {
    // With an unknown kind the item type is unknown too, so the list is left alone while the hook
    // and the block are still handled.
    RgError("unknown effector type", kFile, __LINE__);
    list = nullptr;
  }
  if (list) DisposeRgVector(list, kFile, __LINE__);
  if (pEff->m_pDestruct) pEff->m_pDestruct(pEff);
  RgHeapFree(InstanceOfRgHeap(), pEff, kFile, __LINE__);
}
