// The preparation of a save: the field into the save record, the map's
// name for the card folder, the thumbnail, the counts, the time and the
// checksum; for a card slot in SaveData itself, for an autosave in an image
// of it that the autosave rotation writes.
#include "game1/menu/save_prepare.h"

#include <cstring>

#include "common/engine/clock.h"
#include "game1/engine/mc.h"
#include "game1/field/game_state.h"
#include "game1/field/snapshot.h"
#include "game1/menu/menu_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"
#include "platform/console/saves.h"

namespace {

// The save screen keeps the thumbnail it took on opening in slot summary
// 102 of its fixed area, after the summary's 4-byte decode address.
constexpr uintptr_t SAVE_SCREEN_THUMBNAIL = 0x1059000 + 102 * 4192 + 4;

struct SaveState {
  alignas(16) sSaveData autosave;  // the image an autosave writes
  alignas(16) u8 thumbnail[GAME_THUMBNAIL_BUFFER_BYTES];
};
SaveState sv;

void stamp(sSaveData &d) {
  d.mapNo = GameLoopState.mapNo;
  if (d.mapNo == SAVE_CLEAR_MAP) ++d.clearCount;
  d.kind = SAVE_KIND;
  d.kindHigh = 0;
  ++d.saveCount;
  d.chapter = save_chapter(MenuScenarioNoGet());
}

void seal(sSaveData &d) {
  zglClockRead(&d.saveTime);
  FileCheckSumGet(&d, &d.checkSum);
}

}  // namespace

extern "C" {

void FileSaveDataPush(void) {
  GamePushSaveDataUser();
  memcpy(SaveData.thumbnail, (const void *)SAVE_SCREEN_THUMBNAIL, SAVE_THUMBNAIL_BYTES);
  // The card folder is titled with the map's name in its two lines.
  const sSaveMapName *name = MenuSaveMapNameGet(GameLoopState.mapNo);
  char line1[sizeof name->line1 + 1] = {}, line2[sizeof name->line2 + 1] = {};
  memcpy(line1, name->line1, sizeof name->line1);
  memcpy(line2, name->line2, sizeof name->line2);
  zglMcSetMapName(line1, line2);
  stamp(SaveData);
  PartyTimeUpDate();
  seal(SaveData);
}

s32 FileAutoSave(void) {
  GamePushSaveDataUser();
  PartyTimeUpDate();
  sSaveData &d = sv.autosave;
  d = SaveData;
  const s32 n = GameSnapShotSaveThumbnail(30, sv.thumbnail);
  memset(d.thumbnail, 0, sizeof d.thumbnail);
  if (n >= 1 && (u32)n <= SAVE_THUMBNAIL_BYTES) memcpy(d.thumbnail, sv.thumbnail, (u32)n);
  else if (n != 0) pc_log("autosave: a thumbnail of %d bytes does not fit the save; written without one", n);
  stamp(d);
  seal(d);
  return pc_autosave_write(&d, (int)sizeof d);
}

}  // extern "C"
