/*
 * Runs a visit to the casino: func_00A00070 sets up the view, calls MiniG_Init, then calls
 * MiniG_Main once a frame until the player leaves. Gwork.mode picks the screen; GameModeChange
 * prepares that screen's state before switching, and casino_load reads its files on the first
 * frame that needs them. Reads go through casino_read, which keeps each file inside the space
 * casino_room works out from the file table. Prices, names and sounds come from CASINO.res through
 * ResData, which is null until that file has been accepted.
 */
#include "game1/casino/casino.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/casino/casino_exchange.h"
#include "game1/casino/casino_panel.h"
#include "game1/casino/casino_poker.h"
#include "game1/casino/casino_slot.h"
#include "game1/casino/casino_sprite.h"
#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_BSS(11) CasinoWork Gwork;
// Points into the CASINO.res buffer and owns nothing. The lookups below test it for null, so they
// answer with their refusal value when the file was not loaded.
PC_OVL_BSS(11) CasinoRes *ResData;

namespace {

// The least CASINO.res may hold; a longer file is accepted and a shorter one closes the casino.
constexpr u32 RES_BYTES = sizeof(CasinoRes);
constexpr u32 HEADER_BYTES = 16;
constexpr s32 WAVE_WAIT_FRAMES = 150;
constexpr s32 SEQUENCE_VOLUME = 127;
constexpr const char VERSION_DATE[] = "Nov 24 2002";

// The casino's music: the base name of its .SMD and .SWD under
// "data\sound\smd". Not known here, so no music plays.
constexpr const char CASINO_MUSIC[] = "";
constexpr const char MUSIC_DIR[] = "data\\sound\\smd";
constexpr ps2addr MUSIC_SMD = 0x15A3000, MUSIC_SWD = 0x17A3000;

// The debug grant's flags and amounts.
constexpr u32 GRANT_FLAGS[] = {115, 301, 389, 391};
constexpr s32 GRANT_MONEY = 999999999, GRANT_COINS = 9999000;

// The file table: which files each screen reads, and to which buffer. A
// row without a name is a buffer filled by names made at run time.
struct FileRow {
  // Matches one loaded flag per screen, not per buffer: base.ztx stands in three rows with the
  // same address and is read again for each screen that lists it.
  s32 files;
  const char *name;
  ps2addr buffer;
};
// The first three rows are used by position: read_res takes row 0, load_effect_banks rows 1 and 2.
// The addresses also set the limits for reading, so moving or adding a row changes the space
// casino_room gives to the buffer before it.
const FileRow FILE_TABLE[] = {
    {CASINO_FILES_START, "data\\wendrik\\CASINO.res", CASINO_RES_ADDR},
    {CASINO_FILES_START, "data\\sound\\sed\\Minislot.sed", 0x17A7000},
    {CASINO_FILES_START, "data\\sound\\sed\\Minislot.swd", 0x17B7000},
    {CASINO_FILES_START, nullptr, MUSIC_SMD},
    {CASINO_FILES_START, nullptr, MUSIC_SWD},
    {CASINO_FILES_MENU, "data\\wendrik\\BG.ztx", CASINO_BG_PAGE},
    {CASINO_FILES_MENU, "data\\wendrik\\window.ztx", CASINO_WINDOW_PAGE},
    {CASINO_FILES_SLOT, "data\\wendrik\\slot_1.ztx", 0x1008000},
    {CASINO_FILES_SLOT, "data\\wendrik\\slot_2.ztx", 0x1048800},
    {CASINO_FILES_SLOT, "data\\wendrik\\base.ztx", 0x1089000},
    {CASINO_FILES_SLOT, "data\\wendrik\\w1.ztx", 0x10C9800},
    {CASINO_FILES_SLOT, "data\\wendrik\\help_all.ztx", 0x110A000},
    {CASINO_FILES_POKER, "data\\wendrik\\spade.ztx", 0x128D000},
    {CASINO_FILES_POKER, "data\\wendrik\\clover.ztx", 0x12CD800},
    {CASINO_FILES_POKER, "data\\wendrik\\heart.ztx", 0x130E000},
    {CASINO_FILES_POKER, "data\\wendrik\\dia.ztx", 0x134E800},
    {CASINO_FILES_POKER, "data\\wendrik\\poker_1.ztx", 0x138F000},
    {CASINO_FILES_POKER, "data\\wendrik\\poker_2.ztx", 0x13CF800},
    {CASINO_FILES_EXCHANGE, "data\\wendrik\\base.ztx", 0x1089000},
    {CASINO_FILES_EXCHANGE, "data\\wendrik\\exchange2.ztx", 0x11CB800},
    {CASINO_FILES_SHOP, "data\\wendrik\\exchange1.ztx", 0x120C000},
    {CASINO_FILES_SHOP, "data\\wendrik\\base.ztx", 0x1089000},
    {CASINO_FILES_VIEWER, "data\\wendrik\\dataviewer.ztx", 0x124C800},
    {CASINO_FILES_VIEWER, "data\\wendrik\\sam.ztx", 0x1410000},
    {CASINO_FILES_VIEWER, nullptr, 0x1491000},
    {CASINO_FILES_VIEWER, nullptr, 0x14D1800},
    {CASINO_FILES_VIEWER, nullptr, 0x1512000},
    {CASINO_FILES_VIEWER, nullptr, 0x1552800},
};

// Entry-menu positions: Up, Left, Right, Down.
enum : s32 { MENU_EXCHANGE = 0, MENU_SLOT = 1, MENU_POKER = 2, MENU_LEAVE = 3 };
enum : s32 { MENU_CHOOSING = 0, MENU_SUBMENU = 2 };
// Indexed by menu position, as is MENU_MARKS, so both have to keep the order of the enum.
// SUBMENU_AT has only three rows because leaving opens no window.
const u16 MENU_KEYS[4] = {ZGL_PAD_UP, ZGL_PAD_LEFT, ZGL_PAD_RIGHT, ZGL_PAD_DOWN};
const CasinoRect MENU_MARKS[4] = {{162, 92, 24, 24}, {44, 218, 24, 24}, {336, 218, 24, 24}, {244, 360, 24, 24}};
// Where each position's submenu window opens.
const s32 SUBMENU_AT[3][2] = {{151, 117}, {33, 243}, {325, 243}};
const CasinoRect BG_RECT = {0, 0, 512, 448};

// The text of a viewer picture: its title and caption, supplied with the
// program's data; the release's texts are not known here.
struct ViewerTextRow {
  const char *title;
  const char *info;
};
// With no initialisers the pointers are all null, so the two getters at the end answer with the
// colour strings below.
const ViewerTextRow ViewerText[CASINO_PICTURES] = {};
constexpr const char TITLE_COLOUR[] = "\x0C\xBB\xFF\xE5";
constexpr const char INFO_COLOUR[] = "\x0C\xDE\xB6\xFF";

struct CasinoState {
  s32 menu_position;
  s32 menu_state;
  u8 told_mode, told_sound, told_item, told_row, told_price, told_music;  // logged once a visit
};
PC_OVL_BSS(11) CasinoState cs;

// Casts the number unchanged, so it relies on the console's addresses being usable as addresses in
// this process.
u8 *at(ps2addr a) { return (u8 *)(uintptr_t)a; }

// The start files have no flag and give null, which makes casino_load ignore them; MiniG_Init
// reads them by other means.
s16 *loaded_flag(s32 files) {
  switch (files) {
    case CASINO_FILES_MENU: return &Gwork.loadedEntry;
    case CASINO_FILES_SLOT: return &Gwork.loadedSlot;
    case CASINO_FILES_POKER: return &Gwork.loadedPoker;
    case CASINO_FILES_EXCHANGE: return &Gwork.loadedExchange;
    case CASINO_FILES_SHOP: return &Gwork.loadedShop;
    case CASINO_FILES_VIEWER: return &Gwork.loadedViewer;
    default: return nullptr;
  }
}

void clear_header(ps2addr buffer) {
  const u32 room = casino_room(buffer);
  // An address outside the table has a room of 0, so nothing is written there.
  memset(at(buffer), 0, room < HEADER_BYTES ? room : HEADER_BYTES);
}

// CASINO.res into a zeroed buffer: 1 when it is whole.
s32 read_res() {
  const char *path = FILE_TABLE[0].name;
  // Zeroed first so that bytes beyond the end of the file do not keep data from an earlier use.
  memset(at(CASINO_RES_ADDR), 0, casino_room(CASINO_RES_ADDR));
  const s32 size = casino_read(path, CASINO_RES_ADDR);
  if (size < 0) {
    pc_log("casino: %s cannot be read: the casino cannot run without it, and closes", path);
    return 0;
  }
  // The cast is sound because negative sizes have already returned. A short file is wiped again
  // and ResData stays null, so no lookup reads half a table.
  if ((u32)size < RES_BYTES) {
    memset(at(CASINO_RES_ADDR), 0, casino_room(CASINO_RES_ADDR));
    pc_log("casino: %s is %d bytes, under the %u the casino needs: it closes", path, size, RES_BYTES);
    return 0;
  }
  ResData = (CasinoRes *)at(CASINO_RES_ADDR);
  return 1;
}

void load_effect_banks() {
  zglSoundSendEffect(nullptr, nullptr, 1);
  zglSoundSendEffect(nullptr, nullptr, 2);
  const ps2addr sed = FILE_TABLE[1].buffer, swd = FILE_TABLE[2].buffer;
  // The second file is not tried when the first fails, and neither is sent unless both were read.
  // Missing effects do not stop the casino from opening.
  if (casino_read(FILE_TABLE[1].name, sed) < 0 || casino_read(FILE_TABLE[2].name, swd) < 0) {
    pc_log("casino: its sound effects are not on the disc: the casino plays none");
    return;
  }
  zglSoundSendEffect(at(swd), at(sed), 1);
  // The wait stands between the two sends, so the second does not start straight after the first;
  // its limit is 150 frames.
  zgl_sound_wait_wave_bank(WAVE_WAIT_FRAMES, "casino: the wave bank");
  zglSoundSendEffect(at(swd), at(sed), 2);
}

void grant() {
  // Reads ResData without a check, so it may run only after read_res has succeeded, as MiniG_Init
  // arranges.
  if (!ResData->debugGrant) return;
  pc_log("casino: CASINO.res asks for its debug grant: flags 115, 301, 389 and 391, %d money and %d coins", GRANT_MONEY,
         GRANT_COINS);
  for (u32 f : GRANT_FLAGS) zglFlagsSet1(f, 1);
  dataMoneyBoxInc(GRANT_MONEY);
  AddCoin(GRANT_COINS);
}

bool refused(s32 index, s32 count, u8 &flag, const char *what) {
  // Valid numbers run from 0 to count - 1: with a count of 4, both -1 and 4 are refused. The flag
  // silences only the log; later bad numbers are still refused.
  if (index >= 0 && index < count) return false;
  if (!flag) pc_log("casino: %s %d, outside 0-%d: refused", what, index, count - 1);
  flag = 1;
  return true;
}

const CasinoShopItem *shop_item(s32 item) {
  // A null ResData answers before the range check, so it is not logged as a bad number.
  if (!ResData || refused(item, CASINO_SHOP_ITEMS, cs.told_item, "shop item")) return nullptr;
  return &ResData->shop[item];
}

const CasinoExchangeRow *exchange_row(s32 row) {
  if (!ResData || refused(row, CASINO_EXCHANGE_ROWS, cs.told_row, "exchange row")) return nullptr;
  return &ResData->exchange[row];
}

// Copies N - 1 raw bytes and adds the terminator itself, so a field that fills its whole width
// still becomes a proper string. The field must have that many readable bytes; a null one gives an
// empty string.
template <size_t N>
void copy_field(char (&out)[N], const char *field) {
  if (field) memcpy(out, field, N - 1);
  else memset(out, 0, N - 1);
  out[N - 1] = '\0';
}

s32 price_or_refused(s32 price) {
  // Zero counts as a real price; only negative values turn into CASINO_NOT_FOR_SALE.
  if (price >= 0) return price;
  if (!cs.told_price) pc_log("casino: a price of %d in CASINO.res: not for sale", price);
  cs.told_price = 1;
  return CASINO_NOT_FOR_SALE;
}

// ---- Entry menu (mode 0) ----

void open_screen(s32 mode, s32 sound) {
  RES_SoundEffect(sound);
  GameModeChange(mode);
}

// The open submenu of a position: 1 when the player leaves the casino.
s32 submenu() {
  const s32 pos = cs.menu_position;
  // Leaving has no window: Circle marks the submenu open, and the next frame ends here with 1,
  // which travels through MiniG_Main to stop the loop.
  if (pos == MENU_LEAVE) return 1;
  if (PadData[0].word1.pressed & (ZGL_PAD_LEFT | ZGL_PAD_RIGHT | ZGL_PAD_CROSS)) {
    cs.menu_state = MENU_CHOOSING;
    RES_SoundEffect(CASINO_SE_SUBMENU_CLOSE);
    pc_log("casino: submenu %d closed", pos);
    // The mark is drawn here because entry_menu returned early into this function and will not
    // draw it on the closing frame.
    UtlCurPrint(MENU_MARKS[pos].x, MENU_MARKS[pos].y);
    return 0;
  }
  const s32 x = SUBMENU_AT[pos][0], y = SUBMENU_AT[pos][1];
  if (pos == MENU_EXCHANGE) {
    const s32 was = Gwork.exchangeCursor;
    const s32 chosen = submenu_select(x, y, 3, casino_sprite(CASINO_SPRITE_EXCHANGE_LABEL), &Gwork.exchangeCursor);
    if (Gwork.exchangeCursor != was) pc_log("casino: submenu row %d", Gwork.exchangeCursor);
    // The row is added to both the first mode and the first sound, so the three modes and their
    // three sounds must stay consecutive and in row order. menu_state is not reset here, so coming
    // back to the entry menu finds this submenu still open.
    if (chosen)
      open_screen(CASINO_MODE_EXCHANGE + Gwork.exchangeCursor, CASINO_SE_EXCHANGE + Gwork.exchangeCursor);
    return 0;
  }
  // The chosen level stays in Gwork for the game that opens; GameModeChange clears it only on the
  // way back to the menu.
  const s32 was = Gwork.level;
  const s32 chosen = submenu_select(x, y, 4, casino_sprite(CASINO_SPRITE_LEVEL_LABEL), &Gwork.level);
  if (Gwork.level != was) pc_log("casino: submenu row %d", Gwork.level);
  if (chosen) {
    // Closes the submenu before the switch, so returning from the slot or poker screen shows the
    // plain menu.
    cs.menu_state = MENU_CHOOSING;
    if (pos == MENU_SLOT) open_screen(CASINO_MODE_SLOT, CASINO_SE_SLOT);
    else open_screen(CASINO_MODE_POKER, CASINO_SE_POKER);
  }
  return 0;
}

s32 entry_menu() {
  // casino_load sets this flag even when a read fails, so the block runs once a visit.
  if (!Gwork.loadedEntry) {
    casino_load(CASINO_FILES_MENU);
    Gwork.level = 0;
  }
  // The background goes first, opaque; then the window page and blending are selected, and the
  // marks and submenus drawn afterwards depend on that setting.
  casino_page(CASINO_BG_PAGE);
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_ALWAYS);
  MakeSprite(casino_sprite(CASINO_SPRITE_BG), &BG_RECT);
  casino_page(CASINO_WINDOW_PAGE);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  SetTest(CASINO_TEST_ALWAYS);
  if (cs.menu_state == MENU_SUBMENU) return submenu();
  const u16 pressed = PadData[0].word1.pressed;
  // The first matching key wins in table order, so Up with Right moves to Up.
  for (s32 p = 0; p < 4; ++p)
    if (pressed & MENU_KEYS[p]) {
      cs.menu_position = p;
      RES_SoundEffect(CASINO_SE_MENU_UP + p);
      pc_log("casino: entry menu at %d", p);
      break;
    }
  // Tested after the directions, so a direction and Circle in one frame open the submenu of the
  // new position.
  if (pressed & ZGL_PAD_CIRCLE) {
    cs.menu_state = MENU_SUBMENU;
    RES_SoundEffect(CASINO_SE_SUBMENU_OPEN);
    pc_log("casino: submenu %d open", cs.menu_position);
  }
  UtlCurPrint(MENU_MARKS[cs.menu_position].x, MENU_MARKS[cs.menu_position].y);
  return 0;
}

// ---- The other screens ----

struct ScreenRow {
  s32 files;  // read on the screen's first frame of a visit
  void (*frame)(void);
};
// Indexed by mode. The menu's null frame function must not be called, which is why MiniG_Main
// handles that mode apart. The panel shares the slot's files, so moving between the two reads
// nothing again.
const ScreenRow SCREENS[CASINO_MODES] = {
    {CASINO_FILES_MENU, nullptr},  // the entry menu, which returns whether the player leaves
    {CASINO_FILES_SLOT, slot_main},
    {CASINO_FILES_POKER, casino_poker_main},
    {CASINO_FILES_EXCHANGE, casino_exchange_main},
    {CASINO_FILES_SHOP, casino_shop_main},
    {CASINO_FILES_VIEWER, casino_viewer_main},
    {CASINO_FILES_SLOT, casino_panel_main},
};

}  // namespace

PC_CODE_MAP(11, 0xA00070, func_00A00070);

extern "C" {

void func_00A00070(void) {
  zglRenderClearFrame();
  zglRenderClearColor(0x80000000u);  // black, alpha 128
  zglStudioChange(0);
  if (sCamera *cam = zglStudioGetCamera2(0)) {
    cam->angles = {0.0f, 0.0f, 0.0f, 1.0f};
    cam->position = {0.0f, 1.0f, 8.0f, 1.0f};
  }
  sLightSet *light = nullptr;
  zglStudioGetLight(&light);
  if (light) zglLightSetDefault(light);
  printf("Casino Entry\n");
  // When the set-up fails, the loop is skipped and the casino closes without showing a screen.
  if (MiniG_Init()) {
    s32 done;
    do {
      done = MiniG_Main();
      // One sleep per pass gives each call of MiniG_Main its own frame.
      zglSleep();
    } while (!done);
    zglSleep();
    zglSleep();
  }
  printf("Casino Exit\n");
  zglRenderClearDepth();
}

s32 MiniG_Init(void) {
  zorv_dprintf("work size = %x\n", CASINO_WORK_SIZE);
  // Cleared on each visit so that every screen reads its files again.
  Gwork.loadedEntry = Gwork.loadedSlot = Gwork.loadedPoker = 0;
  Gwork.loadedExchange = Gwork.loadedShop = Gwork.loadedViewer = 0;
  // Clears only the first 16 bytes; the rest of Gwork keeps its contents unless it is set here or
  // in GameModeChange.
  memset(&Gwork, 0, 16);
  // Reset before the read, so a failed read cannot leave the pointer of an earlier visit in use.
  ResData = nullptr;
  if (!read_res()) return 0;
  load_effect_banks();
  casino_play_music(CASINO_MUSIC);
  grant();
  // Starting values only: entering the slot from the menu zeroes both the pay and the line bets
  // through GameModeChange.
  Gwork.slotTotalPay = 5;
  for (s16 i = 0; i < 5; ++i) Gwork.lineBet[i] = i;
  return 1;
}

s32 MiniG_Main(void) {
  const s32 mode = Gwork.mode;
  // The mode indexes SCREENS, so a bad one is caught first; the frame is given up and the menu
  // follows on the next.
  if (mode < 0 || mode >= CASINO_MODES) {
    if (!cs.told_mode) pc_log("casino: screen %d does not exist: back to the entry menu", mode);
    cs.told_mode = 1;
    GameModeChange(CASINO_MODE_MENU);
    return 0;
  }
  // Taken anew each frame, before a screen adds its drawing.
  Pkt = zglPacketGetCurrent();
  s32 leave = 0;
  if (mode == CASINO_MODE_MENU) {
    leave = entry_menu();
  } else {
    // After the first frame this returns at once. `mode` was copied at the top, so a screen that
    // changes Gwork.mode still finishes this frame and the new one starts with the next.
    casino_load(SCREENS[mode].files);
    SCREENS[mode].frame();
  }
  zglFontDebugPrintf(4, 0, "\x0D\x02 Ver %s", VERSION_DATE);
  return leave;
}

void GameModeChange(s32 mode) {
  if (mode < 0 || mode >= CASINO_MODES) {
    if (!cs.told_mode) pc_log("casino: screen %d does not exist: not changed to", mode);
    cs.told_mode = 1;
    return;
  }
  switch (mode) {
    case CASINO_MODE_MENU: Gwork.level = 0; break;
    case CASINO_MODE_SLOT:
      // Coming back from the panel keeps the bets and the help setting; coming from anywhere else
      // starts them afresh. The reels below are reset in both cases.
      if (Gwork.mode != CASINO_MODE_PANEL) {
        memset(Gwork.lineBet, 0, sizeof Gwork.lineBet);
        memset(Gwork.lineUnits, 0, sizeof Gwork.lineUnits);
        Gwork.helpShown = 1;
      }
      memset(Gwork.slotReelPositionTable, 0, sizeof Gwork.slotReelPositionTable);
      memset(Gwork.reelState, 0, sizeof Gwork.reelState);
      Gwork.stopReel = 0;
      Gwork.slotPhase = 0;
      Gwork.slotTotalPay = 0;
      Gwork.doubleMode = Gwork.reelsChanged = Gwork.reelSet = 0;
      break;
    case CASINO_MODE_POKER:
      Gwork.rankTableOff = 0;
      Gwork.pokerState = 0;
      Gwork.dealFixed = 0;
      Gwork.doubleCount = 0;
      break;
    case CASINO_MODE_PANEL: casino_panel_deal(); break;
    default: break;
  }
  // Written last because the slot case has to see the mode being left. casino_panel_deal therefore
  // also runs while the old mode is still in place.
  Gwork.mode = mode;
  pc_log("casino: mode %d", mode);
}

s32 AddCoin(s32 n) {
  // A negative amount adds nothing, so this cannot be used to take coins away.
  if (n < 0) n = 0;
  CasinoSaveArea *area = casino_save_area();
  // Summed in 64 bits so that a large grant cannot overflow before the cap is applied. With the
  // purse 10 below the cap, adding 30 fills it and pays out the other 20 coins at
  // CASINO_MONEY_PER_COIN each.
  const s64 sum = (s64)area->coins + n;
  if (sum > CASINO_COIN_CAP) {
    s64 money = (sum - CASINO_COIN_CAP) * CASINO_MONEY_PER_COIN;
    if (money > (s64)MONEY_MAX) money = MONEY_MAX;  // the counter clamps there anyway
    dataMoneyBoxInc((s32)money);
    area->coins = CASINO_COIN_CAP;
  } else {
    area->coins = (s32)sum;
  }
  return 1;
}

void RES_SoundEffect(s32 number) {
  // The number is an index into the sound table of CASINO.res, not the sound itself; without the
  // file or with a bad number nothing is played.
  if (!ResData || refused(number, CASINO_SOUNDS, cs.told_sound, "sound number")) return;
  const s32 id = ResData->sound[number];
  zorv_dprintf("Sound Req = SE_%.3d:Sound num = %x\n", number, id);
  zglSoundEffectNormalID(id, 0);
}

void RES_SoundEffectStop(s32 number) {
  if (!ResData || refused(number, CASINO_SOUNDS, cs.told_sound, "sound number")) return;
  const s32 id = ResData->sound[number];
  zorv_dprintf("Sound Req = SE_%.3d:Sound Stop num = %x\n", number, id);
  zglSoundEffectStopDirect(id);
}

int zorv_dprintf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = pcgame_vfprintf(nullptr, format, ap);
  va_end(ap);
  return n;
}

s32 RES_ShopDataCoin(s32 item) {
  const CasinoShopItem *e = shop_item(item);
  // A refused item and a negative price give the same answer, so callers have a single value to
  // test.
  return e ? price_or_refused(e->price) : CASINO_NOT_FOR_SALE;
}

const char *Cajino_GetTitle(s32 picture) {
  // A number out of range and a picture without a title both give the colour string, so the result
  // is never null.
  if (picture < 0 || picture >= CASINO_PICTURES || !ViewerText[picture].title) return TITLE_COLOUR;
  return ViewerText[picture].title;
}

const char *Cajino_GetInfo(s32 picture) {
  if (picture < 0 || picture >= CASINO_PICTURES || !ViewerText[picture].info) return INFO_COLOUR;
  return ViewerText[picture].info;
}

}  // extern "C"

void casino_shop_name(s32 item, char (&out)[CASINO_NAME_BYTES + 1]) {
  const CasinoShopItem *e = shop_item(item);
  // A refused item leaves `out` as an empty string, not untouched.
  copy_field(out, e ? e->name : nullptr);
}

void casino_shop_info(s32 item, char (&out)[CASINO_INFO_BYTES + 1]) {
  const CasinoShopItem *e = shop_item(item);
  copy_field(out, e ? e->info : nullptr);
}

s32 casino_exchange_price(s32 row) {
  const CasinoExchangeRow *r = exchange_row(row);
  return r ? price_or_refused(r->price) : CASINO_NOT_FOR_SALE;
}

void casino_exchange_label(s32 row, char (&out)[CASINO_LABEL_BYTES + 1]) {
  const CasinoExchangeRow *r = exchange_row(row);
  copy_field(out, r ? r->label : nullptr);
}

u32 casino_room(ps2addr buffer) {
  bool held = false;
  ps2addr next = CASINO_WORK_END;
  for (const FileRow &r : FILE_TABLE) {
    // Only an address that starts a row counts as a buffer; one in the middle of a buffer gets 0.
    held |= r.buffer == buffer;
    // The nearest higher start ends the buffer: with 0x12CD800 next, 0x128D000 has 0x40800
    // (264192) bytes. Rows sharing one address do not limit each other, and the last buffer runs
    // to CASINO_WORK_END.
    if (r.buffer > buffer && r.buffer < next) next = r.buffer;
  }
  return held ? next - buffer : 0;
}

s32 casino_read(const char *path, ps2addr buffer) {
  const u32 room = casino_room(buffer);
  // No room means the address is not in the table; refusing it keeps a wrong address from
  // overwriting other memory.
  if (!room) {
    pc_log("casino: %s would go to 0x%08x, no buffer of the casino's: not read", path, buffer);
    return -1;
  }
  s32 size = -1;
  const s32 r = zgl_cd_read_within(path, at(buffer), room, &size);
  if (r == -2) pc_log("casino: %s is %d bytes, its buffer at 0x%08x holds %u: not read", path, size, buffer, room);
  // Wipes the start of the buffer after any failure, so the header of an earlier file there is not
  // taken for the one that was asked for.
  if (r < 0) clear_header(buffer);
  return r;
}

void casino_load(s32 files) {
  s16 *flag = loaded_flag(files);
  // Does nothing for a set without a flag or one already read. The flag is set below whatever the
  // reads returned, so a missing file is not tried again until MiniG_Init clears the flags.
  if (!flag || *flag) return;
  for (const FileRow &r : FILE_TABLE)
    if (r.files == files && r.name) casino_read(r.name, r.buffer);
  *flag = 1;
}

CasinoMenuProbe casino_menu_for_tests(void) { return {cs.menu_position, cs.menu_state}; }

void casino_play_music(const char *name) {
  if (!name || !*name) {
    if (!cs.told_music) pc_log("casino: the casino's music is not known in this build: none plays");
    cs.told_music = 1;
    return;
  }
  char smd[ZGL_CD_NAME_MAX], swd[ZGL_CD_NAME_MAX];
  // snprintf returns the length it needed, so a result not below the buffer size means the path
  // was cut short; the music is then given up before any file is read.
  if (snprintf(smd, sizeof smd, "%s\\%s.SMD", MUSIC_DIR, name) >= (int)sizeof smd ||
      snprintf(swd, sizeof swd, "%s\\%s.SWD", MUSIC_DIR, name) >= (int)sizeof swd) {
    pc_log("casino: music \"%.32s...\" has too long a name: none plays", name);
    return;
  }
  // The two files are handled apart, and an empty one is not sent either. Only the .SWD needs the
  // wait for the wave bank.
  if (casino_read(smd, MUSIC_SMD) > 0) zglSoundSendSmd(at(MUSIC_SMD));
  if (casino_read(swd, MUSIC_SWD) > 0) {
    zglSoundSendSwd(at(MUSIC_SWD), -1);
    zgl_sound_wait_wave_bank(WAVE_WAIT_FRAMES, "casino: the wave bank");
  }
  zglSoundSequenceNormal(SEQUENCE_VOLUME);
}
