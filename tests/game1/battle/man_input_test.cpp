// The player's input in battle, frame by frame with scripted pad words: key
// combos and their AP, refused keys, the turn's end, the battle menu's
// states, the key tables, and the cursor's candidate lists.
#include "game1/battle/battle_man.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/pad.h"
#include "game1/world/items.h"
#include "support/capture.h"

namespace {

using zt_calc::CalcUnit;

// Record numbers that SetUp() fills in and that the tests expect back in the queued commands. The
// techniques differ from each other so that a wrong lookup shows.
constexpr s32 TECH = 5, TECH_SPECIAL = 6, WEAPON = 3, ITEM = 4, ETHER = 2, TECH_HEAL = 7;

// Drives battleCtrlMan() with one hero of 6 AP against three enemies, using small tables filled
// here. The menu state lives in manWorkGet(), and results are read from the command queue, the key
// buffer and the log of field calls.
class ManInput : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    d.set(zt::BAT_TEC, TECH, 0, 2, 1);  // any line
    d.set(zt::BAT_TEC, TECH_SPECIAL, 0, 2, 1);
    // This 3 is the AP that a V.A.V.E. pays for an attack with the weapon.
    d.set(zt::BAT_WPN, WEAPON, 15, 3, 1);  // cost byte
    // The weapon carries its own techniques: the one at 20 answers key type 1, the one at 22 key
    // type 3.
    d.set(zt::BAT_WPN, WEAPON, 20, TECH, 2);
    d.set(zt::BAT_WPN, WEAPON, 22, TECH_SPECIAL, 2);
    d.set(zt::BAT_ITM, ITEM, 8, 0x48, 1);  // own side, self
    d.set(zt::BAT_ETH, ETHER, 6, TECH_HEAL, 2);
    d.set(zt::BAT_TEC, TECH_HEAL, 0, 0x40 | 2, 1);  // one of the own side
    load();
    battle_ctrl_init();
    dataVPadModeSet(0);
    objInit();
    objEnCurCreate(0, 0, 0);
    cur_hide(1);
    *manWorkGet() = {};
    // The key buffer, pad words and menu work outlive a test, so they are emptied here before the
    // hero is set up.
    keyBuffClear();
    memset(&PadData[0], 0, sizeof PadData[0]);
    hero.make(1, false, 1);
    hero.para.AP = 6;
    // Normal techniques are indexed by key type less one: type 1 (SQUARE) reads entry 0, and type
    // 4 (SQUARE, TRIANGLE) entry 3. The third key, CIRCLE, gives type 14, which reads special[3].
    hero.para.normal[0] = TECH;
    hero.para.normal[3] = TECH;
    hero.para.special[3] = TECH;
    place(hero);
    for (int i = 0; i < 3; ++i) {
      foe[i].make((s16)(40 + i), true, (s16)(i + 1));
      place(foe[i]);
    }
    battle_ctrl_act_for_tests(hero.u());
    battle_frame_count_set_for_tests(1);
  }
  void TearDown() override {
    // The pad words are global, so a press left behind would reach the next test.
    memset(&PadData[0], 0, sizeof PadData[0]);
    CalcRig::TearDown();
  }
  // One frame with these new presses (and held buttons).
  s32 frame(u16 pressed, u16 held = 0) {
    PadData[0].word2.pressed = pressed;
    // A button that has just been pressed also counts as held, as on a real pad.
    PadData[0].word2.held = held | pressed;
    // Returns 1 while the turn goes on and 0 once it has ended.
    return battleCtrlMan(hero.u(), manWorkGet());
  }
  // The queued commands of the kinds a choice gives (not the moves around them).
  static std::vector<sCmdList> queued() {
    sFifo *f = nullptr;
    sCmdList *l = nullptr;
    cmdListPtrGet(&f, &l);
    std::vector<sCmdList> out;
    // The queue is a ring: it starts at rd, and after hi, which is itself a valid slot, it wraps
    // to lo. The loop counts num entries, so a full and an empty queue are told apart.
    for (s32 i = 0, at = f->rd; i < f->num; ++i, at = at >= f->hi ? f->lo : at + 1) {
      const s32 k = l[at].cmd[0];
      if (k >= UNIT_CMD_ATK && k <= UNIT_CMD_END && k != UNIT_CMD_STAND) out.push_back(l[at]);
    }
    return out;
  }
  static sObjWork *cursor() { return obj_task(pTaskEnCur)->work; }
  CalcUnit hero, foe[3];
};

TEST_F(ManInput, SquareTriangleCircleAreThreeAttacksOfTwoApEachThenTheTurnEnds) {
  // The type names the whole combo so far, not the last key: 1, then 4, then 14. Each key costs 2
  // AP, which takes 6 down to 0.
  const struct {
    u16 key;
    s32 type, ap_left;
  } steps[] = {{ZGL_PAD_SQUARE, 1, 4}, {ZGL_PAD_TRIANGLE, 4, 2}, {ZGL_PAD_CIRCLE, 14, 0}};
  for (const auto &s : steps) {
    EXPECT_EQ(frame(s.key), 1);
    EXPECT_EQ(manWorkGet()->type, s.type);
    EXPECT_EQ(hero.para.AP, s.ap_left);
    EXPECT_EQ(manWorkGet()->state, 1) << "a combo runs";
  }
  const std::vector<sCmdList> q = queued();
  ASSERT_EQ(q.size(), 3u);
  for (const sCmdList &e : q) {
    EXPECT_EQ(e.unit, hero.u());
    EXPECT_EQ(e.cmd[0], UNIT_CMD_ATK);
    EXPECT_EQ(e.cmd[1], TECH);
    // Command words are 32 bits wide, so units are passed as addresses cast to s32 and compared in
    // the same form.
    EXPECT_EQ(e.cmd[2], (s32)(uintptr_t)foe[0].u()) << "the first living enemy";
  }
  EXPECT_EQ(keyBuffIdxGet(), 3);
  // Out of AP: the next frame ends the turn, pressed or not.
  EXPECT_EQ(frame(0), 0);
  EXPECT_EQ(manWorkGet()->type, MAN_END);
  // The frame that ends the turn also clears the key buffer and the state, ready for the next
  // turn.
  EXPECT_EQ(manWorkGet()->turn, MAN_END);
  EXPECT_EQ(manWorkGet()->state, 0);
  EXPECT_EQ(keyBuffIdxGet(), 0);
  EXPECT_EQ(queued().back().cmd[0], UNIT_CMD_END);
}

TEST_F(ManInput, OneApEndsTheTurnAtOnce) {
  hero.para.AP = 1;
  EXPECT_EQ(frame(ZGL_PAD_SQUARE), 0);
  EXPECT_EQ(manWorkGet()->type, MAN_END);
  // The SQUARE pressed in this frame is ignored: with 1 AP the end is queued before any attack.
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].cmd[0], UNIT_CMD_END);
}

TEST_F(ManInput, KeysThatAreNotOneAttackButtonDoNothing) {
  const struct {
    const char *what;
    u16 pressed, held;
  } cases[] = {{"two at once", ZGL_PAD_SQUARE | ZGL_PAD_TRIANGLE, 0},
               {"R1 held boosts instead", ZGL_PAD_SQUARE, ZGL_PAD_R1},
               {"R2 held", ZGL_PAD_CIRCLE, ZGL_PAD_R2},
               {"another button", ZGL_PAD_START, 0},
               {"nothing", 0, 0}};
  for (const auto &c : cases) {
    // The return of 1 matters as much as the empty queue: a refused press must not cost the turn.
    EXPECT_EQ(frame(c.pressed, c.held), 1) << c.what;
    EXPECT_EQ(manWorkGet()->type, 0) << c.what;
    EXPECT_EQ(manWorkGet()->state, 0) << c.what;
    EXPECT_EQ(keyBuffIdxGet(), 0) << c.what;
    EXPECT_EQ(hero.para.AP, 6) << c.what;
  }
  EXPECT_TRUE(queued().empty());
}

TEST_F(ManInput, HeldR1WithTriangleBoostsTheSecondMemberInsteadOfAttacking) {
  CalcUnit mate;
  mate.make(2, false, 2);
  mate.para.BC = 2;
  place(mate);
  // This test calls battleCtrl(), where boosts are handled; frame() goes straight to
  // battleCtrlMan() and would miss them.
  hero.work.flags |= UNIT_F_TURN;
  PadData[0].word2.held = ZGL_PAD_R1;
  PadData[0].word2.pressed = ZGL_PAD_TRIANGLE;
  zt::StdoutCapture out;
  battleCtrl();
  EXPECT_EQ(out.take(), "** BOOST PL=2 (2)\n");
  // A boost takes one from the boosted member's own count, 2 to 1, and leaves the hero's key
  // buffer alone.
  EXPECT_EQ(mate.para.BC, 1);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(keyBuffIdxGet(), 0);
  // Let go, the attack buttons attack.
  PadData[0].word2.held = 0;
  PadData[0].word2.pressed = ZGL_PAD_SQUARE;
  battleCtrl();
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].cmd[0], UNIT_CMD_ATK);
}

TEST_F(ManInput, ARefusedComboKeyIsDroppedWithABuzzAndTheComboGoesOn) {
  hero.para.normal[2] = 0;  // SQUARE SQUARE has no technique: refused silently
  field_calls_clear_for_tests();
  frame(ZGL_PAD_SQUARE);
  EXPECT_EQ(frame(ZGL_PAD_SQUARE), 1);
  EXPECT_EQ(manWorkGet()->type, MAN_INVALID);
  // Only the refused key is taken out again; the first SQUARE stays, so the combo can go on from
  // it.
  EXPECT_EQ(keyBuffIdxGet(), 1);
  EXPECT_EQ(std::string(field_calls_for_tests()).find("sndSysSePlay(5)"), std::string::npos);
  // A key past every row: dropped.
  frame(ZGL_PAD_TRIANGLE);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(keyBuffIdxGet(), 3);
  // The three keys used up all the AP. Without this refill the next frame would end the turn
  // before looking at the key.
  hero.para.AP = 6;
  EXPECT_EQ(frame(ZGL_PAD_SQUARE), 1);
  EXPECT_EQ(manWorkGet()->type, MAN_INVALID);
  EXPECT_EQ(keyBuffIdxGet(), 3);
  // Under 0:0x4 type 1 is refused with a buzz.
  keyBuffClear();
  calcStatSet(hero.u(), 0, 0x4, 1);
  field_calls_clear_for_tests();
  frame(ZGL_PAD_SQUARE);
  EXPECT_EQ(manWorkGet()->type, MAN_INVALID);
  // The two refusals differ in sound only: a missing technique is silent, while a status that
  // forbids the key plays sound 5.
  EXPECT_NE(std::string(field_calls_for_tests()).find("sndSysSePlay(5)"), std::string::npos);
  // CROSS in a combo ends the turn.
  EXPECT_EQ(frame(ZGL_PAD_CROSS), 0);
  EXPECT_EQ(manWorkGet()->type, MAN_END);
}

TEST_F(ManInput, TheKeyBufferHoldsEightKeys) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(keyBuffSet(hero.u(), ZGL_PAD_SQUARE), 1);
  zt::StdoutCapture out;
  // The ninth key is turned away with a message and the count stays at 8, so nothing is written
  // past the buffer.
  EXPECT_EQ(keyBuffSet(hero.u(), ZGL_PAD_SQUARE), 0);
  EXPECT_EQ(out.take(), "** keyBuffSet: error\n");
  EXPECT_EQ(keyBuffIdxGet(), 8);
  EXPECT_EQ(keyBuffSet(hero.u(), ZGL_PAD_CROSS), 0);
  keyBuffClear();
  // Starting from -1 shows that keyBuffChk() writes the cost even when the buffer is empty.
  s32 ap = -1;
  EXPECT_EQ(keyBuffChk(hero.u(), &ap), 0) << "empty";
  EXPECT_EQ(ap, 0);
}

TEST_F(ManInput, KeyTablesByUnitKind) {
  CalcUnit vave;
  vave.make(17, false, 7);
  vave.para.INFO = 0x40;
  vave.para.AP = 6;
  vave.para.weapon[0] = WEAPON;
  vave.para.weapon[1] = WEAPON;
  hero.para.weapon[0] = WEAPON;
  // 77 and 79 have no record in the tables. That is enough here, because the lookup only hands the
  // number back.
  hero.para.special[2] = 77;
  hero.para.special[4] = 79;
  const struct {
    bool vave;
    s32 type, ap, slot, tech;
    // False for the rows where only the AP cost is compared, not the weapon slot or technique.
    bool slots;
  } cases[] = {
      {false, 1, 2, 0, TECH, true},   {false, 7, 6, -1, 0, true},    {false, 17, 2, 0, 77, true},
      {false, 18, 2, 0, 79, true},    {false, 19, 0, 0, 77, true},   {false, 20, 4, 0, 0, false},
      {false, 21, 3, 0, 0, false},    {false, 22, 2, 0, 0, false},   {false, 25, 6, 0, 0, false},
      {false, 26, 0, 0, 0, false},    {true, 1, 3, 0, TECH, true},   {true, 3, 3, 0, TECH_SPECIAL, true},
      {true, 2, 3, 1, TECH, true},    {true, 7, 0, -1, 0, true},     {true, 19, 6, 0, 0, false},
      {true, 23, 4, 0, 0, false},
  };
  // The same type can mean different things by unit. Type 1 costs the character 2 AP, but the
  // V.A.V.E. 3, its weapon's cost. Type 2 reads the V.A.V.E.'s second weapon, hence slot 1.
  for (const auto &c : cases) {
    sObjWork *u = c.vave ? vave.u() : hero.u();
    SCOPED_TRACE(std::string(c.vave ? "V.A.V.E. " : "character ") + std::to_string(c.type));
    EXPECT_EQ(keyCmdApGet(u, c.type), c.ap);
    if (c.slots) {
      EXPECT_EQ(keyCmd2wno(u, c.type), c.slot);
      EXPECT_EQ(keyCmd2tid(u, c.type), c.tech);
    }
  }
  // A V.A.V.E.'s costs come from its weapons.
  keyBuffClear();
  keyBuffSet(vave.u(), ZGL_PAD_SQUARE);
  keyBuffSet(vave.u(), ZGL_PAD_SQUARE);
  s32 ap = 0;
  // Two SQUAREs make type 3. The cost returned is 3, that of the key just added, not 6 for both.
  EXPECT_EQ(keyBuffChk(vave.u(), &ap), 3);
  EXPECT_EQ(ap, 3);
  keyBuffClear();
  keyBuffSet(vave.u(), ZGL_PAD_CIRCLE);  // slot 2: no weapon
  EXPECT_EQ(keyBuffChk(vave.u(), &ap), MAN_INVALID);
  keyBuffClear();
  zt::StdoutCapture out;
  // A missing target has its own return value, 2, so it can be told from an accepted or an invalid
  // key.
  EXPECT_EQ(keyCmdChk(hero.u(), nullptr, 1), 2);
  EXPECT_EQ(out.take(), "** pTGT NULL\n");
}

TEST_F(ManInput, AnItemUsedTwiceTakesTwoWhenChosen) {
  while (dataItmBoxChk(ITEM) < 3) dataItmBoxInc(ITEM);
  while (dataItmBoxChk(ITEM) > 3) dataItmBoxDec(ITEM);
  // The stock is brought to exactly 3 first, so that the counts below are fixed whatever the box
  // held before.
  sManWork w{};
  w.type = MAN_ITEM2;
  w.sel = ITEM;
  s32 cmd[OBJ_CMD_WORDS];
  convKey2unit(hero.u(), cmd, &w, hero.u());
  EXPECT_EQ(cmd[0], UNIT_CMD_ITEM);
  EXPECT_EQ(cmd[1], 2);
  EXPECT_EQ(cmd[2], (s32)(uintptr_t)hero.u());
  EXPECT_EQ(cmd[3], ITEM);
  // Items leave the box while the choice is turned into a command, before it is carried out: 3 - 2
  // = 1 here, and the single use below takes the last.
  EXPECT_EQ(dataItmBoxChk(ITEM), 1);
  w.type = MAN_ITEM;
  convKey2unit(hero.u(), cmd, &w, hero.u());
  EXPECT_EQ(cmd[1], 0);
  EXPECT_EQ(dataItmBoxChk(ITEM), 0);
  const struct {
    s32 type, sel, want[2];
  } more[] = {{MAN_GUARD, 0, {UNIT_CMD_GUARD, 0}}, {MAN_VAVE, 8, {UNIT_CMD_VAVE, 8}}, {MAN_MOVE, 3, {UNIT_CMD_MOVE, 3}},
              {MAN_END, 0, {UNIT_CMD_END, 0}},     {0, 0, {0, 0}}};
  // These kinds need no target, so null is passed for it.
  for (const auto &m : more) {
    w.type = m.type, w.sel = m.sel;
    convKey2unit(hero.u(), cmd, &w, nullptr);
    EXPECT_EQ(cmd[0], m.want[0]) << m.type;
    EXPECT_EQ(cmd[1], m.want[1]) << m.type;
  }
  zt::StdoutCapture out;
  w.type = 8;  // no technique for it
  convKey2unit(hero.u(), cmd, &w, foe[0].u());
  EXPECT_EQ(out.take(), "** CMD ERR -> 8\n");
}

TEST_F(ManInput, AnAllTargetActionCyclesTheCursorEveryFourFrames) {
  // Group 1 holds the enemies here; the menu test below picks group 0 for the own side.
  curSelGrpSet(1, 0);
  sObjWork *t = nullptr;
  const s32 flags = TGT_OTHER | TGT_ALL | 2;
  ASSERT_EQ(curTgtProcInit(&t, hero.u(), flags), 1);
  ASSERT_EQ(curMove.num, 3);
  std::vector<s32> followed;
  for (s32 f = 0; f < 13; ++f) {
    battle_frame_count_set_for_tests(f);
    // Cycling is for show only: the cursor moves between units, but the caller is never told of a
    // new target.
    EXPECT_EQ(curTgtProc(&t, flags), 0) << "no change reported";
    const s32 *c = cursor()->cmd[0];
    followed.push_back(c[0] == CUR_CMD_CYCLE ? (s32)(c[1] == (s32)(uintptr_t)foe[0].u()   ? 0
                                                     : c[1] == (s32)(uintptr_t)foe[1].u() ? 1
                                                                                           : 2)
                                             : -1);
  }
  // The unit shown is (frame / 4) % 3: frame 5 gives 1, frame 11 gives 2, and frame 12 wraps to 0.
  const std::vector<s32> want = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0};
  EXPECT_EQ(followed, want);
}

TEST_F(ManInput, WithoutCandidatesTheCursorSaysSoAndAConfirmationBuzzes) {
  for (CalcUnit &f : foe) f.work.flags |= UNIT_F_DEAD;
  zt::StdoutCapture out;
  // Having no target does not end the turn; the frame still returns 1.
  EXPECT_EQ(frame(0), 1);
  EXPECT_EQ(out.take(), "curEnProc: no Tgt\n");
  manWorkGet()->state = 15;  // the special attack's target
  menuFlag = 1;
  field_calls_clear_for_tests();
  zt::StdoutCapture out2;
  EXPECT_EQ(frame(ZGL_PAD_CIRCLE), 1);
  EXPECT_EQ(out2.take(), "curEnProc: no Tgt\n");
  // The confirmation is refused without leaving the target choice, so the player can still back
  // out, and nothing is queued.
  EXPECT_EQ(manWorkGet()->state, 15);
  EXPECT_EQ(manWorkGet()->type, 0);
  EXPECT_NE(std::string(field_calls_for_tests()).find("sndSysSePlay(5)"), std::string::npos);
  EXPECT_TRUE(queued().empty());
  menuFlag = 0;
}

TEST_F(ManInput, CircleOnAMenuCommandsTargetQueuesItAndTheTurnEndsAfterIt) {
  while (dataItmBoxChk(ITEM) < 2) dataItmBoxInc(ITEM);
  while (dataItmBoxChk(ITEM) > 2) dataItmBoxDec(ITEM);
  // Type 17, the first special, reads this entry.
  hero.para.special[2] = TECH;
  calcStatSet(hero.u(), 7, 0x80, 1);  // the follow-up status the special needs
  // The AP left is 6 less the cost: 4 for the ether, 3 for the item and 4 for boarding. For
  // boarding, word 1 is the position, 7 being the first free one.
  const struct {
    s32 state, sel, type, ap_left, cmd0, cmd1, cmd3;
    bool self;
  } cases[] = {
      {7, ETHER, MAN_ETHER, 2, UNIT_CMD_ETHER, TECH_HEAL, ETHER, true},
      {10, ITEM, MAN_ITEM, 3, UNIT_CMD_ITEM, 0, ITEM, true},
      {13, 0, MAN_VAVE, 2, UNIT_CMD_VAVE, 7, 0, false},
      {15, 0, MAN_SPECIAL, 6, UNIT_CMD_ATK, TECH, -1, false},  // no key row: no AP; no weapon
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.state);
    hero.para.AP = 6;
    *manWorkGet() = {};
    manWorkGet()->state = c.state;
    manWorkGet()->sel = c.sel;
    menuFlag = 1;
    // The ether and the item are for the own side, so the cursor's group is switched to 0 before
    // it looks for candidates.
    if (c.state == 7 || c.state == 10) curSelGrpSet(0, 0);
    field_calls_clear_for_tests();
    // This frame has to come before CIRCLE: a confirmation without a candidate only buzzes.
    frame(0);  // the cursor finds its candidates
    EXPECT_EQ(frame(ZGL_PAD_CIRCLE), 1);
    EXPECT_EQ(manWorkGet()->type, c.type);
    // State 4 is the way out of the menu. The command is already queued, and the next frame closes
    // the menu and ends the turn.
    EXPECT_EQ(manWorkGet()->state, 4);
    EXPECT_EQ(hero.para.AP, c.ap_left);
    const sCmdList e = queued().back();
    EXPECT_EQ(e.cmd[0], c.cmd0);
    EXPECT_EQ(e.cmd[1], c.cmd1);
    // A boarding command carries a position instead of a target, so words 2 and 3 are not compared
    // for it.
    if (c.cmd0 != UNIT_CMD_VAVE) {
      EXPECT_EQ(e.cmd[2], (s32)(uintptr_t)(c.self ? hero.u() : foe[0].u()));
      EXPECT_EQ(e.cmd[3], c.cmd3);
    }
    EXPECT_NE(std::string(field_calls_for_tests()).find("sndSysSePlay(1)"), std::string::npos);
    zt::StdoutCapture out;
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(out.take(), "** MENU_EXIT\n");
    EXPECT_EQ(menuFlag, 0);
  }
  EXPECT_EQ(dataItmBoxChk(ITEM), 1) << "the item is taken when chosen";
  // CROSS in a target choice goes back to its list.
  *manWorkGet() = {};
  manWorkGet()->state = 7;
  manWorkGet()->sel = ETHER;
  menuFlag = 1;
  frame(ZGL_PAD_CROSS);
  // From state 7 the way back is state 5, with the turn still running and no command chosen.
  EXPECT_EQ(manWorkGet()->state, 5);
  EXPECT_EQ(manWorkGet()->type, 0);
  menuFlag = 0;
}

TEST_F(ManInput, BoardingOffersTheFreeVavePositions) {
  EXPECT_EQ(curPosProcInit(hero.u(), 5), 1);
  EXPECT_EQ(curMove.num, 3);
  EXPECT_EQ(std::vector<s32>(curMove.pos, curMove.pos + 3), (std::vector<s32>{7, 8, 9}));
  CalcUnit other;
  other.make(2, false, 8);
  place(other);
  EXPECT_EQ(curPosProcInit(hero.u(), 5), 1);
  // Only the taken position drops out; the list is packed, so num falls to 2 and the entries stay
  // in order.
  EXPECT_EQ(std::vector<s32>(curMove.pos, curMove.pos + curMove.num), (std::vector<s32>{7, 9})) << "8 is taken";
  s32 pos = 0;
  EXPECT_EQ(curPosProc(&pos), 0);
  EXPECT_EQ(pos, 7);
  PadData[0].word2.pressed = ZGL_PAD_RIGHT;
  EXPECT_EQ(curPosProc(&pos), 1);
  // The cursor steps through the list, not through the numbers, so one press goes from 7 to 9.
  EXPECT_EQ(pos, 9);
  // A free position has no unit in it, so the cursor must not be left following one.
  EXPECT_EQ(cursor()->flags & CUR_F_FOLLOW, 0u);
}

TEST_F(ManInput, LeftAndRightMoveTheCursorOverTheLivingEnemies) {
  foe[1].work.flags |= UNIT_F_DEAD;
  frame(0);
  EXPECT_EQ(tgtUnitGet(), foe[0].u());
  // The dead enemy is not in the list, so the presses below alternate between the first and the
  // third.
  EXPECT_EQ(curMove.num, 2);
  field_calls_clear_for_tests();
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(tgtUnitGet(), foe[2].u());
  EXPECT_NE(std::string(field_calls_for_tests()).find("camEventExec(8)"), std::string::npos);
  EXPECT_NE(std::string(field_calls_for_tests()).find("sndSysSePlay(10)"), std::string::npos);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(tgtUnitGet(), foe[0].u()) << "wraps";
  frame(ZGL_PAD_LEFT);
  EXPECT_EQ(tgtUnitGet(), foe[2].u()) << "wraps back";
  // The cursor heads for its target, then follows it.
  for (int i = 0; i < 20; ++i) {
    // frame() does not run the objects, so the cursor's own logic is called by hand. Twenty rounds
    // give it time to arrive and switch to following.
    frame(0);
    objCur(pTaskEnCur);
  }
  EXPECT_EQ(cursor()->cmd[0][0], CUR_CMD_FOLLOW);
  EXPECT_EQ(cursor()->cmd[0][1], (s32)(uintptr_t)foe[2].u());
  EXPECT_FALSE(cursor()->flags & CUR_F_HIDDEN);
  // CROSS opens the battle menu: the cursor hides; the menu offers nothing yet.
  frame(ZGL_PAD_CROSS);
  // Opening takes two frames: state 2 first, then 3, which holds until a key is pressed.
  EXPECT_EQ(manWorkGet()->state, 2);
  EXPECT_TRUE(cursor()->flags & CUR_F_HIDDEN);
  frame(0);
  EXPECT_EQ(manWorkGet()->state, 3);
  frame(0);
  EXPECT_EQ(manWorkGet()->state, 3);
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(manWorkGet()->state, 0) << "closed again";
  // The guard from the menu: its AP, then the turn ends through state 4.
  manWorkGet()->state = 12;
  // The guard costs 2 of the 6 AP. It is queued in this frame, which still returns 1; the turn
  // ends only in the next one.
  EXPECT_EQ(frame(0), 1);
  EXPECT_EQ(hero.para.AP, 4);
  EXPECT_EQ(queued().back().cmd[0], UNIT_CMD_GUARD);
  zt::StdoutCapture out;
  EXPECT_EQ(frame(0), 0);
  EXPECT_EQ(out.take(), "** MENU_EXIT\n");
}

}  // namespace
