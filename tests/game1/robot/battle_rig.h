// A robot battle on the fixture disc: both robots' models and motions, the
// weapon, shot and robot records, the stage texts and packs, the cameras'
// text and the battle's display packs, over heaps in console memory large
// enough for a round; the databases read as the title cycle reads them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_battle_init.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_main.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_shot_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/stage/resource.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace robot_rig {

inline std::vector<zt::ArcFile> battle_files() { return zt::robot_battle_files(); }

class BattleRig : public testing::Test {
 protected:
  static constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00400000u;
  static void SetUpTestSuite() {
    ASSERT_TRUE(zt::console_windows());
    disc_ = zt_cd::disc_image(battle_files());
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());  // the renderer the studios draw through
    for (int st = 0; st < 2; ++st) ASSERT_NE(zt::nml_rig_camera(st, {0, 20, -40, 1}), nullptr);
    GameResourceInit((s32)ar::ARENA_AT, (s32)ar::ARENA_BYTES);
    ACT_init();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    read_databases();
    RgBattleCommonDataLoad(InstanceOfRgBattleCommonData());
  }
  void TearDown() override {
    RgBattleCommonDataDispose(InstanceOfRgBattleCommonData());
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every file went back";
  }
  static void read_databases() { rg_main_read_databases(); }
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
