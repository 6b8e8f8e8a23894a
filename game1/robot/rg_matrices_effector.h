// Skeleton matrix effectors: after a motion has been evaluated they read
// joint matrices through manipulators, bend them and write them back. The
// constraint turns a chain so that its aim meets a target; the combine makes
// one set of joints follow another re-based between two roots.
#pragma once
#include "game1/robot/zrg_math.h"

struct RgVector;
struct RgMani;

typedef void (*RgManiGetFunc)(RgMani *pMani, ZrgMatrix *pOut);
typedef void (*RgManiSetFunc)(RgMani *pMani, const ZrgMatrix *pIn);

// A manipulator: the getter and setter, then their own data. A missing getter
// reads the unit matrix, a missing setter writes nothing.
struct RgMani {
  RgManiGetFunc m_pGet;
  RgManiSetFunc m_pSet;
};

// A manipulator block of uSize bytes (at least the head) from the normal heap.
RgMani *CreateRgMani(u32 uSize, RgManiGetFunc pGet, RgManiSetFunc pSet);
void DisposeRgMani(RgMani *pMani);
void RgManiGet(RgMani *pMani, ZrgMatrix *pOut);
void RgManiSet(RgMani *pMani, const ZrgMatrix *pIn);

enum : s32 { RG_MAT_EFF_SINGLE = 1, RG_MAT_EFF_DOUBLE = 2 };
enum : u32 { RG_MAT_EFF_MANI_CAPA = 48 };

struct RgMatricesEffector;
typedef void (*RgMatEffHook)(RgMatricesEffector *pEff);
typedef s32 (*RgMatEffJob)(RgMatricesEffector *pEff);
typedef void (*RgMatEffActivityHook)(RgMatricesEffector *pEff, s32 bActive);
typedef void (*RgMatEffSingleFunc)(RgMatricesEffector *pEff, ZrgMatrix *pM);
typedef void (*RgMatEffDoubleFunc)(RgMatricesEffector *pEff, ZrgMatrix *pM1, ZrgMatrix *pM2);

struct RgManiPair {
  RgMani *m_pA;
  RgMani *m_pB;
};

struct RgMatricesEffector {
  s32 m_nKind;
  RgVector *m_pManiList;  // manipulators, or pairs of them
  RgMatEffHook m_pStart;
  RgMatEffJob m_pJob;
  RgMatEffHook m_pDestruct;
  RgMatEffActivityHook m_pActivity;
  RgMatEffSingleFunc m_pSingleFunc;
  RgMatEffDoubleFunc m_pDoubleFunc;
  s32 m_bActive;
};

struct RgMatEffConstraint {
  RgMatricesEffector m_inHead;
  RgMani *m_pRoot;
  RgMani *m_pMiddle;
  RgMani *m_pTop;
  ZrgVector m_vTarget;
  ZrgMatrix m_mC;
  ZrgMatrix m_mD;
  f32 m_fBlend;
};

struct RgMatEffCombine {
  RgMatricesEffector m_inHead;
  RgMani *m_pRootA;
  RgMani *m_pRootB;
  ZrgMatrix m_mA;
  ZrgMatrix m_mInvA;
  ZrgMatrix m_mB;
  ZrgMatrix m_mInvB;
  f32 m_fBlend;
};

RgMatricesEffector *CreateRgMatEffConstraint(void);
RgMatricesEffector *CreateRgMatEffCombine(void);
// Each frees the manipulators held there before and takes the new ones.
void RgMatEffConstraintSetRoot(RgMatricesEffector *pEff, RgMani *pRoot, RgMani *pMiddle);
void RgMatEffConstraintSetTop(RgMatricesEffector *pEff, RgMani *pTop);
void RgMatEffCombineSetRoot(RgMatricesEffector *pEff, RgMani *pRootA, RgMani *pRootB);
void RgMatEffConstraintSetTarget(RgMatricesEffector *pEff, const ZrgVector *pPos);
void RgMatEffConstraintGetTarget(const RgMatricesEffector *pEff, ZrgVector *pOut);
// Single effectors: appended (owned); a null manipulator is ignored. A full
// list refuses it and frees it.
void RgMatricesEffectorAddManipulator(RgMatricesEffector *pEff, RgMani *pMani);
// Pair effectors: the pair's index, -1 when refused (both freed).
s32 RgMatricesEffectorAddDoubleMani(RgMatricesEffector *pEff, RgMani *pManiA, RgMani *pManiB);
void RgMatricesEffectorSetActivity(RgMatricesEffector *pEff, s32 bActive);
s32 RgMatricesEffectorJob(RgMatricesEffector *pEff);
// Frees every manipulator it was given, the roots included.
void DisposeRgMatricesEffector(RgMatricesEffector *pEff);
