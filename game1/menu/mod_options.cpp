// The mod options and their title panel.
#include "game1/menu/mod_options.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/system_page.h"
#include "game1/world/save_data.h"
#include "platform/console/buttons.h"
#include "platform/console/display.h"
#include "platform/console/log.h"
#include "platform/console/saves.h"

namespace {

// The title edits this copy, not SaveData: titleLoad fills it once, panel_input changes it, and
// zmodStartGame writes it into the save.
struct ModState {
  sModOptions titleOpts;
  bool titleLoaded = false;
  bool titleOpen = false;
  s32 titleRow = 0;
  bool titleDirty = false;
};
ModState ms;

struct Row {
  const char *label;
  const char *help;
};
// The order is fixed by rowText, which picks rows 0, 2 and 8 by number. Row 0 has no help here
// because its help follows the chosen difficulty.
const Row kRows[ZMOD_ROWS] = {
    {"Difficulty", nullptr},
    {"Bonus Rewards", "With Original: x2 points, x3 money."},
    {"Battle Speed", "Battles run twice as fast."},
    {"Mash to Fast-Forward", "Hold or mash confirm/cancel during attacks."},
    {"Infinite HP", "Enemies can't lower the party's HP."},
    {"Infinite EP", "Enemies can't drain the party's EP."},
    {"One-Hit Kill", "Party attacks defeat enemies in one hit."},
    {"Autosave at Doorways", "Saves to the Autosaves list at map changes."},
    {"Controller", "Button icons and A/B for your pad (all saves)."},
};
const char *const kDifficulty[4] = {"Original", "Easy", "Normal", "Hard"};
const char *const kDifficultyHelp[4] = {
    "Original rewards and damage.",
    "x4 EXP, T.Pts, E.Pts, S.Pts; x6 money.",
    "x2 EXP, T.Pts, E.Pts, S.Pts; x4 money.",
    "Original rewards; enemies deal double damage.",
};
constexpr u32 PC_TEXT_TARGET = 0x0F000000u;  // the top font layer
constexpr u16 CLOSE_KEYS = ZGL_PAD_START | ZGL_PAD_TRIANGLE | ZGL_PAD_CROSS;

void sound(s32 id) { zglSoundEffectNormalID(id, 0); }

const ZmodMul &mul() { return zmod_multipliers(*zmodOpt()); }

void draw_panel() {
  const sModOptions *o = &ms.titleOpts;
  pcText(136, 62, "Mod Options");
  for (s32 i = 0; i < ZMOD_ROWS; ++i) {
    const s32 y = 96 + 22 * i;
    if (i == ms.titleRow) pcText(120, y, ">");
    pcText(136, y, kRows[i].label);
    pcText(326, y, rowText(o, i));
  }
  // The difficulty is an index into a four-entry table, so the copy must hold a value from 0 to 3;
  // pc_mod_options_take refuses a larger stored one.
  const char *help = ms.titleRow == 0 ? kDifficultyHelp[o->difficulty] : kRows[ms.titleRow].help;
  pcText(136, 304, help);
  pcText(136, 328, pc_buttons_hint("Left/Right: Change    {CROSS}: Back"));
}

void panel_input() {
  const sPadButtons &w = PadData[0].word1;
  if (w.repeat & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    // Up adds ZMOD_ROWS - 1 instead of subtracting 1, which keeps the sum non-negative for the
    // remainder: from row 0, (0 + 8) % 9 gives row 8.
    ms.titleRow = (ms.titleRow + (w.repeat & ZGL_PAD_UP ? ZMOD_ROWS - 1 : 1)) % ZMOD_ROWS;
    sound(3);
  }
  s32 delta = 0;
  if (w.repeat & ZGL_PAD_LEFT) delta = -1;
  else if ((w.pressed & ZGL_PAD_CIRCLE) || (w.repeat & ZGL_PAD_RIGHT)) delta = 1;
  if (delta) {
    rowStep(&ms.titleOpts, ms.titleRow, delta);
    pc_log("mod options: row %d changed", ms.titleRow);
    ms.titleDirty = true;
    sound(3);
  }
  // Comes after the step, so a change made in the closing frame is saved too. The defaults are
  // written on each close, changed or not.
  if (w.pressed & CLOSE_KEYS) {
    ms.titleOpen = false;
    pc_mod_defaults_save(&ms.titleOpts, (int)sizeof ms.titleOpts);
    pc_log("mod options: title panel closed, defaults saved");
    sound(2);
  }
}

// ---- The in-game panels of the System page.

const char *const kSystemRows[3] = {"Load Save", "Return To Title", "Quit Game"};
const char *const kSystemHelp[3] = {
    "Load a memory card save or an autosave.",
    "Back to the title screen. Unsaved progress is lost.",
    "Close the game. Unsaved progress is lost.",
};
const u8 kConfirmHelp[] = "Press \xA1\xFB again to confirm, \xA1\xDF to cancel.";
const u8 kHint[] = "\xA2\xA4: Mod Options   \xA2\xA2: Load / Title / Quit";
const u8 kModTitle[] = "Mod Options", kSystemTitle[] = "System";
enum : s32 { SYSTEM_LOAD = 0, SYSTEM_TITLE = 1, SYSTEM_QUIT = 2 };
constexpr s32 PANEL_Z = 0x1100, PANEL_SHOWN_X = 40, PANEL_HIDDEN_X = 528, HINT_SHOWN_X = 64, HINT_Y = 300;

struct PagePanel {
  WindowDX win;
  eMessage labels[ZMOD_ROWS], values[ZMOD_ROWS], help;
  eCursol cursor;
  s32 row;
};
struct SystemPanel {
  WindowDX win;
  eMessage lines[3], help;
  eCursol cursor;
  s32 row;
  bool confirm;
  s32 logged = -1;  // the row the log last told
};
struct Panels {
  bool built = false;
  PagePanel page;
  SystemPanel sys;
  eMessage hint;
};
Panels pn;

sSystemWork &steps() { return *(sSystemWork *)MenuWork.work; }

// Only asks for a step: sub is left alone here, and the panels slide according to sub, so they do
// not change direction until it changes.
void panel_request(u8 sub, u8 wait) {
  steps().request = sub;
  steps().wait = wait;
}

void message(eMessage &m, const u8 *text) {
  eMessageSet(&m, text);
  m.mode = 32;
}

// Value and help texts start as null because draw_panels sets them before it draws them. Both
// windows start at the hidden x so that their first opening slides in.
void build_panels() {
  PagePanel &p = pn.page;
  WindowDXSet(&p.win);
  p.win.x = PANEL_HIDDEN_X, p.win.y = 92, p.win.z = PANEL_Z, p.win.w = 432, p.win.h = 252;
  p.win.title = kModTitle;
  p.win.state = WINDOW_OPEN;
  for (s32 i = 0; i < ZMOD_ROWS; ++i) {
    message(p.labels[i], (const u8 *)kRows[i].label);
    message(p.values[i], nullptr);
  }
  message(p.help, nullptr);
  eCursolSet(&p.cursor, CURSOL_HAND);
  eCursolModeChange(&p.cursor, 32);
  SystemPanel &y = pn.sys;
  WindowDXSet(&y.win);
  y.win.x = PANEL_HIDDEN_X, y.win.y = 140, y.win.z = PANEL_Z, y.win.w = 432, y.win.h = 108;
  y.win.title = kSystemTitle;
  y.win.state = WINDOW_OPEN;
  for (s32 i = 0; i < 3; ++i) message(y.lines[i], (const u8 *)kSystemRows[i]);
  message(y.help, nullptr);
  eCursolSet(&y.cursor, CURSOL_HAND);
  eCursolModeChange(&y.cursor, 32);
  message(pn.hint, kHint);
  pn.hint.x = PANEL_HIDDEN_X;
  pn.built = true;
}

// Changes go straight into SaveData through zmodOpt, without the defaults file that the title
// panel writes.
void options_step() {
  PagePanel &p = pn.page;
  p.row = MenuSelectMove(p.row, ZMOD_ROWS, 0);
  const sPadButtons &w = PadData[0].word2;
  s32 delta = 0;
  // The whole repeat word must equal one direction, so left or right held together with another
  // repeating button does not count.
  if (w.repeat == ZGL_PAD_LEFT) delta = -1;
  else if (w.repeat == ZGL_PAD_RIGHT || (w.pressed & ZGL_PAD_CIRCLE)) delta = 1;
  if (delta) {
    rowStep(zmodOpt(), p.row, delta);
    sound(3);
  }
  if (w.pressed & (ZGL_PAD_TRIANGLE | ZGL_PAD_CROSS)) {
    panel_request(SYS_LIST, 8);
    sound(2);
  }
}

// Circle must be pressed twice: the first press sets confirm, the second acts on the row. Cross or
// square drops a pending confirm, and only without one leaves the panel.
void system_step() {
  SystemPanel &y = pn.sys;
  // The row is frozen while confirm is set, so the second press acts on the row that the first one
  // chose.
  if (!y.confirm) y.row = MenuSelectMove(y.row, 3, 0);
  if (y.row != y.logged) {
    pc_log("mod options: system panel row %d", (int)y.row);
    y.logged = y.row;
  }
  const u16 pressed = PadData[0].word2.pressed;
  if (pressed & ZGL_PAD_CIRCLE) {
    sound(1);
    if (!y.confirm) {
      y.confirm = true;
      pc_log("mod options: system panel row %d asks to confirm", (int)y.row);
      return;
    }
    // Cleared before acting, so a panel that is entered again does not start already confirmed.
    y.confirm = false;
    if (y.row == SYSTEM_QUIT) {
      zmodQuitGame();
      return;
    }
    zmodRequestAction(y.row == SYSTEM_LOAD ? ZMOD_ACTION_LOAD : ZMOD_ACTION_TITLE);
    panel_request(SYS_LEAVE, 8);
  } else if (pressed & (ZGL_PAD_CROSS | ZGL_PAD_SQUARE)) {
    sound(2);
    if (y.confirm) {
      y.confirm = false;
    } else {
      y.logged = -1;
      panel_request(SYS_LIST, 8);
    }
  }
}

// Rows are 24 apart, starting 3 below the window's top: row 2 lies at w.y + 51. Positions are set
// anew on each call, so the text follows a sliding window.
void rows_at(eMessage *m, s32 n, const WindowDX &w, s32 x_off) {
  for (s32 i = 0; i < n; ++i) {
    m[i].x = (s16)(w.x + x_off), m[i].y = (s16)(w.y + 3 + 24 * i), m[i].z = w.z + 2;
    eMessageMain(&m[i]);
  }
}

void cursor_at(eCursol &c, const WindowDX &w, s32 row) {
  c.x = (s16)(w.x + 3), c.y = (s16)(w.y + 7 + 24 * row), c.z = w.z + 2;
  eCursolMain(&c);
}

void draw_panels(u8 sub) {
  PagePanel &p = pn.page;
  // Both panels slide and run on each call, whichever step is active, so a panel being left can
  // move out while the other moves in.
  p.win.x = MoveSlide(p.win.x, sub == ZMOD_SUB_OPTIONS ? PANEL_SHOWN_X : PANEL_HIDDEN_X, 3.0f);
  WindowDXMain(&p.win);
  if ((p.win.state & 15) == WINDOW_SHOWN) {
    const sModOptions *o = zmodOpt();
    for (s32 i = 0; i < ZMOD_ROWS; ++i) p.values[i].text = (const u8 *)rowText(o, i);
    rows_at(p.labels, ZMOD_ROWS, p.win, 19);
    rows_at(p.values, ZMOD_ROWS, p.win, 250);
    p.help.text = (const u8 *)(p.row == 0 ? kDifficultyHelp[o->difficulty] : kRows[p.row].help);
    p.help.x = (s16)(p.win.x + 19), p.help.y = (s16)(p.win.y + 3 + 24 * ZMOD_ROWS), p.help.z = p.win.z + 2;
    eMessageMain(&p.help);
    cursor_at(p.cursor, p.win, p.row);
  }
  SystemPanel &y = pn.sys;
  y.win.x = MoveSlide(y.win.x, sub == ZMOD_SUB_SYSTEM ? PANEL_SHOWN_X : PANEL_HIDDEN_X, 3.0f);
  WindowDXMain(&y.win);
  if ((y.win.state & 15) == WINDOW_SHOWN) {
    rows_at(y.lines, 3, y.win, 19);
    y.help.text = y.confirm ? kConfirmHelp : (const u8 *)kSystemHelp[y.row];
    y.help.x = (s16)(y.win.x + 19), y.help.y = (s16)(y.win.y + 3 + 24 * 3), y.help.z = y.win.z + 2;
    eMessageMain(&y.help);
    cursor_at(y.cursor, y.win, y.row);
  }
  pn.hint.x = MoveSlide(pn.hint.x, sub == SYS_LIST ? HINT_SHOWN_X : PANEL_HIDDEN_X, 3.0f);
  if (pn.hint.x < 512) {
    pn.hint.y = HINT_Y, pn.hint.z = PANEL_Z;
    eMessageMain(&pn.hint);
  }
}

// The panel owns the pad this frame: the title must not see the presses.
void take_pad() {
  for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->pressed = w->repeat = 0;
}

}  // namespace

extern "C" {

// A plain read can write: an invalid record is overwritten with the defaults in SaveData itself
// before the pointer is returned. The pointer is live, so changes through it are changes to the
// save data.
sModOptions *zmodOpt(void) {
  sModOptions *o = &SaveData.modOptions;
  if (!zmod_options_valid(*o)) zmodOptDefaults(o);
  return o;
}

s32 zmodPointsMul(void) { return mul().points; }
s32 zmodMoneyMul(void) { return mul().money; }
s32 zmodAutosaveOn(void) { return zmodOpt()->autosaveOff == 0; }

const char *rowText(const sModOptions *r, s32 row) {
  const s32 v = rowValue(r, row);
  // A difficulty past the maximum is shown as Original instead of reading beyond the table.
  if (row == 0) return kDifficulty[v <= PC_MOD_MAX_DIFFICULTY ? v : 0];
  if (row == 2) return v ? "2x" : "1x";
  if (row == 8) return pc_buttons_layout_name(v);
  return v ? "On" : "Off";
}

void pcText(s32 x, s32 y, const char *text) {
  char line[256];
  // A colour code with its three bytes comes first and snprintf keeps one byte for the closing
  // zero, so up to 251 bytes of text fit; the rest is cut.
  snprintf(line, sizeof line, "\x0c\x80\x80\x80%s", text);
  zglFontPrint(x, y - 8, PC_TEXT_TARGET, line);
}

// Loads into a local record, so current stays untouched on each refusal. current must already hold
// the defaults, because its marker is what the stored one is compared with.
int pc_mod_options_take(sModOptions *current) {
  sModOptions stored;
  if (!current || !pc_mod_defaults_load(&stored, (int)sizeof stored)) return 0;
  if (stored.marker != current->marker || stored.difficulty > PC_MOD_MAX_DIFFICULTY) {
    pc_log("mod options: %s is not a mod-option record; using the defaults", pc_mod_defaults_path());
    return 0;
  }
  *current = stored;
  return 1;
}

void titleLoad(void) {
  if (ms.titleLoaded) return;
  zmodOptDefaults(&ms.titleOpts);
  pc_mod_options_take(&ms.titleOpts);
  ms.titleLoaded = true;
}

// Returns 1 with the pad emptied whenever the panel was open or opened this frame. The opening
// frame skips panel_input, since Triangle is also a close key and would shut the panel at once.
// The closing frame draws no panel but still empties the pad, so the title does not act on that
// press.
s32 zmodTitleFrame(const s32 *busy) {
  if (!ms.titleOpen) {
    pcText(92, 356, pc_buttons_hint("{SELECT}: Quit Game     {TRIANGLE}: Mod Options"));
    if (busy && *busy) return 0;
    const u16 pressed = PadData[0].word1.pressed;
    if (pressed & ZGL_PAD_SELECT) {
      sound(1);
      zmodQuitGame();
      return 0;
    }
    if (!(pressed & ZGL_PAD_TRIANGLE)) return 0;
    titleLoad();
    ms.titleOpen = true;
    ms.titleRow = 0;
    pc_log("mod options: title panel opened");
    sound(1);
  } else {
    panel_input();
  }
  if (ms.titleOpen) draw_panel();
  take_pad();
  return 1;
}

void zmodStartGame(s32 new_game) {
  if (new_game) titleLoad();
  // A new game takes the title's copy in any case; a loaded one keeps its own options unless the
  // title panel changed a row since the last start.
  if (new_game || ms.titleDirty) SaveData.modOptions = ms.titleOpts;
  ms.titleDirty = false;
}

s32 zmodMenuFrame(void) {
  if (!pn.built) build_panels();
  const sSystemWork &s = steps();
  // Presses are ignored while wait or flag bit 0 is set, but draw_panels below still runs, so
  // slides go on.
  const bool ready = !s.wait && !(s.flags & 1);
  switch (s.sub) {
    case SYS_LIST:
      if (s.request == SYS_LIST && !s.wait) {
        const u16 pressed = PadData[0].word2.pressed;
        if (pressed & ZGL_PAD_TRIANGLE) {
          panel_request(ZMOD_SUB_OPTIONS, 8);
          sound(1);
        } else if (pressed & ZGL_PAD_SQUARE) {
          panel_request(ZMOD_SUB_SYSTEM, 8);
          sound(1);
        }
      }
      break;
    case ZMOD_SUB_OPTIONS:
      if (ready) options_step();
      break;
    case ZMOD_SUB_SYSTEM:
      if (ready) system_step();
      break;
    default: break;
  }
  draw_panels(steps().sub);
  return 0;
}

// Clearing built along with the rest makes the next zmodMenuFrame build the panels again, at the
// hidden position.
void zmodMenuReset(void) { pn = Panels(); }

}

ZmodMenuView zmod_menu_for_tests(void) {
  return {pn.page.row, pn.sys.row, pn.sys.confirm, pn.sys.help.text};
}

ZmodTitleView zmod_title_for_tests(void) {
  return {&ms.titleOpts, ms.titleLoaded, ms.titleOpen, ms.titleRow, ms.titleDirty};
}

void zmod_reset_for_tests(void (*quit)(void)) {
  ms = ModState();
  zmod_record_reset_for_tests(quit);
}
