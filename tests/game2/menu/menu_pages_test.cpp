// The menu's pages stepped frame by frame on scripted pads over a fixture
// party of three with items, learned skills and equipped rows: the item
// page's list and targets, the equipment page's tabs, rows, swaps and
// removals, the configuration's sound option and rows, the map choice.
#include "game2/menu/menu_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/battle/batdat_fixture.h"
#include "game2/battle/entry.h"
#include "game2/engine/pad.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/menu/selection.h"
#include "support/capture.h"
#include "support/game2_battle.h"
#include "support/txd_table.h"
#include "menu_party_fixture.h"

namespace {

// Ids 1-4 restore HP in the usable items' flag table.
constexpr s32 POTION = 1, TONIC = 2, HEAL_TEC = 30;
// The log line of the sound a refused press makes. Cases count it to tell a press that was turned
// down (1) from one that did nothing or went through (0).
constexpr const char *REFUSED = "menu: sound 0x1000003";

// One frame of the scripted pad. The held buttons default to 0, so a case can write just the new
// press, as in {ZGL_PAD_CIRCLE}; {0} is a frame without any press.
struct Press {
  u16 pressed;     // newly pressed (and repeated)
  u16 held = 0;    // held besides
};

// Port 0 is wiped first, so nothing of the last frame's press carries over. The press then goes
// into the pressed, repeat and buttons fields and their A twins alike, so a page sees it whichever
// field it reads. Port 1 is left alone, which the vibration check further down relies on.
void pads(Press p) {
  PadData[0] = PadPort{};
  PadData[0].pressed = PadData[0].pressedA = PadData[0].repeat = PadData[0].repeatA = p.pressed;
  PadData[0].buttons = PadData[0].buttonsA = (u16)(p.pressed | p.held);
}

// A row of the table test: setup runs after the fixture's SetUp and may be null, each press is one
// step of the slot's page, and check gets the log of the steps along with the state they left.
struct Case {
  const char *name;
  s32 slot;
  std::function<void()> setup;
  std::vector<Press> presses;
  std::function<void(const std::string &log)> check;
};

// The helpers below take a front place (0-2), not a member id. This one points at the equipped
// rows inside that member's equipment bytes.
u8 *rows(s32 front) { return ptState.slots[front]->equipment + MEMBER_EQUIPPED_AT; }
u8 &row_count(s32 front) { return ptState.slots[front]->equipment[MEMBER_EQUIPPED_COUNT_AT]; }
// The battle slots are ordered by member id, starting at 1: front place 1 holds member 4, so its
// entry is battleSlotTable[3]. Indexing by the front place would reach another member.
BattleEntry &slot_of(s32 front) { return battleSlotTable[ptState.slots[front]->id - 1]; }
// Prints the four rows and then the count, so three equipped entries read "2 5 9 0 /3". A row not
// cleared after a removal shows up as well as a wrong count.
std::string equipped(s32 front) {
  std::string s;
  for (s32 r = 0; r < 4; ++r) s += (r ? " " : "") + std::to_string(rows(front)[r]);
  return s + " /" + std::to_string(row_count(front));
}
// The same four rows as the battle record holds them. The equipment page has to change both
// copies, so the cases compare this text next to equipped().
std::string battle_skills(s32 front) {
  std::string s;
  for (s32 r = 0; r < 4; ++r) s += (r ? " " : "") + std::to_string(slot_of(front).record.skills[r]);
  return s;
}
// Fills both copies of the rows, so a case starts with menu and battle in agreement. Rows past the
// given entries are not cleared; they are 0 because SetUp has just wiped them.
void equip_rows(s32 front, std::initializer_list<u8> entries) {
  s32 r = 0;
  for (u8 e : entries) rows(front)[r] = e, slot_of(front).record.skills[r] = e, ++r;
  row_count(front) = (u8)r;
}
// The sound output values in the order the log says them.
std::string sound_outputs(const std::string &log) {
  // Takes the one digit after each match, so three lines ending in 1, 2 and 0 give "120". The
  // value before the first change is not logged and so is not in the result.
  std::string s;
  const std::string line = "menu: sound output ";
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
    s += log.substr(at + line.size(), 1);
  return s;
}
// How often a line shows in a log.
s32 count(const std::string &log, const std::string &line) {
  // Each search starts one character past the last hit, so no hit is counted twice.
  s32 n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

// Puts the slot table, cursors and party into the state an open menu has without running the scene
// loop. A case can then drive one page's step function directly, one call per press.
struct MenuPages : MenuPartyFixture {
  void SetUp() override {
    MenuPartyFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone. Without this check the
    // lines below would go on to use battle data that was not taken.
    if (HasFatalFailure()) return;
    memset(&SaveData, 0, sizeof SaveData);
    ptReset();
    menuSceneReset();
    selectionFlagTableInit();  // the first reset of a game sets it
    menuCursorMemory = menuCursorMemoryAlt = menuCopilotModeFlag = 0;
    menuChoiceOpenFlag = countdownActive = menuChoiceAction = 0;
    // Three rows make an equipment of {2, 5, 9} full, which is what sends the swap case to the
    // choice of a row instead of a free one.
    menuEquipRowCount = 3;
    // The slots as the scene fills them when it opens.
    const struct {
      s32 slot;
      MenuSlotStep step;
      CursorBuffer *cursor;
    } pages[] = {{MENU_SLOT_CARDS, menuMainCommandStep, mainCommandCursors},
                 {MENU_SLOT_ITEMS, menuItemListStep, &windowListCursor},
                 {MENU_SLOT_EQUIPMENT, menuEquipAssignStep, &equipItemCursor},
                 {MENU_SLOT_MEMBERS, menuPartyChoiceStep, nullptr},
                 {MENU_SLOT_CONFIG, menuConfigSlotStep, &menuConfigCursor},
                 {MENU_SLOT_MAP, menuMapChoiceStep, &mapChoiceCursor}};
    // The whole table is cleared before the steps and cursors go in, so no flags, timers or page
    // states of the previous case stay behind.
    memset(menuSlots, 0, sizeof menuSlots);
    for (const auto &p : pages) menuSlots[p.slot].step = p.step, menuSlots[p.slot].cursor = p.cursor;
    // The card row starts with the focus, so focus() moves on from it as a chosen card would.
    menuSlots[MENU_SLOT_CARDS].flags = MENU_SLOT_FOCUSED | MENU_SLOT_VISIBLE;
    menuCurrentSlot = MENU_SLOT_CARDS;
    // The front three: ids 1, 4, 5; the first and second are hurt.
    for (s32 f = 0; f < 3; ++f) {
      BattleEntry &e = slot_of(f);
      e = {};
      e.key = (s16)ptState.slots[f]->id;
      // With 100 of 800 HP the first two members can be healed; the third, at 800 of 800, is the
      // one that refuses a potion.
      e.record.maxHp = 800;
      e.record.maxEp = 30;
      e.hp = f < 2 ? 100 : 800;
      e.ep = 30;
      memset(ptState.slots[f]->equipment, 0, PARTY_EQUIPMENT_BYTES);
    }
    // Member 1 has learned skills 2, 5 and 9.
    SlotRecord &r = slotRecordTable[ptState.slots[0]->id - 1];
    // One bit per skill, the lowest bit of byte 0 being skill 1. 0x12 sets bits 1 and 4, skills 2
    // and 5; bit 0 of byte 1 is skill 9. The equipment list shows them in that order, so DOWN once
    // from the top reaches 5.
    memset(r.skills, 0, sizeof r.skills);
    r.skills[0] = 0x12;  // 2, 5
    r.skills[1] = 0x01;  // 9
    TecRecord *t = zt::batdat_tec(HEAL_TEC);
    t->effectType = 0x1;
    t->targetFlags = 0x01;
    for (s32 id : {POTION, TONIC}) {
      // The getter hands out a const record, so the cast is needed to point both items at the one
      // healing technique set up above.
      UsableItemRecord *it = const_cast<UsableItemRecord *>(usableItemRecordGet(id));
      it->technique = HEAL_TEC;
      it->amount = 1;
    }
    dataBoxClearAll();
    menuResetItems(&mainMenuBlock, 0);
    menuResetItems(&itemMenuBlock, 0);
    menuHide(&itemMenuBlock, 4);
    PadData[0] = PadPort{};
  }
  // The base puts back the battle tables and the party; the pad is outside its care and is cleared
  // here so that no press reaches the next test.
  void TearDown() override {
    MenuPartyFixture::TearDown();
    PadData[0] = PadPort{};
  }
  // The page focused as its card opens it, for the first front member.
  void focus(s32 slot) {
    // The pending selection has to be set before the state changes. With -1 there the scene would
    // lead to the member list first instead of the page.
    menuPendingSelection = 0;
    menuSetCursor(&mainMenuBlock, 0);
    menuSceneSetState(slot);
  }
  // Runs one case and returns its log. The capture opens after setup, so lines said while
  // preparing the case are not counted, but those said while the page takes the focus are.
  std::string run(const Case &c) {
    if (c.setup) c.setup();
    zt::StderrCapture cap;
    focus(c.slot);
    MenuSlotRecord &s = menuSlots[c.slot];
    s.timer = 0;  // its slide in over, as the scene's frames end it
    pads({0});
    // One step without a press lets the page take up its focus, so the first scripted press is not
    // spent on it.
    s.step(&s);  // just focused
    for (const Press &p : c.presses) {
      // The step is called directly, so the list move that the scene does before it has to be done
      // here too. Without it DOWN would leave a linked list's cursor where it was.
      pads(p);
      // Up and down move the linked list first, as the scene's frame does.
      if (menuCurrentLink && (p.pressed & (ZGL_PAD_UP | ZGL_PAD_DOWN)))
        cursorBufferMoveBy(menuCurrentLink, (p.pressed & ZGL_PAD_UP) ? -1 : 1);
      s.step(&s);
    }
    PadData[0] = PadPort{};
    return cap.take();
  }
};

// The raw page state. In the cases below 4 is the list on both the item and the equipment page, 2
// is the choice of a target and 6 the removal of rows.
u8 state(s32 slot) { return menuSlots[slot].pageState; }

TEST_F(MenuPages, PagesTable) {
  const Case cases[] = {
      {"an empty item list ignores circle, left and right", MENU_SLOT_ITEMS, nullptr,
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_LEFT}, {ZGL_PAD_RIGHT}},
       [](const std::string &log) {
         // The first circle goes from the tabs into the list; the second finds no item to choose,
         // so the page stays in state 4 without even a refusing sound.
         EXPECT_EQ(state(MENU_SLOT_ITEMS), 4) << "still on its list";
         EXPECT_EQ(windowListCursor.position, 0);
         EXPECT_FALSE(itemMenuBlock.flags & MENU_BLOCK_ACTIVE) << "no target chosen";
         EXPECT_EQ(count(log, REFUSED), 0) << log;
       }},
      {"the last potion used drops it and goes back to the list", MENU_SLOT_ITEMS,
       [] {
         dataBoxIncCategory1(POTION);
         dataBoxIncCategory1(TONIC);
       },
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}},
       [](const std::string &log) {
         // The three circles enter the list, choose the potion and use it on the first member.
         // With none left the target choice has no item to work on, so the page closes it and
         // links the cursor to the list again.
         EXPECT_EQ(state(MENU_SLOT_ITEMS), 4);
         EXPECT_EQ(menuCurrentLink, &windowListCursor);
         EXPECT_FALSE(itemMenuBlock.flags & MENU_BLOCK_ACTIVE);
         EXPECT_EQ(dataBoxChkCategory1(POTION), 0);
         // An ASSERT, as the next line reads entry 0, which stands for the tonic only if the list
         // was built again without the potion.
         ASSERT_EQ(selectionWindowCount, 1);
         EXPECT_EQ(selectionWindowList[0], TONIC);
         EXPECT_EQ(windowListCursor.count, 1u);
         EXPECT_GT(slot_of(0).hp, 100) << "the target healed";
         EXPECT_NE(log.find("battle: item 1 on member 1"), std::string::npos) << log;
       }},
      {"a potion with more left keeps its target", MENU_SLOT_ITEMS,
       [] {
         dataBoxIncCategory1(POTION);
         dataBoxIncCategory1(POTION);
       },
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_DOWN}, {ZGL_PAD_CIRCLE}},
       [](const std::string &log) {
         // One of two potions is left, so the page stays on the target choice, ready for another
         // use. DOWN had moved the target, so the second member is healed and the first stays at
         // 100.
         EXPECT_EQ(state(MENU_SLOT_ITEMS), 2);
         EXPECT_EQ(dataBoxChkCategory1(POTION), 1);
         EXPECT_EQ(selectionWindowCount, 1);
         EXPECT_EQ(slot_of(0).hp, 100) << "the second member was the target";
         EXPECT_GT(slot_of(1).hp, 100);
         EXPECT_EQ(count(log, REFUSED), 0) << log;
       }},
      {"a member at full HP refuses the potion", MENU_SLOT_ITEMS, [] { dataBoxIncCategory1(POTION); },
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_DOWN}, {ZGL_PAD_DOWN}, {ZGL_PAD_CIRCLE}},
       [](const std::string &log) {
         // Two DOWNs put the cursor on the third member, who is at full HP. The refusal must cost
         // nothing: the potion is still there and the target choice stays open.
         EXPECT_EQ(itemMenuBlock.cursor, 2);
         EXPECT_EQ(state(MENU_SLOT_ITEMS), 2);
         EXPECT_EQ(dataBoxChkCategory1(POTION), 1);
         EXPECT_EQ(count(log, REFUSED), 1) << log;
       }},
      {"tabs 1-3 of the equipment neither equip nor remove", MENU_SLOT_EQUIPMENT, nullptr,
       {{ZGL_PAD_RIGHT}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_SQUARE}, {ZGL_PAD_CROSS}, {ZGL_PAD_RIGHT},
        {ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_CROSS}, {ZGL_PAD_RIGHT}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}},
       [](const std::string &) {
         // On each of the three tabs the first circle enters the list and the second tries to
         // equip; tab 1 also tries square. Cross goes back to the tabs in between, and the run
         // ends inside the list of tab 3 with both copies of the rows untouched.
         EXPECT_EQ(menuTabCursor.position, 3);
         EXPECT_EQ(state(MENU_SLOT_EQUIPMENT), 4);
         EXPECT_EQ(equipped(0), "0 0 0 0 /0");
         EXPECT_EQ(battle_skills(0), "0 0 0 0");
       }},
      {"tab 0 equips into the next row and never twice", MENU_SLOT_EQUIPMENT, nullptr,
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}},
       [](const std::string &log) {
         // The second circle equips skill 2 into row 0. The third is still on the same entry,
         // which is now equipped, so it is refused and the count stays 1.
         EXPECT_EQ(equipped(0), "2 0 0 0 /1");
         EXPECT_EQ(battle_skills(0), "2 0 0 0");
         EXPECT_EQ(equipSlotCursor.count, 1u);
         EXPECT_EQ(count(log, REFUSED), 1) << log;
       }},
      {"full rows: an entry equipped elsewhere swaps with the chosen row", MENU_SLOT_EQUIPMENT,
       [] { equip_rows(0, {2, 5, 9}); },
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_DOWN}, {ZGL_PAD_CIRCLE}, {ZGL_PAD_CIRCLE}},
       [](const std::string &) {
         // DOWN picks skill 5, which sits in row 1, and the last circle picks row 0. The two trade
         // places, so 2 5 9 becomes 5 2 9 and no skill is lost or doubled.
         EXPECT_EQ(state(MENU_SLOT_EQUIPMENT), 4);
         EXPECT_EQ(equipped(0), "5 2 9 0 /3");
         EXPECT_EQ(battle_skills(0), "5 2 9 0");
       }},
      {"removing the middle of three moves the third up", MENU_SLOT_EQUIPMENT, [] { equip_rows(0, {2, 5, 9}); },
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_SQUARE}, {ZGL_PAD_DOWN}, {ZGL_PAD_CIRCLE}},
       [](const std::string &) {
         // Square starts the removal, DOWN goes to row 1 and circle takes out the 5. The 9 moves
         // up and its old row is cleared, so the rows stay without a gap and the count matches
         // them.
         EXPECT_EQ(state(MENU_SLOT_EQUIPMENT), 6) << "rows left: still removing";
         EXPECT_EQ(equipped(0), "2 9 0 0 /2");
         EXPECT_EQ(battle_skills(0), "2 9 0 0");
         EXPECT_EQ(equipSlotCursor.count, 2u);
       }},
      {"removing the last row returns to the list", MENU_SLOT_EQUIPMENT, [] { equip_rows(0, {9}); },
       {{ZGL_PAD_CIRCLE}, {ZGL_PAD_SQUARE}, {ZGL_PAD_CIRCLE}},
       [](const std::string &) {
         // With no row left to remove, the page leaves state 6 by itself and gives the cursor link
         // back to the list.
         EXPECT_EQ(state(MENU_SLOT_EQUIPMENT), 4);
         EXPECT_EQ(menuCurrentLink, &equipItemCursor);
         EXPECT_EQ(equipped(0), "0 0 0 0 /0");
         EXPECT_EQ(battle_skills(0), "0 0 0 0");
       }},
      {"nothing equipped: square refuses", MENU_SLOT_EQUIPMENT, nullptr, {{ZGL_PAD_CIRCLE}, {ZGL_PAD_SQUARE}},
       [](const std::string &log) {
         EXPECT_EQ(state(MENU_SLOT_EQUIPMENT), 4);
         EXPECT_EQ(count(log, REFUSED), 1) << log;
       }},
      {"the sound option right: 0, 1, 2, 0", MENU_SLOT_CONFIG, nullptr,
       {{ZGL_PAD_RIGHT}, {ZGL_PAD_RIGHT}, {ZGL_PAD_RIGHT}},
       [](const std::string &log) {
         // The option starts at 0 from the cleared save data, so the log shows 1, 2 and the wrap
         // back to 0.
         EXPECT_EQ(sound_outputs(log), "120") << log;
         EXPECT_EQ(SaveData.head[SAVE_SOUND_OUTPUT], 0);
       }},
      {"the sound option left: 0, 2, 1, 0", MENU_SLOT_CONFIG, nullptr,
       {{ZGL_PAD_LEFT}, {ZGL_PAD_LEFT}, {ZGL_PAD_LEFT}},
       [](const std::string &log) {
         EXPECT_EQ(sound_outputs(log), "210") << log;
         EXPECT_EQ(SaveData.head[SAVE_SOUND_OUTPUT], 0);
       }},
      {"a sound byte out of its range is taken as 0", MENU_SLOT_CONFIG, [] { SaveData.head[SAVE_SOUND_OUTPUT] = 7; },
       {{ZGL_PAD_RIGHT}},
       [](const std::string &log) {
         // The bad 7 counts as 0 before the step to the right, so the result is 1 and not a value
         // worked out from 7.
         EXPECT_EQ(SaveData.head[SAVE_SOUND_OUTPUT], 1);
         EXPECT_NE(log.find("menu: save option byte 40 holds 7: taken as 0"), std::string::npos) << log;
       }},
      {"rows 0-4: sound, the movie option, caption 0 to 2, vibration off, the quick menu", MENU_SLOT_CONFIG,
       [] { cursorBufferInit(&menuConfigCursor, 9, 10, 0); },
       {{ZGL_PAD_RIGHT}, {ZGL_PAD_DOWN}, {ZGL_PAD_RIGHT}, {ZGL_PAD_DOWN}, {ZGL_PAD_RIGHT}, {ZGL_PAD_DOWN},
        {ZGL_PAD_RIGHT}, {ZGL_PAD_DOWN}, {ZGL_PAD_RIGHT}},
       [](const std::string &) {
         // Row 0 is the sound option; the cursor moved by the scene's link.
         EXPECT_EQ(SaveData.head[SAVE_SOUND_OUTPUT], 1);
         EXPECT_EQ(SaveData.head[SAVE_MOVIE_OPTION], 1);
         // One press to the right takes the caption setting from 0 to 2; it does not stop at 1.
         EXPECT_EQ(SaveData.head[SAVE_CAPTION_SETTING], 2);
         EXPECT_EQ(SaveData.head[SAVE_VIBRATION_OFF], 1);
         // The vibration and menu memory rows act at once besides being saved: the pad's own
         // switch and the running copy of the memory option have to follow their save bytes.
         EXPECT_EQ(PadData[1].vibrationOff, 1);
         EXPECT_EQ(SaveData.head[SAVE_MENU_MEMORY_ALT], 1);
         EXPECT_EQ(menuCursorMemoryAlt, 1);
       }},
      {"a destination with fixed option 2 asks first", MENU_SLOT_MAP,
       [] {
         // 9 stands for no choice made, so the check can tell an untouched value from option 0.
         menuMapChoice = 9;
         menuDestinationCount = 8;
         cursorBufferInit(&mapChoiceCursor, 8, 8, 0);
       },
       {{ZGL_PAD_CIRCLE}, {0}},
       [](const std::string &) {
         // The {0} frame after the circle gives the page one more step, with no press that could
         // answer the question by accident.
         EXPECT_EQ(state(MENU_SLOT_MAP), 5) << "destination 0 asks which option";
         EXPECT_EQ(menuChoiceOpenFlag, 1) << "its choice box open";
         EXPECT_EQ(menuMapChoice, 9) << "no option taken yet";
       }},
      {"other destinations go straight to the confirmation", MENU_SLOT_MAP,
       [] {
         menuDestinationCount = 8;
         cursorBufferInit(&mapChoiceCursor, 8, 8, 0);
         menuMapChoice = 9;
       },
       {{ZGL_PAD_DOWN}, {ZGL_PAD_CIRCLE}},
       [](const std::string &) {
         EXPECT_EQ(mapChoiceCursor.position, 1);
         EXPECT_EQ(state(MENU_SLOT_MAP), 6) << "no question";
         // Here the 9 set above has to be gone: the destination's own option 0 was taken without
         // asking.
         EXPECT_EQ(menuMapChoice, 0) << "destination 1's fixed option";
         EXPECT_EQ(menuChoiceOpenFlag, 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once, so each turn tears down first. A second SetUp on
    // its own would save the changed battle tables as the originals. The framework's own TearDown
    // then matches the last SetUp.
    TearDown();
    SetUp();
    const std::string log = run(c);
    c.check(log);
  }
}

// The whole menu loop: the command row opens the configuration, down held
// on it turns over nine rows (the tenth, kind 9, is never reached) and
// TRIANGLE closes with the changed option kept.
u32 loop_frames;
// Called at the end of each frame before the 200th without a check for empty, so a test has to set
// it before it runs the loop.
std::function<void(u32)> loop_script;
void loop_none() {}
// Clears the pad and lets the script write the presses for the next frame, so what a script does
// at frame f shows its effect at f + 1. From frame 200 on it presses TRIANGLE, so a script that
// fails to close the menu cannot hang the run.
void loop_frame_end() {
  ++loop_frames;
  PadData[0] = PadPort{};
  if (loop_frames >= 200) {
    PadData[0].pressedA = PadData[0].pressed = ZGL_PAD_TRIANGLE;
    return;
  }
  loop_script(loop_frames);
}
void loop_field_frame() { PadData[0] = PadPort{}; }

// Drives the real scene loop instead of a single step, since the wrap of the rows comes from the
// loop moving the linked cursor.
TEST_F(MenuPages, TheConfigurationsTenthRowCannotBeReached) {
  const MenuSceneCalls calls = {loop_field_frame, loop_frame_end, loop_none, loop_none,
                                loop_none,        loop_none,      loop_none, loop_none};
  menu_scene_calls_for_tests(&calls);
  // The highest row index seen, that is the row lowest on the screen.
  s32 lowest = -1;
  u8 kindSeen = 0;
  loop_frames = 0;
  loop_script = [&](u32 f) {
    if (f == 3) pads({ZGL_PAD_DOWN});
    if (f == 5) pads({ZGL_PAD_CIRCLE});
    if (f == 6) pads({ZGL_PAD_RIGHT});  // row 0: the sound option
    // The position is read before this frame's press is written. Frames 11 to 30 therefore cover
    // the results of all the presses made from frame 10 on.
    if (f > 10 && f <= 30 && menuConfigCursor.position > lowest) lowest = menuConfigCursor.position;
    // Frames 10 to 27 give 18 presses, two turns of nine rows. If the tenth row could be reached,
    // the cursor would not be back on row 0 at frame 31 and the next press would change another
    // option.
    if (f >= 10 && f < 28) pads({ZGL_PAD_DOWN});  // two turns of the rows: back on row 0
    if (f == 31) {
      kindSeen = menuConfigRowKindTable[menuConfigCursor.position];
      pads({ZGL_PAD_RIGHT});  // row 0 again: the sound option
    }
    if (f == 33) pads({ZGL_PAD_TRIANGLE});
  };
  zt::StderrCapture cap;
  menuSceneRunLoop();
  const std::string log = cap.take();
  // The table of calls is local to this test, so it has to be unhooked before the test returns.
  menu_scene_calls_for_tests(nullptr);
  EXPECT_EQ(lowest, 8) << log;
  EXPECT_EQ(kindSeen, 2) << "past the ninth row the first again";
  EXPECT_EQ(menuConfigCursor.count, 9u);
  EXPECT_EQ(SaveData.head[SAVE_SOUND_OUTPUT], 2) << "kept after closing";
  // Frame 6 moved the sound option from 0 to 1 and frame 31 from 1 to 2. The second change shows
  // that the cursor really was on the first row again.
  EXPECT_EQ(sound_outputs(log), "12") << log;
  EXPECT_NE(log.find("menu: closed"), std::string::npos) << log;
}

}  // namespace
