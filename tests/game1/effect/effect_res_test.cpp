// Effect numbers: their categories, sets and mappers, the names and paths
// of their files, the program's character, boss and weapon tables, and the
// load modes.
#include "game1/effect/effect_res.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/effect/effect_fixture.h"
#include "support/capture.h"
#include "support/iso.h"
#include "support/temp_dir.h"
#include <unistd.h>

namespace {

using namespace zt_effect;

// The tests write straight into global tables such as _loadComboData, _srsMemRes and _battlePrm
// and do not put those back themselves, so the reset in SetUp is what keeps one test's entries out
// of the next.
class EffectRes : public ::testing::Test {
 protected:
  void SetUp() override { reset_effects(); }
};

// Set and category are answered separately. Number 34 still belongs to set 1 but has category 14
// and no name, while 28 in the same set has category 2 and the set's name. Numbers outside the
// known ranges, such as -4, 99 or 3071, come back as set 0, category 14 and a null name.
TEST_F(EffectRes, AnalysesEveryRange) {
  // Sets 1 and 34 are the ones named here, which is why rows such as 28 and 267 return a name
  // while sets 3, 10 or 63 return null. The "cf_def" of 600 to 999 does not come from these two
  // entries.
  _loadComboData[1] = "chr_01";
  _loadComboData[34] = "zovu_001";
  struct Case {
    s32 n, set, category;
    const char *name;
  };
  const Case cases[] = {
      {0, 0, 14, nullptr},      {-4, 0, 14, nullptr},      {3042, 0, 14, nullptr},   {3071, 0, 14, nullptr},
      {2600, 0, 0, nullptr},    {2661, 0, 0, nullptr},     {2800, 17, 2, nullptr},   {2999, 17, 2, nullptr},
      {600, 0, 15, "cf_def"},   {999, 0, 15, "cf_def"},    {2200, 2, 14, nullptr},   {2209, 2, 14, nullptr},
      {2210, 5, 14, nullptr},   {2217, 5, 14, nullptr},    {1000, 0, 16, nullptr},   {1999, 0, 16, nullptr},
      {2000, 0, 14, nullptr},   {2218, 0, 14, nullptr},    {2030, 0, 14, nullptr},  // range C of 1 comes too late
      {28, 1, 2, "chr_01"},     {33, 1, 2, "chr_01"},      {34, 1, 14, nullptr},     {2509, 1, 2, "chr_01"},
      {1, 3, 2, nullptr},       {14, 3, 14, nullptr},      {96, 10, 2, nullptr},     {2532, 10, 2, nullptr},
      {99, 0, 14, nullptr},     {267, 34, 11, "zovu_001"}, {241, 63, 11, nullptr},   {328, 78, 11, nullptr},
      {394, 110, 11, nullptr},  {396, 0, 14, nullptr},     {2326, 151, 14, nullptr}, {2480, 182, 14, nullptr},
      {2481, 0, 14, nullptr},   {2681, 151, 11, nullptr},  {2687, 153, 11, nullptr}, {2738, 170, 11, nullptr},
      {2779, 183, 11, nullptr}, {2780, 0, 14, nullptr},    {3000, 0, 14, nullptr},
  };
  for (const Case &c : cases) {
    // No row expects -9, so a call that leaves either output unwritten fails.
    s32 set = -9, category = -9;
    const char *name = srsAnalyzeEftNo(c.n, &set, &category);
    EXPECT_EQ(set, c.set) << c.n;
    EXPECT_EQ(category, c.category) << c.n;
    // A null name in the table asks for a null pointer; an empty string would not pass.
    if (c.name)
      EXPECT_STREQ(name, c.name) << c.n;
    else
      EXPECT_EQ(name, nullptr) << c.n;
  }
}

// Several effects can share one 16-byte name entry: 630 reads entry 628, and 2905 reads 2805, a
// hundred lower. 2999 is an exception in that range and keeps its own entry. Numbers run from 0 to
// 3071; 3072 and -1 give null.
TEST_F(EffectRes, SharedNamesAndTheEntryOfEachNumber) {
  struct Case {
    s32 n, entry;  // -1: none
  };
  const Case cases[] = {
      {630, 628},   {628, 628},   {717, 708},   {601, 601},   {610, 610},   {611, 610},   {627, 619},
      {2605, 2600}, {2615, 2612}, {2621, 2621}, {2628, 2626}, {2633, 2630}, {2655, 2651}, {2661, 2661},
      {2905, 2805}, {2998, 2898}, {2999, 2999}, {0, 0},       {3071, 3071}, {3072, -1},   {-1, -1},
  };
  for (const Case &c : cases) {
    const char *e = srsGetEsdData(c.n);
    if (c.entry < 0)
      EXPECT_EQ(e, nullptr) << c.n;
    else
      EXPECT_EQ(e, _loadEsdData + 16 * c.entry) << c.n;
    // The two getters must agree on the shared entry and on null for numbers out of range.
    EXPECT_EQ(srsGetEffectData(c.n), e);
  }
  // These two lookups skip the sharing: 630 gives its own entry here, where srsGetEsdData gives
  // 628, and 2905 is not sent on to 2805.
  EXPECT_EQ(srsGetEsdData2(630), _loadEsdData + 16 * 630);
  EXPECT_EQ(sefGetEffectName(2905), _loadEsdData + 16 * 2905);
}

TEST_F(EffectRes, FileNamesOfEffectsWeaponsAndSets) {
  set_names({{2805, "w_sword"}, {2001, "b_fire"}, {1001, "cf/lamp"}});
  EXPECT_STREQ(srsGetEffectName(2905), "esd/w_sword.esd") << "from entry 2805";
  // One slash inside a name is allowed and becomes a subfolder of esd.
  EXPECT_STREQ(srsGetEffectName(1001), "esd/cf/lamp.esd");
  EXPECT_STREQ(srsGetEffectName2(2805), "esp/w_sword.esp");
  EXPECT_EQ(srsGetEffectName(2002), nullptr) << "an empty name";
  EXPECT_EQ(srsGetEffectName(3072), nullptr);
  // Each keeps its own buffer.
  char *a = srsGetEffectName(2001), *b = srsGetEffectName2(2805), *c = srsGetComboName(0);
  // The strings are compared after the three calls have been made, so a buffer shared between them
  // would show the last path three times.
  EXPECT_STREQ(a, "esd/b_fire.esd");
  EXPECT_STREQ(b, "esp/w_sword.esp");
  EXPECT_STREQ(c, "esp/default.esp");
  EXPECT_EQ(srsGetComboName(13), nullptr);
  EXPECT_EQ(srsGetComboName(187), nullptr) << "a copy kind";
  EXPECT_EQ(srsGetComboName(195), nullptr);
  EXPECT_EQ(srsGetComboName(-1), nullptr);
  // The bare name, without the folder and extension that srsGetComboName puts around it.
  EXPECT_STREQ(srsGetComboData(0), "default");
  EXPECT_EQ(srsGetComboName(194), nullptr);
}

// The names cover a parent step at the start and in the middle, an absolute path, a backslash, a
// colon, a device prefix, and sixteen characters that fill the 16-byte entry and leave no room for
// its ending zero.
TEST_F(EffectRes, NamesThatWouldLeaveTheFolderAreRefused) {
  const char *bad[] = {"../boot", "a/../b", "/etc", "\\x", "c:x", "host0:x", "sixteen_chars_xx"};
  std::map<int, std::string> names;
  for (int i = 0; i < 7; ++i) names[1100 + i] = bad[i];
  set_names(names);
  for (int i = 0; i < 7; ++i) {
    // A new capture for each name ties the message to this number. It spans both calls, so one
    // message from either is enough.
    zt::StderrCapture cap;
    EXPECT_EQ(srsGetEffectName(1100 + i), nullptr) << bad[i];
    EXPECT_EQ(srsGetEffectName2(1100 + i), nullptr) << bad[i];
    EXPECT_NE(
        cap.take().find("effect: the name of effect " + std::to_string(1100 + i) + " in the name pack is refused"),
        std::string::npos)
        << bad[i];
  }
}

// Number 7 is lower than 40 and its name begins with "twice", yet it must not match, since whole
// names are compared. 0 doubles as the answer for "not found".
TEST_F(EffectRes, NameToNumberTakesTheLowerOfTwo) {
  set_names({{40, "twice"}, {1500, "twice"}, {3071, "last"}, {7, "twiceX"}});
  EXPECT_EQ(srsEffectNameToID("twice"), 40);
  EXPECT_EQ(srsEffectNameToID("last"), 3071);
  EXPECT_EQ(srsEffectNameToID("twic"), 0);
  EXPECT_EQ(srsEffectNameToID("nowhere"), 0);
  EXPECT_EQ(srsEffectNameToID("sixteen_chars_xx"), 0);
  EXPECT_EQ(srsEffectNameToID(nullptr), 0);
}

// This lookup is cruder than srsAnalyzeEftNo and the two differ on purpose in the table: 99 is 2
// here and 14 there, 396 is 11 here and 14 there, 1500 is 14 here and 16 there.
TEST_F(EffectRes, CoarseTypes) {
  const s32 cases[][2] = {{2600, 0},  {2661, 0}, {2500, 2}, {2599, 2},  {99, 2},    {-3, 2},   {2000, 14},
                          {2218, 14}, {240, 11}, {396, 11}, {2300, 14}, {2481, 14}, {2800, 2}, {2999, 2},
                          {600, 15},  {999, 15}, {100, 14}, {1500, 14}, {2219, 14}, {3050, 14}};
  for (const auto &c : cases) EXPECT_EQ(srsGetEffectType(c[0]), c[1]) << c[0];
}

// From 151 to 183 the numbers go up by three: 2681 + 3 x (183 - 151) = 2777. 184, 185 and 186
// reuse the numbers that this step gives for 153, 154 and 170. Outside the range the answer is 0.
TEST_F(EffectRes, BossWaitEffects) {
  const s32 cases[][2] = {{151, 2681}, {152, 2684}, {183, 2777}, {184, 2687}, {185, 2690},
                          {186, 2738}, {150, 0},    {187, 0},    {0, 0}};
  for (const auto &c : cases) EXPECT_EQ(srsGetBossWaitEftNo(c[0]), c[1]) << c[0];
}

// The two directions are not inverse. Weapon 114 leads to effect 2842, but 2842 leads back to
// weapon 94. A miss is -1 for srsWeapon2EffectID and for the row index, but 0 for the other two
// lookups.
TEST_F(EffectRes, WeaponLookups) {
  struct Case {
    s32 weapon, first;
  };
  const Case weapons[] = {{70, 2801},  {73, 2808},  {112, 2837}, {114, 2842},
                          {111, 2858}, {109, 2859}, {69, -1},    {0, -1}};
  for (const Case &c : weapons) EXPECT_EQ(srsWeapon2EffectID(c.weapon), c.first) << c.weapon;
  struct ByEffect {
    s32 n, row, first, weapon;
  };
  // An effect need not lie next to its weapon's first one: 2863 belongs to row 3, which starts at
  // 2808. 2942 is looked up as 2842, a hundred lower.
  const ByEffect effects[] = {
      {2801, 0, 2801, 70},  {2802, 0, 2801, 70},  {2863, 3, 2808, 73},   {2838, 21, 2837, 91},
      {2842, 26, 2842, 94}, {2942, 26, 2842, 94}, {2860, 44, 2859, 109}, {2900, -1, 0, 0},
      {2868, -1, 0, 0},     {0, -1, 0, 0},        {-5, -1, 0, 0},
  };
  for (const ByEffect &c : effects) {
    EXPECT_EQ(srsGetWeaponEffectIdx(c.n), c.row) << c.n;
    EXPECT_EQ(srsEftNoWeaponEffectID(c.n), c.first) << c.n;
    EXPECT_EQ(srsEftNo2WeaponID(c.n), c.weapon) << c.n;
  }
}

TEST_F(EffectRes, MapperOfAnEffectNumber) {
  // A field effect is found by the exact number held in a slot, so 1005 gives mapper 21 and 1006,
  // which no slot holds, gives 0.
  _srsMemRes.loaded[21] = 1005;
  _srsMemRes.loaded[5] = 2805;  // the second member's first weapon pack
  // For party and enemy effects the mapper follows the acting character: 3 in party slot 0 gives
  // mapper 2, 6 in slot 1 gives 5, and 170 in enemy slot 2 gives 13. Actor 9 is in none of them
  // and gets 0.
  _battlePrm.party[0] = 3;
  _battlePrm.party[1] = 6;
  _battlePrm.enemy[2] = 170;
  struct Case {
    s32 n, actor, mapper;
  };
  const Case cases[] = {
      {1005, 0, 21},  {1006, 0, 0}, {2001, 0, 14},   {2210, 0, 14},   {600, 0, 15},  {2806, 0, 5},
      {2906, 0, 5},   {2801, 0, 0}, {28, 6, 5},      {28, 3, 2},      {28, 170, 13}, {28, 9, 0},
      {250, 170, 13}, {2510, 3, 2}, {2740, 170, 13}, {2786, 170, 14}, {2605, 3, 0},  {2350, 170, 14},
  };
  for (const Case &c : cases) {
    // sefSearchMapperIndex takes the effect number alone and reads the actor from this global
    // request, so it must be set before the call.
    _battleData.request.actorId = (s16)c.actor;
    EXPECT_EQ(sefSearchMapperIndex(c.n), c.mapper) << c.n << " by " << c.actor;
  }
}

TEST_F(EffectRes, PathsOnTheDiscOrInTheHostsViewFolder) {
  char path[SRS_PATH_BYTES];
  // The return value is the length of the path without its ending zero.
  EXPECT_EQ(srsMakeFileName(path, "esp/default.esp"), 28);
  EXPECT_STREQ(path, "data/tavrosi/esp/default.esp");
  srsChangeSeparator(path);
  EXPECT_STREQ(path, "data\\tavrosi\\esp\\default.esp");
  EXPECT_EQ(srsMakeFileName(path, nullptr), 0);
  EXPECT_STREQ(path, "");
  // The USB mode is not served.
  {
    srsSetLoadMode(SRS_MODE_USB);
    srsSetViewPath("/home/someone/");
    EXPECT_EQ(srsGetLoadMode(), SRS_MODE_USB);
    zt::StderrCapture cap;
    // Old text in the buffer shows that a refused call empties it.
    strcpy(path, "old");
    EXPECT_EQ(srsMakeFileName(path, "esp/default.esp"), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(srsGetFileLen("esp/default.esp"), -1);
    static u8 buffer[4096];
    EXPECT_EQ(srsFileLoad(buffer, "esp/default.esp", 0), -1);
    const std::string err = cap.take();
    const std::string told = "effect: load mode 2 (development USB)";
    // Three calls fail inside this capture, yet the message appears once.
    EXPECT_EQ(zt::occurrences(err, told), 1u) << err;
  }
  EXPECT_STREQ(srsViewPath, "/home/someone/");
  // The host mode: the view folder on the development host, nothing that
  // would leave it.
  srsSetLoadMode(SRS_MODE_HOST);
  struct Case {
    const char *folder, *name, *path;  // null: refused
  };
  // A folder must begin with host0: and hold no parent step, and a name may neither start with a
  // slash nor climb with "..". Two dots inside a longer word, as in a..b.esp, are no parent step
  // and pass.
  static const Case cases[] = {
      {"host0:/home/zorv/work/fx/", "esp/default.esp", "\\host0:/home/zorv/work/fx/esp/default.esp"},
      {"host0:fx/", "a.esp", "\\host0:fx/a.esp"},
      {"/home/someone/", "a.esp", nullptr},
      {"host0:/home/../etc/", "a.esp", nullptr},
      {"host0:fx/", "../a.esp", nullptr},
      {"host0:fx/", "esp/../../a.esp", nullptr},
      {"host0:fx/", "/a.esp", nullptr},
      {"host0:fx/", "a..b.esp", "\\host0:fx/a..b.esp"},
  };
  for (const Case &c : cases) {
    srsSetViewPath(c.folder);
    zt::StderrCapture cap;
    const s32 n = srsMakeFileName(path, c.name);
    EXPECT_STREQ(path, c.path ? c.path : "") << c.folder << c.name;
    EXPECT_EQ(n, c.path ? (s32)strlen(c.path) : 0) << c.folder << c.name;
    // The message must appear for refused paths and stay away for accepted ones.
    EXPECT_EQ(cap.take().find("refused") != std::string::npos, c.path == nullptr) << c.folder << c.name;
  }
  srsSetLoadMode(SRS_MODE_DISC);
}

// Load mode 1 reads an effect file from the chosen folder under the working
// directory; a name with ".." loads nothing.
TEST_F(EffectRes, TheHostModeReadsFromTheViewFolderUnderTheWorkingDirectory) {
  // The temporary folder becomes the working directory, so host0:/home/zorv/work/fx/ is read from
  // home/zorv/work/fx/ inside it.
  zt::TempDir dir;
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const std::string data = zt::pattern(3000, 9);
  ASSERT_TRUE(zt::write_file(dir / "home/zorv/work/fx/esp/test.esp", data));
  // This file really exists one level above the view folder, so the -1 further down comes from the
  // refusal and not from a missing file.
  ASSERT_TRUE(zt::write_file(dir / "home/zorv/work/secret.esp", data));
  srsSetLoadMode(SRS_MODE_HOST);
  srsSetViewPath("host0:/home/zorv/work/fx/");
  static u8 buffer[8192];
  memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(srsGetFileLen("esp/test.esp"), 3000);
  zt::StderrCapture read;
  EXPECT_EQ(srsFileLoad(buffer, "esp/test.esp", 0), 3000);
  EXPECT_NE(read.take().find("effect: read host0:/home/zorv/work/fx/esp/test.esp (3000 bytes)"), std::string::npos);
  EXPECT_EQ(std::string((const char *)buffer, 3000), data);
  // Cleared again, because the first load left its bytes here and they would hide whether the
  // second one wrote anything.
  memset(buffer, 0, sizeof buffer);
  zt::StderrCapture cap;
  EXPECT_EQ(srsFileLoad(buffer, "../secret.esp", 0), -1);
  EXPECT_EQ(buffer[0], 0) << "nothing read";
  EXPECT_NE(cap.take().find("refused"), std::string::npos);
  srsSetLoadMode(SRS_MODE_DISC);
  // The old directory is restored before dir goes out of scope, as later tests in the same process
  // share the working directory.
  EXPECT_EQ(chdir(cwd), 0);
}

}  // namespace
