// The shop screen: buying and selling items, weapons, accessories, ammo,
// V.A.V.E. units and cards, and V.A.V.E. tuning (FHP restore, new frames
// and generators). shopdata.bin holds one 368-byte record of ids per shop;
// a state machine advanced once a frame trades, thirteen window tasks show
// it.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 SHOP_RECORD_BYTES = 368, SHOP_FILE_ROOM = 8192;
constexpr s32 SHOP_LIST_IDS = 20, SHOP_UNIT_IDS = 4, SHOP_CATEGORIES = 9;
// Categories; 18 and 19 name the frame and generator lists.
enum : s32 { SHOP_CARDS = 8, SHOP_UNITS = 7, SHOP_FRAMES = 18, SHOP_ENGINES = 19 };
enum : s32 { SHOP_BUY = 0, SHOP_SELL = 1, SHOP_TUNE = 2, SHOP_QUIT = 3 };

enum : u8 {
  SHOP_TOP = 32,
  SHOP_BUY_LIST = 48,
  SHOP_SELL_LIST = 144,
  SHOP_QUANTITY = 160,
  SHOP_YES_NO = 162,
  SHOP_DONE = 164,
  SHOP_TUNING = 192,
  SHOP_RESTORE_UNIT = 194,
  SHOP_RESTORE_YES_NO = 196,
  SHOP_RESTORED = 198,
  SHOP_PART = 208,
  SHOP_FIT_UNIT = 210,
  SHOP_FIT_YES_NO = 212,
  SHOP_FITTED = 214,
  SHOP_LEAVING = 240,
  SHOP_CLOSED = 255,
};

// The current shop's record: 184 ids, 0 ends a list early.
struct ShopDataRecord {
  u16 items[20], cha_weapons[20], cha_accessories[20], cha_ammo[20];
  u16 vave_weapons[20], vave_accessories[20], vave_ammo[20];
  u16 frames[20], engines[20];
  u16 units[4];
};
static_assert(sizeof(ShopDataRecord) == SHOP_RECORD_BYTES);
static_assert(offsetof(ShopDataRecord, units) == 360);

struct sMenuShopWork {
  u8 state;
  u8 flags;  // bit 0 the state's first frame, bit 4 top menu entered or a sale
  u8 request;
  u8 delay;
  u16 mask;  // bit c: category c has something to trade
  u8 trade;  // top menu cursor
  u8 category;
  u8 quantity;
  u8 yes_no;
  u8 held;
  u8 equipped;
  u8 tune_row;
  u8 buy_disabled;
  s32 select;  // list selection, -1 none
  s32 key;     // kind << 16 | id
  s32 model_refresh;
  alignas(8) s64 money;
  s16 unit;  // chosen V.A.V.E.
  s16 part;
  u8 tuning;  // tuning available
  u8 vave_count;
  u8 member_count;
  u8 vave_cursor;
  u8 frame_flag;  // 1 frames, 0 generators
  u8 model_on;
  s16 vaves[8];
  s16 members[8];
  u8 pad[46];
};
static_assert(sizeof(sMenuShopWork) == 128);
static_assert(offsetof(sMenuShopWork, select) == 16);
static_assert(offsetof(sMenuShopWork, money) == 32);

struct sShopNumberRule {
  s32 limit, price, sound, minimum;
};

extern "C" {
extern ShopDataRecord ShopData;
extern sMenuShopWork MenuShopWork;
extern s16 MenuShopPara[7], MenuShopPara2[7];

// Runs the shop screen until it is closed.
void MenuShopMain(s32 shop);
void MenuShopCore(s32 ignored);
void MenuShopInfoSet(void);
void MenuShopSortSet(s32 slot, s32 category);
s32 MenuShopListChange00(s32 ignored);
s32 MenuShopListChange01(s32 ignored);
void MenuShopListColorChange(s32 slot, s32 mode);
s32 MenuShopNoSaleCheck(u32 key);
s32 subMenuShopEquipCheck(u32 key, s32 ignored);
void MenuShopVaveListChange(void);
void MenuShopParaSet(s32 what);
void MenuShopParaSet2(s32 id, s32 slot);
// `steps` changes of the quantity by one within the rule; the first change
// plays sound 3.
void subMenuShopNumerInc(sShopNumberRule *rule, s32 steps);
void subMenuShopNumerDec(sShopNumberRule *rule, s32 steps);
}

// The parts of the screen the tests drive without the field: the shop's
// record copied and its work set up (false: the shop closes at once), and
// the windows' frame.
bool shop_open(s32 shop, const u8 *file, s32 bytes);
// The thirteen window tasks in their order, each run by tskTskMain3.
constexpr s32 SHOP_WINDOWS = 13;
struct sTaskList;
void shop_window_task_create(sTaskList *tasks, s32 window);
// The item, frame and generator lists' window.
struct WindowSP;
WindowSP *list_window(void);
// The kept list cursors: trade mode x 9 + category, 18 frames, 19
// generators; null for others.
struct sWindowSPKeep;
sWindowSPKeep *shop_keep(s32 n);
void shop_windows_frame(void);
void shop_windows_reset(void);
s32 shop_last_sound(void);
void shop_sound(s32 n);

// What the windows show, for the tests.
struct sShopView {
  const char *title;
  const char *info;
  bool bullet_panel;
  s32 bullet_id;
  s32 model_unit;  // the V.A.V.E. the model display shows, 0 none
  u8 face_level[8];  // 128 bright, 64 dim, per listed unit
  s32 faces;
  s64 total, result;  // the trade calculation
  bool para_on;
  u8 para_colour[7];  // the compared value's red byte: 80 higher, 144 lower, 128 same
};
const sShopView &shop_view(void);
