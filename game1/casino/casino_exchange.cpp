// The exchange submenu's three screens: the coin exchange, the prize shop
// and the picture viewer; each returns to the entry menu with Cross.
#include "game1/casino/casino_exchange.h"

#include <cstdio>
#include <cstring>

#include "game1/casino/casino.h"
#include "game1/casino/casino_sprite.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Runs one frame at a time of three screens of the casino: buying coins with money, spending coins
// on prizes, and looking at the pictures bought. Each main function draws its page, reads pad 0,
// acts on the input and, on leaving, hands control back through GameModeChange. The shop and the
// viewer work from index lists that are rebuilt whenever their "current" flag is 0, so whatever
// changes or leaves a list must clear that flag. The screens are tied together by the save record:
// the exchange raises the coin balance, the shop lowers it and sets bought flags, and the viewer
// lists the pictures whose flags are set.
constexpr u32 FONT_DEPTH = 0xFF00;
constexpr ps2addr EXCHANGE_PAGE = 0x11CB800, SHOP_PAGE = 0x120C000, VIEWER_PAGE = 0x124C800, THUMB_PAGE = 0x1410000;
constexpr ps2addr PICTURE_PAGES[4] = {0x1491000, 0x14D1800, 0x1512000, 0x1552800};
const CasinoRect FULL = {0, 0, 512, 448};

// Casino sound numbers of the three screens.
enum : s32 {
  SE_EXCHANGE_UP = 14, SE_EXCHANGE_DOWN = 15, SE_EXCHANGE_BOUGHT = 16, SE_EXCHANGE_REFUSED = 17, SE_EXCHANGE_LEAVE = 18,
  SE_SHOP_UP = 19, SE_SHOP_DOWN = 20, SE_SHOP_DELIVERED = 21, SE_SHOP_REFUSED = 22, SE_SHOP_LEAVE = 23,
  SE_VIEWER_UP = 24, SE_VIEWER_DOWN = 25, SE_VIEWER_OPEN = 26, SE_VIEWER_LEAVE = 27, SE_VIEWER_CLOSE = 28,
};

// The exit takes the index just past the last price row, 4, so it has a cursor position below but
// no entry in EXCHANGE_COINS.
constexpr s32 EXCHANGE_EXIT = CASINO_EXCHANGE_ROWS;
const s32 EXCHANGE_COINS[CASINO_EXCHANGE_ROWS] = {10, 100, 500, 1000};
const s32 EXCHANGE_CURSOR[CASINO_EXCHANGE_ROWS + 1][2] = {{240, 64}, {240, 88}, {240, 112}, {240, 136}, {384, 208}};

constexpr s32 LIST_ROWS = 8;
// Shop items whose first picture unlocks viewer picture item - 6.
constexpr s32 FIRST_PICTURE_ITEM = 6;
// The wide pictures (four pages side by side in two columns).
const u8 fileinfo[CASINO_PICTURES] = {0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1,
                                      0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0};
constexpr s32 PAGE_W = 578, PAGE_H1 = 512, PAGE_H2 = 448;
// Lowest picture offsets. At x -578 the second 578-wide column starts at the screen's left edge;
// at y -592 the bottom of the 512 + 448 = 960 high picture stands at 368, above the key help drawn
// from 381.
constexpr s32 VIEW_X_MIN = -578, VIEW_Y_MIN = -592;

// In both lists "first" is the list index shown in the top row and "row" the cursor's row in the
// window, so first + row is the selected index. A "current" flag of 0 asks for a rebuild on the
// next frame.
struct ExchangeState {
  s32 exchange_cursor;
  u8 shop_current;
  s32 shop_first, shop_row;
  u8 viewer_current, viewer_open;
  s32 viewer_count, viewer_first, viewer_row;
};
PC_OVL_BSS(11) ExchangeState xs;
// The items on offer, ascending, and their count.
PC_OVL_BSS(11) s32 shpmenu_work[CASINO_SHOP_ITEMS];
PC_OVL_BSS(11) s32 MenuNum;
// The picture whose pages are in memory; kept across the viewer's visits.
PC_OVL_DATA(11) s32 viewer_loaded = -1;

void print(s32 x, s32 y, const char *text, u32 depth = FONT_DEPTH) { zglFontPrint(x, y, depth, text); }

void background(ps2addr page, s32 sprite) {
  casino_page(page);
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_ALWAYS);
  MakeSprite(casino_sprite(sprite), &FULL);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
}

// Changes the blend for the digits and puts it back to CASINO_DRAW_BLEND, which the drawing after
// it expects.
void balances(bool money) {
  SetDrawStatus(CASINO_DRAW_SOURCE_FIX, 96);
  if (money) DecPrint2(dataMoneyBoxChk(), -1, 230, 260, 0);
  DecPrint2(casino_save_area()->coins, -1, 468, 260, 0);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
}

bool bought(s32 item) { return item >= 0 && item < CASINO_SHOP_ITEMS && casino_save_area()->bought[item]; }

// ---- Coin exchange ----

void exchange_buy(s32 row) {
  const s32 price = casino_exchange_price(row);
  // The price is taken before the coin balance is looked at, so the branch for a full balance has
  // to pay it back.
  if (price == CASINO_NOT_FOR_SALE || !dataMoneyBoxDec(price)) {
    RES_SoundEffect(SE_EXCHANGE_REFUSED);
    return;
  }
  // Only a balance already at the cap is refused. At 9,999,998 a purchase of 1000 still goes
  // through, and AddCoin deals with the part over the cap.
  if (casino_save_area()->coins <= CASINO_COIN_CAP - 1) {
    AddCoin(EXCHANGE_COINS[row]);
    RES_SoundEffect(SE_EXCHANGE_BOUGHT);
    pc_log("casino: exchange row %d: %d money for %d coins, balance %d", row, price, EXCHANGE_COINS[row],
           casino_save_area()->coins);
  } else {
    dataMoneyBoxInc(price);
    RES_SoundEffect(SE_EXCHANGE_REFUSED);
  }
}

// ---- Prize shop ----

bool offered(s32 item) {
  // Items 0 and 1 are on sale at all times, so the list is never empty after a rebuild. Items 2-35
  // sell once; 36-38 depend on a game flag alone and can be bought again; 39-50 need their flag
  // and sell once.
  if (item <= 1) return true;
  if (item <= 35) return !bought(item);
  if (item <= 37) return zglFlagsGet1(115) != 0;
  if (item == 38) return zglFlagsGet1(301) != 0;
  if (item <= 49) return zglFlagsGet1(389) && !bought(item);
  return zglFlagsGet1(391) && !bought(item);
}

// Fills shpmenu_work in ascending item order; at most 51 items pass, which is the array's size.
// The scroll position is left alone, and shop_scroll brings it back into range in the same frame.
void shop_rebuild() {
  MenuNum = 0;
  for (s32 e = 0; e < CASINO_SHOP_ITEMS; ++e)
    if (offered(e)) shpmenu_work[MenuNum++] = e;
  xs.shop_current = 1;
}

// One each of the inventory items; false when every one is at 99.
bool deliver_items(const s32 *items, s32 n) {
  bool any = false;
  // The |= has no short circuit, so each item is tried even after one succeeds. A set of which
  // just one item could be added counts as delivered and keeps its full price.
  for (s32 i = 0; i < n; ++i) any |= dataBoxInc(ITEM_KIND_ITEM, items[i]) != 0;
  return any;
}

// The item handed over; false when it was refused (the counters full).
bool deliver(s32 item) {
  static const s32 SET0[] = {1, 5, 10, 12}, SET1[] = {16, 36};
  switch (item) {
    case 0: return deliver_items(SET0, 4);
    case 1: return deliver_items(SET1, 2);
    case 2: return dataAccBoxInc(100) != 0;
    case 3: return dataAccBoxInc(109) != 0;
    case 4: return dataBoxInc(ITEM_KIND_ITEM, 11) != 0;
    case 5: return dataBoxInc(ITEM_KIND_ITEM, 18) != 0;
    default: break;
  }
  if (item < 36) return true;  // a viewer picture: the bought flag unlocks it
  // Items 36-38 become event items 53-55 and items 39-50 become 41-52, so the two ranges meet
  // without overlapping.
  return dataBoxInc(ITEM_KIND_EVENT, item <= 38 ? item + 17 : item + 2) != 0;
}

void shop_buy(s32 item) {
  CasinoSaveArea *area = casino_save_area();
  const s32 price = RES_ShopDataCoin(item);
  // An item that is not for sale costs 0x7FFFFFFF, above the 9,999,999 cap, so this test refuses
  // it too.
  if (price > area->coins) {
    RES_SoundEffect(SE_SHOP_REFUSED);
    return;
  }
  area->coins -= price;
  if (!deliver(item)) {
    // The flag waits for the delivery, so a refused item stays on offer.
    area->coins += price;
    RES_SoundEffect(SE_SHOP_REFUSED);
    pc_log("casino: shop item %d refused: its counter is full, %d coins back", item, price);
    return;
  }
  // Items 0 and 1 get no flag and the list stays as it is. For the others the list is rebuilt next
  // frame; the cursor keeps its row, which then usually holds the item that followed.
  if (item >= 2) {
    area->bought[item] = 1;
    xs.shop_current = 0;
    // When the bought item was the only one in the window, the shorter list would leave the window
    // empty. With 10 items and first 9, the rebuilt list ends at index 8, so first moves to 8.
    if (MenuNum - xs.shop_first == 1 && xs.shop_first > 0) --xs.shop_first;
  }
  // Items 3-5 and those from 36 up are handed over without a casino sound here.
  if (item <= 2 || (item >= FIRST_PICTURE_ITEM && item < 36)) RES_SoundEffect(SE_SHOP_DELIVERED);
  pc_log("casino: shop item %d bought for %d coins, balance %d", item, price, area->coins);
}

// Moves first or row freely and then clamps both. With 10 items, Down on row 7 raises first to 2;
// the next Down makes row 8, and 2 + 8 > 9 sets it back to 7. The clamps must also run on frames
// without input, since a purchase may have shortened the list.
void shop_scroll(const sPadButtons &pad) {
  if (pad.repeat & ZGL_PAD_UP) {
    RES_SoundEffect(SE_SHOP_UP);
    if (xs.shop_row > 0) --xs.shop_row;
    else --xs.shop_first;
  } else if (pad.repeat & ZGL_PAD_DOWN) {
    RES_SoundEffect(SE_SHOP_DOWN);
    if (xs.shop_row == LIST_ROWS - 1 && xs.shop_first + LIST_ROWS < MenuNum) ++xs.shop_first;
    else ++xs.shop_row;
  }
  if (xs.shop_first < 0) xs.shop_first = 0;
  if (xs.shop_first + xs.shop_row > MenuNum - 1) xs.shop_row = MenuNum - 1 - xs.shop_first;
  if (xs.shop_row < 0) xs.shop_row = 0;
}

// Clearing shop_current makes the next visit rebuild the list, so game flags that changed in
// between are taken in.
void shop_leave(s32 sound) {
  xs.shop_current = 0;
  xs.shop_first = xs.shop_row = 0;
  GameModeChange(CASINO_MODE_MENU);
  RES_SoundEffect(sound);
}

// ---- Picture viewer ----

void viewer_rebuild() {
  // Turns bought flags into picture numbers: with only items 6 and 9 bought the list is 0, 3.
  // Items 6-35 give at most 30 entries, the size of viewerList.
  xs.viewer_count = 0;
  for (s32 p = 0; p < CASINO_PICTURES; ++p)
    if (bought(FIRST_PICTURE_ITEM + p)) Gwork.viewerList[xs.viewer_count++] = p;
  xs.viewer_current = 1;
}

// Each move is checked before it is made, so no clamp follows. With 10 pictures and the cursor on
// row 7, first can rise to 2, where 2 + 7 is the last index. The sound plays even when nothing
// moves.
void viewer_scroll(const sPadButtons &pad) {
  if (pad.repeat & ZGL_PAD_UP) {
    RES_SoundEffect(SE_VIEWER_UP);
    if (xs.viewer_row > 0) --xs.viewer_row;
    else if (xs.viewer_first > 0) --xs.viewer_first;
  } else if (pad.repeat & ZGL_PAD_DOWN) {
    RES_SoundEffect(SE_VIEWER_DOWN);
    if (xs.viewer_row == LIST_ROWS - 1) {
      if (xs.viewer_first + LIST_ROWS - 1 < xs.viewer_count - 1) ++xs.viewer_first;
    } else if (xs.viewer_first + xs.viewer_row + 1 < xs.viewer_count) {
      ++xs.viewer_row;
    }
  }
}

// File names count from 1: picture 4 is wide and reads 05_W1 to 05_W4, while picture 0 reads 01_Y1
// and 01_Y2.
void viewer_load(s32 picture) {
  const bool wide = fileinfo[picture] != 0;
  const char *const tall_pages[] = {"Y1", "Y2"}, *const wide_pages[] = {"W1", "W2", "W3", "W4"};
  const s32 pages = wide ? 4 : 2;
  for (s32 i = 0; i < pages; ++i) {
    char path[64];
    snprintf(path, sizeof path, "%s\\%.2d_%s.ztx", "data\\wendrik", picture + 1, wide ? wide_pages[i] : tall_pages[i]);
    if (casino_read(path, PICTURE_PAGES[i]) < 0) pc_log("casino: picture %d: its page %s could not be read", picture, path);
  }
  // Set even when a page failed to read; otherwise picture_view would call this again on every
  // frame.
  viewer_loaded = picture;
  Gwork.viewX = Gwork.viewY = 0;
}

// Of the two sticks' deflections on one axis, the larger.
s32 larger(s8 a, s8 b) { return (a < 0 ? -a : a) >= (b < 0 ? -b : b) ? a : b; }

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Reopening the picture already in memory skips the load and so keeps its scroll position.
void picture_view(s32 picture) {
  if (picture != viewer_loaded) viewer_load(picture);
  const bool wide = fileinfo[picture] != 0;
  const sPadData &pad = PadData[0];
  // Halving rounds toward zero, so a deflection of 1 either way moves nothing.
  const s32 dy = larger(pad.stick_dz[ZGL_PAD_LY], pad.stick_dz[ZGL_PAD_RY]) / 2;
  Gwork.viewY = clamp(Gwork.viewY - dy, VIEW_Y_MIN, 0);
  if (wide) {
    const s32 dx = larger(pad.stick_dz[ZGL_PAD_LX], pad.stick_dz[ZGL_PAD_RX]) / 2;
    Gwork.viewX = clamp(Gwork.viewX - dx, VIEW_X_MIN, 0);
  }
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_ALWAYS);
  for (s32 i = 0; i < (wide ? 4 : 2); ++i) {
    // Pages run down the first column and then the second: page 1 is bottom left, page 2 top
    // right. A tall picture uses the first column only, and its viewX stays at the 0 set by
    // viewer_load.
    const s32 column = i / 2, row = i % 2;
    casino_page(PICTURE_PAGES[i]);
    const CasinoRect r = {Gwork.viewX + PAGE_W * column, Gwork.viewY + PAGE_H1 * row, PAGE_W, row ? PAGE_H2 : PAGE_H1};
    MakeSprite(casino_sprite(CASINO_SPRITE_PICTURE_PAGE), &r);
  }
  casino_page(VIEWER_PAGE);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  const CasinoRect help = {17, 381, 480, 64};
  MakeSprite(casino_sprite(CASINO_SPRITE_VIEWER_KEYS), &help);
  if (pad.word1.pressed & ZGL_PAD_CROSS) {
    xs.viewer_open = 0;
    RES_SoundEffect(SE_VIEWER_CLOSE);
  }
}

}  // namespace

void casino_exchange_main(void) {
  background(EXCHANGE_PAGE, CASINO_SPRITE_EXCHANGE_BG);
  print(0, 0, "\x0D\x02\x0C\x64\xC1\x7B");
  // The literal is split because B is a hex digit: joined up, the compiler would read \x03B as one
  // escape.
  print(210, 32, "\x19\x03" "Buy Coins");
  print(0, 0, "\x0D\x02\x0C\xFF\x80");
  print(0, 0, "\x15\x02\x04\x01");
  for (s32 r = 0; r < CASINO_EXCHANGE_ROWS; ++r) {
    char label[CASINO_LABEL_BYTES + 1];
    casino_exchange_label(r, label);
    print(260, 64 + 24 * r, label);
  }
  print(0, 0, "\x0D\x02\x0C\xFF", 0);
  print(410, 208, "EXIT");
  print(0, 0, "\x15\x02\x04");
  const sPadButtons &pad = PadData[0].word1;
  s32 &cursor = xs.exchange_cursor;
  if (cursor < 0 || cursor > EXCHANGE_EXIT) cursor = 0;
  if (pad.repeat & ZGL_PAD_UP) {
    // The cursor wraps both ways through the exit: Up from row 0 goes to 4, Down from 4 to row 0.
    cursor = cursor ? cursor - 1 : EXCHANGE_EXIT;
    RES_SoundEffect(SE_EXCHANGE_UP);
  } else if (pad.repeat & ZGL_PAD_DOWN) {
    cursor = cursor < EXCHANGE_EXIT ? cursor + 1 : 0;
    RES_SoundEffect(SE_EXCHANGE_DOWN);
  }
  // R1 goes by repeat, so holding it keeps buying, while Circle buys once a press.
  const bool buy = (pad.pressed & ZGL_PAD_CIRCLE) || (pad.repeat & ZGL_PAD_R1);
  // Leaving is tested first, so Cross wins over a purchase in the same frame. R1 on the exit does
  // nothing.
  if ((pad.pressed & ZGL_PAD_CROSS) || (cursor == EXCHANGE_EXIT && (pad.pressed & ZGL_PAD_CIRCLE))) {
    cursor = 0;
    GameModeChange(CASINO_MODE_MENU);
    RES_SoundEffect(SE_EXCHANGE_LEAVE);
  } else if (buy && cursor < EXCHANGE_EXIT) {
    exchange_buy(cursor);
  }
  UtlCurPrint(EXCHANGE_CURSOR[cursor][0], EXCHANGE_CURSOR[cursor][1]);
  balances(true);
}

void casino_shop_main(void) {
  background(SHOP_PAGE, CASINO_SPRITE_SHOP_BG);
  // Drawn before any purchase below, so a new balance shows on the next frame.
  balances(false);
  if (!xs.shop_current) shop_rebuild();
  for (s32 i = 0; i < LIST_ROWS && xs.shop_first + i < MenuNum; ++i) {
    char name[CASINO_NAME_BYTES + 1];
    casino_shop_name(shpmenu_work[xs.shop_first + i], name);
    print(0, 0, "\x0D\x03");
    print(0, 0, "\x19\x03\x15\x02\x02\x08");
    print(240, 32 + 24 * i, name);
  }
  // Drawn before scrolling, so the cursor shows a move one frame later, while the price and
  // description below already follow the new row.
  UtlCurPrint(216, 34 + 24 * xs.shop_row);
  const sPadButtons &pad = PadData[0].word1;
  const s32 was = xs.shop_first + xs.shop_row;
  shop_scroll(pad);
  if (MenuNum > 0) {
    const s32 item = shpmenu_work[xs.shop_first + xs.shop_row];
    if (xs.shop_first + xs.shop_row != was) pc_log("casino: shop cursor on item %d", item);
    SetDrawStatus(CASINO_DRAW_ADD, 0);
    DecPrint2(RES_ShopDataCoin(item), -1, 128, 260, 1);
    SetDrawStatus(CASINO_DRAW_BLEND, 0);
    char info[CASINO_INFO_BYTES + 1];
    casino_shop_info(item, info);
    print(0, 0, "\x0D\x03");
    print(0, 0, "\x19\x03\x15\x02\x02\x08\x15\x02\x01\x0C\x15\x03\x03\x02");
    print(32, 310, info);
    if (pad.repeat & (ZGL_PAD_CIRCLE | ZGL_PAD_R1)) shop_buy(item);
  }
  if (pad.pressed & ZGL_PAD_CROSS) shop_leave(SE_SHOP_LEAVE);
}

void casino_viewer_main(void) {
  if (!xs.viewer_current) viewer_rebuild();
  // An open picture takes the whole frame and returns early, so its Cross closes only the picture
  // and the list neither scrolls nor leaves.
  if (xs.viewer_open && xs.viewer_count > 0) {
    picture_view(Gwork.viewerList[xs.viewer_first + xs.viewer_row]);
    return;
  }
  xs.viewer_open = 0;
  background(VIEWER_PAGE, CASINO_SPRITE_VIEWER_BG);
  for (s32 i = 0; i < LIST_ROWS && xs.viewer_first + i < xs.viewer_count; ++i) {
    print(0, 0, "\x0D\x03");
    print(0, 0, "\x19\x03\x15\x02\x02\x08\x15\x02\x01\x0C\x15\x03\x03\x02");
    print(340, 40 + 24 * i, Cajino_GetTitle(Gwork.viewerList[xs.viewer_first + i]));
  }
  if (xs.viewer_count > 0) print(320, 46 + 24 * xs.viewer_row, "\x0D\x03\x1B\x1C");
  const sPadButtons &pad = PadData[0].word1;
  viewer_scroll(pad);
  if (xs.viewer_count > 0) {
    const s32 picture = Gwork.viewerList[xs.viewer_first + xs.viewer_row];
    print(0, 0, "\x0D\x03");
    print(0, 0, "\x19\x03\x15\x02\x02\x08\x15\x02\x01\x0C\x15\x03\x03");
    print(28, 256, Cajino_GetTitle(picture));
    print(0, 0, "\x15\x02\x01\x0B");
    print(70, 280, Cajino_GetInfo(picture));
    casino_page(THUMB_PAGE);
    const CasinoRect thumb = {32, 71, 256, 168};
    // Thumbnail sprites are numbered in picture order, one each.
    MakeSprite(casino_sprite(CASINO_SPRITE_THUMBNAIL + picture), &thumb);
    if (pad.pressed & ZGL_PAD_TRIANGLE) {
      xs.viewer_open = 1;
      RES_SoundEffect(SE_VIEWER_OPEN);
    }
  }
  if (pad.pressed & ZGL_PAD_CROSS) {
    // Makes the next visit rebuild the list, which brings in pictures bought since.
    xs.viewer_current = 0;
    xs.viewer_first = xs.viewer_row = 0;
    GameModeChange(CASINO_MODE_MENU);
    RES_SoundEffect(SE_VIEWER_LEAVE);
  }
}

s32 casino_viewer_count_for_tests(void) { return xs.viewer_count; }
// Hands out the live list, not a copy, so its contents change at the next rebuild. A null pointer
// asks for the count alone.
s32 casino_shop_list_for_tests(const s32 **items) {
  if (items) *items = shpmenu_work;
  return MenuNum;
}
