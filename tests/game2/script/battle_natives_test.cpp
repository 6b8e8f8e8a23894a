// The sample and debug owners in both registration sets: the pad's three
// words by mode, the debug native's answer, and the owners each set has.
#include "game2/script/battle_natives.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game2/battle/scene.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "game2/engine/pad.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"

namespace {

// Runs each native through a small assembled script, so argument tags, the argument count and the
// stored answer take the same path as in a real image. BatNatives and the fixtures for the other
// owners follow the same pattern.
class SampNatives : public zt::SbMachine {
 protected:
  // The native called with plain arguments; its answer.
  s32 call(const char *owner, const char *name, const std::vector<s32> &args) {
    // Restarts the machine and the battle state on each call, so several calls in one test do not
    // lean on each other.
    sbInit();
    runtimeInitState();
    std::string src = std::string(".import f ") + owner + " " + name + "\n.globals 1\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push 1\n";
    // The argument count goes on last, after the value and tag pairs, and the answer is then
    // stored to global 0. For {4, 5} the script pushes 4, 1, 5, 1, 2 and then calls f.
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    return *l.global(0);
  }
  // A set drops order and repeats, so comparisons with it show which owners exist but not that
  // each was registered once.
  std::set<std::string> owners() {
    std::set<std::string> o;
    for (s32 i = 0; i < sb_native_owner_count(); ++i) o.insert(sb_native_owner(i)->name);
    return o;
  }
};

// Each word gets a different bit, so a mode that reads the wrong word cannot pass by chance.
TEST_F(SampNatives, PadReadGivesTheWordOfItsMode) {
  PadData[0].buttons = 0x0020;
  PadData[0].pressed = 0x1000;
  PadData[0].repeat = 0x4000;
  // Modes 0, 1 and 2 pick buttons, pressed and repeat. Modes outside that range (3, -1) and a call
  // without arguments fall back to buttons.
  struct Case {
    std::vector<s32> args;
    s32 word;
  } cases[] = {{{0}, 0x0020}, {{1}, 0x1000}, {{2}, 0x4000}, {{3}, 0x0020}, {{-1}, 0x0020}, {{}, 0x0020}};
  // An empty argument list has no args[0] to print, so -99 stands for it in the failure message.
  for (const Case &c : cases) EXPECT_EQ(call("samp", "padRead", c.args), c.word) << (c.args.empty() ? -99 : c.args[0]);
  // PadData is global, so it is put back to its empty state for whatever runs next.
  PadData[0] = PadPort{};
}

TEST_F(SampNatives, DebugPutAnswersOne) {
  EXPECT_EQ(call("deb", "put", {}), 1);
  EXPECT_EQ(call("deb", "put", {4, 5}), 1);
}

TEST_F(SampNatives, BothSetsHaveTheirOwners) {
  sbInit();
  scriptRegisterModules();
  const std::set<std::string> field = owners();
  // The field set is only checked for containing these owners, while the battle set below must
  // match exactly.
  for (const char *o : {"samp", "deb", "runtime", "math", "camera"}) EXPECT_EQ(field.count(o), 1u) << o;
  EXPECT_GE(sbFindNative("samp", "padRead"), 0);
  EXPECT_GE(sbFindNative("samp", "fontPut"), 0);
  EXPECT_GE(sbFindNative("deb", "put"), 0);
  // Runs without another sbInit, so the exact match that follows also shows that the field set's
  // own owners, such as runtime, are gone.
  runtimeInit();
  EXPECT_EQ(owners(), (std::set<std::string>{"samp", "deb", "bat", "math", "camera"}));
  EXPECT_GE(sbFindNative("samp", "padRead"), 0);
  EXPECT_GE(sbFindNative("math", "sin"), 0);
  EXPECT_EQ(sbFindNative("runtime", "jumpCF"), -1) << "the battle set has no runtime owner";
}

// The "bat" natives from a battle image whose globals the test sets first.
class BatNatives : public zt::SbMachine {
 protected:
  static constexpr int GLOBALS = 40;
  // Set by the latest call; the tests use it to turn a global's index into the address a native
  // should have kept. It must be read after the call it belongs to.
  zt::SbLoaded *image = nullptr;
  // Unlike the call of SampNatives it runs the whole runtimeInit, which registers the battle
  // owners again. The listed globals are written into the image source, so they are in place
  // before the native runs.
  s32 call(const char *name, const std::vector<s32> &args, const std::vector<std::pair<int, s32>> &globals = {}) {
    sbInit();
    runtimeInit();
    std::string src = std::string(".import f bat ") + name + "\n.globals " + std::to_string(GLOBALS) + "\n";
    for (const auto &[i, v] : globals) src += ".global " + std::to_string(i) + " " + std::to_string(v) + "\n";
    // An absent argument still takes a place and still counts towards the total; only its tag
    // differs.
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push " + (a == ABSENT ? "0" : "1") + "\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    image = &linked(src);
    EXPECT_EQ(sbStartImage(image->image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    return *image->global(0);
  }
  static constexpr s32 ABSENT = -7777;  // pushed with tag 0
};

// The tables' reach ends with the image's globals; the scene reads only the
// enemy rows that lie wholly within it, the rest empty.
TEST_F(BatNatives, TheScriptsTablesAreReadOnlyWithinItsGlobals) {
  // The words left are 40 - row_at and a row takes 5 of them, so row_at 34 leaves 6 words and one
  // whole row, while 36 leaves 4 words and none.
  struct Case {
    s32 row_at, words, rows;
  } cases[] = {{15, GLOBALS - 15, 5}, {30, 10, 2}, {34, 6, 1}, {36, 4, 0}, {39, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row_at);
    // Global 1: the list at 10, one entry (11 ends it); the entry names
    // global 2, which holds the rows' index. Row r's key is 20 + 5 r.
    std::vector<std::pair<int, s32>> g = {{1, 10}, {10, 2}, {11, 0}, {2, c.row_at}};
    // Fills the globals with a rising sequence from row_at on. With row_at 30, global 35 holds 25,
    // which is the key of row 1.
    for (s32 i = c.row_at; i < GLOBALS; ++i) g.push_back({i, 20 + (i - c.row_at)});
    ASSERT_EQ(call("monsTblSet", {1, 0}, g), 1);
    EXPECT_EQ(monsTblGet(), image->global(c.row_at));
    EXPECT_EQ(monsTblWordsGet(), c.words);
    const BattleSpawnRow *rows = battle_scene_real_calls().enemyRows();
    if (c.rows == 0) {
      // When not even one row fits, the answer is a null pointer and not a table of empty rows.
      EXPECT_EQ(rows, nullptr);
      continue;
    }
    ASSERT_NE(rows, nullptr);
    for (s32 r = 0; r < OV01_ENEMY_ROWS; ++r) EXPECT_EQ(rows[r].key, r < c.rows ? 20 + 5 * r : 0) << r;
  }
  // Global 1 names the data directly here, with no list in between, and index 36 leaves 4 words up
  // to the end.
  EXPECT_EQ(call("posDataSet", {1}, {{1, 36}}), 1);
  EXPECT_EQ(posDataWordsGet(), GLOBALS - 36);
  runtimeInitState();
  EXPECT_EQ(monsTblWordsGet(), 0);
  EXPECT_EQ(posDataWordsGet(), 0);
  EXPECT_EQ(battle_scene_real_calls().enemyRows(), nullptr) << "no table set";
}

TEST_F(BatNatives, PartyDirectionsComeIntoATurn) {
  // Values beyond a full turn keep their remainder and negative ones then gain 360: 725 gives 5,
  // and -390 gives -30 and then 330. Exactly 360 stays 360 and is not folded to 0.
  struct Case {
    s32 degrees, stored;
  } cases[] = {{-30, 330}, {360, 360}, {725, 5}, {0, 0}, {-720, 0}, {-390, 330}, {359, 359}};
  for (const Case &c : cases) {
    EXPECT_EQ(call("plDirInit", {1, c.degrees}), 1);
    EXPECT_EQ(ov01PartyListGet()[1].facing, c.stored) << c.degrees;
  }
  zt::StderrCapture quiet;
  // The row count itself is the first index past the table, so it is refused with 0.
  EXPECT_EQ(call("plDirInit", {OV01_PARTY_TABLE_ROWS, 10}), 0) << "no such member";
  EXPECT_EQ(call("plPosInit", {2, 6}), 1);
  EXPECT_EQ(ov01PartyListGet()[2].position, 6);
}

// Globals: 1 holds the table's start (10); entries 10-12, ended by 13's 0;
// each entry's first word names a global holding the monster table's index.
TEST_F(BatNatives, AMonsterTableChoicePastItsEntriesTakesTheFirst) {
  const std::vector<std::pair<int, s32>> g = {{1, 10}, {10, 20}, {11, 21}, {12, 22}, {13, 0},
                                              {20, 30}, {21, 31}, {22, 32}};
  // Choice 1 goes from global 11 to 21 and on to 31. Choices 5 and -1 both fall back to the first
  // entry, which leads through global 20 to 30.
  struct Case {
    s32 choice, entry_global, map;
  } cases[] = {{5, 30, 21}, {1, 31, 22}, {0, 30, 21}, {-1, 30, 21}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.choice);
    EXPECT_EQ(call("monsTblSet", {1, c.choice}, g), 1);
    EXPECT_EQ(monsTblGet(), image->global(c.entry_global));
    EXPECT_EQ(monsTblMapNoGet(), c.map);
  }
  // An empty table raises key 2; a table index outside the globals is refused.
  zt::StderrCapture cap;
  EXPECT_EQ(call("monsTblSet", {1, 0}, {{1, 13}}), 0);
  EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised"), 1u);
  zt::StderrCapture cap2;
  EXPECT_EQ(call("monsTblSet", {1, 0}, {{1, 10}, {10, 5000}}), 0);
  EXPECT_EQ(monsTblGet(), nullptr) << "cleared by the set's start";
  EXPECT_EQ(zt::times_said(cap2.take(), "global 5000 lies outside the image's 40"), 1u);
  // The global whose index global 1 holds.
  EXPECT_EQ(call("posDataSet", {1}, {{1, 7}}), 1);
  EXPECT_EQ(posDataGet(), image->global(7));
  zt::StderrCapture cap3;
  // A negative index is refused just like one past the end, and no pointer is left set.
  EXPECT_EQ(call("posDataSet", {1}, {{1, -2}}), 0);
  EXPECT_EQ(posDataGet(), nullptr);
}

TEST_F(BatNatives, LightsOfTheLightBlock) {
  EXPECT_EQ(call("setLight", {5}), 1);
  const ZglVector &v = lightBlockGet()->v[15];
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 1.0f);
  EXPECT_EQ(v.w, 0.0f);
  // Colours are divided by 255 and directions by 100, so 51 becomes 0.2 and -200 becomes -2. The
  // direction is not normalised.
  EXPECT_EQ(call("setLight", {1, 255, 0, 51, 100, -200, 300}), 1);
  // This reference is read again after later calls, which relies on the light block staying at one
  // address.
  const sLightSet &b = *lightBlockGet();
  EXPECT_FLOAT_EQ(b.v[1].y, -2.0f);
  EXPECT_EQ(b.v[1].w, 1.0f);
  EXPECT_FLOAT_EQ(b.v[8].x, 1.0f);
  EXPECT_FLOAT_EQ(b.v[8].z, 0.2f);
  EXPECT_EQ(call("setLight", {3, ABSENT}), 1);
  EXPECT_FLOAT_EQ(b.v[13].x, 0.5f) << "grey without a colour";
  EXPECT_EQ(b.v[6].z, 1.0f);
  // The set's start clears the block; lights above 7 leave it so.
  const sLightSet cleared = {};
  EXPECT_EQ(call("setLight", {8, 1, 1, 1, 1, 1, 1}), 1);
  // Compares the whole block byte by byte, so a stray write to any vector would show.
  EXPECT_EQ(memcmp(&cleared, &b, sizeof b), 0);
}

TEST_F(BatNatives, StateRowsAndTheTurnStock) {
  EXPECT_EQ(call("stockGet", {4}), 0);
  EXPECT_EQ(call("stockGet", {0}), 0) << "an empty stock";
  EXPECT_EQ(call("bgmPlay", {12}), 1);
  EXPECT_EQ(bgmIndexGet(), 12);
  EXPECT_EQ(call("runEffSet", {7}), 1);
  s32 a = 0, b = 0;
  runEffGet(&a, &b);
  EXPECT_EQ(a, BAT_RUN_EFFECT);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(call("cameraSet", {44}), 1);
  EXPECT_EQ(cameraSettingGet(), 44);
  // The four distances are hundredths, so 250 is stored as 2.5, while the colour parts stay whole
  // numbers.
  EXPECT_EQ(call("setFog", {0, 100, 250, 300, 400, 1, 2, 3}), 1);
  f32 *pos = nullptr;
  s32 *dir = nullptr;
  runtimeFogPtrGet(&pos, &dir);
  EXPECT_FLOAT_EQ(pos[1], 2.5f);
  EXPECT_EQ(dir[2], 3);
  zt::StderrCapture cap;
  // One argument short of the eight used above, so the call raises the argument error and answers
  // 0.
  EXPECT_EQ(call("setFog", {0, 1, 2, 3, 4, 5, 6}), 0);
  EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised"), 1u);
}

// A script value is taken as a unit only when it is a live unit's address.
TEST_F(BatNatives, AForgedUnitAddressIsRefused) {
  // Aligned to 16 so that address + 16 is aligned just as well and still lies in this storage;
  // only the lookup in the unit table can tell the two apart.
  alignas(16) static u8 unit_bytes[64];
  BattleUnit *unit = (BattleUnit *)(void *)unit_bytes;
  // Set before the calls, and the entry has to survive the runtimeInit that each call runs.
  unitTbl[3] = unit;
  const s32 address = (s32)(uintptr_t)unit;
  {
    zt::StderrCapture cap;
    EXPECT_EQ(call("thinkSetEnd", {address + 16}), 0);
    const std::string err = cap.take();
    EXPECT_EQ(zt::times_said(err, "names no unit of the table: refused"), 1u);
    EXPECT_EQ(err.find("thinkSendEnd"), std::string::npos);
  }
  EXPECT_EQ(unitPtrGet(address), unit);
  EXPECT_EQ(call("thinkSetEnd", {address}), 1);
  // The answer has one bit for each occupied slot, so slot 3 alone gives 8.
  EXPECT_EQ(call("unitTblBitGet", {}), 1 << 3);
  // The number is the same as before, but with its slot empty it must be refused; this also leaves
  // no pointer behind in the global table.
  unitTbl[3] = nullptr;
  zt::StderrCapture quiet;
  EXPECT_EQ(call("thinkSetEnd", {address}), 0) << "no longer in the table";
}

TEST_F(BatNatives, EveryRowIsRegisteredInItsOrder) {
  sbInit();
  runtimeInit();
  for (int i = 0; i < BAT_NATIVES; ++i) EXPECT_GE(sbFindNative("bat", batMethods[i].name), 0) << batMethods[i].name;
  // The lookups above go by name and say nothing of order, so four fixed positions pin it. The
  // entry after the last has a null name, which marks the table's end.
  EXPECT_STREQ(batMethods[0].name, "posDataSet");
  EXPECT_STREQ(batMethods[29].name, "setLight");
  EXPECT_STREQ(batMethods[59].name, "stockGet");
  EXPECT_STREQ(batMethods[BAT_NATIVES - 1].name, "partsShow");
  EXPECT_EQ(batMethods[BAT_NATIVES].name, nullptr);
}

}  // namespace
