// The mod options and their title panel.
#include "game1/menu/mod_options.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/menu/save_data.h"

namespace {

struct ModState {
  sModOptions titleOpts;
  bool titleLoaded = false;
  bool titleOpen = false;
  s32 titleRow = 0;
  bool titleDirty = false;
  s32 pendingAction = ZMOD_ACTION_NONE;
  void (*quit)(void) = nullptr;  // tests only
};
ModState ms;

struct Row {
  const char *label;
  const char *help;
};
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
// Rows 4-6: the cheat bits.
const u8 kCheatBit[3] = {PC_MOD_CHEAT_HP, PC_MOD_CHEAT_EP, PC_MOD_CHEAT_ONE_HIT};

// Multipliers by difficulty; Original's are chosen by the bonus byte.
struct Mul {
  s32 points, money;
};
const Mul kMul[4] = {{1, 1}, {4, 6}, {2, 4}, {1, 1}};
const Mul kBonusMul = {2, 3};

constexpr u32 PC_TEXT_TARGET = 0x0F000000u;  // the top font layer
constexpr u16 CLOSE_KEYS = ZGL_PAD_START | ZGL_PAD_TRIANGLE | ZGL_PAD_CROSS;

void sound(s32 id) { zglSoundEffectNormalID(id, 0); }

bool valid(const sModOptions &r) { return r.marker == PC_MOD_MARKER && r.difficulty <= PC_MOD_MAX_DIFFICULTY; }

const Mul &mul() {
  const sModOptions *o = zmodOpt();
  return o->difficulty == 0 && o->bonus ? kBonusMul : kMul[o->difficulty];
}

void draw_panel() {
  const sModOptions *o = &ms.titleOpts;
  pcText(136, 62, "Mod Options");
  for (s32 i = 0; i < ZMOD_ROWS; ++i) {
    const s32 y = 96 + 22 * i;
    if (i == ms.titleRow) pcText(120, y, ">");
    pcText(136, y, kRows[i].label);
    pcText(326, y, rowText(o, i));
  }
  const char *help = ms.titleRow == 0 ? kDifficultyHelp[o->difficulty] : kRows[ms.titleRow].help;
  pcText(136, 304, help);
  pcText(136, 328, pc_buttons_hint("Left/Right: Change    {CROSS}: Back"));
}

void panel_input() {
  const sPadButtons &w = PadData[0].word1;
  if (w.repeat & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    ms.titleRow = (ms.titleRow + (w.repeat & ZGL_PAD_UP ? ZMOD_ROWS - 1 : 1)) % ZMOD_ROWS;
    sound(3);
  }
  s32 delta = 0;
  if (w.repeat & ZGL_PAD_LEFT) delta = -1;
  else if ((w.pressed & ZGL_PAD_CIRCLE) || (w.repeat & ZGL_PAD_RIGHT)) delta = 1;
  if (delta) {
    rowStep(&ms.titleOpts, ms.titleRow, delta);
    ms.titleDirty = true;
    sound(3);
  }
  if (w.pressed & CLOSE_KEYS) {
    ms.titleOpen = false;
    pc_mod_defaults_save(&ms.titleOpts, (int)sizeof ms.titleOpts);
    sound(2);
  }
}

// The panel owns the pad this frame: the title must not see the presses.
void take_pad() {
  for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->pressed = w->repeat = 0;
}

}  // namespace

extern "C" {

void zmodOptDefaults(sModOptions *record) {
  memset(record, 0, sizeof *record);
  record->marker = PC_MOD_MARKER;
}

sModOptions *zmodOpt(void) {
  sModOptions *o = &SaveData.modOptions;
  if (!valid(*o)) zmodOptDefaults(o);
  return o;
}

s32 zmodPointsMul(void) { return mul().points; }
s32 zmodMoneyMul(void) { return mul().money; }
s32 zmodAutosaveOn(void) { return zmodOpt()->autosaveOff == 0; }

s32 rowValue(const sModOptions *r, s32 row) {
  switch (row) {
    case 0: return r->difficulty;
    case 1: return r->bonus != 0;
    case 2: return r->battleSpeed != 0;
    case 3: return r->mash != 0;
    case 4:
    case 5:
    case 6: return (r->cheats & kCheatBit[row - 4]) != 0;
    case 7: return r->autosaveOff == 0;
    case 8: return pc_buttons_layout();
    default: return 0;
  }
}

const char *rowText(const sModOptions *r, s32 row) {
  const s32 v = rowValue(r, row);
  if (row == 0) return kDifficulty[v <= PC_MOD_MAX_DIFFICULTY ? v : 0];
  if (row == 2) return v ? "2x" : "1x";
  if (row == 8) return pc_buttons_layout_name(v);
  return v ? "On" : "Off";
}

void rowStep(sModOptions *r, s32 row, s32 delta) {
  switch (row) {
    case 0: r->difficulty = (u8)((r->difficulty % 4 + 4 + delta) % 4); break;
    case 1: r->bonus = !r->bonus; break;
    case 2: r->battleSpeed = !r->battleSpeed; break;
    case 3: r->mash = !r->mash; break;
    case 4:
    case 5:
    case 6: r->cheats ^= kCheatBit[row - 4]; break;
    case 7: r->autosaveOff = !r->autosaveOff; break;
    case 8: pc_buttons_set_layout((pc_buttons_layout() + 3 + delta) % 3); break;
    default: break;
  }
}

void pcText(s32 x, s32 y, const char *text) {
  char line[256];
  snprintf(line, sizeof line, "\x0c\x80\x80\x80%s", text);
  zglFontPrint(x, y - 8, PC_TEXT_TARGET, line);
}

void titleLoad(void) {
  if (ms.titleLoaded) return;
  zmodOptDefaults(&ms.titleOpts);
  pc_mod_options_take(&ms.titleOpts);
  ms.titleLoaded = true;
}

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
  if (new_game || ms.titleDirty) SaveData.modOptions = ms.titleOpts;
  ms.titleDirty = false;
}

void zmodRequestAction(s32 action) { ms.pendingAction = action; }
s32 zmodPendingAction(void) { return ms.pendingAction; }

s32 zmodTakeAction(void) {
  const s32 a = ms.pendingAction;
  ms.pendingAction = ZMOD_ACTION_NONE;
  return a;
}

void zmodQuitGame(void) {
  if (ms.quit) {
    ms.quit();
    return;
  }
  pc_request_quit();
  for (;;) zglSleep();
}
}

ZmodTitleView zmod_title_for_tests(void) {
  return {&ms.titleOpts, ms.titleLoaded, ms.titleOpen, ms.titleRow, ms.titleDirty};
}

void zmod_reset_for_tests(void (*quit)(void)) {
  ms = ModState();
  ms.quit = quit;
}
