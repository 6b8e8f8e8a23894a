// The menu's drawing: the HP gauge's colours at its edges and the lists'
// pages (which rows a page draws, the highlighted row, the cursor sprite
// only on the linked list).
#include "game2/menu/menu_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/menu/menu_pages.h"
#include "game2/menu/selection.h"
#include "game2/ui/cursor.h"

namespace {

TEST(MenuDraw, HpColoursAtTheirEdges) {
  const struct {
    s32 current, maximum;
    u32 text, draw;
  } cases[] = {
      {0, 100, 0x80120b50, 0x80575480},    // empty
      {-3, 100, 0x80120b50, 0x80575480},   // below empty
      {25, 100, 0x8029224a, 0x8060ffff},   // exactly a quarter: low
      {1, 4, 0x8029224a, 0x8060ffff},
      {26, 100, 0x8054200b, 0x80787878},   // above a quarter
      {1, 3, 0x8054200b, 0x80787878},
      {100, 100, 0x8054200b, 0x80808080},  // full: neutral
  };
  for (const auto &c : cases) {
    u32 text = 0, draw = 0;
    menuHpColours(c.current, c.maximum, &text, &draw);
    EXPECT_EQ(text, c.text) << c.current << " of " << c.maximum;
    EXPECT_EQ(draw, c.draw) << c.current << " of " << c.maximum;
  }
}

struct Row {
  s32 position;
  bool lit, cursor;
};

struct MenuLists : testing::Test {
  std::vector<Row> rows;
  MenuListObserver o{this, [](void *self, s32 at, bool lit, bool cursor) {
                       static_cast<MenuLists *>(self)->rows.push_back({at, lit, cursor});
                     }};
  void SetUp() override {
    dataBoxClearAll();
    menu_draw_observe_for_tests(&o);
  }
  void TearDown() override {
    menu_draw_observe_for_tests(nullptr);
    selectionWindowCount = selectionPlainCount = 0;
  }
  std::string drawn() {
    std::string s;
    for (const Row &r : rows) s += (s.empty() ? "" : " ") + std::to_string(r.position) + (r.lit ? "*" : "") + (r.cursor ? "c" : "");
    rows.clear();
    return s;
  }
};

std::string range(s32 first, s32 last, s32 lit, bool cursor) {
  std::string s;
  for (s32 i = first; i <= last; ++i)
    s += (s.empty() ? "" : " ") + std::to_string(i) + (i == lit ? "*" : "") + (i == lit && cursor ? "c" : "");
  return s;
}

TEST_F(MenuLists, EachListDrawsOnePageFromTheCursorsAlignedOffset) {
  selectionWindowCount = 23;
  for (s32 i = 0; i < 23; ++i) selectionWindowList[i] = (u8)(i + 1);
  selectionPlainCount = 10;
  for (s32 i = 0; i < 10; ++i) selectionAccessoryList[i] = (u8)(i + 1);
  using Draw = s32 (*)(s32, s32, const CursorBuffer *);
  const struct {
    const char *name;
    Draw draw;
    u32 count;
    s32 position;
    s32 first, last;
  } cases[] = {
      {"items: the second page", menuDrawItemList, 23, 12, 10, 19},
      {"items: the last page, short", menuDrawItemList, 23, 21, 20, 22},
      {"items: the first page ends after 10", menuDrawItemList, 23, 9, 0, 9},
      {"key items: 18 to a page", menuDrawItemListDetail, 107, 20, 18, 35},
      {"key items: the last page", menuDrawItemListDetail, 107, 106, 90, 106},
      {"accessories: 8 to a page", menuDrawPlainItemList, 10, 7, 0, 7},
      {"accessories: the second page", menuDrawPlainItemList, 10, 9, 8, 9},
  };
  for (const auto &c : cases) {
    for (bool linked : {false, true}) {
      CursorBuffer cur;
      cursorBufferInit(&cur, c.count, 1, linked ? MENU_LINK_ACTIVE : 0);
      cursorBufferSetOffset(&cur, c.position);
      const s32 n = c.draw(13, 95, &cur);
      EXPECT_EQ(n, c.last - c.first + 1) << c.name;
      EXPECT_EQ(drawn(), range(c.first, c.last, c.position, linked)) << c.name << (linked ? ", linked" : ", not linked");
    }
  }
}

TEST_F(MenuLists, AnEmptyListDrawsNoRowAndNoCursor) {
  CursorBuffer cur;
  cursorBufferInit(&cur, 0, 10, MENU_LINK_ACTIVE);
  EXPECT_EQ(menuDrawItemList(13, 95, &cur), 0);
  EXPECT_EQ(drawn(), "");
}

TEST_F(MenuLists, TheConfigurationDrawsItsNineRowsOnOnePage) {
  CursorBuffer cur;
  cursorBufferInit(&cur, 9, 10, MENU_LINK_ACTIVE);
  cursorBufferSetOffset(&cur, 8);
  EXPECT_EQ(menuDrawConfig(121, 100, &cur), 9);
  EXPECT_EQ(drawn(), range(0, 8, 8, true));
}

}  // namespace
