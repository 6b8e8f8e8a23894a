// Shot essences read from "rg_shot.info" on a synthetic disc: kinds, keys
// and their case rules, the end of a block at a key the kind lacks, and the
// checks of names and numbers.
#include "game1/robot/rg_shot_db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// The tests boot a synthetic disc, parse its shot text into the shot database and compare the
// resulting essences with tables of expected values. Complaints of the parser go to a shared
// report log, whose count and last message are checked, so the log is reset shortly before the
// read under test. Essences come back as pointers to the common shot part and are cast to the
// wider kind where its own fields matter. Text and expectations are tied together: a block or
// token added to the text can change the entry count of 11 and the report count of 8.
constexpr f32 kPi = 3.14159265358979f;

// Key order matters in these blocks. h-slow and h-over hold the same two keys swapped, and n-bad
// puts a good key behind two refused numbers to show that its block is still open.
const std::string kShots =
    "# shots of the fixture\n"
    "normal n-plain damage 7 %\n"
    "normal n-full life 1.5 spd 60 model tama ptcl eff01.ptcl puttex line01 break-ptcl eff02.ptcl\n"
    "  damage-ptcl eff03.ptcl\n"
    "normal n-caps Spd 3\n"
    "homing h-aim aim 4 accuracy 90 wait 0.5 spd 20 shot any-name\n"
    "homing h-slow not-dam-limit 30 slow-rate 0.8\n"
    "homing h-over slow-rate 0.8 not-dam-limit 30\n"
    "gre g-caps BOM-SIZE 12 Bom-Time 2 bom-dist 3 CHAFF 0.9 aim 2 %\n"
    "beam b-one spd 80 attach-time 0.5 puttex-all beam01 2.5 0.4 10 20 30\n"
    "fire f-one length 12 attach-time 3 imm-dead once-hit damage 40\n"
    "Homing h-not\n"
    "normal n-bad damage nan life inf spd 9\n"
    "normal a-name-that-is-much-longer model " + std::string(60, 'm') + "\n  break-ptcl " + std::string(40, 'b') +
    "\n";

class RgShotDBTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() {
    // Built once for the suite and kept in the static disc_. The second file starts with a word
    // that is no kind, followed by a good block, to show that the parser recovers.
    disc_ = zt_cd::disc_image({zt::robot_file("rg_shot.info", kShots), zt::robot_file("odd.info", "bogus normal n-one\n")});
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    robot_rig::RobotHeaps::SetUp();
  }
  // Fills the database from the main text. The log is reset after the reader is opened, so a later
  // rg_report_count() covers the parsing and not the opening. EXPECT is used because ASSERT cannot
  // be used in a function that returns a value.
  void *read() {
    void *db = InstanceOfRgShotDB();
    RgReadText *r = CreateRgReadText("rg_shot.info");
    EXPECT_NE(r, nullptr);
    rg_report_reset_for_tests();
    RgShotDBRead(db, r);
    DisposeRgReadText(r);
    return db;
  }
  // The cast is unchecked: the caller must name the type that the block's kind word created. It
  // relies on the common shot part lying at the start of the wider essence. An unknown name gives
  // null, which must not be dereferenced.
  template <typename T>
  const T *get(void *db, const char *name) {
    return (const T *)RgShotDBGetEssence(db, name);
  }
};

TEST_F(RgShotDBTest, KindsAndKeysOneTable) {
  void *db = read();
  EXPECT_EQ(RgSingletonIDGet(RG_SID_SHOT_DB), db);
  // The text has 12 block headers, but "Homing h-not" makes no entry because kind words are case
  // sensitive, which leaves 11.
  EXPECT_EQ(RgSimpleDBSize((RgSimpleDB *)db), 11);
  RgNormalShotEssence normal;
  RgHomingShotEssence homing;
  RgGrenadeEssence gre;
  RgBeamEssence beam;
  RgFireEssence fire;
  InitRgNormalShotEssence(&normal);
  InitRgHomingShotEssence(&homing);
  InitRgGrenadeEssence(&gre);
  InitRgBeamEssence(&beam);
  InitRgFireEssence(&fire);
  // Values missing from a block show the defaults of its kind: damage 5 throughout, and life 0 for
  // normal, 2 for homing and grenade, 99 for beam. In n-bad the NaN and the infinity are refused,
  // so 5 and 0 stay.
  static const struct {
    const char *name;
    int kind;  // 0 normal .. 4 fire
    f32 damage, life;
  } kinds[] = {{"n-plain", 0, 7, 0}, {"n-full", 0, 5, 1.5f}, {"n-caps", 0, 5, 0},
               {"h-aim", 1, 5, 2},   {"h-slow", 1, 5, 2},    {"g-caps", 2, 5, 2},
               {"b-one", 3, 5, 99},  {"f-one", 4, 40, 1e8f}, {"n-bad", 0, 5, 0}};
  // The constructor pointer set by each Init function serves as the mark of the kind. The order
  // must match the kind numbers 0 to 4 in the table above, since k.kind indexes this array.
  const RgShotConstructor makers[] = {normal.m_inShot.m_pConstruct, homing.m_inShot.m_pConstruct,
                                      gre.m_inHoming.m_inShot.m_pConstruct, beam.m_inShot.m_pConstruct,
                                      fire.m_inShot.m_pConstruct};
  for (const auto &k : kinds) {
    const RgShotEssence *e = RgShotDBGetEssence(db, k.name);
    ASSERT_NE(e, nullptr) << k.name;
    EXPECT_EQ(e->m_pConstruct, makers[k.kind]) << k.name;
    EXPECT_FLOAT_EQ(e->m_fDamage, k.damage) << k.name;
    EXPECT_FLOAT_EQ(e->m_fLife, k.life) << k.name;
  }
  const auto *full = get<RgNormalShotEssence>(db, "n-full");
  EXPECT_FLOAT_EQ(full->m_fSpeed, 60.0f);
  EXPECT_STREQ(full->m_inShot.m_szModel, "tama");
  EXPECT_STREQ(full->m_inShot.m_szPtcl, "eff01.ptcl");
  EXPECT_STREQ(full->m_inShot.m_szPutTex, "line01");
  EXPECT_STREQ(full->m_inShot.m_szBreakPtcl, "eff02.ptcl");
  EXPECT_STREQ(full->m_inShot.m_szDamagePtcl, "eff03.ptcl");
  // "Spd" ends the block without setting anything, so the default speed of 45 remains instead of
  // 3.
  EXPECT_FLOAT_EQ(get<RgNormalShotEssence>(db, "n-caps")->m_fSpeed, 45.0f) << "'Spd' is no key";
  const auto *aim = get<RgHomingShotEssence>(db, "h-aim");
  EXPECT_FLOAT_EQ(aim->m_fAim, kPi / 4) << "a half turn in 4 s";
  // The text gives degrees and the essence holds radians: 90 becomes pi / 2.
  EXPECT_FLOAT_EQ(aim->m_fAccuracy, kPi / 2);
  EXPECT_FLOAT_EQ(aim->m_fWait, 0.5f);
  EXPECT_FLOAT_EQ(aim->m_fSpeed, 20.0f);
  const auto *g = get<RgGrenadeEssence>(db, "g-caps");
  EXPECT_FLOAT_EQ(g->m_fBomSize, 12.0f) << "grenade keys in any case";
  EXPECT_FLOAT_EQ(g->m_fBomTime, 2.0f);
  EXPECT_FLOAT_EQ(g->m_fBomDist, 3.0f);
  EXPECT_FLOAT_EQ(g->m_fChaff, 0.9f);
  EXPECT_FLOAT_EQ(g->m_inHoming.m_fAim, kPi / 2);
  // The block has no accuracy key, so this is the grenade's default.
  EXPECT_FLOAT_EQ(g->m_inHoming.m_fAccuracy, std::cos(kPi / 16));
  const auto *b = get<RgBeamEssence>(db, "b-one");
  EXPECT_FLOAT_EQ(b->m_fSpeed, 80.0f);
  EXPECT_FLOAT_EQ(b->m_fAttachTime, 0.5f);
  EXPECT_STREQ(b->m_inShot.m_szPutTex, "beam01");
  EXPECT_FLOAT_EQ(b->m_inShot.m_fPutTexLen, 2.5f);
  EXPECT_FLOAT_EQ(b->m_inShot.m_fPutTexWidth, 0.4f);
  // puttex-all takes the texture name, the length, the width and three colour parts, so the fourth
  // part keeps its default.
  EXPECT_EQ(b->m_inShot.m_anPutTexColor[0], 10);
  EXPECT_EQ(b->m_inShot.m_anPutTexColor[2], 30);
  EXPECT_EQ(b->m_inShot.m_anPutTexColor[3], 127) << "alpha stays";
  const auto *f = get<RgFireEssence>(db, "f-one");
  EXPECT_FLOAT_EQ(f->m_fLength, 12.0f);
  EXPECT_FLOAT_EQ(f->m_fAttachTime, 3.0f);
  // imm-dead and once-hit are flags without a value. The damage of 40 expected for this block
  // shows that once-hit did not swallow the word after it.
  EXPECT_EQ(f->m_bImmDead, 1u);
  EXPECT_EQ(f->m_bOnceHit, 1u);
  EXPECT_FLOAT_EQ(get<RgNormalShotEssence>(db, "n-bad")->m_fSpeed, 9.0f) << "the block goes on past refused numbers";
  EXPECT_EQ(RgShotDBGetEssence(db, "h-not"), nullptr);
  EXPECT_EQ(RgShotDBGetEssence(db, "none"), nullptr);
}

TEST_F(RgShotDBTest, WeakDamageKeysOneTable) {
  void *db = read();
  static const struct {
    const char *name;
    f32 limit, time, slow, rate;
  } cases[] = {{"h-slow", 30, 1.0f, 0.5f, 0.8f}, {"h-over", 30, 1.0f, 0.5f, 0.5f}, {"h-aim", 0, 0, 0, 0}};
  for (const auto &c : cases) {
    const RgShotEssence *e = RgShotDBGetEssence(db, c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_FLOAT_EQ(e->m_fNotDamLimit, c.limit) << c.name;
    EXPECT_FLOAT_EQ(e->m_fNotDamTime, c.time) << c.name;
    EXPECT_FLOAT_EQ(e->m_fSlowTime, c.slow) << c.name;
    EXPECT_FLOAT_EQ(e->m_fSlowRate, c.rate) << c.name;
  }
}

TEST_F(RgShotDBTest, UnknownTokensNamesAndNumbersAreTold) {
  void *db = read();
  const auto *cut = RgShotDBGetEssence(db, "a-name-that-is-much-longer");
  ASSERT_NE(cut, nullptr) << "found by the name it was entered under";
  // The model name keeps its 60 letters, while the 40 letters of the break particle name are cut
  // to 31 and reported.
  EXPECT_EQ(std::string(cut->m_szModel), std::string(60, 'm'));
  EXPECT_EQ(std::string(cut->m_szBreakPtcl), std::string(31, 'b')) << "cut to its field";
  // Told: "Spd" and "3" (unknown keywords), the ignored "shot", "Homing" and
  // "h-not", NaN and infinity, the long break particle name.
  EXPECT_EQ(rg_report_count(), 8);
  RgReadText *r = CreateRgReadText("rg_shot.info");
  ASSERT_NE(r, nullptr);
  // The reset makes sure that the message compared below comes from the null call and not from the
  // parsing in read().
  rg_report_reset_for_tests();
  RgShotDBRead(nullptr, r);
  EXPECT_STREQ(rg_report_last(), "pDB != NIL");
  RgShotDBRead(db, nullptr);
  EXPECT_STREQ(rg_report_last(), "pszDataBase != NIL");
  DisposeRgReadText(r);
  RgReadText *odd = CreateRgReadText("odd.info");
  ASSERT_NE(odd, nullptr);
  rg_report_reset_for_tests();
  RgShotDBRead(db, odd);
  DisposeRgReadText(odd);
  // One report for "bogus" means that the parser skipped that single word and took "normal" as the
  // start of a block.
  EXPECT_EQ(rg_report_count(), 1);
  EXPECT_STREQ(rg_report_last(), "odd.info : unknown keyword : bogus");
  EXPECT_NE(RgShotDBGetEssence(db, "n-one"), nullptr) << "reading went on";
  RgShotDBDump(db);
  // Clearing removes the entries but leaves the database itself usable, so it can still be queried
  // for a name and its size.
  RgShotDBClear(db);
  EXPECT_EQ(RgShotDBGetEssence(db, "n-plain"), nullptr);
  EXPECT_EQ(RgSimpleDBSize((RgSimpleDB *)db), 0);
}

}  // namespace
