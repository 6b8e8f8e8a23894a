/*
 * Runs a menu page as a step machine that MenuVave drives once per call. Setup gathers the ridable
 * V.A.V.E., then one step function reads the pad, writes the help text and posts a request; the
 * request becomes the current step at the next call, so the windows drawn afterwards still show
 * the old step. Small state lives in the menu's shared page area, reached through vave_work, while
 * windows, sprites and text buffers live in the static vs. Parameters come in a current and a
 * preview set, and the model callback reads the same shared state to open, turn, re-arm or close
 * the model.
 */
#include "game1/menu/vave_page.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/engine/camera.h"
#include "game1/engine/font.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/charactor.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/pages.h"
#include "game1/menu/vave_internal.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

extern "C" {
// Filled from the front by setup with unused entries left 0, so VaveNo[0] is 0 when nothing can be
// ridden.
u16 VaveNo[VAVE_IDS];
// The first set holds the values as they stand, the second those with the candidate; status_main
// shows them side by side.
sVavePara MenuVavePara, MenuVavePara2;
}

// Entry 0 is empty and stands for no position. Users index with % 7, which keeps an unexpected
// number inside the table.
const char *const kVavePositionNames[7] = {"", "R. Arm", "L. Arm", "R. Shoulder", "L. Shoulder", "R. Alt", "L. Alt"};

namespace {

constexpr s32 Z = 0x1000;
constexpr f32 PI = 3.14159265f;
// The model's turn per mount position 1-6.
const f32 kMountAngles[7][3] = {{0, 0, 0},           {0, PI / 3, 0},          {0, -PI / 3, 0}, {PI / 4, PI / 4, 0},
                                {PI / 4, -PI / 4, 0}, {PI / 8, 2 * PI / 3, 0}, {PI / 8, -2 * PI / 3, 0}};
const char *const kCommandHelp[3] = {"Equip weapons and accessories.", "Unequip current weapons and accessories.",
                                     "Assign pilots to V.A.V.E."};
const char *const kCommandLabels[3] = {"/Equip", "/Unequip", "/Pilot"};

// What the page draws with. It is static and outlives a visit to the page, so setup has to clear
// the flags that say a window is already built.
struct VaveState {
  char help[256];
  s32 last_sound;
  WindowSP list;
  bool list_set, list_shown;
  WindowDX pas, info;
  sMenuInfo info_rec;
  eMessage label[3];
  bool pas_set, info_set;
  u8 marks[MENU_LIST_ROWS];
  // The V.A.V.E. whose model was last asked for, or 0 to let ensure_model ask again even for the
  // same one.
  s16 created_for;
  WindowDX select, position, assign, okay;
  sMenuSelect select_rows, position_rows, assign_rows, okay_rows;
  bool select_set, position_set, assign_set, okay_set;
  char position_names[VAVE_FREE_POSITIONS][16];
  sMenuTextWindow name[VAVE_IDS];
  eSprite picture[VAVE_IDS];
  WindowDX status, weapons, face;
  sMenuCompare status_value[6];
  sMenuItemRow weapon_row[3], accessory_row[3];
  eSprite ammo_icon[3];
  eTagFont mount[3];
  eSprite face_sprite;
  bool status_set, weapons_set, face_set;
  sMenuArrows arrows;
};
VaveState vs;

sVaveWork &w() { return vave_work(); }

sCamera *camera() { return zglStudioGetCamera2(1); }

// The menu text wins if it is present and not empty, then the player name. The result is never
// null, so callers can pass it straight to %s.
const char *vave_name(s32 id) {
  const sMenuText *t = id > 0 ? MenuTextGet(menu_item_id(MENU_KIND_VAVE, id)) : nullptr;
  if (t && t->text1 && *t->text1) return t->text1;
  const char *n = dataPlayerNameGet(id);
  return n ? n : "";
}

const char *char_name(s32 id) {
  const char *n = MenuCharNameGet(id);
  return n ? n : "";
}

// Asked for once per choice: a model whose files failed is not asked for
// again every frame.
void ensure_model() {
  sVaveWork &s = w();
  // While close is set the old model is still to be shut; MenuVaveModelMain clears the flag, and a
  // later call from command_step makes the new model.
  if (!s.count || s.close) return;
  const sMenuModel *m = (const sMenuModel *)MenuModelOut[0];
  // A model already on its way out does not count as present, even if it is the right character.
  if (m && m->character == (u16)s.selected && m->state != MM_ENDING) {
    vs.created_for = s.selected;
    return;
  }
  if (vs.created_for == s.selected) return;
  vs.created_for = s.selected;
  // The slot is emptied before the request, so the test after it does not mistake the previous
  // model for a new one.
  MenuModelOut[0] = nullptr;
  MenuModelCreate(&MenuModelOut[0], s.selected);
  if (MenuModelOut[0]) MenuModelExtFuncSet((sMenuModel *)MenuModelOut[0], MenuVaveModelMain, nullptr);
}

void setup() {
  sVaveWork &s = w();
  // This also zeroes request; with MenuWork.ch at 0 that pair is what MenuVave takes as a page not
  // yet set up.
  memset(&s, 0, sizeof s);
  memset(VaveNo, 0, sizeof VaveNo);
  // With these flags down, each window is built anew at its start position off screen and slides
  // in again.
  vs.list_set = vs.list_shown = vs.pas_set = vs.info_set = vs.select_set = vs.position_set = false;
  vs.assign_set = vs.okay_set = vs.status_set = vs.weapons_set = vs.face_set = false;
  for (sMenuTextWindow &t : vs.name) t.set = false;
  for (sMenuCompare &c : vs.status_value) c.set = false;
  for (sMenuItemRow &r : vs.weapon_row) r.set = false;
  for (sMenuItemRow &r : vs.accessory_row) r.set = false;
  vs.arrows.set = false;
  vs.created_for = 0;
  // Ids 17 to 32 are sixteen candidates, exactly the VAVE_IDS entries of VaveNo, so the fill
  // cannot run past the array.
  for (s32 id = 17; id <= 32; ++id)
    if (PartyTakeVaveCheck(id)) VaveNo[s.count++] = (u16)id;
  // With an empty list this is 0, which MenuVaveParaSet returns on at once.
  s.selected = (s16)VaveNo[0];
  if (s.count)
    pc_log("menu: V.A.V.E. page: %d to ride", s.count);
  else
    pc_log("menu: no V.A.V.E. can be ridden");
  MenuVaveParaSet(s.selected, 0);
  MenuVaveCameraSet();
  MenuModelMemorySet(11);
  MenuModelMenuMotionLoad();
  MenuModelOut[0] = nullptr;
  MenuKeepSelectReset();
  // The step stays 0 while the request becomes VAVE_STEP_SELECT, so MenuVave sees a change right
  // after setup and sets entered in the same call.
  MenuWork.ch = 0;
  vave_request(VAVE_STEP_SELECT, 16);
}

void select_step() {
  sVaveWork &s = w();
  vave_help("Select an V.A.V.E.");
  // Help is refreshed during the wait, but the pad is ignored until the count reaches 0.
  if (s.wait) return;
  const u16 rep = vave_repeat(), press = vave_pressed();
  // Tested before the count, so the page can be left even when there is no V.A.V.E. to choose.
  if (press & ZGL_PAD_CROSS) {
    vave_request(VAVE_STEP_LEAVE, s.wait);
    vave_sound(VAVE_SOUND_BACK);
    return;
  }
  if (!s.count) return;
  const u16 dirs = rep & (ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT);
  // Accepts exactly one direction with no other button repeating; diagonals and mixed input do not
  // move the cursor.
  if (dirs && rep == dirs && __builtin_popcount(dirs) == 1) {
    // The names stand in two columns, so up and down move by 2 and left and right by 1. Past
    // either end the cursor goes to the opposite end of the list: with 5 entries, up from 1 gives
    // -1 and lands on 4, and down from 4 gives 6 and lands on 0.
    s32 i = s.index + (dirs == ZGL_PAD_UP ? -2 : dirs == ZGL_PAD_RIGHT ? 1 : dirs == ZGL_PAD_DOWN ? 2 : -1);
    if (i < 0) i = s.count - 1;
    if (i >= s.count) i = 0;
    s.index = (s8)i;
    s.selected = (s16)VaveNo[i];
    vave_sound(VAVE_SOUND_CURSOR);
  } else if (press & ZGL_PAD_CIRCLE) {
    vave_request(VAVE_STEP_COMMAND, 24);
    s.eq_slot = s.eq_row = 0;
    // Asking for the model here, rather than at the first call of the command step, starts it
    // while the 24-call wait runs.
    ensure_model();
    MenuVaveParaSet(s.selected, 0);
    vave_sound(VAVE_SOUND_ACCEPT);
  }
}

void command_step() {
  sVaveWork &s = w();
  // Repeated on every call because a switch with L1 or R1 can ask for the next model only after
  // the old one has taken the close request.
  ensure_model();
  vave_help("%s", kCommandHelp[s.row % 3]);
  if (s.wait || (PadData[0].word2.held & (ZGL_PAD_L2 | ZGL_PAD_R2))) return;
  const u16 press = vave_pressed();
  if (press & (ZGL_PAD_L1 | ZGL_PAD_R1)) {
    if (press == ZGL_PAD_L1 || press == ZGL_PAD_R1) {
      // Stepping wraps both ways: with 3 entries, L1 on index 0 gives -1, then 2.
      s32 i = s.index + (press == ZGL_PAD_L1 ? -1 : 1);
      if (i < 0) i += s.count;
      if (i >= s.count) i -= s.count;
      s.index = (s8)i;
    }
    // close tells the model callback to shut the old model, and clearing created_for lets
    // ensure_model ask for the next one. Both are needed for a switch.
    s.close = 1;
    vs.created_for = 0;
    s.eq_slot = s.eq_row = 0;
    s.selected = (s16)VaveNo[s.index];
    MenuVaveParaSet(s.selected, 0);
    vave_sound(VAVE_SOUND_CURSOR);
    // The remembered list cursors belong to the previous V.A.V.E., so they are dropped with it.
    MenuKeepSelectReset();
    s.wait = 4;
    return;
  }
  const s8 before = s.row;
  s.row = (s8)MenuSelectMove(s.row, 3, 0);
  // A call that moves the row does not also act on a button, so a command is confirmed only on a
  // row that was already shown.
  if (s.row != before) return;
  if (press & ZGL_PAD_CIRCLE) {
    if (!MenuMainVaveCheck(s.selected)) {
      pc_log("menu: V.A.V.E. %d refused: not the party's own", s.selected);
      vave_sound(VAVE_SOUND_REFUSED);
      return;
    }
    // Equip and Unequip share the slot step; row keeps its value and still tells them apart there.
    vave_request(s.row == 2 ? VAVE_STEP_PILOT : VAVE_STEP_SLOT, 16);
    if (!MenuCursorKeepCheck()) s.eq_slot = s.eq_row = 0;
    vave_sound(VAVE_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    vave_request(VAVE_STEP_SELECT, 16);
    MenuKeepSelectReset();
    vave_sound(VAVE_SOUND_BACK);
  }
}

UnitPara *pilot_unit(s32 character) { return character > 0 ? dataUnitOrgGet(character) : nullptr; }

// Chooses the pilot from the party list. A unit's vave field is the only record of who sits where,
// so both the preview and the assignment work by writing that field.
void pilot_step() {
  sVaveWork &s = w();
  const s32 vave = s.selected;
  if (s.entered) MenuVaveListMake_Pilot();
  // During the wait the pad is passed as 0: the current row is still read and previewed, but the
  // cursor is given no input.
  const s32 row = vave_list_select(s.wait ? 0 : vave_repeat());
  s.pilot_row = (s8)row;
  if (row >= 0) vave_list_keep(&MenuKeepSelect[VAVE_KEEP_PILOT]);
  // The low 16 bits of a sort entry are the character id; 0 means that no row is under the cursor.
  const s32 cand = row >= 0 ? (s32)(MenuSortGet(0, row) & 0xFFFF) : 0;
  const s32 cur = MenuVavePilotCheck(vave);
  UnitPara *cu = pilot_unit(cur), *nu = pilot_unit(cand);
  // The preview: the candidate in the seat, the current pilot out of it.
  if (nu) {
    // Both seats are saved before either is written because cu and nu can be the same unit. For
    // the sitting pilot the field goes to 0, then back to vave, so the preview equals the current
    // state, and both restores write the same value.
    const s16 c0 = cu ? cu->vave : 0, n0 = nu->vave;
    if (cu) cu->vave = 0;
    nu->vave = (s16)vave;
    // Mode 1 fills the preview set alone, leaving the current values for comparison. The totals
    // must be taken before the seats are put back.
    MenuVaveParaSet(vave, 1);
    nu->vave = n0;
    if (cu) cu->vave = c0;
  }
  if (!nu)
    vave_help("%s", "");
  else if (nu->vave && nu->vave != vave)
    vave_help("%s is assigned to %s.", char_name(cand), vave_name(nu->vave));
  else
    vave_help("%s %s as the pilot of this V.A.V.E.", nu->vave == vave ? "Remove" : "Assign", char_name(cand));
  if (s.wait) return;
  const u16 press = vave_pressed();
  if ((press & ZGL_PAD_CIRCLE) && nu) {
    // Choosing the pilot already seated empties the seat, so the same button assigns and removes.
    if (cand == cur) {
      nu->vave = 0;
      vave_sound(VAVE_SOUND_UNASSIGNED);
    } else if (nu->vave && nu->vave != vave) {
      // A pilot of another V.A.V.E. has to be removed there first. Returning here leaves seats,
      // parameters and list as they were.
      pc_log("menu: character %d pilots V.A.V.E. %d", cand, nu->vave);
      vave_sound(VAVE_SOUND_REFUSED);
      return;
    } else {
      // The candidate differs from the current pilot in this branch, so clearing cu cannot undo
      // the assignment just made.
      nu->vave = (s16)vave;
      if (cu) cu->vave = 0;
      vave_sound(VAVE_SOUND_ASSIGNED);
    }
    MenuVaveParaSet(vave, 0);
    MenuVaveListMake_Pilot();
  } else if (press & ZGL_PAD_CROSS) {
    // Mode 0 sets both parameter sets from the real seats, which drops the last candidate's
    // preview.
    MenuVaveParaSet(vave, 0);
    vave_request(VAVE_STEP_COMMAND, 16);
    if (!MenuCursorKeepCheck()) s.row = 0;
    WindowSPKeepSelectCheck(&MenuKeepSelect[VAVE_KEEP_PILOT]);
    vave_sound(VAVE_SOUND_BACK);
  }
}

// Leaving takes three stages: LEAVE starts a 12-call wait, LEAVING lets it run out while the
// windows slide away, and SWITCH changes the menu. ch and request are written together so that
// MenuVave does not see a new request and set entered.
void leave_step() {
  sVaveWork &s = w();
  const u8 step = MenuWork.ch;
  if (step == VAVE_STEP_LEAVE) {
    MenuWork.ch = s.request = VAVE_STEP_LEAVING;
    s.wait = 12;
  } else if (step == VAVE_STEP_LEAVING) {
    if (!s.wait) MenuWork.ch = s.request = VAVE_STEP_SWITCH;
  } else {
    ChangeTopLevel(MENU_TOP);
    MenuModelAllBreak();
  }
}

// ---- Windows.

void pas_main() {
  const sVaveWork &s = w();
  if (!vs.pas_set) {
    menu_window_set(&vs.pas, -304, 8, Z, 304, 30, nullptr, nullptr, nullptr);
    vs.pas.no_panel = 1;
    vs.pas.state = WINDOW_OPEN;
    for (eMessage &m : vs.label) eMessageSet(&m, nullptr), m.mode = 32;
    vs.pas_set = true;
  }
  const u8 step = MenuWork.ch;
  const char *labels[3] = {};
  const char *command = kCommandLabels[s.row % 3];
  // Static because a label stores the pointer to its text rather than a copy, so the buffer must
  // outlive this call.
  static char pos[24];
  snprintf(pos, sizeof pos, "/%s", kVavePositionNames[vave_chosen_position() % 7]);
  if (step == VAVE_STEP_SLOT || step == VAVE_STEP_POSITION || step == VAVE_STEP_PILOT)
    labels[0] = "V.A.V.E.", labels[1] = command;
  else if (step == VAVE_STEP_WEAPON)
    labels[0] = command, labels[1] = pos;
  else if (step == VAVE_STEP_AMMO)
    labels[0] = pos, labels[1] = "/Ammo";
  else if (step == VAVE_STEP_ACCESSORY)
    labels[0] = command, labels[1] = "/Accessory";
  else
    labels[0] = "V.A.V.E.";
  // The leaving steps have the highest numbers, 240 and up, so one comparison tells them from all
  // the others.
  vs.pas.x = MoveSlide(vs.pas.x, step >= VAVE_STEP_LEAVE ? -304 : -16, 3.0f);
  WindowDXMain(&vs.pas);
  s32 x = 0;
  for (s32 i = 0; i < 3 && labels[i]; ++i) {
    eMessage &m = vs.label[i];
    m.text = (const u8 *)labels[i];
    m.x = (s16)(vs.pas.x + 32 + x), m.y = (s16)(vs.pas.y + 3), m.z = Z + 2;
    eMessageMain(&m);
    // Each label starts where the one before it ends, by the measured length of its text.
    x += MenuPasLengthGet(labels[i]);
  }
}

void info_main() {
  if (!vs.info_set) {
    menu_help_window_set(&vs.info, &vs.info_rec, 464, Z);
    vs.info_set = true;
  }
  // The record points into the help buffer, so text written by the step function earlier in this
  // call is what the window shows.
  vs.info_rec.text = (const u8 *)vs.help;
  vs.info.y = MoveSlide(vs.info.y, MenuWork.ch >= VAVE_STEP_LEAVE ? 464 : 384, 3.0f);
  WindowDXMain(&vs.info);
}

void list_main() {
  if (!vs.list_set) return;
  const u8 step = MenuWork.ch;
  const bool on = step == VAVE_STEP_WEAPON || step == VAVE_STEP_AMMO || step == VAVE_STEP_ACCESSORY ||
                  step == VAVE_STEP_PILOT;
  // The list is built at x 528, so it first comes in from the right; afterwards it leaves to the
  // left and returns from there.
  vs.list.x = MoveSlide(vs.list.x, on ? 16 : -244, 3.0f);
  WindowSPMain(&vs.list);
}

// A dash stands for an empty slot as well as for an item without a text.
const char *item_name(s32 kind, s32 n) {
  const sMenuText *t = n > 0 ? MenuTextGet(menu_item_id(kind, n)) : nullptr;
  return t && t->text1 && *t->text1 ? t->text1 : "-";
}

// Builds the window once, hidden at x -160 with a width of 126. The caller refills the rows and
// slides the window on every call.
void select_window(WindowDX *w, sMenuSelect *rows, bool *set, const char *title, s32 y, s32 height) {
  if (!*set) {
    rows->mode = MENU_SELECT_LIST;
    menu_window_set(w, -160, y, Z + 16, 126, height, (const u8 *)title, MenuSelectWindow, rows);
    w->state = WINDOW_OPEN;
    *set = true;
  }
}

void select_main() {
  const sVaveWork &s = w();
  const u8 step = MenuWork.ch;
  static const char *const kRows[3] = {"Equip", "Unequip", "Pilot"};
  select_window(&vs.select, &vs.select_rows, &vs.select_set, "Menu", 64, 78);
  vs.select_rows.count = 3;
  for (s32 i = 0; i < 3; ++i) vs.select_rows.rows[i] = (const u8 *)kRows[i];
  vs.select_rows.row = s.row;
  vs.select.x = MoveSlide(vs.select.x, step == VAVE_STEP_COMMAND ? 16 : -160, 3.0f);
  WindowDXMain(&vs.select);
  // The position window lists the free positions, 24 a row.
  select_window(&vs.position, &vs.position_rows, &vs.position_set, "Menu", 150, 30);
  vs.position_rows.count = s.free_count;
  for (s32 i = 0; i < s.free_count && i < VAVE_FREE_POSITIONS; ++i) {
    snprintf(vs.position_names[i], sizeof vs.position_names[i], "%s", kVavePositionNames[s.free[i] % 7]);
    vs.position_rows.rows[i] = (const u8 *)vs.position_names[i];
  }
  vs.position_rows.row = s.free_cursor;
  // The height follows the row count: 24 for each position plus 30 for the frame and title, so 3
  // free positions give 102.
  vs.position.h = (s16)(24 * s.free_count + 6 + 24);
  vs.position.x = MoveSlide(vs.position.x, step == VAVE_STEP_POSITION ? 16 : -160, 3.0f);
  WindowDXMain(&vs.position);
  // Built with the others; no step of the page shows them.
  select_window(&vs.assign, &vs.assign_rows, &vs.assign_set, "Menu", 64, 78);
  vs.assign_rows.count = 3;
  static const char *const kAssign[3] = {"Assign", "Remove", "Cancel"};
  for (s32 i = 0; i < 3; ++i) vs.assign_rows.rows[i] = (const u8 *)kAssign[i];
  if (!vs.okay_set) {
    menu_yes_no_set(&vs.okay, &vs.okay_rows, (const u8 *)"Okay?", -160, 128, Z + 16, 126);
    vs.okay_set = true;
  }
}

void name_main() {
  const sVaveWork &s = w();
  for (s32 i = 0; i < s.count; ++i) {
    sMenuTextWindow &t = vs.name[i];
    const s32 pilot = MenuVavePilotCheck(VaveNo[i]);
    snprintf(t.text, sizeof t.text, "%s\n%s", vave_name(VaveNo[i]), pilot ? char_name(pilot) : "");
    // The tag shows the seat's state: 2 for no pilot, 3 for a pilot that PartyAttackerCheck
    // accepts, 4 for any other pilot.
    const u8 *tag = (const u8 *)MenuTagTextGet(!pilot ? 2 : PartyAttackerCheck(pilot) ? 3 : 4);
    // Two columns 240 apart and rows 96 apart, matching the cursor steps in select_step: entry 3
    // lands at x 256, y 160.
    menu_text_window(&t, -240, 16 + 240 * (i % 2), 64 + 96 * (i / 2), Z, 224, 54, tag, MenuWork.ch == VAVE_STEP_SELECT);
    // The V.A.V.E.'s picture at the window's right end.
    eSprite &pic = vs.picture[i];
    // eSpriteSet clears the whole record, so position and depth have to be set after it each time.
    eSpriteSet(&pic, MenuFaceEpidGet(VaveNo[i], 0));
    pic.x = (s16)(t.window.x + 224 - 72), pic.y = (s16)(t.window.y + 3), pic.z = Z + 2;
    if (pic.sprite.uv && t.window.x > -240) eSpriteMain(&pic);
  }
}

// The face of the character at the pilot list's row, while pilots are
// chosen.
void face_main() {
  const sVaveWork &s = w();
  const bool on = MenuWork.ch == VAVE_STEP_PILOT;
  if (!vs.face_set) {
    menu_window_set(&vs.face, 528, 240, Z, 112, 112, nullptr, nullptr, nullptr);
    vs.face.state = WINDOW_OPEN;
    vs.face_set = true;
  }
  vs.face.x = MoveSlide(vs.face.x, on ? 240 : 528, 3.0f);
  // Drawing goes on while the window slides out and stops once it rests at its hidden position.
  if (vs.face.x == 528 && !on) return;
  WindowDXMain(&vs.face);
  // A pilot_row of -1 means that the list has no row to offer; the window is then drawn without a
  // face.
  const s32 who = s.pilot_row >= 0 ? (s32)(MenuSortGet(0, s.pilot_row) & 0xFFFF) : 0;
  eSpriteSet(&vs.face_sprite, MenuFaceEpidGet(who, 0));
  vs.face_sprite.x = (s16)(vs.face.x + 8), vs.face_sprite.y = (s16)(vs.face.y + 8), vs.face_sprite.z = Z + 2;
  if (who && vs.face_sprite.sprite.uv) eSpriteMain(&vs.face_sprite);
}

// The six values now and with the candidate, and the weapon window: each
// slot's mount position, weapon and ammunition, then the accessories.
void status_main() {
  const u8 step = MenuWork.ch;
  const sVavePara &a = MenuVavePara, &b = MenuVavePara2;
  // The order must match kNames, since the loop below pairs the three arrays by index.
  const s16 now[6] = {a.FHP, a.DPOW, a.PARM, a.EARM, a.AGL, a.WAGL}, after[6] = {b.FHP, b.DPOW, b.PARM, b.EARM, b.AGL, b.WAGL};
  static const u8 *const kNames[6] = {(const u8 *)"FHP", (const u8 *)"DPOW", (const u8 *)"PARM",
                                      (const u8 *)"EARM", (const u8 *)"AGL", (const u8 *)"WAGL"};
  if (!vs.status_set) {
    menu_window_set(&vs.status, 528, 64, Z, 176, 170, nullptr, nullptr, nullptr);
    vs.status.state = WINDOW_OPEN;
    vs.status_set = true;
  }
  const bool status_on = step != VAVE_STEP_SELECT && step < VAVE_STEP_LEAVE;
  vs.status.x = MoveSlide(vs.status.x, status_on ? 320 : 528, 3.0f);
  if (vs.status.x != 528 || status_on) {
    WindowDXMain(&vs.status);
    for (s32 k = 0; k < 6; ++k)
      menu_compare(&vs.status_value[k], kNames[k], vs.status.x + 10, vs.status.y + 8 + 26 * k, Z + 2, 156, now[k],
                   after[k], 4);
  }
  if (!vs.weapons_set) {
    menu_window_set(&vs.weapons, 528, 236, Z, 240, 144, nullptr, nullptr, nullptr);
    vs.weapons.state = WINDOW_OPEN;
    for (eTagFont &m : vs.mount) eTagFontSet(&m, nullptr);
    for (eSprite &a : vs.ammo_icon) eSpriteSet(&a, menu_kind_icon(MENU_ICON_VAVE_AMMO));
    vs.weapons_set = true;
  }
  // The numbering puts slot, position, weapon, ammunition and accessory steps between 64 and 98,
  // with the pilot step outside at 194.
  const bool weapons_on = step >= VAVE_STEP_SLOT && step <= VAVE_STEP_ACCESSORY;
  vs.weapons.x = MoveSlide(vs.weapons.x, weapons_on ? 272 : 528, 3.0f);
  if (vs.weapons.x != 528 || weapons_on) {
    WindowDXMain(&vs.weapons);
    const UnitPara *u = w().selected > 0 ? dataUnitOrgGet(w().selected) : nullptr;
    const s32 x = vs.weapons.x + 8, y = vs.weapons.y + 6;
    // A row a weapon slot: its position, the weapon, and the ammunition's
    // icon, bright while it is loaded; then a row an accessory.
    for (s32 i = 0; u && i < 3; ++i) {
      const s32 row_y = y + 22 * i;
      eTagFont &m = vs.mount[i];
      m.tag.text = (const u8 *)kVavePositionNames[OptMntToWpnPos(u->hand[i]) % 7];
      m.x = (s16)x, m.y = (s16)(row_y + 3), m.z = Z + 2;
      eTagFontMain(&m);
      menu_item_row(&vs.weapon_row[i], menu_kind_icon(MENU_ICON_VAVE_WEAPONS),
                    item_name(MENU_KIND_WEAPON, MenuRWeaponCheck2(u->weapon[i])), x + 72, row_y, Z + 2, 128);
      eSprite &a = vs.ammo_icon[i];
      a.x = (s16)(x + 204), a.y = (s16)row_y, a.z = Z + 2;
      a.r = a.g = a.b = u->attachment[i] > 0 ? 128 : 64;
      eSpriteMain(&a);
    }
    // The accessories start 66 below the first row, just under the three weapon rows of 22 each.
    for (s32 i = 0; u && i < 3; ++i)
      menu_item_row(&vs.accessory_row[i], menu_kind_icon(MENU_ICON_VAVE_ACCESSORIES),
                    item_name(MENU_KIND_ACCESSORY, u->accessory[i]), x + 72, y + 66 + 22 * i, Z + 2, 128);
  }
  // The arrows are on under the same step and wait conditions in which command_step accepts L1 and
  // R1.
  menu_l1r1_arrows(&vs.arrows, 256, 488, 24, Z + 4, step == VAVE_STEP_COMMAND && !w().wait, vave_pressed());
}

void debug_overlay() {
  const sVaveWork &s = w();
  zglFontDebugPrintf(0, 56, "\vVAVE");
  zglFontDebugHex(0, 72, MenuWork.ch, 2);
  zglFontDebugHex(32, 72, s.wait, 2);
  zglFontDebugPrintf(0, 88, "%4d", s.pilot_row);
  zglFontDebugPrintf(0, 104, "equip_pos %4d", s.eq_slot);
}

// Moves v by a fixed part of what is left, so motion slows towards the end: from 0 to 1 with part
// 0.2 it gives 0.2, then 0.36.
f32 toward(f32 v, f32 t, f32 part) { return v + (t - v) * part; }

}  // namespace

sVaveWork &vave_work(void) { return *(sVaveWork *)MenuWork.work; }
const char *vave_help_text(void) { return vs.help; }
s32 vave_last_sound(void) { return vs.last_sound; }

// While a position, weapon or ammunition is being chosen the cursor in the free list decides,
// provided it is in range. Otherwise it is the mount of the selected slot, and 0 for the accessory
// slot or when no V.A.V.E. is selected.
s32 vave_chosen_position(void) {
  const sVaveWork &s = w();
  if (MenuWork.ch == VAVE_STEP_POSITION || MenuWork.ch == VAVE_STEP_WEAPON || MenuWork.ch == VAVE_STEP_AMMO) {
    if (s.free_count && s.free_cursor >= 0 && s.free_cursor < s.free_count) return s.free[(u8)s.free_cursor];
  }
  const UnitPara *u = s.selected > 0 ? dataUnitOrgGet(s.selected) : nullptr;
  return u && s.eq_slot < 3 ? OptMntToWpnPos(u->hand[s.eq_slot]) : 0;
}

void vave_sound(s32 n) {
  vs.last_sound = n;
  zglSoundEffectNormalID(n, 0);
}

// Posts a step without entering it. MenuVave copies it at the next call and lowers wait before the
// step runs, so a wait of 16 reads 15 on the new step's first call.
void vave_request(u8 step, u8 wait) {
  w().request = step;
  w().wait = wait;
}

void vave_help(const char *format, ...) {
  va_list a;
  va_start(a, format);
  vsnprintf(vs.help, sizeof vs.help, format, a);
  va_end(a);
}

// Shows list 0, which the caller must have made beforehand. The first call builds the window;
// later calls swap its items and leave its position alone, so a rebuilt list does not slide in
// again.
void vave_list_show(s32 rows, s32 width, s32 height, const char *title, sWindowSPKeep *keep) {
  WindowSP &l = vs.list;
  if (!vs.list_set) {
    memset(&l, 0, sizeof l);
    l.x = 528, l.y = 64, l.z = Z;
    vs.list_set = true;
  }
  l.items = MenuListGet(0);
  l.columns = 1;
  l.rows = (u8)rows;
  l.w = (s16)width, l.h = (s16)height;
  l.title = (const u8 *)title;
  if (!vs.list_shown) {
    WindowSPSet(&l);
    l.state = WINDOW_OPEN;
    vs.list_shown = true;
  } else {
    WindowSPItemChange(&l);
  }
  if (keep) WindowSPSetSelect(&l, keep);
}

// Returns the row under the cursor, falling back to the window's own selection when WindowSPSelect
// reports none, and -1 if there is no list or it is empty.
s32 vave_list_select(u16 pad) {
  WindowSP &l = vs.list;
  if (!vs.list_set || !l.items || l.count <= 0) return -1;
  const s32 r = WindowSPSelect(&l, pad);
  return r >= 0 ? r : l.select;
}

void vave_list_keep(sWindowSPKeep *keep) { WindowSPKeepSelect(&vs.list, keep); }

extern "C" {

void MenuVave(void) {
  // Both are 0 only until setup posts its first request, so setup runs once for each opening of
  // the page.
  if (MenuWork.ch == 0 && w().request == 0) setup();
  sVaveWork &s = w();
  if (s.request != MenuWork.ch) {
    MenuWork.ch = s.request;
    // entered holds for the single call in which the step changed; steps use it to build their
    // list once.
    s.entered = 1;
  } else {
    s.entered = 0;
  }
  if (s.wait) --s.wait;
  MenuVaveCameraMove();
  // A copy, so that exactly one step function runs in this call even if it changes MenuWork.ch
  // itself.
  const u8 step = MenuWork.ch;
  if (step == VAVE_STEP_SELECT)
    select_step();
  else if (step == VAVE_STEP_COMMAND)
    command_step();
  else if (step >= VAVE_STEP_SLOT && step <= VAVE_STEP_ACCESSORY)
    vave_equip_step(step);
  else if (step == VAVE_STEP_PILOT)
    pilot_step();
  else if (step >= VAVE_STEP_LEAVE)
    leave_step();
  // The step may have just handed the menu to another page, in which case nothing of this one is
  // drawn.
  if (MenuWork.type != MENU_VAVE) return;
  pas_main();
  info_main();
  name_main();
  select_main();
  status_main();
  list_main();
  face_main();
  debug_overlay();
}

void ParaSet(const UnitPara *t, sVavePara *out, const s16 *attack, const s16 *defence) {
  if (!t || !out) return;
  out->FHP = t->HP;
  // The weapon attack of all three slots is added to strength: STR 50 with 10, 20 and 0 gives 80.
  out->DPOW = (s16)(t->STR + attack[0] + attack[1] + attack[2]);
  out->PARM = (s16)(t->VIT + defence[0]);
  out->EARM = (s16)(t->EDEF + defence[1]);
  out->AGL = t->AGL;
  out->WAGL = (s16)MenuVaveWaglGet(t->id);
  // The totals carry no weight word yet.
  out->Weight = 0;
}

// Computes totals from the units as they are now, so a caller wanting a preview changes the unit
// first and restores it afterwards. Mode 1 writes just the preview set, other modes write both,
// and mode 10 also puts back the HP read before the totals were taken.
void MenuVaveParaSet(s32 vave, s32 mode) {
  if (vave == 0) return;
  UnitPara *u = dataUnitOrgGet(vave);
  const s16 hp = u ? u->HP : 0;
  s16 attack[3] = {}, defence[2] = {};
  const UnitPara *t = menu_total_para(vave, attack, defence);
  // Without totals both sets keep their previous values.
  if (!t) return;
  ParaSet(t, &MenuVavePara2, attack, defence);
  if (mode == 1) return;
  MenuVavePara = MenuVavePara2;
  if (mode == 10 && u) u->HP = hp;
}

void MenuVaveListMake_Pilot(void) {
  const s32 vave = w().selected;
  const s32 n = MenuSortSet(0, MENU_SORT_MEMBERS, 1);
  MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; i < n; ++i) {
    const UnitPara *u = dataUnitOrgGet((s32)(MenuSortGet(0, i) & 0xFFFF));
    // Dims the members seated in another V.A.V.E., the same ones pilot_step refuses.
    rows[i].dim = u && u->vave && u->vave != vave ? 1 : 0;
    vs.marks[i] = u && u->vave == vave ? 1 : 0;
  }
  vave_list_show(5, 208, 144, "Menu         Party", &MenuKeepSelect[VAVE_KEEP_PILOT]);
}

// The model's callback, set by ensure_model. page_step 0 opens the model, 10 applies a weapon
// change, 20 waits for the next one, and 30 and 31 close it; selection or a close request jumps to
// 30 from any earlier stage.
void MenuVaveModelMain(sMenuModel *m, void *) {
  sVaveWork &s = w();
  const u8 step = MenuWork.ch;
  if (!m->actor) {
    // Without an actor there is nothing to fade, so a close breaks the model at once.
    if (s.close || step == VAVE_STEP_SELECT) {
      MenuModelUnitBreak(m);
      s.close = 0;
    }
    return;
  }
  sMenuActorBlock *b = menu_actor_block(m->actor);
  if (!b->initialised) return;
  // In the command step MenuModelControl2 handles the model; in other steps it eases to the chosen
  // mount's angles, or to row 0 facing front, and back to scale 1.
  if (step == VAVE_STEP_COMMAND) {
    MenuModelControl2(m, 1);
  } else {
    const bool turn = step == VAVE_STEP_POSITION || step == VAVE_STEP_WEAPON || step == VAVE_STEP_AMMO;
    const f32 *to = kMountAngles[turn ? vave_chosen_position() % 7 : 0];
    for (s32 i = 0; i < 3; ++i) {
      b->target_rotation[i] = toward(b->target_rotation[i], to[i], 0.2f);
      b->target_scale[i] = toward(b->target_scale[i], 1.0f, 0.2f);
    }
  }
  if (s.close || step == VAVE_STEP_SELECT) {
    // A model that is already closing is not sent back to the start of its close.
    if (m->page_step < 30) m->page_step = 30;
    s.close = 0;
  }
  UnitPara *u = (UnitPara *)m->unit;
  switch (m->page_step) {
    case 0:
      MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
      if (!MenuEquipStealMaskCheck())
        for (s32 i = 0; i < 3; ++i) MenuModelWeaponCreate(m, nullptr, i);
      m->page_step = 10;
      break;
    case 10:
      if (s.model_flag && s.eq_slot < 3 && u) {
        if (s.model_flag == 1) {
          const s16 ow = u->weapon[s.eq_slot];
          const u8 oh = u->hand[s.eq_slot];
          // The candidate sits in the unit only for the MenuModelWeaponCreate call and the real
          // weapon and mount go back right after, so the preview does not equip anything.
          u->weapon[s.eq_slot] = (s16)s.cand_weapon;
          u->hand[s.eq_slot] = s.cand_mount;
          MenuModelWeaponCreate(m, nullptr, s.eq_slot);
          u->weapon[s.eq_slot] = ow;
          u->hand[s.eq_slot] = oh;
        } else {
          MenuModelWeaponCreate(m, nullptr, s.eq_slot);
        }
        s.model_flag = 0;
      }
      m->page_step = 20;
      break;
    case 20:
      // A new flag sends the model back to stage 10, so each change of candidate rebuilds that
      // slot's weapon once.
      if (s.model_flag) m->page_step = 10;
      break;
    case 30:
    case 31: menu_model_close_steps(m, MM_DRAW_HIDDEN); break;
  }
}

// Jumps straight to the near view that MenuVaveCameraMove aims for in the selection step, so the
// camera is at rest when the page opens.
void MenuVaveCameraSet(void) {
  if (sCamera *c = camera()) {
    c->position = {0.5f, 2.8f, 4.5f, 1.0f};
    c->angles = {0.0f, 0.0f, 0.0f, 0.0f};
  }
}

void MenuVaveCameraMove(void) {
  sCamera *c = camera();
  if (!c) return;
  const u8 step = MenuWork.ch;
  // Selection, commands and pilots use the near view; equipment and leaving steps draw the camera
  // back. Only the position moves, the angles stay as set.
  const bool near = step == VAVE_STEP_SELECT || step == VAVE_STEP_COMMAND || step == VAVE_STEP_PILOT;
  const ZglVector to = near ? ZglVector{0.5f, 2.8f, 4.5f, 1.0f} : ZglVector{-1.5f, 2.0f, 8.0f, 1.0f};
  c->position.x = toward(c->position.x, to.x, 0.1f);
  c->position.y = toward(c->position.y, to.y, 0.1f);
  c->position.z = toward(c->position.z, to.z, 0.1f);
}

}  // extern "C"
