// The battle's development aids: value editing and its wrapping, the names
// and their "(ERR)", the command log of every command and of a short fight
// as the interpreter runs it, the unit dumps, the stock the screen gives,
// and the configuration screen's pages, rows and its way out.
#include "game1/battle/battle_debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/calc.h"
#include "game1/battle/unit_rig.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/world/items.h"
#include "support/capture.h"
#include "support/debug_font.h"
#include "support/game1_rotation.h"

namespace {

// Checks the battle's debug screens, log lines, dumps and stock calls against text and values
// written out here, over units built by the rig. The fixture installs made-up unit names and puts
// the battle's selection words and party slots back after a test, because the calls under test
// write to process-wide state. Screen tests go through pass(), which resets the debug font, sets
// the pad, runs one configuration pass and hands back the lines it printed, so a press lasts for
// one pass. Log and dump tests capture standard output instead. The last test runs the whole
// screen as a rotated thread, with the buttons chosen by turn number.
const char *rig_name(BatNameTable table, s32 id) {
  if (table != BAT_NAMES_UNIT) return nullptr;
  static char names[200][8];
  snprintf(names[id % 200], sizeof names[0], "K%d", id);
  return names[id % 200];
}
// Keeps the rig's model lookup but takes names from rig_name, which answers for the unit table
// alone. A weapon name therefore comes back null, and the weapon texts expected below read
// "(ERR)".
const BatTestTables kNamed = {rig_name, ur::rig_model};

// With repeat left at 0 the repeat word copies the press, so pad(x) is a fresh press that also
// repeats, and pad(0) releases everything. Since held is the union of the two, a button that is
// held without repeating cannot be made here and has to be written into the fields directly.
void pad(u16 press, u16 repeat = 0) {
  sPadButtons &b = PadData[0].word2;
  b.pressed = press;
  b.repeat = repeat ? repeat : press;
  b.held = press | repeat;
}

// Two kinds of output are read here: the screen's text from the debug font, through pass(), and
// the log's text from standard output, through log().
class BattleDebug : public ur::UnitRig {
 protected:
  void SetUp() override {
    UnitRig::SetUp();
    // The named table goes in after the rig's own set-up, so that it is the one in force while the
    // test runs.
    bat_tables_for_tests(&kNamed);
    memset(&PadData[0].word2, 0, sizeof PadData[0].word2);
    clear_items();
    for (s32 i = 0; i < 3; ++i) slots[i] = plUnitTblGet()[i];
    words[0] = thinkNoGet(), words[1] = monsSetNoGet(), words[2] = mapNoGet();
    words[3] = cameraFlagGet(), words[4] = cfEncountGet(), words[5] = cfEventGet();
    new_frame();
  }
  // Restores the slots and words before the rig goes down. The index of a word must mean the same
  // here as in SetUp, for instance words[1] is the monster set in both.
  void TearDown() override {
    memset(&PadData[0].word2, 0, sizeof PadData[0].word2);
    clear_items();
    for (s32 i = 0; i < 3; ++i) plUnitTblSet(i, slots[i].id, slots[i].pos);
    thinkNoSet(words[0]), monsSetNoSet(words[1]), mapNoSet(words[2]);
    cameraFlagSet(words[3]), cfEncountSet(words[4]), cfEventSet(words[5]);
    UnitRig::TearDown();
  }
  // Zeroes five boxes by number, ITEM_BOX_ENTRIES 16-bit counts in each. Counts left by an earlier
  // stock call would otherwise add to those the item test expects.
  static void clear_items() {
    for (s32 k : {0, 1, 2, 3, 10}) memset(dataBoxPtrGet(k), 0, ITEM_BOX_ENTRIES * sizeof(u16));
  }
  sUnitEntry slots[3] = {};
  s32 words[6] = {};
  static void new_frame() {
    zgl_font_reset_for_tests();
    // The flags are set after the reset, so a reset that clears them cannot leave the debug print
    // switched off for the pass.
    FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  }
  // One pass of the screen with `press` newly pressed (and repeating); its
  // debug prints.
  static std::vector<std::string> pass(u16 press = 0, s32 *result = nullptr) {
    new_frame();
    pad(press);
    zt::StdoutCapture c;
    // The pass answers 1 while the screen stays open and 0 when it is left; a caller that does not
    // care passes no result pointer.
    const s32 r = battle_debug_config_pass();
    if (result) *result = r;
    // Releases the buttons, so that the next pass starts from an idle pad and its press counts as
    // a new one.
    pad(0);
    return zt::debug_font_lines();
  }
  // Compares whole lines, padding included: " THINK=  3" is found, the same text with one space
  // less is not.
  static bool shows(const std::vector<std::string> &lines, const std::string &text) {
    for (const std::string &l : lines)
      if (l == text) return true;
    return false;
  }
  std::string log(const s32 *cmd, sObjWork *u) {
    zt::StdoutCapture c;
    debugCmdPrint(u, cmd);
    return c.take();
  }
};

// R1 and L1 move by 10 at step 1, Right and Left by 1, and buttons pressed together add up, so 50
// becomes 61. Passing an end lands on the opposite end without carrying the rest: 95 + 10 = 105
// gives 0, not 5. Left from 150 gives 149, still above 99, hence also 0.
TEST_F(BattleDebug, ValuesWrapPastEitherEndOfTheirRange) {
  struct Case {
    // Chooses the function under test: valLR when true, valUD when false.
    bool lr;
    s32 value, min, max, step;
    u16 buttons;
    s32 after, changed;
  };
  static const Case kCases[] = {
      {true, 95, 0, 99, 1, ZGL_PAD_R1, 0, 1},         // R1 past the top: the minimum
      {true, 0, 0, 99, 1, ZGL_PAD_LEFT, 99, 1},       // Left below the bottom: the maximum
      {true, 5, 0, 99, 1, ZGL_PAD_L1, 99, 1},
      {true, 50, 0, 99, 1, ZGL_PAD_R1, 60, 1},
      {true, 50, 0, 99, 1, ZGL_PAD_RIGHT, 51, 1},
      {true, 50, 0, 99, 1, ZGL_PAD_R1 | ZGL_PAD_RIGHT, 61, 1},
      {true, 1, 1, 194, 1, ZGL_PAD_LEFT, 194, 1},
      {true, 150, 0, 99, 1, ZGL_PAD_RIGHT, 0, 1},     // a value from outside lands inside
      {true, 150, 0, 99, 1, ZGL_PAD_LEFT, 0, 1},
      {true, 7, 0, 99, 1, ZGL_PAD_DOWN, 7, 0},        // Up and Down are valUD's
      {false, 19, 0, 19, 1, ZGL_PAD_DOWN, 0, 1},
      {false, 0, 0, 19, 1, ZGL_PAD_UP, 19, 1},
      {false, 4, 0, 19, 2, ZGL_PAD_DOWN, 6, 1},
      {false, 4, 0, 19, 1, ZGL_PAD_RIGHT, 4, 0},
      {false, 4, 0, 19, 1, 0, 4, 0},
  };
  for (const Case &k : kCases) {
    s32 v = k.value;
    // The buttons go in as repeat with nothing newly pressed, so a case that expects a change
    // passes only if the edit reads the repeat word.
    pad(0, k.buttons);
    const s32 r = k.lr ? valLR(&v, k.min, k.max, k.step) : valUD(&v, k.min, k.max, k.step);
    EXPECT_EQ(v, k.after) << k.value << " " << k.buttons;
    EXPECT_EQ(r, k.changed) << k.value << " " << k.buttons;
  }
  // The edit follows the auto-repeat word, not the held one.
  s32 v = 3;
  PadData[0].word2.held = ZGL_PAD_RIGHT;
  PadData[0].word2.repeat = 0;
  EXPECT_EQ(valLR(&v, 0, 9, 1), 0);
  EXPECT_EQ(v, 3);
}

TEST_F(BattleDebug, NamesOutsideTheirTablesAreErr) {
  EXPECT_STREQ(debugNameGet(195), "(ERR)");
  EXPECT_STREQ(debugNameGet(-1), "(ERR)");
  EXPECT_STREQ(debugNameGet(0), "(ERR)");
  EXPECT_STREQ(debugNameGet(190), "(ERR)") << "the copy kinds have no name row";
  EXPECT_STREQ(debugNameGet(1), "K1");
  EXPECT_STREQ(debugNameGet(40), "K40");
  EXPECT_STREQ(debugNameGet(186), "K186");
  EXPECT_STREQ(debugWpnGet(116), "(ERR)");
  EXPECT_STREQ(debugWpnGet(0), "(ERR)");
  EXPECT_STREQ(debugWpnGet(-3), "(ERR)");
  EXPECT_STREQ(debugWpnGet(3), "(ERR)") << "a name this build does not know";
  // Without the names of the release data every unit is "(ERR)".
  bat_tables_for_tests(&ur::kRigTables);
  EXPECT_STREQ(debugNameGet(1), "(ERR)");
  // Tries both ways to "(ERR)": 195 lies outside the range, 190 inside it but without a name.
  // Neither may leave a message on standard output.
  zt::StdoutCapture quiet;
  debugNameGet(195);
  debugNameGet(190);
  EXPECT_EQ(quiet.take(), "") << "no getter's error line";
}

// A line opens with the frame padded to six places, the unit's table index, its name and its AP in
// two places: "   123: 0)K2 AP= 7". The enemy prints as 3, the first index after the three party
// slots.
TEST_F(BattleDebug, EveryCommandLogsInItsFamilysForm) {
  // The techniques differ in TGT_ALL, which decides whether TGTSET ends in "ALL". With 1 as its
  // last word the command takes the flag from the technique in its second word, with 3 from the
  // item in its fourth.
  const s32 TEC_ALL = 7, TEC_ONE = 8, ITEM_ALL = 4;
  batdat.set(zt::BAT_TEC, TEC_ALL, 0, TGT_ALL | TGT_OTHER, 1);
  batdat.set(zt::BAT_TEC, TEC_ONE, 0, TGT_OTHER, 1);
  batdat.set(zt::BAT_ITM, ITEM_ALL, 8, TGT_ALL | TGT_OWN, 1);
  const std::string b = batdat.bytes();
  bat_data_set_for_tests(b.data(), (u32)b.size());
  sObjWork *pl = make(2, 1, false);
  sObjWork *en = make(40, 2, true);
  ASSERT_TRUE(pl && en);
  unit_para(pl)->AP = 7;
  battle_frame_count_set_for_tests(123);
  // A command word carries the target unit's address in 32 bits. The log looks it up among the
  // units, so this one prints as 3)K40, while 0x1234 belongs to no unit and prints as -1)(ERR).
  const s32 foe = (s32)(u32)(uintptr_t)en;
  struct Case {
    // The command number comes first and its arguments follow; words a case leaves out are zero.
    s32 cmd[5];
    const char *line;
  };
  // The MOVECHA cases carry an argument that must not appear in the line. UNIT_CMDS, here 49, is
  // the first number past the commands, and like -2 it is logged as an error with its value.
  const Case kCases[] = {
      {{UNIT_CMD_ATK, 5, 0, 9, 1}, "   123: 0)K2 AP= 7 ATK tid=5 para=9\n"},
      {{UNIT_CMD_ETHER, 6, 0, 3, 2}, "   123: 0)K2 AP= 7 ETHER tid=6 para=3\n"},
      {{UNIT_CMD_ITEM, 0, 0, 4, 3}, "   123: 0)K2 AP= 7 ITEM tid=0 para=4\n"},
      {{UNIT_CMD_VAVE, 2}, "   123: 0)K2 AP= 7 VAVE pos=2\n"},
      {{UNIT_CMD_MOVE, 4}, "   123: 0)K2 AP= 7 MOVE pos=4\n"},
      {{UNIT_CMD_TURNPOS, 5}, "   123: 0)K2 AP= 7 TURNPOS pos=5\n"},
      {{UNIT_CMD_MOVEPOS, 6}, "   123: 0)K2 AP= 7 MOVEPOS pos=6\n"},
      {{UNIT_CMD_MOVEPOS_RUN, 3}, "   123: 0)K2 AP= 7 MOVEPOS_RUN pos=3\n"},
      {{UNIT_CMD_MOVEPOS_FLOAT, 1}, "   123: 0)K2 AP= 7 MOVEPOS_FLOAT pos=1\n"},
      {{UNIT_CMD_MOVEPOS_HOVER3, 2}, "   123: 0)K2 AP= 7 MOVEPOS_HOVER3 pos=2\n"},
      {{UNIT_CMD_MOVECHA_HOVER3, 2}, "   123: 0)K2 AP= 7 MOVECHA_HOVER3\n"},
      {{UNIT_CMD_MOVECHA_HOVER2, 2}, "   123: 0)K2 AP= 7 MOVECHA_HOVER2\n"},
      {{UNIT_CMD_MOVECHA, 2}, "   123: 0)K2 AP= 7 MOVECHA\n"},
      {{UNIT_CMD_MOT, 12, 3}, "   123: 0)K2 AP= 7 MOT mot=12\n"},
      {{UNIT_CMD_TGTSET, TEC_ALL, foe, 0, 1}, "   123: 0)K2 AP= 7 TGTSET tid=7 tgt=3)K40 ALL\n"},
      {{UNIT_CMD_TGTSET, TEC_ONE, foe, 0, 1}, "   123: 0)K2 AP= 7 TGTSET tid=8 tgt=3)K40 \n"},
      {{UNIT_CMD_TGTSET, 0, foe, ITEM_ALL, 3}, "   123: 0)K2 AP= 7 TGTSET tid=0 tgt=3)K40 ALL\n"},
      {{UNIT_CMD_TGTSET, TEC_ONE, 0x1234, 0, 1}, "   123: 0)K2 AP= 7 TGTSET tid=8 tgt=-1)(ERR) \n"},
      {{UNIT_CMD_UNITCHANGE, 1, 17}, "   123: 0)K2 AP= 7 UNITCHANGE pos=1 id=17\n"},
      {{UNIT_CMD_GUARD}, "   123: 0)K2 AP= 7 GUARD\n"},
      {{UNIT_CMD_DEAD}, "   123: 0)K2 AP= 7 DEAD\n"},
      {{UNIT_CMD_TURNCENTER}, "   123: 0)K2 AP= 7 TURNCENTER\n"},
      {{UNIT_CMD_FADEOUT}, "   123: 0)K2 AP= 7 FADEOUT\n"},
      {{UNIT_CMDS}, "   123: 0)K2 AP= 7 ERROR=49\n"},
      {{-2}, "   123: 0)K2 AP= 7 ERROR=-2\n"},
  };
  for (const Case &k : kCases) EXPECT_EQ(log(k.cmd, pl), k.line);
  // Logged for the enemy, to show that index, name and AP come from the unit passed in: its AP is
  // 0, not the 7 given to the party unit.
  const s32 dmg[5] = {UNIT_CMD_DMG, 1};
  EXPECT_EQ(log(dmg, en), "   123: 3)K40 AP= 0 DMG\n");
}

// A short fight driven through the interpreter: each command logs once, on
// the frame it starts, in the order the units run them; FREE and STAND
// stay silent.
TEST_F(BattleDebug, AFightsCommandLogHasALinePerCommandAsTheyRun) {
  sObjWork *pl = make(1, 1, false);
  sObjWork *en = make(40, 2, true);
  ASSERT_TRUE(pl && en);
  push(pl, UNIT_CMD_BTST, 0);
  // This BTST carries 2 where the party's carries 0, yet both are expected on frame 1: the line
  // marks a command's start, not its end.
  push(en, UNIT_CMD_BTST, 2);
  std::vector<std::string> want;
  for (s32 f = 1; f <= 40; ++f) {
    battle_frame_count_set_for_tests(f);
    if (f == 20) {
      push(pl, UNIT_CMD_MOT, 12, 2);
      push(en, UNIT_CMD_DMG, 0);
    }
    if (f == 25) {
      push(pl, UNIT_CMD_STAND);
      push(en, UNIT_CMD_EVA);
    }
    // FREE is queued behind GUARD and adds no line, so frame 30 has two lines for three pushes. In
    // the same way STAND leaves frame 25 with the enemy's line alone.
    if (f == 30) {
      push(pl, UNIT_CMD_TURNPOS, 4);
      push(en, UNIT_CMD_GUARD);
      push(en, UNIT_CMD_FREE);
    }
    end_motion(pl);
    end_motion(en);
    // The party unit runs first, which fixes the order of the lines that share a frame.
    exec(pl);
    exec(en);
  }
  const std::vector<std::string> expected = {
      "     1: 0)K1 AP= 0 BTST",
      "     1: 3)K40 AP= 0 BTST",
      "    20: 0)K1 AP= 0 MOT mot=12",
      "    20: 3)K40 AP= 0 DMG",
      "    25: 3)K40 AP= 0 EVA",
      "    30: 0)K1 AP= 0 TURNPOS pos=4",
      "    30: 3)K40 AP= 0 GUARD",
  };
  const std::vector<std::string> got = cmd_log();
  // The sizes must agree before the loop, which uses positions in one list to index the other. A
  // command logged again on a later frame would also show up here.
  ASSERT_EQ(got.size(), expected.size()) << out;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i;
}

TEST_F(BattleDebug, TheDumpsListTheUnitsOfTheTable) {
  sObjWork *pl = make(1, 1, false);
  sObjWork *en = make(40, 2, true);
  ASSERT_TRUE(pl && en);
  UnitPara *p = unit_para(pl);
  p->LV = 4, p->HP = 30, p->HPMAX = 50, p->EP = 6, p->EPMAX = 9;
  memset(p->ST, 0, sizeof p->ST);
  // ST prints as eight groups of four hex digits, so this value must appear in the third group.
  p->ST[2] = 0x400;
  memset(p->STT, 0, sizeof p->STT);
  // The STT line lists the entries that are not zero, row by row: with [2][10] = 3 and [5][0] =
  // 255 it reads " STT 3 255".
  p->STT[2][10] = 3;
  p->STT[5][0] = 255;
  // plChaData counts from 0, so entry 0 belongs to kind 1. The six values print in order as tid,
  // spd, pow, agl, use and kill.
  plChaData[0].special[1] = {47, 1, 2, 3, 4, 5};
  std::string stat, para, specials, none;
  // Page 3 has no dump: it prints nothing, though the call still answers 1.
  for (s32 page = 0; page < 4; ++page) {
    zt::StdoutCapture c;
    EXPECT_EQ(debugEntry(page), 1);
    (page == 0 ? stat : page == 1 ? para : page == 2 ? specials : none) = c.take();
  }
  EXPECT_EQ(zt::missing_in_order(stat, {"** UNIT STAT **\n", "** 0) K1 LV=4 HP=30/50 EP=6/9\n",
                                        " ST  0000 0000 0400 0000 0000 0000 0000 0000 \n", " STA ", " STP ",
                                        " STT 3 255 \n", "** 3) K40 LV="}),
            "")
      << stat;
  EXPECT_EQ(zt::occurrences(para, " STR="), 2u) << para;
  // The expected text is built from the unit's live flags, in at least four hex digits, so the
  // check does not depend on which flags the rig sets.
  EXPECT_NE(para.find("OBJSTAT=" + [&] {
              char w[8];
              snprintf(w, sizeof w, "%04X", en->flags);
              return std::string(w);
            }()),
            std::string::npos)
      << para;
  EXPECT_EQ(zt::missing_in_order(specials, {"** SPECIAL PARA **\n", "** 0) K1 ", "0: tid=", "1: tid= 47 spd=1 pow=2 agl=3 use=4 kill=5\n",
                                        "7: tid="}),
            "")
      << specials;
  EXPECT_EQ(specials.find("K40"), std::string::npos) << "enemies have no specials";
  EXPECT_EQ(none, "");
}

TEST_F(BattleDebug, TheEtherStockFillsTheKeptBlocksListedSlots) {
  debugEtherSet();
  struct Kept {
    // Slot s of a kind must hold first + s. Kind 5 has 8 slots from 72, so its slots 0 to 7 hold
    // 72 to 79 and slot 8 stays 0.
    s32 kind, slots, first;
  };
  static const Kept kKept[] = {{3, 12, 1}, {1, 10, 27}, {2, 10, 17}, {6, 12, 37}, {7, 10, 49}, {5, 8, 72}};
  for (const Kept &k : kKept) {
    const UnitPara *o = dataUnitOrgGet(k.kind);
    for (s32 s = 0; s < k.slots; ++s) EXPECT_EQ(o->ether[s], k.first + s) << k.kind << " slot " << s;
  }
  EXPECT_EQ(dataUnitOrgGet(5)->ether[8], 0) << "past the kind's slots";
  EXPECT_EQ(dataUnitOrgGet(4)->ether[0], 0) << "a kind not listed";
}

TEST_F(BattleDebug, TheItemStockAddsTenOfTheFirstThirtyFiveItemsUpToNinetyNine) {
  // Starts item 5 at 95, so that adding 10 would give 105 and the stop at 99 is reached; item 1
  // starts from 0 and shows the plain sum.
  for (s32 n = 0; n < 95; ++n) dataItmBoxInc(5);
  debugItemSet();
  EXPECT_EQ(dataItmBoxChk(1), 10);
  EXPECT_EQ(dataItmBoxChk(35), 10);
  EXPECT_EQ(dataItmBoxChk(5), 99) << "stops at 99";
  EXPECT_EQ(dataItmBoxChk(36), 0);
  debugItemSet();
  EXPECT_EQ(dataItmBoxChk(1), 20);
}

TEST_F(BattleDebug, TheEquipStockGivesKindSixAVaveWithItsWeapons) {
  debugEquSet();
  // The unit's block names its V.A.V.E. by kind number, so the weapons have to be looked up in
  // block 26, not in block 6.
  EXPECT_EQ(dataUnitOrgGet(6)->vave, 26);
  const UnitPara *v = dataUnitOrgGet(26);
  EXPECT_EQ(v->weapon[0], 78);
  EXPECT_EQ(v->weapon[1], 78);
  EXPECT_EQ(v->hand[0], 25);
  EXPECT_EQ(v->hand[1], 33);
  EXPECT_EQ(v->attachment[0], 1);
  EXPECT_EQ(v->attachment[1], 1);
}

TEST_F(BattleDebug, TheConfigurationPageShowsItsRowsAndEditsTheBattle) {
  // The words are set before the screen begins, because the page must show the battle's present
  // values and not defaults of its own.
  thinkNoSet(3);
  monsSetNoSet(4);
  mapNoSet(5);
  plUnitTblSet(0, 2, 3);
  cameraFlagSet(1);
  {
    zt::StdoutCapture quiet;
    battle_debug_config_begin();
  }
  std::vector<std::string> l = pass();
  for (const char *t : {" --BATTLE CONFIG 2001/10/01--", " BATTLE START", " THINK=  3", " MONSTER SET=  4", " MAP=  5",
                        " PLAYER1= K2", " PLAYER1 POS= P3", " CAMERA FLAG= 1", " PL MUTEKI= 0", " STAT = K1",
                        " EQUIP= K1", " GAIN = K1", " YADOYA", ">"})
    EXPECT_TRUE(shows(l, t)) << t;
  // The action rows are red; the others begin with 0x0B.
  const std::vector<std::string> raw = zt::debug_font_raw();
  size_t red = 0, plain = 0;
  for (const std::string &r : raw) {
    // The length 5 is given because the prefix contains zero bytes, at which a plain literal would
    // end. The second byte differs between the two prefixes, so no line is counted twice.
    if (r.compare(0, 5, std::string("\x0B\x0C\x80\x00\x00", 5)) == 0) ++red;
    if (r.compare(0, 2, "\x0B\x0B") == 0) ++plain;
  }
  EXPECT_EQ(red, 5u);
  EXPECT_EQ(plain, 16u);
  // Down to the think row; Right and R1 edit it and the battle's word.
  pass(ZGL_PAD_DOWN);
  EXPECT_EQ(battle_debug_view_for_tests().configPos, 1);
  // On row 1 Right takes 3 to 4 and R1 takes 4 to 14, which shows that a pass edits the battle's
  // word at once.
  pass(ZGL_PAD_RIGHT);
  l = pass(ZGL_PAD_R1);
  EXPECT_EQ(thinkNoGet(), 14);
  EXPECT_TRUE(shows(l, " THINK= 14"));
  // Up from the top wraps to the last row; the party slot's unit keeps its
  // position; the switches read by the calculations.
  pass(ZGL_PAD_UP);
  pass(ZGL_PAD_UP);
  EXPECT_EQ(battle_debug_view_for_tests().configPos, 19);
  // From row 19, fifteen steps up reach row 4, the unit of the first party slot. Left then turns
  // kind 2 into 1, and position 3 must survive.
  for (int i = 0; i < 15; ++i) pass(ZGL_PAD_UP);
  EXPECT_EQ(battle_debug_view_for_tests().configPos, 4);
  pass(ZGL_PAD_LEFT);
  EXPECT_EQ(plUnitTblGet()[0].id, 1);
  EXPECT_EQ(plUnitTblGet()[0].pos, 3);
  // Seven steps down from row 4 reach row 11 and two more row 13. The enemies' switch has to stay
  // 0 through both edits.
  for (int i = 0; i < 7; ++i) pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_RIGHT);
  EXPECT_EQ(plMutekiGet(), 1);
  pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_LEFT);
  EXPECT_EQ(plIchigekiGet(), 1) << "Left from 0 wraps to 1";
  EXPECT_EQ(enMutekiGet(), 0);
  // Circle on a row other than the first does not leave; on the first it does.
  s32 r = -1;
  pass(ZGL_PAD_CIRCLE, &r);
  EXPECT_EQ(r, 1);
  // Row 13 plus six is 19, the last row; one more Down wraps to row 0, where Circle answers 0.
  for (int i = 0; i < 6; ++i) pass(ZGL_PAD_DOWN);
  EXPECT_EQ(battle_debug_view_for_tests().configPos, 19);
  pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_CIRCLE, &r);
  EXPECT_EQ(r, 0) << "the first row's Circle starts the battle";
}

TEST_F(BattleDebug, TheInspectionPagesOpenWithCircleAndCrossReturns) {
  {
    zt::StdoutCapture quiet;
    battle_debug_config_begin();
  }
  // Up from row 0 goes to 19, then 18, 17 and 16, the row that opens the STAT page.
  for (int i = 0; i < 4; ++i) pass(ZGL_PAD_UP);
  ASSERT_EQ(battle_debug_view_for_tests().configPos, 16);
  pass(ZGL_PAD_LEFT);
  EXPECT_EQ(battle_debug_view_for_tests().statId, 194) << "1-194, wrapping";
  pass(ZGL_PAD_RIGHT);
  pass(ZGL_PAD_CIRCLE);
  EXPECT_EQ(battle_debug_view_for_tests().configSeq, 1);
  UnitPara *o = dataUnitOrgGet(1);
  o->HP = 12, o->HPMAX = 34;
  std::vector<std::string> l = pass();
  EXPECT_TRUE(shows(l, " --STAT--"));
  EXPECT_TRUE(shows(l, " ID=K1"));
  EXPECT_TRUE(shows(l, " HP   =  12 MAX HP=  34")) << (l.size() > 2 ? l[2] : "");
  l = pass(ZGL_PAD_RIGHT);
  EXPECT_TRUE(shows(l, " ID=K2"));
  pass(ZGL_PAD_CROSS);
  EXPECT_EQ(battle_debug_view_for_tests().configSeq, 0);
  // The equipment page: Circle on a weapon row switches the column, the
  // value goes through the equip call, a row change resets the column.
  pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_CIRCLE);
  ASSERT_EQ(battle_debug_view_for_tests().configSeq, 2);
  // Four steps down reach equipment row 4. The Down after the edit makes it 5, and the eight that
  // follow make it 13, the special row.
  for (int i = 0; i < 4; ++i) pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_CIRCLE);
  EXPECT_EQ(battle_debug_view_for_tests().equipPosX, 9);
  // Both values are read before the edit, so the test sees that Right changes the weapon by one
  // and leaves the hand value beside it alone.
  const s32 weapon = o->weapon[0], flag = o->hand[0];
  pass(ZGL_PAD_RIGHT);
  EXPECT_EQ(o->weapon[0], weapon + 1);
  EXPECT_EQ(o->hand[0], flag) << "the other column";
  l = pass();
  char want[32];
  snprintf(want, sizeof want, " WPN0  =%3d WID =(ERR)", dataUnitOrgGet(1)->hand[0]);
  EXPECT_TRUE(shows(l, want)) << want;
  pass(ZGL_PAD_DOWN);
  EXPECT_EQ(battle_debug_view_for_tests().equipPosX, 0);
  // The special row: Circle steps through its six slots and their columns.
  for (int i = 0; i < 8; ++i) pass(ZGL_PAD_DOWN);
  ASSERT_EQ(battle_debug_view_for_tests().equipPos, 13);
  pass(ZGL_PAD_CIRCLE);
  pass(ZGL_PAD_CIRCLE);
  EXPECT_EQ(battle_debug_view_for_tests().slot, 2);
  EXPECT_EQ(battle_debug_view_for_tests().equipPosX, 12);
  pass(ZGL_PAD_RIGHT);
  EXPECT_EQ(dataUnitOrgGet(1)->special[2], 1);
  // Slot 2 goes to 3, 4 and 5, and the fourth press wraps to 0.
  for (int i = 0; i < 4; ++i) pass(ZGL_PAD_CIRCLE);
  EXPECT_EQ(battle_debug_view_for_tests().slot, 0) << "after 5 back to 0";
  pass(ZGL_PAD_CROSS);
  EXPECT_EQ(battle_debug_view_for_tests().configSeq, 0);
  // The gains page of a character.
  pass(ZGL_PAD_DOWN);
  pass(ZGL_PAD_CIRCLE);
  ASSERT_EQ(battle_debug_view_for_tests().configSeq, 3);
  plChaData[0].exp = 4321;
  l = pass();
  EXPECT_TRUE(shows(l, " --GAIN--"));
  EXPECT_TRUE(shows(l, " EXP      =    4321"));
  l = pass(ZGL_PAD_R1 | ZGL_PAD_R1);
  EXPECT_TRUE(shows(l, " ID=K11"));
  // Id 11 plus 10 is 21, which falls in 17-32, so the title and the id are the only lines left.
  l = pass(ZGL_PAD_R1);
  EXPECT_EQ(l.size(), 2u) << "kinds 17-32 show the title and id";
  pass(ZGL_PAD_CROSS);
  EXPECT_EQ(battle_debug_view_for_tests().configSeq, 0);
}

// The whole screen on the control thread: the values it starts from, a
// think number chosen, and Cross on another row leaves and loads it.
TEST_F(BattleDebug, LeavingWithCrossLoadsTheChosenThinkFile) {
  thinkNoSet(6);
  battle_debug_reset_for_tests();
  zt::StdoutCapture c;
  const int turns = zt::rotate([] { debugBattleConfig(); },
                               [](int turn) {
                                 // The pad is set anew on each turn. Turn 2 moves from row 0 to
                                 // the think row, turn 3 raises 6 to 7 and turn 5 leaves; on the
                                 // other turns nothing is pressed.
                                 new_frame();
                                 pad(turn == 2 ? ZGL_PAD_DOWN : turn == 3 ? ZGL_PAD_RIGHT : turn == 5 ? ZGL_PAD_CROSS : 0);
                               },
                               40);
  const std::string text = c.take();
  pad(0);
  // Fewer turns than the limit of 40 means that the screen returned by itself.
  EXPECT_LT(turns, 40) << text;
  EXPECT_EQ(thinkNoGet(), 7);
  EXPECT_NE(text.find("data\\keldrosa\\think\\think007.bin"), std::string::npos) << text;
  EXPECT_EQ(text.find("think006.bin"), std::string::npos) << text;
  EXPECT_EQ(dataItmBoxChk(1), 10) << "the stock was given";
}

}  // namespace
