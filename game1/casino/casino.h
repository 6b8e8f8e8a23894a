// The casino (overlay 11): its entry and start-up, the work record every
// screen shares, the data file CASINO.res, the coin balance in the save
// record, the screen switch and the frame with the entry menu, the sound
// requests and the readers of the casino's files.
#pragma once
#include <cstddef>

#include "game1/world/save_data.h"
#include "platform/console/types.h"

// Screens (Gwork.mode).
enum : s32 {
  CASINO_MODE_MENU = 0,
  CASINO_MODE_SLOT = 1,
  CASINO_MODE_POKER = 2,
  CASINO_MODE_EXCHANGE = 3,
  CASINO_MODE_SHOP = 4,
  CASINO_MODE_VIEWER = 5,
  CASINO_MODE_PANEL = 6,
  CASINO_MODES = 7,
};

// Casino sound numbers of the entry menu (entries of CASINO.res's table).
enum : s32 {
  CASINO_SE_MENU_UP = 0,  // Up, Left, Right, Down: 0-3
  CASINO_SE_SUBMENU_OPEN = 4,
  CASINO_SE_SUBMENU_UP = 5,
  CASINO_SE_SUBMENU_DOWN = 6,
  CASINO_SE_SUBMENU_CLOSE = 8,
  CASINO_SE_EXCHANGE = 9,  // coin exchange, prize shop, picture viewer: 9-11
  CASINO_SE_SLOT = 12,
  CASINO_SE_POKER = 13,
};

constexpr s32 CASINO_SOUNDS = 256;
constexpr s32 CASINO_SHOP_ITEMS = 51;
constexpr s32 CASINO_EXCHANGE_ROWS = 4;
constexpr u32 CASINO_NAME_BYTES = 40, CASINO_INFO_BYTES = 80, CASINO_LABEL_BYTES = 28;
constexpr s32 CASINO_COIN_CAP = 9999999;
constexpr s32 CASINO_MONEY_PER_COIN = 8;
constexpr s32 CASINO_PICTURES = 30;

// ---- CASINO.res, read whole at 0x1000000 ----
struct CasinoShopItem {
  s32 price;  // coins
  char name[CASINO_NAME_BYTES];
  char info[CASINO_INFO_BYTES];
};
static_assert(sizeof(CasinoShopItem) == 124);

struct CasinoExchangeRow {
  s32 price;  // money
  char label[CASINO_LABEL_BYTES];
};
static_assert(sizeof(CasinoExchangeRow) == 32);

struct CasinoRes {
  s32 modeDuration;  // frames of the slot's double mode and of a special reel set
  s32 reelSpeed;     // 1/64 of a symbol a frame
  CasinoShopItem shop[CASINO_SHOP_ITEMS];
  CasinoExchangeRow exchange[CASINO_EXCHANGE_ROWS];
  s32 sound[CASINO_SOUNDS];  // effect id of casino sound number i
  s32 debugGrant;            // non-zero: start-up gives flags, money and coins
};
static_assert(offsetof(CasinoRes, reelSpeed) == 4);
static_assert(offsetof(CasinoRes, shop) == 8);
static_assert(offsetof(CasinoRes, exchange) == 6332);
static_assert(offsetof(CasinoRes, sound) == 6460);
static_assert(offsetof(CasinoRes, debugGrant) == 7484);
static_assert(sizeof(CasinoRes) == 7488);

constexpr ps2addr CASINO_RES_ADDR = 0x1000000;
// The casino's arena: CASINO.res and every buffer of the file table.
constexpr u32 CASINO_WORK_SIZE = 0x7CF000;
constexpr ps2addr CASINO_WORK_END = CASINO_RES_ADDR + CASINO_WORK_SIZE;

// ---- The casino area of the save record (256 bytes at 86,416) ----
struct CasinoSaveArea {
  u8 bought[CASINO_SHOP_ITEMS];  // prize-shop item e bought (1); 0 and 1 never set
  u8 unused51[29];
  s32 coins;  // 0 .. 9,999,999
  u8 unused84[172];
};
static_assert(sizeof(CasinoSaveArea) == 256);
static_assert(offsetof(CasinoSaveArea, coins) == SAVE_COINS_AT);
static_assert(offsetof(sSaveData, casino) == 86416);
static_assert(sizeof(CasinoSaveArea) == sizeof(sSaveData::casino));

inline CasinoSaveArea *casino_save_area(void) { return (CasinoSaveArea *)SaveData.casino; }

// ---- Gwork ----
// One slot line's result of the last spin.
struct LineResult {
  s16 symbol[3];
  s16 prize;     // per coin, after doubling and halving; 0 for a losing line
  s16 special;   // 0-3
  s16 wildUsed;  // 0 when the three symbols are equal
};
static_assert(sizeof(LineResult) == 12);

// One of the nine-panel game's panels.
struct PanelRecord {
  s16 strip;     // 0-19, -1 before the deal
  s16 position;  // 0-1007 pixels along the strip
  s16 state;     // 0 turning, 1 stopped, 2 stopping, 3 out
  s16 stopStep;
};
static_assert(sizeof(PanelRecord) == 8);

struct CasinoWork {
  s32 exchangeCursor;  // exchange submenu row: 0 coins, 1 shop, 2 viewer
  s32 mode;            // CASINO_MODE_*
  s32 level;           // level submenu row 0-3
  s32 slotReelPositionTable[3];
  s32 reelState[3];
  s32 stopStep[3];
  s32 stopReel;
  s32 lineCursor;
  s32 helpShown;
  s16 reelSet;
  s16 doubleMode;
  s16 reelsChanged;
  s16 modeTimer;
  s32 slotPhase;  // 0 betting, 1 reels turning, 2 paying out
  s16 slotTotalPay;
  s16 lineBet[5];
  s16 lineUnits[5];
  LineResult lineResult[5];
  s32 slotPayoutAmount;  // also the nine-panel game's stake
  s32 bonusPending;
  u32 effectState;
  s32 panelHelpShown;
  s32 panelHits;  // -1 after a miss
  s16 panelCursor;
  s16 panelPhase;
  s16 panelTime;
  PanelRecord ngReelStatusWork[9];
  s16 used[52];
  s16 hand[5];
  s32 rankTableOff;
  u32 pokerState;
  s32 dealFixed;
  s32 doubleCount;
  s16 exchangeMark[5];
  s16 sorted[5];
  s32 handRank;
  s32 guessLow;
  s32 pot;
  s32 potShown;
  s32 viewX, viewY;
  s32 viewerList[CASINO_PICTURES];
  s16 loadedEntry, loadedSlot, loadedPoker, loadedExchange, loadedShop, loadedViewer;
};
static_assert(offsetof(CasinoWork, mode) == 4);
static_assert(offsetof(CasinoWork, level) == 8);
static_assert(offsetof(CasinoWork, slotReelPositionTable) == 12);
static_assert(offsetof(CasinoWork, reelSet) == 60);
static_assert(offsetof(CasinoWork, slotTotalPay) == 72);
static_assert(offsetof(CasinoWork, lineResult) == 94);
static_assert(offsetof(CasinoWork, slotPayoutAmount) == 156);
static_assert(offsetof(CasinoWork, ngReelStatusWork) == 182);
static_assert(offsetof(CasinoWork, rankTableOff) == 368);
static_assert(offsetof(CasinoWork, viewerList) == 428);
static_assert(offsetof(CasinoWork, loadedEntry) == 548);
static_assert(sizeof(CasinoWork) == 560);

// What the casino reads its files for (each screen's loaded flag records
// its files being in memory).
enum : s32 {
  CASINO_FILES_START = 0,
  CASINO_FILES_MENU,
  CASINO_FILES_SLOT,
  CASINO_FILES_POKER,
  CASINO_FILES_EXCHANGE,
  CASINO_FILES_SHOP,
  CASINO_FILES_VIEWER,
};

// Entry-menu buffers the sprite layer draws from.
constexpr ps2addr CASINO_BG_PAGE = 0x114A800, CASINO_WINDOW_PAGE = 0x118B000;

extern "C" {
extern CasinoWork Gwork;
// CASINO.res once start-up has read it whole; null before, or when it could not be used.
extern CasinoRes *ResData;

// The casino (overlay 11 loaded); returns when the player leaves.
void func_00A00070(void);
// Start-up: 1, or 0 when CASINO.res is missing or short (nothing else done).
s32 MiniG_Init(void);
// One frame: 1 when the player leaves.
s32 MiniG_Main(void);
void GameModeChange(s32 mode);
// Adds n coins up to the cap; the excess becomes money at 8 a coin. 1.
s32 AddCoin(s32 n);
void RES_SoundEffect(s32 number);
void RES_SoundEffectStop(s32 number);
// The casino's debug print: printf's formats, to standard error.
int zorv_dprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Prize-shop item e's price in coins; for an item outside 0-50 or a
// negative price, one no balance reaches.
s32 RES_ShopDataCoin(s32 item);
// Picture n's title and caption (font colour code first).
const char *Cajino_GetTitle(s32 picture);
const char *Cajino_GetInfo(s32 picture);
}

// A price no balance reaches: what refused shop items and exchange rows cost.
constexpr s32 CASINO_NOT_FOR_SALE = 0x7FFFFFFF;

// Item e's name and description, cut to their fields; empty outside 0-50.
void casino_shop_name(s32 item, char (&out)[CASINO_NAME_BYTES + 1]);
void casino_shop_info(s32 item, char (&out)[CASINO_INFO_BYTES + 1]);
// Exchange row r's price in money (CASINO_NOT_FOR_SALE outside 0-3) and label.
s32 casino_exchange_price(s32 row);
void casino_exchange_label(s32 row, char (&out)[CASINO_LABEL_BYTES + 1]);

// Reads `path` whole into `buffer`, a buffer of the casino's file table,
// within the room up to the table's next buffer: its size, or a negative
// value with the header words cleared (logged when it does not fit).
s32 casino_read(const char *path, ps2addr buffer);
// The room of a buffer of the table (0 for an address it does not hold).
u32 casino_room(ps2addr buffer);
// Reads the files of CASINO_FILES_* once a visit (its loaded flag set).
void casino_load(s32 files);
// Music `name` of "data\sound\smd": sequence and wave bank sent, started at 127.
void casino_play_music(const char *name);

// The entry menu's position (0 Up ... 3 Down) and sub-state (0 choosing, 2 a
// submenu open).
struct CasinoMenuProbe {
  s32 position, state;
};
CasinoMenuProbe casino_menu_for_tests(void);
