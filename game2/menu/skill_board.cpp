// The skill board page and its tutorial. The page acts only while its slot
// is focused; the tutorial holds the input while it runs (the scene calls
// its step instead of the pages'). Tutorial lines are disc text: a command
// with missing or bad arguments is skipped, cursors and board positions are
// checked before use, and the member's board comes back on every way out.
#include "game2/menu/skill_board.h"

#include <cstdio>
#include <cstring>

#include "game2/engine/pad.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/selection.h"
#include "game2/ui/cursor.h"
#include "game2/ui/msg_widgets.h"
#include "platform/console/log.h"

namespace {

// Values 4 to 6 must stay consecutive: range tests from CLASS to ENTRY pick out the cursor levels,
// and the tutorial's "%f" adds a digit of 0 to 2 to CLASS. Zero doubles as "not on the page" in
// the tutorial's saved state.
enum : u8 { JUST_FOCUSED = 0, TABS = 1, CLASS = 4, SLOT = 5, ENTRY = 6, BACK_TO_TABS = 7 };
// These are base entry numbers; the class or slot position is added to them. Slots use 58 to 65,
// which ends just before the open cost at 66. The class level base is one above the class base, so
// class 0 reads entry 55, the entry that names class 1.
constexpr s32 TEXT_CLASS = 54, TEXT_CLASS_LEVEL = 55, TEXT_SLOT = 58, TEXT_OPEN_COST = 66, TEXT_TAKE_COST = 67;
constexpr s32 TEXT_ASK = 68, TEXT_COMPLETE = 71, TEXT_NEXT_CLASS = 72, TEXT_REWARD = 75, TEXT_REWARD_UNIT = 76;
constexpr s32 TUTORIAL_LINES_MAX = 4096;  // no table holds more; a guard against a runaway index

const PadPort &pad() { return PadData[0]; }
bool repeat(u16 b) { return (pad().repeat & b) != 0; }
bool up_or_down_held() { return (pad().buttons & (ZGL_PAD_UP | ZGL_PAD_DOWN)) != 0; }

CursorBuffer &class_cursor() { return skillBoardCursorTable[0]; }
CursorBuffer &slot_cursor() { return skillBoardCursorTable[1]; }
CursorBuffer &entry_cursor() { return skillBoardCursorTable[2]; }
MenuSlotRecord &page() { return menuSlots[MENU_SLOT_SKILLS]; }

s32 cls() { return class_cursor().position; }
s32 slot_at() { return slot_cursor().position; }
s32 entry_at() { return entry_cursor().position; }

// A missing entry becomes an empty string, because the results go straight into %s arguments.
const char *txd(s32 n) {
  const char *t = menuMainTxdEntry(n);
  return t ? t : "";
}

// The slot cursor holds four places on class 3, else eight.
void slot_count_follow() {
  // Count and stride change together, then the position is pulled into the new range. Coming from
  // slot 6 of class 0 to class 3, the count drops to 4 and the position becomes 3. Whoever moves
  // the class cursor has to call this before the slot position is used for a board lookup.
  CursorBuffer &c = slot_cursor();
  c.count = c.stride = cls() == BOARD_CLASSES - 1 ? (u32)BOARD_LAST_CLASS_SLOTS : (u32)BOARD_SLOTS;
  if (c.position >= (s32)c.count) cursorBufferSetOffset(&c, (s32)c.count - 1);
  if (c.position < 0) cursorBufferSetOffset(&c, 0);
}

// Every state other than SLOT and ENTRY answers the class cursor.
CursorBuffer *level_cursor(s32 state) {
  return state == SLOT ? &slot_cursor() : state == ENTRY ? &entry_cursor() : &class_cursor();
}

// Shared by the four text builders below, so each call overwrites the text returned by the one
// before.
char text[512];

const char *open_text() {
  // menuFormatNumber5 returns its own static buffer, so a prompt can hold one such number at most;
  // a second call in the same argument list would overwrite the first.
  snprintf(text, sizeof text, "%s %s\n%s%s\n%s", txd(TEXT_CLASS + cls()), txd(TEXT_SLOT + slot_at()), txd(TEXT_OPEN_COST),
           menuFormatNumber5(selectionSlotOpenCost(cls(), slot_at())), txd(TEXT_ASK));
  return text;
}

const char *take_text() {
  // The name can be null, and %s must not receive that.
  const char *name = selectionSubTextGet(cls(), slot_at(), entry_at(), 0);
  snprintf(text, sizeof text, "%s\n%s%s\n%s", name ? name : "", txd(TEXT_TAKE_COST),
           menuFormatNumber5(selectionSubCostGet(cls(), slot_at(), entry_at())), txd(TEXT_ASK));
  return text;
}

const char *complete_text() {
  snprintf(text, sizeof text, "%s %s %s\n%s%s %s", txd(TEXT_CLASS + cls()), txd(TEXT_SLOT + slot_at()), txd(TEXT_COMPLETE),
           txd(TEXT_REWARD), menuFormatNumber5(selectionSlotReward(cls(), slot_at())), txd(TEXT_REWARD_UNIT));
  return text;
}

const char *level_text() {
  snprintf(text, sizeof text, "%s %s %s\n%s %s", txd(TEXT_CLASS + cls()), txd(TEXT_SLOT + slot_at()), txd(TEXT_COMPLETE),
           txd(TEXT_CLASS_LEVEL + cls()), txd(TEXT_NEXT_CLASS));
  return text;
}

// Only opens the box. The answer is picked up by menuSkillChargeStep on a later frame, when the
// flag reads 2, and applies to the cursor positions of that moment.
void ask(const char *prompt) {
  choiceInit(prompt, 1);
  menuChoiceOpenFlag = 1;
}

void grant_reward(PartyMember *m) {
  if (s32 *cp = selection_class_points(m)) {
    // The sum is made in 64 bits before it is capped, so it cannot overflow: 99990 points and a
    // reward of 50 give 100040, stored as 99999.
    const s64 v = (s64)*cp + selectionSlotReward(cls(), slot_at());
    *cp = v > POINTS_CAP ? POINTS_CAP : (s32)v;
  }
}

void take_entry(PartyMember *m) {
  // The level is read before the entry is applied, since filling a slot can raise it. The
  // comparison below then chooses countdown 3, which leads to the second message, instead of 2.
  const u8 level = m && m->equipment ? m->equipment[BOARD_CLASS_LEVEL_BYTE] : 0;
  if (!selectionCanTakeSub(m, cls(), slot_at(), entry_at())) return;
  if (!selectionApplyEntry(m, cls(), slot_at(), entry_at())) return;
  countdownInit(complete_text(), SKILL_BOARD_MESSAGE_FRAMES);
  countdownActive = m->equipment[BOARD_CLASS_LEVEL_BYTE] != level ? 3 : 2;
  grant_reward(m);
}

void leave_page() {
  menu_sound(MENU_SOUND_BACK);
  if (menuCursorMemoryAlt)
    menuFocusRootSlot();
  else
    menuCancelToMainSlot();
}

// State, slot range and linked cursor have to change together. The slot range is fitted on the way
// into SLOT because the class cursor may have moved while the page stood on CLASS.
void to_level(MenuSlotRecord *slot, s32 state) {
  slot->pageState = (u8)state;
  if (state == SLOT) slot_count_follow();
  menuLinkSetCurrent(level_cursor(state));
}

// The tutorial's saved member state.
struct Saved {
  // The member is remembered here so that the board goes back to the one it came from, whichever
  // member the menu has selected by then.
  PartyMember *member;
  // The first 38 bytes of the member's equipment record, which include the class level at byte 36
  // and the taken count at byte 37.
  u8 board[BOARD_STATE_BYTES];
  s32 skillPoints, classPoints;
  s32 cursors[3];
  // Zero when the tutorial was started from elsewhere; the cursors are then not put back.
  s32 pageState;
};
Saved saved;
char prompt_text[512];

PartyMember *tutorial_member() { return saved.member; }

// Works on the live member record, not on a copy, so the real board and points must already be in
// saved. It gives the lines a known start: empty board, 1000 of each point, all cursors at 0.
void board_clear_for_tutorial() {
  PartyMember *m = tutorial_member();
  if (m && m->equipment) memset(m->equipment, 0, BOARD_STATE_BYTES);
  if (s32 *sp = selection_skill_points(m)) *sp = TUTORIAL_POINTS;
  if (s32 *cp = selection_class_points(m)) *cp = TUTORIAL_POINTS;
  for (CursorBuffer &c : skillBoardCursorTable) cursorBufferSetOffset(&c, 0);
  slot_count_follow();
}

// Stepping past the line is essential: the index would otherwise stay put and the same bad line
// would run again each frame.
void bad_line(const char *line) {
  PC_LOG_ONCE("menu: tutorial line %d \"%.16s\": bad arguments, skipped", (int)menuTutorialIndex, line);
  ++menuTutorialIndex;
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool revealed() { return msgRangeIsRevealed(&menuHelpRange) != 0; }

// Stage 0 means the band has no place yet, so the first point sets both ends of the track; later
// points set only the new one.
void band_to(s32 x, s32 y) {
  if (menuTutorialStage == 0) {
    fontTrackSetBoth(&menuBandTrack, x, y);
    menuTutorialStage = 1;
  } else {
    fontTrackSetPoint(&menuBandTrack, x, y);
  }
}

// "%g0": the action at once; 1 when it completed a slot.
s32 apply_now() {
  // Uses the saved member and skips the affordability checks and the choice box of the normal
  // page. On SLOT it opens the slot, on ENTRY it takes the entry, and something already open or
  // taken is left alone.
  PartyMember *m = tutorial_member();
  const u8 state = page().pageState;
  if (state == SLOT) {
    if (!selectionSlotIsOpen(m, cls(), slot_at())) selectionSlotOpen(m, cls(), slot_at());
    return 0;
  }
  if (state != ENTRY || selectionSubIsTaken(m, cls(), slot_at(), entry_at())) return 0;
  if (!selectionTakeSub(m, cls(), slot_at(), entry_at())) return 0;
  grant_reward(m);
  return 1;
}

// "%k" and "%p": CIRCLE goes on, CROSS rewinds.
void wait_button() {
  if (padCirclePressedAlone()) {
    menu_sound(MENU_SOUND_CONFIRM);
    ++menuTutorialIndex;
    menuTutorialHintFlags &= ~(TUTORIAL_HINT_PAGE_START | TUTORIAL_HINT_WAIT);
  } else if (padCrossPressedAlone()) {
    // The page start hint must still be intact here, because the rewind reads it to decide how far
    // to go.
    menuTutorialRewind();
    // When the rewind ran past the first page it has ended the tutorial and already played this
    // sound, so it is not played twice.
    if (menuTutorialActive) menu_sound(MENU_SOUND_CLOSED);
    menuTutorialHintFlags &= ~TUTORIAL_HINT_WAIT;
  } else {
    menuTutorialHintFlags |= TUTORIAL_HINT_WAIT;
  }
}

void sample(char arg) {
  (void)arg;
  // Plays a purchase over several frames, running the same line until it moves the index itself.
  // The prompt opens at 0, the band moves at 20 and the action happens at 40. If no slot was
  // completed it ends there; otherwise the completion text stays until 100, the level text until
  // 160.
  const s32 t = menuTutorialTimer++;
  if (t == 0) {
    menuPromptSet(page().pageState == ENTRY ? 2 : 1);
    menuTutorialStage = 0;
    band_to(280, 296);
  } else if (t == 20) {
    band_to(160, 296);
  } else if (t == 40) {
    menuPromptSet(0);
    menuTutorialStage = 0;
    if (apply_now()) menuPromptSet(3);
    // The layout mode is still 0 only when apply_now completed nothing, as menuPromptSet(3) would
    // have changed it.
    if (menuLayoutMode == 0) {
      menuTutorialTimer = 0;
      ++menuTutorialIndex;
    }
  } else if (t == 100) {
    menuPromptSet(4);
  } else if (t >= 160) {
    menuPromptSet(0);
    menuTutorialTimer = 0;
    ++menuTutorialIndex;
  }
}

void command(const char *line) {
  // Each character is read only if the one before it was not the terminator, so a line as short as
  // "%" is never read past its end.
  const char c = line[1], a = c ? line[2] : 0, b = a ? line[3] : 0;
  switch (c) {
    case 'a': {
      if (!digit(a)) return bad_line(line);
      static const s16 AT[7][2] = {{0, 0}, {11, 341}, {11, 360}, {135, 341}, {135, 360}, {160, 296}, {280, 296}};
      if (a == '0') {
        menuTutorialStage = 0;
      } else {
        const s32 k = a - '0';
        // Digits 7 to 9 have no row in the table and fall back to 0, 0.
        band_to(k < 7 ? AT[k][0] : 0, k < 7 ? AT[k][1] : 0);
      }
      ++menuTutorialIndex;
      return;
    }
    // The restart count starts at 0 and grows with each "%r". The first run and the first restart
    // go on to the next line; from the second restart on, that line is jumped over.
    case 'b': menuTutorialIndex += menuTutorialRestartCount > 1 ? 2 : 1; return;
    case 'c': {
      CursorBuffer *cur = menuCurrentLink;
      if (!cur || !(a == '+' || a == '-' || digit(a))) return bad_line(line);
      if (a == '+' || a == '-') {
        cursorBufferMoveBy(cur, a == '+' ? 1 : -1);
      } else if (a - '0' < (s32)cur->count) {
        // A digit is a position and must lie below the cursor's current count: on class 3 the slot
        // cursor takes 0 to 3, and "%c4" is skipped as a bad line.
        cursorBufferSetOffset(cur, a - '0');
      } else {
        return bad_line(line);
      }
      if (cur == &class_cursor()) slot_count_follow();
      ++menuTutorialIndex;
      return;
    }
    case 'e': menuTutorialRestoreState(); return;
    case 'f': {
      if (a < '0' || a > '2') return bad_line(line);
      to_level(&page(), CLASS + (a - '0'));
      menu_sound(MENU_SOUND_CURSOR);
      ++menuTutorialIndex;
      return;
    }
    case 'g':
      if (!a) return bad_line(line);
      if (a == '0') {
        apply_now();
        ++menuTutorialIndex;
      } else {
        sample(a);
      }
      return;
    case 'j': {
      if (!digit(a) || !digit(b)) return bad_line(line);
      const s32 n = (a - '0') * 10 + (b - '0');
      // Jumps forward only, "%j05" by five lines. "%j00" counts as 1, since a jump of 0 would run
      // this line forever.
      menuTutorialIndex += n < 1 ? 1 : n;
      return;
    }
    case 'k': wait_button(); return;
    case 'l':
      if (a < '0' || a > '2') return bad_line(line);
      // Flips one of three bits, so running the same command again clears it.
      menuTutorialToggleFlags ^= 1 << (a - '0');
      ++menuTutorialIndex;
      return;
    case 'm':
      if (a < '0' || a > '4') return bad_line(line);
      menuPromptSet(a - '0');
      ++menuTutorialIndex;
      return;
    case 'p':
      if (revealed()) wait_button();
      return;
    // Like "%p", but CROSS does not rewind here, and a separate hint bit says so.
    case 'P':
      if (!revealed()) return;
      if (padCirclePressedAlone()) {
        menu_sound(MENU_SOUND_CONFIRM);
        ++menuTutorialIndex;
        menuTutorialHintFlags &= ~(TUTORIAL_HINT_PAGE_START | TUTORIAL_HINT_WAIT_CIRCLE);
      } else {
        menuTutorialHintFlags |= TUTORIAL_HINT_WAIT_CIRCLE;
      }
      return;
    case 'r':
      menuTutorialIndex = 0;
      menuTutorialLine = nullptr;
      // Clears the page and its hints but neither the index nor the restart count, which are
      // therefore handled here.
      menuTutorialPageReset();
      ++menuTutorialRestartCount;
      return;
    case 's':
      if (!revealed()) return;
      // A question with two rows. Stage 2 is the first row at y 432 (392 + 2 * 20) and stage 3 the
      // second at 452; up and down both swap them.
      if (menuTutorialStage < 2) {
        fontTrackSetBoth(&menuBandTrack, 28, 432);
        menuTutorialStage = 2;
      }
      if (repeat(ZGL_PAD_UP | ZGL_PAD_DOWN)) {
        menuTutorialStage = menuTutorialStage == 2 ? 3 : 2;
        menu_sound(MENU_SOUND_CURSOR);
        fontTrackSetPoint(&menuBandTrack, 28, 392 + menuTutorialStage * 20);
      }
      if (padCirclePressedAlone()) {
        menu_sound(MENU_SOUND_CONFIRM);
        // With this line at index 10, the first answer continues at 13 and the second at 14.
        menuTutorialIndex += menuTutorialStage == 2 ? 3 : 4;
        menuTutorialStage = 0;
      }
      return;
    case 't': {
      if (!digit(a) || !digit(b)) return bad_line(line);
      // Runs once a frame, so "%t30" passes on its 30th frame. The timer is shared with "%g" and
      // must be back at 0 when the line is left.
      if (++menuTutorialTimer >= (a - '0') * 10 + (b - '0')) {
        menuTutorialTimer = 0;
        ++menuTutorialIndex;
      }
      return;
    }
    case 'w':
      if (revealed()) ++menuTutorialIndex;
      return;
    default: ++menuTutorialIndex; return;
  }
}

}  // namespace

const char *skill_board_prompt_text(void) { return prompt_text; }

extern "C" {

s32 menuLicenseState = CLASS;
u8 menuTutorialActive;
s32 menuTutorialIndex;
const char *menuTutorialLine;
s32 menuTutorialStage, menuTutorialHintFlags, menuTutorialToggleFlags, menuTutorialRestartCount;
s32 menuTutorialPanelFlag, menuLayoutMode, menuTutorialTimer;
UiEasePair menuBandTrack;

// The result lives in one static buffer and lasts until the next call. Short numbers are padded on
// the left to five places, so 42 gives three spaces and the digits.
const char *menuFormatNumber5(s32 n) {
  static char buffer[16];
  snprintf(buffer, sizeof buffer, "%5d", (int)n);
  return buffer;
}

// Builds the text from the cursor positions at the moment of the call, so move the cursors first.
// It is copied out of the shared buffer and stays valid until the next mode is set.
void menuPromptSet(s32 mode) {
  menuLayoutMode = mode;
  switch (mode) {
    case 1: snprintf(prompt_text, sizeof prompt_text, "%s", open_text()); break;
    case 2: snprintf(prompt_text, sizeof prompt_text, "%s", take_text()); break;
    case 3: snprintf(prompt_text, sizeof prompt_text, "%s", complete_text()); break;
    case 4: snprintf(prompt_text, sizeof prompt_text, "%s", level_text()); break;
    default: prompt_text[0] = 0; break;
  }
  // Neither menuChoiceOpenFlag nor countdownActive is set, so these demonstration boxes never
  // reach the page as a real answer.
  if (mode == 1 || mode == 2) choiceInit(prompt_text, 0);
  if (mode == 3 || mode == 4) countdownInit(prompt_text, 1);
}

void menuSkillBoardFollowUp(void) {
  countdownInit(level_text(), SKILL_BOARD_MESSAGE_FRAMES);
  countdownActive = 4;
}

// Handles one frame of the page: first focus, then a finished choice box, then CROSS, then the
// input of the current level. The early returns keep one press from being used twice.
s32 menuSkillChargeStep(MenuSlotRecord *slot) {
  if (!slot || !(slot->flags & MENU_SLOT_FOCUSED)) return 0;
  PartyMember *m = ptGetMenuMember();
  if (slot->pageState == JUST_FOCUSED) {
    if (menuCursorMemoryAlt) {
      to_level(slot, CLASS);
    } else {
      slot->pageState = TABS;
      menuLinkSetCurrent(nullptr);
    }
    menuLicenseState = CLASS;
    return 0;
  }
  // Left by the end of the tutorial. Going to TABS from here avoids the JUST_FOCUSED branch, which
  // would reset the remembered level to CLASS.
  if (slot->pageState == BACK_TO_TABS) slot->pageState = TABS;
  if (menuChoiceOpenFlag == 2) {
    const s32 answer = choiceGetResult();
    menuChoiceOpenFlag = 0;
    // Answer 0 is the one that acts. The conditions are tested again because the box was opened on
    // an earlier frame; take_entry does the same for entries.
    if (answer == 0 && slot->pageState == SLOT && selectionCanOpenSlot(m, cls(), slot_at()))
      selectionSlotOpen(m, cls(), slot_at());
    if (answer == 0 && slot->pageState == ENTRY) take_entry(m);
    // Both kinds of points are null only without a points record, so one test covers the two
    // reads.
    if (const s32 *sp = selection_skill_points(m))
      pc_log("menu: skill board: skill points %d, class points %d", (int)*sp, (int)*selection_class_points(m));
    return 0;
  }
  const u8 state = slot->pageState;
  if (padCrossPressedAlone()) {
    if (state == TABS) {
      leave_page();
      return 0;
    }
    if (state >= CLASS && state <= ENTRY) {
      menu_sound(MENU_SOUND_CLOSED);
      // The level is remembered so that CIRCLE on the tabs returns to it.
      menuLicenseState = state;
      slot->pageState = TABS;
      menuLinkSetCurrent(nullptr);
      return 0;
    }
  }
  switch (state) {
    case TABS:
      if (repeat(ZGL_PAD_LEFT)) cursorBufferMoveBy(&menuTabCursor, -1);
      if (repeat(ZGL_PAD_RIGHT)) cursorBufferMoveBy(&menuTabCursor, 1);
      if (padCirclePressedAlone()) {
        menu_sound(MENU_SOUND_CONFIRM);
        const s32 level = menuLicenseState >= CLASS && menuLicenseState <= ENTRY ? menuLicenseState : CLASS;
        to_level(slot, level);
        // to_level has to come first: the tutorial saves the page state, and a cursor level there
        // lets its end restore the cursors and this level.
        if (menuTabCursor.position == 1) menuTutorialSaveState();
      }
      break;
    case CLASS:
      // A diagonal press does not change level while up or down is held.
      if (repeat(ZGL_PAD_RIGHT) && !up_or_down_held()) {
        to_level(slot, SLOT);
        menu_sound(MENU_SOUND_CURSOR);
      }
      break;
    case SLOT:
      if (repeat(ZGL_PAD_RIGHT)) {
        to_level(slot, ENTRY);
        menu_sound(MENU_SOUND_CURSOR);
      } else if (repeat(ZGL_PAD_LEFT)) {
        to_level(slot, CLASS);
        menu_sound(MENU_SOUND_CURSOR);
      } else if (padCirclePressedAlone()) {
        if (selectionCanOpenSlot(m, cls(), slot_at())) {
          menu_sound(MENU_SOUND_CONFIRM);
          ask(open_text());
        } else {
          menu_sound(MENU_SOUND_REFUSED);
        }
      }
      break;
    case ENTRY:
      if (repeat(ZGL_PAD_LEFT)) {
        to_level(slot, SLOT);
      } else if (padCirclePressedAlone()) {
        // An entry whose category is outside the current mask gets the same refusal as one that
        // cannot be taken.
        if (!selectionEntryBitOutsideMask(cls(), slot_at(), entry_at(), menuItemCategoryMask) &&
            selectionCanTakeSub(m, cls(), slot_at(), entry_at())) {
          menu_sound(MENU_SOUND_CONFIRM);
          ask(take_text());
        } else {
          menu_sound(MENU_SOUND_REFUSED);
        }
      }
      break;
    default: break;
  }
  if (slot->pageState >= CLASS && slot->pageState <= ENTRY) menuLicenseState = slot->pageState;
  return 0;
}

void menuTutorialSaveState(void) {
  cursorBufferSetOffset(&mainCommandCursors[0], MENU_SLOT_SKILLS - 1);
  menuPendingSelection = 0;
  // The page state and cursors are read before the lines below overwrite them: the state becomes
  // CLASS, and the board clearing moves all cursors to 0. Call this only while no tutorial runs,
  // as it would save the practice board over the real one.
  const bool here = menuCurrentSlot == MENU_SLOT_SKILLS;
  for (s32 k = 0; k < 3; ++k) saved.cursors[k] = skillBoardCursorTable[k].position;
  saved.pageState = here ? page().pageState : 0;
  menuSceneSetState(MENU_SLOT_SKILLS);
  mainMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
  page().pageState = CLASS;
  menuLinkSetCurrent(&class_cursor());
  cursorBufferSetOffset(&menuTabCursor, 1);
  menuTutorialIndex = 0;
  menuTutorialToggleFlags = 0;
  menuPromptSet(0);
  menuTutorialRestartCount = 0;
  menuTutorialStage = 0;
  menuTutorialActive = 1;
  menuTutorialLine = nullptr;
  menuTutorialHintFlags = 0;
  menuTutorialTimer = 0;
  PartyMember *m = ptGetMenuMember();
  saved.member = m;
  // Zeroed first so that nothing from an earlier run remains when the member has no equipment
  // record.
  memset(saved.board, 0, sizeof saved.board);
  if (m && m->equipment) memcpy(saved.board, m->equipment, BOARD_STATE_BYTES);
  const s32 *sp = selection_skill_points(m), *cp = selection_class_points(m);
  saved.skillPoints = sp ? *sp : 0;
  saved.classPoints = cp ? *cp : 0;
  menuTutorialPanelFlag = 1;
  // Must stay after the copies of board and points above, since it overwrites the live values.
  board_clear_for_tutorial();
  pc_log("menu: tutorial started");
}

void menuTutorialRestoreState(void) {
  // Without this test a second call would play the closing sound again.
  if (!menuTutorialActive) return;
  menu_sound(MENU_SOUND_CLOSED);
  skill_board_tutorial_abandon();
  pc_log("menu: tutorial ended");
}
}

void skill_board_tutorial_abandon(void) {
  if (!menuTutorialActive) return;
  menuTutorialActive = 0;
  menuTutorialStage = menuTutorialPanelFlag = menuTutorialHintFlags = 0;
  menuPromptSet(0);
  mainMenuBlock.flags &= ~MENU_BLOCK_ACTIVE;
  PartyMember *m = saved.member;
  if (m && m->equipment) memcpy(m->equipment, saved.board, BOARD_STATE_BYTES);
  if (s32 *sp = selection_skill_points(m)) *sp = saved.skillPoints;
  if (s32 *cp = selection_class_points(m)) *cp = saved.classPoints;
  saved.member = nullptr;
  // Only a tutorial started from the page itself gets its cursors and level back. The state is
  // BACK_TO_TABS rather than 0, so the next page step keeps the level set here.
  if (saved.pageState) {
    for (s32 k = 0; k < 3; ++k) cursorBufferSetOffset(&skillBoardCursorTable[k], saved.cursors[k]);
    slot_count_follow();
    page().pageState = BACK_TO_TABS;
    if (saved.pageState >= CLASS && saved.pageState <= ENTRY) menuLicenseState = saved.pageState;
    cursorBufferSetOffset(&menuTabCursor, 1);
    menuLinkSetCurrent(nullptr);
  }
}

extern "C" {

void menuTutorialPageReset(void) {
  menuTutorialToggleFlags = 0;
  menuPromptSet(0);
  menuTutorialStage = menuTutorialHintFlags = 0;
  board_clear_for_tutorial();
  to_level(&page(), CLASS);
}

void menuTutorialRewind(void) {
  // With the start bit still set, no button has moved on since the page began, so the search
  // passes this page's '*' and stops at the one before. With '*' at 0 and 10 and the index at 14,
  // it stops at 0 with the bit and at 10 without. Finding none ends the tutorial.
  bool pass = (menuTutorialHintFlags & TUTORIAL_HINT_PAGE_START) != 0;
  while (menuTutorialIndex > 0) {
    --menuTutorialIndex;
    const char *line = menuTutorialTxdEntry(menuTutorialIndex);
    if (!line || line[0] != '*') continue;
    if (pass) {
      pass = false;
      continue;
    }
    // The index rests on the '*' line itself, so the next step runs the page reset again.
    return;
  }
  menuTutorialRestoreState();
}

void menuTutorialStep(void) {
  if (!menuTutorialActive) return;
  if (menuTutorialIndex < 0) menuTutorialIndex = 0;
  fontTrackAdvance(&menuBandTrack);
  const char *line = menuTutorialIndex < TUTORIAL_LINES_MAX ? menuTutorialTxdEntry(menuTutorialIndex) : nullptr;
  if (!line) {
    PC_LOG_ONCE("menu: tutorial line %d missing: the tutorial ends", (int)menuTutorialIndex);
    menuTutorialRestoreState();
    return;
  }
  // Empty lines and '#' lines do nothing but still use up a frame.
  if (!line[0] || line[0] == '#') {
    ++menuTutorialIndex;
  } else if (line[0] == '*') {
    // The reset clears all hint flags, so the start bit can only be set after it.
    menuTutorialPageReset();
    ++menuTutorialIndex;
    menuTutorialHintFlags |= TUTORIAL_HINT_PAGE_START;
  } else if (line[0] == '%') {
    command(line);
  } else {
    menuTutorialLine = line;
    menu_help_line(line);
    ++menuTutorialIndex;
  }
  // The command may just have ended the tutorial, which chose the level to remember itself; the
  // active test keeps that choice.
  if (menuTutorialActive && page().pageState >= CLASS && page().pageState <= ENTRY) menuLicenseState = page().pageState;
}
}
