// The exchange submenu's screens on the fixture casino files and scripted
// pads: the coin exchange through the coin cap, the prize shop's offer,
// purchases and refunds, and the picture viewer's list, pages and scroll.
#include "game1/casino/casino_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/casino/casino.h"
#include "game1/engine/flags.h"
#include "game1/world/items.h"
#include "support/capture.h"
#include "tests/game1/casino/casino_rig.h"

namespace {

constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, O = ZGL_PAD_CIRCLE, X = ZGL_PAD_CROSS, T = ZGL_PAD_TRIANGLE,
              R1 = ZGL_PAD_R1;
constexpr u32 FLAG_BASIC = 115, FLAG_38 = 301, FLAG_39 = 389, FLAG_50 = 391;

using casino_rig::coins;
using casino_rig::effects_of;
using casino_rig::frame;
using casino_rig::sounds;

std::vector<s32> offer() {
  const s32 *items = nullptr;
  const s32 n = casino_shop_list_for_tests(&items);
  return std::vector<s32>(items, items + n);
}

class CasinoExchange : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { casino_rig::stop(); }
  void start(const zt::CasinoFiles &files = {}) {
    casino_rig::start(files.extra.empty() ? casino_rig::image() : casino_rig::image(files));
    for (u32 f : {FLAG_BASIC, FLAG_38, FLAG_39, FLAG_50}) zglFlagsSet1(f, 0);
    ASSERT_EQ(MiniG_Init(), 1);
    casino_rig::sounds_on();
    memset(accBox, 0, sizeof accBox);
    memset(itmBox, 0, sizeof itmBox);
    memset(evtBox, 0, sizeof evtBox);
  }
  // Screen `mode` up, its first frame drawn, the effects recorded from here.
  void open(s32 mode) {
    GameModeChange(mode);
    frame();
    sounds();
  }
  // Down until the shop's cursor is on `item`, then one more frame with `buy`.
  void buy(s32 item, u16 buy = O) {
    const std::vector<s32> list = offer();
    size_t at = 0;
    while (at < list.size() && list[at] != item) ++at;
    ASSERT_LT(at, list.size()) << "item " << item << " is not on offer";
    for (size_t i = 0; i < at; ++i) frame(D);
    sounds();
    frame(buy);
  }
};

// ---- Coin exchange ----

TEST_F(CasinoExchange, ExchangeOneTable) {
  // The fixture's rows: 10 coins for 100 money, 100 for 1,000, 500 for
  // 5,000, 1,000 for 10,000.
  struct Case {
    const char *what;
    s32 coins;
    u32 money;
    u16 downs;
    s32 want_coins;
    u32 want_money;
    s32 sound;
  };
  const Case cases[] = {
      {"10 coins", 0, 150, 0, 10, 50, 16},
      {"1,000 coins through the cap: 501 x 8 back", 9999500, 20000, 3, 9999999, 20000 - 10000 + 4008, 16},
      {"at the cap: refused, the money kept", 9999999, 20000, 0, 9999999, 20000, 17},
      {"just under the cap: bought, the rest as money", 9999998, 100, 0, 9999999, 72, 16},
      {"not enough money", 5, 999, 1, 5, 999, 17},
  };
  for (const Case &c : cases) {
    casino_save_area()->coins = c.coins;
    moneyBox[0] = c.money;
    open(CASINO_MODE_EXCHANGE);
    for (u16 i = 0; i < c.downs; ++i) frame(D);
    sounds();
    frame(O);
    EXPECT_EQ(casino_save_area()->coins, c.want_coins) << c.what;
    EXPECT_EQ(moneyBox[0], c.want_money) << c.what;
    EXPECT_EQ(sounds(), effects_of({c.sound})) << c.what;
    frame(X);
  }
}

TEST_F(CasinoExchange, TheExchangeCursorWrapsAndLeavesOnExitOrCross) {
  open(CASINO_MODE_EXCHANGE);
  frame(U);
  EXPECT_EQ(sounds(), effects_of({14}));
  moneyBox[0] = 1000;
  frame(O);
  EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU) << "Circle on EXIT (Up from the first row) leaves";
  EXPECT_EQ(moneyBox[0], 1000u);
  EXPECT_EQ(sounds(), effects_of({18}));
  open(CASINO_MODE_EXCHANGE);
  for (int i = 0; i < 5; ++i) frame(D);
  EXPECT_EQ(sounds(), effects_of({15, 15, 15, 15, 15}));
  frame(O);
  EXPECT_EQ(coins(), 10u) << "five Downs from row 0 wrap back to it";
  frame(X);
  EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU);
}

// Held R1 buys on the frames the pad's repeat marks, not on every held frame.
TEST_F(CasinoExchange, HeldR1RepeatsThePurchaseAtTheRepeatRate) {
  moneyBox[0] = 10000;
  open(CASINO_MODE_EXCHANGE);
  const bool repeat[] = {true, false, false, false, true, false, true};
  for (bool r : repeat) {
    zglPacketInit();
    sPadButtons &w = PadData[0].word1;
    w.held = R1;
    w.pressed = &r == &repeat[0] ? R1 : 0;
    w.repeat = r ? R1 : 0;
    MiniG_Main();
  }
  EXPECT_EQ(coins(), 30u);
  EXPECT_EQ(moneyBox[0], 10000u - 300);
}

// ---- Prize shop ----

TEST_F(CasinoExchange, TheOfferFollowsTheBoughtFlagsAndTheStoryFlags) {
  CasinoSaveArea *area = casino_save_area();
  area->bought[7] = area->bought[40] = 1;
  open(CASINO_MODE_SHOP);
  std::vector<s32> want;
  for (s32 e = 0; e <= 35; ++e)
    if (e != 7) want.push_back(e);
  EXPECT_EQ(offer(), want) << "no story flag: items 36 on are not offered";
  frame(X);
  for (u32 f : {FLAG_BASIC, FLAG_38, FLAG_39, FLAG_50}) zglFlagsSet1(f, 1);
  open(CASINO_MODE_SHOP);
  for (s32 e = 36; e <= 50; ++e)
    if (e != 40) want.push_back(e);
  EXPECT_EQ(offer(), want);
  frame(X);
  zglFlagsSet1(FLAG_39, 0);
  open(CASINO_MODE_SHOP);
  const std::vector<s32> got = offer();
  EXPECT_EQ(got.back(), 50) << "flag 391 alone still offers item 50";
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](s32 e) { return e >= 39 && e <= 49; }), 0);
}

TEST_F(CasinoExchange, PurchasesOneTable) {
  // Fixture prices: item e costs 10 (e + 1) coins.
  struct Case {
    const char *what;
    s32 item;
    std::function<void()> before;
    bool delivered;
    std::function<bool()> got;
    bool stays_on_offer;
    s32 sound;
  };
  const Case cases[] = {
      {"item 0: one each of four items", 0, [] {}, true,
       [] { return dataItmBoxChk(1) == 1 && dataItmBoxChk(5) == 1 && dataItmBoxChk(10) == 1 && dataItmBoxChk(12) == 1; },
       true, 21},
      {"item 0 with three of its four full", 0, [] { itmBox[0] = itmBox[4] = itmBox[9] = 99; }, true,
       [] { return dataItmBoxChk(12) == 1 && dataItmBoxChk(1) == 99; }, true, 21},
      {"item 1 with both full", 1, [] { itmBox[15] = itmBox[35] = 99; }, false, [] { return true; }, true, 22},
      {"item 2: accessory 100", 2, [] {}, true, [] { return dataAccBoxChk(100) == 1; }, false, 21},
      {"item 2 with accessory 100 at 99: refunded, still offered", 2, [] { accBox[99] = 99; }, false,
       [] { return dataAccBoxChk(100) == 99; }, true, 22},
      {"item 3: accessory 109", 3, [] {}, true, [] { return dataAccBoxChk(109) == 1; }, false, -1},
      {"item 5: inventory item 18", 5, [] {}, true, [] { return dataItmBoxChk(18) == 1; }, false, -1},
      {"item 6: viewer picture 0", 6, [] {}, true, [] { return true; }, false, 21},
      {"item 36: event item 53, offered again", 36, [] { zglFlagsSet1(FLAG_BASIC, 1); }, true,
       [] { return evtBox[52] == 1; }, true, -1},
      {"item 38: event item 55", 38, [] { zglFlagsSet1(FLAG_38, 1); }, true, [] { return evtBox[54] == 1; }, true, -1},
      {"item 39: event item 41", 39, [] { zglFlagsSet1(FLAG_39, 1); }, true, [] { return evtBox[40] == 1; }, false, -1},
      {"item 50 at 99: refunded", 50, [] { zglFlagsSet1(FLAG_50, 1), evtBox[51] = 99; }, false, [] { return true; }, true, 22},
  };
  for (const Case &c : cases) {
    casino_rig::stop();
    start();
    c.before();
    const s32 price = 10 * (c.item + 1);
    casino_save_area()->coins = 1000;
    open(CASINO_MODE_SHOP);
    buy(c.item);
    EXPECT_EQ(coins(), (u32)(c.delivered ? 1000 - price : 1000)) << c.what;
    EXPECT_TRUE(c.got()) << c.what;
    EXPECT_EQ(casino_save_area()->bought[c.item], c.delivered && c.item >= 2 ? 1 : 0) << c.what;
    frame();  // the list is built again on the next frame
    const std::vector<s32> now = offer();
    EXPECT_EQ(std::find(now.begin(), now.end(), c.item) != now.end(), c.stays_on_offer) << c.what;
    EXPECT_EQ(sounds(), c.sound < 0 ? std::vector<s32>{} : effects_of({c.sound})) << c.what;
  }
}

TEST_F(CasinoExchange, TooFewCoinsChangeNothing) {
  casino_save_area()->coins = 29;
  open(CASINO_MODE_SHOP);
  buy(2);  // 30 coins
  EXPECT_EQ(coins(), 29u);
  EXPECT_EQ(dataAccBoxChk(100), 0);
  EXPECT_EQ(casino_save_area()->bought[2], 0);
  EXPECT_EQ(sounds(), effects_of({22}));
}

// The list scrolls past its eighth row and back, the cursor stays on it; a
// purchase of the last row's item leaves the cursor on the new last row.
TEST_F(CasinoExchange, TheShopListScrollsAndClampsItsCursor) {
  casino_save_area()->coins = 9999;
  open(CASINO_MODE_SHOP);
  for (int i = 0; i < 40; ++i) frame(D);
  EXPECT_EQ(sounds(), std::vector<s32>(40, effects_of({20})[0]));
  frame(O);
  EXPECT_EQ(casino_save_area()->bought[35], 1) << "the last item on offer";
  frame(O);
  EXPECT_EQ(casino_save_area()->bought[34], 1) << "the cursor clamped to the new last item";
  for (int i = 0; i < 40; ++i) frame(U);
  sounds();
  frame(O);
  EXPECT_EQ(coins(), 9999u - 360 - 350 - 10) << "back at item 0";
  frame(X);
  EXPECT_EQ(sounds(), effects_of({21, 23}));
  EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU);
}

// ---- Picture viewer ----

TEST_F(CasinoExchange, TheViewerListsItsUnlockedPicturesInOrder) {
  casino_save_area()->coins = 1000;
  open(CASINO_MODE_SHOP);
  buy(9);  // picture 3
  frame(X);
  open(CASINO_MODE_SHOP);
  buy(7);  // picture 1
  frame(X);
  open(CASINO_MODE_VIEWER);
  EXPECT_EQ(casino_viewer_count_for_tests(), 2);
  EXPECT_EQ(Gwork.viewerList[0], 1);
  EXPECT_EQ(Gwork.viewerList[1], 3);
  frame(X);
  EXPECT_EQ(sounds(), effects_of({27}));
  EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU);
}

TEST_F(CasinoExchange, AnEmptyViewerOpensNothing) {
  open(CASINO_MODE_VIEWER);
  EXPECT_EQ(casino_viewer_count_for_tests(), 0);
  zt::StderrCapture err;
  frame(T);
  frame(D);
  EXPECT_EQ(err.take().find("picture"), std::string::npos);
  EXPECT_EQ(sounds(), effects_of({25}));
}

// Picture 1 is tall (two pages), picture 2 wide (four): each opened reads
// its pages to the viewer's buffers, once until another is opened, and
// scrolls against the sticks within its size.
TEST_F(CasinoExchange, PicturesReadTheirPagesOnceAndScrollWithinTheirSize) {
  zt::CasinoFiles files;
  for (const char *name : {"02_Y1", "02_Y2", "03_W1", "03_W2", "03_W3", "03_W4"})
    files.extra.push_back({std::string("wendrik/") + name + ".ztx", std::string(256, name[4]) + name});
  start(files);
  casino_save_area()->bought[7] = casino_save_area()->bought[8] = 1;
  open(CASINO_MODE_VIEWER);
  frame(T);
  EXPECT_EQ(sounds(), effects_of({26}));
  frame();  // the picture's first frame reads its pages
  EXPECT_EQ(std::string((const char *)zt::bytes_at(0x1491000) + 256, 5), "02_Y1");
  EXPECT_EQ(std::string((const char *)zt::bytes_at(0x14D1800) + 256, 5), "02_Y2");
  memset(zt::bytes_at(0x1491000), 0, 8);
  PadData[0].stick_dz[ZGL_PAD_LY] = 100;  // down
  PadData[0].stick_dz[ZGL_PAD_RY] = -20;
  PadData[0].stick_dz[ZGL_PAD_LX] = 127;  // right: a tall picture does not move sideways
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(Gwork.viewY, -150);
  EXPECT_EQ(Gwork.viewX, 0);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(Gwork.viewY, -592) << "held at the bottom";
  memset(PadData[0].stick_dz, 0, 4);
  frame(X);
  EXPECT_EQ(sounds(), effects_of({28}));
  frame(T);
  frame();
  EXPECT_EQ(zt::bytes_at(0x1491000)[0], 0) << "the same picture is not read again";
  EXPECT_EQ(Gwork.viewY, -592) << "nor its scroll reset";
  frame(X);
  frame(D);
  frame(T);
  frame();
  EXPECT_EQ(std::string((const char *)zt::bytes_at(0x1552800) + 256, 5), "03_W4");
  EXPECT_EQ(Gwork.viewX, 0);
  EXPECT_EQ(Gwork.viewY, 0);
  PadData[0].stick_dz[ZGL_PAD_RX] = 127;
  PadData[0].stick_dz[ZGL_PAD_LX] = -50;
  PadData[0].stick_dz[ZGL_PAD_LY] = -100;  // up: already at the top
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_EQ(Gwork.viewX, -126);
  EXPECT_EQ(Gwork.viewY, 0);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(Gwork.viewX, -578);
  memset(PadData[0].stick_dz, 0, 4);
}

}  // namespace
