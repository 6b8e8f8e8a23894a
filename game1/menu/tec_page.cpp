// The Tech page: tecdata.bin's costs, the progress record, slot fit, the
// improvements, the three list makers, the step machine and its windows.
// Decide, cancel, L1 and R1 count only when pressed alone.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/charactor.h"
#include "game1/menu/ether_internal.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "game1/menu/pages.h"
#include "game1/menu/tec.h"
#include "game1/menu/widget.h"
#include "game1/menu/window.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

extern "C" {
// Filled by setup from ether_member_list. Only the first s.count entries belong to the page, and
// s.index points into them.
s16 MenuTecParty[TEC_PARTY_MAX];
// Points into the menu's work memory and is not a separate allocation. setup sets it and
// MenuTecDataGet hands out records inside it, so those pointers last only while the page owns that
// memory.
u8 *MenuTecDataBuf;
// Empty where a program links the game without the disc-piece fill.
__attribute__((weak)) char speedLimitedValue[8];
// Both texts are printed with %.8s, so all eight bytes may be characters with no terminator.
__attribute__((weak)) char speedUnlimitedValue[8];
}

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3, SOUND_REFUSED = 5, SOUND_SET = 12;
// Indexes into MenuKeepSelect. Setting and improving each keep their own list cursor, so leaving
// one does not disturb the other.
constexpr s32 KEEP_SET = 0, KEEP_IMPROVE = 1;
constexpr s32 Z = 0xfffff0;
// Added to a tech number to form its key in list 0 and in the menu texts. The tech sits in the low
// 16 bits: tech 5 becomes 0xA0005, and row_tech masks it back to 5.
constexpr u32 TEC_SPECIAL_KIND = 0xA0000;
// One entry per slot, 1 for a far slot and 0 for a near one. tec_slot_far uses this table for
// everyone but member 7, whose slots are all far.
const u8 MenuTecTrgTbl00[TEC_SLOTS] = {0, 1, 0, 0, 1, 0};
const u8 MenuTecTrgTbl01[TEC_SLOTS] = {1, 1, 1, 1, 1, 1};

// The state of the page's windows, kept between frames because MoveSlide starts from the last
// position. While `set` is false, windows_main builds the windows before using them.
struct TecWindows {
  bool set;
  sMemberColumn members;
  WindowDX pas;
  eMessage label[2];
  WindowDX info;
  sMenuInfo help;
  WindowDX menu, select;
  sMenuSelect menu_rows, yes_no;
  sMenuTextWindow upgrade, hi, lw, counters, points;
  sMenuArrows arrows;
  s16 list_hidden;  // the side the list came from
};

// Page state outside the shared menu work. `read` is true only when the whole cost table was
// loaded, and the three limit checks need it before they allow an improvement.
struct TecPage {
  bool read;
  sMemberPage page;
  TecWindows v;
};
TecPage tp;

// The page's working fields lie in the shared MenuWork.work bytes. head() views the same bytes as
// the common member page head, so the two layouts must agree at the start; the assertion below
// ties the position of `wait`.
sTecWork &w() { return *(sTecWork *)MenuWork.work; }
u16 pressed() { return PadData[0].word2.pressed; }
u16 repeat() { return PadData[0].word2.repeat; }
// Compares the whole pressed word, so a second button pressed in the same frame makes this false.
bool alone(u16 button) { return pressed() == button; }

sMemberPageHead *head() { return (sMemberPageHead *)MenuWork.work; }
static_assert(offsetof(sTecWork, wait) == offsetof(sMemberPageHead, wait));
void sound(s32 n) { member_page_sound(&tp.page, n); }
void go(u8 step, u8 wait) { member_page_go(head(), step, wait); }
template <typename... A>
void help(const char *format, A... a) {
  member_page_help(&tp.page, format, a...);
}

// Reads two bytes, low byte first, at any alignment: 0x2C 0x01 gives 300.
s32 rd16(const u8 *r, u32 at) { return r[at] | r[at + 1] << 8; }
bool position_ok(s32 p) { return p >= 0 && p < 8; }
// An unknown member counts as having 0 points, so callers need no null check of their own.
s32 tpts(s32 member) {
  const PlChaData *c = member >= 1 && member <= TEC_PARTY_MAX ? dataPlChaGet(member) : nullptr;
  return c ? c->TPts : 0;
}
// Subtracts without comparing against the balance. The caller must have checked the cost first, as
// step_upgrade does before it opens the confirmation.
void tpts_take(s32 member, s32 cost) {
  if (PlChaData *c = member >= 1 && member <= TEC_PARTY_MAX ? dataPlChaGet(member) : nullptr) c->TPts -= cost;
}
// The battle record's entry of position p.
PlChaSpecial *entry(s32 member, s32 p) {
  // Null for a member outside 1 to TEC_PARTY_MAX or a position outside 0 to 7, such as the -1 of a
  // page with no tech chosen. Callers test the result.
  PlChaData *c = member >= 1 && member <= TEC_PARTY_MAX && position_ok(p) ? dataPlChaGet(member) : nullptr;
  return c ? &c->special[p] : nullptr;
}
// 0 stands for no tech, whether the slot is empty or the member or slot is out of range.
s32 slot_tech(s32 member, s32 slot) {
  const UnitPara *u = member >= 1 && member <= TEC_PARTY_MAX ? dataUnitOrgGet(member) : nullptr;
  return u && slot >= 0 && slot < TEC_SLOTS ? u->special[slot] : 0;
}
const char *tec_text(s32 tech, s32 line) {
  const sMenuText *t = tech > 0 ? MenuTextGet(TEC_SPECIAL_KIND + (u32)tech) : nullptr;
  const char *s = t ? (line ? t->text2 : t->text1) : nullptr;
  return s ? s : "";
}
// True when at least one of the three improvements is both still open and affordable. The limit is
// asked first because the cost functions return 0 without data, which would pass as affordable.
bool can_improve(s32 member, s32 p) {
  return (MenuTecTLevLimitCheck(member, p) && tpts(member) >= MenuTecNextTLevPointGet(member, p)) ||
         (MenuTecSpeedLimitCheck(member, p) && tpts(member) >= MenuTecNextSpeedPointGet(member, p)) ||
         (MenuTecWaitLimitCheck(member, p) && tpts(member) >= MenuTecNextWaitPointGet(member, p));
}
// Leaves the points out. step_improve uses this after can_improve fails, to tell too few points
// from a tech that is finished.
bool any_limit_open(s32 member, s32 p) {
  return MenuTecTLevLimitCheck(member, p) || MenuTecSpeedLimitCheck(member, p) || MenuTecWaitLimitCheck(member, p);
}
// Asks about the member and tech currently in the work, unlike upgrade_limit and upgrade_cost,
// which take them as arguments.
s32 upgrade_possible(s32 row) {
  switch (row) {
    case TEC_UP_TECH: return MenuTecCharTLevUpCheck();
    case TEC_UP_SPEED: return MenuTecCharSpeedUpCheck();
    case TEC_UP_WAIT: return MenuTecCharWaitUpCheck();
  }
  return 0;
}
// Non-zero means there is still room to improve, not that the limit has been reached.
s32 upgrade_limit(s32 member, s32 p, s32 row) {
  switch (row) {
    case TEC_UP_TECH: return MenuTecTLevLimitCheck(member, p);
    case TEC_UP_SPEED: return MenuTecSpeedLimitCheck(member, p);
    default: return MenuTecWaitLimitCheck(member, p);
  }
}
s32 upgrade_cost(s32 member, s32 p, s32 row) {
  switch (row) {
    case TEC_UP_TECH: return MenuTecNextTLevPointGet(member, p);
    case TEC_UP_SPEED: return MenuTecNextSpeedPointGet(member, p);
    default: return MenuTecNextWaitPointGet(member, p);
  }
}
const char *const kUpgradeName[3] = {"TECH", "SPEED", "WAIT"};

// A negative row, meaning nothing is selected, gives tech 0.
s32 row_tech(s32 row) { return row < 0 ? 0 : (s32)(MenuSortGet(0, row) & 0xFFFF); }

// The list window on list 0 in the form of the step.
void list_show() {
  // The form depends on MenuWork.ch at the time of the call: the slot and set steps get the list
  // with the Eqp column, the others the larger plain one. That is why a step rebuilds the list on
  // its first frame.
  const bool slots = MenuWork.ch == TEC_STEP_SLOT || MenuWork.ch == TEC_STEP_SET;
  member_page_list(&tp.page, 0, slots ? 5 : 8, 144, slots ? 216 : 200, slots ? 126 : 198);
  WindowSP &l = tp.page.list;
  l.title = (const u8 *)(slots ? "List\x03\x50\x03\x3E"
                                 "Eqp"
                               : "List");
  l.digits = 1;
  WindowSPSetSelect(&l, &MenuKeepSelect[slots ? KEEP_SET : KEEP_IMPROVE]);
}

// List 0 from the member's learned techs, each row's number the slots that
// hold it, grey by the list's rule.
enum ListRule { LIST_PLAIN, LIST_SLOT_FIT, LIST_IMPROVABLE };
// Fills list 0 with the learned techs, makes its rows, then adds the slot count and the grey flag
// to each row. Grey is only a display hint: step_set and step_improve test the choice again when
// it is decided.
void list_make(ListRule rule) {
  const sTecWork &s = w();
  MenuTecSortSet00(s.member);
  const s32 n = MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; rows && i < n; ++i) {
    const s32 tech = row_tech(i);
    rows[i].value = MenuTecEquipCheck(s.member, tech);
    // A row is grey when the current slot refuses the tech or when none of its improvements can be
    // bought now, depending on the rule. LIST_PLAIN greys nothing.
    rows[i].dim = rule == LIST_SLOT_FIT     ? (tec_slot_refusal(s.member, s.slot, tech) ? 1 : 0)
                  : rule == LIST_IMPROVABLE ? (can_improve(s.member, BitToTecNo(tech)) ? 0 : 1)
                                            : 0;
  }
  list_show();
}

// Runs once when the page opens. It clears both halves of the state, loads the cost table, builds
// the member list and asks for the member step.
void setup() {
  sTecWork &s = w();
  memset(&s, 0, sizeof s);
  // Also clears v.set, which makes windows_main build its windows again for this opening.
  memset(&tp, 0, sizeof tp);
  u8 *end = MainMenuWorkEnd ? MainMenuWorkEnd : (u8 *)MenuWorkEndGet();
  MenuTecDataBuf = end;
  memset(MenuTecDataBuf, 0, TEC_FILE_BYTES);
  // The windows' records follow the data: a failed read would place them
  // at the buffer minus one; they take the reserve and nothing improves.
  const s32 r = zgl_cd_read_within("data\\velkard\\tec\\tecdata.bin", MenuTecDataBuf, TEC_FILE_BYTES);
  // A file shorter than one record per member is treated like a failed read, since the records of
  // the later members would be incomplete.
  tp.read = r >= (s32)(TEC_RECORD_BYTES * TEC_PARTY_MAX);
  if (!tp.read) {
    pc_log("menu: data\\velkard\\tec\\tecdata.bin %s: no Tech Attack can be improved",
           r < 0 ? "cannot be read" : "is too short");
    // Removes whatever a short read left behind, so the buffer holds zeros rather than part of a
    // table.
    memset(MenuTecDataBuf, 0, TEC_FILE_BYTES);
  }
  // With no row and no position chosen, position_ok fails. The improvement window then shows blank
  // values and the counters show -1.
  s.select = -1;
  s.pos = -1;
  MenuKeepSelectReset();
  s.count = (s8)ether_member_list(MenuTecParty, TEC_PARTY_MAX);
  go(TEC_STEP_MEMBER, 12);
  MenuWork.ch = TEC_STEP_MEMBER - 1;
}

void step_member(bool first) {
  sTecWork &s = w();
  if (first) {
    s.row = 0;
    // An empty member list gives member 0, which the range checks in the helpers treat as nobody.
    s.member = s.count ? (s8)MenuTecParty[s.index] : 0;
  }
  help("Choose a character.");
  // Written after the normal prompt so that it replaces it while a refused member is being
  // explained.
  if (s.explain && s.help) help("%s cannot be chosen.", MenuCharNameGet(s.member));
  // While wait is running the prompt still appears but no input is taken. The other steps follow
  // the same order: text first, then wait, then buttons.
  if (!s.wait)
    member_page_choose(&tp.page, head(),
                       {MenuTecParty, s.count, &s.index, &s.member, &s.help, TEC_STEP_COMMAND, TEC_STEP_LEAVE});
}

void step_command() {
  sTecWork &s = w();
  static const char *const kRows[3] = {"Set Tech Attack. \nNote: Attacks must be set to use.",
                                       "Use T.Pts to improve Tech Attacks.", "Cancel."};
  help("%s", kRows[s.row >= 0 && s.row < 3 ? s.row : 0]);
  if (s.wait) return;
  if (alone(ZGL_PAD_L1) || alone(ZGL_PAD_R1)) {
    // L1 goes to the previous member and R1 to the next. The kept list cursors are dropped because
    // another member's lists hold other techs.
    member_page_l1r1(MenuTecParty, s.count, alone(ZGL_PAD_L1) ? -1 : 1, &s.index, &s.member);
    sound(SOUND_CURSOR);
    MenuKeepSelectReset();
    return;
  }
  // A cursor move uses up the frame, so a decide pressed together with a direction cannot act on
  // the row just reached.
  const s32 before = s.row;
  s.row = (s8)MenuSelectMove(s.row, 3, 0);
  if (s.row != before) return;
  if (alone(ZGL_PAD_CIRCLE)) {
    static const u8 kSteps[3] = {TEC_STEP_SLOT, TEC_STEP_IMPROVE, TEC_STEP_MEMBER};
    go(kSteps[s.row], 8);
    // Without cursor memory, both submenus start from their first row. With it, the last slot and
    // improvement row stay as they were.
    if (!MenuCursorKeepCheck()) s.slot = 0, s.upgrade = 0;
    if (s.row == 2)
      MenuKeepSelectReset(), sound(SOUND_BACK);
    else
      sound(SOUND_ACCEPT);
  } else if (alone(ZGL_PAD_CROSS)) {
    go(TEC_STEP_MEMBER, 12), sound(SOUND_BACK), MenuKeepSelectReset();
  }
}

void step_slot(bool first) {
  sTecWork &s = w();
  if (first) MenuTecListMake00();
  // Read again each frame, so the counters and the improvement values follow the slot under the
  // cursor.
  s.tech = (s8)slot_tech(s.member, s.slot);
  s.pos = (s8)BitToTecNo(s.tech);
  // Slots 0 and 1 are the HI slots, 2 to 5 the LW slots. The same boundary appears in
  // tec_slot_refusal and in the two slot windows.
  help("%s", s.slot < 2 ? "Set a HI SPEED Tech Attack in the HI Slot."
                        : "Set a LW or HI SPEED Tech Attack in the LW Slot.");
  if (s.wait) return;
  const s32 before = s.slot;
  s.slot = (s8)MenuSelectMove(s.slot, TEC_SLOTS, 0);
  if (s.slot != before) return;
  if (alone(ZGL_PAD_CIRCLE)) {
    // The tech list opens only when list 0 has entries; otherwise there would be nothing to
    // choose.
    if (MenuSortCheck(0) > 0)
      go(TEC_STEP_SET, 0), sound(SOUND_ACCEPT);
    else
      sound(SOUND_REFUSED);
  } else if (alone(ZGL_PAD_CROSS)) {
    // When the cursor is not remembered, going back also forgets the place in the set list.
    if (!MenuCursorKeepCheck()) s.row = 0, memset(&MenuKeepSelect[KEEP_SET], 0, sizeof MenuKeepSelect[0]);
    sound(SOUND_BACK);
    go(TEC_STEP_COMMAND, 8);
  }
}

// The speed bit matters only for the HI slots. With both bits set, the combined text must be
// tested first, or the speed text alone would hide the range conflict.
void set_refusal_help(u8 bits, bool hi_slot) {
  if (hi_slot && (bits & TEC_FLAG_SPEED) && (bits & TEC_FLAG_RANGE))
    help("Because this Tech Attack's SPEED is LW\nand it conflicts with the slot range,\nit cannot be set in this "
         "slot.");
  else if (hi_slot && (bits & TEC_FLAG_SPEED))
    help("Because this Tech Attack's SPEED is LW,\nit cannot be set in this slot.");
  else if (bits & TEC_FLAG_RANGE)
    help("Because this Tech Attack conflicts with the slot range, it cannot be set here.");
}

void step_set(bool first) {
  sTecWork &s = w();
  if (first) MenuTecListMake00_2();
  s.select = member_page_select(&tp.page, s.wait != 0, &MenuKeepSelect[KEEP_SET]);
  if (s.select >= 0) {
    s.tech = (s8)row_tech(s.select);
    s.pos = (s8)BitToTecNo(s.tech);
    // Clears only the two refusal bits, so the result of an earlier tech does not stay. The other
    // flags, such as bit 0 read by windows_main, are kept.
    s.flags &= (u8) ~(TEC_FLAG_RANGE | TEC_FLAG_SPEED);
  }
  // While hold is set, a refusal message stays on screen. Without this test the tech's help would
  // overwrite it on the next frame.
  if (!s.hold) help("%s", s.select >= 0 ? tec_text(s.tech, 1) : "");
  if (s.wait) return;
  if (alone(ZGL_PAD_CIRCLE) && s.select >= 0) {
    const u8 bits = tec_slot_refusal(s.member, s.slot, s.tech);
    s.flags |= bits;
    if (bits) {
      sound(SOUND_REFUSED);
      set_refusal_help(bits, s.slot < 2);
      s.hold = 1;
      return;
    }
    // Choosing the tech that is already in this slot changes nothing and makes no sound.
    if (s.tech != slot_tech(s.member, s.slot)) {
      menu_spec_equip_org(s.member, s.slot, s.tech);
      sound(SOUND_SET);
      // Setting a tech changes the slot counts shown in the list. The slot-fit version is built
      // last because its grey rows are the ones this step shows.
      MenuTecListMake00();
      MenuTecListMake00_2();
    }
  } else if (alone(ZGL_PAD_CROSS)) {
    sound(SOUND_BACK);
    go(TEC_STEP_SLOT, 0);
  }
}

void step_improve(bool first) {
  sTecWork &s = w();
  if (first) MenuTecListMake01();
  s.select = member_page_select(&tp.page, s.wait != 0, &MenuKeepSelect[KEEP_IMPROVE]);
  if (s.select >= 0) {
    s.tech = (s8)row_tech(s.select);
    s.pos = (s8)BitToTecNo(s.tech);
  }
  if (!s.hold) help("%s", s.select >= 0 ? tec_text(s.tech, 1) : "");
  if (s.wait) return;
  if ((pressed() & ZGL_PAD_CIRCLE) && s.select >= 0) {
    // Opens the improvement menu if at least one of the three can be bought. The exact row is
    // checked again in step_upgrade.
    if (can_improve(s.member, s.pos)) {
      go(TEC_STEP_UPGRADE, 0), sound(SOUND_ACCEPT);
    } else {
      sound(SOUND_REFUSED);
      if (any_limit_open(s.member, s.pos))
        help("You do not have enough T.Pts.");
      else
        help("%s cannot be improved any further.", tec_text(s.tech, 0));
      // Keeps the reason on screen until steps() sees the next button or a new step.
      s.hold = 1;
    }
  } else if (alone(ZGL_PAD_CROSS)) {
    if (!MenuCursorKeepCheck()) s.row = 0, memset(&MenuKeepSelect[KEEP_IMPROVE], 0, sizeof MenuKeepSelect[0]);
    sound(SOUND_BACK);
    go(TEC_STEP_COMMAND, 8);
  }
}

void upgrade_help() {
  const sTecWork &s = w();
  static const char *const kWhat[3] = {"\n(Increases attack power)", "\n(Enables Tech Attack to be set in HI Slot)",
                                       "\n(Recover faster after using Tech Attack)"};
  const s32 row = s.upgrade >= 0 && s.upgrade < 3 ? s.upgrade : 0;
  // Three cases for the row: it can be bought, it is open but too dear, or it is finished. With 40
  // points and an open cost of 80, the second text appears.
  if (upgrade_possible(row))
    help("Level can be increased.%s", kWhat[row]);
  else if (upgrade_limit(s.member, s.pos, row))
    help("You do not have enough T.Pts.");
  else
    help("%s cannot be improved any further.", kUpgradeName[row]);
}

void step_upgrade(bool first) {
  sTecWork &s = w();
  // Applies only when entering the step. With cursor memory, returning from a confirmation keeps
  // the row that was just used.
  if (first && !MenuCursorKeepCheck()) s.upgrade = 0;
  upgrade_help();
  if (s.wait) return;
  const s32 before = s.upgrade;
  s.upgrade = (s8)MenuSelectMove(s.upgrade, 3, 0);
  if (s.upgrade != before) return;
  if (alone(ZGL_PAD_CIRCLE)) {
    const bool any = MenuTecCharTLevUpCheck() || MenuTecCharSpeedUpCheck() || MenuTecCharWaitUpCheck();
    if (any && upgrade_possible(s.upgrade))
      go(TEC_STEP_CONFIRM, 8), sound(SOUND_ACCEPT);
    else
      sound(SOUND_REFUSED);
  } else if (alone(ZGL_PAD_CROSS)) {
    sound(SOUND_BACK);
    go(TEC_STEP_IMPROVE, 0);
  }
}

// "TECH will be changed to 3." before the change (after: the current value).
void change_help(bool after) {
  // Before the change, the new value is worked out from the record. Afterwards the record already
  // holds it, so the same sentence needs no adjustment: level 2 is announced as 3, and once raised
  // it reads 3 directly.
  const sTecWork &s = w();
  const sTecSave *t = MenuTecSaveDataGet(s.member);
  const s32 p = s.pos;
  char value[16] = "";
  if (t && position_ok(p)) {
    switch (s.upgrade) {
      case TEC_UP_TECH: snprintf(value, sizeof value, "%d", t->level[p] + (after ? 0 : 1)); break;
      case TEC_UP_SPEED: snprintf(value, sizeof value, "HI"); break;
      default: {
        const s32 n = t->wait[p] - (after ? 0 : 1);
        // The number is held to 0 through 9 so that the last byte stays within 0xB0 to 0xB9. A
        // wait of 3 before the change gives n = 2 and the byte 0xB2.
        snprintf(value, sizeof value, "\xA3\xC1%c%c", 0xA3, (char)(0xB0 + (n < 0 ? 0 : n > 9 ? 9 : n)));
      }
    }
  }
  const char *name = kUpgradeName[s.upgrade >= 0 && s.upgrade < 3 ? s.upgrade : 0];
  if (after)
    help("%s will be changed to %s. \x1F", name, value);
  else
    help("%s will be changed to %s.", name, value);
}

void step_confirm(bool first) {
  sTecWork &s = w();
  // The answer starts on row 0, which accepts. The message is written only once, because nothing
  // else in this step replaces the help.
  if (first) s.yes_no = 0, change_help(false);
  if (s.wait) return;
  const s32 before = s.yes_no;
  s.yes_no = (s8)MenuSelectMove(s.yes_no, 2, 0);
  if (s.yes_no != before) return;
  if (alone(ZGL_PAD_CIRCLE)) {
    if (s.yes_no == 1) {
      go(TEC_STEP_UPGRADE, 0), sound(SOUND_BACK);
    } else {
      // Applies the improvement at once and takes the points. step_improved only reports it, so
      // there is nothing to undo after this step.
      switch (s.upgrade) {
        case TEC_UP_TECH: MenuTecTLevUp(s.member, s.pos); break;
        case TEC_UP_SPEED: MenuTecSpeedUp(s.member, s.pos); break;
        default: MenuTecWaitUp(s.member, s.pos); break;
      }
      sound(SOUND_ACCEPT);
      go(TEC_STEP_IMPROVED, 0);
    }
    // The spent points can make other techs unaffordable, so the grey rows are worked out again
    // before the list is used.
    MenuTecListMake01();
  } else if (alone(ZGL_PAD_CROSS)) {
    sound(SOUND_BACK);
    go(TEC_STEP_UPGRADE, 0);
  }
}

void step_improved(bool first) {
  sTecWork &s = w();
  // Runs after the improvement was applied, so the text must use the stored value instead of
  // adding or subtracting one.
  if (first) change_help(true);
  if (!s.wait && alone(ZGL_PAD_CIRCLE)) go(TEC_STEP_UPGRADE, 0);
}

// Takes over a requested step, updates the shared explanation state, then runs exactly one step.
// `first` is true on the frame a step is entered, and the steps use it to build lists and reset
// cursors.
void steps() {
  sTecWork &s = w();
  const bool first = member_page_advance(head());
  member_page_explain(&s.explain, first);
  // A held message ends on a new step or on any repeated button except R2. This comes before the
  // step runs, so the normal help returns in the same frame.
  if (s.hold && (first || (repeat() & ~ZGL_PAD_R2))) s.hold = 0;
  switch (MenuWork.ch) {
    case TEC_STEP_MEMBER: step_member(first); break;
    case TEC_STEP_COMMAND: step_command(); break;
    case TEC_STEP_SLOT: step_slot(first); break;
    case TEC_STEP_SET: step_set(first); break;
    case TEC_STEP_IMPROVE: step_improve(first); break;
    case TEC_STEP_UPGRADE: step_upgrade(first); break;
    case TEC_STEP_CONFIRM: step_confirm(first); break;
    case TEC_STEP_IMPROVED: step_improved(first); break;
    case TEC_STEP_LEAVE:
    case TEC_STEP_SWITCH: member_page_leave(head(), first, TEC_STEP_SWITCH); break;
    default: break;
  }
}

// ---- Windows.

bool in(u8 step, u8 first, u8 last) { return step >= first && step <= last; }

// Sets up frames, texts and starting positions only; whether a window is visible is decided by the
// slides in windows_main.
void windows_set_up() {
  TecWindows &v = tp.v;
  member_page_frames_set(&v.pas, v.label, 2, &v.info, &v.help);
  menu_list_set(&v.menu, &v.menu_rows, {"Set", "Use T.Pts", "Cancel"}, 528, 192, Z + 16, 193, 78,
                (const u8 *)"Menu");
  menu_yes_no_set(&v.select, &v.yes_no, (const u8 *)" Is this okay?", 528, 240, Z + 16, 169);
  v.list_hidden = 528;
  v.set = true;
}

void pas_main(u8 step) {
  TecWindows &v = tp.v;
  const bool on = step == TEC_STEP_MEMBER || step == TEC_STEP_COMMAND || step == TEC_STEP_SLOT ||
                  step == TEC_STEP_SET || in(step, TEC_STEP_IMPROVE, TEC_STEP_IMPROVED);
  v.pas.x = MoveSlide(v.pas.x, on ? -16 : -288, 3.0f);
  WindowDXMain(&v.pas);
  // The second part of the title appears from the slot step on. It is chosen by the command row,
  // which keeps its value while the player is in the submenu.
  const bool sub = step >= TEC_STEP_SLOT && on;
  member_page_title(v.label, "Tech Attacks", sub ? (w().row == 1 ? "/Use T.Pts" : "/Set") : nullptr, on);
}

// The value text of a row of the upgrade window.
void upgrade_rows(char *out, size_t room, s32 member, s32 p, s32 cursor) {
  // Writes one line per improvement: cursor, name, value, cost and an UpOK mark. Without a valid
  // position only the names remain.
  const sTecSave *t = MenuTecSaveDataGet(member);
  size_t at = 0;
  static const char *const kTag[3] = {"Tech", "Speed", "Wait"};
  // snprintf returns the length it wanted, so `at` can pass `room` after a cut line. The loop test
  // then stops before `room - at` could wrap around.
  for (s32 row = 0; row < 3 && at < room; ++row) {
    char value[16] = "";
    if (t && position_ok(p)) {
      if (row == TEC_UP_TECH) snprintf(value, sizeof value, "%2d", t->level[p]);
      if (row == TEC_UP_SPEED)
        snprintf(value, sizeof value, "%.8s", t->speed[p] == 1 ? speedUnlimitedValue : speedLimitedValue);
      if (row == TEC_UP_WAIT) snprintf(value, sizeof value, "A%d", t->wait[p] > 9 ? 9 : t->wait[p]);
    }
    char cost[16] = "";
    // The cost appears only while the improvement is open; a finished one leaves the field empty.
    if (upgrade_limit(member, p, row)) snprintf(cost, sizeof cost, "%4d", upgrade_cost(member, p, row));
    const bool ok = position_ok(p) && upgrade_limit(member, p, row) && tpts(member) >= upgrade_cost(member, p, row);
    at += (size_t)snprintf(out + at, room - at, "%s\x01%s %s %s%s\n", row == cursor ? ">" : " ", kTag[row], value, cost,
                           ok ? " \x0C\x60\x80\x60UpOK\x0C\x80\x80\x80" : "");
  }
}

// The slots' rows: range label, range mark and the tech set, the cursor on
// `cursor` (-1 none).
void slot_rows(char *out, size_t room, s32 member, s32 first, s32 last, s32 cursor) {
  // Uses the same running offset as upgrade_rows and stops once the text no longer fits. An empty
  // slot still gets its line, with an empty name.
  size_t at = 0;
  for (s32 slot = first; slot <= last && at < room; ++slot)
    at += (size_t)snprintf(out + at, room - at, "%s%s %c %s\n", slot == cursor ? ">" : " ",
                           tec_slot_far(member, slot) ? "Far" : "Near", tec_slot_far(member, slot) ? '*' : '-',
                           tec_text(slot_tech(member, slot), 0));
}

void windows_main() {
  TecWindows &v = tp.v;
  // Done here rather than in setup, so the windows exist before their first slide.
  if (!v.set) windows_set_up();
  const sTecWork &s = w();
  const u8 step = MenuWork.ch;
  // All members while choosing, one member while working on a tech, and hidden in the remaining
  // steps, which include leaving.
  const u8 mode = step == TEC_STEP_MEMBER ? MEMBER_COLUMN_ALL
                  : (in(step, TEC_STEP_COMMAND, TEC_STEP_SET) || in(step, TEC_STEP_IMPROVE, TEC_STEP_IMPROVED))
                      ? MEMBER_COLUMN_MEMBER
                      : MEMBER_COLUMN_HIDDEN;
  member_column_main(&v.members, MenuTecParty, s.count, s.index, mode, -1);
  pas_main(step);
  v.help.text = (const u8 *)tp.page.help;
  const bool info_on = mode != MEMBER_COLUMN_HIDDEN;
  v.info.y = MoveSlide(v.info.y, info_on ? 386 : 512, 3.0f);
  WindowDXMain(&v.info);
  v.menu_rows.row = s.row;
  // Puts the menu back at its hidden position, so the slide to 288 starts again from the right
  // edge.
  if (step == TEC_STEP_COMMAND && (s.flags & 1)) v.menu.x = 528;
  v.menu.x = MoveSlide(v.menu.x, step == TEC_STEP_COMMAND ? 288 : 528, 3.0f);
  WindowDXMain(&v.menu);
  v.yes_no.row = s.yes_no;
  v.select.x = MoveSlide(v.select.x, step == TEC_STEP_CONFIRM ? 288 : 528, 3.0f);
  WindowDXMain(&v.select);
  // The list: at the right while setting, at the left while improving.
  if (tp.page.list_open) {
    WindowSP &l = tp.page.list;
    // The list goes out on the side it came in from. After setting it returns to 528 on the right,
    // after improving to -224 on the left, because list_hidden remembers the last one.
    s16 tx = v.list_hidden;
    if (step == TEC_STEP_SLOT || step == TEC_STEP_SET) tx = 288, v.list_hidden = 528;
    if (in(step, TEC_STEP_IMPROVE, TEC_STEP_IMPROVED)) tx = 32, v.list_hidden = -224;
    l.x = MoveSlide(l.x, tx, 3);
    // In the slot step the list is visible but takes no input, so its cursors are off.
    l.draw = (u8)(step == TEC_STEP_SET || in(step, TEC_STEP_IMPROVE, TEC_STEP_IMPROVED)
                      ? l.draw | WINDOW_SP_CURSORS
                      : l.draw & ~WINDOW_SP_CURSORS);
    WindowSPMain(&l);
  }
  const bool up_on = in(step, TEC_STEP_IMPROVE, TEC_STEP_IMPROVED) || step == TEC_STEP_SET;
  // The row cursor is shown only where an improvement is being picked or confirmed; -1 matches no
  // row.
  upgrade_rows(v.upgrade.text, sizeof v.upgrade.text, s.member, s.pos,
               step == TEC_STEP_UPGRADE || step == TEC_STEP_CONFIRM ? s.upgrade : -1);
  const bool narrow = step == TEC_STEP_SET;
  menu_text_window(&v.upgrade, 528, narrow ? 288 : 264, narrow ? 290 : 144, Z, narrow ? 216 : 240, 64,
                   (const u8 *)"Set\x03\x2CLv\x03\x12T.Pts", up_on);
  const bool slots_on = step == TEC_STEP_COMMAND || step == TEC_STEP_SLOT || step == TEC_STEP_SET;
  const bool up = step == TEC_STEP_SLOT || step == TEC_STEP_SET;
  const s32 slot_cursor = step == TEC_STEP_SLOT ? s.slot : -1;
  slot_rows(v.hi.text, sizeof v.hi.text, s.member, 0, 1, slot_cursor);
  slot_rows(v.lw.text, sizeof v.lw.text, s.member, 2, 5, slot_cursor);
  menu_text_window(&v.hi, -304, 0, up ? 144 : 192, Z, 285, 54, (const u8 *)"SetList/HI", slots_on);
  menu_text_window(&v.lw, -304, 0, up ? 212 : 260, Z, 285, 102, (const u8 *)"SetList/LW", slots_on);
  // A missing entry, as with position -1, is shown as -1 for both counters.
  const PlChaSpecial *e = entry(s.member, s.pos);
  snprintf(v.counters.text, sizeof v.counters.text, "Times Used %5d\n%s %5d", e ? e->used : -1,
           s.tech == 97 ? "Spirits Absorbed" : "Number Defeated", e ? e->defeated : -1);
  menu_text_window(&v.counters, -304, 0, 314, Z, 285, 54, nullptr, up);
  snprintf(v.points.text, sizeof v.points.text, "\x01T.Pts %4d", tpts(s.member));
  const bool points_on = step == TEC_STEP_COMMAND || step == TEC_STEP_SLOT || step == TEC_STEP_SET ||
                         in(step, TEC_STEP_IMPROVE, TEC_STEP_IMPROVED);
  menu_text_window(&v.points, -256, 0, 48, Z, 256, 24, nullptr, points_on);
  const bool arrows = step == TEC_STEP_COMMAND;
  menu_l1r1_arrows(&v.arrows, arrows ? 8 : -45, arrows ? 475 : 528, 214, Z, arrows, pressed());
}

}  // namespace

// 1 for a far slot, 0 for a near one. A slot out of range counts as near.
s32 tec_slot_far(s32 member, s32 slot) {
  if (slot < 0 || slot >= TEC_SLOTS) return 0;
  return member == 7 ? MenuTecTrgTbl01[slot] : MenuTecTrgTbl00[slot];
}

// Returns 0 when the tech fits; the two reasons are independent and can both be set. For member 1,
// a far tech that is not HI SPEED gets both bits in slot 0, but only the range bit in slot 2.
// Member 7 is refused every near tech.
u8 tec_slot_refusal(s32 member, s32 slot, s32 tech) {
  u8 bits = 0;
  if ((MenuTecTrgCheck(tech) ? 1 : 0) != tec_slot_far(member, slot)) bits |= TEC_FLAG_RANGE;
  if (!MenuTecTypeCheck(member, tech) && slot < 2) bits |= TEC_FLAG_SPEED;
  return bits;
}

sTecWork &tec_work(void) { return w(); }
const char *tec_help_text(void) { return tp.page.help; }
s32 tec_last_sound(void) { return tp.page.last_sound; }
// The pointers refer to the live window texts, which windows_main rewrites, so they are not
// snapshots.
sTecView tec_view(void) {
  const TecWindows &v = tp.v;
  return {v.upgrade.text, v.hi.text, v.lw.text, v.counters.text, v.points.text};
}

extern "C" {

// One record of TEC_RECORD_BYTES per member, in member order: member 3 starts two records in. Null
// after a failed read, which makes the cost functions return 0.
const u8 *MenuTecDataGet(s32 member) {
  if (member < 1 || member > TEC_PARTY_MAX || !MenuTecDataBuf || !tp.read) return nullptr;
  return MenuTecDataBuf + TEC_RECORD_BYTES * (u32)(member - 1);
}

sTecSave *MenuTecSaveDataGet(s32 member) {
  if (member < 1 || member > TEC_PARTY_MAX) return nullptr;
  return (sTecSave *)PartyDataGet()->tec[member - 1];
}

// Turns a tech number into its position within its kind, by finding the range that contains it. In
// a kind that starts at 10, tech 12 gives 2; a number in no range gives -1. Callers still check
// the position, since the tables hold only 8 entries per member.
s32 BitToTecNo(s32 tech) {
  for (s32 kind = 1; kind <= 7; ++kind)
    if (tech >= dataSpecBaseGet(kind) && tech <= dataSpecLastGet(kind)) return tech - dataSpecBaseGet(kind);
  return -1;
}

s32 MenuTecTrgCheck(s32 tech) {
  const u8 *r = tech > 0 ? dataTecGet(tech) : nullptr;
  // Either of the two low bits marks a far tech. Tech 0 and techs without a record count as near.
  return r && (r[0] & 3) ? 1 : 0;
}

s32 MenuTecNextTLevPointGet(s32 member, s32 p) {
  const u8 *d = MenuTecDataGet(member);
  const sTecSave *t = MenuTecSaveDataGet(member);
  if (!d || !t || !position_ok(p)) return 0;
  // The cost grows with the level: a per-level byte times the next level, plus a fixed part. At
  // level 2 with a step of 10 and a fixed part of 50, it is 3 * 10 + 50 = 80. A result of 0 can
  // also mean missing data, so check the limit first.
  return (t->level[p] + 1) * d[8 + p] + rd16(d, 16 + 2 * (u32)p);
}
s32 MenuTecTLevLimitCheck(s32 member, s32 p) {
  const sTecSave *t = MenuTecSaveDataGet(member);
  return t && tp.read && position_ok(p) && t->level[p] < t->limit[p] ? 1 : 0;
}
void MenuTecTLevUp(s32 member, s32 p) {
  sTecSave *t = MenuTecSaveDataGet(member);
  if (!t || !position_ok(p)) return;
  // Must be read before the level rises, because the cost depends on it. In the example of level
  // 2, step 10 and fixed part 50, reading it afterwards would charge 90 instead of 80.
  const s32 cost = MenuTecNextTLevPointGet(member, p);
  ++t->level[p];
  // The battle record uses its own scale, three per level starting at 0: levels 1, 2 and 3 become
  // 0, 3 and 6.
  if (PlChaSpecial *e = entry(member, p)) e->level = (s16)(3 * t->level[p] - 3);
  tpts_take(member, cost);
}

s32 MenuTecNextSpeedPointGet(s32 member, s32 p) {
  const u8 *d = MenuTecDataGet(member);
  return d && position_ok(p) ? rd16(d, 32 + 2 * (u32)p) : 0;
}
s32 MenuTecSpeedLimitCheck(s32 member, s32 p) {
  const sTecSave *t = MenuTecSaveDataGet(member);
  // Speed has a single improvement. Once the stored value is 1 it is closed for good.
  return t && tp.read && position_ok(p) && t->speed[p] != 1 ? 1 : 0;
}
void MenuTecSpeedUp(s32 member, s32 p) {
  sTecSave *t = MenuTecSaveDataGet(member);
  if (!t || !position_ok(p)) return;
  // From here on MenuTecTypeCheck accepts the tech, so the HI slots no longer refuse it for speed.
  t->speed[p] = 1;
  tpts_take(member, MenuTecNextSpeedPointGet(member, p));
}

s32 MenuTecNextWaitPointGet(s32 member, s32 p) {
  const u8 *d = MenuTecDataGet(member);
  return d && position_ok(p) ? rd16(d, 48 + 2 * (u32)p) : 0;
}
s32 MenuTecWaitLimitCheck(s32 member, s32 p) {
  const sTecSave *t = MenuTecSaveDataGet(member);
  // Wait improves downwards, so 0 is the best value and the end.
  return t && tp.read && position_ok(p) && t->wait[p] != 0 ? 1 : 0;
}
void MenuTecWaitUp(s32 member, s32 p) {
  sTecSave *t = MenuTecSaveDataGet(member);
  // The test for 0 keeps the decrement from going below the end. Such a call also costs nothing.
  if (!t || !position_ok(p) || !t->wait[p]) return;
  --t->wait[p];
  // The battle entry is kept equal to the saved wait, with no scaling.
  if (PlChaSpecial *e = entry(member, p)) e->wait = t->wait[p];
  tpts_take(member, MenuTecNextWaitPointGet(member, p));
}

s32 MenuTecCharTLevUpCheck(void) {
  const sTecWork &s = w();
  // The limit check comes first; it also rejects position -1, for which the cost would come back
  // as 0.
  return MenuTecTLevLimitCheck(s.member, s.pos) && tpts(s.member) >= MenuTecNextTLevPointGet(s.member, s.pos);
}
s32 MenuTecCharSpeedUpCheck(void) {
  const sTecWork &s = w();
  return MenuTecSpeedLimitCheck(s.member, s.pos) && tpts(s.member) >= MenuTecNextSpeedPointGet(s.member, s.pos);
}
s32 MenuTecCharWaitUpCheck(void) {
  const sTecWork &s = w();
  return MenuTecWaitLimitCheck(s.member, s.pos) && tpts(s.member) >= MenuTecNextWaitPointGet(s.member, s.pos);
}

s32 MenuTecEquipCheck(s32 member, s32 tech) {
  s32 n = 0;
  // Tech 0 is left out, otherwise every empty slot would count as holding it.
  for (s32 slot = 0; slot < TEC_SLOTS; ++slot)
    if (tech && slot_tech(member, slot) == tech) ++n;
  return n;
}

s32 MenuTecTypeCheck(s32 member, s32 tech) {
  const sTecSave *t = MenuTecSaveDataGet(member);
  const s32 p = BitToTecNo(tech);
  // 1 only for a tech whose speed has been improved, which is what the HI slots ask for.
  return t && position_ok(p) && t->speed[p] == 1 ? 1 : 0;
}

// Writes the member's learned techs into list 0's id table, ended by a 0. Each member from 1 to 7
// uses the kind of the same number; any other member gets an empty list.
void MenuTecSortSet00(s32 member) {
  u32 *ids = MenuSortAddrGet(0);
  if (!ids) return;
  s32 n = 0;
  const s32 g = member >= 1 && member <= 7 ? member - 1 : -1;
  for (s32 tech = g < 0 ? 1 : dataSpecBaseGet(g + 1); g >= 0 && tech <= dataSpecLastGet(g + 1); ++tech)
    if (dataSpecLearnGet(member, tech)) ids[n++] = TEC_SPECIAL_KIND + (u32)tech;
  ids[n] = 0;
}

void MenuTecListMake00(void) { list_make(LIST_PLAIN); }
void MenuTecListMake00_2(void) { list_make(LIST_SLOT_FIT); }
void MenuTecListMake01(void) { list_make(LIST_IMPROVABLE); }

void MenuTec(void) {
  // Step 0 means the page was just opened. The steps run in the same call, after the state has
  // been prepared.
  if (MenuWork.ch == 0) setup();
  steps();
  // A step can switch to another menu. The work bytes then no longer belong to this page, so its
  // windows must not read them.
  if (MenuWork.type != MENU_TEC) return;
  windows_main();
  const sTecWork &s = w();
  zglFontDebugPrintf(0, 64, "\vtec");
  zglFontDebugPrintf(0, 80, "\vms %2d", s.row);
  zglFontDebugPrintf(0, 88, "\vsli%2d", s.slot);
  zglFontDebugPrintf(0, 96, "\vlst%2d", s.select);
  zglFontDebugPrintf(0, 104, "\vsct%2d", s.upgrade);
}

}  // extern "C"
