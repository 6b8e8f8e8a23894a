/*
 * Drives two menu pages through a step number held in MenuWork.ch, and expects one MenuCharactor
 * call per frame. A step of zero triggers the set-up, which builds the member lists and moves to
 * the page's first step. After that each frame counts down the input delay, moves the camera, runs
 * the handler for the current step, and then slides and draws the windows. The windows hold no
 * page logic: they derive their position and content from the step and the page work, so a handler
 * shows or hides them just by changing the step. Page progress lives in MenuWork's shared area,
 * while window objects and their set-up flags stay in the static cs.
 */
#include "game1/menu/charactor.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/menu/charactor_internal.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/pages.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

extern "C" {
// Filled from the front by setup, with unused entries left zero; the page work's count says how
// many are valid.
s16 MenuCharParty[CHAR_PARTY_MAX];
s16 MenuCharPartyReser[CHAR_RESERVE_MAX];
UnitPara paraUnit[2];
// Pending raises, indexed by parameter number. The window adds entries 2 to 7 to its first six
// rows, so row k reads entry k + 2.
u16 UpPara[CHAR_PARAMETERS];
// Indexed by member id minus one, it picks which weapon and attachment position the page shows:
// members 2 and 5 use position 1, the others position 0.
const u8 setSlotTbl[8] = {0, 1, 0, 0, 1, 0, 0, 0};
u8 *ParaDataBuf;
}

namespace {

constexpr s32 Z = 0x1000;
// The member id that can be highlighted in the member list but not opened; L1/R1 switching skips
// it too.
constexpr s32 GUEST = 12;
const char kCommands[] = "Equip\nUnequip\nUse T.Pts";
const char *const kCommandHelp[3] = {"Equip weapons and accessories.", "Unequip accessories.",
                                     "Use T.Pts to improve character stats."};
const char *const kCommandLabels[3] = {"/Equip", "/Unequip", "/Skill"};

// Persistent window objects, cleared as a block in setup. Windows keep pointers to their row and
// card data in here, so the block has to stay at a fixed address while they are in use.
struct Windows {
  WindowDX pas;
  eMessage label[3];
  WindowDX info;
  sMenuInfo help;
  WindowDX menu;
  sMenuSelect menu_rows;
  WindowDX yes_no;
  sMenuSelect yes_no_rows;
  WindowDX status[CHAR_PARTY_MAX + CHAR_RESERVE_MAX];
  sMenuStatus card[CHAR_PARTY_MAX + CHAR_RESERVE_MAX];
  eCursol cursor;
  eRibbon lit;  // under the selected member's card
  WindowDX para;
  sMenuCompare para_value[7];
  eRibbon para_mark;  // the chosen parameter, steps 130/131
  sMenuPointRibbon points[3];
  WindowDX point;
  eNumber point_value[3];
  WindowDX weapon;
  sMenuItemRow item[5];
  eCursol slot_cursor;
  eSprite tab[4];  // the weapon tab and the three accessory slots
  sMenuTextWindow leader;
  sMenuArrows arrows;
};

struct CharState {
  CharShared shared;
  Windows w;
  // Each flag says that the matching window has been initialised since setup. Clearing one makes
  // the next draw build that window again at its off-screen position.
  bool pas_set, info_set, menu_set, yes_no_set, status_set, cursor_set, para_set, point_set, weapon_set;
  s32 status_count;
  s16 status_x[CHAR_PARTY_MAX + CHAR_RESERVE_MAX];
  u8 command_text[40];
  sCharLabel labels[3];
  s32 label_count;
  s16 created_for;  // the member whose model was asked for
};
CharState cs;

sCharWork &w() { return char_work(); }

sCamera *camera() { return zglStudioGetCamera2(1); }

// Inclusive scenario ranges in which MenuCharLeaderMask accepts member 3 alone: 34 and 46 are
// inside, 35 and 45 are not.
bool limited_scenario(s32 n) {
  return (n >= 1 && n <= 34) || (n >= 46 && n <= 48) || n == 126 || (n >= 142 && n <= 144);
}

// Set-up: the lists, the records and the first member.
void setup(s32 mode) {
  sCharWork &s = w();
  // The mode has to be stored after this clear, because it lives in the same area.
  memset(&s, 0, sizeof s);
  s.mode = (u8)mode;
  memset(UpPara, 0, sizeof UpPara);
  memset(MenuCharParty, 0, sizeof MenuCharParty);
  memset(MenuCharPartyReser, 0, sizeof MenuCharPartyReser);
  // The objects and their flags are reset together; a flag left true would let a zeroed window be
  // used without its set-up.
  memset(&cs.w, 0, sizeof cs.w);
  cs.pas_set = cs.info_set = cs.menu_set = cs.yes_no_set = cs.status_set = cs.cursor_set = false;
  cs.para_set = cs.point_set = cs.weapon_set = false;
  cs.created_for = 0;
  cs.shared.list_set = false;
  cs.shared.list_kind = CHAR_LIST_NONE;
  ParaDataBuf = nullptr;
  if (mode == 0) {
    // The table lies at the menu's free work, rounded up to 2,048 bytes.
    u8 *area = cs.shared.para_file;
    if (MainMenuWorkEnd) {
      // Adding the size less one and masking rounds up, which works because the size is a power of
      // two. With 2,048 bytes, an end at 0x12345 gives 0x12B44 and then 0x12800. The end check
      // covers the whole buffer, before anything is written to it.
      area = (u8 *)(((uintptr_t)MainMenuWorkEnd + CHAR_PARA_FILE_BYTES - 1) & ~(uintptr_t)(CHAR_PARA_FILE_BYTES - 1));
      MenuWorkEndCheck(area + CHAR_PARA_FILE_BYTES);
    }
    s32 size = 0;
    memset(area, 0, CHAR_PARA_FILE_BYTES);
    const s32 r = zgl_cd_read_within("data\\velkard\\para\\paraup.bin", area, CHAR_PARA_FILE_BYTES, &size);
    // A failed or short read leaves ParaDataBuf null, and command_step later refuses the T.Pts row
    // on that account; the rest of the page still works.
    if (r >= 0 && size >= (s32)(CHAR_PARA_ROWS * 16))
      ParaDataBuf = area;
    else
      pc_log("menu: paraup.bin %s: T.Pts cannot be used", r < 0 ? "cannot be read" : "is shorter than its 15 rows");
  }
  // Up to three occupied party slots come first, so the active members head the list and the first
  // of them becomes the initial selection.
  const sPartyData *p = PartyDataGet();
  for (const sPartySlot &slot : p->slot)
    if (slot.id && s.count < 3) MenuCharParty[s.count++] = (s16)MenuMemberIdChange(slot.id);
  // Members who pass the lock check and are not already fighting follow in id order. Mode 0
  // appends them to the main list, while both modes record them as reserves; each list stops at
  // its own capacity.
  for (s32 id = 1; id <= 7; ++id) {
    if (!PartyFriendLockCheck(id, 1) || PartyAttackerCheck(id)) continue;
    if (mode == 0 && s.count < CHAR_PARTY_MAX) MenuCharParty[s.count++] = (s16)id;
    if (s.reserve_count < CHAR_RESERVE_MAX) MenuCharPartyReser[s.reserve_count++] = (s16)id;
  }
  // With an empty party this is zero, as the array was cleared above.
  s.selected = MenuCharParty[0];
  pc_log("menu: %s page: %d members, %d reserves", mode ? "formation" : "character", s.count, s.reserve_count);
  if (mode == 1) {
    // Either branch stores a non-zero step, which keeps MenuCharactor from running setup again on
    // the next frame.
    MenuWork.ch = CHAR_STEP_FORM_MEMBER;
    char_formation_setup();
  } else {
    MenuWork.ch = CHAR_STEP_MEMBER;
    MenuModelMemorySet(10);
  }
  MenuModelMenuMotionLoad();
  MenuCharCameraSet();
  MenuCharParaSet(s.selected, 0);
  MenuKeepSelectReset();
  // Member input is ignored until this has counted down to zero, while the windows are already
  // sliding in.
  s.wait = 12;
}

// Keeps index and selected in agreement. The index must be below count, because it is used
// unchecked.
void select_index(s32 index) {
  sCharWork &s = w();
  s.index = (s8)index;
  s.selected = MenuCharParty[index];
}

// Handles the member list: a move, Square to choose the leader, Circle to open the commands or
// Cross to leave. Steps 16 and 17 both come here, and 16 merely advances to 17.
void member_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_MEMBER) MenuWork.ch = CHAR_STEP_MEMBER + 1;
  const u16 press = char_pressed(), rep = char_repeat();
  // A leader answer stays on the help line until some button is pressed without Square; a new
  // Square press replaces it below.
  if (press && !(press & ZGL_PAD_SQUARE)) s.leader_shown = 0;
  if (s.leader_shown) {
    static const char *const kLeader[4] = {"A new on-screen character has been chosen.", nullptr,
                                           "Reserves cannot be chosen as on-screen characters.",
                                           "This is the current on-screen character."};
    // Answer 1 needs the member's name, so it is formatted here; that is why its entry in the
    // table can be null.
    if (s.leader_answer == 1)
      char_help("%s is not available as an on-screen character.", char_name(s.selected));
    else
      char_help("%s", kLeader[s.leader_answer & 3]);
  } else {
    char_help("Select a character.");
  }
  // The delay is tested after the help line is set, so the text is up to date even while input is
  // blocked.
  if (s.wait) return;
  // A party without members can only leave.
  if (!s.count && !(press & ZGL_PAD_CROSS)) return;
  const u16 dirs = rep & (ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT);
  // Moves on exactly one direction with no other button in the repeat mask; a diagonal or a mixed
  // press falls through to the button tests.
  if (dirs && rep == dirs && __builtin_popcount(dirs) == 1) {
    if (s.count <= 1) return;
    // The cards stand in two columns, so vertical moves step by two. With five members, Up from
    // index 1 gives -1 and wraps to 4, and Down from 4 gives 6 and wraps to 1. One correction is
    // enough because at least two members are present here.
    const s32 move = dirs == ZGL_PAD_UP ? -2 : dirs == ZGL_PAD_RIGHT ? 1 : dirs == ZGL_PAD_DOWN ? 2 : -1;
    s32 i = s.index + move;
    if (i < 0) i += s.count;
    if (i >= s.count) i -= s.count;
    select_index(i);
    char_sound(CHAR_SOUND_CURSOR);
    return;
  }
  if (press & ZGL_PAD_SQUARE) {
    // The answer doubles as the help line's index, and zero is the one value that lets the leader
    // change.
    s.leader_answer = (u8)MenuCharLeaderMask(s.selected);
    s.leader_shown = 1;
    if (s.leader_answer == 0) {
      PartyLeaderSet(s.selected);
      char_sound(CHAR_SOUND_ACCEPT);
    } else {
      char_sound(CHAR_SOUND_REFUSED);
    }
  } else if (press & ZGL_PAD_CIRCLE) {
    if (s.selected == GUEST) {
      s.guest_refusal = 1;
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    char_go(CHAR_STEP_COMMAND, 24);
    s.eq_column = s.eq_row = 0;
    char_sound(CHAR_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    // The delay is already zero at this point; leave_step sets its own.
    char_go(CHAR_STEP_LEAVE, s.wait);
    char_sound(CHAR_SOUND_BACK);
  }
}

// The mask keeps the slot within entries 0 to 3.
sMenuModel *shown_model() { return (sMenuModel *)MenuModelOut[w().model_slot & 3]; }

// A model is asked for once per member: one whose files failed to load is
// not asked for again every frame.
void ensure_model() {
  sCharWork &s = w();
  if (s.close) return;  // the old one closes first
  sMenuModel *m = shown_model();
  // A live model of the right member counts as asked for, so coming back to the commands with the
  // same member does not create it twice. A model that is ending does not count.
  if (m && m->character == (u16)s.selected && m->state != MM_ENDING) {
    cs.created_for = s.selected;
    return;
  }
  if (cs.created_for == s.selected) return;
  cs.created_for = s.selected;
  // The entry is cleared first, so that the test after the create call tells whether a model was
  // really produced before a per-frame function is attached.
  void **entry = &MenuModelOut[s.model_slot & 3];
  *entry = nullptr;
  MenuModelCreate(entry, s.selected);
  if (*entry) MenuModelExtFuncSet((sMenuModel *)*entry, MenuCharModelMain, nullptr);
}

// Handles the three command rows. Entering recomputes the member's totals, and every frame makes
// sure a model has been requested, even while input is delayed.
void command_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_COMMAND) {
    MenuWork.ch = CHAR_STEP_COMMAND + 1;
    MenuCharParaSet(s.selected, 0);
  }
  ensure_model();
  char_help("%s", kCommandHelp[s.row % 3]);
  // Holding L2 or R2 suspends row movement and presses alike.
  if (s.wait || (char_held() & (ZGL_PAD_L2 | ZGL_PAD_R2))) return;
  s.row = (s8)MenuSelectMove(s.row, 3, 0);
  const u16 press = char_pressed();
  if (press & (ZGL_PAD_L1 | ZGL_PAD_R1)) {
    if (s.count <= 1) return;
    const s32 move = (press & ZGL_PAD_L1) ? -1 : 1;
    s32 i = s.index;
    // Steps round the list past the guest and ends at the starting index if nobody else can be
    // shown. Adding count keeps the dividend non-negative: with three members, L1 from 0 gives (0
    // - 1 + 3) % 3 = 2.
    do {
      i = (i + move + s.count) % s.count;
    } while (MenuCharParty[i] == GUEST && i != s.index);
    if (i == s.index) return;
    select_index(i);
    MenuCharParaSet(s.selected, 0);
    s.wait = 4;
    // Asks for the old model to close. Until that flag clears, ensure_model makes no request, and
    // zeroing created_for lets the new member's request go out afterwards.
    s.close = 1;
    cs.created_for = 0;
    s.model_slot = 0;
    s.eq_column = s.eq_row = 0;
    MenuKeepSelectReset();
    char_sound(CHAR_SOUND_CURSOR);
  } else if (press & ZGL_PAD_CROSS) {
    char_go(CHAR_STEP_MEMBER, 12);
    MenuKeepSelectReset();
    char_sound(CHAR_SOUND_BACK);
  } else if (press & ZGL_PAD_CIRCLE) {
    // Right after a member change created_for is still zero, so Circle is refused until the new
    // model has been requested. A request is enough; the model need not have finished loading.
    const bool asked = cs.created_for == s.selected;
    if (!asked || !MenuMainCharCheck(s.selected)) {
      pc_log("menu: character %d refused: %s", s.selected, asked ? "not a main character" : "no model yet");
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    // The growth steps depend on the parameter table, so this row is refused when setup could not
    // load it.
    if (s.row == 2 && !char_para_ready()) {
      pc_log("menu: T.Pts refused: no parameter table");
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    if (s.row == 2) {
      char_go(CHAR_STEP_PARA, 8);
      s.list_row = 255;
    } else {
      char_go(CHAR_STEP_SLOT, 8);
    }
    s.acc_slot = 0;
    // The equipment slot returns to the weapon unless the cursor-keep check says to remember it.
    if (!MenuCursorKeepCheck()) s.eq_column = s.eq_row = 0;
    char_sound(CHAR_SOUND_ACCEPT);
  }
}

void leave_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_LEAVE) {
    // The delay gives the windows time to slide out. Entered on frame F, it reaches zero on F +
    // 12, which selects the switch step, and the page changes on F + 13.
    s.wait = 12;
    MenuWork.ch = CHAR_STEP_LEAVING;
  } else if (step == CHAR_STEP_LEAVING) {
    if (!s.wait) MenuWork.ch = CHAR_STEP_SWITCH;
  } else {
    ChangeTopLevel(MENU_TOP);
    MenuModelAllBreak();
  }
}

void steps() {
  // The step is read once, so a handler that changes it hands over on the next frame and two
  // handlers do not run in the same one. Values outside the ranges do nothing.
  const u8 step = MenuWork.ch;
  if (step == CHAR_STEP_MEMBER || step == CHAR_STEP_MEMBER + 1)
    member_step(step);
  else if (step == CHAR_STEP_COMMAND || step == CHAR_STEP_COMMAND + 1)
    command_step(step);
  else if (step >= CHAR_STEP_SLOT && step <= CHAR_STEP_AMMO + 1)
    char_equip_step(step);
  else if (step >= CHAR_STEP_PARA && step <= CHAR_STEP_REFUSED)
    char_para_step(step);
  else if (step >= CHAR_STEP_FORM_MEMBER && step <= CHAR_STEP_FORM_BACK)
    char_formation_step(step);
  else if (step >= CHAR_STEP_LEAVE)
    leave_step(step);
}

// ---- Windows.

void add_label(const char *text, s32 x) {
  // A fourth label would be dropped, as the title window has three message objects.
  if (cs.label_count < 3) cs.labels[cs.label_count++] = {text, x};
}

// The breadcrumb: each label starts where the one before ended.
void breadcrumb() {
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  cs.label_count = 0;
  const char *root = s.mode ? "Battle Formation" : "Characters";
  const char *command = kCommandLabels[s.row % 3];
  const char *sub = s.eq_column ? "/Accessory" : "/Weapon";
  s32 x = 0;
  // Adds a label at the running position and then advances by its measured width. In step 64 on
  // the first row, "Characters" starts at 0 and "/Equip" at the width of "Characters".
  auto chain = [&](const char *t) {
    add_label(t, x);
    x += MenuPasLengthGet(t);
  };
  if (s.mode) {
    chain(root);
    if ((step >= 178 && step <= 182) || step == CHAR_STEP_FORM_DONE) chain("/Formation");
    if (step >= CHAR_STEP_FORM_RESERVE && step <= CHAR_STEP_FORM_BACK) chain("/Replace");
  } else if (step == CHAR_STEP_SLOT || step == CHAR_STEP_SLOT + 1) {
    chain(root);
    chain(command);
  } else if (step == CHAR_STEP_ITEM || step == CHAR_STEP_ITEM + 1) {
    // The item and ammunition steps leave out the page name and begin with the command.
    chain(command);
    chain(sub);
  } else if (step == CHAR_STEP_AMMO || step == CHAR_STEP_AMMO + 1) {
    chain(command);
    chain("/Ammo");
  } else if (step >= CHAR_STEP_PARA && step <= CHAR_STEP_REFUSED) {
    chain(root);
    chain(command);
  } else {
    chain(root);
  }
}

void pas_main() {
  Windows &v = cs.w;
  const sCharWork &s = w();
  if (!cs.pas_set) {
    menu_window_set(&v.pas, -304, 8, Z, s.mode ? 304 : 272, 30, nullptr, nullptr, nullptr);
    v.pas.no_panel = 1;
    v.pas.state = WINDOW_OPEN;
    for (eMessage &m : v.label) eMessageSet(&m, nullptr), m.mode = 32;
    cs.pas_set = true;
  }
  breadcrumb();
  const u8 step = MenuWork.ch;
  // Every window here moves this way: each frame slides it from where it is towards a target
  // chosen by the step. From step 240 the target is off-screen again.
  v.pas.x = MoveSlide(v.pas.x, step >= CHAR_STEP_LEAVE ? -304 : -16, 3.0f);
  WindowDXMain(&v.pas);
  for (s32 i = 0; i < cs.label_count; ++i) {
    eMessage &m = v.label[i];
    m.text = (const u8 *)cs.labels[i].text;
    m.x = (s16)(v.pas.x + 32 + cs.labels[i].x), m.y = (s16)(v.pas.y + 3), m.z = Z + 2;
    eMessageMain(&m);
  }
}

void info_main() {
  Windows &v = cs.w;
  if (!cs.info_set) {
    menu_help_window_set(&v.info, &v.help, 464, Z);
    cs.info_set = true;
  }
  // The window reads the shared help buffer, and the handlers have already run this frame, so a
  // new message shows without a frame's lag.
  v.help.text = (const u8 *)cs.shared.help;
  v.info.y = MoveSlide(v.info.y, MenuWork.ch >= CHAR_STEP_LEAVE ? 464 : 384, 3.0f);
  WindowDXMain(&v.info);
}

void menu_main() {
  Windows &v = cs.w;
  const sCharWork &s = w();
  if (!cs.menu_set) {
    memset(&v.menu_rows, 0, sizeof v.menu_rows);
    v.menu_rows.mode = MENU_SELECT_LIST;
    v.menu_rows.count = 3;
    menu_window_set(&v.menu, -160, 64, Z + 16, 126, 78, (const u8 *)"Menu", MenuSelectWindow, &v.menu_rows);
    v.menu.state = WINDOW_OPEN;
    cs.menu_set = true;
  }
  static const char *const kFormation[3] = {"Formation", "Replace", "Cancel"};
  static const char *const kRows[3] = {"Equip", "Unequip", "Use T.Pts"};
  // Both pages share this window, so its texts are rewritten every frame. Rows are greyed in mode
  // 0 alone, under the same main-character test that makes Circle refuse.
  for (s32 i = 0; i < 3; ++i) {
    v.menu_rows.rows[i] = (const u8 *)(s.mode ? kFormation[i] : kRows[i]);
    v.menu_rows.disabled[i] = s.mode == 0 && !MenuMainCharCheck(s.selected);
  }
  v.menu_rows.row = s.row;
  const u8 step = MenuWork.ch;
  const bool on = s.mode ? (step == CHAR_STEP_FORM_COMMAND || step == CHAR_STEP_FORM_COMMAND + 1)
                         : (step == CHAR_STEP_COMMAND || step == CHAR_STEP_COMMAND + 1);
  v.menu.x = MoveSlide(v.menu.x, on ? 16 : -160, 3.0f);
  WindowDXMain(&v.menu);
}

void list_main() {
  WindowSP &l = cs.shared.list;
  if (!cs.shared.list_set) return;
  const u8 step = MenuWork.ch;
  // The entry steps 82, 84 and 128 are left out, so the list slides in from the step that follows
  // each of them. Nothing is drawn before char_list_show has set the list up.
  const bool on = step == CHAR_STEP_ITEM + 1 || step == CHAR_STEP_AMMO + 1 || (step >= 129 && step <= 135);
  l.x = MoveSlide(l.x, on ? 16 : -244, 3.0f);
  WindowSPMain(&l);
}

bool in(u8 step, u8 first, u8 last) { return step >= first && step <= last; }

// One card per member: mode 0 two columns of the member list, mode 1 the
// combatants in one column and the reserves beside them.
void status_main() {
  Windows &v = cs.w;
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  // Raising cards_stale elsewhere forces a rebuild, after which the cards slide in again from the
  // left.
  if (cs.shared.cards_stale) cs.status_set = false, cs.shared.cards_stale = false;
  if (!cs.status_set) {
    cs.status_count = 0;
    // Creates one card off-screen and records its resting x separately, since the window's own x
    // changes as it slides. In mode 0 card 3 rests at x 272, y 168; in mode 1 the second reserve
    // rests at the same place.
    auto add = [&](s32 id, s32 x, s32 y) {
      const s32 i = cs.status_count++;
      memset(&v.card[i], 0, sizeof v.card[i]);
      v.card[i].id = (s8)id;
      menu_window_set(&v.status[i], -272, y, Z, 240, 82, (const u8 *)MenuTagTextGet(PartyAttackerCheck(id) ? 0 : 1),
                      MenuStatusDisp, &v.card[i]);
      v.status[i].state = WINDOW_OPEN;
      cs.status_x[i] = (s16)x;
    };
    for (s32 i = 0; i < s.count; ++i)
      s.mode ? add(MenuCharParty[i], 16, 64 + 104 * i) : add(MenuCharParty[i], 16 + 256 * (i % 2), 64 + 104 * (i / 2));
    for (s32 i = 0; s.mode && i < s.reserve_count; ++i) add(MenuCharPartyReser[i], 272, 64 + 104 * i);
    cs.status_set = true;
  }
  const bool on = s.mode ? (in(step, 160, 163) || in(step, 194, 197)) : in(step, 16, 17);
  s32 at = -1;
  for (s32 i = 0; i < cs.status_count; ++i) {
    WindowDX &win = v.status[i];
    win.x = MoveSlide(win.x, on ? cs.status_x[i] : -272, 3.0f);
    if (win.x > -272) WindowDXMain(&win);
    // Takes the first card that matches the selection, which the highlight and cursor then follow
    // while it slides.
    if (v.card[i].id == s.selected && at < 0) at = i;
  }
  if (!on || at < 0) return;
  if (!cs.cursor_set) {
    eCursolSet(&v.cursor, CURSOL_HAND);
    eCursolModeChange(&v.cursor, 32);
    eRibbonSet(&v.lit, 2);
    cs.cursor_set = true;
  }
  // The selected card is lit: a band across it under its contents.
  eRibbon &lit = v.lit;
  // The band is inset by 4 on each side, so a 240 by 82 card gets one of 232 by 74, and it sits
  // one depth step from the card.
  lit.x = (s16)(v.status[at].x + 4), lit.y = (s16)(v.status[at].y + 4), lit.z = Z + 1;
  lit.w = (s16)(v.status[at].w - 8), lit.h = (s16)(v.status[at].h - 8);
  eRibbonMain(&lit);
  v.cursor.x = (s16)(v.status[at].x - 12), v.cursor.y = (s16)(v.status[at].y + 30), v.cursor.z = Z + 8;
  eCursolMain(&v.cursor);
}

// Maps a display row to a field. HIT and EVA are read as signed bytes, so a low byte of 0xFE
// counts as -2; any row past 5 gives AGL.
s32 total(const UnitPara &t, s32 k) {
  switch (k) {
    case 0: return t.STR;
    case 1: return t.VIT;
    case 2: return t.EATK;
    case 3: return t.EDEF;
    case 4: return (s8)t.HIT;
    case 5: return (s8)t.EVA;
  }
  return t.AGL;
}

// An item's name, "-" for none or an id the data does not know.
const char *item_name(s32 kind, s32 n) {
  const sMenuText *t = n > 0 ? MenuTextGet(menu_item_id(kind, n)) : nullptr;
  return t && t->text1 && *t->text1 ? t->text1 : "-";
}

// The weapon window: the shown weapon, its ammunition and the three
// accessories, each with its kind's icon; in the equipment steps a cursor
// on the equipment slot and the category tabs above, the chosen one bright.
void weapon_window() {
  Windows &v = cs.w;
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  const bool on = in(step, 64, 85);
  if (!cs.weapon_set) {
    menu_window_set(&v.weapon, 528, 64, Z, 240, 150, nullptr, nullptr, nullptr);
    v.weapon.state = WINDOW_OPEN;
    eCursolSet(&v.slot_cursor, CURSOL_HAND);
    eCursolModeChange(&v.slot_cursor, 32);
    eSpriteSet(&v.tab[0], menu_kind_icon(MENU_ICON_WEAPONS));
    for (s32 k = 1; k < 4; ++k) eSpriteSet(&v.tab[k], menu_kind_icon(MENU_ICON_ACCESSORIES));
    cs.weapon_set = true;
  }
  v.weapon.x = MoveSlide(v.weapon.x, on ? 272 : 528, 3.0f);
  if (v.weapon.x == 528 && !on) return;
  WindowDXMain(&v.weapon);
  const UnitPara *u = dataUnitOrgGet(s.selected);
  // The range test protects the eight-entry table; other ids, such as the guest's 12, fall back to
  // position 0.
  const s32 pos = s.selected >= 1 && s.selected <= 8 ? setSlotTbl[s.selected - 1] : 0;
  const s32 weapon = u ? u->weapon[pos] : 0;
  // The ammunition row is filled in just for a weapon that passes the bullet check; otherwise it
  // keeps its place, with blank text and a dimmed icon.
  const bool ammo = weapon > 0 && MenuBulletCheck(weapon, -1);
  const struct {
    u8 icon;
    s32 kind, item;
    bool shown;
  } rows[5] = {{MENU_ICON_WEAPONS, MENU_KIND_WEAPON, weapon, true},
               {MENU_ICON_AMMO, MENU_KIND_BULLET, u ? u->attachment[pos] : 0, ammo},
               {MENU_ICON_ACCESSORIES, MENU_KIND_ACCESSORY, u ? u->accessory[0] : 0, true},
               {MENU_ICON_ACCESSORIES, MENU_KIND_ACCESSORY, u ? u->accessory[1] : 0, true},
               {MENU_ICON_ACCESSORIES, MENU_KIND_ACCESSORY, u ? u->accessory[2] : 0, true}};
  const s32 x = v.weapon.x + 12;
  for (s32 k = 0; k < 5; ++k)
    menu_item_row(&v.item[k], menu_kind_icon(rows[k].icon), rows[k].shown ? item_name(rows[k].kind, rows[k].item) : "",
                  x + 12, v.weapon.y + 8 + 28 * k, Z + 2, rows[k].shown ? 128 : 64);
  // The slot's row: the weapon side's weapon or ammunition, then the
  // accessories.
  const s32 slot = s.eq_column ? 2 + s.eq_row % 3 : s.eq_row % 2;
  v.slot_cursor.x = (s16)(x - 8), v.slot_cursor.y = (s16)(v.weapon.y + 12 + 28 * slot), v.slot_cursor.z = Z + 8;
  eCursolMain(&v.slot_cursor);
  for (s32 k = 0; k < 4; ++k) {
    eSprite &tab = v.tab[k];
    // The weapon tab covers both the weapon and ammunition lines, while each accessory slot has a
    // tab of its own.
    const bool chosen = k == 0 ? s.eq_column == 0 : s.eq_column != 0 && s.eq_row % 3 == k - 1;
    tab.x = (s16)(v.weapon.x + 16 + 28 * k), tab.y = (s16)(v.weapon.y - 24), tab.z = Z + 2;
    tab.r = tab.g = tab.b = chosen ? 128 : 64;
    eSpriteMain(&tab);
  }
}

// The parameter window: the seven values now and after, two rows.
void parameter_main() {
  static const u8 *const kShort[7] = {(const u8 *)"Str", (const u8 *)"Vit", (const u8 *)"Eatk", (const u8 *)"Edef",
                                      (const u8 *)"Dex", (const u8 *)"Eva", (const u8 *)"Agl"};
  Windows &v = cs.w;
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  const bool on = in(step, 32, 33) || in(step, 64, 65) || in(step, 82, 85) || in(step, 128, 135);
  if (!cs.para_set) {
    menu_window_set(&v.para, 528, 320, Z, 480, 64, nullptr, nullptr, nullptr);
    v.para.state = WINDOW_OPEN;
    eRibbonSet(&v.para_mark, 1);
    cs.para_set = true;
  }
  v.para.x = MoveSlide(v.para.x, on ? 16 : 528, 3.0f);
  if (v.para.x == 528 && !on) return;
  WindowDXMain(&v.para);
  for (s32 k = 0; k < 7; ++k) {
    // The later value is the preview total plus any pending raise. The last row, AGL, takes no
    // raise, because its index would be 8, one past the end of UpPara.
    const s32 now = total(paraUnit[0], k), after = total(paraUnit[1], k) + (k < 6 ? UpPara[k + 2] : 0);
    // Four values go on the first row and three on the second: k = 5 lands at x + 124, y + 34.
    const s32 x = v.para.x + 8 + 116 * (k % 4), y = v.para.y + 6 + 28 * (k / 4);
    // The growth steps mark the parameter being raised.
    if (in(step, 130, 131) && s.param == k + 2) {
      eRibbon &m = v.para_mark;
      m.x = (s16)(x - 4), m.y = (s16)(y - 2), m.z = Z + 1, m.w = 116, m.h = 24;
      eRibbonMain(&m);
    }
    menu_compare(&v.para_value[k], kShort[k], x, y, Z + 2, 104, now, after, 3);
  }
}

// The T.Pts, E.Pts and S.Pts ribbons, the growth's T.Pts window, the
// weapon window with its slot cursor and category tabs, the leader label
// and the L1/R1 arrows.
void point_windows() {
  Windows &v = cs.w;
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  const PlChaData *p = dataPlChaGet(s.selected);
  const s32 t = p ? p->TPts : 0;
  static const u8 *const kPoints[3] = {(const u8 *)"\x01T.Pts", (const u8 *)"\x01E.Pts", (const u8 *)"\x01S.Pts"};
  const s32 points[3] = {t, p ? p->EPts : 0, p ? p->SPts : 0};
  const bool ex_on = step == 33 || in(step, 128, 129) || in(step, 134, 135);
  for (s32 k = 0; k < 3; ++k)
    menu_point_ribbon(&v.points[k], kPoints[k], 528, 256, 224 + 32 * k, Z, ex_on, points[k], 4);
  // Current T.Pts, the pending cost and what would remain.
  if (!cs.point_set) {
    menu_window_set(&v.point, 528, 160, Z + 8, 128, 80, (const u8 *)"T.Pts", nullptr, nullptr);
    v.point.state = WINDOW_OPEN;
    for (eNumber &n : v.point_value) eNumberSet(&n, 0);
    cs.point_set = true;
  }
  const bool point_on = in(step, 130, 133);
  // The window rests at 368 while an amount is chosen and moves to 200 for the confirmation.
  v.point.x = MoveSlide(v.point.x, point_on ? (in(step, 132, 133) ? 200 : 368) : 528, 3.0f);
  if (v.point.x != 528 || point_on) {
    WindowDXMain(&v.point);
    // With 50 points and a cost of 30 the lines read 50, -30 and 20. A member without data counts
    // as having zero points.
    const s32 values[3] = {t, -(s32)s.cost, t - s.cost};
    for (s32 k = 0; k < 3; ++k) {
      eNumber &n = v.point_value[k];
      n.x = (s16)(v.point.x + 116), n.y = (s16)(v.point.y + 26 + 17 * k), n.z = Z + 10;
      n.type = k == 1 ? NUMBER_SIGNED_SMALL : NUMBER_SMALL, n.digits = 4, n.value = values[k];
      n.align = 1;
      if (k == 1) n.x = (s16)(n.x - 52);
      eNumberMain(&n);
    }
  }
  weapon_window();
  snprintf(v.leader.text, sizeof v.leader.text, "\xA1\xA7Set lead character");
  menu_text_window(&v.leader, 528, 320, 424, Z, 200, 30, nullptr, s.mode == 0 && in(step, 16, 17));
  // The arrows are hidden during the delay, when command_step would ignore L1 and R1.
  menu_l1r1_arrows(&v.arrows, 256, 488, 64, Z + 4, s.mode == 0 && in(step, 32, 33) && !s.wait, char_pressed());
}

void yes_no_main() {
  Windows &v = cs.w;
  if (!cs.yes_no_set) {
    menu_yes_no_set(&v.yes_no, &v.yes_no_rows, (const u8 *)" Is this okay?", -160, 200, Z + 16, 126);
    cs.yes_no_set = true;
  }
  v.yes_no_rows.row = (s8)w().yes_no;
  v.yes_no.x = MoveSlide(v.yes_no.x, in(MenuWork.ch, 132, 133) ? 16 : -160, 3.0f);
  WindowDXMain(&v.yes_no);
}

void debug_overlay() {
  const sCharWork &s = w();
  zglFontDebugPrintf(0, 64, "\vcharactor");
  zglFontDebugHex(0, 80, MenuWork.ch, 2);
  zglFontDebugHex(32, 80, s.wait, 2);
  zglFontDebugHex(64, 80, (u32)s.selected, 2);
}

// Covers a fixed part of the remaining distance, so the movement slows as it nears the target.
f32 ease(f32 v, f32 target, f32 part) { return v + (target - v) * part; }

bool equipment_step(u8 step) { return step == 64 || step == 65 || (step >= 82 && step <= 85); }

}  // namespace

CharShared &char_shared(void) { return cs.shared; }
// Gives a view onto the menu's shared page area, not a private object, so its contents hold for
// this page alone; the size is checked against 112 bytes at compile time.
sCharWork &char_work(void) { return *(sCharWork *)MenuWork.work; }
const char *char_help_text(void) { return cs.shared.help; }
s32 char_last_sound(void) { return cs.shared.last_sound; }
// Rebuilds the labels from the current step before copying, so the result does not depend on a
// draw having happened. The texts are string literals and need no freeing.
s32 char_title_labels(sCharLabel *out, s32 room) {
  breadcrumb();
  const s32 n = cs.label_count < room ? cs.label_count : room;
  for (s32 i = 0; i < n; ++i) out[i] = cs.labels[i];
  return n;
}
u8 char_command_colour(void) { return cs.command_text[1]; }

void char_sound(s32 n) {
  cs.shared.last_sound = n;
  zglSoundEffectNormalID(n, 0);
}

// Changes step and sets the input delay together, replacing whatever delay was still running.
void char_go(u8 step, u8 wait) {
  MenuWork.ch = step;
  w().wait = wait;
}

// Formats into the fixed help buffer and cuts longer text short. The arguments must not point into
// that buffer, since it is being written while they are read.
void char_help(const char *format, ...) {
  va_list a;
  va_start(a, format);
  vsnprintf(cs.shared.help, sizeof cs.shared.help, format, a);
  va_end(a);
}

// Turns a missing name into an empty string, so the result can go straight to a %s format.
const char *char_name(s32 member) {
  const char *n = MenuCharNameGet(member);
  return n ? n : "";
}

// Shows the current contents of menu list 0. The first call after setup opens the window
// off-screen on the right; later calls swap the items and leave its position alone. A saved
// selection is restored last, once the new items are in place.
void char_list_show(u8 kind, s32 rows, s32 width, s32 height, sWindowSPKeep *keep) {
  WindowSP &l = cs.shared.list;
  if (!cs.shared.list_set) {
    memset(&l, 0, sizeof l);
    l.x = 528, l.y = 64, l.z = Z;
    cs.shared.list_set = true;
  }
  l.items = MenuListGet(0);
  l.columns = 1;
  l.rows = (u8)rows;
  l.w = (s16)width, l.h = (s16)height;
  l.title = (const u8 *)"List";
  if (cs.shared.list_kind == CHAR_LIST_NONE) {
    WindowSPSet(&l);
    l.state = WINDOW_OPEN;
  } else {
    WindowSPItemChange(&l);
  }
  if (keep) WindowSPSetSelect(&l, keep);
  cs.shared.list_kind = kind;
}

s32 char_list_select(u16 pad) {
  WindowSP &l = cs.shared.list;
  if (!cs.shared.list_set || !l.items || l.count <= 0) return -1;
  const s32 r = WindowSPSelect(&l, pad);
  // A negative answer from the window falls back to the row currently selected, so -1 from here
  // means that there is no usable list.
  return r >= 0 ? r : (l.count > 0 ? l.select : -1);
}

bool char_para_ready(void) { return ParaDataBuf != nullptr; }

extern "C" {

void MenuCharactor(s32 mode) {
  // A zero step marks a page that has just been opened.
  if (MenuWork.ch == 0) setup(mode);
  sCharWork &s = w();
  // Counted down before the handlers run, so a delay of 1 set in this frame is already over in the
  // next.
  if (s.wait) --s.wait;
  MenuCharCameraMove();
  steps();
  // leave_step may have switched the menu to another page, in which case nothing of this one must
  // be drawn any more.
  if (MenuWork.type != MENU_CHARACTER && MenuWork.type != MENU_FORMATION) return;
  // The command rows' colour: grey for anyone but a main character.
  const u8 c = MenuMainCharCheck(s.selected) ? 0x80 : 0x40;
  // One leading byte and three equal colour bytes go before the command text; char_command_colour
  // reports the first of those three.
  cs.command_text[0] = 0x0C, cs.command_text[1] = cs.command_text[2] = cs.command_text[3] = c;
  snprintf((char *)cs.command_text + 4, sizeof cs.command_text - 4, "%s", kCommands);
  pas_main();
  info_main();
  point_windows();
  menu_main();
  yes_no_main();
  parameter_main();
  list_main();
  status_main();
  debug_overlay();
}

s32 MenuCharLeaderMask(s32 member) {
  const s32 n = MenuScenarioNo;
  bool allowed;
  // The tests run in order of priority: a member the scenario rules out gets 1 even when not
  // fighting, then 2 means not among the fighters and 3 already the leader. In scenario 20 member
  // 1 gets 1.
  if (limited_scenario(n))
    allowed = member == 3;
  else if (n == 159 || n == 160)
    allowed = member == 1 || member == 3 || member == 5;
  else
    allowed = member >= 1 && member <= 7;
  if (!allowed) return 1;
  if (!PartyAttackerCheck(member)) return 2;
  if (PartyLeaderCheck(member)) return 3;
  return 0;
}

s32 MenuPasLengthGet(const char *text) {
  char buf[72];
  // The two leading bytes are part of the measured string and leave room for 69 characters of
  // text; anything longer is measured as cut. A null text measures like an empty one.
  buf[0] = 0x19, buf[1] = 0x03;
  snprintf(buf + 2, sizeof buf - 2, "%s", text ? text : "");
  return zglFontGetStringWidth(buf);
}

void MenuCharCameraSet(void) {
  sCamera *c = camera();
  if (!c) return;
  // The mode 0 values equal the resting target in MenuCharCameraMove, so the camera stands still
  // when the page opens.
  if (w().mode == 0) {
    c->angles = {-0.4f, 0.0f, 0.0f, 0.0f};
    c->position = {0.45f, 0.9f, 2.3f, 1.0f};
  } else {
    c->angles = {0.0f, 0.0f, 0.0f, 0.0f};
    c->position = {-1.5f, 0.8f, 6.5f, 1.0f};
  }
  char_formation_camera_reset();
}

void MenuCharCameraMove(void) {
  sCamera *c = camera();
  if (!c) return;
  const u8 step = MenuWork.ch;
  if (w().mode == 0) {
    // The equipment steps use a second viewpoint, further back and to the side; leaving them eases
    // the camera home again.
    const bool eq = equipment_step(step);
    const ZglVector to = eq ? ZglVector{-0.8f, 0.7f, 3.6f, 1.0f} : ZglVector{0.45f, 0.9f, 2.3f, 1.0f};
    // Each frame covers a tenth of what remains: from 0.45 towards -0.8 the first step reaches
    // 0.325. The angle below uses half that rate and so settles later than the position.
    c->position.x = ease(c->position.x, to.x, 0.1f);
    c->position.y = ease(c->position.y, to.y, 0.1f);
    c->position.z = ease(c->position.z, to.z, 0.1f);
    c->angles.x = ease(c->angles.x, eq ? 0.0f : -0.4f, 0.05f);
    return;
  }
  char_formation_camera_move(c);
}

s32 MenuCharWeaponAttCheck(void) { return 0; }

}  // extern "C"
