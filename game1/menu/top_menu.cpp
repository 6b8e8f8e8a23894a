// The top menu in its least form until its windows land: the menu shows its
// background, and Cross leaves it.
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "platform/console/services.h"

extern "C" {
void TopMenu(void) {
  PC_STUB("menu", "TopMenu");
  if (PadData[0].word1.pressed & ZGL_PAD_CROSS) {
    zglSoundEffectNormalID(2, 0);
    ChangeTopLevel(MENU_LEAVE);
  }
}

u8 *MenuBackModelSet(u8 *area) {
  PC_STUB("menu", "MenuBackModelSet");
  return area;
}
}
