// The demo disc's motion set, read from the disc's first archive as the
// game would place it: each file passes the bind-time checks, an actor
// binds the hierarchy with its matrix sets and the package's entries, and
// the bound animation moves the joints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/field/file_sets.h"
#include "game2/field/object_library.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/zac_curve.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/pxy_model.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_disc.h"
#include "support/game2_motion.h"

namespace {

constexpr u32 HRC_AT = 0x01000000, ANIM_AT = 0x01080000, TABLE_AT = 0x01100000;

struct DemoMotion : testing::Test {
  std::vector<zt::ArcFile> files;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
    for (auto &[name, entries] : zt::game2_archives(1))
      if (name == "ZORVANEL.00") files = entries;
    ASSERT_FALSE(files.empty());
  }
  void TearDown() override { zorv_actor_reset_for_tests(); }
  void *place(u32 at, const char *path) {
    const std::string bytes = zt::arc_file_data(files, path);
    EXPECT_FALSE(bytes.empty()) << path;
    memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
    return zt::bytes_at(at);
  }
};

// Channel `ch` of joint block `joint` of an animation at `frame`.
float joint_channel(const void *anim, u32 joint, int ch, float frame) {
  ZacTracks t;
  EXPECT_TRUE(zacHeaderTracks((const ZacHeader *)anim, &t));
  const u8 *cursor = (const u8 *)anim + t.offset[ZAC_JOINT];
  alignas(16) u8 record[80] = {};
  f32 out[9] = {};
  for (u32 j = 0; j <= joint; ++j) zacEvalTransJoint(out, record, &cursor, frame);
  return out[ch];
}

TEST_F(DemoMotion, TheDiscsMotionFilesBindToAnActorAndMoveItsJoints) {
  void *hrc = place(HRC_AT, zt::GAME2_MOTION_HRC);
  const void *anim = place(ANIM_AT, zt::GAME2_MOTION_ANIM);
  const void *table = place(TABLE_AT, zt::GAME2_MOTION_PACKAGE);
  zt::StderrCapture err;
  ASSERT_TRUE(tiZhrCheck(hrc));
  ASSERT_TRUE(tiZacCheck(anim));
  ASSERT_TRUE(tiAnimTableCheck(table));

  ZorvActor *a = ZorvActorAlloc();
  ASSERT_NE(a, nullptr);
  a->hierarchy = hrc;
  ASSERT_EQ(ZorvActorAllocMatrices(a), 1);
  const zt::ZhrDesc skeleton = zt::game2_motion_skeleton();
  EXPECT_EQ(a->matrixNodes, zt::zhr_nodes(skeleton));
  EXPECT_EQ(a->motionPack.pHrcData, hrc);

  TiMRPackage &pkg = a->motionPack;
  for (s32 e = 0; e < zt::GAME2_MOTION_ENTRIES; ++e) {
    tiMRPackageSetAnimTableAndEntry(&pkg, table, e);
    ASSERT_NE(pkg.pAnimData, nullptr) << e;
    EXPECT_EQ(pkg.pAnimData, tiAnimTableEntry(table, e)) << e;
  }
  tiMRPackageSetAnimTableAndEntry(&pkg, table, zt::GAME2_MOTION_ENTRIES);
  EXPECT_EQ(pkg.pAnimData, tiAnimTableEntry(table, zt::GAME2_MOTION_ENTRIES - 1)) << "no such entry";
  tiMRPackageSetAnimData(&pkg, anim);
  ASSERT_EQ(pkg.pAnimData, anim);
  EXPECT_EQ(err.take().find("refused"), std::string::npos);

  // The sway turns the last joint about Y out to its swing at frame 30 and
  // back; the first joint also rises.
  const u32 last = skeleton.joints - 1;
  EXPECT_FLOAT_EQ(joint_channel(anim, last, 4, 0), 0.0f);
  EXPECT_FLOAT_EQ(joint_channel(anim, last, 4, 30), 0.6f);
  const float mid = joint_channel(anim, last, 4, 15);
  EXPECT_GT(mid, 0.05f);
  EXPECT_LT(mid, 0.6f);
  EXPECT_NEAR(joint_channel(anim, last, 4, 59.9f), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(joint_channel(anim, 0, 1, 15), 0.25f);
  // The nod of entry 1 turns about X instead.
  const void *nod = tiAnimTableEntry(table, 1);
  EXPECT_FLOAT_EQ(joint_channel(nod, last, 3, 15), 0.4f);
  EXPECT_FLOAT_EQ(joint_channel(nod, last, 4, 15), 0.0f);
}

// A model set as the field's loader leaves it (the header's motion word
// naming the disc's package): the actor that takes the set plays the
// package's entries as its modes, entry 0 from the start.
TEST_F(DemoMotion, ATakenSetsPackageIsTheTableItsModesPlay) {
  void *hrc = place(HRC_AT, zt::GAME2_MOTION_HRC);
  const void *table = place(TABLE_AT, zt::GAME2_MOTION_PACKAGE);
  constexpr u32 SET_AT = 0x01180000;
  u32 *header = (u32 *)zt::bytes_at(SET_AT);
  memset(header, 0, ZGL_SET_HEADER);
  header[ZGL_SET_ZHR] = HRC_AT;
  header[ZGL_SET_ZAP] = TABLE_AT;
  ZorvActor *a = ZorvActorAlloc();
  ASSERT_NE(a, nullptr);
  zorv_actor_take_set(a, SET_AT);
  EXPECT_EQ(a->hierarchy, hrc);
  EXPECT_EQ(a->animTables[0], table);
  ASSERT_EQ(ZorvActorAllocMatrices(a), 1);
  EXPECT_EQ(a->motionPack.pAnimData, tiAnimTableEntry(table, 0));
  ZorvActorSetMode(a, 1);
  EXPECT_EQ(a->motionPack.pAnimData, tiAnimTableEntry(table, 1));
  EXPECT_EQ(a->mode, 1);
}

}  // namespace
