// A robot battle on the fixture disc: both robots' models and motions, the
// weapon, shot and robot records, the stage texts and packs, the cameras'
// text and the battle's display packs, over heaps in console memory large
// enough for a round; the databases read as the title cycle reads them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/field/resource.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_battle_init.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_shot_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_filesys.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace robot_rig {

// Both fixture robots with a bare-hands default and a gun of strong shots.
inline std::vector<zt::ArcFile> battle_files() {
  std::vector<zt::ArcFile> f = zt::robot_actor_files();
  for (const zt::ArcFile &b : zt::battle_pack_files())
    if (b.path.find("weponall.fpk") == std::string::npos) f.push_back(b);
  for (const zt::ArcFile &b : zt::robot_bg_files()) f.push_back(b);
  for (const zt::ArcFile &b : zt::robot_camera_files()) f.push_back(b);
  zt::RobotModel gun;
  gun.base = "data\\weapon\\robo\\wp_01";
  gun.joints = 3;
  gun.chains = {{{1, 2}, {0, 0, 0}, {0, 0, 1}}};
  for (const zt::ArcFile &m : zt::robot_model_files(gun)) f.push_back(m);
  f.push_back(zt::robot_file("rg_robot_spec.info",
                             "character vx01 life 100 sude UNARMED %\ncharacter ag04 life 100 sude UNARMED %\n"));
  f.push_back(zt::robot_file("rg_shot.info", "normal bullet damage 40 life 2 spd 60 %\n"));
  f.push_back(zt::robot_file("rg_weapon.info",
                             "sudetype UNARMED use vx01 ag04 . equip ooo-xx-ooo damage 5 default 1wa\n"
                             "shottype GUN use vx01 ag04 . equip xxx-xx-ooo shot bullet num inf busy 0.2 "
                             "model wp_01 default 1wa\n"));
  return f;
}

class BattleRig : public testing::Test {
 protected:
  static constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00400000u;
  static void SetUpTestSuite() {
    ASSERT_TRUE(zt::console_windows());
    zt_cd::disc(battle_files());
  }
  static void TearDownTestSuite() { zt_cd::leave_cd(); }
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());  // the renderer the studios draw through
    for (int st = 0; st < 2; ++st) ASSERT_NE(zt::nml_rig_camera(st, {0, 20, -40, 1}), nullptr);
    GameResourceInit((s32)ar::ARENA_AT, (s32)ar::ARENA_BYTES);
    ACT_init();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    rg_report_reset_for_tests();
    read_databases();
    RgBattleCommonDataLoad(InstanceOfRgBattleCommonData());
  }
  void TearDown() override {
    RgBattleCommonDataDispose(InstanceOfRgBattleCommonData());
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every file went back";
  }
  static void read_databases() {
    if (RgReadText *r = CreateRgReadText("rg_robot_spec.info")) {
      RgRobotDBRead(InstanceOfRgRobotDB(), r);
      DisposeRgReadText(r);
    }
    RgWeaponDBClear(InstanceOfRgWeaponDB());
    RgShotDBClear(InstanceOfRgShotDB());
    if (RgReadText *r = CreateRgReadText("rg_shot.info")) {
      RgShotDBRead(InstanceOfRgShotDB(), r);
      DisposeRgReadText(r);
    }
    RgWeaponDBRead(InstanceOfRgWeaponDB(), "rg_weapon.info");
  }
  // Side 1 "vx01" against side 2 "ag04" on the stage, both with the gun in
  // the right hand.
  static RgBattleInit setup(u32 mode, const char *stage = "BG_COL", u32 level = 0x1000) {
    RgBattleInit b;
    InitRgBattleInit(&b);
    snprintf(b.m_szBgName, sizeof b.m_szBgName, "%s", stage);
    snprintf(b.m_aSide[0].m_szName, sizeof b.m_aSide[0].m_szName, "vx01");
    snprintf(b.m_aSide[1].m_szName, sizeof b.m_aSide[1].m_szName, "ag04");
    for (RgBattleInitSide &s : b.m_aSide) {
      snprintf(s.m_aszWeapon[0], sizeof s.m_aszWeapon[0], "UNARMED");
      snprintf(s.m_aszWeapon[1], sizeof s.m_aszWeapon[1], "GUN");
    }
    b.m_uMode = mode;
    b.m_uEnemyLevel = level;
    return b;
  }
  static int live_chars() {
    int n = 0;
    const RgCharMgr *m = InstanceOfRgCharMgr();
    for (s32 i = 0; m && i < m->m_nCharTblSiz && i < RG_CHAR_MAX; ++i) n += m->m_apChar[i] != nullptr;
    return n;
  }
  alignas(16) static inline u8 normal_[2 * 1024 * 1024];
};

}  // namespace robot_rig
