// Geometry groups and the game collision list: which pairs a pass tests, in
// what order, and what the no-hit callbacks hear.
#include "game1/robot/rg_geom_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/robot/rg_colidata.h"
#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_poly.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Filled by the four callbacks and compared as a whole, so the order of calls is checked along
// with their number.
std::vector<std::string> g_log;
// Slot i is written as the letter 'a' + i. TearDown frees whatever is still listed, so a test that
// frees an element itself must set its slot to null.
RgGeom *g_names[8];

std::string name(RgGeom *g) {
  for (int i = 0; i < 8; ++i)
    if (g_names[i] == g) return std::string(1, char('a' + i));
  return "?";
}

void hit1(RgGeom *g, RgGeomColiInfo *info) { g_log.push_back("hit1 " + name(g) + name(info->m_pOther)); }
void hit2(RgGeom *g, RgGeomColiInfo *info) { g_log.push_back("hit2 " + name(g) + name(info->m_pOther)); }
// A no-hit call has no partner and should get a null info. Anything else adds "!" to the entry and
// fails the comparison; the hit callbacks read info without a check.
void nohit1(RgGeom *g, RgGeomColiInfo *info) { g_log.push_back(std::string("none1 ") + name(g) + (info ? "!" : "")); }
void nohit2(RgGeom *g, RgGeomColiInfo *info) { g_log.push_back(std::string("none2 ") + name(g) + (info ? "!" : "")); }

// Works because each element kind begins with its RgGeom head, so the address of the whole is the
// address of the head.
RgGeom *G(void *p) { return (RgGeom *)p; }

void at(RgGeomBall *b, f32 x, f32 z) {
  const ZrgVector p = {x, 0, z, 1};
  // SetPos also overwrites the previous position, so a ball placed again later is not swept
  // through the space between.
  RgGeomPointSetPos(&b->m_inPoint, &p);
}

class RgGeomGroupTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    // The base comes first here and last in TearDown, so groups and elements exist only between
    // the two. The log and the name table are globals and would otherwise carry over from the test
    // before.
    RobotHeaps::SetUp();
    g_log.clear();
    for (RgGeom *&n : g_names) n = nullptr;
    g1 = CreateRgGeomGroup();
    g2 = CreateRgGeomGroup();
    ASSERT_TRUE(g1 && g2);
    InitRgGeomGroupColiArg(&arg);
    arg = {g1, hit1, nohit1, g2, hit2, nohit2};
  }
  void TearDown() override {
    // Groups may go before their elements, because a disposed group detaches what it listed and a
    // later RgGeomFree no longer refers to it.
    if (g1) DisposeRgGeomGroup(g1);
    if (g2) DisposeRgGeomGroup(g2);
    for (RgGeom *n : g_names)
      if (n) RgGeomFree(n);
    RobotHeaps::TearDown();
  }
  // A ball made by a group has radius 1, so two of them touch when less than 2 apart.
  RgGeomBall *ball(RgGeomGroup *g, int index, f32 x, f32 z) {
    RgGeomBall *b = RgGeomGroupCreateBall(g, this);
    g_names[index] = G(b);
    at(b, x, z);
    return b;
  }
  RgGeomGroup *g1 = nullptr, *g2 = nullptr;
  RgGeomGroupColiArg arg;
};

TEST_F(RgGeomGroupTest, ElementsMadeByAGroupAreListedAndOwnedByTheirParent) {
  // Only its address is used, as a mark to compare with.
  int parent;
  RgColiData *mesh = CreateRgColiDataQuadPrism(1, 1);
  RgGeom *made[] = {G(RgGeomGroupCreatePoint(g1, &parent)), G(RgGeomGroupCreateBall(g1, &parent)),
                    G(RgGeomGroupCreateRobot(g1, &parent)), G(RgGeomGroupCreatePoly(g1, &parent, mesh)),
                    G(RgGeomGroupCreateTray(g1, &parent)),  G(RgGeomGroupCreatePiller(g1, &parent))};
  const s32 kinds[] = {RG_GEOM_TYPE_POINT, RG_GEOM_TYPE_BALL, RG_GEOM_TYPE_ROBOT,
                       RG_GEOM_TYPE_POLY,  RG_GEOM_TYPE_TRAY, RG_GEOM_TYPE_PILLAR};
  ASSERT_EQ(RgGeomGroupGetSize(g1), 6u);
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(made[i], nullptr);
    EXPECT_EQ(RgGeomGroupGetElm(g1, i), made[i]);
    EXPECT_EQ(RgGeomGetType(made[i]), kinds[i]);
    EXPECT_EQ(RgGeomGetParent(made[i]), &parent);
  }
  EXPECT_FLOAT_EQ(RgGeomPointGetWeight((RgGeomPoint *)made[0]), 1.0f);
  EXPECT_FLOAT_EQ(RgGeomBallGetRadius((RgGeomBall *)made[1]), 1.0f);
  EXPECT_FLOAT_EQ(RgGeomBallGetRadius((RgGeomBall *)made[2]), 1.5f) << "a robot body as its init makes it";
  EXPECT_EQ(RgGeomPolyGetData((RgGeomPoly *)made[3]), mesh);
  // Freed in any order, each leaves the group, the others keep theirs.
  for (int i : {3, 0, 5, 1, 4, 2}) {
    // Read again each round, so that one free removing two entries, or none, is noticed.
    const u32 before = RgGeomGroupGetSize(g1);
    RgGeomFree(made[i]);
    EXPECT_EQ(RgGeomGroupGetSize(g1), before - 1);
  }
  DisposeRgColiData(mesh);
  RgGeomGroupDisposeElm(g1, G(RgGeomGroupCreateBall(g1, nullptr)));
  EXPECT_EQ(RgGeomGroupGetSize(g1), 0u);
  EXPECT_EQ(rg_report_count(), 0);
}

TEST_F(RgGeomGroupTest, AnEmptySecondGroupCallsNoHitOneForEveryElementOfTheFirst) {
  ball(g1, 0, 0, 0);
  ball(g1, 1, 10, 0);
  ball(g1, 2, 20, 0);
  RgGeomGroupCollision(&arg);
  // No second-group entries appear, since that group has no element to call for.
  EXPECT_EQ(g_log, (std::vector<std::string>{"none1 a", "none1 b", "none1 c"}));
}

TEST_F(RgGeomGroupTest, ThreeShotsOneTouchingABodyMakeOneHitAndNoNoHitCalls) {
  // The body's radius is 1.5, so contact needs less than 2.5: the shot at 1.5 touches, those at 10
  // and 20 don't. One hit in the pass is enough to silence the no-hit callbacks, even for the two
  // shots that missed.
  RgGeomBall *shots[] = {ball(g1, 0, 0, 10), ball(g1, 1, 0, 1.5f), ball(g1, 2, 0, 20)};
  RgGeomRobot *body = RgGeomGroupCreateRobot(g2, nullptr);
  g_names[3] = G(body);
  const ZrgVector o = {0, 0, 0, 1};
  RgGeomPointSetPos(&body->m_inBall.m_inPoint, &o);
  RgGeomGroupCollision(&arg);
  // Each callback gets its own group's element first and the partner in info, hence "bd" and then
  // "db".
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit1 bd", "hit2 db"}));
  EXPECT_EQ(RgGeomGetEventFlag(G(shots[1])), 1);
  EXPECT_EQ(RgGeomGetEventFlag(G(shots[0])), 0);
  EXPECT_EQ(RgGeomGetEventFlag(G(body)), 1);
  // Moved apart: no hit, so every element of both groups hears of it.
  at(shots[1], 0, 30);
  g_log.clear();
  RgGeomGroupCollision(&arg);
  EXPECT_EQ(g_log, (std::vector<std::string>{"none1 a", "none1 b", "none1 c", "none2 d"}));
}

TEST_F(RgGeomGroupTest, PairsRunWithTheSecondGroupOutsideAndEveryContactCounts) {
  ball(g1, 0, 0, 0);
  ball(g1, 1, 0.5f, 0);
  ball(g2, 2, 0, 0.5f);
  ball(g2, 3, 0.5f, 0.5f);
  for (RgGeom *g : g_names)
    if (g) RgGeomResetStatus(g, RG_GEOM_STATUS_CORRECT);
  // A null callback is skipped and the pair is still tested.
  arg.m_pFunc2 = nullptr;
  RgGeomGroupCollision(&arg);
  // Each g1 ball is within 0.71 of each g2 ball, so four pairs touch. The outer loop takes c and
  // then d, the inner one a and then b. No entry pairs a with b, although they overlap: members of
  // one group are not tested against each other.
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit1 ac", "hit1 bc", "hit1 ad", "hit1 bd"}));
}

TEST_F(RgGeomGroupTest, AFreedElementIsNoLongerTestedAndADisposedGroupIsNotTouched) {
  RgGeomBall *a = ball(g1, 0, 0, 0);
  ball(g2, 1, 0, 1);
  RgGeomFree(G(a));
  g_names[0] = nullptr;
  RgGeomGroupCollision(&arg);
  // With `a` gone the first group is empty, so only the second group's element is left to be told.
  EXPECT_EQ(g_log, (std::vector<std::string>{"none2 b"}));
  RgGeomBall *c = ball(g1, 2, 0, 0);
  DisposeRgGeomGroup(g1);
  g1 = nullptr;
  EXPECT_EQ(c->m_inPoint.m_inGeom.m_pDestruct, nullptr) << "detached";
  // The group no longer exists at this point; the free works only because the destruct method was
  // cleared when the group was disposed.
  RgGeomFree(G(c));
  g_names[2] = nullptr;
  EXPECT_EQ(rg_report_count(), 0);
}

TEST_F(RgGeomGroupTest, AnElementAddedTwiceIsReportedAndTestedTwice) {
  RgGeomBall *a = ball(g1, 0, 0, 0);
  ball(g2, 1, 0, 1);
  // ball() has already listed it. The second add is reported but still carried out, which gives
  // the same pair twice in the pass below.
  RgGeomGroupAddElm(g1, G(a));
  EXPECT_STREQ(rg_report_last(), "RgVectorFind(pGroup->m_pList,pElm) < 0");
  RgGeomResetStatus(G(a), RG_GEOM_STATUS_CORRECT);
  arg.m_pFunc2 = nullptr;
  RgGeomGroupCollision(&arg);
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit1 ab", "hit1 ab"}));
  RgGeomGroupRemoveElm(g1, G(a));
  EXPECT_EQ(RgGeomGroupGetSize(g1), 0u) << "every occurrence";
}

TEST_F(RgGeomGroupTest, TheGameListRunsItsPairsInOrderAndRefusesWhatItCannotHold) {
  RgGameCollision *list = CreateRgGameCollision();
  ASSERT_NE(list, nullptr);
  ball(g1, 0, 0, 0);
  ball(g2, 1, 0, 1);
  RgGeomGroup *g3 = CreateRgGeomGroup();
  RgGeomGroupColiArg missing = arg;
  missing.m_pGroup2 = nullptr;
  RgGameCollisionAdd(list, &missing);
  missing = arg;
  missing.m_pGroup1 = nullptr;
  RgGameCollisionAdd(list, &missing);
  EXPECT_EQ(RgGameCollisionGetSize(list), 0u);
  EXPECT_EQ(rg_report_count(), 0) << "a missing group is no fault";
  RgGeomGroupColiArg first = {g1, hit1, nullptr, g2, nullptr, nullptr};
  RgGeomGroupColiArg second = {g2, hit2, nullptr, g1, nullptr, nullptr};
  // Its second group is empty, so of its two no-hit callbacks only the first can have something to
  // call for.
  RgGeomGroupColiArg empty = {g1, nullptr, nohit1, g3, nullptr, nohit2};
  RgGameCollisionAdd(list, &first);
  RgGameCollisionAdd(list, &second);
  RgGameCollisionAdd(list, &empty);
  first.m_pFunc1 = nullptr;  // the list holds copies
  RgGameCollisionJob(list);
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit1 ab", "hit2 ba", "none1 a"}));
  RgGameCollisionClear(list);
  g_log.clear();
  RgGameCollisionJob(list);
  EXPECT_TRUE(g_log.empty());
  // The same group twice is reported and kept; past 16 pairs nothing more.
  RgGeomGroupColiArg self = {g1, nullptr, nullptr, g1, nullptr, nullptr};
  RgGameCollisionAdd(list, &self);
  EXPECT_STREQ(rg_report_last(), "pSrc->m_pGroup1 != pSrc->m_pGroup2");
  // The self pair already holds one place, so 15 of these fit and the sixteenth is refused.
  for (int i = 0; i < 16; ++i) RgGameCollisionAdd(list, &second);
  EXPECT_EQ(RgGameCollisionGetSize(list), 16u);
  EXPECT_NE(std::string(rg_report_last()).find("capa over"), std::string::npos);
  DisposeRgGameCollision(list);
  // Disposed here because TearDown knows only g1 and g2.
  DisposeRgGeomGroup(g3);
}

}  // namespace
