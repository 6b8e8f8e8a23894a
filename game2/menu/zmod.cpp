// Until the battle image and the autosave are built: the battle image is a
// copy of the progress record and the event flags; the autosave writes
// nothing.
#include "game2/menu/zmod.h"

#include <cstring>

#include "game2/field/game_work.h"
#include "game2/menu/save_data.h"
#include "platform/console/log.h"

namespace {
struct BattleImage {
  GameWork work;
  u8 eventFlags[sizeof SaveData.saveEventFlags];
};
BattleImage battle_image;
}  // namespace

extern "C" {
void zmodBattleSnapshot(void) {
  PC_STUB("zmod", "zmodBattleSnapshot: the progress record and event flags only");
  battle_image.work = gameWork;
  memcpy(battle_image.eventFlags, SaveData.saveEventFlags, sizeof battle_image.eventFlags);
}

void zmodBattleRestore(void) {
  PC_STUB("zmod", "zmodBattleRestore: the progress record and event flags only");
  gameWork = battle_image.work;
  memcpy(SaveData.saveEventFlags, battle_image.eventFlags, sizeof battle_image.eventFlags);
}

void zmodAutosaveTick(s32) { PC_STUB("zmod", "zmodAutosaveTick: no autosave yet"); }
void zmodAutosaveReset(void) { PC_STUB("zmod", "zmodAutosaveReset: no autosave yet"); }
}

extern "C" {
// Until the mod options page is built it closes as soon as it opens.
void zmodConfigOpen(void) { PC_STUB("zmod", "zmodConfigOpen: no mod options page yet"); }
s32 zmodConfigStep(void) { return 1; }
void zmodConfigDraw(void) {}
}
