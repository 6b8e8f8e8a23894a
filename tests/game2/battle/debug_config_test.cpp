// The battle's debug configuration screen over a pad double: the row
// cursor wraps, values step and wrap inside their rows' ranges, circle on
// the first row starts the battle with the party places, learn-all fills
// what it names and stops the item counts at 99.
#include "game2/battle/debug_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/scene.h"
#include "game2/battle/turn.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "common/formats/table_rows.h"
#include "support/capture.h"
#include "battle_turn_rig.h"

namespace {

struct DebugConfig : testing::Test {
  SlotRecord records[BATTLE_SLOTS];
  u16 box1[DATA_BOX_ENTRIES], box2[DATA_BOX_ENTRIES];
  BattleSpawnRow places[OV01_PARTY_TABLE_ROWS];
  PartyStatusBlock block;
  s32 think = 0;
  u32 mapData = 0, script = 0;  // circle in mode 1 may load a think script
  void SetUp() override {
    mapData = gameWork.mapDataBuffer;
    script = gameWork.scriptImage;
    memcpy(records, slotRecordTable, sizeof records);
    memcpy(box1, dataBoxPtrGet(1), sizeof box1);
    memcpy(box2, dataBoxPtrGet(2), sizeof box2);
    memcpy(places, ov01PartyListGet(), sizeof places);
    block = *ptGetStatusBlock();
    think = thinkNoGet();
    battleConfigState = BattleConfigState{};
    battleConfigState.unitIndex = 1;
    battleConfigState.gattai = 1;
    PadData[0] = PadPort{};
  }
  void TearDown() override {
    memcpy(slotRecordTable, records, sizeof records);
    memcpy(dataBoxPtrGet(1), box1, sizeof box1);
    memcpy(dataBoxPtrGet(2), box2, sizeof box2);
    memcpy(ov01PartyListGet(), places, sizeof places);
    *const_cast<PartyStatusBlock *>(ptGetStatusBlock()) = block;
    thinkNoSet(think);
    PadData[0] = PadPort{};
    gameWork.mapDataBuffer = mapData;
    gameWork.scriptImage = script;
  }
  static s32 frame(u16 repeat, u16 pressed = 0) {
    PadData[0].repeatA = repeat;
    PadData[0].pressedA = pressed;
    const s32 r = configMenuFrame(1);
    PadData[0].repeatA = PadData[0].pressedA = 0;
    return r;
  }
};

TEST_F(DebugConfig, UpOnTheFirstRowSelectsTheLastAndAChangedRowResetsTheColumn) {
  zt::StderrCapture quiet;
  EXPECT_EQ(frame(ZGL_PAD_UP), 0);
  EXPECT_EQ(battleConfigState.mainRow, 19);
  EXPECT_EQ(frame(ZGL_PAD_DOWN), 0);
  EXPECT_EQ(battleConfigState.mainRow, 0);
  battleConfigState.mainColumn = 3;
  frame(ZGL_PAD_DOWN);
  EXPECT_EQ(battleConfigState.mainColumn, 0);
  // The equip page's seven rows.
  battleConfigState.page = 1;
  frame(ZGL_PAD_UP);
  EXPECT_EQ(battleConfigState.equipRow, 6);
}

TEST_F(DebugConfig, ValuesStepAndWrapInsideTheirRows) {
  zt::StderrCapture quiet;
  struct Case {
    const char *what;
    s32 row, before;
    s32 BattleConfigState::*field;
    u16 repeat;
    s32 after;
  };
  const Case cases[] = {
      {"R1 on the think row adds 10", 1, 5, &BattleConfigState::thinkNo, ZGL_PAD_R1, 15},
      {"right at 999 wraps to 0", 1, 999, &BattleConfigState::thinkNo, ZGL_PAD_RIGHT, 0},
      {"left at 0 wraps to 999", 2, 0, &BattleConfigState::monsSetNo, ZGL_PAD_LEFT, 999},
      {"the member mask stays within 0-1023", 18, 1023, &BattleConfigState::member, ZGL_PAD_RIGHT, 0},
      {"the combined attack 1-81", 17, 1, &BattleConfigState::gattai, ZGL_PAD_LEFT, 81},
      {"a flag 0-1", 9, 1, &BattleConfigState::plMuteki, ZGL_PAD_RIGHT, 0},
  };
  for (const Case &c : cases) {
    battleConfigState.mainRow = c.row;
    battleConfigState.*c.field = c.before;
    frame(c.repeat);
    EXPECT_EQ(battleConfigState.*c.field, c.after) << c.what;
  }
  EXPECT_EQ(thinkNoGet(), 0) << "the think number is the battle's";
  EXPECT_EQ(configPlMutekiGet(), 0);
  // A place's member key and position stay in 0-15 and 0-31.
  battleConfigState.mainRow = 3;
  ov01PartyListGet()[0].key = 15;
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(ov01PartyListGet()[0].key, 0);
  battleConfigState.mainRow = 8;
  ov01PartyListGet()[2].position = 40;  // outside: taken as 0
  frame(ZGL_PAD_LEFT);
  EXPECT_EQ(ov01PartyListGet()[2].position, 31);
}

// The equip page's skill row: circle steps the place 1-4 (then 1 again),
// left and right the place's equipped skill within 0-64.
TEST_F(DebugConfig, TheEquipSkillRowStepsAPlacesSkillWithinItsRange) {
  zt::StderrCapture quiet;
  battleConfigState.page = 1;
  battleConfigState.equipRow = 0;
  battleConfigState.unitIndex = 2;
  u8 *skills = battleSlotTable[1].record.skills;
  memset(skills, 0, 4);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(std::vector<u8>(skills, skills + 4), (std::vector<u8>{0, 0, 0, 0})) << "column 0 edits nothing";
  frame(0, ZGL_PAD_CIRCLE);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(skills[0], 1);
  frame(0, ZGL_PAD_CIRCLE);
  frame(ZGL_PAD_LEFT);  // 0 wraps to 64
  EXPECT_EQ(skills[1], 64);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(skills[1], 0);
  skills[3] = 200;  // outside: taken as 0
  frame(0, ZGL_PAD_CIRCLE);
  frame(0, ZGL_PAD_CIRCLE);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(skills[3], 1);
  frame(0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(battleConfigState.equipColumn, 1);
}

// The equip page's costume row steps the member's costume file within the
// members' files and shows it by the file list's name.
TEST_F(DebugConfig, TheCostumeRowStepsTheMembersFileAndShowsItsName) {
  zt::StderrCapture quiet;
  table_rows_for_tests("file_group 0/17 arlen_coat\nfile_group 0/40 arlen_last\n");
  PartyStatusBlock *b = const_cast<PartyStatusBlock *>(ptGetStatusBlock());
  battleConfigState.page = 1;
  battleConfigState.equipRow = 3;
  struct Case {
    s32 unit;
    u32 before;
    u16 repeat;
    u32 after;
    const char *name;
  } cases[] = {
      {1, 0x10010, ZGL_PAD_RIGHT, 0x10011, "arlen_coat"},
      {1, 0x10028, ZGL_PAD_RIGHT, 0x10001, "NULL"},  // wraps; no name listed
      {1, 0x10001, ZGL_PAD_LEFT, 0x10028, "arlen_last"},
      {1, 0x14002, ZGL_PAD_RIGHT, 0x10002, "NULL"},  // outside: taken as the first, then stepped
      {7, 0x10010, ZGL_PAD_RIGHT, 0x10011, "arlen_coat"},
  };
  for (const Case &c : cases) {
    battleConfigState.unitIndex = c.unit;
    b->modelIds[c.unit - 1] = c.before;
    frame(c.repeat);
    EXPECT_EQ(b->modelIds[c.unit - 1], c.after) << c.unit << " " << std::hex << c.before;
    EXPECT_STREQ(unitClothNameGet(c.unit), c.name) << c.unit << " " << std::hex << c.before;
  }
  // Units without a costume in the block: the row changes nothing.
  const PartyStatusBlock before = *b;
  battleConfigState.unitIndex = 8;
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(memcmp(&before, b, sizeof before), 0);
  for (s32 unit : {0, 8, 11}) EXPECT_STREQ(unitClothNameGet(unit), "NULL") << unit;
  table_rows_for_tests(nullptr);
}

TEST_F(DebugConfig, CircleOnTheFirstRowStartsTheBattleWithThePlaces) {
  zt::StderrCapture said;
  for (s32 i = 0; i < 3; ++i) ov01PartyListGet()[i].key = 11 + i;
  EXPECT_EQ(frame(0), 0);
  EXPECT_EQ(frame(0, ZGL_PAD_CIRCLE), 1);
  for (s32 i = 0; i < 3; ++i) EXPECT_EQ(ptGetStatusBlock()->frontIds[i], 11 + i);
  EXPECT_NE(said.take().find("battle: configuration screen starts the battle"), std::string::npos);
  // Circle on other rows starts nothing.
  battleConfigState.mainRow = 1;
  EXPECT_EQ(frame(0, ZGL_PAD_CIRCLE), 0);
}

TEST_F(DebugConfig, LearnAllFillsMembersAndStopsItemsAtNinetyNine) {
  zt::StderrCapture quiet;
  dataBoxClearAll();
  for (s32 n = 0; n < 50; ++n) dataBoxIncCategory1(3);
  configLearnAllApply();
  EXPECT_EQ(dataBoxChkCategory1(3), 99);
  EXPECT_EQ(dataBoxChkCategory1(40), 99);
  EXPECT_EQ(dataBoxChkCategory2(1), 99);
  EXPECT_EQ(dataBoxChkCategory1(41), 0) << "items 1-40 only";
  for (s32 key : {1, 10}) {
    const SlotRecord *s = slotRecordByIndex(key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ethers[58 / 8] & (1u << (58 % 8)), 1u << (58 % 8)) << "ether 59";
    EXPECT_EQ(s->pairs, 0xFFFF);
  }
  EXPECT_NE(slotRecordByIndex(2)->marks & (1u << 3), 0u) << "member 2's mark 4";
  // The learned-skill mask: place 1 the highest byte.
  unitLearnMaskSet(1, 0x12345678);
  EXPECT_EQ(unitLearnMaskGet(1), 0x12345678u);
  EXPECT_EQ(unitLearnMaskGet(0), 0u);
  EXPECT_EQ(unitLearnMaskGet(16), 0u);
}

}  // namespace

namespace {

// The level row over the demo data's tables (level n needs 10 n; member 1's
// growth accumulators start at 1, its attack's target set to 999 here).
struct DebugLevel : zt::BattleTurnRig {
  SlotRecord kept[BATTLE_SLOTS];
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    memcpy(kept, slotRecordTable, sizeof kept);
    const_cast<GrowthRecord *>(growthRecordGet(1))->target[0] = 999;
  }
  void TearDown() override {
    memcpy(slotRecordTable, kept, sizeof kept);
    zt::BattleTurnRig::TearDown();
  }
  static BattleEntry &slot() { return battleSlotTable[0]; }
  static void spoil() {
    slot().record.level = 50;
    slot().record.physAttack = 500;
    slot().record.maxHp = 7;
    slot().hp = 1;
    slotRecordTable[0].growth[0] = 900;
    slotRecordTable[0].experienceNeeded = 5;
  }
};

TEST_F(DebugLevel, ALevelIsGrownFromTheUnitRecordAndOneOutsideItsRangeKeepsTheValues) {
  BatUnitRecord *base = const_cast<BatUnitRecord *>(batUnitRecordGet(1));
  ASSERT_NE(base, nullptr);
  base->level = 0;
  base->physAttack = 0;
  struct Case {
    const char *what;
    s32 base_level, level;
    bool set;
    s32 attack, accumulator, need;
  } cases[] = {
      // Three steps of about 20 toward 999: 1033/50, 1022/50, 1012/50.
      {"level 3 from the record's 0", 0, 3, true, 60, 61, 30},
      {"the record's own level: its values", 0, 0, true, 0, 1, 0},
      // Raised first, then stepped, as a level-up does: at 99 one level is
      // left, d = 99825 / 50 = 1996, the attack stops at its cap.
      {"98 to 99", 98, 99, true, 999, 1997, 990},
      {"below the record's level", 5, 3, false, 500, 900, 5},
      {"past 99", 0, 100, false, 500, 900, 5},
  };
  for (const Case &c : cases) {
    spoil();
    base->level = (s8)c.base_level;
    unitSetLevel(1, c.level);
    EXPECT_EQ(slot().record.level, c.set ? c.level : 50) << c.what;
    EXPECT_EQ(slot().record.physAttack, c.attack) << c.what;
    EXPECT_EQ(slotRecordTable[0].growth[0], c.accumulator) << c.what;
    EXPECT_EQ(slotRecordTable[0].experienceNeeded, c.need) << c.what;
    EXPECT_EQ(slot().record.maxHp, c.set ? base->maxHp : 7) << c.what;
    EXPECT_EQ(slot().hp, c.set ? base->maxHp : 1) << c.what;
  }
  base->level = 0;
}

TEST_F(DebugLevel, TheLevelRowStepsFromTheRecordsLevelAndWrapsAt99) {
  BatUnitRecord *base = const_cast<BatUnitRecord *>(batUnitRecordGet(1));
  ASSERT_NE(base, nullptr);
  base->level = 4;
  battleConfigState = BattleConfigState{};
  battleConfigState.page = 1;
  battleConfigState.equipRow = 5;
  battleConfigState.unitIndex = battleConfigState.gattai = 1;
  slot().record.level = 4;
  auto press = [](u16 repeat) {
    PadData[0] = PadPort{};
    PadData[0].repeatA = repeat;
    configMenuFrame(1);
    PadData[0] = PadPort{};
  };
  zt::StderrCapture quiet;
  press(ZGL_PAD_RIGHT);
  EXPECT_EQ(slot().record.level, 5);
  EXPECT_EQ(slotRecordTable[0].experienceNeeded, 50);
  press(ZGL_PAD_LEFT);
  press(ZGL_PAD_LEFT);
  EXPECT_EQ(slot().record.level, 99) << "left at the record's level wraps";
  press(ZGL_PAD_RIGHT);
  EXPECT_EQ(slot().record.level, 4) << "right at 99 back to the record's";
  base->level = 0;
  battleConfigState = BattleConfigState{};
}

}  // namespace
