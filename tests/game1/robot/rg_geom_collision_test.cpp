// The collision job: which pairs are tested, what the callbacks hear and how
// robots are pushed out and slowed.
#include "game1/robot/rg_geom_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

// One callback as it happened. Place and normal are copied out, so later movement of the elements
// does not alter what was recorded.
struct Heard {
  RgGeom *self;
  RgGeom *other;
  ZrgVector pos;
  ZrgVector normal;
  ZrgVector self_pos;  // where the element stood when told
};
// Shared by all cases because the callbacks are plain functions; whoever runs a job must clear it
// first to count only that job's calls.
std::vector<Heard> g_heard;

void record(RgGeom *g, RgGeomColiInfo *info) {
  ZrgVector p = {0, 0, 0, 0};
  // Only balls and robots are read as points; for the other kinds the recorded place stays zero.
  if (g->m_nType == RG_GEOM_TYPE_BALL || g->m_nType == RG_GEOM_TYPE_ROBOT) p = ((RgGeomPoint *)g)->m_vPos;
  g_heard.push_back({g, info->m_pOther, info->m_vPos, info->m_vNormal, p});
}

struct World {
  RgGeomRobot *r1, *r2;
  RgGeomBall *ball;
  RgGeomPillar *pillar;
  RgGeomTray *tray;
  RgGeomPoly *poly;
};

// Valid only for elements that begin with their RgGeom, as the cast does no checking.
RgGeom *G(void *p) { return (RgGeom *)p; }

// Runs a single pair with the same recorder on both sides, so the order of entries in g_heard is
// the order in which the two sides were told.
int job(RgGeom *a, RgGeom *b) {
  RgGeomColiArg arg;
  InitRgGeomColiArg(&arg);
  arg.m_pGeomA = a;
  arg.m_pFuncA = record;
  arg.m_pGeomB = b;
  arg.m_pFuncB = record;
  return RgGeomCollisionJob(&arg);
}

// Puts an element at rest in one place, as opposed to the ball cases, which follow the placing
// with a move to give it a path for the frame.
void stand(void *p, ZrgVector at, ZrgVector vel = {0, 0, 0, 0}) {
  RgGeomPointSetPos((RgGeomPoint *)p, &at);
  RgGeomPointSetVel((RgGeomPoint *)p, &vel);
}

struct PairCase {
  const char *name;
  std::function<void(World &)> run;
};

// Each case gets fresh elements at default settings: robots of radius 1.5, a pillar whose sides
// are at 1, an arena whose walls are at 10, and a mesh shifted by 10 along x. The expected numbers
// follow from these sizes.
const PairCase kPairs[] = {
    {"robot bodies of weights 1 and 3 overlapping 0.4 along x move 0.3 and 0.1 apart",
     [](World &w) {
       RgGeomPointSetWeight(&w.r2->m_inBall.m_inPoint, 3.0f);
       stand(w.r1, vec(0, 0, 0));
       // The radii sum to 3.0 and the centres are 2.6 apart, so the overlap is 0.4. Each robot
       // takes the other's share of the total weight: 0.4 * 3/4 = 0.3 for the lighter and 0.4 *
       // 1/4 = 0.1 for the heavier.
       stand(w.r2, vec(2.6f, 0, 0));
       ASSERT_EQ(job(G(w.r1), G(w.r2)), 1);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, -0.3f, 0, 0, "lighter");
       expect_vec(w.r2->m_inBall.m_inPoint.m_vPos, 2.7f, 0, 0, "heavier");
       // The previous place is shifted along with the current one, so the push does not look like
       // movement during the frame.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vOldPos, -0.3f, 0, 0, "previous set too");
       expect_vec(w.r2->m_inBall.m_inPoint.m_vOldPos, 2.7f, 0, 0, "previous set too");
       ASSERT_EQ(g_heard.size(), 2u);
       EXPECT_EQ(g_heard[0].self, G(w.r1)) << "A first";
       EXPECT_EQ(g_heard[0].other, G(w.r2));
       // Between two robots the normal carries the depth of the overlap as its length, unlike the
       // unit normals of the pillar and mesh cases.
       expect_vec(g_heard[0].normal, -0.4f, 0, 0, "penetration toward A");
       expect_vec(g_heard[1].normal, 0.4f, 0, 0, "negated for B");
       // Half of 2.6; the midpoint after the push would be 1.2, so the contact is taken from the
       // places before it.
       expect_vec(g_heard[0].pos, 1.3f, 0, 0, "midpoint of the tested places");
       expect_vec(g_heard[0].self_pos, -0.3f, 0, 0, "told after the push");
       EXPECT_EQ(RgGeomGetEventFlag(G(w.r1)), 1);
       EXPECT_EQ(RgGeomGetEventFlag(G(w.r2)), 1);
     }},
    {"robots without push-out only hear of the contact",
     [](World &w) {
       // Only one of the two has push-out turned off, yet neither moves: both need it for a robot
       // pair to be separated.
       RgGeomResetStatus(G(w.r2), RG_GEOM_STATUS_CORRECT);
       stand(w.r1, vec(0, 0, 0));
       stand(w.r2, vec(2.6f, 0, 0));
       ASSERT_EQ(job(G(w.r1), G(w.r2)), 1);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, 0, 0, 0, "kept");
       EXPECT_EQ(g_heard.size(), 2u);
     }},
    {"a robot without push-out against a pillar hears of it, loses its inward velocity, keeps its place",
     [](World &w) {
       RgGeomResetStatus(G(w.r1), RG_GEOM_STATUS_CORRECT);
       stand(w.r1, vec(2, 0, 0), vec(-3, 1, 2, 0));
       ASSERT_EQ(job(G(w.r1), G(w.pillar)), 1);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, 2, 0, 0, "kept");
       // The velocity along the normal (1, 0, 0) is -3, into the side, and that part alone is
       // removed; the rest slides on. This happens even with push-out off.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vVel, 0, 1, 2, "into the side cut");
       ASSERT_EQ(g_heard.size(), 2u);
       expect_vec(g_heard[0].normal, 1, 0, 0, "out of the box");
       expect_vec(g_heard[1].normal, -1, 0, 0, "the pillar's view");
       expect_vec(g_heard[0].pos, 1, 0, 0, "on the side");
     }},
    {"with push-out the pillar puts the robot against its side after the callbacks",
     [](World &w) {
       stand(w.r1, vec(2, 0, 0), vec(-3, 0, 0, 0));
       ASSERT_EQ(job(G(w.pillar), G(w.r1)), 1) << "either order";
       // The side at 1 plus the radius 1.5.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, 2.5f, 0, 0, "out");
       ASSERT_EQ(g_heard.size(), 2u);
       EXPECT_EQ(g_heard[0].self, G(w.r1)) << "the roles swapped: the robot is told first";
       expect_vec(g_heard[0].normal, 1, 0, 0, "out of the box");
       EXPECT_EQ(g_heard[1].self, G(w.pillar));
       expect_vec(g_heard[1].normal, -1, 0, 0, "the pillar's view");
       // Against a pillar the callbacks run before the push, the reverse of the robot pair, so a
       // callback reading the place sees a different stage in each.
       expect_vec(g_heard[0].self_pos, 2, 0, 0, "told before the push");
     }},
    {"moving away from a touched pillar keeps the velocity; against a polygon the whole normal part goes",
     [](World &w) {
       stand(w.r1, vec(2, 0, 0), vec(3, 0, 2, 0));
       ASSERT_EQ(job(G(w.r1), G(w.pillar)), 1);
       // The part along the normal is +3, outward, so there is nothing to cut.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vVel, 3, 0, 2, "kept");
       g_heard.clear();
       stand(w.r1, vec(12, 0.8f, 0.3f), vec(3, 0, 2, 0));
       ASSERT_EQ(job(G(w.r1), G(w.poly)), 1);
       // The mesh does not look at the direction: the outward 3 is removed as well, which is where
       // it differs from the pillar.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vVel, 0, 0, 2, "the normal part removed");
       // The mesh's face is at 10 + 1 = 11, and the radius 1.5 puts the centre at 12.5.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, 12.5f, 0.8f, 0.3f, "pushed by the mesh");
       ASSERT_EQ(g_heard.size(), 2u);
       expect_vec(g_heard[0].normal, 1, 0, 0, "unit push");
       // Both sides get the same normal here, so a polygon's callback must not assume it points
       // away from itself.
       expect_vec(g_heard[1].normal, 1, 0, 0, "the same for the polygon");
       expect_vec(g_heard[0].pos, 12, 0.8f, 0.3f, "the robot's place");
     }},
    {"a robot in an arena corner loses both inward parts and hears the normalised sum",
     [](World &w) {
       stand(w.r1, vec(-9, 5, -9), vec(-2, 1, -3, 0));
       ASSERT_EQ(job(G(w.r1), G(w.tray)), 1);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vVel, 0, 1, 0, "both cut");
       // The walls at -10 plus the radius give -8.5 on both axes, while the height is left alone.
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, -8.5f, 5, -8.5f, "back inside");
       ASSERT_EQ(g_heard.size(), 2u);
       const f32 k = std::sqrt(0.5f);
       // Each wall contributes its own inward normal, (1, 0, 0) and (0, 0, 1); the sum has length
       // sqrt(2), so each part becomes sqrt(0.5).
       expect_vec(g_heard[0].normal, k, 0, k, "normalised sum");
       expect_vec(g_heard[1].normal, k, 0, k, "not negated for the tray");
     }},
    {"a tray in the first group never pushes a robot",
     [](World &w) {
       stand(w.r1, vec(-9, 5, 0), vec(-2, 0, 0, 0));
       // The order of the arguments matters for this pair: with the tray first the robot is
       // treated as a ball, so contact is reported but nothing is corrected.
       ASSERT_EQ(job(G(w.tray), G(w.r1)), 1);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, -9, 5, 0, "not pushed");
       expect_vec(w.r1->m_inBall.m_inPoint.m_vVel, -2, 0, 0, "not slowed");
       ASSERT_EQ(g_heard.size(), 2u);
       EXPECT_EQ(g_heard[0].self, G(w.r1)) << "as ball against tray";
       expect_vec(g_heard[0].normal, 1, 0, 0, "the wall's normal");
       expect_vec(g_heard[1].normal, -1, 0, 0, "negated for the tray");
     }},
    {"a ball against a pillar always reports (0, 1, 0)",
     [](World &w) {
       RgGeomBallSetRadius(w.ball, 0.5f);
       // The side chooses both the direction of flight and which element comes first, so the two
       // passes also cover both argument orders.
       for (f32 side : {-1.0f, 1.0f}) {
         g_heard.clear();
         RgGeomPoint *p = &w.ball->m_inPoint;
         // Both ends lie well outside the pillar; only the path between them touches it.
         const ZrgVector from = vec(5 * side, 0, 0.3f), to = vec(-5 * side, 0, 0.3f);
         RgGeomPointSetPos(p, &from);
         RgGeomPointMovePos(p, &to);
         ASSERT_EQ(job(side < 0 ? G(w.ball) : G(w.pillar), side < 0 ? G(w.pillar) : G(w.ball)), 1);
         ASSERT_EQ(g_heard.size(), 2u);
         for (const Heard &h : g_heard) expect_vec(h.normal, 0, 1, 0, "up");
         // The entry is 0.01 outside the side grown by the ball's radius, 1 + 0.5 = 1.5, on the
         // side the ball came from.
         expect_vec(g_heard[0].pos, 1.51f * side, 0, 0.3f, "entry point");
         expect_vec(p->m_vPos, -5 * side, 0, 0.3f, "no response");
       }
     }},
    {"a ball crossing a placed mesh hears of the crossing point and the face normal",
     [](World &w) {
       RgGeomPoint *p = &w.ball->m_inPoint;
       const ZrgVector from = vec(15, 1, 0.25f), to = vec(5, 1, 0.25f);
       RgGeomPointSetPos(p, &from);
       RgGeomPointMovePos(p, &to);
       ASSERT_EQ(job(G(w.poly), G(w.ball)), 1);
       ASSERT_EQ(g_heard.size(), 2u);
       EXPECT_EQ(g_heard[0].self, G(w.ball));
       // The path from 15 to 5 meets the face at 11, which is the mesh's own 1 plus its shift of
       // 10.
       expect_vec(g_heard[0].pos, 11, 1, 0.25f, "on the face");
       expect_vec(g_heard[0].normal, 1, 0, 0, "face normal");
       EXPECT_FLOAT_EQ(g_heard[0].normal.w, 1.0f);
       expect_vec(g_heard[1].normal, -1, 0, 0, "negated");
     }},
    {"a shot against a body is swept over the frame",
     [](World &w) {
       RgGeomBallSetRadius(w.ball, 0.5f);
       stand(w.r1, vec(0, 0, 0));
       RgGeomPoint *p = &w.ball->m_inPoint;
       // Both ends are about 6 from the body, far beyond the summed radii of 2, so a test of the
       // end places alone would miss. The path passes at a distance of 1, and the reported point
       // is halfway, at z 0.5.
       const ZrgVector from = vec(-6, 0, 1), to = vec(6, 0, 1);
       RgGeomPointSetPos(p, &from);
       RgGeomPointMovePos(p, &to);
       ASSERT_EQ(job(G(w.ball), G(w.r1)), 1);
       expect_vec(g_heard[0].pos, 0, 0, 0.5f, "between the closest points");
       RgGeomResetStatus(G(w.ball), RG_GEOM_STATUS_CORRECT);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, 0, 0, 0, "a plain ball pushes nothing");
     }},
    {"a kind of -1 or 7, an inactive element or a table gap is never tested",
     [](World &w) {
       stand(w.r1, vec(0, 0, 0));
       // The robots overlap deeply, so only the kind or the status can be what stops each test
       // below.
       stand(w.r2, vec(0.5f, 0, 0));
       RgGeomSetType(G(w.r2), RG_GEOM_TYPE_NONE);
       EXPECT_EQ(job(G(w.r1), G(w.r2)), 0);
       // Both orders are tried because the kind has to be refused on either side.
       EXPECT_EQ(job(G(w.r2), G(w.r1)), 0);
       RgGeomSetType(G(w.r2), 7);
       EXPECT_EQ(job(G(w.r1), G(w.r2)), 0);
       EXPECT_EQ(job(G(w.r2), G(w.r1)), 0);
       // The valid kind is restored first, so the next refusal can only be due to the cleared
       // active status.
       RgGeomSetType(G(w.r2), RG_GEOM_TYPE_ROBOT);
       RgGeomResetStatus(G(w.r2), RG_GEOM_STATUS_ACTIVE);
       EXPECT_EQ(job(G(w.r1), G(w.r2)), 0);
       // Two valid and active elements, but no routine exists for this pair, and that counts as no
       // contact.
       EXPECT_EQ(job(G(w.tray), G(w.pillar)), 0);
       EXPECT_EQ(job(G(w.r1), nullptr), 0);
       EXPECT_TRUE(g_heard.empty());
       // A skipped pair leaves no trace: no callback, no event flag and no movement.
       EXPECT_EQ(RgGeomGetEventFlag(G(w.r1)), 0);
       expect_vec(w.r1->m_inBall.m_inPoint.m_vPos, 0, 0, 0, "untouched");
     }},
};

class RgGeomCollisionTest : public robot_rig::RobotHeaps {};

TEST_F(RgGeomCollisionTest, PairRoutines) {
  RgColiData *mesh = CreateRgColiDataQuadPrism(1.0f, 2.0f);
  ASSERT_NE(mesh, nullptr);
  // The mesh is built once and shared, while the elements are made anew for each case, since cases
  // change weights, kinds and status bits.
  for (const PairCase &c : kPairs) {
    SCOPED_TRACE(c.name);
    g_heard.clear();
    // The order has to match the members of World, as the values are assigned by position.
    World w{CreateRgGeomRobot(), CreateRgGeomRobot(), CreateRgGeomBall(1.0f, 1.0f),
            CreateRgGeomPillar(), CreateRgGeomTray(), CreateRgGeomPoly()};
    ASSERT_TRUE(w.r1 && w.r2 && w.ball && w.pillar && w.tray && w.poly);
    RgGeomTraySetSize(w.pillar, 1.0f, 1.0f);
    RgGeomTraySetSize(w.tray, 10.0f, 10.0f);
    RgGeomPolySetColiData(w.poly, mesh);
    ZrgMatrix m;
    ZrgUnitMatrix(&m);
    // The fourth row of the matrix holds the translation, so this shifts the mesh by 10 along x,
    // away from the pillar at the origin.
    m.m[3][0] = 10.0f;
    RgGeomPolySetLocal(w.poly, &m);
    c.run(w);
    // A failed ASSERT inside a case leaves only that case's function, so the elements are still
    // freed here and the next case starts clean.
    for (RgGeom *g : {G(w.r1), G(w.r2), G(w.ball), G(w.pillar), G(w.tray), G(w.poly)}) RgGeomFree(g);
  }
  // Released only after the last polygon that refers to it is gone.
  DisposeRgColiData(mesh);
  // Taken before the null call, so it covers every case above: refused pairs return 0 without a
  // report, whereas a missing argument is reported.
  EXPECT_EQ(rg_report_count(), 0);
  EXPECT_EQ(RgGeomCollisionJob(nullptr), 0);
  EXPECT_STREQ(rg_report_last(), "pArg != NIL");
}

}  // namespace
