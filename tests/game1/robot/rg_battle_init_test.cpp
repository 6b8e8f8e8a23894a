// The battle set-up record: its start state and what a copy takes.
#include "game1/robot/rg_battle_init.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An overfilled start and distinct values in source and target let this test tell a written field
// from one that was merely left alone.
TEST(RgBattleInitTest, StartsWithBothSidesFacingEachOtherAndCopiesSidesAndStageOnly) {
  RgBattleInit a;
  // The 0x5A fill makes every byte nonzero, so the empty strings and zeros checked below must have
  // been written by InitRgBattleInit.
  memset(&a, 0x5A, sizeof a);
  InitRgBattleInit(&a);
  EXPECT_STREQ(a.m_szBgName, "");
  EXPECT_EQ(a.m_uMode, 0u);
  EXPECT_EQ(a.m_uEnemyLevel, 0u);
  EXPECT_FLOAT_EQ(a.m_aSide[0].m_vPos.y, 2.0f);
  EXPECT_FLOAT_EQ(a.m_aSide[0].m_vPos.z, -10.0f);
  EXPECT_FLOAT_EQ(a.m_aSide[1].m_vPos.z, 10.0f);
  EXPECT_FLOAT_EQ(a.m_aSide[0].m_vDir.z, 1.0f);
  EXPECT_FLOAT_EQ(a.m_aSide[1].m_vDir.z, -1.0f);
  for (const RgBattleInitSide &s : a.m_aSide) {
    EXPECT_STREQ(s.m_szName, "");
    for (const auto &w : s.m_aszWeapon) EXPECT_STREQ(w, "");
  }
  strcpy(a.m_szBgName, "BG_COL");
  strcpy(a.m_aSide[1].m_szName, "ag05");
  strcpy(a.m_aSide[1].m_aszWeapon[2], "CB85VX");
  a.m_uMode = 3;
  a.m_uEnemyLevel = 0x1DEF;
  RgBattleInit b;
  InitRgBattleInit(&b);
  // The target's mode and level differ from both the source's values and the start values. A
  // whole-record copy would show 3 and 0x1DEF, and a reset would show 0 and 0.
  b.m_uMode = 1;
  b.m_uEnemyLevel = 7;
  RgBattleInitCopy(&b, &a);
  EXPECT_STREQ(b.m_szBgName, "BG_COL");
  EXPECT_STREQ(b.m_aSide[1].m_szName, "ag05");
  EXPECT_STREQ(b.m_aSide[1].m_aszWeapon[2], "CB85VX");
  EXPECT_EQ(b.m_uMode, 1u) << "the mode stays";
  EXPECT_EQ(b.m_uEnemyLevel, 7u) << "the level stays";
}

}  // namespace

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_group.h"
#include "support/robot_files.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The disc holds only other.info, so the stage text lookup fails although the stage name is a
// filled one. The group passed in must then stay empty.
class RgBattleInitNoStageText : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image({zt::robot_file("other.info", "x")}); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    robot_rig::RobotHeaps::SetUp();
  }
};

TEST_F(RgBattleInitNoStageText, AStageTextThatCannotBeReadGivesNoStageAndTheWarning) {
  RgBattleInit b;
  InitRgBattleInit(&b);
  strcpy(b.m_szBgName, "BG_TOWN");
  RgGeomGroup *g = CreateRgGeomGroup();
  EXPECT_EQ(RgBattleInitCreateBg(&b, g), nullptr);
  EXPECT_STREQ(rg_report_last(), "cannot open 'rg_bg.info'");
  EXPECT_EQ(RgGeomGroupGetSize(g), 0u) << "nothing built";
  DisposeRgGeomGroup(g);
  // InitRgBattleInit left both side names empty, so the count of players made must be 0 even with
  // room for four.
  RgPlayer *players[4] = {};
  EXPECT_EQ(RgBattleInitCreatePlayers(&b, players, 4), 0u) << "no side named";
}

}  // namespace
