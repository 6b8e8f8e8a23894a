// The main-menu framework is in its least form until it lands: no window
// textures, so the block the font uploads stays empty and is the window area.
#include "game1/menu/menu_work.h"

#include <cstring>

#include "game1/engine/font.h"
#include "platform/console/services.h"

namespace {
struct MenuWorkState {
  alignas(16) u8 end_top[MENU_WORK_END_BYTES];  // MenuWorkEndTop
};
MenuWorkState mw;
}  // namespace

extern "C" {
s32 OxaSimulationNo;

void WindowTexLoad(void *, int) { PC_STUB("menu", "WindowTexLoad"); }

void *WindowTexAddrGet(int n) {
  PC_STUB("menu", "WindowTexAddrGet");
  return n == 0 || n == 1 ? FS.win_tex : nullptr;
}

void *MenuWorkEndGet(void) {
  memset(mw.end_top, 0, sizeof mw.end_top);
  return mw.end_top;
}

void MenuWorkEndCheck(void *) {}
}
