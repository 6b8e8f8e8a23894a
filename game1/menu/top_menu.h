// The main menu's top page (TopMenu in pages.h): its command rows and their
// locks, its windows and the formation display behind them.
#pragma once
#include "common/engine/task.h"
#include "platform/console/types.h"

constexpr s32 TOP_ROWS = 9;  // row 9 leaves
constexpr u32 TOP_RIBBONS = 3;

extern "C" {
// Bit (type - 1) set: that page cannot be entered from the top menu.
extern u16 MenuTopCommandLock;
// The page type of each row, then the leave.
extern const u8 MenuTopCommand[TOP_ROWS + 1];

// 1 when the page type is not locked.
s32 MenuTopCommandCheck(s32 type);
void TopStatusWinMain(void);
void TopInfoMain(void);
void TopMenuWinMain(void);
void TopFaceExWinMain(void);
s32 tskMenuTai(sTask *task);
s32 tskMenuTaiPointa(sTask *task);
}

// What the top page shows, as the tests see it.
struct TopMenuView {
  u16 lock;
  u8 disabled[TOP_ROWS];  // greyed command rows
  s32 ribbons;            // ribbons of the reserve, time and money panel
  s32 reserves;           // faces on the reserve ribbon
  s32 status_windows;
  const u8 *help;
  s32 help_page;
  s16 menu_x;
};
TopMenuView top_menu_for_tests(void);
// The lights the menus' 3D pieces are drawn in: three parallel lights of 0.8
// and the ambient level given, as matrices.
struct sLightSet;
void menu_model_lights(sLightSet *set, f32 ambient);
