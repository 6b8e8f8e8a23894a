/*
 * Builds triangle meshes on the game heap and tests balls and line segments against them. A mesh
 * starts empty, gets its room from the init call and is then filled by adds, which work out the
 * planes from the corners once so that the queries need not. The ball test reads the stored edge
 * matrix; the segment test goes back to the corners and the face plane. Corner order decides which
 * side is the front, and both queries depend on it.
 */
#include "game1/robot/rg_colidata.h"

#include <cmath>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"

namespace {

const char kFile[] = "../rg_colidata.euc";

// Hands the condition back so that callers can leave early; they do not count on assert_prog to
// stop the program.
bool check(bool ok, const char *expr, int line) {
  if (!ok) assert_prog(expr, kFile, line);
  return ok;
}

// Frees the array but not the record, and zeroes the fields so that the mesh can be filled again
// or disposed of without freeing the array twice.
void _DisposeColiData(RgColiData *d) {
  if (d->m_pTriangles) RgHeapFree(InstanceOfRgHeap(), d->m_pTriangles, kFile, __LINE__);
  d->m_pTriangles = nullptr;
  d->m_nNumOfTri = 0;
  d->m_nCapaOfTri = 0;
}

ZrgVector sub(const ZrgVector &a, const ZrgVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

// The unit edge normal pointing into the triangle, and its distance term.
bool edge_plane(const ZrgVector &n, const ZrgVector &edge, const ZrgVector &start, ZrgVector *m) {
  ZrgOuterVector(m, &n, &edge);
  // The negated comparison refuses a NaN length as well as zero. The normal must be of unit length
  // for products with the plane to be distances.
  if (!(ZrgNormalizeVector(m, m) > 0.0f)) return false;
  m->w = -ZrgInnerVector(m, &start);
  return true;
}

}  // namespace

RgColiData *CreateRgColiData(void) {
  auto *d = (RgColiData *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgColiData), kFile, __LINE__);
  if (!check(d != nullptr, "pData != NIL", __LINE__)) return nullptr;
  d->m_nNumOfTri = d->m_nCapaOfTri = 0;
  d->m_pTriangles = nullptr;
  return d;
}

void DisposeRgColiData(RgColiData *pData) {
  if (!check(pData != nullptr, "pData != NIL", __LINE__)) return;
  _DisposeColiData(pData);
  RgHeapFree(InstanceOfRgHeap(), pData, kFile, __LINE__);
}

void RgColiDataInitTriangles(RgColiData *pData, s32 nNumOfTriangles) {
  if (!check(pData != nullptr, "pData != NIL", __LINE__)) return;
  if (!check(nNumOfTriangles > 0, "nNumOfTriangles > 0", __LINE__)) return;
  // Done before the allocation, so that if it fails the mesh is empty with zero capacity and later
  // adds are refused.
  _DisposeColiData(pData);
  // Counts no heap could hold fail the allocation, not the multiplication.
  const s32 bytes = nNumOfTriangles <= 0x7FFFFFF0 / (s32)sizeof(RgColiTriangle)
                        ? nNumOfTriangles * (s32)sizeof(RgColiTriangle)
                        : 0x7FFFFFF0;
  pData->m_pTriangles = (RgColiTriangle *)RgHeapAlloc(InstanceOfRgHeap(), bytes, kFile, __LINE__);
  if (!check(pData->m_pTriangles != nullptr, "pData->m_pTriangles != NIL", __LINE__)) return;
  pData->m_nCapaOfTri = nNumOfTriangles;
  pData->m_nNumOfTri = 0;
}

// The normal is pq x qr, so corner order sets the front: (0,0,0), (1,0,0), (0,1,0) faces +z, and
// swapping two corners turns it to -z. Everything is worked out in locals first, so a refused
// triangle leaves the mesh untouched.
int RgColiDataAddTriangle(RgColiData *pData, const ZrgVector *p, const ZrgVector *q, const ZrgVector *r) {
  if (!check(pData != nullptr, "pData != NIL", __LINE__)) return 0;
  if (!check(pData->m_pTriangles != nullptr, "pData->m_pTriangles != NIL", __LINE__)) return 0;
  if (!check(pData->m_nCapaOfTri > pData->m_nNumOfTri, "pData->m_nCapaOfTri > pData->m_nNumOfTri", __LINE__))
    return 0;
  if (!p || !q || !r) return 0;
  const ZrgVector P = {p->x, p->y, p->z, 0.0f}, Q = {q->x, q->y, q->z, 0.0f}, R = {r->x, r->y, r->z, 0.0f};
  const ZrgVector pq = sub(Q, P), qr = sub(R, Q), rp = sub(P, R);
  ZrgVector n;
  ZrgOuterVector(&n, &pq, &qr);
  const f32 area = ZrgNormalizeVector(&n, &n);
  ZrgVector m[3];
  // A triangle of no area has no planes: every point would touch it.
  if (!(area > 0.0f) || !std::isfinite(area) || !edge_plane(n, pq, P, &m[0]) || !edge_plane(n, qr, Q, &m[1]) ||
      !edge_plane(n, rp, R, &m[2])) {
    RgWarn("triangle (%f %f %f) (%f %f %f) (%f %f %f) has no area: not added", kFile, __LINE__, P.x, P.y, P.z, Q.x,
           Q.y, Q.z, R.x, R.y, R.z);
    return 0;
  }
  n.w = -ZrgInnerVector(&n, &P);
  RgColiTriangle &t = pData->m_pTriangles[pData->m_nNumOfTri];
  t.m_avVertex[0] = P;
  t.m_avVertex[1] = Q;
  t.m_avVertex[2] = R;
  t.m_vPlane = n;
  // Planes go in as columns, so a point times the matrix yields all four distances at once. For
  // the triangle (0,0,0), (1,0,0), (0,1,0) the point (0.25, 0.25, 2) gives about (0.25, 0.354,
  // 0.25, 2): inside all three edges, at height 2.
  const ZrgVector cols[4] = {m[0], m[1], m[2], n};
  for (int k = 0; k < 4; ++k) {
    t.m_mEdge.m[0][k] = cols[k].x;
    t.m_mEdge.m[1][k] = cols[k].y;
    t.m_mEdge.m[2][k] = cols[k].z;
    t.m_mEdge.m[3][k] = cols[k].w;
  }
  ++pData->m_nNumOfTri;
  return 1;
}

RgColiData *CreateRgColiDataQuadPrism(f32 fHalfWidth, f32 fHeight) {
  // The index bits give the corner: bit 0 is +x, bit 1 is +z, bit 2 is the top. Corner 5 is
  // therefore +x, -z, top.
  static const f32 kCorner[8][3] = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1},
                                    {-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}};
  // Bottom, top, then the sides z = -w, x = w, z = w, x = -w.
  static const int kFace[6][4] = {{1, 0, 3, 2}, {4, 5, 6, 7}, {5, 4, 1, 0},
                                  {7, 5, 3, 1}, {6, 7, 2, 3}, {4, 6, 0, 2}};
  RgColiData *d = CreateRgColiData();
  if (!d) return nullptr;
  RgColiDataInitTriangles(d, 12);
  ZrgVector v[8];
  for (int i = 0; i < 8; ++i)
    v[i] = {kCorner[i][0] * fHalfWidth, kCorner[i][1] * fHeight, kCorner[i][2] * fHalfWidth, 0.0f};
  for (const auto &f : kFace) {
    // Each face is split along the diagonal f[1]-f[2], both halves wound to face outward. The
    // top's first half is corners 4, 6, 5, whose normal points to +y. Reordering a face in the
    // table would turn it inward, and segments from outside would pass through it.
    RgColiDataAddTriangle(d, &v[f[0]], &v[f[2]], &v[f[1]]);
    RgColiDataAddTriangle(d, &v[f[1]], &v[f[2]], &v[f[3]]);
  }
  return d;
}

// A triangle is touched when the centre lies over it, edges included, and within one radius of its
// plane on either side. A mesh without triangles returns before pResult is written; otherwise it
// is written even when nothing was touched.
int RgColiDataVsBall(const RgColiData *pPoly, const RgColiBallArg *pArg, RgColiBallResult *pResult) {
  if (!check(pPoly && pArg && pResult, "pPoly != NIL && pArg != NIL && pResult != NIL", __LINE__)) return 0;
  if (!pPoly->m_pTriangles || pPoly->m_nNumOfTri <= 0) return 0;
  const f32 rad = pArg->m_fRadius;
  const ZrgVector c = {pArg->m_vCenter.x, pArg->m_vCenter.y, pArg->m_vCenter.z, 1.0f};
  ZrgVector push = {0, 0, 0, 0};
  s32 count = 0;
  const s32 n = pPoly->m_nNumOfTri < pPoly->m_nCapaOfTri ? pPoly->m_nNumOfTri : pPoly->m_nCapaOfTri;
  for (s32 i = 0; i < n; ++i) {
    const RgColiTriangle &t = pPoly->m_pTriangles[i];
    ZrgVector g;
    ZrgApplyVector(&g, &t.m_mEdge, &c);
    const f32 h = g.w;
    if (-rad <= h && h <= rad && g.x >= 0.0f && g.y >= 0.0f && g.z >= 0.0f) {
      // The push brings the centre out to one radius in front of the plane. With radius 1, height
      // 0.25 gives 0.75 and height -0.25, already behind the face, gives 1.25.
      const f32 k = rad - h;
      push.x += k * t.m_vPlane.x;
      push.y += k * t.m_vPlane.y;
      push.z += k * t.m_vPlane.z;
      ++count;
    }
  }
  pResult->m_nCount = count;
  pResult->m_vPush = push;
  return count != 0;
}

int RgColiDataVsRay(const RgColiData *pData, const RgColiRayArg *pArg, RgColiRayResult *pResult) {
  if (!check(pData != nullptr, "pData != NIL", __LINE__)) return 0;
  if (!check(pArg != nullptr, "pArg != NIL", __LINE__)) return 0;
  if (!check(pResult != nullptr, "pResult != NIL", __LINE__)) return 0;
  if (!pData->m_pTriangles) return 0;
  const ZrgVector o = {pArg->m_vOrigin.x, pArg->m_vOrigin.y, pArg->m_vOrigin.z, 0.0f};
  const ZrgVector d = {pArg->m_vSegment.x, pArg->m_vSegment.y, pArg->m_vSegment.z, 0.0f};
  const s32 n = pData->m_nNumOfTri < pData->m_nCapaOfTri ? pData->m_nNumOfTri : pData->m_nCapaOfTri;
  for (s32 i = 0; i < n; ++i) {
    const RgColiTriangle &t = pData->m_pTriangles[i];
    bool outside = false;
    // Finds whether the segment's line passes inside each edge without computing a hit point. The
    // products are not normalised, so the small tolerance, which keeps lines running along an
    // edge, scales with edge and segment length.
    for (int k = 0; k < 3 && !outside; ++k) {
      const ZrgVector &start = t.m_avVertex[k];
      const ZrgVector edge = sub(t.m_avVertex[(k + 1) % 3], start);
      ZrgVector c;
      ZrgOuterVector(&c, &edge, &d);
      const ZrgVector rel = sub(o, start);
      outside = ZrgInnerVector(&rel, &c) <= -0.0001f;
    }
    if (outside) continue;
    const f32 den = ZrgInnerVector(&t.m_vPlane, &d);
    // Skips segments leaving through the back or running along the plane, and keeps the division
    // below away from zero.
    if (den >= -0.0001f) continue;
    // The fraction of the segment at which the plane is met: from height 1 with a movement of -2
    // along the normal it is 0.5. Values outside 0 to 1 lie beyond the segment's ends.
    const f32 tt = -(ZrgInnerVector(&t.m_vPlane, &o) + t.m_vPlane.w) / den;
    if (tt >= 0.0f && tt <= 1.0f) {
      pResult->m_vPlane = t.m_vPlane;
      pResult->m_fT = tt;
      return 1;
    }
  }
  return 0;
}
