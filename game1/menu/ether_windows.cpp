// The Ether page's windows: title path, help line, command and question
// menus, points box with the hint, L1/R1 arrows, the member column, the
// target column and the evolution window. They read the page and change
// no game data; the target column holds input while it scrolls.
#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/charactor.h"
#include "game1/menu/ether_internal.h"
#include "game1/menu/ether_tree.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "game1/menu/widget.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"

namespace {

// Base depth of the page's widgets. Title labels add 2 to it, the target arrows 8, and the
// command, question and result windows 16, so a new widget needs an offset that fits this order.
constexpr s32 Z = 0xfffff0;
// SCROLL_WAIT is an upper bound: target_main writes it to the page's wait when the column scrolls
// and puts 0 there as soon as the target's frame has arrived.
constexpr s32 VISIBLE = 3, SCROLL_WAIT = 32;

// All widget state of the page in one block. Rows and windows hold pointers into it, such as
// result_row_text and target_card, and set_up clears it with memset, so it must stay in place and
// hold plain data.
struct Windows {
  bool set;
  WindowDX pas;
  eMessage label[3];
  const char *label_text[3];
  s16 label_x[3];
  WindowDX info;
  sMenuInfo help;
  WindowDX menu, select;
  sMenuSelect menu_rows, yes_no;
  u8 menu_form;  // 0 the commands, 1 Evolve/Transfer
  sMenuPointRibbon points, weight;
  sMenuTextWindow hint;
  sMenuArrows arrows;
  sMemberColumn members;
  WindowDX target[ETHER_PARTY_MAX];
  sMenuStatus target_card[ETHER_PARTY_MAX];
  s32 target_top, target_rows;
  sMenuScrollArrows target_arrows;
  bool scrolling;
  s32 cursor_row;
  u32 frames;
  eSprite cursor;
  WindowDX result;
  sMenuSelect result_rows;
  char result_text[3][64];
  u8 result_colour[3];
  char transfer_name[64];
  char result_row_text[3][80];
};
Windows v;

bool in(u8 step, u8 first, u8 last) { return step >= first && step <= last; }

void set_up() {
  // This clears the set flag as well, which is why the flag is raised on the last line, after
  // every widget has been prepared.
  memset(&v, 0, sizeof v);
  member_page_frames_set(&v.pas, v.label, 3, &v.info, &v.help);
  v.menu_rows.mode = MENU_SELECT_LIST;
  menu_window_set(&v.menu, 528, 192, Z + 16, 145, 102, (const u8 *)"Menu", MenuSelectWindow, &v.menu_rows);
  v.menu.state = WINDOW_OPEN;
  menu_yes_no_set(&v.select, &v.yes_no, (const u8 *)" Is this okay?", 528, 128, Z + 16, 169);
  v.result_rows.mode = MENU_SELECT_LIST;
  menu_window_set(&v.result, -240, 288, Z + 16, 185, 78, (const u8 *)"Result", MenuSelectWindow, &v.result_rows);
  v.result.state = WINDOW_OPEN;
  const sEtherWork &s = ether_work();
  for (s32 i = 0; i < s.count; ++i) {
    // Frame i belongs to party entry i for as long as the page is set up. target_main moves frames
    // to rows but does not reassign their cards.
    v.target_card[i].id = (s8)MenuEtherParty[i];
    menu_window_set(&v.target[i], -272, 64, Z, 240, 82, (const u8 *)MenuTagTextGet(7), MenuStatusDisp,
                    &v.target_card[i]);
    v.target[i].state = WINDOW_OPEN;
  }
  eSpriteSet(&v.cursor, 0x0000);
  v.set = true;
}

void pas_main() {
  const sEtherWork &s = ether_work();
  const u8 step = MenuWork.ch;
  static const char *const kCommands[3] = {"/Use", "/Set", "/Use E.Pts"};
  // The command menu has a fourth row, Cancel, which has no title text; row 3 and anything outside
  // 0-2 fall back to the first entry, which keeps the index inside the array.
  const char *command = kCommands[s.row >= 0 && s.row < 3 ? s.row : 0];
  const s32 root_w = MenuPasLengthGet("Ether");
  v.label_text[0] = "Ether", v.label_x[0] = 16;
  v.label_text[1] = command, v.label_x[1] = 288;
  v.label_text[2] = s.et_row == 1 ? "/Transfer" : "/Evolve", v.label_x[2] = 288;
  bool on = true;
  // One level down, the command slides in right after "Ether": a title 60 wide puts it at 76. From
  // the evolution steps on, the title leaves to the left, the command takes its place at 16 and
  // the third label follows it.
  if (step == ETHER_STEP_USE || step == ETHER_STEP_TARGET || step == ETHER_STEP_SET || step == ETHER_STEP_EPTS ||
      step == ETHER_STEP_EVOLVE_MENU) {
    v.label_x[1] = (s16)(root_w + 16);
  } else if (in(step, ETHER_STEP_EVOLUTION, ETHER_STEP_TRANSFERRED)) {
    v.label_x[0] = (s16)-(root_w + 16);
    v.label_x[1] = 16;
    v.label_x[2] = (s16)(MenuPasLengthGet(command) + 16);
  } else if (step != ETHER_STEP_MEMBER && step != ETHER_STEP_COMMAND) {
    on = false;
  }
  v.pas.x = MoveSlide(v.pas.x, on ? -16 : -288, 3.0f);
  WindowDXMain(&v.pas);
  for (s32 i = 0; i < 3; ++i) {
    eMessage &m = v.label[i];
    m.text = (const u8 *)v.label_text[i];
    m.x = MoveSlide(m.x, v.label_x[i], 3.0f);
    m.y = 11, m.z = Z + 2;
    // Labels keep sliding while the path is hidden, but are not drawn. One parked at 288 starts to
    // show once its slide brings it to 255 or less.
    if (on && m.x <= 255) eMessageMain(&m);
  }
}

void info_main() {
  v.help.text = (const u8 *)ether_help_text();
  const u8 step = MenuWork.ch;
  const bool on = in(step, ETHER_STEP_MEMBER, ETHER_STEP_TRANSFERRED);
  v.info.y = MoveSlide(v.info.y, on ? 386 : 512, 3.0f);
  WindowDXMain(&v.info);
}

void menu_main() {
  const sEtherWork &s = ether_work();
  const u8 step = MenuWork.ch;
  const bool first = s.flags & ETHER_FLAG_FIRST;
  static const char *const kCommands[4] = {"Use", "Set", "Use E.Pts", "Cancel"};
  static const char *const kEvolve[3] = {"Evolve", "Transfer", "Cancel"};
  // One window serves both menus. The form changes only on the first frame of a step that shows
  // it, so the window keeps its old rows and size while it slides out. Heights are 24 per row plus
  // 6: four rows give 102, three give 78.
  if (first && step == ETHER_STEP_COMMAND) v.menu_form = 0, v.menu.w = 145, v.menu.h = 102, v.menu.y = 192;
  if (first && step == ETHER_STEP_EVOLVE_MENU) v.menu_form = 1, v.menu.w = 125, v.menu.h = 78, v.menu.y = 288;
  v.menu_rows.count = v.menu_form ? 3 : 4;
  for (s32 i = 0; i < v.menu_rows.count; ++i) v.menu_rows.rows[i] = (const u8 *)(v.menu_form ? kEvolve[i] : kCommands[i]);
  v.menu_rows.row = v.menu_form ? s.et_row : s.row;
  const s16 tx = step == ETHER_STEP_COMMAND ? 192 : step == ETHER_STEP_EVOLVE_MENU ? 131 : 528;
  v.menu.x = MoveSlide(v.menu.x, tx, 3.0f);
  WindowDXMain(&v.menu);
  // The height is set on the first frame of each question, not every frame, so the window leaves
  // at the height where it was shown.
  if (first && step == ETHER_STEP_EVOLVE_CONFIRM) v.select.y = 128;
  if (first && step == ETHER_STEP_TRANSFER_CONFIRM) v.select.y = 240;
  v.yes_no.row = s.yes_no;
  const bool ask = step == ETHER_STEP_EVOLVE_CONFIRM || step == ETHER_STEP_TRANSFER_CONFIRM;
  v.select.x = MoveSlide(v.select.x, ask ? 285 : 528, 3.0f);
  WindowDXMain(&v.select);
}

bool has_set_ether(s32 member) {
  const UnitPara *u = dataUnitOrgGet(member);
  // Only the first ether slot is looked at, and a member without a unit record counts as having
  // none.
  return u && u->ether[0] > 0;
}

void points_main() {
  const sEtherWork &s = ether_work();
  const u8 step = MenuWork.ch;
  const PlChaData *c = dataPlChaGet(s.member);
  const UnitPara *u = dataUnitOrgGet(s.member);
  const bool epts_on = step == ETHER_STEP_COMMAND || in(step, ETHER_STEP_EPTS, ETHER_STEP_TRANSFERRED);
  menu_point_ribbon(&v.points, (const u8 *)"\x01E.Pts", -256, 0, 48, Z, epts_on, c ? c->EPts : 0, 4);
  menu_point_ribbon(&v.weight, (const u8 *)"\x01Wt", -256, 0, 48, Z, step == ETHER_STEP_SET, u ? u->init23 : 0, 3,
                    NUMBER_OF, ETHER_CAPACITY);
  // The hint is dim while the member has no set ether, and full again once
  // one is set.
  const u8 level = has_set_ether(s.member) ? 128 : 64;
  // The level goes into the text as three raw bytes after the \x0C code. It must not become 0,
  // because a zero byte would end the string before the words.
  snprintf(v.hint.text, sizeof v.hint.text, "\x0C%c%c%c%s Set Search", level, level, level, "\xA1\xFB");
  menu_text_window(&v.hint, 528, 48, 120, Z, 160, 24, nullptr, step == ETHER_STEP_SET);
}

void status_main() {
  const sEtherWork &s = ether_work();
  const u8 step = MenuWork.ch;
  const u8 mode = step == ETHER_STEP_MEMBER                                    ? MEMBER_COLUMN_ALL
                  : in(step, ETHER_STEP_COMMAND, ETHER_STEP_TRANSFERRED) ? MEMBER_COLUMN_MEMBER
                                                                         : MEMBER_COLUMN_HIDDEN;
  // A tag of -1 lets member_column_main choose each frame's title itself, by PartyAttackerCheck.
  const s32 tag = step == ETHER_STEP_USE ? 5 : step == ETHER_STEP_TRANSFER_TARGET ? 6 : -1;
  member_column_main(&v.members, MenuEtherParty, s.count, s.index, mode, tag);
}

// The target column: the members (use) or the transfer candidates, three
// rows visible; a target outside them scrolls the column one row and holds
// input until its frame has come to its place.
void target_main() {
  sEtherWork &s = ether_work();
  const u8 step = MenuWork.ch;
  const bool use = step == ETHER_STEP_USE || step == ETHER_STEP_TARGET;
  const bool transfer = in(step, ETHER_STEP_TRANSFER_TARGET, ETHER_STEP_TRANSFERRED);
  v.target_rows = use ? s.count : transfer ? s.candidates : 0;
  const s32 row = s.target_index;
  if (use || transfer) {
    // The column moves one row per frame. With the top at 0, a cursor that jumps to row 5 takes
    // three frames to bring the top to 3, and each of them starts the wait anew.
    if (row < v.target_top || row >= v.target_top + VISIBLE) {
      v.target_top += row < v.target_top ? -1 : 1;
      s.wait = SCROLL_WAIT;
      v.scrolling = true;
    }
  } else {
    v.target_top = 0;
    v.scrolling = false;
  }
  const s32 gap = use ? 104 : 100, y0 = use ? 64 : 96;
  bool placed = true;
  for (s32 i = 0; i < s.count; ++i) {
    WindowDX &wnd = v.target[i];
    s32 k = -1;
    if (use) k = i;
    // Candidates are party indexes in their own order, so a frame's row is its place in that list.
    // With candidates 2 and 0, frame 2 goes to row 0, frame 0 to row 1, and frame 1 slides out.
    if (transfer)
      for (s32 c = 0; c < s.candidates; ++c)
        if (s.candidate[c] == i) k = c;
    const bool on = k >= 0;
    wnd.title = (const u8 *)MenuTagTextGet(use ? 7 : 8);
    const s16 ty = (s16)(y0 + gap * (k - v.target_top));
    wnd.x = MoveSlide(wnd.x, on ? 16 : -272, 3.0f);
    // The height changes only for frames that have a row; the others slide out sideways from where
    // they stand.
    if (on) wnd.y = MoveSlide(wnd.y, ty, 3.0f);
    // Only the frame under the cursor decides when input comes back. It must reach its exact
    // height; the other frames may still be moving.
    if (on && k == row && wnd.y != ty) placed = false;
    WindowDXMain(&wnd);
  }
  if (v.scrolling && placed) {
    s.wait = 0;
    v.scrolling = false;
  }
  if (use || transfer)
    menu_scroll_arrows(&v.target_arrows, 240, y0 - 14, y0 + gap * VISIBLE - 30, Z + 8, v.target_top, VISIBLE,
                       v.target_rows);
  // The cursor: the target, or for a whole-party ether each of the first
  // three members in turn.
  v.cursor_row = -1;
  // A single sprite marks several rows by changing row each frame, so with three members each is
  // marked every third frame. The test on the count also keeps the remainder from dividing by
  // zero.
  if (step == ETHER_STEP_TARGET && s.use_kind == 2 && s.count > 0)
    v.cursor_row = (s32)(v.frames % (u32)(s.count < VISIBLE ? s.count : VISIBLE));
  else if ((step == ETHER_STEP_TARGET && (s.use_kind == 1 || s.use_kind == 3)) || transfer)
    v.cursor_row = row;
  if (v.cursor_row >= 0) {
    v.cursor.x = 8;
    v.cursor.y = (s16)(y0 + gap * (v.cursor_row - v.target_top) + 32);
    eSpriteMain(&v.cursor);
  }
}

void result_main() {
  const sEtherWork &s = ether_work();
  const u8 step = MenuWork.ch;
  const bool first = s.flags & ETHER_FLAG_FIRST;
  // The rows are built once, as the step begins, and stay as they were while the window is open or
  // sliding out.
  if (first && step == ETHER_STEP_EVOLUTION) {
    const u8 *rec = MenuEtherDataGet(s.ether);
    v.result_rows.count = 0;
    v.result.w = 185, v.result.h = 78, v.result.title = (const u8 *)"Result";
    // The record starts with up to three evolution ids, and a 0 ends the list early. A null record
    // leaves no rows.
    for (s32 i = 0; rec && i < 3 && rec[i]; ++i) {
      const char *const *name = dataEthNameGet(rec[i]);
      const u8 *e = dataEthGet(rec[i]);
      const bool has = dataEtherLearnGet(s.member, rec[i]);
      // An ether the member has already learned is dimmed to 64 and its row disabled. The value is
      // kept because ether_evolution_colours hands it out.
      v.result_colour[i] = has ? 64 : 128;
      snprintf(v.result_row_text[i], sizeof v.result_row_text[i], "%s %4d", name && name[0] ? name[0] : "",
               e ? menu_rd16(e, 8) : 0);
      v.result_rows.rows[i] = (const u8 *)v.result_row_text[i];
      v.result_rows.disabled[i] = has;
      v.result_rows.count = (u8)(i + 1);
    }
  }
  if (first && step == ETHER_STEP_TRANSFER_TARGET) {
    const char *const *name = dataEthNameGet(s.ether);
    snprintf(v.transfer_name, sizeof v.transfer_name, "%s", name && name[0] ? name[0] : "");
    v.result.w = 185, v.result.h = 30, v.result.title = (const u8 *)"TransferEther";
    v.result_rows.count = 1;
    v.result_rows.rows[0] = (const u8 *)v.transfer_name;
    v.result_rows.disabled[0] = 0;
  }
  v.result_rows.row = step == ETHER_STEP_EVOLUTION || step == ETHER_STEP_EVOLVE_CONFIRM ? s.evo_row : -1;
  // Only x slides; y is set at once. With no result step active y keeps its last value, so the
  // window leaves at the height where it was used.
  s16 tx = -240, ty = v.result.y;
  if (step == ETHER_STEP_EVOLUTION || step == ETHER_STEP_EVOLVE_CONFIRM) tx = 71, ty = 288;
  if (in(step, ETHER_STEP_TRANSFER_TARGET, ETHER_STEP_TRANSFERRED)) tx = 272, ty = 144;
  v.result.x = MoveSlide(v.result.x, tx, 3.0f);
  v.result.y = ty;
  WindowDXMain(&v.result);
}

}  // namespace

void member_column_main(sMemberColumn *c, const s16 *list, s32 count, s32 index, u8 mode, s32 tag) {
  if (count > ETHER_PARTY_MAX) count = ETHER_PARTY_MAX;
  // Card ids are written only in this block. A caller that changes members without changing their
  // count must clear the column's set flag, or the old cards stay.
  if (!c->set || c->count != count) {
    memset(c, 0, sizeof *c);
    for (s32 i = 0; i < count; ++i) {
      c->card[i].id = (s8)list[i];
      // Even entries wait off the left side and odd ones off the right, two to a line: entry 3
      // starts at x 544, y 168.
      menu_window_set(&c->frame[i], i % 2 ? 544 : -272, 64 + 104 * (i / 2), Z, 240, 82, nullptr, MenuStatusDisp,
                      &c->card[i]);
      c->frame[i].state = WINDOW_OPEN;
    }
    c->count = count;
    c->set = true;
  }
  for (s32 i = 0; i < count; ++i) {
    WindowDX &wnd = c->frame[i];
    const bool member = i == index;
    wnd.title = (const u8 *)MenuTagTextGet(tag >= 0 ? tag : PartyAttackerCheck(list[i]) ? 1 : 2);
    s16 tx = i % 2 ? 256 : 16, ty = (s16)(64 + 104 * (i / 2));
    if (mode != MEMBER_COLUMN_ALL) {
      // In member mode the chosen frame goes to its own place at 264, 32 while the others leave to
      // their sides. In any other mode than these two, every frame leaves.
      if (member && mode == MEMBER_COLUMN_MEMBER)
        tx = 264, ty = 32;
      else
        tx = i % 2 ? 544 : -272;
    }
    // The colour word: 0xf07f00 for the member, 0xf07e00 for the others.
    wnd.frame.r = 0x00, wnd.frame.b = member ? 0x7f : 0x7e, wnd.frame.g = 0xf0;
    wnd.x = MoveSlide(wnd.x, tx, 3.0f);
    wnd.y = MoveSlide(wnd.y, ty, 3.0f);
    WindowDXMain(&wnd);
  }
}

void member_page_frames_set(WindowDX *pas, eMessage *labels, s32 count, WindowDX *info, sMenuInfo *help) {
  menu_window_set(pas, -288, 8, Z, 272, 30, nullptr, nullptr, nullptr);
  pas->no_panel = 1;
  pas->state = WINDOW_OPEN;
  for (s32 i = 0; i < count; ++i) eMessageSet(&labels[i], nullptr), labels[i].mode = 32;
  menu_help_window_set(info, help, 512, Z);
}

void member_page_title(eMessage *labels, const char *title, const char *sub, bool on) {
  const char *texts[2] = {title, sub};
  // The second label starts where the first ends, 16 past the width of the title. A null second
  // text is skipped.
  const s16 xs[2] = {16, (s16)(MenuPasLengthGet(title) + 16)};
  for (s32 i = 0; i < 2 && on; ++i) {
    if (!texts[i]) continue;
    eMessage &m = labels[i];
    m.text = (const u8 *)texts[i];
    m.x = xs[i], m.y = 11, m.z = Z + 2;
    eMessageMain(&m);
  }
}

// Only the flag is cleared; the next ether_windows_main call rebuilds every widget from the page's
// current party.
void ether_windows_reset(void) { v.set = false; }

// Runs once per frame. The views below return what this call left behind, so the row, the
// scrolling flag and the hint are those of the last frame run.
void ether_windows_main(void) {
  if (!v.set) set_up();
  ++v.frames;
  pas_main();
  info_main();
  status_main();
  target_main();
  menu_main();
  result_main();
  points_main();
  const bool on = MenuWork.ch == ETHER_STEP_COMMAND;
  menu_l1r1_arrows(&v.arrows, on ? 8 : -45, on ? 475 : 528, 214, Z, on, PadData[0].word2.pressed);
}

sEtherTargetView ether_target_view(void) {
  return {v.target_top, v.target_rows, v.cursor_row, v.scrolling};
}

const char *ether_hint_text(void) { return v.hint.text; }

s32 ether_evolution_colours(u8 *out, s32 room) {
  s32 n = 0;
  // Copies at most room entries and returns how many were written: 64 for an evolution already
  // learned, 128 for the others.
  for (; n < v.result_rows.count && n < room && n < 3; ++n) out[n] = v.result_colour[n];
  return n;
}
