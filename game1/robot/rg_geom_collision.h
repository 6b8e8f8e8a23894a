// The collision job: one pair of elements, A from the first group and B
// from the second, tested by the routine their kinds pick; on contact both
// sides' callbacks hear of it and robots are pushed out and slowed.
#pragma once
#include <cstddef>

#include "game1/robot/rg_geom.h"
#include "game1/robot/zrg_math.h"

// Built for the callbacks only; a callback must not keep it.
struct RgGeomColiInfo {
  ZrgVector m_vPos;     // contact point, world
  ZrgVector m_vNormal;  // as seen from the called element; not always unit
  RgGeom *m_pOther;
};
static_assert(offsetof(RgGeomColiInfo, m_pOther) == 32);

typedef void (*RgGeomColiFunc)(RgGeom *pGeom, RgGeomColiInfo *pInfo);

struct RgGeomColiArg {
  RgGeom *m_pGeomA;
  RgGeomColiFunc m_pFuncA;
  RgGeom *m_pGeomB;
  RgGeomColiFunc m_pFuncB;
};
static_assert(sizeof(RgGeomColiArg) == 16);

void InitRgGeomColiArg(RgGeomColiArg *pArg);
// Non-zero on contact (both event flags then set); 0 when the pair is not
// tested: an element missing or inactive, a kind outside the table.
int RgGeomCollisionJob(RgGeomColiArg *pArg);
