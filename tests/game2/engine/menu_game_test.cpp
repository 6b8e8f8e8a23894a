// The shared debug menus driven through the second game's pad record: the
// stick-as-directions words of port 0 and its button bits.
#include "game2/engine/menu_game.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/engine/pad.h"

namespace {

struct Root {
  sMenuPage head;
  sMenuItem more[2];
};

void frame(u16 pressed, u16 repeat) {
  PadData[0].pressedA = pressed;
  PadData[0].repeatA = repeat;
  zglMenuDraw();
  PadData[0].pressedA = PadData[0].repeatA = 0;
}

TEST(Game2Menu, DownAndCircleOnPortZerosWordsChooseTheSecondItem) {
  zgl_menu_bind(zgl_menu_game);
  zglMenuInitial();
  memset(PadData, 0, sizeof PadData);
  static Root root{};
  root.head.count = 3;
  root.head.frames = 1;
  sMenuItem *items = root.head.items;
  items[0] = {"first", 10};
  items[1] = {"second", 20};
  items[2] = {"third", 30};
  s32 result = 0;
  sMenuDesc d{};
  d.kind = ZGL_MENU_LIST;
  d.root = &root.head;
  d.result = &result;
  ASSERT_EQ(zglMenuOpen(-1, &d), 0);
  frame(0, 0);                      // opened
  frame(0, ZGL_PAD_DOWN);          // the cursor to the second item
  frame(0, 1u << 4);                // bits of other buttons do not move it
  frame(ZGL_PAD_CIRCLE, 0);
  for (int i = 0; i < 4 && menutbl[0].state != ZGL_MENU_FREE; ++i) frame(0, 0);
  EXPECT_EQ(menutbl[0].state, ZGL_MENU_FREE);
  EXPECT_EQ(result, 20);
}

}  // namespace
