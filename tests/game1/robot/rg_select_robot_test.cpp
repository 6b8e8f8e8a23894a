// The selection preview over the fixture disc: models streamed one file a
// read into the fixed buffers, replaced robots leaving after three frames,
// the fade-in, refused oversized files, and a dispose while a read runs.
#include "game1/robot/rg_select_robot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/cd.h"
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/stage/resource.h"
#include "support/console_memory.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// The data heap runs from 0x01100000 up to 0x02000000, 15 MB of console memory. Its buffers need
// addresses that fit 32 bits, because an actor keeps its texture as a u32 address and the first
// test compares that with the buffer pointer.
constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00F00000u;

std::vector<zt::ArcFile> files() {
  std::vector<zt::ArcFile> f = zt::robot_actor_files();
  f.push_back(zt::robot_floor_file());
  // Character 5's texture is too large for a buffer.
  zt::RobotModel big;
  big.base = "data\\robo\\ag\\ag_02";
  for (zt::ArcFile &m : zt::robot_model_files(big)) {
    // One byte over the buffer size, so the refusal is tested right at its limit; the model's
    // other files keep their fixture contents.
    if (m.path.find(".ztx") != std::string::npos) m.data = std::string(RG_SELECT_ROBOT_BUF + 1, 'Z');
    f.push_back(m);
  }
  f.push_back(zt::robot_file("ag02_all.fpk", zt::robot_motion_pack({""})));
  // Weapon models where the weapon records name them.
  for (const char *w : {"wp_a", "wp_b", "wp_c"}) {
    zt::RobotModel m;
    m.base = std::string("data\\weapon\\robo\\") + w;
    m.joints = 3;
    for (const zt::ArcFile &x : zt::robot_model_files(m)) f.push_back(x);
  }
  return f;
}

class RgSelectRobotTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(zt::console_windows());
    disc_ = zt_cd::disc_image(files());
  }
  static inline std::string disc_;
  // The order matters: CreateRgSelectRobot already provides the floor's part, which the first test
  // checks before any frame, so the disc, the actor table, both heaps and the file system have to
  // be ready by then.
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    GameResourceInit((s32)ar::ARENA_AT, (s32)ar::ARENA_BYTES);
    ACT_init();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    c = CreateRgSelectRobot(nullptr);
    ASSERT_NE(c, nullptr);
  }
  // Preview and singletons go before the checks, since an allocation held by either would still
  // stand in allocList. A test that has disposed c itself leaves it null, which prevents a second
  // dispose.
  void TearDown() override {
    if (c) DisposeRgSelectRobot(c);
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every buffer went back";
  }
  // One frame of the selection screen with the cursor on `chr`, then one
  // turn of the engine's disc step (which finishes a started read).
  void frame(s32 chr, const RgSelectRobotReq *with = nullptr) {
    RgSelectRobotReq req = {chr, {}, {}};
    if (with) req = *with;
    // chr overrides the character inside *with, so a test can keep one weapon request and move the
    // cursor, as the last test does with frame(3, &req).
    req.m_nCharID = chr;
    RgSelectRobotSet(c, &req);
    RgSelectRobotPassTime(c, 1.0f / 30.0f);
    RgSelectRobotDisp(c);
    // Last, so that a read started by this frame is finished before the next PassTime looks at it.
    // The dispose test makes the same calls without this one to catch a read under way.
    zgl_cd_turn();
  }
  const RgSelectRobotNode &robot() const { return c->m_inRobot; }
  RgSelectRobot *c = nullptr;
  alignas(16) static inline u8 normal_[256 * 1024];
};

// An entry of the actor table counts while its id is nonzero. The floor takes none: the tests
// expect 1 with the robot alone and 4 with its three weapons.
int live_actors() {
  int n = 0;
  for (const sActor &a : actor)
    if (a.id) ++n;
  return n;
}

TEST_F(RgSelectRobotTest, ARobotLoadsFileByFileThenFadesIn) {
  EXPECT_NE(robot().m_pFloor, nullptr) << "the floor's part";
  frame(0);
  EXPECT_EQ(robot().m_nState, RG_SELECT_NODE_LOADING);
  EXPECT_EQ(robot().m_uDataNum, 4u) << "texture, model, joints and motions";
  EXPECT_STREQ(robot().m_aszFile[0], "data\\robo\\vx\\vx_01.ztx");
  for (int i = 0; i < 10 && robot().m_nState == RG_SELECT_NODE_LOADING; ++i) frame(0);
  EXPECT_EQ(rg_select_robot_loader_for_tests().reads, 4u) << "one read a file";
  EXPECT_EQ(robot().m_nState, RG_SELECT_NODE_SHOWN);
  frame(0);
  ASSERT_NE(robot().m_pActor, nullptr);
  const sActor *a = robot().m_pActor;
  EXPECT_EQ(a->texture, (u32)(uintptr_t)robot().m_apBuf[0]) << "the data stay in their buffers";
  EXPECT_EQ((const void *)a->model, (const void *)robot().m_apBuf[1]);
  EXPECT_EQ(a->flags & 0x8800u, 0x8800u);
  EXPECT_FLOAT_EQ(a->filter[0], 0.0f) << "built unseen";
  EXPECT_TRUE(a->draw_flags & ACT_D_TRANSPARENT);
  // At 1/30 s a frame the filter climbs by 0.2: 0.2, 0.4, 0.6, 0.8, 1.0. The sixth sample shows
  // that it stops at 1.0 and does not go on to 1.2.
  std::vector<f32> fade;
  for (int i = 0; i < 6; ++i) {
    frame(0);
    fade.push_back(a->filter[0]);
  }
  EXPECT_NEAR(fade[0], 0.2f, 1e-5f);
  EXPECT_NEAR(fade[3], 0.8f, 1e-5f);
  EXPECT_FLOAT_EQ(fade[5], 1.0f);
  EXPECT_FALSE(a->draw_flags & ACT_D_TRANSPARENT) << "opaque once faded in";
  EXPECT_NEAR(a->position.x, 2.4f, 1e-5f) << "the robot page's place";
  RgSelectRobotScreenPos(c, 1.0f);
  frame(0);
  EXPECT_NEAR(a->position.x, -2.4f, 1e-5f) << "the weapon page's place";
  EXPECT_EQ(rg_select_robot_loader_for_tests().reads, 4u) << "the same robot is read once";
}

TEST_F(RgSelectRobotTest, TheRobotTurnsTowardTheChosenSlot) {
  RgSelectRobotSetMode(c, 1);
  EXPECT_FLOAT_EQ(c->m_inRobot.m_fTargetYaw, 1.178125f);
  RgSelectRobotSetMode(c, 7);
  EXPECT_FLOAT_EQ(c->m_inRobot.m_fTargetYaw, 1.178125f) << "another value leaves it";
  RgSelectRobotSetMode(c, 2);
  // The mode call sets the target yaw at once, while the node's yaw needs frames to get there;
  // eighty of them are about 2.7 s.
  for (int i = 0; i < 80; ++i) frame(0);
  EXPECT_NEAR(robot().m_fYaw, -2.748864f, 1e-3f);
  ASSERT_NE(robot().m_pActor, nullptr);
  EXPECT_NEAR(robot().m_pActor->rotation[1], robot().m_fYaw, 0.3f);
  RgSelectRobotSetMode(c, -1);
  for (int i = 0; i < 80; ++i) frame(0);
  EXPECT_NEAR(robot().m_fYaw, 0.0f, 1e-3f);
}

TEST_F(RgSelectRobotTest, MovingTheCursorQuicklyBuildsOnlyTheRobotUnderIt) {
  for (int i = 0; i < 12; ++i) frame(0);
  ASSERT_NE(robot().m_pActor, nullptr);
  const u32 reads = rg_select_robot_loader_for_tests().reads;
  EXPECT_EQ(live_actors(), 1);
  // The cursor passes characters 3, 1, 0, 3 one frame each: the shown robot
  // leaves at once and is gone after three frames; nothing is built.
  const s32 path[] = {3, 1, 0, 3};
  // The frame that starts the leaving counts as the first of the three: the calls for 3, 1 and 0
  // bring the node to idle, and the fourth, for 3, finds it free to take the model under the
  // cursor.
  frame(path[0]);
  EXPECT_EQ(robot().m_nState, RG_SELECT_NODE_LEAVING);
  EXPECT_TRUE(robot().m_pActor->flags & ACT_F_HIDDEN);
  frame(path[1]);
  frame(path[2]);
  EXPECT_EQ(robot().m_nState, RG_SELECT_NODE_IDLE) << "left after three frames";
  EXPECT_EQ(robot().m_pActor, nullptr);
  EXPECT_EQ(live_actors(), 0);
  frame(path[3]);
  EXPECT_EQ(robot().m_nModelID, 3);
  for (int i = 0; i < 12; ++i) frame(3);
  ASSERT_NE(robot().m_pActor, nullptr);
  EXPECT_EQ(live_actors(), 1) << "only the robot under the cursor";
  EXPECT_STREQ(robot().m_aszFile[0], "data\\robo\\ag\\ag_04.ztx");
  const u32 more = rg_select_robot_loader_for_tests().reads - reads;
  EXPECT_GE(more, 4u);
  EXPECT_LE(more, 6u) << "a read or two cut short on the way, then character 3's four";
}

TEST_F(RgSelectRobotTest, AFileTooLargeForItsBufferIsRefusedAndTheNodeStaysEmpty) {
  // The size is checked before anything is read: the counter stays 0 over eight frames, so the
  // model's files that would fit are not fetched either.
  for (int i = 0; i < 8; ++i) frame(5);
  EXPECT_EQ(robot().m_nState, RG_SELECT_NODE_IDLE);
  EXPECT_EQ(robot().m_uDataNum, 0u);
  EXPECT_EQ(robot().m_pActor, nullptr);
  EXPECT_EQ(rg_select_robot_loader_for_tests().reads, 0u) << "no read started";
  EXPECT_NE(std::string(rg_report_last()).find("does not fit its buffer"), std::string::npos) << rg_report_last();
  // Another robot still loads.
  for (int i = 0; i < 12; ++i) frame(0);
  EXPECT_NE(robot().m_pActor, nullptr);
}

TEST_F(RgSelectRobotTest, DisposingDuringAReadWritesNothingIntoTheFreedBuffers) {
  RgSelectRobotReq req = {0, {}, {}};
  RgSelectRobotSet(c, &req);
  RgSelectRobotPassTime(c, 1.0f / 30.0f);
  RgSelectRobotDisp(c);
  ASSERT_EQ(rg_select_robot_loader_for_tests().loading, 1) << "a read runs";
  // Kept because c is gone after the dispose. The buffer lies in console memory, so its bytes can
  // still be written and compared once the heap has taken it back.
  u8 *buf = c->m_inRobot.m_apBuf[0];
  DisposeRgSelectRobot(c);
  c = nullptr;
  EXPECT_EQ(zglCdSync(), 0) << "no read left";
  memset(buf, 0xA5, 4096);  // the freed area
  // Three disc steps give a read that survived the dispose its chance to write; it would replace
  // the 0xA5 pattern at the first or last byte.
  for (int i = 0; i < 3; ++i) zgl_cd_turn();
  EXPECT_EQ(buf[0], 0xA5);
  EXPECT_EQ(buf[4095], 0xA5);
  EXPECT_EQ(rg_select_robot_loader_for_tests().owner, nullptr);
  EXPECT_EQ(rg_select_robot_loader_for_tests().loading, 0);
}

// A weapon record with its model in every slot and its mount bits.
struct FixtureWeapon {
  RgWeaponShotEss shot;  // the kind's whole record: its initialiser writes past the head
  // ess refers into this object's own shot, so the struct is used where it was built: a copy's ess
  // would still refer to the first object's head.
  RgWeaponEss &ess = shot.m_inHead;
  FixtureWeapon(const char *model, u32 mask) {
    InitRgWeaponShotEssence(&ess);
    snprintf(ess.m_szKey, sizeof ess.m_szKey, "%s", model);
    RgEquipSetDefault(&ess.m_inEquip, mask);
    ess.m_bHasModel = 1;
    for (ZrgActorEssence &m : ess.m_ainModel) {
      InitZrgActorEssence(&m, 6);
      snprintf(m.m_szName, sizeof m.m_szName, "data\\weapon\\robo\\%s", model);
    }
  }
};

TEST_F(RgSelectRobotTest, WeaponsMountOnTheShownRobotAndConflictingOnesBlinkInTurn) {
  // The three mount masks share no bit (0 to 2, 3 to 5, 6 and 7). The conflict comes from the
  // request's last array, where bit k names slot k: 4 at slot 0 means the back, 1 at slot 2 the
  // left arm, and 0 leaves the right one free.
  const FixtureWeapon left("wp_a", 0x07), right("wp_b", 0x38), back("wp_c", 0xC0);
  // Left and back conflict; the right weapon does not.
  RgSelectRobotReq req = {0, {&left.ess, &right.ess, &back.ess}, {4, 0, 1}};
  for (int i = 0; i < 40; ++i) frame(0, &req);
  ASSERT_NE(robot().m_pActor, nullptr);
  for (RgSelectRobotNode *n : robot().m_apSlot) {
    ASSERT_EQ(n->m_nState, RG_SELECT_NODE_SHOWN) << n->m_nSlot;
    ASSERT_NE(n->m_pActor, nullptr) << n->m_nSlot;
    EXPECT_EQ(n->m_pWeapon, req.m_apWeapon[n->m_nSlot]);
  }
  EXPECT_EQ(robot().m_apSlot[0]->m_pActor->parent, robot().m_pActor) << "hung on the robot";
  EXPECT_EQ(robot().m_apSlot[1]->m_pActor->parent, robot().m_pActor);
  EXPECT_EQ(live_actors(), 4);
  // Thirty frames: the left weapon, then the back one, then neither; the
  // right one all along.
  std::string seen;
  for (int i = 0; i < 30; ++i) {
    frame(0, &req);
    const bool l = !(robot().m_apSlot[0]->m_pActor->flags & ACT_F_HIDDEN);
    const bool b = !(robot().m_apSlot[2]->m_pActor->flags & ACT_F_HIDDEN);
    EXPECT_FALSE(robot().m_apSlot[1]->m_pActor->flags & ACT_F_HIDDEN) << i;
    seen += l && b ? 'X' : l ? 'L' : b ? 'B' : '-';
  }
  std::string want;
  for (char k : {'L', 'B', '-'}) want += std::string(10, k);
  // The cycle runs on the frame counter: find the start of a left phase.
  const size_t at = (seen + seen).find(want);
  // Thirty frames are one whole cycle but may begin in the middle of a phase. Four L, ten B, ten
  // dashes and six L, written twice, hold the wanted string from index 24 on, so the search works
  // for any starting point.
  EXPECT_NE(at, std::string::npos) << seen;
  // Another robot: the weapons leave with it and follow once it is shown.
  frame(3, &req);
  for (RgSelectRobotNode *n : robot().m_apSlot) EXPECT_EQ(n->m_nState, RG_SELECT_NODE_LEAVING) << n->m_nSlot;
  for (int i = 0; i < 3; ++i) frame(3, &req);
  EXPECT_EQ(live_actors(), 0) << "all four gone after three frames";
  for (int i = 0; i < 60; ++i) frame(3, &req);
  EXPECT_EQ(live_actors(), 4);
  EXPECT_EQ(robot().m_apSlot[0]->m_pActor->parent, robot().m_pActor) << "hung on the new robot";
}

}  // namespace
