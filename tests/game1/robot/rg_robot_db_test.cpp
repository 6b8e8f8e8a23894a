// Robot specifications read from "rg_robot_spec.info" on a synthetic disc,
// and the character and motion name tables.
#include "game1/robot/rg_robot_db.h"

#include <gtest/gtest.h>

#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_actor_motid.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Reads robot specifications from text on an in-memory disc into the robot database and checks
// what lookups by name and by id return; the last test covers the name tables alone. Two text
// files are packed into one image for the whole suite, and SetUp boots it before the base fixture.
// A test opens a file with CreateRgReadText, hands it to RgRobotDBRead and disposes of the reader,
// after which the entries must stand on their own.
constexpr f32 kPi = 3.14159265358979f;

// A '%' ends a paragraph and a '.' ends the word list of an auto-homing line. The paragraphs cover
// a bare header, repeated settings, an overlong name, one auto-homing line too many, a repeated
// character and an unknown one.
const char kSpecs[] =
    "# robots\n"
    "character vx02 %\n"
    "character ag05 engine-power 70000 engine-impulse 50000 dash-mode VR %\n"
    "character vx01 roll-power 1 1 1 rot-spd-max 2 auto-homing 1 see-target in-scrn . life 250\n"
    "  jet-eff a-jet-effect-name-longer-than-thirty-one-characters sude HAND %\n"
    "character ag04 auto-homing 0.5 lock-on . auto-homing 2 shot . auto-homing 3 see-target . weight 5 %\n"
    "character vx02 weight 1 %\n"
    "character zz99 weight 2 %\n";

class RgRobotDBTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() {
    std::string many;
    // Names run from c0 to c32, each weighing its index plus one, so c31 weighs 32 and c32 is the
    // one past the capacity.
    for (int i = 0; i < 33; ++i) many += "character c" + std::to_string(i) + " weight " + std::to_string(i + 1) + " %\n";
    disc_ = zt_cd::disc_image({zt::robot_file("rg_robot_spec.info", kSpecs), zt::robot_file("many.info", many)});
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    robot_rig::RobotHeaps::SetUp();
  }
  RgRobotDB *read() {
    RgRobotDB *db = InstanceOfRgRobotDB();
    RgReadText *r = CreateRgReadText("rg_robot_spec.info");
    // ASSERT cannot be used here because it needs a function that returns void.
    EXPECT_NE(r, nullptr);
    EXPECT_EQ(RgRobotDBRead(db, r), 0);
    DisposeRgReadText(r);
    return db;
  }
};

TEST_F(RgRobotDBTest, ParagraphsGiveEachCharacterItsSpec) {
  RgRobotDB *db = read();
  // Six paragraphs give six entries: the repeated vx02 takes up a slot too, but a lookup by name
  // finds the first.
  EXPECT_EQ(RgSimpleDBSize(db), 6);
  const RgRobotSpec *def = RgRobotDBGetDefault();
  const RgRobotSpec *vx02 = RgRobotDBGet(db, "vx02");
  ASSERT_NE(vx02, nullptr);
  EXPECT_EQ(vx02->m_nCharID, 2);
  // The expected value is the default with only the id changed, so the memcmp shows that no other
  // field was touched.
  RgRobotSpec want = *def;
  want.m_nCharID = 2;
  EXPECT_EQ(memcmp(vx02, &want, sizeof want), 0) << "only the header: the defaults";
  EXPECT_FLOAT_EQ(vx02->m_fWeight, 1000.0f) << "a second vx02 paragraph does not replace the first";

  const RgRobotSpec *ag05 = RgRobotDBGetByID(db, 1);
  ASSERT_NE(ag05, nullptr);
  // The 50000 of engine-impulse ends up in m_fEnginePower, not the 70000 of engine-power before
  // it.
  EXPECT_FLOAT_EQ(ag05->m_fEnginePower, 50000.0f);
  EXPECT_EQ(ag05->m_nDashMode, 1);

  const RgRobotSpec *vx01 = RgRobotDBGet(db, "vx01");
  ASSERT_NE(vx01, nullptr);
  // The text's numbers are scaled on reading, and not all alike: roll-power 1 becomes 2 pi,
  // rot-spd-max 2 becomes pi and auto-homing 1 becomes pi.
  EXPECT_NEAR(vx01->m_fRollPower, 2 * kPi, 1e-5f);
  EXPECT_NEAR(vx01->m_fRotSpdMax, kPi, 1e-5f);
  EXPECT_NEAR(vx01->m_aAutoHoming[0].m_fRate, kPi, 1e-5f);
  // The words up to the '.' make up the mask: see-target with in-scrn gives 9, while lock-on gives
  // 2 and shot gives 4 for ag04 below.
  EXPECT_EQ(vx01->m_aAutoHoming[0].m_nMask, 9);
  EXPECT_FLOAT_EQ(vx01->m_aAutoHoming[1].m_fRate, 0.34f) << "the second entry keeps its default";
  EXPECT_FLOAT_EQ(vx01->m_fLife, 250.0f);
  EXPECT_EQ(std::string(vx01->m_szJetEff), std::string("a-jet-effect-name-longer-than-thirty-one-characters").substr(0, 31));
  EXPECT_STREQ(vx01->m_szSude, "HAND");
  EXPECT_STREQ(ag05->m_szSude, "UNARMED");

  const RgRobotSpec *ag04 = RgRobotDBGet(db, "ag04");
  ASSERT_NE(ag04, nullptr);
  EXPECT_NEAR(ag04->m_aAutoHoming[0].m_fRate, 0.5f * kPi, 1e-5f);
  EXPECT_EQ(ag04->m_aAutoHoming[0].m_nMask, 2);
  EXPECT_NEAR(ag04->m_aAutoHoming[1].m_fRate, 2 * kPi, 1e-5f);
  EXPECT_EQ(ag04->m_aAutoHoming[1].m_nMask, 4) << "the third line changed nothing";
  EXPECT_FLOAT_EQ(ag04->m_fWeight, 5.0f) << "reading went on after it";

  const RgRobotSpec *zz = RgRobotDBGet(db, "zz99");
  ASSERT_NE(zz, nullptr);
  // An unknown name is still stored and found by name, but with the id -1.
  EXPECT_EQ(zz->m_nCharID, -1);
  // Two ways for an id to fail: 25 has no name at all and is reported, while 5 has a name but no
  // entry in this file.
  EXPECT_EQ(RgRobotDBGetByID(db, 25), nullptr);
  EXPECT_STREQ(rg_report_last(), "char id (25) has no char-name");
  EXPECT_EQ(RgRobotDBGetByID(db, 5), nullptr) << "ag02 has no paragraph";
}

TEST_F(RgRobotDBTest, FaultsOfTheFileAreReported) {
  RgRobotDB *db = InstanceOfRgRobotDB();
  RgReadText *r = CreateRgReadText("rg_robot_spec.info");
  ASSERT_NE(r, nullptr);
  RgRobotDBRead(db, r);
  DisposeRgReadText(r);
  // The third auto-homing, the duplicate (twice: the database's own check
  // too) and the unknown character.
  EXPECT_EQ(rg_report_count(), 4);
  EXPECT_STREQ(rg_report_last(), "character name 'zz99' cannot be used");
  RgRobotDBClear(db);
  EXPECT_EQ(RgSimpleDBSize(db), 0);
}

TEST_F(RgRobotDBTest, The33rdCharacterIsRefusedAndNotStored) {
  RgRobotDB *db = InstanceOfRgRobotDB();
  RgReadText *r = CreateRgReadText("many.info");
  ASSERT_NE(r, nullptr);
  RgRobotDBRead(db, r);
  DisposeRgReadText(r);
  EXPECT_EQ(RgSimpleDBSize(db), RG_ROBOT_DB_CAPA);
  EXPECT_STREQ(rg_report_last(), "pDB->m_nNumOfData < pDB->m_nDataCapa");
  EXPECT_EQ(RgRobotDBGet(db, "c32"), nullptr);
  ASSERT_NE(RgRobotDBGet(db, "c31"), nullptr);
  EXPECT_FLOAT_EQ(RgRobotDBGet(db, "c31")->m_fWeight, 32.0f);
}

TEST(RgActorNames, CharactersAndMotionsByName) {
  static const struct {
    const char *name;
    s32 id;
  } chars[] = {{"vx01", 0}, {"AG05", 1}, {"ag02", 5}, {"glg00", 8}, {"hg01", 24}, {"VX06", 4}, {"vx06", 4}, {"vx07", -1}};
  // Case does not matter here: VX06 and vx06 both give 4. A name outside the table gives -1.
  for (const auto &c : chars) EXPECT_EQ(RgActorNameToCharID(c.name), c.id) << c.name;
  EXPECT_STREQ(RgActorCharIDToName(23), "bp00");
  EXPECT_EQ(RgActorCharIDToName(25), nullptr);
  EXPECT_EQ(RgActorCharIDToName(-1), nullptr);
  // MOT_n maps to n - 1 and WMOT_n to 2048 + n - 1, so mot_99 is 98 and WMOT_99 is 2146.
  static const struct {
    const char *name;
    s32 id;
  } mots[] = {{"STAND", 0},    {"attack_left", 21}, {"HISSATU_VX06_HIT", 79}, {"MOT_1", 0}, {"mot_99", 98},
              {"WMOT_1", 2048}, {"WMOT_99", 2146},  {"nul", -1},              {"NUL", -1},   {"mot_10", 9}};
  // Counting from zero shows that "nul" gives its -1 without a report, unlike the bad names below,
  // which give the same -1 with one.
  rg_report_reset_for_tests();
  for (const auto &m : mots) EXPECT_EQ(RgActorMotIDGetFromName(m.name), m.id) << m.name;
  EXPECT_EQ(rg_report_count(), 0);
  // The number must be 1 to 99 with no sign, leading zero or trailing character.
  for (const char *bad : {"MOT_0", "MOT_100", "MOT_010", "WMOT_", "MOT_1x", "MOT_+5", "WALK", "walk"}) {
    EXPECT_EQ(RgActorMotIDGetFromName(bad), -1) << bad;
    EXPECT_EQ(std::string(rg_report_last()), std::string("unknown motion name '") + bad + "'");
  }
}

}  // namespace
