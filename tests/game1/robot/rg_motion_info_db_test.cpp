// Motion information from "rg_motion.info" on a synthetic disc: windows in
// seconds and frames, per-character chains and the default entry.
#include "game1/robot/rg_motion_info_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The ids by which the lookups ask for motions named in the text. Weapon motions lie in a range of
// their own: WMOT_1 is 2048 and WMOT_2 is 2049.
enum { STAND = 0, ADV_F = 1, ATTACK_LEFT = 21, ATTACK_RIGHT = 22, GUARD_START = 45, GUARD_HIT = 46 };

// Names and keywords match in either case. Keys ending in "-f" take frames at 30 a second, so 6
// and 12 become 0.2 and 0.4, while the others take seconds. Several lines for one motion form a
// chain of entries.
const char kInfo[] =
    "# motion timings\n"
    "ATTACK_LEFT action-f 6 12 hit-shift-f 3 9 ATTACK_RIGHT WMOT_2 shot-body\n"
    "attack_left char ag05 action 0.5 0.75 next STAND nul\n"
    "GUARD_START next GUARD_HIT WMOT_1 event STAND nul shot-notfix\n"
    "ADV_F\n"
    "GUARD_HIT char vx01 action 0 1 Char vx02 action 1 2\n"
    "GUARD_HIT char ag04 action 2 3\n"
    "STAND action 0 1 action 1 2 action 2 3 action 3 4 action 4 5\n";

class MotionInfo : public robot_rig::RobotHeaps {
 protected:
  void TearDown() override {
    RobotHeaps::TearDown();
  }
  static RgMotionInfoDB *load(const std::string &text) {
    // An empty text puts a differently named file on the disc, so the load finds no
    // "rg_motion.info" at all.
    zt_cd::disc({zt::robot_file(text.empty() ? "other.info" : "rg_motion.info", text.empty() ? "x" : text)});
    RgMotionInfoDB *db = InstanceOfRgMotionInfoDB();
    RgMotionInfoDBLoad(db);
    return db;
  }
};

TEST_F(MotionInfo, WindowsNextMotionsAndFlags) {
  RgMotionInfoDB *db = load(kInfo);
  const RgMotionInfo *a = RgMotionInfoDBGet(db, ATTACK_LEFT, 0);
  ASSERT_EQ(a->m_uActTblSiz, 2u);
  EXPECT_EQ(a->m_aAct[0].m_nKind, RG_MOTINFO_STRIKE);
  EXPECT_NEAR(a->m_aAct[0].m_fStart, 0.2f, 1e-6f);
  EXPECT_NEAR(a->m_aAct[0].m_fEnd, 0.4f, 1e-6f);
  EXPECT_EQ(a->m_aAct[1].m_nKind, RG_MOTINFO_HIT_SHIFT);
  // Nine frames at 30 a second.
  EXPECT_NEAR(a->m_aAct[1].m_fEnd, 0.3f, 1e-6f);
  EXPECT_EQ(a->m_aAct[1].m_nNextMot, ATTACK_RIGHT);
  EXPECT_EQ(a->m_aAct[1].m_nWeaponMot, 2049);
  EXPECT_EQ(a->m_uFlags, RG_MOTINFO_SHOT_BODY);
  // 0.3 lies inside the window from 0.2 to 0.4, and 0.5 lies outside it.
  EXPECT_NE(RgMotionInfoGetActionInTime(a, RG_MOTINFO_STRIKE, 0.3f), nullptr);
  EXPECT_EQ(RgMotionInfoGetActionInTime(a, RG_MOTINFO_STRIKE, 0.5f), nullptr);
  EXPECT_EQ(RgMotionInfoIsBefore(a, RG_MOTINFO_STRIKE, 0.1f), 1);
  EXPECT_EQ(RgMotionInfoIsBefore(a, RG_MOTINFO_STRIKE, 0.3f), 0);
  // Inside the window a time is neither before nor after, while the end itself, 0.4, already
  // counts as after.
  EXPECT_EQ(RgMotionInfoIsAfter(a, RG_MOTINFO_STRIKE, 0.3f), 0);
  EXPECT_EQ(RgMotionInfoIsAfter(a, RG_MOTINFO_STRIKE, 0.4f), 1);

  // Character 3 has no entry of its own for this motion and gets the shared one.
  const RgMotionInfo *g = RgMotionInfoDBGet(db, GUARD_START, 3);
  // "next" carries no times here, so its window has to stay open however late the motion is asked.
  for (f32 t : {5.0f, 100000000.0f}) {
    const RgMotionInfoAction *n = RgMotionInfoGetActionInTime(g, RG_MOTINFO_NEXT, t);
    ASSERT_NE(n, nullptr) << t;
    EXPECT_EQ(n->m_nNextMot, GUARD_HIT);
    EXPECT_EQ(n->m_nWeaponMot, 2048);
  }
  // "nul" in place of a weapon motion is stored as -1.
  EXPECT_EQ(RgMotionInfoGetActionInTime(g, RG_MOTINFO_EVENT, 1.0f)->m_nWeaponMot, -1);
  EXPECT_EQ(g->m_uFlags, RG_MOTINFO_SHOT_NOTFIX);
  // A motion name followed at once by the next: no actions, not the default.
  const RgMotionInfo *adv = RgMotionInfoDBGet(db, ADV_F, 0);
  EXPECT_EQ(adv->m_uActTblSiz, 0u);
  EXPECT_EQ(RgMotionInfoDBIsDefaultData(db, ADV_F, 0), 0);
  // Four actions kept, the fifth refused.
  const RgMotionInfo *st = RgMotionInfoDBGet(db, STAND, 0);
  // The line lists five actions from 0 to 5 seconds; the table holds four, so the last one kept
  // ends at 4.
  EXPECT_EQ(st->m_uActTblSiz, 4u);
  EXPECT_FLOAT_EQ(st->m_aAct[3].m_fEnd, 4.0f);
  EXPECT_STREQ(rg_report_last(), "pInfo->m_uActTblSiz < RG_MOTINFO_ACT_TABLE_SIZE");
  // Being the only report, it also shows that the rest of the text was read without complaint.
  EXPECT_EQ(rg_report_count(), 1);
  // Sorted by motion id.
  for (u32 i = 1; i < db->m_uTblSize; ++i) EXPECT_LT(db->m_apTbl[i - 1]->m_nMotID, db->m_apTbl[i]->m_nMotID);
}

TEST_F(MotionInfo, CharactersChooseInTheChain) {
  RgMotionInfoDB *db = load(kInfo);
  static const struct {
    // Character -1 stands for no character in particular and gets the shared entry where there is
    // one.
    s32 mot, chr;
    f32 start;  // of the first action
  } cases[] = {
      {ATTACK_LEFT, 1, 0.5f},   // ag05's own entry
      {ATTACK_LEFT, 0, 0.2f},   // the shared one for every other
      {ATTACK_LEFT, -1, 0.2f},
      {GUARD_HIT, 2, 0.0f},     // "char" twice in one entry: the last names it (vx02)
      {GUARD_HIT, 3, 2.0f},     // ag04's
      {GUARD_HIT, 4, 0.0f},     // no shared entry: the chain's first
      {GUARD_HIT, 0, 0.0f},
  };
  for (const auto &c : cases) {
    const RgMotionInfo *e = RgMotionInfoDBGet(db, c.mot, c.chr);
    ASSERT_GT(e->m_uActTblSiz, 0u);
    EXPECT_FLOAT_EQ(e->m_aAct[0].m_fStart, c.start) << c.mot << " char " << c.chr;
  }
  // The start alone cannot prove this choice, because 0.0 is also what the fallback to the first
  // entry gives.
  EXPECT_EQ(RgMotionInfoDBGet(db, GUARD_HIT, 2)->m_nCharID, 2);
}

TEST_F(MotionInfo, AMissingFileGivesTheDefaultForEveryLookup) {
  RgMotionInfoDB *db = load("");
  // 200 is not a motion this suite's text ever names; it must be answered just like the known ids.
  for (s32 mot : {(s32)STAND, (s32)ATTACK_LEFT, 200}) {
    const RgMotionInfo *e = RgMotionInfoDBGet(db, mot, 0);
    // The address is compared, so a mere copy of the default would not pass.
    EXPECT_EQ(e, &db->m_inDefault);
    EXPECT_EQ(RgMotionInfoDBIsDefaultData(db, mot, 0), 1);
    ASSERT_EQ(e->m_uActTblSiz, 1u);
    EXPECT_FLOAT_EQ(e->m_aAct[0].m_fStart, 0.1f);
    EXPECT_FLOAT_EQ(e->m_aAct[0].m_fEnd, 0.2f);
    EXPECT_EQ(e->m_aAct[0].m_nNextMot, -1);
  }
}

TEST_F(MotionInfo, The129thMotionIsRefused) {
  std::string text;
  // 99 motions here and 30 weapon motions below make 129, one more than the table holds.
  for (int n = 1; n <= 99; ++n) text += "MOT_" + std::to_string(n) + " action 0 1\n";
  for (int n = 1; n <= 30; ++n) text += "WMOT_" + std::to_string(n) + " action 0 1\n";
  RgMotionInfoDB *db = load(text);
  EXPECT_EQ(db->m_uTblSize, 128u);
  EXPECT_STREQ(rg_report_last(), "pTable->m_uTblSize < ENTRY_MAX");
  // WMOT_30 has id 2048 + 29 and is the 129th; WMOT_29 before it took the last place.
  EXPECT_EQ(RgMotionInfoDBIsDefaultData(db, 2048 + 29, 0), 1) << "the last one was not kept";
  EXPECT_EQ(RgMotionInfoDBIsDefaultData(db, 2048 + 28, 0), 0);
}

}  // namespace
