// The System page ("Game Options"): sound output, cursor memory, vibration,
// radar and the display position, each stored at once in the save record,
// a return to the defaults, and the mod-option panels after its own windows.
#include "game1/menu/system_page.h"

#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/hdd.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/engine/thread.h"
#include "game1/menu/menu_bg.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/mod_options.h"
#include "game1/menu/pages.h"
#include "game1/menu/print.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_REFUSED = 5;
constexpr s32 Z = 0x1000;

// The row numbers index optionStateTable, kLabels and kHelp and also set each line's height in the
// window, so the enum and the tables have to keep one order.
enum : u8 {
  ROW_SOUND = 0,
  ROW_CURSOR = 1,
  ROW_VIBRATION = 2,
  ROW_RADAR = 3,
  ROW_MONITOR = 4,
  ROW_HDD = 5,
  ROW_DEFAULT = 6,
};
constexpr s32 ROWS = 7;

// The sub-step a row opens. Monitor Settings has 0 because list_step handles that row itself
// before it reads the table.
const u8 optionStateTable[ROWS] = {SYS_SOUND, SYS_CURSOR, SYS_VIBRATION, SYS_RADAR, 0, SYS_HDD, SYS_DEFAULT};

const char *const kLabels[ROWS] = {"Sound Output", "Cursor Location Memory", "Vibration", "Radar Display",
                                   "Monitor Settings", "HDD", "Default"};
const char *const kHelp[ROWS] = {
    "Set all sound output during game to stereo or mono. \nDefault: Stereo",
    "Remember cursor location.\nDefault: On",
    "Set vibration On/Off.\nDefault: On",
    "Set radar display On/Off.\nDefault: On",
    "Adjust game display position on TV monitor.",
    "Set data location.\nOn: Hard Disk Drive\nOff: DVD-ROM",
    "Return to default settings.",
};
// Entry 0 matches the first row of the Selection window, so a chosen row serves directly as the
// shown value.
const char *const kSoundValues[2] = {"Stereo", "Mono"};
const char *const kSwitchValues[2] = {"On", "Off"};
const u8 kTitle[] = "Game Options", kConfiguration[] = "Configuration", kSelection[] = "Selection";
const u8 kProceed[] = " Proceed?";

struct Windows {
  WindowDX pas;
  eMessage title;
  sPrintRect clip;
  WindowDX info;
  sMenuInfo help;
  WindowDX menu;
  eMessage labels[ROWS], values[ROWS];
  eCursol cursor;
  WindowDX select;
  sMenuSelect choice;
  WindowDX confirm;
  sMenuSelect yes_no;
};

// Each state is 0 until the matching main function has built its windows and 2 afterwards. The
// windows are given pointers to other members of Windows, such as help and choice, so the object
// has to stay in place while the page runs.
struct SystemState {
  Windows w;
  u8 pas_state, info_state, menu_state;
};
SystemState sp;

sSystemWork &work() { return *(sSystemWork *)MenuWork.work; }

void sound(s32 n) { zglSoundEffectNormalID(n, 0); }

void request(u8 sub, u8 wait) {
  work().request = sub;
  work().wait = wait;
}

bool shown_step(u8 sub) {
  switch (sub) {
    case SYS_LIST:
    case SYS_SOUND:
    case SYS_RADAR:
    case SYS_VIBRATION:
    case SYS_CURSOR:
    case SYS_DEFAULT:
    case SYS_HDD: return true;
    default: return false;
  }
}

// SYS_DEFAULT is left out because it slides in its own Yes/No window, although it shares
// selection_step_run with these four.
bool selection_step(u8 sub) { return sub == SYS_SOUND || sub == SYS_RADAR || sub == SYS_VIBRATION || sub == SYS_CURSOR; }

void set_pad_vibration(u8 off) {
  PadData[0].vibration_off = off;
  PadData[1].vibration_off = off;
}

// Turns the stored settings into shown values. Sound and radar are stored the other way round,
// hence the flip: soundOutput 1 becomes 0 and reads Stereo, while cursorKeep 0 already means On.
// It reads s.hdd, which must be set before the call.
void load_shown() {
  sSystemWork &s = work();
  s.sound = (s8)(SaveData.soundOutput ^ 1);
  s.cursor = (s8)SaveData.cursorKeep;
  s.vibration = (s8)SaveData.vibrationOff;
  s.radar = (s8)(PartyDataGet()->radar ^ 1);
  s.hdd_value = s.hdd ? (s8)SaveData.dataSource : 1;
}

// The Selection window's row chosen for the option of sub-step `sub`.
void apply(u8 sub, u8 choice) {
  sSystemWork &s = work();
  switch (sub) {
    case SYS_SOUND:
      // The live output, the save record and the shown value change together; row 0, Stereo, is 1
      // in the first two and 0 in the last.
      TsdSetOutputMode(choice == 0 ? 1 : 0);
      SaveData.soundOutput = choice == 0 ? 1 : 0;
      s.sound = (s8)choice;
      break;
    case SYS_CURSOR:
      SaveData.cursorKeep = choice;
      s.cursor = (s8)choice;
      break;
    case SYS_VIBRATION:
      SaveData.vibrationOff = choice;
      set_pad_vibration(choice);
      s.vibration = (s8)choice;
      // Only a change to On asks for this, and only after the off flags of both pads have been
      // cleared.
      if (choice == 0) MenuBibrationSet(0, 1, 128, 32);
      break;
    case SYS_RADAR:
      PartyRadarDispSet(choice == 0 ? 1 : 0);
      s.radar = (s8)choice;
      break;
    default: break;
  }
}

const char *value_text(s32 row) {
  const sSystemWork &s = work();
  switch (row) {
    case ROW_SOUND: return kSoundValues[s.sound & 1];
    case ROW_CURSOR: return kSwitchValues[s.cursor & 1];
    case ROW_VIBRATION: return kSwitchValues[s.vibration & 1];
    case ROW_RADAR: return kSwitchValues[s.radar & 1];
    default: return nullptr;
  }
}

// ---- Sub-steps.

void list_step() {
  sSystemWork &s = work();
  if (s.wait) return;
  // The old row tells the direction of the move: from 4 to 5 becomes 6, and from 6 to 5 becomes 4.
  const u8 before = s.row;
  s32 row = MenuSelectMove(s.row, ROWS, 0);
  // The HDD row is passed over in the direction of the move.
  if (row == ROW_HDD) row = before == ROW_MONITOR ? ROW_DEFAULT : ROW_MONITOR;
  s.row = (u8)row;
  const u16 pressed = PadData[0].word2.pressed;
  if (pressed & ZGL_PAD_CIRCLE) {
    // This row makes no request, so the page stays in SYS_LIST and its own windows keep their
    // places.
    if (s.row == ROW_MONITOR) {
      sound(SOUND_ACCEPT);
      MenuModelMemorySet(0);
      zglSleep();
      if (MenuModelWorkTop) gefDisplaySetting((intptr_t)MenuModelWorkTop);
    } else if (s.row == ROW_HDD && !s.hdd) {
      sound(SOUND_REFUSED);
    } else {
      // The request takes effect at the next subMenuSystemMain call, which lowers the wait from 8
      // to 7 before running the step. Keys are therefore read again on the eighth call, while the
      // windows slide in the meantime.
      request(optionStateTable[s.row], 8);
      sound(SOUND_ACCEPT);
    }
  } else if (pressed & ZGL_PAD_CROSS) {
    request(SYS_LEAVE, 0);
    sound(SOUND_BACK);
  }
}

// The Selection window of an option, or the Yes/No of the defaults.
void selection_step_run(bool first) {
  sSystemWork &s = work();
  // The reset has to come before the wait test: on the first frame the wait is still 7, so the
  // return below would skip it and leave the row of the previous choice.
  if (first) s.select = 0;
  if (s.wait) return;
  s.select = (u8)MenuSelectMove(s.select, 2, 0);
  const u16 pressed = PadData[0].word2.pressed;
  if (pressed & ZGL_PAD_CIRCLE) {
    // Answering No goes back to the list with the same sound as Cross and changes no setting.
    const bool refused = s.sub == SYS_DEFAULT && s.select != 0;
    if (s.sub == SYS_DEFAULT && !refused)
      MenuSystemInitSet();
    else if (s.sub != SYS_DEFAULT)
      apply(s.sub, s.select);
    request(SYS_LIST, 8);
    sound(refused ? SOUND_BACK : SOUND_ACCEPT);
  } else if (pressed & ZGL_PAD_CROSS) {
    request(SYS_LIST, 8);
    sound(SOUND_BACK);
  }
}

// Holds the page for 16 more frames after its first one, so that the windows can slide off the
// screen before the callers see SYS_DONE.
void leave_step(bool first) {
  sSystemWork &s = work();
  if (first) {
    s.wait = 16;
    return;
  }
  // Both fields are set, since a request still at SYS_LEAVE would differ from sub on the next
  // frame and start the leave step again.
  if (!s.wait) s.sub = s.request = SYS_DONE;
}

// ---- Windows.

void pas_main() {
  Windows &w = sp.w;
  const bool on = shown_step(work().sub);
  if (sp.pas_state == 0) {
    menu_window_set(&w.pas, -288, 8, Z, 272, 30, nullptr, nullptr, nullptr);
    w.pas.no_panel = 1;
    w.pas.state = WINDOW_OPEN;
    eMessageSet(&w.title, kTitle);
    w.title.mode = 32;
    w.title.x = 288;
    sp.pas_state = 2;
  }
  // The panel is 272 wide, so at -288 its right edge lies at -16, outside the left of the screen.
  w.pas.x = MoveSlide(w.pas.x, on ? -16 : -288, 3.0f);
  WindowDXMain(&w.pas);
  w.title.x = MoveSlide(w.title.x, on ? 16 : 288, 3.0f);
  if (w.title.x < 256) {
    w.title.y = (s16)(w.pas.y + 3), w.title.z = Z + 2;
    // The clip is the panel less 3 on each side, 266 by 24 at full size, so the title sliding in
    // from the right appears only inside it.
    w.clip = sPrintRect{(s16)(w.pas.x + 3), (s16)(w.pas.y + 3), (u32)Z, (s16)(w.pas.w - 6), (s16)(w.pas.h - 6), nullptr};
    endPrintExtFunc((u32)Z, PRINT_IN_SCISSOR_SET, &w.clip);
    eMessageMain(&w.title);
    // Without the reset, later prints at this depth could stay cut to the title panel.
    endPrintExtFunc((u32)Z, PRINT_IN_SCISSOR_RESET, nullptr);
  }
}

void info_main() {
  Windows &w = sp.w;
  if (sp.info_state == 0) {
    memset(&w.help, 0, sizeof w.help);
    menu_window_set(&w.info, -16, 512, Z, 544, 78, nullptr, MenuInfoWindow, &w.help);
    w.info.no_panel = 1;
    w.info.state = WINDOW_OPEN;
    sp.info_state = 2;
  }
  // A row outside the table falls back to the first help text instead of reading past kHelp.
  const u8 row = work().row < ROWS ? work().row : 0;
  w.help.text = (const u8 *)kHelp[row];
  w.info.y = MoveSlide(w.info.y, shown_step(work().sub) ? 362 : 512, 3.0f);
  WindowDXMain(&w.info);
}

// The menu shifts left to make room for the window beside it. At 0 its right edge is 397, just
// short of the Selection window at 400; at -56 it is 341, just short of the Yes/No window at 344.
s16 menu_x(u8 sub) {
  if (sub == SYS_LIST) return 48;
  if (sub == SYS_DEFAULT) return -56;
  if (sub >= SYS_SOUND && sub <= SYS_HDD) return 0;
  return 528;
}

// The window keeps working on l, so the caller must keep it alive and may change its rows and
// chosen row later, as menu_main does on each frame. A null question selects the plain list mode.
void question_window(WindowDX &win, sMenuSelect &l, s32 x, s32 width, s32 height, const u8 *question, const u8 *a,
                     const u8 *b) {
  memset(&l, 0, sizeof l);
  l.mode = question ? MENU_SELECT_QUESTION : MENU_SELECT_LIST;
  l.count = 2;
  l.question = question;
  l.rows[0] = a;
  l.rows[1] = b;
  menu_window_set(&win, x, 116, Z, width, height, kSelection, MenuSelectWindow, &l);
  win.state = WINDOW_OPEN;
}

void menu_main() {
  Windows &w = sp.w;
  const sSystemWork &s = work();
  if (sp.menu_state == 0) {
    menu_window_set(&w.menu, 528, 116, Z, 397, 174, kConfiguration, nullptr, nullptr);
    w.menu.state = WINDOW_OPEN;
    for (s32 r = 0; r < ROWS; ++r) {
      eMessageSet(&w.labels[r], (const u8 *)kLabels[r]);
      eMessageSet(&w.values[r], nullptr);
      w.labels[r].mode = w.values[r].mode = 32;
    }
    eCursolSet(&w.cursor, CURSOL_HAND);
    eCursolModeChange(&w.cursor, 32);
    question_window(w.select, w.choice, 528, 113, 54, nullptr, nullptr, nullptr);
    question_window(w.confirm, w.yes_no, 544, 169, 102, kProceed, (const u8 *)"Yes", (const u8 *)"No");
    sp.menu_state = 2;
  }
  w.menu.x = MoveSlide(w.menu.x, menu_x(s.sub), 3.0f);
  WindowDXMain(&w.menu);
  if ((w.menu.state & 15) == WINDOW_SHOWN) {
    for (s32 r = 0; r < ROWS; ++r) {
      if (r == ROW_HDD) continue;
      // Lines are 24 apart, so row 6 lies 147 below the window's top. The skipped HDD row leaves
      // its line blank, which keeps the cursor's row * 24 in step with the labels.
      const s32 y = w.menu.y + 3 + 24 * r;
      eMessage &l = w.labels[r];
      l.x = (s16)(w.menu.x + 19), l.y = (s16)y, l.z = Z + 2;
      eMessageMain(&l);
      // Monitor Settings and Default have no value and get null here.
      if (const char *v = value_text(r)) {
        eMessage &m = w.values[r];
        m.text = (const u8 *)v;
        m.x = (s16)(w.menu.x + 303), m.y = (s16)y, m.z = Z + 2;
        eMessageMain(&m);
      }
    }
    w.cursor.x = (s16)(w.menu.x + 3), w.cursor.y = (s16)(w.menu.y + s.row * 24 + 7), w.cursor.z = Z + 2;
    eCursolMain(&w.cursor);
  }
  const bool sound_step = s.sub == SYS_SOUND;
  w.choice.rows[0] = (const u8 *)(sound_step ? kSoundValues[0] : kSwitchValues[0]);
  w.choice.rows[1] = (const u8 *)(sound_step ? kSoundValues[1] : kSwitchValues[1]);
  w.choice.row = (s8)s.select;
  w.select.x = MoveSlide(w.select.x, selection_step(s.sub) ? 400 : 528, 3.0f);
  WindowDXMain(&w.select);
  w.yes_no.row = (s8)s.select;
  w.confirm.x = MoveSlide(w.confirm.x, s.sub == SYS_DEFAULT ? 344 : 544, 3.0f);
  WindowDXMain(&w.confirm);
}

}  // namespace

extern "C" {

// The first call only sets the page up; the windows first appear on the next one. Once SYS_DONE is
// reached, ch 4 falls to the default case, which asks for the top menu again.
void MenuSystem(void) {
  switch (MenuWork.ch) {
    case 0:
      subMenuSystemInit(MainMenuWorkEnd);
      MenuWork.ch = 2;
      break;
    case 2:
      subMenuSystemMain();
      if (work().sub == SYS_DONE) {
        MenuWork.ch = 4;
        ChangeTopLevel(MENU_TOP);
      }
      break;
    default: ChangeTopLevel(MENU_TOP); break;
  }
}

void MenuSystem2Init(void) {
  endPrintInit();
  subMenuSystemInit(MainMenuWorkEnd);
}

s32 MenuSystem2(void) {
  subMenuSystemMain();
  // MenuSystem has no such flush; this entry point starts the print system in MenuSystem2Init and
  // so also flushes it itself.
  endPrintExtFunc(0, PRINT_FLUSH, nullptr);
  return work().sub == SYS_DONE ? 0 : 1;
}

// The page work is cleared before the request, so sub is 0 and differs from SYS_LIST, which makes
// the first frame count as a new sub-step. Clearing sp makes the windows get built anew.
void subMenuSystemInit(u8 *) {
  zmodMenuReset();
  sp = SystemState{};
  sSystemWork &s = work();
  memset(&s, 0, sizeof s);
  request(SYS_LIST, 12);
  // The probe must come before load_shown, which uses its result for hdd_value.
  s.hdd = zglHddMount() == 1 && zglHddActivate(-1) != 0 ? 1 : 0;
  load_shown();
}

// Runs one frame: it adopts a pending request, counts the wait down, runs the step and then draws.
// A request made by a step is thus seen by the windows only on the next frame.
void subMenuSystemMain(void) {
  sSystemWork &s = work();
  if (s.request != s.sub) {
    s.sub = s.request;
    s.flags |= 1;
  } else {
    s.flags &= (u8)~1;
  }
  if (s.wait) --s.wait;
  const bool first = s.flags & 1;
  switch (s.sub) {
    case SYS_LIST: list_step(); break;
    case SYS_SOUND:
    case SYS_RADAR:
    case SYS_VIBRATION:
    case SYS_CURSOR:
    case SYS_DEFAULT: selection_step_run(first); break;
    case SYS_LEAVE: leave_step(first); break;
    default: break;
  }
  MenuSystemPasMain();
  MenuSystemInfoMain();
  MenuSystemMenuMain();
  zglFontDebugPrintf(0, 64, "\vsystem");
  zglFontDebugPrintf(0, 80, "\vms %2d", s.row);
  zmodMenuFrame();
}

// Writes each default to the save record and also to the live sound, pads, radar and display,
// since the record alone would not change those. The data source is touched only when a hard disk
// was found at set-up.
void MenuSystemInitSet(void) {
  TsdSetOutputMode(1);
  SaveData.soundOutput = 1;
  SaveData.cursorKeep = 0;
  SaveData.vibrationOff = 0;
  set_pad_vibration(0);
  PartyRadarDispSet(1);
  gefDisplaySetting(1);
  if (work().hdd) {
    SaveData.dataSource = 0;
    zglHddActivate(1);
  }
  // The list draws the shown copies, so they are read again or the old values would stay on
  // screen.
  load_shown();
}

void MenuSystemPasMain(void) { pas_main(); }
void MenuSystemInfoMain(void) { info_main(); }
void MenuSystemMenuMain(void) { menu_main(); }
}
