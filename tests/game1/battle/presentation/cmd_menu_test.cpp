// The battle command menus: the highlight's wrap and animation, which
// command types a unit may choose and how a refused one greys and buzzes,
// the curve the menu unfolds along, and the ether and item lists' rows.
#include "game1/battle/presentation/cmd_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/hud_rig.h"
#include "game1/engine/pad.h"
#include "game1/world/items.h"
#include "support/console_memory.h"

namespace {

using zt_calc::CalcUnit;

// The menu runs as an object task: a test opens it on the unit, frame() runs its step and drawn()
// its drawing. Both helpers take the first task of the pool, so the menu under test has to head
// that list.
class CmdMenu : public zt_calc::CalcRig {
 protected:
  // The item box and pad are cleared here and in TearDown, so the stock and presses a test sees
  // are its own.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    CalcRig::SetUp();
    objInit();
    menuInitBat();
    zglPacketInit();
    zt_hud::hud_texture(true, 1);
    memset(itmBox, 0, sizeof itmBox);
    dataVPadModeSet(0);
    PadData[0].word2 = {};
    unit.make(2, false);
    place(unit);
  }
  // Closes the menu for tests that leave it open; it also runs after a test that has closed the
  // menu itself.
  void TearDown() override {
    menuCloseBat();
    PadData[0].word2 = {};
    zt_hud::hud_texture(false, 1);
    memset(itmBox, 0, sizeof itmBox);
    CalcRig::TearDown();
  }
  // One frame of the menu with `pad` newly pressed.
  void frame(u16 pad) {
    // The press lasts for this one step. Two calls with the same button are therefore two separate
    // presses, not one held down.
    PadData[0].word2.pressed = pad;
    sTask *t = objTaskPool.list.first;
    ASSERT_NE(t, nullptr);
    menuBatObj(t);
    PadData[0].word2.pressed = 0;
  }
  // Picks the sound calls out of the log in the order they were made, each cut at its closing
  // bracket. The log keeps growing until it is cleared, so tests clear it just before the step
  // they look at.
  static std::vector<std::string> sounds() {
    std::vector<std::string> out;
    std::string all = field_calls_for_tests();
    for (size_t at = 0; (at = all.find("sndSysSePlay(", at)) != std::string::npos; ++at)
      out.push_back(all.substr(at, all.find(')', at) - at + 1));
    return out;
  }
  // Not a plain read: each call draws once and moves the highlight and the unfolding on by a step,
  // so the number of calls matters.
  zt::GifTold drawn() { return zt_hud::hud_sent(menuBatObjDraw, objTaskPool.list.first); }
  CalcUnit unit;
};

TEST_F(CmdMenu, DownOnTheLastRowWrapsAndRestartsTheHighlight) {
  menuOpenBat(unit.u());
  EXPECT_EQ(menuOpenChkBat(), 1);
  // Four presses of down take the highlight from row 0 to row 4, the last. Each move restarts the
  // count, and the five draws that follow run it up to 3, where it holds.
  for (int i = 0; i < 4; ++i) frame(0x4000);
  for (int i = 0; i < 5; ++i) drawn();
  s32 sel = -1, cnt = -1;
  menu_bat_sel_for_tests(&sel, &cnt);
  EXPECT_EQ(sel, 4);
  EXPECT_EQ(cnt, 3) << "the highlight plays four frames and stays";
  field_calls_clear_for_tests();
  frame(0x4000);
  menu_bat_sel_for_tests(&sel, &cnt);
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sndSysSePlay(3)"}));
  frame(0x1000);
  menu_bat_sel_for_tests(&sel, &cnt);
  EXPECT_EQ(sel, 4) << "up from row 0";
  menuCloseBat();
  EXPECT_EQ(menuOpenChkBat(), 0);
}

TEST_F(CmdMenu, CommandTypesAvailableByUnitStatusAndStock) {
  CalcUnit vave, pilot;
  pilot.make(3, false);
  vave.make(18, false);
  // INFO 0x40 makes this unit the machine of the table below, with the pilot as its partner.
  vave.para.INFO = 0x40;
  vave.para.partner = &pilot.para;
  // One filled slot is enough for the ether command, and it need not be the first; menuEtherNumChk
  // counts it as 1.
  unit.para.ether[3] = 5;
  dataItmBoxInc(7);
  struct Case {
    const char *name;
    sObjWork *u;
    s32 type;
    s32 want;
  };
  const Case cases[] = {
      {"never 0", unit.u(), 0, 0},     {"ether slots filled", unit.u(), 1, 1}, {"items in stock", unit.u(), 2, 1},
      {"always 3", unit.u(), 3, 1},    {"a machine's items", vave.u(), 2, 0},  {"a machine without ethers", vave.u(), 1, 0},
      {"unknown 7", unit.u(), 7, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(menuCmdExecChk(c.u, c.type), c.want) << c.name;
  EXPECT_EQ(menuEtherNumChk(unit.u()), 1);
  // The slot is still filled, so the refusal can come only from the status bit.
  unit.para.ST[1] = 0x1000;
  EXPECT_EQ(menuCmdExecChk(unit.u(), 1), 0) << "status 1:0x1000 bars ether";
  // Only item 35: listed, but the item command counts items 1-34.
  dataItmBoxDec(7);
  dataItmBoxInc(35);
  EXPECT_EQ(menuCmdExecChk(unit.u(), 2), 0);
  menuOpenItm(unit.u());
  const s16 *ids = nullptr;
  const sBattleWinSource *rows = menu_list_rows_for_tests(1, &ids);
  ASSERT_NE(rows[0].text, nullptr);
  EXPECT_EQ(rows[0].value, 1) << "its count";
  // A null text ends the row list.
  EXPECT_EQ(rows[1].text, nullptr) << "one row";
  EXPECT_EQ(ids[0] != 0, rows[0].dim == 0) << "an id only when usable";
  menuCloseItm();
  // The board command, by the event word and the INFO bits.
  unit.para.vave = 18;
  EXPECT_EQ(menuCmdExecChk(unit.u(), 4), 1);
  cfEventSet(0x4);
  EXPECT_EQ(menuCmdExecChk(unit.u(), 4), 0);
  // The event word is put back first, so that the next refusal is due to INFO 0x20 alone.
  cfEventSet(0);
  unit.para.INFO = 0x20;
  EXPECT_EQ(menuCmdExecChk(unit.u(), 4), 0);
  EXPECT_EQ(menuCmdExecChk(vave.u(), 4), 1);
  // For a machine the bit is looked up on its partner: the machine's own INFO has not changed
  // since the check that allowed the command.
  pilot.para.INFO = 0x20;
  EXPECT_EQ(menuCmdExecChk(vave.u(), 4), 0);
}

TEST_F(CmdMenu, ARefusedChoiceBuzzesGreysAndReportsNothing) {
  unit.para.ether[0] = 5;
  unit.para.ST[1] = 0x1000;
  menuOpenBat(unit.u());
  // Four draws let the menu unfold; the fifth shows it at rest.
  for (int i = 0; i < 4; ++i) drawn();
  const zt::GifTold t = drawn();
  // Rows 4..0, the highlighted row 0 last with its label.
  ASSERT_FALSE(t.prims.empty());
  // Two corners per sprite: five plates and one label make 12 vertices, so the label starts at
  // v[10]. Its u has four fraction bits, hence the division by 16.
  const std::vector<zt::GifVertex> &v = t.prims.back().v;
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[10].rgba[0], 64u) << "the ether label greyed";
  EXPECT_EQ(v[10].u / 16, 143u);
  field_calls_clear_for_tests();
  frame(0x20);
  EXPECT_EQ(menuResultBat(), 0);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sndSysSePlay(5)"}));
  // Row 4 (type 3) is always there: chosen for the one frame.
  field_calls_clear_for_tests();
  // Up from row 0 wraps to row 4, and 0x20 confirms it. The result is the command type, 3, not the
  // row number.
  frame(0x1000);
  frame(0x20);
  EXPECT_EQ(menuResultBat(), 3);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sndSysSePlay(3)", "sndSysSePlay(1)"}));
  // The next step without a press clears the result, so a caller has to read it in the frame of
  // the choice.
  frame(0);
  EXPECT_EQ(menuResultBat(), 0);
}

TEST_F(CmdMenu, TheMenuUnfoldsAlongItsCurveInFourSteps) {
  menuOpenBat(unit.u());
  sObjWork *o = obj_task(objTaskPool.list.first)->work;
  EXPECT_EQ(o->pos.x, 8.0f);
  EXPECT_EQ(o->pos.z, 292.0f);
  std::vector<std::pair<s32, s32>> row4;  // row 4's plate, drawn first
  for (int i = 0; i < 6; ++i) {
    const zt::GifTold t = drawn();
    ASSERT_FALSE(t.prims.empty());
    // Back from GS units to the screen: 16 units a pixel, with the screen's corner at (1792,
    // 1824). An x of 28800 gives 1800 - 1792 = 8.
    row4.push_back({(s32)t.prims.back().v[0].x / 16 - 1792, (s32)t.prims.back().v[0].y / 16 - 1824});
  }
  EXPECT_EQ(row4.front(), (std::pair<s32, s32>{8, 292})) << "every row starts at the top";
  // Row 4 comes to rest 16 to the right of the menu's origin (8, 292) and 112 below it.
  EXPECT_EQ(row4[4], (std::pair<s32, s32>{24, 404}));
  EXPECT_EQ(row4[5], row4[4]) << "at rest after four steps";
  // The row may stand still between two draws but must not move back up.
  for (size_t i = 1; i < 4; ++i) EXPECT_LE(row4[i - 1].second, row4[i].second);
}

}  // namespace
