// Contact tests: spheres against spheres, pillars, trays and placed meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game1/robot/rg_colidata.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_poly.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "tests/game1/robot/geom_expect.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

using geom_expect::expect_vec;
using geom_expect::vec;

// A ball that moved from one place to another in the last frame.
void place(RgGeomBall *b, ZrgVector from, ZrgVector to) {
  // SetPos writes both the current and the previous position, MovePos only the current one. In
  // this order `from` stays behind as the start of the sweep; with the calls swapped, both
  // positions would end up at `from` and no motion would be left to test.
  RgGeomPointSetPos(&b->m_inPoint, &from);
  RgGeomPointMovePos(&b->m_inPoint, &to);
}

// Borrowed by a case for one run: ContactCases creates the four elements and frees them after
// run() returns, so a case may resize or move them but must not free them.
struct Scene {
  RgGeomBall *a;
  RgGeomBall *b;
  RgGeomPillar *pillar;
  RgGeomTray *tray;
};

// `name` becomes the trace text of a failure. An ASSERT inside `run` leaves the lambda only, so
// the loop that called it still frees the scene and goes on to the next row.
struct ContactCase {
  const char *name;
  std::function<void(Scene &)> run;
};

// Each row starts from radius-1 balls, a pillar reaching 1 and a tray reaching 10 from the centre
// in x and z, unless it sets other values itself. Rows don't build on each other and can be
// reordered.
const ContactCase kCases[] = {
    {"radius-1 spheres exactly 2 apart do not touch; 1.9 apart they do by 0.1",
     [](Scene &s) {
       place(s.a, vec(2, 0, 0), vec(2, 0, 0));
       place(s.b, vec(0, 0, 0), vec(0, 0, 0));
       RgGeomBallCheckResult r;
       // The distance test is strict: 2 apart equals the radii 1 + 1 and is no contact. At 1.9 the
       // depth is 2 - 1.9 = 0.1, pointing from B to A, which is +x here.
       EXPECT_EQ(RgGeomBallCheckBallDist(s.a, s.b, &r), 0);
       place(s.a, vec(1.9f, 0, 0), vec(1.9f, 0, 0));
       ASSERT_EQ(RgGeomBallCheckBallDist(s.a, s.b, &r), 1);
       expect_vec(r.m_vPenetration, 0.1f, 0, 0, "from B toward A");
       EXPECT_NEAR(r.m_fDistance, 1.9f, 1e-5f);
       expect_vec(r.m_vPosA, 1.9f, 0, 0, "A's place");
     }},
    {"a shot passing through a standing body within one frame is caught at its closest approach",
     [](Scene &s) {
       RgGeomBallSetRadius(s.a, 0.5f);
       RgGeomBallSetRadius(s.b, 1.5f);
       place(s.a, vec(-5, 0, 1.5f), vec(5, 0, 1.5f));
       place(s.b, vec(0, 0, 0), vec(0, 0, 0));
       RgGeomBallCheckResult r;
       // The Dist check looks at the current positions only. At its end the shot is sqrt(25 +
       // 2.25) = 5.2 away, far above the radii sum of 2.
       EXPECT_EQ(RgGeomBallCheckBallDist(s.a, s.b, &r), 0) << "both ends are far";
       // The swept check finds the closest approach at x = 0, where the centres are 1.5 apart:
       // depth 0.5 + 1.5 - 1.5 = 0.5, along +z from B to A.
       ASSERT_EQ(RgGeomBallCheckBall(s.a, s.b, &r), 1);
       expect_vec(r.m_vPosA, 0, 0, 1.5f, "closest point of the path");
       expect_vec(r.m_vPenetration, 0, 0, 0.5f, "depth at that point");
       place(s.a, vec(-5, 0, 2.0f), vec(5, 0, 2.0f));
       EXPECT_EQ(RgGeomBallCheckBall(s.a, s.b, &r), 0) << "2 away is no touch";
     }},
    {"parallel swept paths take s = 0 and divide by nothing",
     [](Scene &s) {
       place(s.a, vec(0, 0, 0), vec(1, 0, 0));
       place(s.b, vec(0, 0, 1), vec(1, 0, 1));
       RgGeomBallCheckResult r;
       // Both paths run +1 in x, so each moment is equally close and no single closest pair
       // exists. The starts are used: distance 1, depth 2 - 1 = 1, pointing to -z because A lies
       // below B in z. A division by the vanishing determinant would show up as a non-finite
       // distance.
       ASSERT_EQ(RgGeomBallCheckBall(s.a, s.b, &r), 1);
       expect_vec(r.m_vPosA, 0, 0, 0, "A's start");
       expect_vec(r.m_vPosB, 0, 0, 1, "B's start");
       expect_vec(r.m_vPenetration, 0, 0, -1, "finite");
       EXPECT_TRUE(std::isfinite(r.m_fDistance));
     }},
    {"two standing balls are separated by their previous positions",
     [](Scene &s) {
       place(s.a, vec(0, 0, 0), vec(0, 0, 0));
       place(s.b, vec(1, 0, 0), vec(1, 0, 0));
       RgGeomBallCheckResult r;
       // Both paths have zero length here, which the swept check must also survive. The centres
       // are 1 apart, so the depth is 2 - 1 = 1.
       ASSERT_EQ(RgGeomBallCheckBall(s.a, s.b, &r), 1);
       expect_vec(r.m_vPenetration, -1, 0, 0, "B toward A");
     }},
    {"a ball crossing a pillar in one frame with both ends outside stops 0.1 % short of the entry side",
     [](Scene &s) {
       // The pillar is tested as a box grown by the ball's radius, 1 + 0.5 = 1.5, against the path
       // of the ball's centre. The later path at z = 3 stays outside that box for its whole
       // length.
       RgGeomBallSetRadius(s.a, 0.5f);
       place(s.a, vec(-5, 2, 0.2f), vec(5, 2, 0.2f));
       ZrgVector out;
       ASSERT_EQ(RgGeomPillarCheckPoint(s.pillar, s.a, &out), 1);
       // Grown side x = -1.5, entered at t = 0.35, kept at 0.349.
       expect_vec(out, -1.51f, 2, 0.2f, "entry");
       EXPECT_FLOAT_EQ(out.w, 1.0f);
       place(s.a, vec(-5, 2, 3), vec(5, 2, 3));
       EXPECT_EQ(RgGeomPillarCheckPoint(s.pillar, s.a, &out), 0) << "passes beside it";
     }},
    {"a ball crossing a pillar's corner region is caught by the side the slope picks",
     [](Scene &s) {
       RgGeomBallSetRadius(s.a, 0.5f);
       // From beyond (-x, -z) steeply in z: the z side is met first.
       place(s.a, vec(-2, 0, -4), vec(0, 0, 4));
       ZrgVector out;
       ASSERT_EQ(RgGeomPillarCheckPoint(s.pillar, s.a, &out), 1);
       // The path meets z = -1.5 at t = 2.5 / 8 = 0.3125, where x = -1.375 is within the grown
       // box. It passes x = -1.5 earlier, at t = 0.25, but z is still -2 there, so that side is
       // not hit. Taking off 0.001 gives about (-1.377, 0, -1.508).
       const f32 t = (-1.5f + 4.0f) / 8.0f - 0.001f;
       expect_vec(out, -2 + 2 * t, 0, -4 + 8 * t, "on the z side");
     }},
    {"a previous position inside the grown pillar box is the entry point",
     [](Scene &s) {
       RgGeomBallSetRadius(s.a, 0.5f);
       place(s.a, vec(-1.2f, 1, 0.3f), vec(5, 1, 0.3f));
       ZrgVector out;
       ASSERT_EQ(RgGeomPillarCheckPoint(s.pillar, s.a, &out), 1);
       // Nothing is entered when the path starts inside (1.2 and 0.3 are both below 1.5), so the
       // start comes back unchanged, without the small step back that a crossing gets.
       expect_vec(out, -1.2f, 1, 0.3f, "previous position");
     }},
    {"a robot exactly on a pillar's origin goes to the -z side",
     [](Scene &s) {
       // At the exact centre no direction out is nearer than another, so a fixed one has to be
       // chosen. The centre then goes to half size plus radius, 1 + 1 = 2, on the -z side.
       place(s.a, vec(0, 0, 0), vec(0, 0, 0));
       RgGeomPillarCheckResult r;
       ASSERT_EQ(RgGeomPillarCheckBall(s.pillar, s.a, &r), 1);
       expect_vec(r.m_vCorrect, 0, 0, -2, "against -z");
       expect_vec(r.m_vContact, 0, 0, -1, "on the side");
       expect_vec(r.m_vNormal, 0, 0, -1, "out of the box");
     }},
    {"a robot beside a pillar is pushed out along the side; in a corner region away from the corner",
     [](Scene &s) {
       place(s.a, vec(1.6f, 7, 0.5f), vec(1.6f, 7, 0.5f));
       RgGeomPillarCheckResult r;
       ASSERT_EQ(RgGeomPillarCheckBall(s.pillar, s.a, &r), 1);
       // z = 0.5 is within the side's extent of 1, so the push is along x alone: 1 + 1 = 2. Height
       // takes no part; y = 7 still touches and is handed back as it was.
       expect_vec(r.m_vCorrect, 2, 7, 0.5f, "radius 1 from the side");
       expect_vec(r.m_vNormal, 1, 0, 0, "+x");
       place(s.a, vec(1.6f, 0, 1.6f), vec(1.6f, 0, 1.6f));
       ASSERT_EQ(RgGeomPillarCheckBall(s.pillar, s.a, &r), 1);
       const f32 k = std::sqrt(0.5f);
       // Both x and z are beyond 1, so the corner (1, 1) is the nearest point. The offset (0.6,
       // 0.6) is 0.85 long, less than the radius, and the centre moves along it until it is 1
       // away.
       expect_vec(r.m_vNormal, k, 0, k, "diagonal");
       expect_vec(r.m_vCorrect, 1 + k, 0, 1 + k, "radius from the corner");
       expect_vec(r.m_vContact, 1, 0, 1, "the corner");
       place(s.a, vec(2.0f, 0, 2.0f), vec(2.0f, 0, 2.0f));
       EXPECT_EQ(RgGeomPillarCheckBall(s.pillar, s.a, &r), 0) << "1.41 from the corner";
     }},
    {"a placed pillar answers in world coordinates",
     [](Scene &s) {
       ZrgMatrix m;
       ZrgUnitMatrix(&m);
       ZrgRotMatrixY(&m, &m, 1.5707964f);
       m.m[3][0] = 10.0f;
       RgGeomTraySetLocal(s.pillar, &m);
       // The two half sizes differ, so an answer that mixed up the local axes would not pass.
       RgGeomTraySetSize(s.pillar, 3.0f, 1.0f);
       // A point 3.5 along the local x axis from the placed centre.
       ZrgVector p = vec(3.5f, 0, 0), w;
       ZrgApplyVector(&w, &m, &p);
       place(s.a, w, w);
       RgGeomPillarCheckResult r;
       ASSERT_EQ(RgGeomPillarCheckBall(s.pillar, s.a, &r), 1);
       // The local answer is a centre at 3 + 1 = 4, since 3.5 is within a radius of the side at 3.
       // The normal has w = 0 and so takes the rotation but not the shift of 10.
       const ZrgVector nl = vec(1, 0, 0, 0), ql = vec(4, 0, 0);
       ZrgVector nw, qw;
       ZrgApplyVector(&nw, &m, &nl);
       ZrgApplyVector(&qw, &m, &ql);
       expect_vec(r.m_vNormal, nw.x, nw.y, nw.z, "turned with the box");
       expect_vec(r.m_vCorrect, qw.x, qw.y, qw.z, "placed with the box");
       // The absolute value keeps this check independent of which way a positive angle turns.
       EXPECT_NEAR(std::fabs(r.m_vNormal.z), 1.0f, 1e-5f) << "the local x axis lies along world z";
     }},
    {"a ball in an arena corner on the floor gives the z wall, the x wall and the floor, in order",
     [](Scene &s) {
       place(s.a, vec(-9.5f, 0.5f, -9.5f), vec(-9.5f, 0.5f, -9.5f));
       RgGeomTrayCheckResult r;
       ASSERT_EQ(RgGeomTrayCheckBall(s.tray, s.a, &r), 1);
       // An ASSERT, because the entries read next mean something only if three were written.
       ASSERT_EQ(r.m_uCount, 3u);
       expect_vec(r.m_avNormal[0], 0, 0, 1, "z wall");
       expect_vec(r.m_avNormal[1], 1, 0, 0, "x wall");
       expect_vec(r.m_avNormal[2], 0, 1, 0, "floor");
       // The centre has to stay a radius inside: -10 + 1 = -9 at both walls, and 1 above the floor
       // at y = 0.
       expect_vec(r.m_vCorrect, -9, 1, -9, "back inside");
       expect_vec(r.m_vContact, -9, 0, -9, "the floor point set last");
     }},
    {"a ball crossing a tray wall gets a contact point on its path; one already beyond it a point on the wall",
     [](Scene &s) {
       place(s.a, vec(2, 3, 8), vec(2, 3, 9.8f));
       RgGeomTrayCheckResult r;
       ASSERT_EQ(RgGeomTrayCheckBall(s.tray, s.a, &r), 1);
       ASSERT_EQ(r.m_uCount, 1u);
       expect_vec(r.m_avNormal[0], 0, 0, -1, "+z wall");
       // The centre may go as far as z = 10 - 1 = 9 and the path crosses that plane between 8 and
       // 9.8, so the contact lies on the path and not on the wall itself.
       expect_vec(r.m_vContact, 2, 3, 9, "crossing point, a radius from the wall");
       expect_vec(r.m_vCorrect, 2, 3, 9, "stopped");
       place(s.a, vec(2, 3, 9.5f), vec(4, 3, 9.6f));
       ASSERT_EQ(RgGeomTrayCheckBall(s.tray, s.a, &r), 1);
       // The start at 9.5 is already past 9, so there is no crossing to find. The contact is taken
       // from the end position, x = 4, and put on the wall at z = 10.
       expect_vec(r.m_vContact, 4, 3, 10, "on the wall");
       expect_vec(r.m_vCorrect, 4, 3, 9, "kept inside");
       place(s.a, vec(0, 3, 0), vec(1, 3, 1));
       EXPECT_EQ(RgGeomTrayCheckBall(s.tray, s.a, &r), 0) << "free inside";
       // `r` still held one contact from the check before, so the count has to be reset on a miss
       // as well.
       EXPECT_EQ(r.m_uCount, 0u);
     }},
    {"a moved arena answers in world coordinates",
     [](Scene &s) {
       ZrgMatrix m;
       ZrgUnitMatrix(&m);
       m.m[3][0] = 100.0f;
       m.m[3][1] = -5.0f;
       RgGeomTraySetLocal(s.tray, &m);
       place(s.a, vec(109.5f, -5, 0), vec(109.5f, -5, 0));
       RgGeomTrayCheckResult r;
       ASSERT_EQ(RgGeomTrayCheckBall(s.tray, s.a, &r), 1);
       ASSERT_EQ(r.m_uCount, 2u);
       // In the arena's own space the ball is at (9.5, 0, 0), half a unit past the limit of 9 and
       // with its centre on the floor. Moved back to world, the limits are 100 + 9 = 109 and -5 +
       // 1 = -4.
       expect_vec(r.m_avNormal[0], -1, 0, 0, "+x wall");
       expect_vec(r.m_avNormal[1], 0, 1, 0, "floor");
       expect_vec(r.m_vCorrect, 109, -4, 0, "inside, on the floor");
     }},
};

class RgGeomContactTest : public robot_rig::RobotHeaps {};

TEST_F(RgGeomContactTest, ContactCases) {
  for (const ContactCase &c : kCases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, because rows change radii, sizes and placements.
    Scene s{CreateRgGeomBall(1.0f, 1.0f), CreateRgGeomBall(1.0f, 1.0f), CreateRgGeomPillar(), CreateRgGeomTray()};
    ASSERT_TRUE(s.a && s.b && s.pillar && s.tray);
    // The pillar shares the tray's setters. The values are half sizes: the pillar spans -1..1 and
    // the tray -10..10.
    RgGeomTraySetSize(s.pillar, 1.0f, 1.0f);
    RgGeomTraySetSize(s.tray, 10.0f, 10.0f);
    c.run(s);
    RgGeomFree(&s.a->m_inPoint.m_inGeom);
    RgGeomFree(&s.b->m_inPoint.m_inGeom);
    RgGeomFree(&s.pillar->m_inGeom);
    RgGeomFree(&s.tray->m_inGeom);
  }
  EXPECT_EQ(rg_report_count(), 0);
}

TEST_F(RgGeomContactTest, SegmentsAndSlopesInTheGroundPlane) {
  const ZrgVector a = vec(0, 9, 0), b = vec(2, 9, 2), c = vec(0, 0, 2), d = vec(2, 0, 0), e = vec(3, 0, 3);
  // Heights are ignored: the first segment is at y = 9 and the other at y = 0, yet they cross at x
  // = z = 1.
  EXPECT_TRUE(CheckIntersect(&a, &b, &c, &d));
  // The two lie on one line and share the point b, but parallel segments never count as crossing.
  // The next check shares b too and counts, since its directions differ.
  EXPECT_FALSE(CheckIntersect(&a, &b, &b, &e)) << "parallel";
  EXPECT_TRUE(CheckIntersect(&a, &b, &b, &d)) << "an end point counts";
  EXPECT_FALSE(CheckIntersect(&a, &c, &d, &e));
  // The sign follows x1 * z2 - z1 * x2. For (2, 2) and (0, 2) that is 4, giving 1; for (2, 2) and
  // (2, 0) it is -4, giving -1; (3, 3) is parallel and gives 0.
  EXPECT_EQ(CheckSlope(&a, &b, &a, &c), 1);
  EXPECT_EQ(CheckSlope(&a, &b, &a, &d), -1);
  EXPECT_EQ(CheckSlope(&a, &b, &a, &e), 0);
}

TEST_F(RgGeomContactTest, PlacedMeshesAnswerInWorldCoordinates) {
  RgGeomPoly *poly = CreateRgGeomPoly();
  ASSERT_NE(poly, nullptr);
  // The centre has w = 0 although it is a position. The check must still apply the shift of the
  // placement, or the ball would seem 10 units away from the mesh.
  RgColiBallArg q{vec(11.3f, 1, 0, 0), 0.5f};
  RgColiBallResult br{};
  EXPECT_EQ(RgGeomPolyCheckBall(poly, &q, &br), 0) << "no mesh";
  RgColiData *mesh = CreateRgColiDataQuadPrism(1.0f, 2.0f);
  ASSERT_NE(mesh, nullptr);
  RgGeomPolySetColiData(poly, mesh);
  ZrgMatrix m;
  ZrgUnitMatrix(&m);
  ZrgRotMatrixY(&m, &m, 1.5707964f);
  m.m[3][0] = 10.0f;
  RgGeomPolySetLocal(poly, &m);
  // The prism is square: turned a quarter it still has a face at world x = 11.
  ASSERT_EQ(RgGeomPolyCheckBall(poly, &q, &br), 1);
  EXPECT_GE(br.m_nCount, 1);
  // The centre is 0.3 outside the face at x = 11, so 0.5 - 0.3 = 0.2 of the ball is inside.
  expect_vec(br.m_vPush, 0.2f, 0, 0, "out of the +x face, in world");
  EXPECT_FLOAT_EQ(br.m_vPush.w, 0.0f);
  // The w values are deliberately odd, 0 on the origin and 7 on the direction: neither may change
  // the result. The face is reached at t = (15 - 11) / 10 = 0.4.
  RgColiRayArg ray{vec(15, 1, 0.25f, 0), vec(-10, 0, 0, 7)};
  RgColiRayResult rr{};
  ASSERT_EQ(RgGeomPolyCheckRay(poly, &ray, &rr), 1);
  EXPECT_NEAR(rr.m_fT, 0.4f, 1e-5f);
  expect_vec(rr.m_vPlane, 1, 0, 0, "face normal in world");
  EXPECT_FLOAT_EQ(rr.m_vPlane.w, 0.0f);
  RgColiRayArg miss{vec(15, 1, 3, 1), vec(-10, 0, 0, 0)};
  EXPECT_EQ(RgGeomPolyCheckRay(poly, &miss, &rr), 0);
  // Has to come before the null call below, which raises the count.
  EXPECT_EQ(rg_report_count(), 0);
  EXPECT_EQ(RgGeomPolyCheckRay(poly, nullptr, &rr), 0);
  EXPECT_STREQ(rg_report_last(), "pPoly != NIL && pOrgArg != NIL && pResult != NIL");
  // The element goes first and the mesh after it: the element only refers to the mesh, and the
  // test disposes of it.
  RgGeomFree(&poly->m_inGeom);
  DisposeRgColiData(mesh);
}

}  // namespace
