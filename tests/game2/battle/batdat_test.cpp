// The battle data file: every getter's accepted ids and the tables' ends,
// the texts, the header checked after a read (a bad image answers none), the
// read from the battle designer's folder, and the item box.
#include "game2/battle/batdat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/formats/table_rows.h"
#include "game2/battle/turn.h"
#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "support/capture.h"
#include "game2/battle/batdat_fixture.h"
#include "support/game2_battle.h"
#include "support/game2_disc.h"

namespace {

// Puts a built battle data image into memory, has it accepted, and checks what the getters answer
// at the edges of their id ranges and beyond. The Batdat fixture takes a good image before each
// test and an empty one after it, because the tables and brokenEnemyBuf are global. BatdatOnDisc
// goes through dataBatDatLoad instead, so the folder name and the read are tested too. ItemBox
// needs no image, only the four global quantity tables.
bool take(const std::string &file) { return zt::batdat_take(file); }

struct Batdat : testing::Test {
  void SetUp() override { ASSERT_TRUE(take(zt::batdat_us())); }
  // tgtSelectState is cleared as well, because the test of the copies writes a member into it.
  void TearDown() override {
    memset(&tgtSelectState, 0, sizeof tgtSelectState);
    take("");
  }
};

// A getter by id, with the record's tell-tale value (-1 none).
struct Getter {
  const char *name;
  std::function<s64(s32)> value;
};
// The pointer is tested before a field is read, so a refused id shows as -1. The rows that return
// a plain 1 only tell that a record was found, not which one.
const Getter kGetters[] = {
    {"unit", [](s32 id) { auto r = batUnitRecordGet(id); return r ? (s64)r->maxHp : -1; }},
    {"tec", [](s32 id) { auto r = tecRecordGet(id); return r ? (s64)r->power : -1; }},
    {"keys", [](s32 id) { auto r = tableKeyRowGet(id); return r ? (s64)r->technique[0] : -1; }},
    {"effects", [](s32 id) { auto r = effectIdListGet(id); return r ? (s64)r->technique[0] : -1; }},
    {"pairs", [](s32 id) { auto r = slotPairRowGet(id); return r ? (s64)r->part[0].model : -1; }},
    {"ether", [](s32 id) { return etherRecordGet(id) ? 1 : -1; }},
    {"skill", [](s32 id) { return skillRecordGet(id) ? 1 : -1; }},
    {"accessory", [](s32 id) { return accessoryRecordGet(id) ? 1 : -1; }},
    {"item", [](s32 id) { return usableItemRecordGet(id) ? 1 : -1; }},
    {"secret", [](s32 id) { return dataBoxSecretKeyRecordGet(id) ? 1 : -1; }},
    {"keyitem", [](s32 id) { return dataBoxKeyItemRecordGet(id) ? 1 : -1; }},
    {"pair", [](s32 id) { return pairLinkGet(id) ? 1 : -1; }},
    {"level", [](s32 id) { return attackLevelRecordGet(id) ? 1 : -1; }},
    {"target", [](s32 id) { return attackTargetRecordGet(id) ? 1 : -1; }},
    {"reward", [](s32 id) { auto r = enemyRewardRecordGet(id); return r ? (s64)r->experience : -1; }},
    {"growth", [](s32 id) { auto r = growthRecordGet(id); return r ? (s64)r->accumulator[0] : -1; }},
    {"strings", [](s32 id) { return stringOffsetsGet(id) ? 1 : -1; }},
};

// An unknown name fails the test and gives -2, so a misspelt name cannot pass for the -1 of a
// refused id.
s64 get(const char *name, s32 id) {
  for (const Getter &g : kGetters)
    if (!strcmp(g.name, name)) return g.value(id);
  ADD_FAILURE() << name;
  return -2;
}

TEST_F(Batdat, EachGetterTakesItsIdsAndNoMore) {
  // Many values are derived from the id, so a record read one row off shows up: maxHp is 1000 +
  // id, a key row's first technique 200 + row, a reward's experience 100 x id (14300 for 143).
  // Rewards begin at 16, so 15 answers none although it is a valid unit id.
  static const struct {
    const char *getter;
    s32 id;
    s64 value;  // -1 none
  } kCases[] = {
      {"unit", 0, -1},         {"unit", 1, 1001},      {"unit", 15, 1015},     {"unit", 16, 1016},
      {"unit", 140, 1140},     {"tec", 0, -1},         {"tec", -3, -1},        {"tec", 1, 1},
      {"tec", zt::BATDAT_TECS, zt::BATDAT_TECS},       {"tec", zt::BATDAT_TECS + 1, -1},  // the next table
      {"keys", 1, 201},        {"keys", zt::BATDAT_KEY_ROWS, 200 + zt::BATDAT_KEY_ROWS},
      {"keys", zt::BATDAT_KEY_ROWS + 1, -1},           {"keys", 0, -1},
      {"effects", zt::BATDAT_EFFECT_LISTS, zt::BATDAT_EFFECT_LISTS},
      {"effects", zt::BATDAT_EFFECT_LISTS + 1, -1},    {"pairs", 15, 15},      {"pairs", 16, -1},
      {"ether", 109, 1},       {"ether", 110, -1},     {"skill", 104, 1},      {"skill", 105, -1},
      {"accessory", 40, 1},    {"accessory", 41, -1},  {"item", 1, 1},         {"item", 41, -1},
      {"secret", 99, 1},       {"secret", 100, -1},    {"keyitem", 99, 1},     {"keyitem", 100, -1},
      {"pair", 16, 1},         {"pair", 17, -1},       {"level", 21, 1},       {"level", 22, -1},
      {"target", 10, 1},       {"target", 11, -1},     {"reward", 15, -1},     {"reward", 16, 1600},
      {"reward", 143, 14300},  {"reward", 144, -1},    {"growth", 15, 15},     {"growth", 16, -1},
      {"growth", 0, -1},       {"strings", zt::BATDAT_STRINGS, 1},               {"strings", 0, -1},
  };
  for (const auto &c : kCases) EXPECT_EQ(get(c.getter, c.id), c.value) << c.getter << " " << c.id;
  // The experience table comes as a bare array that the caller indexes, without an id check.
  ASSERT_NE(dataExpTblGet(), nullptr);
  EXPECT_EQ(dataExpTblGet()[5], 50);
}

TEST_F(Batdat, ACopyIsThePartyRecordOfTheMemberTurnControlNames) {
  static const struct {
    s32 member;
    s64 hp;
  } kCases[] = {{5, 1005}, {2, 1002}, {15, 1015}, {1, -1}, {0, -1}, {16, -1}};
  // Ids 141 and 300 have no record of their own: both lead to the party member stored as an s32 at
  // byte 88 of tgtSelectState. Member 5 gives 1005. Members 1 and 16 give none, although units 1
  // and 16 can be had by their own ids.
  for (const auto &c : kCases) {
    const s32 word = c.member;
    memcpy((u8 *)&tgtSelectState + 88, &word, 4);
    EXPECT_EQ(get("unit", 141), c.hp) << c.member;
    EXPECT_EQ(get("unit", 300), c.hp) << c.member;
  }
}

TEST_F(Batdat, TextsByIdAndSelector) {
  // For the record texts, selector 0 is the name and 1 the description; the plain strings answer
  // at 1 and not at 0. The getters' names do not tell their table: itemTextGet reads accessories,
  // hitActionTextGet items and statusTextGet skills.
  static const struct {
    const char *(*get)(s32, s32);
    s32 id, which;
    const char *text;  // null none
  } kCases[] = {
      {battleLookupTextGet, 3, 0, "ether 3"},     {battleLookupTextGet, 3, 1, "ether 3 text"},
      {battleLookupTextGet, 3, 2, nullptr},       {battleLookupTextGet, 110, 0, nullptr},
      {itemTextGet, 40, 0, "accessory 40"},       {statusTextGet, 104, 1, "skill 104 text"},
      {hitActionTextGet, 7, 0, "item 7"},         {dataBoxCategory4TextGet, 99, 0, "secret 99"},
      {dataBoxCategory3TextGet, 1, 1, "keyitem 1 text"}, {pairLinkTextGet, 16, 0, "pair 16"},
      {calcLevelTextGet, 21, 0, "level 21"},      {tgtIdTextGet, 10, 1, "target 10 text"},
      {tableStringGet, 2, 1, "string 2"},         {tableStringGet, 2, 0, nullptr},
      {tableStringGet, zt::BATDAT_STRINGS + 1, 1, nullptr},
  };
  for (const auto &c : kCases) {
    const char *t = c.get(c.id, c.which);
    if (!c.text)
      EXPECT_EQ(t, nullptr) << c.id << " " << c.which;
    else
      EXPECT_STREQ(t ? t : "(none)", c.text) << c.id << " " << c.which;
  }
  // Id 0 gives an empty text, not null, so a caller can print it; 141 has a record through the
  // party member but no name.
  EXPECT_STREQ(batUnitNameGet(0), "");
  EXPECT_STREQ(batUnitNameGet(7), "party 7");
  EXPECT_STREQ(batUnitNameGet(140), "enemy 140");
  EXPECT_EQ(batUnitNameGet(141), nullptr);
  EXPECT_EQ(batUnitNameGet(-1), nullptr);
}

TEST_F(Batdat, ATextLeavingTheImageIsNone) {
  std::string f = zt::batdat_us();
  const u32 ether = zt::batdat_word(f, BAT_ETHER);
  // An ether record is 12 bytes long and opens with two s16 offsets, the name's and then the
  // description's. One value leads past the end of the image, the other before its start.
  const s16 far = 0x7FFF, before = -0x7FFF;
  memcpy(&f[ether], &far, 2);                // record 1's name
  memcpy(&f[ether + 12 + 2], &before, 2);    // record 2's description
  // The last string loses its ending zero.
  f.pop_back();
  // Bad text offsets do not get the image refused; the text getters answer none for them one by
  // one.
  ASSERT_TRUE(take(f));
  EXPECT_EQ(battleLookupTextGet(1, 0), nullptr);
  EXPECT_EQ(battleLookupTextGet(2, 1), nullptr);
  // The refusal is per text: record 2 lost its description but keeps its name.
  EXPECT_STREQ(battleLookupTextGet(2, 0), "ether 2");
  EXPECT_EQ(tableStringGet(zt::BATDAT_STRINGS, 1), nullptr);
  EXPECT_STREQ(tableStringGet(1, 1), "string 1");
}

TEST_F(Batdat, ABadImageIsRefusedAndEveryGetterAnswersNone) {
  const std::string good = zt::batdat_us();
  const u32 size = (u32)good.size();
  static const struct {
    const char *what;
    int word;
    s64 value;  // -1: cut the file to 40 bytes
  } kCases[] = {
      {"an offset past the end", BAT_TEC, 0},
      {"the strings' offset past the end", BAT_STRINGS, 0},
      {"the ether table's 109 records pass the end", BAT_ETHER, 0},
      {"a header cut short", 0, -1},
  };
  for (const auto &c : kCases) {
    std::string f = good;
    // An ether offset of size - 12 * 108 lies inside the image but leaves room for 108 of the 109
    // records, so the check has to count the table's length and not just its start. The other
    // words get size + 4, which is past the end by itself.
    if (c.value < 0) f.resize(40);
    else if (c.word == BAT_ETHER) zt::batdat_set_word(f, c.word, size - 12 * 108);
    else zt::batdat_set_word(f, c.word, size + 4);
    // A good image goes in first, so the getters have tables to lose; otherwise their silence
    // below would prove nothing about the refusal.
    ASSERT_TRUE(take(good));
    // The steps of take() are repeated here because it captures stderr for itself, and the message
    // is needed below.
    memset(brokenEnemyBuf, 0, sizeof brokenEnemyBuf);
    memcpy(brokenEnemyBuf + BATDAT_IMAGE_AT, f.data(), f.size());
    zt::StderrCapture err;
    EXPECT_FALSE(batdat_accept_for_tests((u32)f.size())) << c.what;
    EXPECT_NE(err.take().find("batdat.us"), std::string::npos) << c.what;
    // Id 1 alone would say nothing about the rewards, which answer none below 16 even with a good
    // image.
    for (const Getter &g : kGetters)
      for (s32 id : {1, 16, 20}) EXPECT_EQ(g.value(id), -1) << c.what << ": " << g.name << " " << id;
    EXPECT_EQ(dataExpTblGet(), nullptr);
    EXPECT_EQ(batUnitNameGet(1), nullptr);
    EXPECT_EQ(tableStringGet(1, 1), nullptr);
  }
}

class BatdatOnDisc : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
  }
  void TearDown() override {
    table_rows_for_tests(nullptr);
    zglCdReset();
    Game2CdDisc::TearDown();
  }
};

TEST_F(BatdatOnDisc, TheFileIsReadFromTheBattleDesignersFolder) {
  // Static, so the text behind the pointer is still there until TearDown passes null.
  static const std::string rows = zt::game2_table_rows();
  table_rows_for_tests(rows.c_str());
  zt::StderrCapture err;
  ASSERT_EQ(dataBatDatLoad(), 1);
  const std::string file = zt::batdat_us();
  EXPECT_NE(err.take().find("battle: read btl_data\\batdat.us (" + std::to_string(file.size()) + " bytes)"),
            std::string::npos);
  EXPECT_EQ(memcmp(brokenEnemyBuf + BATDAT_IMAGE_AT, file.data(), file.size()), 0);
  EXPECT_EQ(get("reward", 143), 14300);
  // Without the folder's name nothing is read and the getters answer none.
  table_rows_for_tests("");
  zt::StderrCapture unset;
  // A failed load also drops the tables of the earlier one, which answered 14300 for the same id.
  EXPECT_EQ(dataBatDatLoad(), 0);
  EXPECT_NE(unset.take().find("battle designer's data folder is not set"), std::string::npos);
  EXPECT_EQ(get("reward", 143), -1);
}

// The quantity tables are global and keep their counts between tests, so each test starts from
// zeroed ones.
struct ItemBox : testing::Test {
  void SetUp() override {
    for (s32 c = 1; c <= 4; ++c) memset(dataBoxPtrGet(c), 0, DATA_BOX_ENTRIES * sizeof(u16));
  }
};

TEST_F(ItemBox, EachCategoryCountsInItsOwnTable) {
  static const struct {
    s32 (*inc)(s32);
    s32 (*dec)(s32);
    s32 (*chk)(s32);
    u16 *table;
  } kCases[] = {
      {dataBoxIncCategory1, dataBoxDecCategory1, dataBoxChkCategory1, dataBoxQuantityTable1},
      {dataBoxIncCategory2, dataBoxDecCategory2, dataBoxChkCategory2, dataBoxQuantityTable2},
      {dataBoxIncCategory3, dataBoxDecCategory3, dataBoxChkCategory3, dataBoxQuantityTable3},
      {dataBoxIncCategory4, dataBoxDecCategory4, dataBoxChkCategory4, dataBoxQuantityTable4},
  };
  for (size_t k = 0; k < 4; ++k) {
    const auto &c = kCases[k];
    EXPECT_EQ(dataBoxPtrGet((s32)k + 1), c.table);
    for (int i = 0; i < 99; ++i) ASSERT_EQ(c.inc(9), 1) << k;
    EXPECT_EQ(c.inc(9), 0) << "a 100th item: " << k;
    EXPECT_EQ(c.chk(9), 99);
    // Ids count from 1, so id 9 is index 8.
    EXPECT_EQ(c.table[8], 99);
    EXPECT_EQ(c.dec(10), 0) << "removing from 0";
    EXPECT_EQ(c.dec(9), 1);
    EXPECT_EQ(c.chk(9), 98);
    // Catches a category wired to another one's table. The count is zeroed afterwards, or the next
    // category's round would find it here.
    for (size_t o = 0; o < 4; ++o)
      if (o != k) EXPECT_EQ(kCases[o].table[8], 0) << k << " " << o;
    c.table[8] = 0;
  }
  dataBoxQuantityTable2[0] = 300;  // from a save
  // A stored count above the limit is read as 99, and adding to it is refused.
  EXPECT_EQ(dataBoxChkCategory2(1), 99);
  EXPECT_EQ(dataBoxIncCategory2(1), 0);
  EXPECT_EQ(dataBoxPtrGet(0), nullptr);
  EXPECT_EQ(dataBoxPtrGet(5), nullptr);
  EXPECT_EQ(dataBoxInc(5, 1), 0);
  EXPECT_EQ(dataBoxChk(0, 1), 0);
  // Id 256 would be index 255, which exists in the array but belongs to no id, so it is refused
  // and the entry stays 0.
  EXPECT_EQ(dataBoxInc(1, 256), 0);
  EXPECT_EQ(dataBoxQuantityTable1[255], 0);
}

TEST_F(ItemBox, ClearingEmptiesTheIndexesInUse) {
  for (s32 c = 1; c <= 4; ++c)
    for (u32 i = 0; i < DATA_BOX_ENTRIES; ++i) dataBoxPtrGet(c)[i] = 7;
  dataBoxClearAll();
  for (s32 c = 1; c <= 4; ++c) {
    // 255 entries of two bytes make the 510 bytes; the last entry keeps the 7 it was filled with.
    for (u32 i = 0; i < 255; ++i) ASSERT_EQ(dataBoxPtrGet(c)[i], 0) << c << " " << i;
    EXPECT_EQ(dataBoxPtrGet(c)[255], 7) << "510 bytes are cleared";
  }
}

}  // namespace
