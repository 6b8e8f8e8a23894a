#include "game1/robot/zrg_sound.h"

#include "game1/engine/sound.h"

namespace {
enum : s32 { GAME_BANK = 2, MENU_OK = 1, MENU_CANCEL = 2, MENU_CURSOR = 3, MENU_NG = 5 };
}  // namespace

void ZrgSoundSystemRing(s32 nID) {
  if (nID > 0) zglSoundEffectNormalID(nID, 0);
}
void ZrgSoundSystemStop(void) { zglSoundEffectStopBank(GAME_BANK); }
// Key 0: the engine varies the menu sounds itself.
void ZrgSoundSystemCursor(void) { zglSoundEffectNormalID(MENU_CURSOR, 0); }
void ZrgSoundSystemOk(void) { zglSoundEffectNormalID(MENU_OK, 0); }
void ZrgSoundSystemCancel(void) { zglSoundEffectNormalID(MENU_CANCEL, 0); }
void ZrgSoundSystemNG(void) { zglSoundEffectNormalID(MENU_NG, 0); }
