/*
 * Tests a ball against an upright box by moving the ball into the box's local frame and working in
 * the x-z plane, so height plays no part. One test takes the current position and finds the
 * nearest way out; the other sweeps from the previous position to the current one and finds where
 * the path enters. Results go back to world space through the tray's matrix pair, which must be
 * inverses of each other.
 */
#include "game1/robot/rg_geom_pillar.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"

namespace {
const char kFile[] = "../rg_geom_pillar.euc";
}  // namespace

RgGeomPillar *CreateRgGeomPillar(void) {
  RgGeomPillar *p = CreateRgGeomTray();
  if (p) p->m_inGeom.m_nType = RG_GEOM_TYPE_PILLAR;
  return p;
}

void InitRgGeomPillar(RgGeomPillar *pPillar) {
  if (!pPillar) {
    assert_prog("pPillar != NIL", kFile, __LINE__);
    return;
  }
  InitRgGeomTray(pPillar);
  // Written after the tray init, so that no kind set there can replace it.
  pPillar->m_inGeom.m_nType = RG_GEOM_TYPE_PILLAR;
}

namespace {

// The w of the input matters: 1 for a position, 0 for a direction that must not pick up the box's
// translation.
ZrgVector to_local(const RgGeomTray *box, const ZrgVector &v) {
  ZrgVector r;
  ZrgApplyVector(&r, &box->m_mInvLocal, &v);
  return r;
}

ZrgVector to_world(const RgGeomTray *box, const ZrgVector &v) {
  ZrgVector r;
  ZrgApplyVector(&r, &box->m_mLocal, &v);
  return r;
}

// Reports each missing argument instead of stopping at the first.
bool args_ok(const void *pillar, const void *ball, const void *out, int line) {
  if (!pillar) assert_prog("pPillar != NIL", kFile, line);
  if (!ball) assert_prog("pBall != NIL", kFile, line);
  if (!out) assert_prog("pResult != NIL", kFile, line);
  return pillar && ball && out;
}

}  // namespace

// The sign of the cross product of a-b and c-d. With a-b = (1, 0) and c-d = (0, 1) in (x, z), v =
// 1*1 - 0*0 = 1 and the answer is 1; parallel directions give 0.
int CheckSlope(const ZrgVector *a, const ZrgVector *b, const ZrgVector *c, const ZrgVector *d) {
  const f32 v = (b->x - a->x) * (d->z - c->z) - (b->z - a->z) * (d->x - c->x);
  return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// Compares scaled fractions, so it needs no division: u/den is the place along p3-p4 and v/den the
// place along p1-p2. For (0,0)-(2,2) against (0,2)-(2,0), den is 8 and u and v are both 4, so they
// meet halfway. Parallel segments give false, even when they overlap.
bool CheckIntersect(const ZrgVector *p1, const ZrgVector *p2, const ZrgVector *p3, const ZrgVector *p4) {
  f32 den = (p4->x - p3->x) * (p2->z - p1->z) - (p2->x - p1->x) * (p4->z - p3->z);
  if (den == 0.0f) return false;
  f32 u = (p2->x - p1->x) * (p3->z - p1->z) - (p2->z - p1->z) * (p3->x - p1->x);
  f32 v = (p3->z - p1->z) * (p4->x - p3->x) - (p3->x - p1->x) * (p4->z - p3->z);
  // Makes den positive so that one pair of range checks serves both signs.
  if (den < 0.0f) {
    den = -den;
    u = -u;
    v = -v;
  }
  return 0.0f <= u && u <= den && 0.0f <= v && v <= den;
}

int RgGeomPillarCheckBall(const RgGeomPillar *pPillar, const RgGeomBall *pBall, RgGeomPillarCheckResult *pOut) {
  if (!args_ok(pPillar, pBall, pOut, __LINE__)) return 0;
  const ZrgVector P = to_local(pPillar, pBall->m_inPoint.m_vPos);
  const f32 r = pBall->m_fRadius, sx = pPillar->m_fHalfX, sz = pPillar->m_fHalfZ;
  ZrgVector C = P, Q = P, N = {0.0f, 0.0f, 0.0f, 0.0f};
  // Column and row sort the centre into a 3 by 3 grid around the box, with 1 as the middle band. A
  // centre exactly on a side's line belongs to the middle band.
  const int col = P.x < -sx ? 0 : (P.x > sx ? 2 : 1);
  const int row = P.z < -sz ? 0 : (P.z > sz ? 2 : 1);
  if (col != 1 && row != 1) {
    // A corner region: pushed away from the corner itself.
    const ZrgVector K = {col == 0 ? -sx : sx, P.y, row == 0 ? -sz : sz, P.w};
    const ZrgVector D = {P.x - K.x, 0.0f, P.z - K.z, 0.0f};
    const f32 g = ZrgLengthVector(&D);
    // Just touching, r equal to g, is no contact. Here and in the side cases g is the gap between
    // the centre and the box.
    if (!(r > g)) return 0;
    N = {D.x / g, 0.0f, D.z / g, 0.0f};
    // Moves the centre out until it is r from the corner. With corner (2, 2), centre (2.3, 2.4)
    // and r = 1, g is 0.5, N is (0.6, 0.8) and Q becomes (2.6, 2.8).
    Q.x = P.x + N.x * (r - g);
    Q.z = P.z + N.z * (r - g);
    C = K;
  } else if (col != 1 || row != 1) {
    f32 g;
    if (col == 0) {
      g = -sx - P.x;
      if (!(r > g)) return 0;
      // Ends at -sx - r: with sx = 2, r = 1 and P.x = -2.5, g is 0.5 and Q.x is -3. The other
      // three sides mirror this.
      Q.x = P.x - (r - g);
      C.x = -sx;
      N.x = -1.0f;
    } else if (col == 2) {
      g = P.x - sx;
      if (!(r > g)) return 0;
      Q.x = P.x + (r - g);
      C.x = sx;
      N.x = 1.0f;
    } else if (row == 0) {
      g = -sz - P.z;
      if (!(r > g)) return 0;
      Q.z = P.z - (r - g);
      C.z = -sz;
      N.z = -1.0f;
    } else {
      g = P.z - sz;
      if (!(r > g)) return 0;
      Q.z = P.z + (r - g);
      C.z = sz;
      N.z = 1.0f;
    }
  } else {
    // Inside: the side of the quadrant the diagonals give.
    const bool a = P.z > -P.x, b = P.z > P.x;
    if (!a && !b) {
      Q.z = -sz - r;
      C.z = -sz;
      N.z = -1.0f;
    } else if (a && !b) {
      Q.x = sx + r;
      C.x = sx;
      N.x = 1.0f;
    } else if (!a && b) {
      Q.x = -sx - r;
      C.x = -sx;
      N.x = -1.0f;
    } else {
      Q.z = sz + r;
      C.z = sz;
      N.z = 1.0f;
    }
  }
  pOut->m_vContact = to_world(pPillar, C);
  pOut->m_vCorrect = to_world(pPillar, Q);
  // N has w = 0, so it is turned but not moved.
  pOut->m_vNormal = to_world(pPillar, N);
  return 1;
}

int RgGeomPillarCheckPoint(const RgGeomPillar *pPillar, const RgGeomBall *pBall, ZrgVector *pOut) {
  if (!args_ok(pPillar, pBall, pOut, __LINE__)) return 0;
  ZrgVector F = pBall->m_inPoint.m_vOldPos, T = pBall->m_inPoint.m_vPos;
  // Forces both to be positions, so that the matrix's translation applies.
  F.w = T.w = 1.0f;
  F = to_local(pPillar, F);
  T = to_local(pPillar, T);
  const f32 r = pBall->m_fRadius;
  const f32 xmin = -pPillar->m_fHalfX - r, xmax = pPillar->m_fHalfX + r;
  const f32 zmin = -pPillar->m_fHalfZ - r, zmax = pPillar->m_fHalfZ + r;
  // Strict bounds: a point exactly on a grown side counts as outside.
  auto inside = [&](const ZrgVector &v) { return xmin < v.x && v.x < xmax && zmin < v.z && v.z < zmax; };
  ZrgVector out;
  if (inside(F)) {
    // A path that starts inside has no side to enter by, so its start is the answer, wherever it
    // ends.
    out = F;
  } else {
    // With both ends outside, a path that cuts the box separates some of its corners and so must
    // cross a diagonal; two segment tests replace four against the sides.
    if (!inside(T)) {
      const ZrgVector d0a = {xmin, 0, zmin, 1}, d0b = {xmax, 0, zmax, 1};
      const ZrgVector d1a = {xmax, 0, zmin, 1}, d1b = {xmin, 0, zmax, 1};
      if (!CheckIntersect(&F, &T, &d0a, &d0b) && !CheckIntersect(&F, &T, &d1a, &d1b)) return 0;
    }
    // Bits for where the start lies: 1 or 2 beyond a z side, 4 or 8 beyond an x side. Sums such as
    // 5 mean a corner region, from which two sides can be entered.
    int code = F.z <= zmin ? 1 : (F.z >= zmax ? 2 : 0);
    code += F.x <= xmin ? 4 : (F.x >= xmax ? 8 : 0);
    // 'x' or 'z' and the side's coordinate; 0 when no side is entered.
    char axis = 0;
    f32 plane = 0.0f;
    auto corner = [&](f32 cx, f32 cz, char on_minus, char on_plus) {
      const ZrgVector k = {cx, 0, cz, 1};
      // The turn from the path to the corner's direction tells which of the two sides is met
      // first. From (-5, -4) to (0, 0) with the corner at (-3, -3), v = 5*1 - 4*2 = -3, so the x
      // side is taken; the path does cross x = -3 at z = -2.4, within that side.
      const int s = CheckSlope(&F, &T, &F, &k);
      axis = s < 0 ? on_minus : (s > 0 ? on_plus : 0);
      plane = axis == 'x' ? cx : cz;
    };
    switch (code) {
      case 1: axis = 'z', plane = zmin; break;
      case 2: axis = 'z', plane = zmax; break;
      case 4: axis = 'x', plane = xmin; break;
      case 8: axis = 'x', plane = xmax; break;
      case 5: corner(xmin, zmin, 'x', 'z'); break;
      case 6: corner(xmin, zmax, 'z', 'x'); break;
      case 9: corner(xmax, zmin, 'z', 'x'); break;
      case 10: corner(xmax, zmax, 'x', 'z'); break;
      default: return 0;
    }
    if (!axis) return 0;
    const f32 from = axis == 'x' ? F.x : F.z, to = axis == 'x' ? T.x : T.z;
    if (to == from) return 0;
    // Stopped a little short of the side so the point stays outside.
    const f32 t = (plane - from) / (to - from) - 0.001f;
    out = {F.x + t * (T.x - F.x), F.y + t * (T.y - F.y), F.z + t * (T.z - F.z), 1.0f};
  }
  out.w = 1.0f;
  *pOut = to_world(pPillar, out);
  return 1;
}
