// Weapon essences read from "rg_weapon.info" on a synthetic disc: every key,
// the kinds, and the reports of bad entries.
#include "game1/robot/rg_weapon_db.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_shot_db.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Angles in the text are in degrees, while the essence holds them in radians.
constexpr f32 kRad = 3.14159265358979f / 180.0f;

// Ten weapons covering the keys between them, read as one file without a report. The line starting
// with # and the lone % give no weapon, and reading goes on after the %. Entries are checked by
// key and by index, so both the order and the number matter.
const char kWeapons[] =
    "# test weapons\n"
    "shottype GUN num inf lock -30 30 v-dir 10 h-dir -5 vshotsnd 5 0.5 shot-pnt 1a28 equip ooo-xx-xxx busy 0.25\n"
    "shottype INFCASE num InF vhitsnd 6 2.0 vbgsnd 7 -1 vlifesnd 8 0.999\n"
    "shottype EMPTY num 0 shotsnd 3 hitsnd 4 bgsnd 5 lifesnd 6\n"
    "atktype BLADE occupy right xxx-xx-xmo damage 33 hiteff eff99.ptcl cont notlock aft-target not-adv . "
    "name Long@Blade\n"
    "shottype LOCKS cont notlock aft-target . num 12.5\n"
    "shottype FULL cont full-mot adv no-robmot wth-target . model wp_01 1wa default fake mass 2.5\n"
    "%\n"
    "enetype BEAM shot-energy 2 up-temp 3 down-temp 4 limit-temp 5 energy 60 modelall wl wr wb weight 3 3wa\n"
    "sldtype SHIELD hardness 80 use vx01 ag04 . mot ADV_F ADV_B nul\n"
    "sudetype FIST damage 7 mot-all ( def STAND STAND STAND vx02 JUMP BREAK nul ) "
    "selfmot-all ( ) basemot ADV_L ADV_R ADV_F selfmot nul JUMP STAND\n"
    "shottype A-KEY-LONGER-THAN-THIRTY-ONE-CHARACTERS "
    "name a-display-name-that-runs-on-well-beyond-forty-seven-chars\n";

// Each bad entry: its report, and what the essence holds after it.
struct BadCase {
  const char *text;
  // The exact number of reports, so that a bad value which sets off further errors is noticed.
  int reports;
  const char *last;
  // Looks at the essence after the error, to show what was kept from before the bad token and what
  // was read after it.
  std::function<void(const RgWeaponEss *)> check;
};
// Each text goes into a file of its own and holds a single weapon, so the checks can take index 0.
// Most cases also show a default, such as 0x20 as the control flags of a shot weapon or 0x42 for
// an attack weapon.
const BadCase kBad[] = {
    {"shottype W cont bogus .", 1, "'bogus' is error in 'cont'",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag, 0x20u); }},
    {"shottype W equip ooo-xx-xxy", 1, "'y' is not 'o' or 'x'",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_inEquip.m_aMount[0].m_uPosBit, 0x07u); }},
    {"shottype W equip oooxxxxxxx", 1, "'oooxxxxxxx' is not '?\?\?-?\?-?\?\?' format",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_inEquip.m_aMount[0].m_uPosBit, 0x07u); }},
    {"shottype W equip oo", 1, "'oo' is not '?\?\?-?\?-?\?\?'",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_inEquip.m_aMount[0].m_uPosBit, 0x03u); }},
    {"atktype W cont full-mot .", 1, "'full-mot' cannot be given to AttackWeapon",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag & 7u, 2u); }},
    {"sldtype W cont full-mot .", 1, "'full-mot' cannot be given to ShieldWeapon",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag & 7u, 3u); }},
    {"sudetype W cont full-mot .", 1, "'full-mot' cannot be given to UnArmedWeapon",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag & 7u, 4u); }},
    {"atktype W cont xyz-target .", 1, "unknown keyword 'xyz-target'\ncollect not,aft,wth",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag, 0x42u); }},
    {"shottype W lock-range 5 busy 2", 1, "ignored 'lock-range'",
     [](const RgWeaponEss *e) { EXPECT_EQ(RgWeaponEssCastToShot(e)->m_fBusyTime, 2.0f); }},
    {"shottype W shot NOPE", 1, "unknown shot 'NOPE'",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_pShotEss, nullptr); }},
    {"shottype W use vx01 zz99 .", 1, "unknown char name 'zz99'",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uUseMask, 0x01u); }},
    {"shottype W mot nosuch STAND nul", 1, "unknown motion name 'nosuch'",
     [](const RgWeaponEss *e) {
       // The unknown name still uses up its place as -1, so STAND (0) lands in slot 1 and not in
       // slot 0.
       EXPECT_EQ(e->m_anRobotMot[0][0], -1);
       EXPECT_EQ(e->m_anRobotMot[0][1], 0);
     }},
    {"shottype W mot-all def JUMP JUMP JUMP )", 1, "szStr[0] == '('",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_anRobotMot[1][2], 19); }},
    {"shottype W mot-all ( zz99 JUMP JUMP JUMP ag02 BREAK BREAK BREAK )", 1, "unknown char name 'zz99'",
     [](const RgWeaponEss *e) {
       // The motions after the unknown character are skipped with it, so the first character keeps
       // its default 39, and the list goes on with ag02, whose row 5 gets BREAK (20).
       EXPECT_EQ(e->m_anRobotMot[0][0], 39);
       EXPECT_EQ(e->m_anRobotMot[5][0], 20);
     }},
    {"shottype W shot-pnt 12345678123456781", 1, "pEss->m_uShotPntNum <= RG_WEAPON_SHOTPNT_MAX",
     [](const RgWeaponEss *e) {
       // Seventeen digits are given and sixteen fit. A digit d stands for joint d + 7, so the
       // sixteenth, an 8, gives 15 in the last place, and the extra 1 is dropped.
       EXPECT_EQ(e->m_uShotPntNum, 16u);
       EXPECT_EQ(e->m_anShotPnt[15], 15);
     }},
    {"shottype W occupy middle ooo-xx-xxx", 2, "RG_EQUIP_TYPE_MIN <= eType && eType < RG_EQUIP_TYPE_NUM",
     [](const RgWeaponEss *e) { EXPECT_EQ(e->m_inEquip.m_aMount[0].m_eType, -1); }},
};

// Ties each entry of kBad to its file by index; the suite set-up writes under this name and the
// test reads by it.
std::string bad_name(size_t i) { return "bad" + std::to_string(i) + ".info"; }

// Builds one disc for the suite with the fixture weapons, the key table, and one file for each bad
// entry, then boots it for every test on fresh robot heaps.
class RgWeaponDBTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() {
    // The fixture set brings its own rg_weapon.info. It is renamed so that kWeapons can take that
    // name without a clash; 14 is the length of the replaced file name.
    std::vector<zt::ArcFile> files = zt::robot_weapon_files();
    for (zt::ArcFile &f : files)
      if (f.path.find("rg_weapon.info") != std::string::npos) f.path.replace(f.path.find("rg_weapon.info"), 14, "fixture.info");
    files.push_back(zt::robot_file("rg_weapon.info", kWeapons));
    files.push_back(zt::robot_file("bad.info", bad_text()));
    for (size_t i = 0; i < std::size(kBad); ++i) files.push_back(zt::robot_file(bad_name(i), kBad[i].text));
    // Character 6 has a name that can be looked up but is no robot, which tests the second reason
    // for turning a name away.
    const std::string not_robot = RgActorCharIDToName(6);
    // The name appears once under mot-all and once under use, so both places have to refuse it.
    files.push_back(zt::robot_file(
        "notrobot.info", "shottype W mot-all ( " + not_robot + " JUMP JUMP JUMP ) use " + not_robot + " ."));
    disc_ = zt_cd::disc_image(files);
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    robot_rig::RobotHeaps::SetUp();
  }
  // One good value comes before the two unknown words and a second weapon after them, to show
  // where reading stops and where it picks up again.
  static std::string bad_text() { return "shottype ONE busy 1 bogus1 bogus2 shottype TWO\n"; }
  // Clears the shared database before reading, so indices and sizes count only the weapons of this
  // file.
  RgWeaponDB *read(const char *file = "rg_weapon.info") {
    RgWeaponDB *db = InstanceOfRgWeaponDB();
    RgWeaponDBClear(db);
    RgWeaponDBRead(db, file);
    return db;
  }
};

TEST_F(RgWeaponDBTest, EveryKeySetsItsField) {
  RgWeaponDB *db = read();
  EXPECT_EQ(rg_report_count(), 0) << rg_report_last();
  EXPECT_EQ(RgWeaponDBGetSize(db), 10);
  // A missing key fails the test here but still returns null, so the caller must check before
  // using the result.
  auto ess = [&](const char *k) {
    const RgWeaponEss *e = RgWeaponDBGetEssence(db, k);
    EXPECT_NE(e, nullptr) << k;
    return e;
  };
  // Each case names one weapon and checks only the fields its text sets, or the defaults it leaves
  // alone. All of them look at the same database, so a check must not change anything.
  static const struct Case {
    const char *what;
    const char *key;
    std::function<void(const RgWeaponEss *)> check;
  } cases[] = {
      {"num inf is endless", "GUN", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_fShotNum, 1e8f); }},
      {"inf in any case", "INFCASE", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_fShotNum, 1e8f); }},
      {"num 0", "EMPTY", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_fShotNum, 0.0f); }},
      {"num as a decimal", "LOCKS", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_fShotNum, 12.5f); }},
      {"energy and hardness are the amount", "BEAM", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_fShotNum, 60.0f); }},
      {"hardness", "SHIELD", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_fShotNum, 80.0f); }},
      {"lock -30 30 in radians", "GUN",
       [](const RgWeaponEss *e) {
         EXPECT_FLOAT_EQ(e->m_fLockMin, -30 * kRad);
         EXPECT_FLOAT_EQ(e->m_fLockMax, 30 * kRad);
       }},
      {"v-dir and h-dir are negated", "GUN",
       [](const RgWeaponEss *e) {
         // An upward 10 is stored as -10 degrees and a horizontal -5 as +5; code that reads these
         // fields has to expect the flipped sign.
         EXPECT_FLOAT_EQ(e->m_fVDir, -10 * kRad);
         EXPECT_FLOAT_EQ(e->m_fHDir, 5 * kRad);
       }},
      {"vshotsnd 5 0.5: volume 64", "GUN",
       [](const RgWeaponEss *e) {
         // The volume is a fraction of 128: 0.5 * 128 = 64.
         EXPECT_EQ(e->m_anSound[0], 5);
         EXPECT_EQ(e->m_anVolume[0], 64);
       }},
      {"volume 2.0 clamps to 128, negative to 0, 0.999 truncates", "INFCASE",
       [](const RgWeaponEss *e) {
         // The fraction is scaled first, then cut to an integer and held between 0 and 128: 2.0
         // gives 256 and so 128, while 0.999 gives 127.87 and so 127.
         EXPECT_EQ(e->m_anSound[1], 6);
         EXPECT_EQ(e->m_anVolume[1], 128);
         EXPECT_EQ(e->m_anSound[2], 7);
         EXPECT_EQ(e->m_anVolume[2], 0);
         EXPECT_EQ(e->m_anSound[3], 8);
         EXPECT_EQ(e->m_anVolume[3], 127);
         EXPECT_EQ(e->m_anVolume[0], 1) << "the shot volume's default";
       }},
      {"plain sounds keep the default volumes", "EMPTY",
       [](const RgWeaponEss *e) {
         // The keys without the v set the sound number alone. The default volume is 1 for the shot
         // and 128 for the other three.
         const s32 want[4] = {3, 4, 5, 6}, vol[4] = {1, 128, 128, 128};
         for (int i = 0; i < 4; ++i) {
           EXPECT_EQ(e->m_anSound[i], want[i]);
           EXPECT_EQ(e->m_anVolume[i], vol[i]);
         }
       }},
      {"shot-pnt 1a28: joints 8, 9, 15", "GUN",
       [](const RgWeaponEss *e) {
         // A digit d gives joint d + 7, so 1, 2 and 8 become 8, 9 and 15. The letter a is no digit
         // and is passed over without a report, which leaves three points and not four.
         ASSERT_EQ(e->m_uShotPntNum, 3u);
         EXPECT_EQ(e->m_anShotPnt[0], 8);
         EXPECT_EQ(e->m_anShotPnt[1], 9);
         EXPECT_EQ(e->m_anShotPnt[2], 15);
       }},
      {"equip ooo-xx-xxx: bits 0-2", "GUN",
       [](const RgWeaponEss *e) {
         // The first group counts up from bit 0, so three o's give 1 + 2 + 4 = 0x07.
         ASSERT_EQ(e->m_inEquip.m_nMountNum, 1);
         EXPECT_EQ(e->m_inEquip.m_aMount[0].m_uPosBit, 0x07u);
         EXPECT_EQ(e->m_inEquip.m_aMount[0].m_eType, 0);
       }},
      {"occupy right xxx-xx-xmo: bits 3 and 4, main 4", "BLADE",
       [](const RgWeaponEss *e) {
         // The last group is counted from its end: the final o is bit 3 and the m before it bit 4.
         // The m marks the main place as well as an occupied one, so m_ePos is 4 and the mask is 8
         // + 16 = 0x18.
         ASSERT_EQ(e->m_inEquip.m_nMountNum, 1);
         EXPECT_EQ(e->m_inEquip.m_aMount[0].m_eType, 1);
         EXPECT_EQ(e->m_inEquip.m_aMount[0].m_ePos, 4);
         EXPECT_EQ(e->m_inEquip.m_aMount[0].m_uPosBit, 0x18u);
       }},
      {"busy", "GUN", [](const RgWeaponEss *e) { EXPECT_EQ(RgWeaponEssCastToShot(e)->m_fBusyTime, 0.25f); }},
      {"damage and hiteff", "BLADE",
       [](const RgWeaponEss *e) {
         // Damage sits in the part of the essence that belongs to attack weapons, so it is reached
         // through the cast and not on the common part.
         EXPECT_EQ(RgWeaponEssCastToAttack(e)->m_fDamage, 33.0f);
         EXPECT_STREQ(RgWeaponEssCastToAttack(e)->m_szHitEff, "eff99.ptcl");
       }},
      {"notlock then aft-target: bit 4 set, 3 and 5 clear", "LOCKS",
       [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag, 0x10u); }},
      {"the same on an attack weapon, not-adv clears bit 6", "BLADE",
       [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag, 0x12u); }},
      {"full-mot adv no-robmot wth-target", "FULL",
       [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uControlFlag, 0x20u | 1u | 0x40u | 0x80u | 0x08u); }},
      {"name with @ for a space", "BLADE", [](const RgWeaponEss *e) { EXPECT_STREQ(e->m_szName, "Long Blade"); }},
      {"no name: the key", "GUN", [](const RgWeaponEss *e) { EXPECT_STREQ(e->m_szName, "GUN"); }},
      {"model for all three", "FULL",
       [](const RgWeaponEss *e) {
         // One name after model serves the left, right and back models alike, and the folder is
         // put in front of it.
         for (const ZrgActorEssence &m : e->m_ainModel) {
           EXPECT_EQ(m.m_nCharID, 6);
           EXPECT_STREQ(m.m_szName, "data\\weapon\\robo\\wp_01");
         }
       }},
      {"modelall left right back", "BEAM",
       [](const RgWeaponEss *e) {
         // With modelall the three names are taken in the order left, right, back.
         EXPECT_STREQ(e->m_ainModel[0].m_szName, "data\\weapon\\robo\\wl");
         EXPECT_STREQ(e->m_ainModel[1].m_szName, "data\\weapon\\robo\\wr");
         EXPECT_STREQ(e->m_ainModel[2].m_szName, "data\\weapon\\robo\\wb");
       }},
      {"arm class, default, fake, mass", "FULL",
       [](const RgWeaponEss *e) {
         // The class is stored from zero, so 1wa is 0 and 3wa, further down, is 2; -1 is left for
         // weapons that name none.
         EXPECT_EQ(e->m_nArmClass, 0);
         EXPECT_EQ(e->m_bDefault, 1);
         EXPECT_EQ(e->m_bFake, 1);
         EXPECT_EQ(e->m_inEquip.m_bFake, 1) << "the conflict check reads the equip record";
         EXPECT_EQ(e->m_fWeight, 2.5f);
       }},
      {"defaults where nothing is said", "GUN",
       [](const RgWeaponEss *e) {
         EXPECT_EQ(e->m_nArmClass, -1);
         EXPECT_EQ(e->m_bDefault, 0);
         EXPECT_EQ(e->m_bFake, 0);
         EXPECT_EQ(e->m_fWeight, 1.0f);
         // With no use list every bit is set, so every character may carry the weapon.
         EXPECT_EQ(e->m_uUseMask, 0xFFFFFFFFu);
         // The robot motions have real defaults, 39 and 40 in the first two slots, whereas the
         // weapon's own motions default to -1.
         EXPECT_EQ(e->m_anRobotMot[4][0], 39);
         EXPECT_EQ(e->m_anRobotMot[4][1], 40);
         EXPECT_EQ(e->m_anSelfMot[4][1], -1);
         EXPECT_EQ(e->m_pShotEss, nullptr);
       }},
      {"energy keys, weight, 3wa", "BEAM",
       [](const RgWeaponEss *e) {
         // The energy amount itself went to m_fShotNum, checked above; only the temperatures and
         // the cost of a shot lie in the energy part.
         const RgWeaponEnergyEss *en = RgWeaponEssCastToEnergy(e);
         ASSERT_NE(en, nullptr);
         EXPECT_EQ(en->m_fShotEnergy, 2.0f);
         EXPECT_EQ(en->m_fUpTemp, 3.0f);
         EXPECT_EQ(en->m_fDownTemp, 4.0f);
         EXPECT_EQ(en->m_fLimitTemp, 5.0f);
         EXPECT_EQ(e->m_fWeight, 3.0f);
         EXPECT_EQ(e->m_nArmClass, 2);
       }},
      {"use vx01 ag04", "SHIELD", [](const RgWeaponEss *e) { EXPECT_EQ(e->m_uUseMask, 0x09u); }},
      {"mot for every character", "SHIELD",
       [](const RgWeaponEss *e) {
         // A plain mot writes the same three motions for all six characters, and nul is stored as
         // -1.
         for (int c = 0; c < 6; ++c) {
           EXPECT_EQ(e->m_anRobotMot[c][0], 1);
           EXPECT_EQ(e->m_anRobotMot[c][1], 5);
           EXPECT_EQ(e->m_anRobotMot[c][2], -1);
         }
       }},
      {"mot-all: def then one character", "FIST",
       [](const RgWeaponEss *e) {
         // The list is applied in order: def first fills every row with STAND (0), then vx02
         // overwrites row 2 alone, so row 5 still holds 0.
         EXPECT_EQ(e->m_anRobotMot[0][0], 0);
         EXPECT_EQ(e->m_anRobotMot[2][0], 19);
         EXPECT_EQ(e->m_anRobotMot[2][1], 20);
         EXPECT_EQ(e->m_anRobotMot[2][2], -1);
         EXPECT_EQ(e->m_anRobotMot[5][2], 0);
       }},
      {"an empty list changes nothing, the later selfmot counts", "FIST",
       [](const RgWeaponEss *e) {
         // The empty selfmot-all wrote nothing, so the values come from the later selfmot: nul,
         // JUMP and STAND are -1, 19 and 0.
         EXPECT_EQ(e->m_anSelfMot[3][0], -1);
         EXPECT_EQ(e->m_anSelfMot[3][1], 19);
         EXPECT_EQ(e->m_anSelfMot[3][2], 0);
         EXPECT_EQ(e->m_anBaseMot[1][0], 7);
         EXPECT_EQ(e->m_anBaseMot[1][1], 3);
       }},
      {"unarmed: damage on its own tail", "FIST",
       [](const RgWeaponEss *e) {
         ASSERT_NE(RgWeaponEssCastToUnArmed(e), nullptr);
         EXPECT_EQ(RgWeaponEssCastToUnArmed(e)->m_fDamage, 7.0f);
         // No key in the text sets the hit joint, so it keeps -1.
         EXPECT_EQ(RgWeaponEssCastToUnArmed(e)->m_nHitJoint, -1);
         EXPECT_EQ(e->m_bHasModel, 0);
         // FIST has no cont list, so these are the defaults of an unarmed weapon: kind 4 in the
         // low three bits, plus 0x08 for wth-target and 0x40 for adv.
         EXPECT_EQ(e->m_uControlFlag, 0x4Cu);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A missing weapon has already failed inside ess, so its check is skipped and the other cases
    // still run.
    if (const RgWeaponEss *e = ess(c.key)) c.check(e);
  }
}

TEST_F(RgWeaponDBTest, KindsKeysAndLookups) {
  RgWeaponDB *db = read();
  static const struct {
    const char *key;
    // Each cast must give null for a foreign kind. An unarmed weapon is the one that passes two
    // casts, attack and unarmed; an energy weapon does not pass as a shot weapon.
    bool shot, energy, attack, unarmed, shield;
  } kinds[] = {
      {"GUN", true, false, false, false, false},   {"BEAM", false, true, false, false, false},
      {"BLADE", false, false, true, false, false}, {"FIST", false, false, true, true, false},
      {"SHIELD", false, false, false, false, true},
  };
  for (const auto &k : kinds) {
    const RgWeaponEss *e = RgWeaponDBGetEssence(db, k.key);
    ASSERT_NE(e, nullptr) << k.key;
    EXPECT_EQ(RgWeaponEssCastToShot(e) != nullptr, k.shot) << k.key;
    EXPECT_EQ(RgWeaponEssCastToEnergy(e) != nullptr, k.energy) << k.key;
    EXPECT_EQ(RgWeaponEssCastToAttack(e) != nullptr, k.attack) << k.key;
    EXPECT_EQ(RgWeaponEssCastToUnArmed(e) != nullptr, k.unarmed) << k.key;
    EXPECT_EQ(RgWeaponEssCastToShield(e) != nullptr, k.shield) << k.key;
  }
  EXPECT_EQ(RgWeaponEssCastToShot(nullptr), nullptr);
  EXPECT_STREQ(RgWeaponDBGetIndex(db, 0)->m_szKey, "GUN");
  // Indices follow the order in the text. The key is cut to 31 characters and the display name to
  // 47, each one less than its buffer for the terminator.
  EXPECT_STREQ(RgWeaponDBGetIndex(db, 9)->m_szKey, "A-KEY-LONGER-THAN-THIRTY-ONE-CH");
  EXPECT_EQ(strlen(RgWeaponDBGetIndex(db, 9)->m_szKey), 31u);
  EXPECT_EQ(strlen(RgWeaponDBGetIndex(db, 9)->m_szName), 47u);
  // An index equal to the size is already outside and gives null.
  EXPECT_EQ(RgWeaponDBGetIndex(db, 10), nullptr);
  EXPECT_EQ(RgWeaponDBGetEssence(db, ""), nullptr);
  EXPECT_EQ(RgWeaponDBGetEssence(db, nullptr), nullptr);
  EXPECT_EQ(RgWeaponDBGetEssence(db, "NOPE"), nullptr);
  // Looked up as far as the database keeps names.
  EXPECT_EQ(RgWeaponDBGetEssence(db, "A-KEY-LONGER-THAN-THIRTY-ONE-CHARACTERS"), RgWeaponDBGetIndex(db, 9));

  RgWeaponDBRead(db, "missing.info");
  EXPECT_EQ(RgWeaponDBGetSize(db), 10) << "a missing file changes nothing";
  RgWeaponDBClear(db);
  EXPECT_EQ(RgWeaponDBGetSize(db), 0);
  rg_report_reset_for_tests();
  RgWeaponDBRead(nullptr, "rg_weapon.info");
  EXPECT_STREQ(rg_report_last(), "pDB != NIL");
  // The cast fixes the argument as a file name, which a bare nullptr would not do.
  RgWeaponDBRead(db, static_cast<const char *>(nullptr));
  EXPECT_STREQ(rg_report_last(), "pszDataBase != NIL");
}

TEST_F(RgWeaponDBTest, AnUnknownTokenEndsTheBlockAndEachFollowingOneIsSkipped) {
  RgWeaponDB *db = read("bad.info");
  // The first unknown word ends the block of ONE with a report and the second is reported on its
  // own; shottype then opens TWO as usual.
  EXPECT_EQ(rg_report_count(), 2);
  EXPECT_STREQ(rg_report_last(), "bad.info : unknown keyword : bogus2");
  ASSERT_EQ(RgWeaponDBGetSize(db), 2);
  // The value read before the unknown word is kept, and the weapon stays in the database.
  EXPECT_EQ(RgWeaponEssCastToShot(RgWeaponDBGetEssence(db, "ONE"))->m_fBusyTime, 1.0f);
  EXPECT_NE(RgWeaponDBGetEssence(db, "TWO"), nullptr);
}

TEST_F(RgWeaponDBTest, BadValuesAreReportedAndReadingGoesOn) {
  const std::string not_robot = RgActorCharIDToName(6);
  RgWeaponDB *db = InstanceOfRgWeaponDB();
  for (size_t i = 0; i < std::size(kBad); ++i) {
    const BadCase &c = kBad[i];
    SCOPED_TRACE(c.text);
    const std::string name = bad_name(i);
    // Both the database and the reports are emptied for each entry, as the count, the last message
    // and index 0 all refer to this file alone.
    RgWeaponDBClear(db);
    rg_report_reset_for_tests();
    RgWeaponDBRead(db, name.c_str());
    EXPECT_EQ(rg_report_count(), c.reports);
    EXPECT_STREQ(rg_report_last(), c.last);
    // A bad value does not cost the weapon its entry, so there is one to check in each case.
    ASSERT_EQ(RgWeaponDBGetSize(db), 1);
    c.check(RgWeaponDBGetIndex(db, 0));
  }
  // A character that is no robot is turned away like an unknown one.
  RgWeaponDBClear(db);
  rg_report_reset_for_tests();
  RgWeaponDBRead(db, "notrobot.info");
  // One report comes from the mot-all list and one from the use list.
  EXPECT_EQ(rg_report_count(), 2);
  EXPECT_EQ(rg_report_last(), "unknown char name '" + not_robot + "'");
  // A use list starts from an empty mask and not from the default of all bits, so a list with no
  // valid name leaves a weapon that no character may use.
  EXPECT_EQ(RgWeaponDBGetIndex(db, 0)->m_uUseMask, 0u);
}

// The fixture databases: weapons find their shots by name, and a weapon
// read with no rounds cannot fire while one with rounds does.
TEST_F(RgWeaponDBTest, FixtureWeaponsFindTheirShotsAndOnlyOnesWithRoundsFire) {
  void *shots = InstanceOfRgShotDB();
  RgShotDBClear(shots);
  RgReadText *r = CreateRgReadText("rg_shot.info");
  ASSERT_NE(r, nullptr);
  // The shots must be in their database before the weapons are read, since a weapon looks up its
  // shot by name while its text is read and keeps only the pointer.
  RgShotDBRead(shots, r);
  DisposeRgReadText(r);
  RgWeaponDB *db = read("fixture.info");
  // Zero reports also means that no shot name was unknown.
  EXPECT_EQ(rg_report_count(), 0) << rg_report_last();
  ASSERT_EQ(RgWeaponDBGetSize(db), 6);
  EXPECT_EQ(RgWeaponDBGetEssence(db, "GUN")->m_pShotEss, RgShotDBGetEssence(shots, "bullet"));
  EXPECT_EQ(RgWeaponDBGetEssence(db, "LASER")->m_pShotEss, RgShotDBGetEssence(shots, "laser"));
  // The comparisons above would hold for two nulls as well, so the pointer is checked on its own.
  EXPECT_NE(RgWeaponDBGetEssence(db, "GUN")->m_pShotEss, nullptr);
  EXPECT_STREQ(RgWeaponDBGetEssence(db, "GUN")->m_szName, "Hand Gun");
  // The character manager is shared, so it is cleared before the robot is made and again before
  // the robot is disposed.
  InstanceOfRgCharMgrClear();
  RgRobot *robot = CreateRgRobot();
  // GUN has rounds and DRY has none, and both go through the same checks, with the expected values
  // worked out from the number of rounds.
  for (const char *key : {"GUN", "DRY"}) {
    const RgWeaponCreateInfo info = {robot, 1, nullptr, nullptr};
    RgWeapon *w = CreateRgWeaponFromEssence(RgWeaponDBGetEssence(db, key), &info);
    ASSERT_NE(w, nullptr) << key;
    // The count is taken before firing. With rounds left a shot returns 1 and uses one of them;
    // with none it returns 0 and the count stays at 0 instead of going below.
    const f32 rounds = RgWeaponGetShotNum(w);
    EXPECT_EQ(RgWeaponShot(w), rounds > 0 ? 1 : 0) << key;
    EXPECT_EQ(RgWeaponGetShotNum(w), rounds > 0 ? rounds - 1 : 0) << key;
    DisposeRgWeapon(w);
  }
  InstanceOfRgCharMgrClear();
  DisposeRgRobot(robot);
  // The shots are cleared last, after the weapons and the robot that used them are gone.
  RgShotDBClear(shots);
}

}  // namespace
