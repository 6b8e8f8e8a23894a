// Button combos into command keys, their checks and costs, the menu
// panels, the battle's pad with the virtual pad on, and the cursors'
// selection over the unit table.
#include "game2/battle/key_cmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/battle/gr.h"
#include "common/engine/pad_core.h"
#include "game2/battle/batdat.h"
#include "game2/battle/batdat_fixture.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/tables.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/engine/pad.h"
#include "hud_capture.h"
#include "support/capture.h"
#include "support/game2_battle.h"

namespace {

// Short names keep the combo tables below readable.
constexpr u16 SQ = ZGL_PAD_SQUARE, TR = ZGL_PAD_TRIANGLE, CI = ZGL_PAD_CIRCLE, CR = ZGL_PAD_CROSS;
constexpr s32 TEC = 32;
// Places in unitTbl, matching the keys given in SetUp: key 1 at place 0, key 12 at place 1 and key
// 20 at place 3.
constexpr s32 CHAR = 0, MECH = 1, ENEMY = 3;

// Sets up a party of three and two enemies whose commands lead to one plain technique, so the
// result of a test depends on buttons, levels and flags and not on technique data. The pad, the
// key buffer and the unit table are global, so both SetUp and TearDown reset what they touch.
struct KeyCmd : testing::Test {
  BattleEntry e[UNIT_PLACES] = {};
  BattleUnit u[UNIT_PLACES] = {};
  void SetUp() override {
    ASSERT_TRUE(zt::batdat_take(zt::batdat_us()));
    unitInit();
    // One key for each place; a 0 leaves the place without an entry and its unitTbl pointer unset.
    const s16 keys[UNIT_PLACES] = {1, 12, 2, 20, 21, 0, 0, 0};
    for (s32 i = 0; i < UNIT_PLACES; ++i) {
      if (!keys[i]) continue;
      e[i].key = keys[i];
      e[i].hp = 100;
      e[i].record.maxHp = 100;
      u[i].entry = &e[i];
      unitTbl[i] = &u[i];
    }
    // The counts must agree with the keys above: places 0 to 2 are the party, 3 and 4 the enemies.
    unitPlNum = 3;
    unitEnNum = 2;
    // Key 21 is left out because the unit at place 4 serves only as a cursor target and enters no
    // commands.
    for (s16 k : {1, 12, 2, 20}) {
      // The table is handed out as const, so the test writes through a cast. The changes last only
      // until the next SetUp loads the data again.
      CommandKeyRow *row = const_cast<CommandKeyRow *>(tableKeyRowGet(k));
      ASSERT_NE(row, nullptr) << k;
      for (u16 &t : row->technique) t = TEC;
    }
    ASSERT_NE(zt::batdat_tec(TEC), nullptr);
    *zt::batdat_tec(TEC) = TecRecord{};
    // Flag 0x2 aims the technique at the other side, which suits the enemy set as target below.
    zt::batdat_tec(TEC)->targetFlags = 0x2;
    tgtUnitSet(&u[ENEMY]);
    keyBuffClear();
    dataVPadModeSet(0);
    PadData[0] = PadPort{};
  }
  void TearDown() override {
    for (BattleUnit *&p : unitTbl) p = nullptr;
    tgtUnitSet(nullptr);
    PadData[0] = PadPort{};
    dataVPadModeSet(0);
    zt::batdat_take("");
  }
  // Shows the button for a single keyCmdGet call and then clears it, so one call stands for one
  // frame with a new press. A button of 0 is a frame without any.
  s32 press(BattleUnit *unit, u16 button) {
    PadData[0].pressedA = button;
    const s32 k = keyCmdGet(unit);
    PadData[0].pressedA = 0;
    return k;
  }
};

TEST_F(KeyCmd, CombosGiveTheirKeysAndCostsInTableOrder) {
  struct Case {
    const char *what;
    s32 unit, level;
    std::vector<u16> presses;
    // Besides the keys 1 to 10, a result of 0 means nothing entered, 20 means the input has ended
    // and 21 means the press was refused.
    std::vector<s32> keys;  // keyCmdGet after each press
    s32 levelAfter, bufferAfter;
  };
  // In the first row key 8 costs one level, so 3 drops to 2 with three buttons held. Four circles
  // give keys 7 to 10 and pay 0 + 1 + 1 + 1, which uses up all 3 levels. An ended input empties
  // the buffer, a refused press leaves it as it was.
  const Case cases[] = {
      {"square, triangle, circle: key 8 at cost 1", CHAR, 3, {SQ, TR, CI}, {1, 4, 8}, 2, 3},
      {"square, triangle: key 4 at cost 0", CHAR, 3, {SQ, TR}, {1, 4}, 3, 2},
      {"a fourth circle gives key 10", CHAR, 3, {CI, CI, CI, CI}, {7, 8, 9, 10}, 0, 4},
      {"a sixth button matches no combo", CHAR, 3, {SQ, SQ, CI, CI, CI}, {1, 3, 8, 9, 10}, 0, 5},
      {"triangle, triangle, circle", CHAR, 3, {TR, TR, CI}, {2, 5, 8}, 2, 3},
      {"level 0: circle, circle is refused", CHAR, 0, {CI, CI}, {7, 20}, 0, 0},
      {"a mech's circle is refused", MECH, 0, {CI}, {21}, 0, 0},
      {"a mech's square", MECH, 0, {SQ}, {1}, 0, 1},
      {"cross ends the input", CHAR, 3, {SQ, CR}, {1, 20}, 3, 0},
      {"no press: nothing yet", CHAR, 3, {0}, {0}, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    keyBuffClear();
    e[c.unit].actionLevel = (s8)c.level;
    // The count of commands entered decides when a unit is finished, so a value left by the
    // previous case would end this one early.
    e[c.unit].commandsEntered = 0;
    u[c.unit].flags = 0;
    for (size_t i = 0; i < c.presses.size(); ++i) EXPECT_EQ(press(&u[c.unit], c.presses[i]), c.keys[i]) << i;
    EXPECT_EQ(e[c.unit].actionLevel, c.levelAfter);
    EXPECT_EQ(keyBuffIdx, c.bufferAfter);
  }
  // A sixth button: the buffer takes it, no combo has six, so it is taken back.
  e[CHAR].actionLevel = 3;
  e[CHAR].commandsEntered = 0;
  keyBuffClear();
  // Fills the buffer directly, which enters the five buttons without paying for the keys on the
  // way.
  for (u16 b : {SQ, SQ, CI, CI, CI}) ASSERT_TRUE(keyBuffSet(&u[CHAR], b));
  // A level is left to spend, so the 21 below comes from the failed combo and not from a missing
  // level.
  e[CHAR].actionLevel = 1;
  EXPECT_EQ(press(&u[CHAR], CI), 21);
  EXPECT_EQ(keyBuffIdx, 5);
}

TEST_F(KeyCmd, ChecksCostsAndTheBufferLimits) {
  // Keys 8-10 cost one level, 1-7 none; mechs and enemies pay nothing.
  const s32 costs[11] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
  for (s32 k = 0; k <= 10; ++k) {
    EXPECT_EQ(keyCmdApGet(&u[CHAR], k), costs[k]) << k;
    EXPECT_EQ(keyCmdApGet(&u[MECH], k), 0) << k;
    EXPECT_EQ(keyCmdApGet(&u[ENEMY], k), 0) << k;
  }
  // A key past the last one costs nothing and is not an error.
  EXPECT_EQ(keyCmdApGet(&u[CHAR], 11), 0);
  e[CHAR].actionLevel = 0;
  // keyCmdChk gives 0 for a command that can be entered, 1 for one that is barred at the moment
  // and 2 for one that has no technique.
  EXPECT_EQ(keyCmdChk(&u[CHAR], 8, &u[ENEMY]), 1) << "below the cost";
  EXPECT_EQ(keyCmdChk(&u[CHAR], 7, &u[ENEMY]), 0);
  e[CHAR].actionLevel = 1;
  EXPECT_EQ(keyCmdChk(&u[CHAR], 8, &u[ENEMY]), 0);
  e[ENEMY].record.flags |= 0x4000;  // untargetable: nothing applies
  EXPECT_EQ(keyCmdChk(&u[CHAR], 8, &u[ENEMY]), 1);
  EXPECT_EQ(keyCmdChk(&u[CHAR], 1, &u[ENEMY]), 1);
  e[ENEMY].record.flags = 0;
  e[CHAR].status[1] = 0x200;  // no key input under this status
  EXPECT_EQ(keyCmdChk(&u[CHAR], 7, &u[ENEMY]), 1);
  // Cleared before the table is changed, as the status would otherwise hide the results that
  // follow.
  e[CHAR].status[1] = 0;
  CommandKeyRow *row = const_cast<CommandKeyRow *>(tableKeyRowGet(1));
  // Index 6 is key 7, as the row starts at key 1.
  row->technique[6] = 0;
  EXPECT_EQ(keyCmdChk(&u[CHAR], 7, &u[ENEMY]), 2) << "no technique";
  // Key 1 stands for key 3's technique, else key 4's.
  row->technique[2] = 0;
  // Key 3 is gone but key 4 still has its technique, so key 1 stays open; only when both are gone
  // does it report 2.
  EXPECT_EQ(keyCmdChk(&u[CHAR], 1, &u[ENEMY]), 0);
  row->technique[3] = 0;
  EXPECT_EQ(keyCmdChk(&u[CHAR], 1, &u[ENEMY]), 2);

  keyBuffClear();
  for (s32 i = 0; i < KEY_BUFF_ENTRIES; ++i) EXPECT_EQ(keyBuffSet(&u[CHAR], SQ), 1);
  EXPECT_EQ(keyBuffSet(&u[CHAR], SQ), 0) << "eight at most";
  // Eight squares match no combo and give the refusal code, while an empty buffer gives 0, the
  // same as no press.
  EXPECT_EQ(keyBuffChk(&u[CHAR], nullptr), 21);
  keyBuffClear();
  EXPECT_EQ(keyBuffChk(&u[CHAR], nullptr), 0);
  EXPECT_EQ(keyBuffSet(&u[CHAR], CR), 0) << "not a combo button";
  EXPECT_EQ(keyBuffSet(&u[MECH], CI), 0);
  // Neither refused button took a place in the buffer.
  EXPECT_EQ(keyBuffIdx, 0);
  keyBuffSet(&u[CHAR], TR);
  keyBuffSet(&u[CHAR], SQ);
  const KeyCmdRow *r = nullptr;
  // Order matters: triangle then square is key 6, while square then triangle is key 4. The
  // matching row comes back through the second argument, which may be null when it is not wanted.
  EXPECT_EQ(keyBuffChk(&u[CHAR], &r), 6);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cost, 0);
}

TEST_F(KeyCmd, AfterOneCommandAUnitFinishesUnlessACharacterHasLevelsLeft) {
  e[ENEMY].commandsEntered = 0;
  EXPECT_EQ(press(&u[ENEMY], CI), 7);
  EXPECT_EQ(press(&u[ENEMY], CI), 20) << "an enemy enters one command";
  // Two levels would pay for key 8, so only the flag set below can end the input.
  e[CHAR].actionLevel = 2;
  e[CHAR].commandsEntered = 0;
  keyBuffClear();
  EXPECT_EQ(press(&u[CHAR], CI), 7);
  u[CHAR].flags |= UNIT_RING_EMPTY;
  EXPECT_EQ(press(&u[CHAR], CI), 20) << "flag 0x800 ends it";
  EXPECT_EQ(keyBuffIdx, 0);
  // The opening presses of keys 1 and 2 do not count as commands.
  u[CHAR].flags = 0;
  // At level 0 one counted command ends the input. The first square gives key 1 uncounted, the
  // second gives key 3 and counts, and the third gets 20; if key 1 counted, the second square
  // would already be turned away.
  e[CHAR].actionLevel = 0;
  e[CHAR].commandsEntered = 0;
  EXPECT_EQ(press(&u[CHAR], SQ), 1);
  EXPECT_EQ(e[CHAR].commandsEntered, 0);
  EXPECT_EQ(press(&u[CHAR], SQ), 3);
  EXPECT_EQ(press(&u[CHAR], SQ), 20);
}

TEST_F(KeyCmd, WithTheVirtualPadOnEveryKindReadsTheSameWord) {
  // Each field holds a different bit, so the value read shows which field it came from. The 0x80
  // in the fields without the A must not turn up.
  PadData[0].buttonsA = 0x10;
  PadData[0].pressedA = 0x20;
  PadData[0].repeatA = 0x40;
  PadData[0].buttons = PadData[0].pressed = PadData[0].repeat = 0x80;
  EXPECT_EQ(dataPadRead(0), 0x10) << "the set with the stick as directions";
  EXPECT_EQ(dataPadRead(1), 0x20);
  EXPECT_EQ(dataPadRead(2), 0x40);
  dataVPadModeSet(1);
  // The virtual pad has its own bit layout: 0x80 reads back as circle and 0x1 as up. Held, pressed
  // and repeat give the same word, so a virtual button counts as newly pressed on each read.
  dataVPadSet(0x80 | 0x1);
  for (s32 k = 0; k < 3; ++k) EXPECT_EQ(dataPadRead(k), CI | ZGL_PAD_UP) << k;
  // The combo reads the virtual word too.
  e[CHAR].actionLevel = 3;
  dataVPadSet(0x80);
  EXPECT_EQ(keyCmdGet(&u[CHAR]), 7);
  // Makes sure the buffer holds something, so the reset can be seen to empty it as well as to
  // switch the mode off.
  keyBuffSet(&u[CHAR], SQ);
  dataVPadReset();
  EXPECT_EQ(dataVPadModeGet(), 0);
  EXPECT_EQ(keyBuffIdx, 0);
  EXPECT_EQ(dataPadRead(1), 0x20);
}

TEST_F(KeyCmd, PanelsWrapTheirRowsAndOfferOnlyAvailableCodes) {
  zt::StderrCapture quiet;
  const s32 rowsA0[] = {11, 12, 13, 14, 15, 0}, rowsA1[] = {16, 18, 19, 0};
  const s32 rowsB0[] = {11, 12, 17, 15, 0}, rowsB1[] = {16, 18, 0};
  // The loop includes the closing 0 that marks the end of a panel's rows.
  for (s32 i = 0; i < 6; ++i) EXPECT_EQ(dataSlotRowGet(&u[CHAR], 0)[i], rowsA0[i]);
  for (s32 i = 0; i < 4; ++i) EXPECT_EQ(dataSlotRowGet(&u[CHAR], 1)[i], rowsA1[i]);
  for (s32 i = 0; i < 5; ++i) EXPECT_EQ(dataSlotRowGet(&u[MECH], 0)[i], rowsB0[i]);
  for (s32 i = 0; i < 3; ++i) EXPECT_EQ(dataSlotRowGet(&u[MECH], 1)[i], rowsB1[i]);

  menuWepSpPanelReset();
  // Up and down are read from the repeat word, so a held direction keeps moving; left, right and
  // circle are read from the pressed word.
  PadData[0].repeatA = ZGL_PAD_UP;
  EXPECT_EQ(menuWepSpPanelUpdate(&u[CHAR]), 0);
  EXPECT_EQ(menuWepSpPanelCursorGet(), 4) << "up on the first row goes to the last";
  PadData[0].repeatA = ZGL_PAD_DOWN;
  menuWepSpPanelUpdate(&u[CHAR]);
  EXPECT_EQ(menuWepSpPanelCursorGet(), 0) << "and down past the last to the first";
  PadData[0].repeatA = 0;
  PadData[0].pressedA = ZGL_PAD_RIGHT;
  menuWepSpPanelUpdate(&u[CHAR]);
  // The cursor number carries the panel as well as the row: the second panel starts at 16, the
  // first at 0.
  EXPECT_EQ(menuWepSpPanelCursorGet(), 16) << "the other panel's first row";
  EXPECT_EQ(menuWepSpPanelRowCountGet(&u[CHAR]), 3);
  // The right press is still set in PadData, so this second update moves one panel further.
  menuWepSpPanelUpdate(&u[CHAR]);
  EXPECT_EQ(menuWepSpPanelCursorGet(), 0) << "two panels wrap";

  PadData[0].pressedA = CI;
  EXPECT_EQ(menuWepSpPanelUpdate(&u[CHAR]), 11) << "11 is always offered";
  PadData[0].pressedA = 0;
  PadData[0].repeatA = ZGL_PAD_DOWN;
  // Moves from row 0 to row 1, which holds code 12.
  menuWepSpPanelUpdate(&u[CHAR]);
  PadData[0].repeatA = 0;
  PadData[0].pressedA = CI;
  EXPECT_EQ(menuWepSpPanelUpdate(&u[CHAR]), 21) << "no ether learned";
  PadData[0].pressedA = 0;
  EXPECT_EQ(menuWepSpPanelUpdate(&u[CHAR]), 0);
  // The panels hold codes from 11 to 19; anything outside that range is turned down.
  for (s32 code : {0, 10, 20, -1}) EXPECT_EQ(dataSlotKeyTest(&u[CHAR], code), 0) << code;
}

TEST_F(KeyCmd, TheEnemyCursorSelectsAmongTheAbleUnitsOfASideWithWrap) {
  zt::StderrCapture quiet;
  curSelGrpSet(-1, 0x2);
  EXPECT_EQ(curSelGrpGet(), 1) << "neither own side nor self: the enemies";
  curSelGrpSet(-1, 0x1);
  EXPECT_EQ(curSelGrpGet(), 0);
  curSelGrpSet(-1, 0x4);
  EXPECT_EQ(curSelGrpGet(), 0);
  // A group of -1 lets the target flags choose the side. A group given outright wins: 0x1 alone
  // chose group 0 above, but here the result is 1.
  curSelGrpSet(1, 0x1);
  EXPECT_EQ(curSelGrpGet(), 1);

  ASSERT_EQ(curEnProcInit(&u[ENEMY + 1], 1), 1);
  EXPECT_EQ(curMove.count, 2);
  EXPECT_EQ(dataSelectedGet(0), &u[ENEMY + 1]) << "starts on the unit given";
  PadData[0].pressedA = ZGL_PAD_RIGHT;
  // 1 reports that the selection moved and 0 that it did not. The list holds places 3 and 4, so
  // right from the second entry lands on the first.
  EXPECT_EQ(curEnProc(&u[CHAR]), 1);
  EXPECT_EQ(dataSelectedGet(0), &u[ENEMY]) << "right past the last wraps";
  PadData[0].pressedA = ZGL_PAD_LEFT;
  curEnProc(&u[CHAR]);
  EXPECT_EQ(dataSelectedGet(0), &u[ENEMY + 1]);
  PadData[0].pressedA = 0;
  EXPECT_EQ(curEnProc(&u[CHAR]), 0);
  u[ENEMY].flags |= UNIT_OUT;
  // The starting unit is itself out, so the list holds only the enemy at place 4.
  ASSERT_EQ(curEnProcInit(&u[ENEMY], 1), 1);
  EXPECT_EQ(curMove.count, 1) << "a fallen unit is not listed";
  u[ENEMY + 1].flags |= UNIT_OUT;
  // With nobody able the cursor cannot start, and the old selection is dropped so that no fallen
  // unit stays chosen.
  EXPECT_EQ(curEnProcInit(&u[ENEMY], 1), 0);
  EXPECT_EQ(dataSelectedGet(0), nullptr);
}

}  // namespace

namespace {

// Adds the cursor object and the selection state to the units of KeyCmd. TearDown undoes them in
// reverse, so the cursor is gone before the base clears the units it may follow.
struct KeyCursor : KeyCmd {
  void SetUp() override {
    KeyCmd::SetUp();
    ov01ResetAll();
    dataStateReset();
  }
  void TearDown() override {
    effectPosTableSet(nullptr);
    dataStateReset();
    ov01ResetAll();
    KeyCmd::TearDown();
  }
  static void step(CurObj *k) { k->head.update(k); }
};

// Shown on a target, the cursor keeps to the target's marker point (a model
// without the point: the unit's own place) and stays while the unit is out;
// hidden, it draws nothing.
TEST_F(KeyCursor, TheCursorFollowsTheTargetShownAndHidesWithIt) {
  objEnCurCreateAtOrigin();
  // Kept apart from the global because removing the cursor sets curObj to null, and the slot's
  // used flag is still checked after that.
  CurObj *k = curObj;
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->hidden, 1) << "made hidden";
  EXPECT_EQ(k->command, CUR_CMD_NONE);
  // Three different values show a mixed-up axis.
  u[ENEMY].motion.pos[0] = 5, u[ENEMY].motion.pos[1] = 1, u[ENEMY].motion.pos[2] = 7;
  dataTargetShow(&u[ENEMY], 0);
  EXPECT_EQ(k->hidden, 0);
  EXPECT_EQ(k->moving, 1) << "a queued command moves it";
  step(k);
  EXPECT_EQ(k->moving, 0);
  EXPECT_FLOAT_EQ(k->motion.pos[0], 5);
  EXPECT_FLOAT_EQ(k->motion.pos[1], 1);
  EXPECT_FLOAT_EQ(k->motion.pos[2], 7);
  u[ENEMY].motion.pos[0] = 9;
  // The unit moves to 9 and goes out before the same step, so a cursor that still followed it
  // would leave 5.
  u[ENEMY].flags |= UNIT_OUT;
  step(k);
  EXPECT_FLOAT_EQ(k->motion.pos[0], 5) << "a unit out of the fight is not followed";
  u[ENEMY].flags &= ~UNIT_OUT;
  step(k);
  EXPECT_FLOAT_EQ(k->motion.pos[0], 9);

  // The capture is needed only for the draw check, so it is bound here and released right after.
  zt::hud_capture_bind();
  dataTargetHide();
  EXPECT_EQ(k->hidden, 1);
  k->head.draw(k);
  EXPECT_TRUE(zt::hud_words().empty()) << "a hidden cursor draws nothing";
  grPacketBind({});
  objCurRemove();
  EXPECT_EQ(curObj, nullptr);
  EXPECT_FALSE(k->head.flags & OV01_SLOT_USED);
  dataTargetShow(&u[ENEMY], 0);  // no cursor: only the selection
  EXPECT_EQ(curMove.shown, 1);
}

// Toward a position: a hidden cursor is put there at once, a shown one
// glides there and then holds the position's number; without a free slot
// there is no cursor.
TEST_F(KeyCursor, TheCursorMovesToAChosenPositionsPoint) {
  // Table coordinates are hundredths: -300 and 400 become -3 and 4. The row with -1 in its last
  // field closes the table.
  static const EffectPos table[] = {{100, 0, 200, 0}, {-300, 50, 400, 0}, {0, 0, 0, -1}};
  effectPosTableSet(table);
  objEnCurCreate(1, 2, 3);
  CurObj *k = curObj;
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->values[0], 1);
  EXPECT_EQ(k->values[2], 3);
  CurMove m{};
  m.positionMode = 1;
  m.count = 2;
  // selected is an index into number, and number holds the row of the position table. Here index 1
  // leads to row 1.
  m.number[0] = 0, m.number[1] = 1;
  m.selected = 1;
  curMove2Pos(k, &m);
  EXPECT_FLOAT_EQ(k->motion.pos[0], -3) << "hidden: there at once";
  EXPECT_FLOAT_EQ(k->motion.pos[2], 4);
  // The position is already right, but the arrival is recorded only by the updates, so they run
  // until moving clears. The limit keeps a cursor that never arrives from hanging the test.
  s32 frames = 0;
  while (k->moving && frames < 20) step(k), ++frames;
  EXPECT_EQ(k->reached, 1);
  k->hidden = 0;
  m.selected = 0;
  curMove2Pos(k, &m);
  // curMove2Pos only starts the glide of a shown cursor; until the next update it stands at the
  // old place.
  EXPECT_FLOAT_EQ(k->motion.pos[0], -3) << "shown: it glides";
  frames = 0;
  while (k->moving && frames < 20) step(k), ++frames;
  // More than one frame proves that the cursor glided and did not jump.
  EXPECT_GT(frames, 1);
  EXPECT_LT(frames, 20);
  EXPECT_NEAR(k->motion.pos[0], 1, 1e-3);
  EXPECT_NEAR(k->motion.pos[2], 2, 1e-3);
  EXPECT_EQ(k->reached, 0);

  // The removal comes first so that curObj starts out null; the loop then takes the freed slot
  // along with the rest.
  objCurRemove();
  while (objSlotAlloc()) {
  }
  objEnCurCreateAtOrigin();
  EXPECT_EQ(curObj, nullptr);
}

}  // namespace
