// Collision meshes: a fixed-capacity array of triangles, each stored with its
// face plane and its three edge planes, so that one matrix product classifies
// a point against a triangle. Queries run in the mesh's own coordinates.
#pragma once
#include <cstddef>

#include "game1/robot/zrg_math.h"

struct RgColiTriangle {
  ZrgVector m_avVertex[3];  // p, q, r (w = 0)
  ZrgVector m_vPlane;       // unit normal, w = -(n . p)
  // Column k: edge plane k (normal in rows 0-2, distance in row 3); column 3
  // the face plane. (x, y, z, 1) times it gives (edge 0, 1, 2, height).
  ZrgMatrix m_mEdge;
};
static_assert(sizeof(RgColiTriangle) == 128);

struct RgColiData {
  s32 m_nNumOfTri;
  s32 m_nCapaOfTri;
  RgColiTriangle *m_pTriangles;  // owned
};

struct RgColiBallArg {
  ZrgVector m_vCenter;
  f32 m_fRadius;
};

struct RgColiBallResult {
  s32 m_nCount;
  ZrgVector m_vPush;
};

struct RgColiRayArg {
  ZrgVector m_vOrigin;
  ZrgVector m_vSegment;  // the whole movement
};

struct RgColiRayResult {
  ZrgVector m_vPlane;
  f32 m_fT;
};

RgColiData *CreateRgColiData(void);
void DisposeRgColiData(RgColiData *pData);
// Room for n triangles (any earlier ones go); n <= 0 leaves the mesh empty.
void RgColiDataInitTriangles(RgColiData *pData, s32 nNumOfTriangles);
// Past the capacity, or of no area (it would have no planes), the triangle
// is reported and not added; 1 when it was added.
int RgColiDataAddTriangle(RgColiData *pData, const ZrgVector *p, const ZrgVector *q, const ZrgVector *r);
// The upright square prism standing on y = 0: x and z in -w..w, y in 0..h.
RgColiData *CreateRgColiDataQuadPrism(f32 fHalfWidth, f32 fHeight);
// Every touched triangle adds its push along its normal; 1 when any did.
int RgColiDataVsBall(const RgColiData *pPoly, const RgColiBallArg *pArg, RgColiBallResult *pResult);
// The first triangle in stored order the segment enters from its front.
int RgColiDataVsRay(const RgColiData *pData, const RgColiRayArg *pArg, RgColiRayResult *pResult);
