// The Ether page: the step machine over MenuWork's page area, the list
// makers and the set rule, then the ether tree and the page's windows.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/ether.h"
#include "game1/menu/ether_internal.h"
#include "game1/menu/ether_tree.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "game1/menu/window.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

extern "C" {
// Filled by build_members in the menus' numbering. MenuWork's index and, outside the transfer
// steps, target_index are positions in this array, so refilling it in another order would change
// whom they select.
s16 MenuEtherParty[ETHER_PARTY_MAX];
// Points into the menu's work memory and is set by setup, not allocated here. Null until then,
// which MenuEtherDataGet checks before using it.
u8 *MenuEtherDataBuf;
}

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3, SOUND_REFUSED = 5;
constexpr s32 KEEP_USE = 0, KEEP_SET = 1, KEEP_EPTS = 2;
constexpr u16 PAD_DIRECTIONS = ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT;
// Bit of byte 3 in an ether's data record. MenuEtherJoutoCheck returns 0 when it is set, and the
// transfer row is then refused.
constexpr u8 ETHER_FLAG_FLAGGED = 0x40;

// Page state kept outside MenuWork and cleared by setup. The marked and reason arrays are indexed
// by list row and rewritten by rows(), so they describe the list made last, whichever sort list
// that was.
struct EtherPage {
  bool etree_read;
  u8 *tree_end;
  sMemberPage page;
  u8 marked[MENU_LIST_ROWS];  // each row's second flag
  u8 reason[MENU_LIST_ROWS];  // the use list's grey reasons
};
EtherPage ep;

// The step fields lie directly over MenuWork's page area, so this and head() view the same bytes.
// A change through one is seen at once through the other.
sEtherWork &w() { return *(sEtherWork *)MenuWork.work; }
sMemberPageHead *head() { return (sMemberPageHead *)MenuWork.work; }
// head() reads the front of sEtherWork as a sMemberPageHead, so help, flags, request and wait must
// keep the same order and sizes in both structs.
static_assert(offsetof(sEtherWork, wait) == offsetof(sMemberPageHead, wait));
u16 pressed() { return PadData[0].word2.pressed; }
u16 repeat() { return PadData[0].word2.repeat; }
u16 held() { return PadData[0].word2.held; }

void sound(s32 n) { member_page_sound(&ep.page, n); }
void go(u8 step, u8 wait) { member_page_go(head(), step, wait); }
// A later call in the same frame replaces the earlier text. The steps rely on this: they write the
// ordinary line first, then overwrite it with the reason for a refusal.
template <typename... A>
void help(const char *format, A... a) {
  member_page_help(&ep.page, format, a...);
}

bool playable(s32 member) { return member >= 1 && member <= 7; }
// Record numbers start at 1, so 0 (an empty row or slot) and anything above 80 give null. The cost
// and type getters turn that null into 0.
const u8 *eth(s32 ether) { return ether >= 1 && ether <= ETHER_COUNT ? dataEthGet(ether) : nullptr; }
s32 epts(s32 member) {
  const PlChaData *c = dataPlChaGet(member);
  return c ? c->EPts : 0;
}
// Subtracts without comparing against the balance. The evolve and transfer steps test the cost
// before they let the player reach the confirmation that calls this.
void epts_take(s32 member, s32 amount) {
  if (PlChaData *c = dataPlChaGet(member)) c->EPts -= amount;
}
// Returns an empty string rather than null, because the result goes straight into %s in the help
// lines.
const char *ether_name(s32 ether) {
  const char *const *n = ether >= 1 && ether <= ETHER_COUNT ? dataEthNameGet(ether) : nullptr;
  return n && n[0] ? n[0] : "";
}
const char *ether_text(s32 ether) {
  const sMenuText *t = MenuTextGet(menu_item_id(MENU_KIND_ETHER, ether));
  return t ? t->text2 : "";
}
// Follows the 16-bit technique number at offset 6 of the ether's record, then reads byte 1 of that
// technique as a signed value. A missing record on the way gives 0.
s32 tech_base_ep(s32 ether) {
  const u8 *e = eth(ether);
  const u8 *t = e ? dataTecGet(menu_rd16(e, 6)) : nullptr;
  return t ? (s8)t[1] : 0;
}

// The list window on list 0 (or 1), kept selection `keep`.
void list_show(s32 list, s32 rows, s32 y, s32 width, s32 height, s32 keep) {
  member_page_list(&ep.page, list, rows, y, width, height);
  // Restores the kept cursor after member_page_list has put the rows in the window, since the
  // position refers to those rows.
  if (keep >= 0) WindowSPSetSelect(&ep.page.list, &MenuKeepSelect[keep]);
}

// A running wait freezes the cursor but the current row is still returned, so the help line stays
// filled while the windows move.
s32 list_select(s32 keep) { return member_page_select(&ep.page, w().wait, &MenuKeepSelect[keep]); }

// The ether number is the low 16 bits of the sort entry. A row of -1 (nothing selected) becomes
// ether 0, which the record getters treat as no ether.
s32 row_ether(s32 list, s32 row) { return row < 0 ? 0 : (s32)(MenuSortGet(list, row) & 0xFFFF); }

// Shows rows that were remade while the window is open. The list maker has to run first, as this
// just hands the rows to the window again.
void list_refresh(s32 list) {
  if (!ep.page.list_open) return;
  ep.page.list.items = MenuListGet(list);
  WindowSPItemChange(&ep.page.list);
}

void build_members() { w().count = (s8)ether_member_list(MenuEtherParty, ETHER_PARTY_MAX); }

// Runs on the page's first frame. The page area and ep are cleared before anything is stored in
// them, and the data file must be loaded before the steps look up evolutions.
void setup() {
  sEtherWork &s = w();
  memset(&s, 0, sizeof s);
  memset(&ep, 0, sizeof ep);
  u8 *end = (u8 *)MainMenuWorkEnd;
  if (!end) end = (u8 *)MenuWorkEndGet();
  // Rounds the address up to the next multiple of 2048, which works because 2048 is a power of
  // two. An end of 0x1001 becomes 0x1800, while 0x1800 stays as it is.
  MenuEtherDataBuf = (u8 *)(((uintptr_t)end + ETHER_FILE_BYTES - 1) & ~(uintptr_t)(ETHER_FILE_BYTES - 1));
  memset(MenuEtherDataBuf, 0, ETHER_FILE_BYTES);
  // A missing or short file leaves every record empty: no evolutions.
  ep.etree_read =
      menu_load_within("data\\velkard\\ether\\etree.bin", MenuEtherDataBuf, ETHER_FILE_BYTES, 0) == 0;
  // A failed load may have written part of the buffer, so it is cleared a second time.
  if (!ep.etree_read) memset(MenuEtherDataBuf, 0, ETHER_FILE_BYTES);
  // The tree's memory starts directly after the 2048-byte file buffer, so the two do not overlap.
  ep.tree_end = EtherTreeInit(MenuEtherDataBuf + ETHER_FILE_BYTES);
  ether_windows_reset();
  go(ETHER_STEP_MEMBER, 12);
  s.select = -1;
  // The set list greys rows by the running capacity total, so the totals are recomputed from the
  // slots before that list can be made.
  MenuEtherCapSet();
  MenuKeepSelectReset();
  build_members();
  pc_log("menu: ether page: %d members", s.count);
  MenuWork.ch = ETHER_STEP_MEMBER - 1;  // the request below is taken as a new step
}

bool decide() { return pressed() & ZGL_PAD_CIRCLE; }
bool cancel() { return pressed() & ZGL_PAD_CROSS; }

void step_member(bool first) {
  sEtherWork &s = w();
  if (first) {
    s.row = 0;
    // The index survives leaving and re-entering this step, so coming back from the command step
    // lands on the same character.
    s.member = s.count ? (s8)MenuEtherParty[s.index] : 0;
  }
  help("Choose a character.");
  // Needs both flags: help records that the last choice was refused, and explain drops as soon as
  // a repeat input without circle arrives.
  if (s.explain && s.help) help("%s cannot be chosen.", MenuCharNameGet(s.member));
  if (s.wait) return;
  // While a direction is held, circle and cross are ignored, so a choice cannot land on a member
  // the cursor is just moving to.
  if (!(held() & PAD_DIRECTIONS)) {
    if (decide()) {
      if (playable(s.member)) {
        go(ETHER_STEP_COMMAND, 24);
        sound(SOUND_ACCEPT);
        s.help = 0;
      } else {
        sound(SOUND_REFUSED);
        s.help = 1;
      }
    } else if (cancel()) {
      go(ETHER_STEP_LEAVE, 0);
      sound(SOUND_BACK);
    }
    return;
  }
  if (member_page_direction(MenuEtherParty, s.count, &s.index, &s.member)) {
    sound(SOUND_CURSOR);
    pc_log("menu: ether page: character %d", s.member);
  }
}

void step_command(bool first) {
  sEtherWork &s = w();
  if (first) s.target_index = 0;
  // Row 0 has no fixed text because its line is built from the character's own menu text below.
  static const char *const kRows[4] = {
      nullptr,
      "Set Ether. Caution: You must complete this step in order to utilize any Ether skill.",
      "Use E.Pts to obtain new Ether skills and/or transfer them to other characters.",
      "Cancel.",
  };
  if (s.row == 0) {
    const sMenuText *t = MenuTextGet(menu_item_id(MENU_KIND_CHARACTER, s.member));
    help("Utilize Ether available to %s.", t ? t->text1 : "");
  } else {
    help("%s", kRows[s.row & 3]);
  }
  if (s.wait) return;
  if (pressed() & (ZGL_PAD_L1 | ZGL_PAD_R1)) {
    member_page_l1r1(MenuEtherParty, s.count, (pressed() & ZGL_PAD_L1) ? -1 : 1, &s.index, &s.member);
    sound(SOUND_CURSOR);
    // The kept cursors belong to the previous character's lists, so they are reset when L1 or R1
    // changes the character.
    MenuKeepSelectReset();
    pc_log("menu: ether page: character %d", s.member);
    return;
  }
  const s32 before = s.row;
  s.row = (s8)MenuSelectMove(s.row, 4, 0);
  // A cursor move uses up the frame, so circle pressed together with a direction does not act on
  // the row just reached.
  if (s.row != before) {
    pc_log("menu: ether page: row %d", s.row);
    return;
  }
  if (decide()) {
    // Indexed by command row: Use, Set, E.Pts and Cancel, the last of which returns to the member
    // step.
    static const u8 kSteps[4] = {ETHER_STEP_USE, ETHER_STEP_SET, ETHER_STEP_EPTS, ETHER_STEP_MEMBER};
    go(kSteps[s.row], 12);
    s.target_index = 0;
    s.target = s.count ? (s8)MenuEtherParty[0] : 0;
    if (s.row == 3) {
      sound(SOUND_BACK);
      MenuKeepSelectReset();
    } else {
      sound(SOUND_ACCEPT);
    }
  } else if (cancel()) {
    go(ETHER_STEP_MEMBER, 12);
    sound(SOUND_BACK);
    MenuKeepSelectReset();
  }
}

// Shared way back from the three lists. The list position is stored under the caller's keep entry,
// and the command row returns to the top unless MenuCursorKeepCheck says cursors are kept.
void back_to_command(s32 keep) {
  sEtherWork &s = w();
  sound(SOUND_BACK);
  go(ETHER_STEP_COMMAND, 12);
  if (!MenuCursorKeepCheck()) s.row = 0;
  if (ep.page.list_open) WindowSPKeepSelect(&ep.page.list, &MenuKeepSelect[keep]);
}

void use_list() {
  MenuSortSet(0, MENU_SORT_ETHERS, w().member + 0x10000);
  MenuEtherListMake00();
}

void step_use(bool first) {
  sEtherWork &s = w();
  if (first) {
    // The rows must exist before list_show, which takes them from list 0 and restores the cursor
    // on them.
    use_list();
    list_show(0, 9, 144, 232, 222, KEEP_USE);
  }
  s.select = list_select(KEEP_USE);
  s.ether = (s8)row_ether(0, s.select);
  help("%s", s.select >= 0 ? ether_text(s.ether) : "");
  if (s.explain && s.select >= 0) {
    if (ep.reason[s.select] == 1) help("Not enough E.Pts.");
    if (ep.reason[s.select] == 2) help("This Ether skill is only available during battle.");
  }
  if (s.wait) return;
  if (decide() && s.select >= 0) {
    s.use_kind = (s8)MenuEtherUseCheck(s.ether);
    const UnitPara *u = dataUnitOrgGet(s.member);
    // Repeats the tests that grey a row in MenuEtherListMake00, so a grey row is refused here
    // without reading its dim flag.
    if (s.use_kind && u && u->EP >= menu_take_ep_get(s.member, s.ether)) {
      go(ETHER_STEP_TARGET, 0);
      s.target_index = 0;
      sound(SOUND_ACCEPT);
    } else {
      sound(SOUND_REFUSED);
    }
  } else if (cancel()) {
    back_to_command(KEEP_USE);
  }
}

// Handles the three kinds from MenuEtherUseCheck: 1 goes to the member under the cursor, 3 is
// accepted only on the user, and 2 is for the party and has no cursor. The step stays open after a
// use so the ether can be used again.
void step_target() {
  sEtherWork &s = w();
  help("%s", ether_text(s.ether));
  if (s.wait) return;
  if ((s.use_kind == 1 || s.use_kind == 3) && s.count > 0) {
    const s32 before = s.target_index;
    // Compares the whole repeat word, so the cursor does not move when another button repeats in
    // the same frame.
    if (repeat() == ZGL_PAD_UP && s.target_index > 0) --s.target_index;
    if (repeat() == ZGL_PAD_DOWN && s.target_index < s.count - 1) ++s.target_index;
    if (s.target_index != before) sound(SOUND_CURSOR);
  }
  s.target = s.count ? (s8)MenuEtherParty[s.target_index] : 0;
  if (decide()) {
    bool used = false;
    if (s.use_kind == 1) {
      if (!MenuCharHpCheck(s.target)) used = menu_use_ether(s.member, s.target, s.ether), used = true;
    } else if (s.use_kind == 3) {
      // The cursor can move over the others for kind 3, but choosing anyone except the user is
      // refused.
      if (s.target == s.member && !MenuCharHpCheck(s.member)) menu_use_ether(s.member, s.member, s.ether), used = true;
    } else if (s.use_kind == 2) {
      if (!MenuCharHpCheck(-1)) {
        s32 slots[PARTY_MAX] = {};
        PartyAttackerGet(slots);
        // A party ether still needs one target number, so the first battle slot is passed, or the
        // user when that slot is empty.
        menu_use_ether(s.member, slots[0] ? slots[0] : s.member, s.ether);
        used = true;
      }
    }
    sound(used ? SOUND_ACCEPT : SOUND_REFUSED);
    const UnitPara *u = dataUnitOrgGet(s.member);
    // When the user's EP has fallen below the technique's base cost, the page goes back to the
    // list instead of waiting for another use.
    if (u && u->EP < tech_base_ep(s.ether)) go(ETHER_STEP_USE, 0);
    // Using an ether changes EP, which decides the grey rows, so the list is remade and put in the
    // open window.
    use_list();
    list_refresh(0);
  } else if (cancel()) {
    sound(SOUND_BACK);
    go(ETHER_STEP_USE, 0);
  }
}

void set_list() {
  MenuSortSet(0, MENU_SORT_ETHERS, w().member);
  MenuEtherListMake01();
}

void step_set(bool first) {
  sEtherWork &s = w();
  if (first) {
    set_list();
    list_show(0, 8, 160, 256, 198, KEEP_SET);
  }
  s.select = list_select(KEEP_SET);
  s.ether = (s8)row_ether(0, s.select);
  help("%s", s.select >= 0 ? ether_text(s.ether) : "");
  // A row already set can be grey too when the capacity is nearly used up, but it can still be
  // removed, so the message is limited to unmarked rows.
  if (s.explain && s.select >= 0 && MenuListGet(0)[s.select].dim && !ep.marked[s.select])
    help("The maximum allotment \nfor Ether skills has been reached.");
  if (s.wait) return;
  const s32 count = ep.page.list.count;
  if ((pressed() & ZGL_PAD_SQUARE) && count > 0) {
    // Looks for the next set ether after the cursor, wrapping round and testing the cursor's own
    // row last. With 5 rows and row 3 selected the order is 4, 0, 1, 2, 3.
    for (s32 i = 1; i <= count; ++i) {
      const s32 r = ((s.select < 0 ? 0 : s.select) + i) % count;
      if (ep.marked[r]) {
        WindowSPSelectJump(&ep.page.list, r);
        s.select = r;
        s.ether = (s8)row_ether(0, r);
        break;
      }
    }
    // Circle is read from the key-repeat word here, unlike in the other steps, which use the
    // press.
    sound(SOUND_ACCEPT);
  } else if ((repeat() & ZGL_PAD_CIRCLE) && s.select >= 0) {
    s.ether = (s8)row_ether(0, s.select);
    MenuEtherEquip();
    // One change moves the capacity total, which can grey or free the other rows, so the whole
    // list is remade.
    set_list();
    list_refresh(0);
    sound(SOUND_ACCEPT);
  } else if (cancel()) {
    back_to_command(KEEP_SET);
  }
}

void epts_list() {
  MenuSortSet(0, MENU_SORT_ETHERS, w().member);
  MenuEtherListMake02(0);
}

void step_epts(bool first) {
  sEtherWork &s = w();
  if (first) {
    epts_list();
    list_show(0, 7, 92, 246, 174, KEEP_EPTS);
    // The ether is cleared so that an empty list does not leave the previous choice in place.
    s.et_row = 0, s.evo_count = 0, s.ether = 0;
  }
  s.select = list_select(KEEP_EPTS);
  help("%s", s.select >= 0 ? ether_text(row_ether(0, s.select)) : "");
  if (s.select >= 0) {
    s.ether = (s8)row_ether(0, s.select);
    // Stored for step_evolution, which uses it as the number of rows its cursor moves over.
    s.evo_count = (s8)ether_evolution_count(s.ether);
    if (s.explain && MenuEtherWhoCheck(s.ether) != s.member)
      help("Transferred Ether skills cannot be evolved or transferred to others.");
  }
  if (s.wait) return;
  if (decide() && s.select >= 0) {
    // Ethers received by transfer stay in the list, but they belong to another character's number
    // range and cannot go further.
    if (MenuEtherWhoCheck(s.ether) == s.member) {
      go(ETHER_STEP_EVOLVE_MENU, 8);
      sound(SOUND_ACCEPT);
    } else {
      sound(SOUND_REFUSED);
    }
  } else if (cancel()) {
    back_to_command(KEEP_EPTS);
  }
}

void step_evolve_menu() {
  sEtherWork &s = w();
  static const char *const kRows[3] = {
      "Use E.Pts to obtain new Ether skills.",
      "Use E.Pts to transfer Ether skills to other characters.\n(Uses 1/2 E.Pt)",
      "Cancel.",
  };
  const s32 cost = ether_epts_cost(s.ether);
  const bool owns = MenuEtherWhoCheck(s.ether) == s.member;
  help("%s", kRows[s.et_row >= 0 && s.et_row < 3 ? s.et_row : 0]);
  if (s.explain && s.et_row < 2) {
    // A transfer costs half the E.Pts, rounded down: a cost of 25 needs 12. The same division is
    // used when the points are taken, so the two must stay alike.
    const s32 need = s.et_row == 1 ? (s16)cost / 2 : cost;
    if (epts(s.member) < need)
      help("Not enough E.Pts.");
    else if (s.et_row == 0 && !ether_evolution_count(s.ether))
      help("This is the highest level of evolution.");
    else if (s.et_row == 1 && !MenuEtherJoutoCheck(s.ether))
      help("This Ether skill cannot be transferred.");
  }
  if (s.wait) return;
  const s32 before = s.et_row;
  s.et_row = (s8)MenuSelectMove(s.et_row, 3, 0);
  if (s.et_row != before) return;
  if (decide()) {
    if (s.et_row == 0) {
      // Evolving needs the full cost and at least one evolution in the record. Without the second
      // test the next step would have no row to choose.
      if (owns && epts(s.member) >= cost && ether_evolution_count(s.ether)) {
        go(ETHER_STEP_EVOLUTION, 8);
        sound(SOUND_ACCEPT);
      } else {
        sound(SOUND_REFUSED);
      }
    } else if (s.et_row == 1) {
      // Needs half the cost, an ether without the 0x40 flag, and someone besides the member in the
      // list.
      if (owns && epts(s.member) >= (s16)cost / 2 && MenuEtherJoutoCheck(s.ether) && s.count > 1) {
        go(ETHER_STEP_TRANSFER_TARGET, 12);
        s.target_index = 0;
        sound(SOUND_ACCEPT);
      } else {
        sound(SOUND_REFUSED);
      }
    } else {
      go(ETHER_STEP_EPTS, 4);
      sound(SOUND_BACK);
    }
  } else if (cancel()) {
    sound(SOUND_BACK);
    go(ETHER_STEP_EPTS, 4);
  }
}

void step_evolution(bool first) {
  sEtherWork &s = w();
  const u8 *rec = MenuEtherDataGet(s.ether);
  if (first) s.evo_row = 0;
  if (!s.wait && s.evo_count > 0) s.evo_row = (s8)MenuSelectMove(s.evo_row, s.evo_count, 0);
  // evo_row stays below evo_count, which is at most 3, so this reads one of the record's evolution
  // bytes.
  s.evolution = rec ? (s8)rec[s.evo_row] : 0;
  help("Acquire new Ether skill, %s.\n%s", ether_name(s.evolution), ether_text(s.evolution));
  const bool has = dataEtherLearnGet(s.member, s.evolution);
  if (s.explain && has) help("You have already acquired %s.", ether_name(s.evolution));
  if (s.wait) return;
  if (decide()) {
    if (has)
      sound(SOUND_REFUSED);
    else if (epts(s.member) >= ether_epts_cost(s.ether))
      go(ETHER_STEP_EVOLVE_CONFIRM, 0), sound(SOUND_ACCEPT);
  } else if (cancel()) {
    if (!MenuCursorKeepCheck()) s.et_row = 0;
    go(ETHER_STEP_EVOLVE_MENU, 0);
    sound(SOUND_BACK);
  }
}

// The Yes/No row; 1 Yes, 0 No, -1 cancel, 2 nothing.
s32 yes_no(bool first) {
  sEtherWork &s = w();
  // Row 0 is Yes, so the cursor starts on Yes each time a confirmation opens.
  if (first) s.yes_no = 0;
  if (s.wait) return 2;
  const s32 before = s.yes_no;
  s.yes_no = (s8)MenuSelectMove(s.yes_no, 2, 0);
  // Moving the cursor returns 2 for this frame, so a direction and circle together cannot confirm
  // the row just reached.
  if (s.yes_no != before) return 2;
  if (decide()) return s.yes_no == 0 ? 1 : 0;
  return cancel() ? -1 : 2;
}

void step_evolve_confirm(bool first) {
  sEtherWork &s = w();
  help("Acquire new Ether skill, %s.", ether_name(s.evolution));
  const s32 a = yes_no(first);
  if (a == 1) {
    // Learning and payment come before the list is remade, because the new list must contain the
    // new ether and grey its rows by the reduced balance. The cost is that of the ether evolved
    // from, not of the one gained.
    dataEtherLearnSet(s.member, s.evolution);
    epts_take(s.member, ether_epts_cost(s.ether));
    pc_log("menu: character %d acquires ether %d for %d E.Pts", s.member, s.evolution, ether_epts_cost(s.ether));
    epts_list();
    list_refresh(0);
    ep.page.list.digits = 4;
    sound(SOUND_ACCEPT);
    go(ETHER_STEP_EVOLVED, 0);
  } else if (a == 0 || a == -1) {
    sound(SOUND_BACK);
    go(ETHER_STEP_EVOLUTION, 0);
  }
}

// Builds the list of possible receivers on the first frame, then moves a cursor over it. The
// candidates are positions in MenuEtherParty, not member numbers.
void step_transfer_target(bool first) {
  sEtherWork &s = w();
  if (first) {
    s.candidates = 0;
    for (s32 i = 0; i < s.count && s.candidates < ETHER_PARTY_MAX; ++i)
      if (MenuEtherParty[i] != s.member && playable(MenuEtherParty[i])) s.candidate[s.candidates++] = (u8)i;
    s.target_index = 0;
  }
  if (!s.wait && s.candidates > 0) {
    const s32 before = s.target_index;
    if (repeat() == ZGL_PAD_UP && s.target_index > 0) --s.target_index;
    if (repeat() == ZGL_PAD_DOWN && s.target_index < s.candidates - 1) ++s.target_index;
    if (s.target_index != before) sound(SOUND_CURSOR);
  }
  // Two lookups. With party {1, 3, 5} and member 3 giving, the candidates are {0, 2}, so
  // target_index 1 leads to position 2 and member 5.
  s.target = s.candidates ? (s8)MenuEtherParty[s.candidate[s.target_index]] : 0;
  help("Transfer %s.", ether_name(s.ether));
  const bool has = dataEtherLearnGet(s.target, s.ether);
  if (s.explain && has) help("This character has already acquired %s.", ether_name(s.ether));
  if (s.wait) return;
  if (decide() && s.candidates > 0) {
    if (has)
      sound(SOUND_REFUSED);
    else
      go(ETHER_STEP_TRANSFER_CONFIRM, 8), sound(SOUND_ACCEPT);
  } else if (cancel()) {
    if (!MenuCursorKeepCheck()) s.et_row = 0;
    sound(SOUND_BACK);
    go(ETHER_STEP_EVOLVE_MENU, 0);
  }
}

void step_transfer_confirm(bool first) {
  sEtherWork &s = w();
  // Prepares list 1 as a preview of the receiver's ethers with the transferred one included,
  // before anything has been learned.
  if (first) MenuEtherListMake03(1);
  help("Transfer %s to %s?", ether_name(s.ether), MenuCharNameGet(s.target));
  const s32 a = yes_no(first);
  if (a == 1) {
    // The giver's learned flag is not touched, so both characters have the ether afterwards. The
    // giver pays half its cost.
    dataEtherLearnSet(s.target, s.ether);
    epts_take(s.member, (s16)ether_epts_cost(s.ether) / 2);
    pc_log("menu: character %d transfers ether %d to %d for %d E.Pts", s.member, s.ether, s.target,
           (s16)ether_epts_cost(s.ether) / 2);
    // The marks were set for the preview in list 1 and would otherwise apply to the same row
    // numbers of list 0.
    memset(ep.marked, 0, sizeof ep.marked);
    sound(SOUND_ACCEPT);
    go(ETHER_STEP_TRANSFERRED, 0);
  } else if (a == 0 || a == -1) {
    sound(SOUND_BACK);
    go(ETHER_STEP_TRANSFER_TARGET, 0);
  }
}

void steps() {
  sEtherWork &s = w();
  // Has to run once per frame before the step, as it takes the requested step, sets the
  // first-frame flag and lowers the wait.
  const bool first = member_page_advance(head());
  if (first) pc_log("menu: ether page: step %d", MenuWork.ch);
  // The help line explains a refusal until the next cursor input.
  if (first)
    s.explain = decide();
  else if (decide())
    s.explain = 1;
  else if (repeat())
    s.explain = 0;
  switch (MenuWork.ch) {
    case ETHER_STEP_MEMBER: step_member(first); break;
    case ETHER_STEP_COMMAND: step_command(first); break;
    case ETHER_STEP_USE: step_use(first); break;
    case ETHER_STEP_TARGET: step_target(); break;
    case ETHER_STEP_SET: step_set(first); break;
    case ETHER_STEP_EPTS: step_epts(first); break;
    case ETHER_STEP_EVOLVE_MENU: step_evolve_menu(); break;
    case ETHER_STEP_EVOLUTION: step_evolution(first); break;
    case ETHER_STEP_EVOLVE_CONFIRM: step_evolve_confirm(first); break;
    case ETHER_STEP_EVOLVED:
      help("You acquired %s. \x1F", ether_name(s.evolution));
      if (!s.wait && decide()) go(ETHER_STEP_EPTS, 0);
      break;
    case ETHER_STEP_TRANSFER_TARGET: step_transfer_target(first); break;
    case ETHER_STEP_TRANSFER_CONFIRM: step_transfer_confirm(first); break;
    case ETHER_STEP_TRANSFERRED:
      help("Transfer of %s to %s complete. \x1F", ether_name(s.ether), MenuCharNameGet(s.target));
      if (!s.wait && decide()) go(ETHER_STEP_EPTS, 12);
      break;
    case ETHER_STEP_LEAVE:
      // Set after member_page_advance has already lowered the wait for this frame, so the switch
      // is requested 16 frames later.
      if (first) s.wait = 16;
      if (!s.wait) go(ETHER_STEP_SWITCH, 0);
      break;
    case ETHER_STEP_SWITCH: ChangeTopLevel(MENU_TOP); break;
    default: break;
  }
}

// Fills row i's number, grey flag and mark for every id of sort list `list`.
template <typename F>
void rows(s32 list, F fill) {
  // Expects MenuSortSet to have filled the sort list. Marks and reasons of the previous list are
  // cleared first, and the loop ends at the first entry whose ether number is 0.
  MenuListMake(list, 0);
  sMenuListRow *r = MenuListGet(list);
  memset(ep.marked, 0, sizeof ep.marked);
  memset(ep.reason, 0, sizeof ep.reason);
  for (s32 i = 0; r && i < (s32)MENU_SORT_MAX; ++i) {
    const s32 e = row_ether(list, i);
    if (!e) break;
    // Cleared before fill, so the callbacks need only set the flag for rows that are grey.
    r[i].dim = 0;
    fill(r[i], i, e);
  }
}

}  // namespace

void member_page_sound(sMemberPage *p, s32 n) {
  p->last_sound = n;
  zglSoundEffectNormalID(n, 0);
}

void member_page_help(sMemberPage *p, const char *format, ...) {
  va_list a;
  va_start(a, format);
  // Text longer than the 512-byte buffer is cut and still ends in a null.
  vsnprintf(p->help, sizeof p->help, format, a);
  va_end(a);
}

// Just records the request: MenuWork.ch changes at the next member_page_advance, and the rest of
// the current step still runs as the old step.
void member_page_go(sMemberPageHead *h, u8 step, u8 wait) {
  h->request = step;
  h->wait = wait;
}

bool member_page_advance(sMemberPageHead *h) {
  if (h->request != MenuWork.ch) {
    MenuWork.ch = h->request;
    h->flags |= ETHER_FLAG_FIRST;
  } else {
    h->flags &= (u8)~ETHER_FLAG_FIRST;
  }
  // Lowered on the new step's first frame too. After a wait of 12 the step sees 11 first and
  // accepts input on its 12th frame.
  if (h->wait) --h->wait;
  return h->flags & ETHER_FLAG_FIRST;
}

void member_page_choose(sMemberPage *p, sMemberPageHead *h, const sMemberChoice &c) {
  const u16 pressed = PadData[0].word2.pressed;
  constexpr u16 DIRS = ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT;
  if (!(PadData[0].word2.held & DIRS)) {
    // An exact comparison: circle pressed in the same frame as another button is ignored, and so
    // is cross below.
    if (pressed == ZGL_PAD_CIRCLE) {
      const bool ok = *c.member >= 1 && *c.member <= 7;
      if (ok) member_page_go(h, c.command, 24);
      member_page_sound(p, ok ? 1 : 5);
      *c.help_flag = ok ? 0 : 1;
    } else if (pressed == ZGL_PAD_CROSS) {
      member_page_go(h, c.leave, 0);
      member_page_sound(p, 2);
    }
    return;
  }
  if (member_page_direction(c.list, c.count, c.index, c.member)) member_page_sound(p, 3);
}

void member_page_explain(u8 *explain, bool first) {
  const bool circle = PadData[0].word2.pressed & ZGL_PAD_CIRCLE;
  if (first)
    *explain = circle ? 1 : 0;
  else if (circle)
    *explain = 1;
  else if (PadData[0].word2.repeat)
    *explain = 0;
}

void member_page_leave(sMemberPageHead *h, bool first, u8 done) {
  if (MenuWork.ch == done) {
    ChangeTopLevel(MENU_TOP);
    return;
  }
  // The wait starts here rather than with the request, so leaving takes the same time whatever
  // wait the caller asked for.
  if (first) h->wait = 16;
  if (!h->wait) member_page_go(h, done, 0);
}

void member_page_list(sMemberPage *p, s32 list, s32 rows, s32 y, s32 width, s32 height) {
  WindowSP &l = p->list;
  // The first call clears the window and opens it at x 528. Later calls keep its x and state and
  // replace rows, height and position, so moving between steps does not reopen it.
  const bool fresh = !p->list_open;
  if (fresh) {
    memset(&l, 0, sizeof l);
    l.x = 528, l.z = 0xfffff8;
    p->list_open = true;
  }
  l.items = MenuListGet(list);
  l.columns = 1;
  l.rows = (u8)rows;
  l.y = (s16)y;
  l.w = (s16)width, l.h = (s16)height;
  l.title = (const u8 *)"List";
  l.digits = 4;
  // An open window takes the new rows in place.
  if (fresh) {
    WindowSPSet(&l);
    l.state = WINDOW_OPEN;
  } else {
    WindowSPItemChange(&l);
  }
}

s32 member_page_select(sMemberPage *p, bool wait, sWindowSPKeep *keep) {
  WindowSP &l = p->list;
  // Covers a list that was never opened as well as one without rows. Callers take -1 as no
  // selection.
  if (!p->list_open || !l.items || l.count <= 0) return -1;
  if (!wait) WindowSPSelect(&l, PadData[0].word2.repeat);
  // Kept on every call, even while the wait runs, so the stored position follows the window's
  // current one.
  if (keep) WindowSPKeepSelect(&l, keep);
  return l.select;
}

bool member_page_direction(const s16 *list, s32 count, s8 *index, s8 *member) {
  if (count <= 1) return false;
  const u16 r = PadData[0].word2.repeat;
  // One direction is taken per frame, tested in the order up, right, down, left. The steps of 2
  // match a layout with two columns. The added count below keeps the index from going negative:
  // with 5 members, up from index 1 gives -1, then 4.
  const s32 d = (r & ZGL_PAD_UP) ? -2 : (r & ZGL_PAD_RIGHT) ? 1 : (r & ZGL_PAD_DOWN) ? 2 : (r & ZGL_PAD_LEFT) ? -1 : 0;
  if (!d) return false;
  *index = (s8)(((*index + d) % count + count) % count);
  *member = (s8)list[*index];
  return true;
}

void member_page_l1r1(const s16 *list, s32 count, s32 direction, s8 *index, s8 *member) {
  // Tries at most count positions, so it ends even if no entry is 1-7. In that case the index
  // comes back to where it started.
  for (s32 i = 0; i < count; ++i) {
    *index = (s8)(((*index + direction) % count + count) % count);
    if (playable(list[*index])) break;
  }
  if (count > 0) *member = (s8)list[*index];
}

sEtherWork &ether_work(void) { return w(); }

s32 ether_member_list(s16 *out, s32 room) {
  s32 count = 0;
  s32 slots[PARTY_MAX] = {};
  const s32 n = PartyAttackerGet(slots);
  // Converts to the menus' numbering and drops members beyond the room given, so the returned
  // count never exceeds it.
  auto add = [&](s32 id) {
    if (count < room) out[count++] = (s16)MenuMemberIdChange(id);
  };
  // Battle members come first, in slot order with empty slots skipped. The second loop leaves out
  // members already in battle, so nobody is listed twice by it.
  for (s32 i = 0; i < n && i < 3; ++i)
    if (slots[i]) add(slots[i]);
  for (s32 m = 1; m <= 7; ++m)
    if (PartyFriendLockCheck(m, 1) && !PartyAttackerCheck(m)) add(m);
  return count;
}
const char *ether_help_text(void) { return ep.page.help; }
s32 ether_last_sound(void) { return ep.page.last_sound; }

s32 ether_evolution_count(s32 ether) {
  const u8 *r = MenuEtherDataGet(ether);
  s32 n = 0;
  while (r && n < 3 && r[n]) ++n;
  // Counts up to the first zero, at most 3. A record starting {5, 0, 7} gives 1, so evolutions
  // have to be stored without gaps.
  return n;
}
s32 ether_epts_cost(s32 ether) {
  const u8 *e = eth(ether);
  // The cost is a 16-bit value at offset 8 of the ether's record. Ether 0 or a missing record
  // costs 0, which MenuEtherListMake02 shows as a grey row.
  return e ? menu_rd16(e, 8) : 0;
}
s32 ether_capacity_cost(s32 ether) {
  const u8 *e = eth(ether);
  return e ? e[4] : 0;
}

extern "C" {

const u8 *MenuEtherDataGet(s32 ether) {
  if (ether < 1 || ether > ETHER_COUNT || !MenuEtherDataBuf) return nullptr;
  // Records are 4 bytes, starting with ether 1 at offset 0. Ether 80 starts at 316, well inside
  // the 2048-byte buffer.
  return MenuEtherDataBuf + ETREE_RECORD_BYTES * (ether - 1);
}

// Finds the character an ether belongs to by its number. The bounds are inclusive and must stay
// ascending, since the first match wins: ether 17 is past 16 but not past 26, so it gives member
// 2. Ether 80 belongs to nobody and gives 0.
s32 MenuEtherWhoCheck(s32 ether) {
  static const struct {
    s32 last, member;
  } kOwners[] = {{16, 3}, {26, 2}, {36, 1}, {48, 6}, {58, 7}, {71, 4}, {79, 5}};
  if (ether < 1) return 0;
  for (const auto &o : kOwners)
    if (ether <= o.last) return o.member;
  return 0;
}

// Returns how step_target treats the ether: 1 for one chosen member, 2 for the party, 3 for the
// user alone, and 0 when it cannot be used from the menu.
s32 MenuEtherUseCheck(s32 ether) {
  switch (ether) {
    case 1: case 8: case 37: return 1;
    case 4: case 28: return 2;
    case 74: return 3;
    default: return 0;
  }
}

s32 MenuEtherJoutoCheck(s32 ether) {
  const u8 *e = eth(ether);
  return e && !(e[3] & ETHER_FLAG_FLAGGED) ? 1 : 0;
}

s32 MenuEtherSetCheck(s32 member, s32 ether) {
  const UnitPara *u = dataUnitOrgGet(member);
  // Empty slots hold 0, so ether 0 must be turned away here or it would match one of them.
  if (!u || ether <= 0) return 0;
  for (s32 i = 0; i < ETHER_SLOTS; ++i)
    if (u->ether[i] == ether) return 1;
  return 0;
}

s32 MenuEtherTypeGet(s32 ether) {
  const u8 *e = eth(ether);
  const u8 *t = e ? dataTecGet(menu_rd16(e, 6)) : nullptr;
  return t ? t[4] : 0;
}

s32 MenuEtherCharPointCheck(s32 member, s32 ether) { return epts(member) >= ether_epts_cost(ether) ? 1 : 0; }

// Rebuilds init23, the capacity in use, for members 1-7. The sum stops at the first empty slot, so
// it counts on the slots being packed to the front as MenuEtherEquip leaves them.
void MenuEtherCapSet(void) {
  for (s32 m = 1; m <= 7; ++m) {
    UnitPara *u = dataUnitOrgGet(m);
    if (!u) continue;
    s32 total = 0;
    // Slots come from saves: numbers outside 1-80 count nothing.
    for (s32 i = 0; i < ETHER_SLOTS && u->ether[i]; ++i) total += ether_capacity_cost(u->ether[i]);
    u->init23 = (u8)total;
  }
}

void MenuEtherListMake00(void) {
  const s32 member = w().member;
  const UnitPara *u = dataUnitOrgGet(member);
  rows(0, [&](sMenuListRow &r, s32 i, s32 e) {
    r.value = menu_take_ep_get(member, e);
    if (!u || u->EP < r.value) r.dim = 1, ep.reason[i] = 1;
    // Tested second so that it overrides reason 1: an ether that cannot be used in the menu says
    // so even when EP is short as well.
    if (!MenuEtherUseCheck(e)) r.dim = 1, ep.reason[i] = 2;
  });
}

void MenuEtherListMake01(void) {
  const s32 member = w().member;
  const UnitPara *u = dataUnitOrgGet(member);
  rows(0, [&](sMenuListRow &r, s32 i, s32 e) {
    r.value = ether_capacity_cost(e);
    // The capacity is 12 in total. With 10 in use a cost of 2 just fits, while a cost of 3 makes
    // 13 and greys the row. Set rows are not exempt, so marked tells them apart.
    if (!u || r.value + u->init23 > ETHER_CAPACITY) r.dim = 1;
    ep.marked[i] = (u8)MenuEtherSetCheck(member, e);
  });
}

void MenuEtherListMake02(s32 list) {
  const s32 member = w().member;
  rows(list, [&](sMenuListRow &r, s32, s32 e) {
    r.value = ether_epts_cost(e);
    if (!r.value) {
      r.dim = 1, r.value = -1;
    } else if (MenuEtherWhoCheck(e) != member || epts(member) < r.value / 2) {
      r.dim = 1;
    }
  });
}

// Makes the receiver's list as it would look after the transfer. The learned bit is switched on
// just while MenuSortSet collects the ethers, then the old byte is put back, so cancelling changes
// nothing.
void MenuEtherListMake03(s32 list) {
  const sEtherWork &s = w();
  PlChaData *t = dataPlChaGet(s.target);
  if (!t || s.ether < 1) return;
  // Eight ethers share a byte, counted from ether 1. Ether 17 is bit 0 of byte 2.
  const u8 bit = (u8)(1u << ((s.ether - 1) % 8)), was = t->ether[(s.ether - 1) / 8];
  t->ether[(s.ether - 1) / 8] |= bit;
  MenuSortSet(list, MENU_SORT_ETHERS, s.target);
  t->ether[(s.ether - 1) / 8] = was;
  rows(list, [&](sMenuListRow &r, s32 i, s32 e) {
    r.value = ether_epts_cost(e);
    ep.marked[i] = e == s.ether;
  });
}

// Toggles the selected ether: removes it if it is set, otherwise puts it in the first empty slot.
// Slots and init23 change together, so the total stays right without a new MenuEtherCapSet.
s32 MenuEtherEquip(void) {
  const sEtherWork &s = w();
  UnitPara *u = dataUnitOrgGet(s.member);
  if (!u || s.select < 0) return 0;
  const s32 e = row_ether(0, s.select);
  if (!e) return 0;
  const s32 cost = ether_capacity_cost(e);
  bool found = false;
  for (s32 i = 0; i < ETHER_SLOTS; ++i)
    if (u->ether[i] == e) {
      u->ether[i] = 0;
      u->init23 = (u8)(u->init23 - cost);
      found = true;
      pc_log("menu: character %d removes ether %d", s.member, e);
      break;
    }
  if (!found) {
    // Uses the grey flag from the last MenuEtherListMake01 as the capacity test, so step_set has
    // to remake the list after each change. Removal comes before this test and is allowed on grey
    // rows.
    if (MenuListGet(0)[s.select].dim) return 0;
    for (s32 i = 0; i < ETHER_SLOTS; ++i)
      if (!u->ether[i]) {
        u->ether[i] = (s16)e;
        u->init23 = (u8)(u->init23 + cost);
        pc_log("menu: character %d sets ether %d", s.member, e);
        break;
      }
  }
  // Closes the gap a removal leaves while keeping the order: {5, 0, 9} becomes {5, 9, 0}.
  // MenuEtherCapSet would stop counting at a gap.
  for (s32 i = 0; i < ETHER_SLOTS - 1; ++i) {
    if (u->ether[i]) continue;
    s32 j = i + 1;
    while (j < ETHER_SLOTS && !u->ether[j]) ++j;
    if (j >= ETHER_SLOTS) break;
    u->ether[i] = u->ether[j];
    u->ether[j] = 0;
  }
  return 1;
}

void MenuEther(void) {
  // Step 0 means the page was just entered. Setup leaves a non-zero step, so it does not run again
  // on later frames.
  if (MenuWork.ch == 0) setup();
  steps();
  // The leaving step may have switched to another page inside steps(), in which case none of this
  // page's windows are run.
  if (MenuWork.type != MENU_ETHER) return;
  EtherTreeMain();
  if (ep.page.list_open) {
    const u8 step = MenuWork.ch;
    // The list window's x for each step. Steps without a list use 528, where a fresh window also
    // starts, so lists slide in from there and back again.
    const s16 tx = step == ETHER_STEP_USE || step == ETHER_STEP_TARGET ? 272
                   : step == ETHER_STEP_SET                            ? 16
                   : step >= ETHER_STEP_EPTS && step <= ETHER_STEP_TRANSFERRED ? 10
                                                                        : 528;
    ep.page.list.x = MoveSlide(ep.page.list.x, tx, 3);
    WindowSPMain(&ep.page.list);
  }
  // Runs after the step and the list, so the remaining windows see this frame's selection and help
  // text.
  ether_windows_main();
  const sEtherWork &s = w();
  zglFontDebugPrintf(0, 64, "\vether");
  zglFontDebugPrintf(0, 80, "\vms %2d", s.row);
  zglFontDebugPrintf(0, 88, "\vms2%2d", s.et_row);
  zglFontDebugPrintf(0, 96, "\vcs %2d/%2d", s.index, s.count);
  zglFontDebugPrintf(0, 104, "\vcs2%2d", s.target_index);
  zglFontDebugPrintf(0, 112, "\vlst%2d", s.select);
  zglFontDebugPrintf(0, 120, "\vyn %2d", s.yes_no);
  zglFontDebugPrintf(0, 128, "\vum %2d", s.evo_row);
  zglFontDebugPrintf(0, 136, "\vumm%2d", s.evo_count);
}

}  // extern "C"
