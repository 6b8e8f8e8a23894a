// The game-control thread: the boot's sound bank, the check that a memory
// card has room for a save (the player may go on without), the two logo
// movies, then the title loop: the title's result word names an overlay
// and a console code address, which the code map turns into the function
// to run (the field loop, or the logos again).
#include "game1/flow/control.h"

#include <cstdio>

#include "common/field/card_check.h"
#include "common/field/title_pass.h"

#include "game1/devtools/dev_programs.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/hdd.h"
#include "game1/engine/mc.h"
#include "game1/engine/movie.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/field/game_state.h"
#include "game1/flow/title.h"
#include "game1/menu/file.h"
#include "game1/menu/mod_options.h"
#include "platform/console/log.h"
#include "platform/console/movie.h"
#include "platform/console/program.h"

namespace {

constexpr u32 PRINT_TARGET = 0xFFFFFFFF;  // list 15, in front
constexpr s32 TEXT_X = 16, TEXT_Y = 64;
constexpr u32 OPAQUE_BLACK = 0x80000000;
constexpr s32 ROOM_KIB = 164;  // a save needs more than this
constexpr s32 CARD_FRAMES = 8;
constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2;
// The boot bank's upload ends within a few frames; ten seconds of them
// mean the driver lost it.
constexpr s32 BANK_WAIT_FRAMES = 300;

const char SLOTS_FULL[] = "Insufficient space on the Memory Card (PS2)\n\nin MEMORY CARD slot 1 and slot 2.";
const char SLOT1_FULL[] = "Insufficient space on the Memory Card (PS2)\n\nin MEMORY CARD slot 1.";
const char SLOT2_FULL[] = "Insufficient space on the Memory Card (PS2)\n\nin MEMORY CARD slot 2.";
const char NO_CARD[] = "No Memory Card (PS2) detected.";
const char NEEDS_ROOM[] =
    "\n\nThis game requires a Memory Card (PS2) with at least\n\n165KB of free space in order to save your progress.";
const char ASK_GO_ON[] =
    "\n\nDo you wish to continue without saving?\n\n\x0c\x80  \xa1\xfb\x0c\x80\x80\x80 Button:YES / \x0c  "
    "\x80\xa1\xdf\x0c\x80\x80\x80 Button:NO";
const char ASK_INSERT[] =
    "Please insert a Memory Card (PS2) with at least\n\n165KB available into MEMORY CARD slot 1 or slot "
    "2.\n\n\n\n\x0c  \x80\xa1\xdf\x0c\x80\x80\x80"
    "Button\xa1\xa7"
    "Cancel";

s32 call_title(void) { return Title(); }

const ControlCalls REAL = {zglSleep, zglMcRequest, zglMcMain, call_title, MenuFileMain, zmodTitleFrame};

struct ControlState {
  ControlCalls calls = REAL;
  CardCheckResult cards;
};
ControlState cs;

s32 frame() { return cs.calls.sleep(); }
void sound(s32 id) { zglSoundEffectNormalID(id, 0); }

void query_cards(s32 free_kib[2], s32 saves[2]) {
  const sMcArgs listing = {-1, nullptr, (void *)(uintptr_t)WorkEnd, 0};
  for (s32 slot = 0; slot < 2; ++slot) cs.calls.mc_request(slot, ZGL_MC_INFO, nullptr, &free_kib[slot]);
  for (s32 slot = 0; slot < 2; ++slot) cs.calls.mc_request(slot, ZGL_MC_EXIST, &listing, &saves[slot]);
}

const CardCheckGame CARDS = {
    "control", ROOM_KIB, SLOTS_FULL, SLOT1_FULL, SLOT2_FULL, NO_CARD, NEEDS_ROOM, ASK_GO_ON, ASK_INSERT,
    TEXT_X, TEXT_Y, PRINT_TARGET, query_cards, zglFontPrint,
    [] { return PadData[0].word1.pressed; },
    [] { sound(SOUND_ACCEPT); },
    [] { sound(SOUND_BACK); },
};

}  // namespace

const ControlCalls &control_calls(void) { return cs.calls; }

void control_calls_for_tests(const ControlCalls *calls) {
  cs.calls = REAL;
  title_pass_reset_for_tests();
  if (!calls) return;
  if (calls->sleep) cs.calls.sleep = calls->sleep;
  if (calls->mc_request) cs.calls.mc_request = calls->mc_request;
  if (calls->mc_main) cs.calls.mc_main = calls->mc_main;
  if (calls->title) cs.calls.title = calls->title;
  if (calls->load_screen) cs.calls.load_screen = calls->load_screen;
  if (calls->mod_panel) cs.calls.mod_panel = calls->mod_panel;
}

const char *control_card_warning_for_tests(void) { return cs.cards.warning; }

void control_boot_bank(void) {
  void *work = (void *)(uintptr_t)WorkEnd;
  const s32 effects = zglSoundLoadEffect("REGIST", work, 0);
  const s32 read = zglSoundLoadSwd("sed\\REGIST2", work);
  // Nothing read leaves nothing to upload.
  const s32 bank2 = read > 0 ? TsdAddWaveData(work, 0, 0) : -1;
  s32 waited = 0;
  while (TsdSpuDmaCompleted(0) != 0 && waited < BANK_WAIT_FRAMES) {
    frame();
    ++waited;
  }
  if (waited == BANK_WAIT_FRAMES)
    pc_log("control: the boot bank's upload has not ended after %d frames: going on without waiting", waited);
  pc_log("control: boot sound bank at %#x: REGIST effects %d, bank %d; REGIST2 read %d, bank %d", WorkEnd, effects,
         SoundWork.effect[0].bank, read, bank2);
}

namespace {

void title_word(u32 word, s32 *overlay, u32 *address) {
  *overlay = (s32)(word >> 24);
  *address = word & 0xFFFFFF;
}
s32 pass_title(void) { return cs.calls.title(); }
s32 pass_load_screen(s32 mode) { return cs.calls.load_screen(mode); }
void pass_title_init(void) { TitleGameInit(); }
void pass_set_resume(s32 resume) { pcGameSetResume(resume); }
// A new game starts the mod options' record afresh; a resumed one keeps it.
void start_game(bool again) { zmodStartGame(!again && pcGameResumes() == 0 ? 1 : 0); }
bool pass_debug_print_on(void) {
  const bool was = zglFontGetFlags() & ZGL_FONT_DEBUG;
  zglFontLoad(1, 0);
  zglFontDebugMode(1);
  return was;
}
void pass_debug_print_set(bool on) { zglFontDebugMode(on ? 1 : 0); }

// The title's word is the overlay number << 24 | the entry's console address.
const TitlePass kTitlePass = {
    "control",        2,                pass_title,      (const void *)&Title, title_word,
    zglCdLoadOverlay, zmodTakeAction,   pass_title_init, pass_load_screen,     pass_set_resume,
    start_game,       &dev_program_list(), pass_debug_print_on, pass_debug_print_set,
};

}  // namespace

void control_title_pass(void) { title_pass(kTitlePass); }

extern "C" {

s32 ipuplay(const char *name) {
  char path[ZGL_CD_NAME_MAX];
  snprintf(path, sizeof path, "%s", name ? name : "");
  u32 sector;
  s32 size;
  zgl_movie_disc_range(path, &sector, &size);
  if (pc_movie_open(path, sector, size) != 0) {
    pc_log("control: logo %s: not played", name);
    return 0;
  }
  for (;;) {
    if (PadData[0].word1.pressed & ZGL_PAD_START) {
      sound(SOUND_ACCEPT);
      pc_movie_close();
      frame();
      pc_log("control: logo %s: skipped with START", name);
      return 1;
    }
    if (pc_movie_play(nullptr)) {
      pc_movie_close();
      frame();
      pc_log("control: logo %s: ended", name);
      return 0;
    }
    frame();
  }
}

s32 Logo(void) {
  zglRenderClearFrame();
  zglRenderClearColor(OPAQUE_BLACK);
  frame();
  zglRenderClearDepth();
  if (ipuplay("data\\torva.ipu") == 1) return 1;
  return ipuplay("data\\logo_vrx.ipu");
}
PC_CODE_MAP(2, 0xA007F8, Logo);

s32 LogoFirst(void) {
  zglRenderClearFrame();
  zglRenderClearColor(OPAQUE_BLACK);
  frame();
  zglRenderClearOff();
  const s32 hdd = zglHddMount();
  if (hdd != -1 && hdd != -99) pc_log("control: hard disk state %d: no notices for it in this build", hdd);
  for (s32 i = 0; i < CARD_FRAMES; ++i) device_check_sync();
  cs.cards = CardCheckResult{};
  card_check(CARDS, &cs.cards);
  device_check_sync();
  // Code 25 (style) with parameter 0, then the end: the parameter byte is
  // the string's own terminator, so a second one must follow it.
  zglFontPrintDirectOT(PRINT_TARGET, "\x19\0");
  return Logo();
}

void ControlEntry(void *) {
  frame();
  control_boot_bank();
  zglRenderDispOn();
  zglCdLoadOverlay(2);
  LogoFirst();
  for (;;) control_title_pass();
}

}  // extern "C"
