// The boot check, the logo slides of "credit.bin" and the title screen with
// its menu (New Game, Load, the hard-disk row when the mount says so), its
// sub-screens and a new game's state.
#include "game2/field/title.h"

#include <cstdio>
#include <cstring>

#include "common/engine/pad_core.h"
#include "common/field/boot_hooks.h"
#include "common/field/card_check.h"
#include "common/formats/jpeg.h"
#include "common/menu/mod_record.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/hdd.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/hdd_install.h"
#include "game2/field/movie.h"
#include "game2/field/system.h"
#include "game2/menu/config_screen.h"
#include "game2/menu/file.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/quest_path.h"
#include "game2/motion/zorv_actor.h"
#include "game2/ui/msg_window.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 CLEAR_COLOUR = 0x80000000;  // opaque black
constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr u32 FRAME_LOG_EVERY = 60;  // a line a second or two, for those who follow the log
constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002;
constexpr s32 INPUT_HOLD = 4;
constexpr s16 FADE_STEP = 4;
constexpr s16 MENU_APPEAR_STEP = 2;
constexpr u8 MENU_HIDE_COUNTDOWN = 64;
constexpr s32 STICK_SECTORS = 12, STICK_TURNS_TO_HIDE = 3, STICK_WINDOW = 30;
constexpr s8 TITLE_FRAME_INTERVAL = 3, FIELD_FRAME_INTERVAL = 2;

// Logo slides: the file, each picture in its own 1 MiB buffer.
constexpr u32 CREDIT_FILE = 0x1000000, CREDIT_FILE_MAX = 0x100000;
// Slide i decodes to 0x1100000 + i * 0x100000, so fourteen end at 0x1F00000, inside the console's
// 32 MiB. The credit file's 1 MiB ends where they start and stays intact while they fill.
constexpr u32 SLIDE_BUFFERS = 0x1100000, SLIDE_BUFFER = 0x100000, SLIDE_MAX = 14;
constexpr s32 SLIDE_W = 512, SLIDE_H = 448;
constexpr s32 SLIDE_FADE_STEP = 16, SLIDE_HOLD = 30;

constexpr s32 MENU_X = 200, MENU_Y = 288, MENU_SPREAD = 72;
constexpr s32 QUIT_X = 210, QUIT_Y = 372;

PC_OVL_DATA(02) char menu_style[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";
PC_OVL_DATA(02) char quit_text[] = "$zoom11;$shadow+1,+1,000000;$colc8c8c8;SELECT: Quit Game";
PC_OVL_DATA(02) char credit_name[] = "credit.bin";
PC_OVL_DATA(02) char music_name[] = "dovrin\\M-01.adx";
PC_OVL_DATA(02) char textures_name[] = "dovrin\\titleobj.ztx";
PC_OVL_DATA(02) char pictures_name[] = "dovrin\\title.bin";
PC_OVL_DATA(02) char pictures2_name[] = "dovrin\\title2.bin";
PC_OVL_DATA(02) char scene_name[] = "dovrin\\titlebg2.bin";
constexpr u32 TITLE_FILES = 0x1000000;
// The rows' labels by item code.
const char *const row_labels[] = {"New Game", "Load", "HDD Install", "HDD Uninstall"};

u16 real_pressed() { return PadData[0].pressed; }
u16 real_held() { return PadData[0].buttons; }
u16 real_repeated() { return PadData[0].repeat; }

// This game's save folders on a card, listed and counted.
s32 real_card_saves(s32 port) {
  alignas(64) static u8 listing[8192];
  // The buffer is static and serves both ports, so it is wiped per call; the other card's done
  // mark and entries would otherwise be counted again.
  memset(listing, 0, sizeof listing);
  s32 entries = 0;
  const s32 args[4] = {-1, (s32)(uintptr_t)listing, 0, 0};
  if (zglMcRequest(port, ZGL_MC_TEST, args, &entries) < 0) return 0;
  // Polls at most 16 times for the done mark. A refused or unfinished request gives 0, the same as
  // a card without saves.
  for (int i = 0; i < 16 && listing[ZGL_MC_LISTING] != 1; ++i) zglMcMain();
  s32 n = 0;
  if (listing[ZGL_MC_LISTING] == 1)
    for (int i = 0; i < 100; ++i) n += listing[i] == 1;
  return n;
}
s32 real_hdd_save() {
  ZglHddMcRequest r = {-1, nullptr, 0};
  return zglHddMcExist(&r) > 0;
}
s32 real_load_screen() { return MenuFileMain(FILE_SCREEN_LOAD); }
void real_music(s32 on) {
  if (!on) {
    soundSlotsRestart();
    return;
  }
  // Both slots are stopped before titleStartBgm starts its file on slot 0.
  soundSlotStop(0);
  soundSlotStop(1);
  titleStartBgm();
}

TitleCalls real_calls() {
  return {zglSleep,      real_pressed,  real_held,      real_repeated,    padRightStickRotate,
          real_card_saves, real_hdd_save, zglHddMount,  zglCdDiskCheck,   configScreenRun,
          real_load_screen, seVoiceStartDefault, zmodQuitGame, TitleHddInstall, real_music};
}
TitleCalls calls = real_calls();

// The menu's rows by the hard-disk status.
void title_set_rows(TitleState &t) {
  t.rows[0] = TITLE_NEW_GAME;
  t.rows[1] = TITLE_LOAD;
  // Status 1 offers the uninstall, 0 and 2 to 4 the install, and a negative status leaves the row
  // empty. Title's starting cursor relies on Load being row 1.
  t.rows[2] = t.hddStatus == 1 ? TITLE_HDD_UNINSTALL : t.hddStatus >= 0 ? TITLE_HDD_INSTALL : TITLE_ROW_EMPTY;
  t.rows[3] = TITLE_ROW_EMPTY;
}

s32 title_row_count(const TitleState &t) {
  s32 n = 0;
  for (u8 r : t.rows) n += r != TITLE_ROW_EMPTY;
  return n;
}

// The disc in the drive: 1 or 2. Without a game disc the title goes on as
// disc 1 (the start without a disc image reaches the title).
s32 title_disc() {
  const s32 r = calls.disc();
  // Bit 0 stands for disc 1 and bit 1 for disc 2: a check of 2 gives disc 2, while 3 gives disc 1.
  if (r > 0) return (r & 2) && !(r & 1) ? 2 : 1;
  pc_log("title: no game disc in the drive (check %d): disc 1's title", (int)r);
  return 1;
}

void title_print_menu(const TitleState &t) {
  const s32 n = title_row_count(t);
  for (s32 row = 0, shown = 0; row < TITLE_ROWS; ++row) {
    if (t.rows[row] == TITLE_ROW_EMPTY) continue;
    // Up to four rows share a height of 72: three stand at 288, 312 and 336, two at 288 and 324.
    // `shown` counts printed rows, so an empty row leaves no gap, while the cursor is compared
    // with the table's row.
    const s32 y = n > 4 ? MENU_Y + 18 * shown : MENU_Y + MENU_SPREAD * shown / (n > 1 ? n : 1);
    char line[160];
    snprintf(line, sizeof line, "%s%s%s", menu_style, row == t.cursor ? "$colffffff;" : "",
             row_labels[t.rows[row] < 4 ? t.rows[row] : 0]);
    zglFontPrint(MENU_X, y, PRINT_IN_FRONT, line);
    ++shown;
  }
  zglFontPrint(QUIT_X, QUIT_Y, PRINT_IN_FRONT, quit_text);
}

// The menu's visibility: three stick turns within the window hide it, R3
// keeps it hidden, then it appears again.
void title_menu_visibility(TitleState &t, u16 held) {
  const s32 turns = calls.stick_turns(STICK_SECTORS);
  if (t.menuState == TITLE_MENU_SHOWN) {
    // The windows follow one another and do not slide: on the 31st frame the base moves up to the
    // present count. Two turns at the end of one window and one at the start of the next therefore
    // do not hide the menu.
    if (++t.turnWindow > STICK_WINDOW) {
      t.turnWindow = 0;
      t.turnBase = turns;
    }
    if (turns - t.turnBase >= STICK_TURNS_TO_HIDE) {
      t.menuState = TITLE_MENU_HIDDEN;
      t.countdown = MENU_HIDE_COUNTDOWN;
      pc_log("title: menu hidden");
    }
    return;
  }
  // The base keeps up while the menu is away, so turns made then cannot hide it again on its
  // return.
  t.turnBase = turns;
  t.turnWindow = 0;
  if (t.menuState == TITLE_MENU_HIDDEN) {
    // Without R3 the 64 frames run down and the state then climbs by 2 a frame until it counts as
    // shown. Testing for 0 first keeps the countdown from being lowered below 0.
    if (held & ZGL_PAD_R3)
      t.countdown = MENU_HIDE_COUNTDOWN;
    else if (t.countdown == 0 || --t.countdown == 0)
      t.menuState = MENU_APPEAR_STEP;
    return;
  }
  t.menuState = (s16)(t.menuState + MENU_APPEAR_STEP);
  if (t.menuState >= TITLE_MENU_SHOWN) t.menuState = TITLE_MENU_SHOWN;
}

// The title's textures, its pictures after them and the streamed scene
// after those, each on a 64-byte boundary.
void title_files_load(s32 disc) {
  TitleTable &s = titleTable;
  // Starts from an empty table, so a file that fails below leaves zeros and not the last visit's
  // addresses.
  s = TitleTable{};
  s.blocksRead = TITLE_BLOCKS_NONE;
  u32 at = TITLE_FILES;
  titleState.textures = titleState.pictures = 0;
  char *const names[3] = {textures_name, disc == 2 ? pictures2_name : pictures_name, scene_name};
  for (int i = 0; i < 2; ++i) {
    const s32 size = zglCdGetFileSize(names[i]);
    if (size <= 0 || zglCdReadFile(names[i], (void *)(uintptr_t)at, 0, ZGL_CD_SILENT_CALLBACK) < 0) {
      pc_log("title: no %s read: the title goes on without it", names[i]);
      continue;
    }
    (i == 0 ? titleState.textures : titleState.pictures) = at;
    // Reached only after a good read, so a failed file takes no room. 100 bytes at 0x1000000 put
    // the next file at 0x1000080.
    at = (at + (u32)size + 63) & ~63u;
  }
  const s32 size = zglCdGetFileSize(scene_name);
  if (size <= 0) {
    pc_log("title: %s is not on the disc: no background scene", scene_name);
    return;
  }
  // Address and size are in place before the read is queued, since titleTableReadNotify may be
  // called from then on. If the queueing fails, the address goes back to 0.
  s.data = at;
  s.size = (u32)size;
  if (zglCdReadFile(scene_name, (void *)(uintptr_t)at, ZGL_READ_QUEUED, titleTableReadNotify) < 0) {
    pc_log("title: %s cannot be read: no background scene", scene_name);
    s.data = 0;
  }
}

void title_scene_stop() {
  // The scene's queued read may still be running, so it is cancelled before the actors are let go
  // and the state is set back.
  zglCdReadCancel(1);
  ZorvActorPoolInitDefault();
  titleTable.state = TITLE_SCENE_WAITING;
}

}  // namespace

TitleCalls title_real_calls(void) { return real_calls(); }
void title_calls_for_tests(const TitleCalls *c) { calls = c ? *c : real_calls(); }

// Mounts of 1 and -5 both come out as status 1, and -2 to -4 as 2 to 4. Any value not listed gives
// -1, for which title_set_rows offers no hard-disk row.
s32 title_hdd_status(s32 mount) {
  switch (mount) {
    case -5: return 1;
    case -4: return 4;
    case -3: return 3;
    case -2: return 2;
    case 0: return 0;
    case 1: return 1;
    default: return -1;
  }
}

bool title_blocks_open(const u8 *file, u32 size, const char *name, TitleBlocks *out) {
  *out = TitleBlocks{file, size, 0, 0};
  u32 table = 0;
  if (!file || size < 4) {
    pc_log("title: %s holds no offset table (%u bytes)", name, size);
    return false;
  }
  // The file starts with its table's length in bytes, then the 4-byte offsets, then the data on
  // the next 64-byte boundary. A length of 12 means 3 blocks with data at (4 + 12 + 63) & ~63 =
  // 64.
  memcpy(&table, file, 4);
  // `size` is at least 4 here, so size - 4 cannot wrap. A table of 0 bytes passes and gives a
  // count of 0.
  if (table % 4 != 0 || table > size - 4) {
    pc_log("title: %s: its offset table of %u bytes passes the file's %u", name, table, size);
    return false;
  }
  out->count = table / 4;
  out->data = (4 + table + 63) & ~63u;
  return true;
}

bool title_block(const TitleBlocks &t, u32 i, const u8 **at, u32 *length) {
  // The data start may lie past the end of a short file; refusing that here keeps the subtractions
  // of t.size - t.data below from wrapping.
  if (i >= t.count || t.data >= t.size) return false;
  u32 offset = 0, next = t.size - t.data;
  memcpy(&offset, t.file + 4 + 4 * i, 4);
  if (offset >= t.size - t.data) return false;
  // A block ends where the next one begins. With 1000 data bytes and offsets 0, 400 and 900, block
  // 1 is 500 long and the last one 100. A next offset that does not lie above this one, or passes
  // the end, is ignored and the block runs to the file's end. The length is thus at least 1.
  if (i + 1 < t.count) {
    u32 n = 0;
    memcpy(&n, t.file + 4 + 4 * (i + 1), 4);
    if (n > offset && n <= t.size - t.data) next = n;
  }
  *at = t.file + t.data + offset;
  *length = next - offset;
  return true;
}

extern "C" {

TitleState titleState;

s32 hdd_check(void) { return 1; }

// The card check's texts: each after the font's style bytes 0x19 0x03; the
// registered sign is the font's code A4 A5.
#define CARD_SIGN "\xA4\xA5"
#define CARD_KIND "memory card (8MB) (for PlayStation" CARD_SIGN "2)"
const char card_both_full[] = "\x19\x03There is not enough free space on the " CARD_KIND
                              "\nin MEMORY CARD slot 1 and MEMORY CARD slot 2.";
const char card_slot1_full[] = "\x19\x03There is not enough free space on the " CARD_KIND "\nin MEMORY CARD slot 1.";
const char card_slot2_full[] = "\x19\x03There is not enough free space on the " CARD_KIND "\nin MEMORY CARD slot 2.";
const char card_none[] = "\x19\x03No " CARD_KIND "\nin MEMORY CARD slot 1 and MEMORY CARD slot 2.";
const char card_needs_room[] = "\x19\x03\n\nZorvanel Phasel II requires 34KB of free space to\nsave data.";
const char card_go_on[] = "\x19\x03\n\n\nStart game?  CIRCLE button";
const char card_insert[] = "\x19\x03Please insert a " CARD_KIND
                           "\nwith at least 34KB of free space into\nMEMORY CARD slot 1 or MEMORY CARD slot "
                           "2.\n\n\nCROSS button: Cancel";
#undef CARD_KIND
#undef CARD_SIGN
constexpr s32 CARD_ROOM_KB = 33, CARD_TEXT_X = 32, CARD_TEXT_Y = 64;
constexpr u32 SOUND_NO = 0x1000008;

// Calls the card functions directly and not through `calls`, so test doubles put there do not
// change this check.
static void card_query(s32 free_kb[2], s32 saves[2]) {
  for (s32 port = 0; port < 2; ++port) zglMcRequest(port, ZGL_MC_INFO, nullptr, &free_kb[port]);
  for (s32 port = 0; port < 2; ++port) saves[port] = real_card_saves(port);
}

const CardCheckGame title_cards = {
    "title", CARD_ROOM_KB, card_both_full, card_slot1_full, card_slot2_full, card_none, card_needs_room, card_go_on,
    card_insert, CARD_TEXT_X, CARD_TEXT_Y, PRINT_IN_FRONT, card_query, zglFontPrint,
    [] { return PadData[0].pressed; },
    [] { seVoiceStartDefault(SOUND_CONFIRM); },
    [] { seVoiceStartDefault(SOUND_NO); },
};

void mc_check(void) {
  // The outcome in `cards` is not used afterwards: the start goes on whatever the check found.
  for (int i = 0; i < 8; ++i) device_check_sync();
  CardCheckResult cards;
  card_check(title_cards, &cards);
}

// `level` is the picture's brightness and DrawBack takes the darkness: 16 draws the backdrop at
// 112, and 128 draws none.
void logoDrawFadedPicture(const void *picture, s32 level) {
  DrawImage(picture);
  if (level < 128) DrawBack(128 - level);
}

void logoShowSlides(void) {
  u8 *const file = (u8 *)(uintptr_t)CREDIT_FILE;
  const s32 size = zglCdGetFileSize(credit_name);
  if (size <= 0 || (u32)size > CREDIT_FILE_MAX) {
    pc_log(size <= 0 ? "title: %s is not on the disc: no logo slides" : "title: %s passes 1 MiB: no logo slides",
           credit_name);
    return;
  }
  if (zglCdReadFile(credit_name, file, 0, ZGL_CD_SILENT_CALLBACK) < 0) return;
  TitleBlocks t;
  if (!title_blocks_open(file, (u32)size, credit_name, &t)) return;
  u32 slides = t.count > SLIDE_MAX ? SLIDE_MAX : t.count;
  if (t.count > SLIDE_MAX) pc_log("title: %s names %u slides: the first %u are shown", credit_name, t.count, SLIDE_MAX);
  // All the slides are decoded before the first is shown, so no decoding interrupts the fades. A
  // slide that failed keeps false here and is passed over.
  bool decoded[SLIDE_MAX] = {};
  for (u32 i = 0; i < slides; ++i) {
    const u8 *at = nullptr;
    u32 length = 0;
    if (!title_block(t, i, &at, &length)) {
      pc_log("title: %s: slide %u lies outside the file: skipped", credit_name, i);
      continue;
    }
    sJpegInfo info = {};
    info.src = at;
    info.dst = (u8 *)(uintptr_t)(SLIDE_BUFFERS + SLIDE_BUFFER * i);
    info.result = length;
    info.width = SLIDE_W;
    info.height = SLIDE_H;
    if (zglJpegDecode(&info) != 0) {
      pc_log("title: %s: slide %u is no picture it can show: skipped", credit_name, i);
      continue;
    }
    decoded[i] = true;
  }
  for (u32 i = 0; i < slides; ++i) {
    if (!decoded[i]) continue;
    const void *picture = (const void *)(uintptr_t)(SLIDE_BUFFERS + SLIDE_BUFFER * i);
    calls.frame();  // one black frame
    // Eight frames up (16 to 128), 30 held, seven down (112 to 16) and a black one at either end:
    // 47 frames a slide.
    for (s32 level = SLIDE_FADE_STEP; level < 128 + SLIDE_FADE_STEP; level += SLIDE_FADE_STEP) {
      logoDrawFadedPicture(picture, level > 127 ? 128 : level);
      calls.frame();
    }
    pc_log("title: logo slide %u", i);  // shown in full
    for (s32 f = 0; f < SLIDE_HOLD; ++f) {
      logoDrawFadedPicture(picture, 128);
      calls.frame();
    }
    for (s32 level = 112; level > 0; level -= SLIDE_FADE_STEP) {
      logoDrawFadedPicture(picture, level);
      calls.frame();
    }
    calls.frame();
  }
  calls.frame();
  calls.frame();
}

s32 LogoFirst(void) {
  // The clear colour is set before the first frame, so frames in which nothing is drawn come out
  // black.
  zglRenderClearColor(CLEAR_COLOUR);
  zglRenderClearFrame();
  calls.frame();
  mc_check();
  zglFontDebugMode(0);
  logoShowSlides();
  return 0;
}

// Returns the entry word of the game's overlay when a new or loaded game is to start, and 0 in the
// other cases: a declined configuration or load, or a visit to the hard-disk screen.
s32 Title(void) {
  TitleState &t = titleState;
  t = TitleState{};
  // The field leaves the frame's clear to its cameras (depth only): the title clears the picture itself.
  zglRenderClearColor(CLEAR_COLOUR);
  zglRenderClearFrame();
  const s32 card1 = calls.card_saves(0), card2 = calls.card_saves(1), hdd = calls.hdd_save();
  zglFontLoad(1, 0);
  const s32 disc = title_disc();
  pc_log("title: disc %d, saves on card 1 %d, card 2 %d, hard disk %d", (int)disc, (int)card1, (int)card2, (int)hdd);
  t.cursor = card1 > 0 || card2 > 0 || hdd ? 1 : 0;
  t.hddStatus = title_hdd_status(calls.hdd_mount());
  title_set_rows(t);
  title_files_load(disc);
  calls.music(1);
  zglRenderVSyncInterval = TITLE_FRAME_INTERVAL;
  // At 4 a frame the screen fade takes 32 frames to reach 0, and input waits for it.
  t.screenFade = t.spriteFade = 128;
  t.menuState = TITLE_MENU_SHOWN;
  t.hold = INPUT_HOLD;
  // From here a START is read once the menu has faded in (a press before
  // that is not kept).
  pc_log("title: waiting for START");
  bool told = false;
  s32 chosen = -1;
  while (chosen < 0) {
    // The pad is read once a frame, so the menu and its hiding act on the same sample.
    const u16 pressed = calls.pressed(), held = calls.held(), repeated = calls.repeated();
    const bool ready = t.menuState == TITLE_MENU_SHOWN && t.screenFade == 0;
    if (ready && t.hold == 0 && !told) {
      // Said a frame before the menu takes input: a press given after the
      // line is one the menu reads.
      pc_log("title: menu shown, cursor %d", (int)t.cursor);
      told = true;
    } else if (ready && t.hold == 0) {
      if (pressed & (ZGL_PAD_START | ZGL_PAD_CIRCLE)) {
        chosen = t.cursor;
        break;
      }
      const s32 step = (repeated & ZGL_PAD_UP) ? -1 : (repeated & ZGL_PAD_DOWN) ? 1 : 0;
      if (step) {
        // Steps over empty rows. Past either end the cursor stays where it is; unlike the
        // game-over list, this one does not wrap.
        s32 to = t.cursor + step;
        while (to >= 0 && to < TITLE_ROWS && t.rows[to] == TITLE_ROW_EMPTY) to += step;
        if (to >= 0 && to < TITLE_ROWS && to != t.cursor) {
          t.cursor = to;
          calls.sound(SOUND_CURSOR);
          t.hold = INPUT_HOLD;
        }
      } else if (pressed & ZGL_PAD_SELECT) {
        calls.sound(SOUND_CONFIRM);
        pc_log("title: SELECT: quit");
        calls.quit();
      }
    } else if (t.hold > 0) {
      // The hold also runs down during the fade. After a cursor move it makes the menu ignore four
      // frames.
      --t.hold;
    }
    if (t.screenFade > 0) t.screenFade = (s16)(t.screenFade > FADE_STEP ? t.screenFade - FADE_STEP : 0);
    title_menu_visibility(t, held);
    titleRunScene();
    titleDrawFrame();
    if (t.screenFade == 0 && t.menuState == TITLE_MENU_SHOWN) title_print_menu(t);
    calls.frame();
    if (++t.frames % FRAME_LOG_EVERY == 0) pc_log("title: frame %u", (unsigned)t.frames);
  }
  pc_log("title: chose %d", (int)chosen);
  calls.sound(SOUND_CONFIRM);
  zglRenderVSyncInterval = FIELD_FRAME_INTERVAL;
  calls.music(0);
  title_scene_stop();
  calls.frame();
  // Chosen by the row's code and not its number, since row 2 can hold either hard-disk item.
  switch (t.rows[chosen]) {
    case TITLE_NEW_GAME:
      // Must come before the configuration screen: it wipes gameWork, and with it the flag tested
      // two lines on.
      TitleGameInit();
      titleFadeTransition(0);
      calls.config_screen();
      if (gameWork.flags & GAME_FLAG_TO_TITLE) return 0;
      gameWork.nextSceneId = GAME_WORK_NEW_GAME_SCENE;
      gameWork.resume = 0;
      return (s32)main_entry_word(GAME_OVERLAY, GAME_CODE_ADDRESS);
    case TITLE_LOAD:
      TitleGameInit();
      titleFadeTransition(0);
      if (calls.load_screen() != 1) return 0;
      // Set only after TitleGameInit, which clears it, and a successful load. Intermission skips
      // its offer to save while it is 1.
      gameWork.resume = 1;
      return (s32)main_entry_word(GAME_OVERLAY, GAME_CODE_ADDRESS);
    case TITLE_HDD_INSTALL:
    case TITLE_HDD_UNINSTALL:
      if (t.hddStatus >= 0) calls.hdd_screen(t.hddStatus);
      return 0;
    default:
      return 0;
  }
}
PC_CODE_MAP(2, TITLE_CODE_ADDRESS, Title);

void titleStartBgm(void) {
  ZglCdFilePos pos;
  memset(&pos, 0, sizeof pos);
  if (zglCdGetFileData(music_name, &pos) < 0) {
    pc_log("title: %s is not on the disc: no title music", music_name);
    return;
  }
  char key[24];
  // The slot is given a disc position, not a name: first sector and sector count in hex, the count
  // rounded up. With 2048-byte sectors, 5000 bytes at sector 0x1234 give "00001234.00000003".
  snprintf(key, sizeof key, "%08x.%08x", (unsigned)pos.file.lsn,
           (unsigned)((pos.file.size + ZGL_CD_SECTOR_BYTES - 1) / ZGL_CD_SECTOR_BYTES));
  soundSlotSetVolume(0, -1, 0);
  soundSlotStartFile(0, key);
  pc_log("title: music %s from %s", key, music_name);
}

void TitleGameInit(void) {
  // Has to come first: anything stored in gameWork before it is lost, including the flags and
  // `resume`, so callers set theirs afterwards.
  memset(&gameWork, 0, sizeof gameWork);
  zglFlagsInitial();
  menuSceneReset();  // the new game's roster, before the field applies its leader's model
  yg2PathResetAll();
  msgBalanceReset();
  gameWork.nextSceneId = GAME_WORK_NEW_GAME_SCENE;
  pc_log("title: TitleGameInit: next scene %d", (int)gameWork.nextSceneId);
}

void titleFadeTransition(s32 kind) {
  // Kind 0 lets nine frames pass, eight for levels 128 to 16 and one more, and draws nothing
  // itself. Other kinds return at once.
  if (kind != 0) return;
  for (s32 level = 128; level > 0; level -= 16) calls.frame();
  calls.frame();
}

s32 titleGroupMinus2Dummy(void) { return 0; }
void titleFrameHookDummy(void) {}
}

extern "C" void titleDrawFrame(void) {
  const TitleState &t = titleState;
  // The background fades in under the sprite fade, everything under the screen's.
  if (t.spriteFade > 0 && titleTable.state == TITLE_SCENE_RUNNING) DrawBack(t.spriteFade);
  // Drawn last so that it covers the background too. Title lowers this fade; nothing is changed
  // here.
  if (t.screenFade > 0) DrawBack(t.screenFade);
  if (t.pictures || t.textures)
    PC_LOG_ONCE("title: the title's pictures and textures are read; their labels are printed in the font");
}
