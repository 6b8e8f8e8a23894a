// Collision meshes: the prism, the sphere and segment queries, refusals.
#include "game1/robot/rg_colidata.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/game1/robot/robot_rig.h"

namespace {

using RgColiDataTest = robot_rig::RobotHeaps;

// Serves for triangle corners as well as segment directions, with w 0 for both; sphere centres and
// segment origins are written out with w 1.
ZrgVector v(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// Each run builds and disposes its own mesh. A failed ASSERT inside it returns from that lambda
// only, so the remaining cases still run.
struct MeshCase {
  const char *name;
  std::function<void()> run;
};

const MeshCase kMeshCases[] = {
    {"the prism's top triangles both push a sphere over their shared diagonal",
     [] {
       RgColiData *d = CreateRgColiDataQuadPrism(1.0f, 2.0f);
       ASSERT_NE(d, nullptr);
       EXPECT_EQ(d->m_nNumOfTri, 12);
       // The sphere's lowest point is at 2.3 - 0.5 = 1.8, which is 0.2 below the top at y 2. Each
       // of the two top triangles adds a push of 0.2, hence 0.4 in all.
       RgColiBallArg a = {{0, 2.3f, 0, 1}, 0.5f};
       // Filled with junk so that the checks show the query resets the count and push before it
       // adds to them.
       RgColiBallResult r = {-1, {9, 9, 9, 9}};
       EXPECT_TRUE(RgColiDataVsBall(d, &a, &r));
       EXPECT_EQ(r.m_nCount, 2);
       EXPECT_NEAR(r.m_vPush.x, 0.0f, 1e-6f);
       EXPECT_NEAR(r.m_vPush.y, 0.4f, 1e-5f);
       EXPECT_NEAR(r.m_vPush.z, 0.0f, 1e-6f);
       // Well above: nothing touched, the result reset.
       a.m_vCenter.y = 3.0f;
       EXPECT_FALSE(RgColiDataVsBall(d, &a, &r));
       EXPECT_EQ(r.m_nCount, 0);
       DisposeRgColiData(d);
     }},
    {"every prism face points out of the box",
     [] {
       RgColiData *d = CreateRgColiDataQuadPrism(1.0f, 2.0f);
       // The faces in storage order, two triangles each: triangles 4 and 5 share row 2, the -z
       // face.
       const f32 want[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
       for (int t = 0; t < 12; ++t) {
         const ZrgVector &n = d->m_pTriangles[t].m_vPlane;
         EXPECT_NEAR(n.x, want[t / 2][0], 1e-6f) << t;
         EXPECT_NEAR(n.y, want[t / 2][1], 1e-6f) << t;
         EXPECT_NEAR(n.z, want[t / 2][2], 1e-6f) << t;
       }
       DisposeRgColiData(d);
     }},
    {"a segment down through the prism hits the top at t 0.3, never a bottom face from inside",
     [] {
       RgColiData *d = CreateRgColiDataQuadPrism(1.0f, 2.0f);
       // The second vector is the whole displacement, not a unit direction, so t is a fraction of
       // the segment: from y 5 to the top at y 2 is 3 of 10, or 0.3.
       RgColiRayArg a = {{0, 5, 0, 1}, v(0, -10, 0)};
       RgColiRayResult r = {};
       ASSERT_EQ(RgColiDataVsRay(d, &a, &r), 1);
       EXPECT_NEAR(r.m_fT, 0.3f, 1e-6f);
       EXPECT_FLOAT_EQ(r.m_vPlane.y, 1.0f);
       // The plane satisfies n . p + w = 0, so an upward face at y 2 has w -2.
       EXPECT_FLOAT_EQ(r.m_vPlane.w, -2.0f);
       // From inside the box downward: the bottom faces look away.
       a.m_vOrigin = {0, 1, 0, 1};
       EXPECT_EQ(RgColiDataVsRay(d, &a, &r), 0);
       // Beside the box: outside every triangle's edges.
       a.m_vOrigin = {3, 5, 0, 1};
       EXPECT_EQ(RgColiDataVsRay(d, &a, &r), 0);
       DisposeRgColiData(d);
     }},
    {"of two triangles across a segment the first stored wins, even when farther",
     [] {
       RgColiData *d = CreateRgColiData();
       RgColiDataInitTriangles(d, 2);
       // Both face up; the first lies at y 1, the second at y 3.
       for (f32 y : {1.0f, 3.0f}) {
         // The corner order sets the facing: (q - p) x (r - p) points to +y. With q and r swapped
         // the triangle would look down and the segment from above would miss it.
         const ZrgVector p = v(-1, y, -1), q = v(-1, y, 1), r = v(1, y, -1);
         EXPECT_EQ(RgColiDataAddTriangle(d, &p, &q, &r), 1);
       }
       // The point (-0.5, -0.5) lies well inside the triangle, whose long edge runs along x + z =
       // 0. The planes are crossed at t 0.4 for y 1 and 0.2 for y 3, so 0.4 shows that storage
       // order decides; a caller cannot take the answer for the nearest hit.
       RgColiRayArg a = {{-0.5f, 5, -0.5f, 1}, v(0, -10, 0)};
       RgColiRayResult r = {};
       ASSERT_EQ(RgColiDataVsRay(d, &a, &r), 1);
       EXPECT_NEAR(r.m_fT, 0.4f, 1e-6f);
       EXPECT_FLOAT_EQ(r.m_vPlane.w, -1.0f);
       DisposeRgColiData(d);
     }},
    {"a segment parallel to a face never hits it",
     [] {
       RgColiData *d = CreateRgColiData();
       RgColiDataInitTriangles(d, 1);
       const ZrgVector p = v(-1, 0, -1), q = v(-1, 0, 1), r = v(1, 0, -1);
       RgColiDataAddTriangle(d, &p, &q, &r);
       // The segment lies in the triangle's own plane and crosses its area, so only the zero dot
       // product of normal and direction rules out a hit.
       RgColiRayArg a = {{-2, 0, -0.5f, 1}, v(4, 0, 0)};
       RgColiRayResult res = {};
       EXPECT_EQ(RgColiDataVsRay(d, &a, &res), 0);
       // The same segment tilted down meets it.
       a = {{-0.5f, 1, -0.5f, 1}, v(0.1f, -2, 0)};
       EXPECT_EQ(RgColiDataVsRay(d, &a, &res), 1);
       EXPECT_NEAR(res.m_fT, 0.5f, 1e-6f);
       DisposeRgColiData(d);
     }},
    {"a triangle past the capacity is refused, not reallocated",
     [] {
       RgColiData *d = CreateRgColiData();
       RgColiDataInitTriangles(d, 1);
       // Kept to show below that the refused add left the array where it was.
       const RgColiTriangle *array = d->m_pTriangles;
       const ZrgVector p = v(0, 0, 0), q = v(0, 0, 1), r = v(1, 0, 0);
       EXPECT_EQ(RgColiDataAddTriangle(d, &p, &q, &r), 1);
       EXPECT_EQ(RgColiDataAddTriangle(d, &p, &q, &r), 0);
       EXPECT_STREQ(rg_report_last(), "pData->m_nCapaOfTri > pData->m_nNumOfTri");
       EXPECT_EQ(d->m_nNumOfTri, 1);
       EXPECT_EQ(d->m_nCapaOfTri, 1);
       EXPECT_EQ(d->m_pTriangles, array);
       DisposeRgColiData(d);
     }},
    {"a zero-area triangle is refused: it would touch every point",
     [] {
       RgColiData *d = CreateRgColiData();
       RgColiDataInitTriangles(d, 2);
       // Three points on one line, then three equal points: both give a zero cross product and so
       // no normal to build a plane from.
       const ZrgVector p = v(0, 0, 0), q = v(1, 0, 0), r = v(2, 0, 0);
       const int before = rg_report_count();
       EXPECT_EQ(RgColiDataAddTriangle(d, &p, &q, &r), 0);
       EXPECT_EQ(RgColiDataAddTriangle(d, &p, &p, &p), 0);
       EXPECT_EQ(rg_report_count(), before + 2);
       EXPECT_EQ(d->m_nNumOfTri, 0);
       RgColiBallArg a = {{0.5f, 0, 0, 1}, 1.0f};
       RgColiBallResult res = {};
       EXPECT_FALSE(RgColiDataVsBall(d, &a, &res));
       DisposeRgColiData(d);
     }},
    {"an empty mesh answers no contact; a count of 0 leaves it empty",
     [] {
       RgColiData *d = CreateRgColiData();
       RgColiDataInitTriangles(d, 0);
       EXPECT_STREQ(rg_report_last(), "nNumOfTriangles > 0");
       EXPECT_EQ(d->m_pTriangles, nullptr);
       RgColiBallArg a = {{0, 0, 0, 1}, 1.0f};
       // The 7 shows a difference callers must know: without a triangle array the query returns
       // before it resets the result, while a mesh with triangles but no contact sets the count to
       // 0.
       RgColiBallResult res = {7, {}};
       EXPECT_FALSE(RgColiDataVsBall(d, &a, &res));
       EXPECT_EQ(res.m_nCount, 7) << "untouched";
       RgColiRayArg ra = {{0, 1, 0, 1}, v(0, -2, 0)};
       RgColiRayResult rr = {};
       EXPECT_EQ(RgColiDataVsRay(d, &ra, &rr), 0);
       const ZrgVector p = v(0, 0, 0);
       // These corners have no area either, but the last report is about the missing array.
       EXPECT_EQ(RgColiDataAddTriangle(d, &p, &p, &p), 0);
       EXPECT_STREQ(rg_report_last(), "pData->m_pTriangles != NIL");
       EXPECT_FALSE(RgColiDataVsBall(nullptr, &a, &res));
       EXPECT_STREQ(rg_report_last(), "pPoly != NIL && pArg != NIL && pResult != NIL");
       DisposeRgColiData(d);
     }},
};

TEST_F(RgColiDataTest, MeshQueriesAndRefusals) {
  for (const MeshCase &c : kMeshCases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

}  // namespace
