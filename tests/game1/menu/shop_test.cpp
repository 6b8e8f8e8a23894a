// The shop screen over a fixture shopdata.bin and battle data, driven by pad
// words: quantity rules, sales, category wrap, refusals, a bought V.A.V.E.
// leaving the list, FHP restores, the windows' texts and the preview that
// leaves the lead character's record as it was.
#include "game1/menu/shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/battle/calc.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/world/battle_data.h"
#include "game1/world/battle_names.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "support/battle_data.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

// Drives the shop frame by frame with pad words and checks its state, the texts and numbers it
// shows, and the money, items and units it changes. The fixture loads a small set of battle data
// and sets up the party; a test then sets the money, opens a file made of record() blocks and
// presses buttons. A press runs frames until the state has settled, so the state can be asserted
// at once. Tests of the drawing read the print queue, which holds the entries of the last frame.
constexpr u16 UP = ZGL_PAD_UP, DOWN = ZGL_PAD_DOWN, LEFT = ZGL_PAD_LEFT, RIGHT = ZGL_PAD_RIGHT,
              CIRCLE = ZGL_PAD_CIRCLE, CROSS = ZGL_PAD_CROSS;
constexpr int ITEM = 3, ITEM_PRICE = 10, ACC = 5, AMMO = 7, ACC_VAVE = 140;

// One 368-byte record: {value index, id} pairs.
std::vector<u8> record(std::initializer_list<std::pair<int, int>> ids) {
  std::vector<u8> r(SHOP_RECORD_BYTES, 0);
  // Each value takes two bytes, low byte first: id 0x7FFF at index 20 gives byte 40 = 0xFF and
  // byte 41 = 0x7F. The index decides what is sold: items from 0, character accessories at 40,
  // V.A.V.E. weapons at 80 and accessories at 100, frames at 140, units at 180. 368 bytes leave
  // room for indexes 0 to 183.
  for (auto [at, id] : ids) r[2 * at] = (u8)id, r[2 * at + 1] = (u8)(id >> 8);
  return r;
}

class Shop : public zt_menu::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    zt::BatDat d;
    d.set(zt::BAT_ITM, ITEM, 0, ITEM_PRICE, 4);
    d.set(zt::BAT_ITM, 1, 0, 250, 4);
    d.set(zt::BAT_ITM, 72, 0, 1, 4);
    d.set(zt::BAT_ACC, ACC, 0, 100, 4);
    d.set(zt::BAT_ACC, ACC_VAVE, 0, 100, 4);
    d.set(zt::BAT_ATT, AMMO, 6, 20, 4);
    d.set(zt::BAT_FRM, 2, 0, 500, 4);
    d.set(zt::BAT_UNIT_INIT, 17, 0, 800, 2);  // V.A.V.E. 17: 800 FHP
    // Kept in a member because the tables are set from a bare pointer; a local string would be
    // gone when SetUp returns.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    // Has to follow the battle data, since it fills the unit records from the initial values
    // there.
    dataPlUnitInit();
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    PartyFriendOn(1);
    PartyAttackerSet(0, 1, 1);
    moneyBox[0] = moneyBox[1] = 0;
    shop_windows_reset();
  }
  void TearDown() override {
    // Takes back the name tables that some tests install, so that the next test does not read
    // them.
    bat_tables_for_tests(nullptr);
    moneyBox[0] = 0;
    MenuPageTest::TearDown();
  }
  // The file of the given records; shop n is record n - 1.
  void open(int shop, std::vector<std::vector<u8>> records) {
    file_.clear();
    for (auto &r : records) file_.insert(file_.end(), r.begin(), r.end());
    // An ASSERT in a helper returns from the helper alone, so the test body goes on after a failed
    // open. The records are in a member so that they outlive this call.
    ASSERT_TRUE(shop_open(shop, file_.data(), (s32)file_.size()));
    settle();
    ASSERT_EQ(MenuShopWork.state, SHOP_TOP);
  }
  void frame(u16 pressed = 0, u16 repeat = 0xFFFF) {
    // 0xFFFF means that no repeat word was given, and the pressed word then serves for both.
    pad(pressed, repeat == 0xFFFF ? pressed : repeat);
    // Starts the queue anew before the core and the windows add to it; otherwise the entries of
    // earlier frames would pile up and counts of what is drawn would be too high.
    endPrintInit();
    MenuShopCore(0);
    shop_windows_frame();
  }
  void settle() {
    frame();
    // Waits until no delay is left and the requested state is reached. The bound of 40 frames lets
    // a shop that hangs fail in the caller's assertion instead of looping for ever. The frame
    // before the loop lets a press take effect first.
    for (int i = 0; i < 40 && (MenuShopWork.delay || MenuShopWork.request != MenuShopWork.state); ++i) frame();
    frame();
  }
  void press(u16 b) {
    // One frame with the button down. The frames in settle send 0, so it is released again and the
    // same button can be pressed next.
    frame(b);
    settle();
  }
  void money(u32 m) { moneyBox[0] = m; }
  int count(int kind, int id) { return MenuBoxChk(menu_item_id(kind, id)); }
  void hold(int kind, int id, int n) {
    for (int i = 0; i < n; ++i) MenuBoxInc(menu_item_id(kind, id));
  }
  std::string bytes_;
  std::vector<u8> file_;
};

TEST_F(Shop, BuyingStopsAtTheHeldLimitAndTheMoney) {
  struct Case {
    int held;
    u32 money;
    int quantity;
  };
  // With 97 held, two more reach the limit of 99. Money of 35 pays for 3 at 10 each. The last case
  // has no limit in its way: RIGHT adds 10 to the starting 1 and four UPs make it 15.
  for (const Case &c : {Case{97, 10000, 2}, Case{0, 3 * ITEM_PRICE + 5, 3}, Case{0, 10000, 10 + 5}}) {
    // The loop stays in one fixture, so what the last case bought must go before hold adds this
    // case's count.
    for (u16 *box : {itmBox}) memset(box, 0, ITEM_BOX_ENTRIES * 2);
    hold(MENU_KIND_ITEM, ITEM, c.held);
    money(c.money);
    open(1, {record({{0, ITEM}})});
    press(CIRCLE);
    ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
    press(CIRCLE);
    ASSERT_EQ(MenuShopWork.state, SHOP_QUANTITY);
    if (c.quantity == 15) {
      press(RIGHT);
      for (int i = 0; i < 4; ++i) press(UP);
    } else {
      // Six steps up from 1 would give 7, more than either limit allows, so a result of 2 or 3
      // shows that it was stopped.
      for (int i = 0; i < 6; ++i) press(UP);
    }
    EXPECT_EQ(MenuShopWork.quantity, c.quantity) << c.held << "/" << c.money;
    press(CIRCLE);
    ASSERT_EQ(MenuShopWork.state, SHOP_YES_NO);
    press(CIRCLE);
    ASSERT_EQ(MenuShopWork.state, SHOP_DONE);
    EXPECT_EQ(count(MENU_KIND_ITEM, ITEM), c.held + c.quantity);
    EXPECT_EQ((u32)dataMoneyBoxChk(), c.money - (u32)(ITEM_PRICE * c.quantity));
  }
}

TEST_F(Shop, SellingKeepsOneToTheHeldCount) {
  hold(MENU_KIND_ITEM, ITEM, 20);
  money(0);
  open(1, {record({{0, ITEM}})});
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_SELL_LIST);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_QUANTITY);
  // 1 + 10 = 11, and the next step to 21 is cut to the 20 held. Later 20 - 5 = 15, LEFT makes it
  // 5, three UPs make it 8, and LEFT from there stops at 1.
  press(RIGHT);
  press(RIGHT);
  EXPECT_EQ(MenuShopWork.quantity, 20);
  for (int i = 0; i < 5; ++i) press(DOWN);
  EXPECT_EQ(MenuShopWork.quantity, 15);
  press(LEFT);
  EXPECT_EQ(MenuShopWork.quantity, 5);
  press(UP), press(UP), press(UP);
  EXPECT_EQ(MenuShopWork.quantity, 8);
  press(LEFT);
  EXPECT_EQ(MenuShopWork.quantity, 1);
  EXPECT_EQ(shop_last_sound(), 3);
  press(LEFT);
  EXPECT_EQ(MenuShopWork.quantity, 1);
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_DONE);
  EXPECT_EQ(count(MENU_KIND_ITEM, ITEM), 19);
  // A sale pays half the buying price: 10 / 2 = 5 for the one item sold.
  EXPECT_EQ(dataMoneyBoxChk(), ITEM_PRICE / 2);
  EXPECT_TRUE(MenuShopWork.flags & 0x10);
}

TEST_F(Shop, CategoriesWrapOverTheMask) {
  money(1000);
  open(1, {record({{0, ITEM}, {40, ACC}, {100, ACC_VAVE}})});
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
  // Indexes 0, 40 and 100 of the record set bits 0, 2 and 5. LEFT from 0 goes round to 5, and
  // RIGHT from 0 steps over the empty 1 to 2.
  EXPECT_EQ(MenuShopWork.mask, (1u << 0) | (1u << 2) | (1u << 5));
  EXPECT_EQ(MenuShopWork.category, 0);
  press(LEFT);
  EXPECT_EQ(MenuShopWork.category, 5);
  press(RIGHT);
  EXPECT_EQ(MenuShopWork.category, 0);
  press(RIGHT);
  EXPECT_EQ(MenuShopWork.category, 2);
  EXPECT_STREQ(shop_view().title, "Character Accessories");
}

TEST_F(Shop, BuyIsRefusedWithNothingToSellAndInShop20) {
  money(1000);
  // Unknown ids (item 200, weapon 0x7FFF, unit 5) count as nothing.
  open(1, {record({{0, 200}, {20, 0x7FFF}, {180, 5}})});
  press(CIRCLE);
  EXPECT_EQ(MenuShopWork.state, SHOP_TOP);
  EXPECT_EQ(shop_last_sound(), 5);
  std::vector<std::vector<u8>> shops(20, record({{0, ITEM}}));
  open(20, shops);
  press(CIRCLE);
  EXPECT_EQ(MenuShopWork.state, SHOP_TOP);
  EXPECT_EQ(shop_last_sound(), 5);
  // Shop 19 has the very same record as shop 20, so the refusal above comes from the shop's number
  // and not from its goods.
  open(19, shops);
  press(CIRCLE);
  EXPECT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
}

TEST_F(Shop, AShopPastTheFileClosesAtOnce) {
  std::vector<u8> one = record({{0, ITEM}});
  // Shop 2 would need bytes 368 to 735 of a file that has 368. The calls after it try a record one
  // byte short, the number 0, and no file with a negative size.
  EXPECT_FALSE(shop_open(2, one.data(), (s32)one.size()));
  EXPECT_EQ(MenuShopWork.state, SHOP_CLOSED);
  EXPECT_FALSE(shop_open(1, one.data(), (s32)one.size() - 1));
  EXPECT_FALSE(shop_open(0, one.data(), (s32)one.size()));
  EXPECT_FALSE(shop_open(1, nullptr, -1));
  EXPECT_EQ(MenuShopWork.state, SHOP_CLOSED);
  EXPECT_TRUE(shop_open(1, one.data(), (s32)one.size()));
}

TEST_F(Shop, ABoughtUnitLeavesTheListAtOnce) {
  money(200000);
  open(1, {record({{180, 22}, {181, 26}})});
  EXPECT_TRUE(MenuShopWork.model_on);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.category, SHOP_UNITS);
  EXPECT_EQ(MenuShopWork.key, (s32)menu_item_id(MENU_KIND_VAVE, 22));
  EXPECT_EQ(std::string(shop_view().info), "Zeredo Varizuvevi - VX Series");
  EXPECT_EQ(shop_view().model_unit, 22);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_YES_NO);  // no quantity for a unit
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_DONE);
  EXPECT_TRUE(PartyTakeVaveCheck(22));
  // The rest of the list moves up: 26 takes the first place and the place it left becomes 0. Back
  // in the list, the cursor's key must then be unit 26 and no longer the unit just bought.
  EXPECT_EQ(ShopData.units[0], 26);
  EXPECT_EQ(ShopData.units[1], 0);
  EXPECT_EQ(dataMoneyBoxChk(), 200000 - 50000);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
  EXPECT_EQ(MenuShopWork.key, (s32)menu_item_id(MENU_KIND_VAVE, 26));
  EXPECT_EQ(std::string(shop_view().info), "Revid Heavy Industries - AG Series");
  EXPECT_EQ(shop_view().model_unit, 26);
  press(CROSS);
  EXPECT_EQ(shop_view().model_unit, 0);
}

TEST_F(Shop, RestoreNeedsAHundredAndReturnsToTheMenuBelowIt) {
  PartyTakeVaveOn(17);
  UnitPara *u = dataUnitOrgGet(17);
  const UnitPara *t = calcTotalParaMenu(17, nullptr, nullptr);
  ASSERT_TRUE(u && t);
  u->HP = 0;
  const s16 full = t->HPMAX;
  ASSERT_GT(full, 0);
  // One below the price of 100, so the restore is refused. The cursor stays on its row, and after
  // money(150) a single CIRCLE is enough.
  money(99);
  open(1, {record({{140, 2}})});
  ASSERT_TRUE(MenuShopWork.tuning);
  press(DOWN), press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_TUNING);
  press(DOWN), press(DOWN);
  press(CIRCLE);
  EXPECT_EQ(MenuShopWork.state, SHOP_TUNING);
  EXPECT_EQ(shop_last_sound(), 5);
  money(150);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_RESTORE_UNIT);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_RESTORE_YES_NO);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_RESTORED);
  EXPECT_EQ(u->HP, full);
  EXPECT_EQ(dataMoneyBoxChk(), 50);
  press(CIRCLE);
  EXPECT_EQ(MenuShopWork.state, SHOP_TUNING);
}

// The information bar through a purchase and a sale: the top menu's rows,
// the quantity prompt, the price question and the done line, each with the
// item's name and the buying or the halved selling price.
TEST_F(Shop, TheInformationBarTellsEachStateOfAPurchaseAndASale) {
  // Static, because the tables are handed over by address and stay in use until TearDown takes
  // them back.
  static const BatTestTables names = {
      [](BatNameTable table, s32 id) -> const char * {
        return table == BAT_NAMES_ITEM && id == ITEM ? "Tonic" : nullptr;
      },
      nullptr};
  bat_tables_for_tests(&names);
  money(1000);
  open(1, {record({{0, ITEM}})});
  EXPECT_STREQ(shop_view().info, "Buy items and weapons.");
  press(DOWN);
  EXPECT_STREQ(shop_view().info, "Sell items and weapons.");
  press(UP);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_QUANTITY);
  EXPECT_STREQ(shop_view().info, "Select quantity.\nPress \xA1\xFB to accept.");
  // Two UPs raise the quantity from 1 to 3, so the question must name 3 * 10 = 30G. The sale
  // further down leaves the quantity at 1 and names half of 10.
  press(UP), press(UP);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_YES_NO);
  EXPECT_STREQ(shop_view().info, "3 unit(s) of Tonic is 30G.");
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_DONE);
  EXPECT_STREQ(shop_view().info, "3 unit(s) of Tonic purchased.\x1F");
  press(CIRCLE);
  press(CROSS);
  ASSERT_EQ(MenuShopWork.state, SHOP_TOP);
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_SELL_LIST);
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_YES_NO);
  EXPECT_STREQ(shop_view().info, "1 unit(s) of Tonic is 5G.");
  press(CIRCLE);
  EXPECT_STREQ(shop_view().info, "1 unit(s) of Tonic sold.\x1F");
}

// The buy list draws its rows: each item's name and its price, the
// cursor on the first.
TEST_F(Shop, TheBuyListDrawsItsItemsNamesAndPrices) {
  static const BatTestTables names = {
      [](BatNameTable table, s32 id) -> const char * {
        return table == BAT_NAMES_ITEM && id == ITEM ? "Tonic" : table == BAT_NAMES_ITEM && id == 1 ? "Herb" : nullptr;
      },
      nullptr};
  bat_tables_for_tests(&names);
  money(1000);
  open(1, {record({{0, ITEM}, {1, 1}})});
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
  for (int i = 0; i < 20; ++i) frame();
  const WindowSP *l = list_window();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->count, 2);
  const char *shown[2] = {"Tonic", "Herb"};
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(l->text[k].draw) << k;
    EXPECT_STREQ((const char *)l->text[k].text, shown[k]);
  }
  int prices = 0;
  for (const sPrintEntry &e : zt_menu::queued_entries())
    if (e.func == PrintNumber) {
      const sPrintNumber &n = *(const sPrintNumber *)e.record;
      // Leaves out other numbers on the screen, such as the money. A price that is missing or
      // drawn twice makes the count differ from 2.
      if (n.value != ITEM_PRICE && n.value != 250) continue;
      ++prices;
      // In six digits: the list's own two (WindowSPSet's) showed 250 as "50".
      EXPECT_EQ(n.count, 6) << n.value;
    }
  EXPECT_EQ(prices, 2) << "each row's price";
}

// Beside the buy list: the side panels, each a ribbon with its tag label
// and its number (the held count, the money), not framed text.
TEST_F(Shop, TheListsSidePanelsAreRibbonsWithTheirLabelsAndNumbers) {
  money(1234);
  hold(MENU_KIND_ITEM, ITEM, 3);
  open(1, {record({{0, ITEM}})});
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
  for (int i = 0; i < 40; ++i) frame();
  std::vector<std::string> labels;
  std::vector<s32> numbers;
  int ribbons = 0;
  for (const sPrintEntry &e : zt_menu::queued_entries()) {
    // The entry's function tells which type its record has, so it must be compared before the
    // cast.
    if (e.func == PrintTagFont) labels.push_back((const char *)((const sPrintTag *)e.record)->text);
    if (e.func == PrintNumber) numbers.push_back(((const sPrintNumber *)e.record)->value);
    ribbons += e.func == PrintRibbon;
  }
  // The labels are compared with their leading code 1, and l + 1 leaves it out of the message. A
  // hex escape takes in any hex digits that follow, so a label starting with A to F would need a
  // split literal.
  for (const char *l : {"\x01Stock", "\x01Money"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::string(l)), labels.end()) << l + 1;
  std::string all;
  for (const s32 n : numbers) all += std::to_string(n) + " ";
  for (const s32 n : {3, 1234}) EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n << ": " << all;
  EXPECT_GE(ribbons, 2) << "the two panels' bands";
}

// Each side panel's label (right-aligned: its text begins with code 1)
// stands on its band, clear of the list window beside it and left of its
// number: ended at the band's x + 24 it lay under the list.
TEST_F(Shop, TheSidePanelsLabelsStandOnTheirBandsBetweenTheListAndTheirNumbers) {
  for (sUvCell &c : tag_uv) c.w = 10;  // letters 10 pixels wide
  money(1234);
  hold(MENU_KIND_ITEM, ITEM, 3);
  open(1, {record({{0, ITEM}})});
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_BUY_LIST);
  for (int i = 0; i < 60; ++i) frame();
  const WindowSP *l = list_window();
  ASSERT_NE(l, nullptr);
  const int list_right = l->x + l->w;
  struct Panel {
    const char *label;
    s32 number;
  };
  for (const Panel &p : {Panel{"\x01Stock", 3}, Panel{"\x01Money", 1234}}) {
    SCOPED_TRACE(p.label + 1);
    const sPrintTag *tag = nullptr;
    const sPrintNumber *number = nullptr;
    for (const sPrintEntry &e : zt_menu::queued_entries()) {
      if (e.func == PrintTagFont && std::string((const char *)((const sPrintTag *)e.record)->text) == p.label)
        tag = (const sPrintTag *)e.record;
      if (e.func == PrintNumber && ((const sPrintNumber *)e.record)->value == p.number) number = (const sPrintNumber *)e.record;
    }
    ASSERT_TRUE(tag && number);
    // Right-aligned text ends at x. Without code 1, Stock has 5 letters of 10 pixels, so its left
    // edge is x - 50.
    const int left = tag->x - 10 * (int)(strlen(p.label) - 1);
    // A right-aligned number ends at x and takes 11 pixels a digit, so one of six digits starts at
    // x - 66; otherwise x is already the left edge.
    const int number_left = number->style & PRINT_NUMBER_RIGHT ? number->x - 11 * number->count : number->x;
    EXPECT_GE(left, list_right) << "the label's left edge clear of the list";
    EXPECT_LT(tag->x, number_left) << "the label ends before its number";
  }
}

TEST_F(Shop, TheTradePanelAndTheCardsTitle) {
  money(1000);
  open(1, {record({{0, 1}})});
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_QUANTITY);
  press(UP), press(UP);
  ASSERT_EQ(MenuShopWork.quantity, 3);
  // 3 * 250 = 750 to pay, which leaves 1000 - 750 = 250.
  EXPECT_EQ(shop_view().total, 750);
  EXPECT_EQ(shop_view().result, 250);
  // Cards held: the sell mask has category 8 and its title is "Cards".
  hold(MENU_KIND_EVENT, 53, 1);
  open(1, {record({{0, 1}})});
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_SELL_LIST);
  EXPECT_EQ(MenuShopWork.category, SHOP_CARDS);
  EXPECT_STREQ(shop_view().title, "Cards");
}

// The trade, payment, tuning-faces and preview windows print their labels
// in the tag font and their sums in the menu's digits: as engine-font text
// behind byte 1 (a control code taking the next letters as its
// parameters) they showed neither.
TEST_F(Shop, TheTradePayTargetAndPreviewWindowsPrintTagLabelsAndDigits) {
  struct Case {
    const char *name;
    std::function<void()> reach;  // to the state that shows them
    std::vector<std::string> labels;
    std::vector<s32> numbers;  // values drawn (signed ones by their size)
  };
  // Not static: the lambdas capture this, and a static array would keep the pointer of the first
  // fixture if the test were repeated.
  const Case cases[] = {
      {"a purchase of 3 at 250 with 1000",
       [this] {
         money(1000);
         open(1, {record({{0, 1}})});
         press(CIRCLE), press(CIRCLE);
         ASSERT_EQ(MenuShopWork.state, SHOP_QUANTITY);
         press(UP), press(UP);
         ASSERT_EQ(MenuShopWork.quantity, 3);
       },
       {"Stock", "Money", "Total", "Result"},
       {1000, 750, 250, 3}},
      {"a restore for 100 with 150",
       [this] {
         PartyTakeVaveOn(17);
         dataUnitOrgGet(17)->HP = 0;
         money(150);
         open(1, {record({{140, 2}})});
         press(DOWN), press(DOWN), press(CIRCLE);
         ASSERT_EQ(MenuShopWork.state, SHOP_TUNING);
         press(DOWN), press(DOWN), press(CIRCLE);
         ASSERT_EQ(MenuShopWork.state, SHOP_RESTORE_UNIT);
       },
       {"Money", "Result", "Target", "FHP", "DPOW", "PARM", "EARM", "AGL", "WAGL"},
       {150, 100, 50}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases run in one fixture, so windows left open by the first could supply labels that
    // the second is meant to draw.
    shop_windows_reset();
    c.reach();
    for (int i = 0; i < 60; ++i) frame();
    std::vector<std::string> labels;
    std::vector<s32> numbers;
    for (const sPrintEntry &e : zt_menu::queued_entries()) {
      if (e.func == PrintTagFont) labels.push_back((const char *)((const sPrintTag *)e.record)->text);
      if (e.func == PrintNumber) numbers.push_back(((const sPrintNumber *)e.record)->value);
    }
    std::string all;
    for (const std::string &l : labels) all += l + " ";
    for (const std::string &l : c.labels)
      EXPECT_NE(std::find(labels.begin(), labels.end(), l), labels.end()) << l << ": " << all;
    all.clear();
    for (const s32 n : numbers) all += std::to_string(n) + " ";
    for (const s32 n : c.numbers) EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n << ": " << all;
  }
}

TEST_F(Shop, TheBulletPanelShowsForAWeaponThatTakesAmmo) {
  zt::BatDat d;
  d.set(zt::BAT_WPN, 70, 6, 0x2100, 2);  // a V.A.V.E. weapon taking bullets
  d.set(zt::BAT_WPN, 70, 26, 64, 2);
  // Weapon 71 has the same 64 at offset 26 but lacks the 0x100 bit, so that bit alone decides
  // whether the panel shows.
  d.set(zt::BAT_WPN, 71, 6, 0x2000, 2);
  d.set(zt::BAT_WPN, 71, 26, 64, 2);
  // Assigning to bytes_ can free the data the tables were set from, so the new bytes must be set
  // straight after it, before anything reads them.
  bytes_ = d.bytes();
  bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
  money(1000);
  open(1, {record({{80, 70}, {81, 71}})});
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.category, 4);
  ASSERT_EQ(MenuShopWork.key, (s32)menu_item_id(MENU_KIND_WEAPON, 70));
  EXPECT_TRUE(shop_view().bullet_panel);
  EXPECT_EQ(shop_view().bullet_id, 64);
  press(DOWN);
  ASSERT_EQ(MenuShopWork.key, (s32)menu_item_id(MENU_KIND_WEAPON, 71));
  EXPECT_FALSE(shop_view().bullet_panel);
}

TEST_F(Shop, UnitsThatCannotTakeTheFrameShowDimFaces) {
  zt::BatDat d;
  d.set(zt::BAT_FRM, 2, 0, 500, 4);
  // The frame gets the equip word of unit 18, so 18 can take it and 17 cannot. Their faces must
  // come out at 128 and 64.
  d.set(zt::BAT_FRM, 2, 6, chrEquipGet(18), 2);
  bytes_ = d.bytes();
  bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
  PartyTakeVaveOn(17);
  PartyTakeVaveOn(18);
  money(1000);
  open(1, {record({{140, 2}})});
  press(DOWN), press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_TUNING);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_PART);
  EXPECT_STREQ(shop_view().title, "Buy Frame");
  EXPECT_EQ(MenuShopWork.unit, 18);  // the first unit that takes it
  ASSERT_EQ(shop_view().faces, 2);
  EXPECT_EQ(shop_view().face_level[0], 64);
  EXPECT_EQ(shop_view().face_level[1], 128);
  // A unit that cannot take it is refused; the other is fitted for the price.
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_FIT_UNIT);
  press(CIRCLE);
  EXPECT_EQ(MenuShopWork.state, SHOP_FIT_UNIT);
  EXPECT_EQ(shop_last_sound(), 5);
  press(RIGHT);
  EXPECT_EQ(MenuShopWork.unit, 18);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_FIT_YES_NO);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_FITTED);
  EXPECT_EQ(dataUnitOrgGet(18)->frame, 2);
  EXPECT_EQ(dataMoneyBoxChk(), 500);
}

TEST_F(Shop, TheFrameComparisonIsBlueWhenHigherAndRedWhenLower) {
  zt::BatDat d;
  d.set(zt::BAT_UNIT_INIT, 18, 0, 800, 2);
  for (int f : {2, 3, 4}) {
    d.set(zt::BAT_FRM, f, 0, 100, 4);
    d.set(zt::BAT_FRM, f, 6, chrEquipGet(18), 2);
  }
  d.set(zt::BAT_FRM, 2, 10, 30, 2);  // PARM +30, +50 and +90
  d.set(zt::BAT_FRM, 3, 10, 50, 2);
  d.set(zt::BAT_FRM, 4, 10, 90, 2);
  bytes_ = d.bytes();
  bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
  dataPlUnitInit();
  PartyTakeVaveOn(18);
  // Set after dataPlUnitInit, which fills the unit records. Frame 3 gives PARM 50, so frame 2
  // compares as 30 - 50 = -20 and frame 4 as 90 - 50 = 40.
  dataUnitOrgGet(18)->frame = 3;
  const UnitPara before = *dataUnitOrgGet(18);
  money(1000);
  open(1, {record({{140, 2}, {141, 4}})});
  press(DOWN), press(DOWN);
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(MenuShopWork.state, SHOP_PART);
  ASSERT_EQ(MenuShopWork.part, 2);
  ASSERT_TRUE(shop_view().para_on);
  EXPECT_EQ(MenuShopPara2[2] - MenuShopPara[2], -20);
  EXPECT_EQ(shop_view().para_colour[2], 144);
  EXPECT_EQ(shop_view().para_colour[1], 128);  // DPOW the same
  press(DOWN);
  ASSERT_EQ(MenuShopWork.part, 4);
  EXPECT_EQ(MenuShopPara2[2] - MenuShopPara[2], 40);
  EXPECT_EQ(shop_view().para_colour[2], 80);
  // The preview puts the frame back.
  EXPECT_EQ(dataUnitOrgGet(18)->frame, 3);
  EXPECT_EQ(memcmp(&before, dataUnitOrgGet(18), offsetof(UnitPara, weapon)), 0);
}

TEST_F(Shop, ThePreviewLeavesTheLeadRecordAsItWas) {
  UnitPara *u = dataUnitOrgGet(1);
  // Non-zero and all different, so a slot that the preview clears or swaps shows in the
  // comparison.
  u->weapon[0] = 2, u->accessory[1] = 3, u->attachment[0] = 4;
  UnitPara before;
  // memcpy takes the padding bytes as well, which a plain assignment need not do, and the memcmp
  // calls below look at them.
  memcpy(&before, u, sizeof before);
  MenuShopParaSet2(ACC, 1);
  EXPECT_EQ(memcmp(&before, u, sizeof before), 0);
  MenuShopParaSet2(1, 0);
  EXPECT_EQ(memcmp(&before, u, sizeof before), 0);
}

}  // namespace
