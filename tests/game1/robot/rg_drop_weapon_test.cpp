// A dropped weapon fades its actor out over seven steps, then hides it, and
// its character goes only once it has no actor.
#include "game1/robot/rg_drop_weapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/robot/rg_charmgr.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The recording ops append here in call order, so one comparison checks both which calls were made
// and their sequence.
std::vector<std::string> g_calls;
void rec_draw(ZrgActor *) { g_calls.push_back("draw"); }
void rec_set_draw(ZrgActor *, s32 on) { g_calls.push_back("set_draw " + std::to_string(on)); }
void rec_alpha(ZrgActor *, f32 a) {
  char s[32];
  snprintf(s, sizeof s, "alpha %.2f", a);
  g_calls.push_back(s);
}
void rec_dispose(ZrgActor *) { g_calls.push_back("dispose"); }
// Filled by position, so these four must stay in the order in which RgDropWeaponActorOps declares
// its members.
const RgDropWeaponActorOps kRec = {rec_draw, rec_set_draw, rec_alpha, rec_dispose};

class RgDropWeaponTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    rg_drop_weapon_actor_ops_for_tests(&kRec);
    g_calls.clear();
  }
  void TearDown() override {
    rg_drop_weapon_actor_ops_for_tests(nullptr);
    RobotHeaps::TearDown();
  }
  // Collection runs before time passes and before drawing, so whatever those two change is seen by
  // a collection only in the next frame.
  static void frame() {
    RgCharMgr *m = InstanceOfRgCharMgr();
    RgCharMgrControl(m);
    RgCharMgrGC(m);
    RgCharMgrPassTime(m, 1.0f / 30);
    RgCharMgrDisp(m);
  }
};

TEST_F(RgDropWeaponTest, FadesHidesAndGoesWithoutItsActor) {
  // The recorders ignore their actor argument, so the address of any object will do as long as it
  // is not null.
  int actor_stand_in;
  RgDropWeapon *d = CreateRgDropWeapon((ZrgActor *)&actor_stand_in);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(RgCharGetType(&d->head), 4);
  EXPECT_EQ(d->head.m_pControl, _nonControlMethod);
  std::vector<std::string> want;
  // Each step takes 0.15 off an alpha of 1: six steps reach 0.10, and the seventh would fall below
  // 0, so the actor is hidden instead.
  for (const char *a : {"alpha 0.85", "alpha 0.70", "alpha 0.55", "alpha 0.40", "alpha 0.25", "alpha 0.10"})
    want.insert(want.end(), {a, "draw"});
  // Frames seven and eight: the hiding is asked for again in each frame, and the draw call still
  // follows it.
  want.insert(want.end(), {"set_draw 0", "draw", "set_draw 0", "draw"});
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(g_calls, want) << "seven steps of fading, then hidden";
  EXPECT_EQ(InstanceOfRgCharMgr()->m_nCharTblSiz, 1) << "still there while it has an actor";

  g_calls.clear();
  d->m_pActor = nullptr;
  frame();  // marks it released
  EXPECT_EQ(d->m_bRelease, 1);
  EXPECT_EQ(InstanceOfRgCharMgr()->m_nCharTblSiz, 1);
  frame();  // frees it; the next collection destroys it
  frame();
  EXPECT_EQ(InstanceOfRgCharMgr()->m_nCharTblSiz, 0);
  EXPECT_TRUE(g_calls.empty()) << "no actor, nothing asked of one";
}

TEST_F(RgDropWeaponTest, ClearingTheTableDisposesTheActor) {
  int actor_stand_in;
  ASSERT_NE(CreateRgDropWeapon((ZrgActor *)&actor_stand_in), nullptr);
  InstanceOfRgCharMgrClear();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"dispose"}));
}

}  // namespace
