#include "game2/menu/save_data.h"

#include <cstring>

#include "common/menu/save_check.h"
#include "game2/engine/services.h"
#include "game2/field/camera.h"
#include "platform/console/log.h"

extern "C" {
SaveDataRecord SaveData;
}

namespace {

u32 read_bytes = SAVE_DATA_BYTES;
constexpr SaveSumRule SUM_RULE{1, 1939, SAVE_CHECKSUM_OFFSET, SAVE_CHECKSUM_BYTES};

}  // namespace

void save_data_set_read_bytes(u32 bytes) { read_bytes = bytes; }

extern "C" {

void saveChecksum(const void *record, u64 *out) { *out = save_check_sum((const u8 *)record, SAVE_DATA_BYTES, SUM_RULE); }

s32 saveReadGameWork(void) {
  PC_STUB("save", "saveReadGameWork: no quest, segment or citizen flags yet");
  constexpr u32 END = SAVE_GAME_WORK_OFFSET + GAME_WORK_BYTES;
  if (read_bytes < END) {
    pc_log("save: the save record read holds %u bytes, short of its progress record's end at %u: not loaded",
           (unsigned)read_bytes, (unsigned)END);
    return -1;
  }
  memcpy(&gameWork, SaveData.gameWork, sizeof gameWork);
  // Console addresses of the run that saved: the field start sets them anew.
  gameWork.mapHandle = gameWork.mapDataBuffer = gameWork.scriptImage = 0;
  camera_check_anchors();
  if (gameWork.currentSceneId == SAVE_RESUME_REDIRECT_FROM) {
    gameWork.currentSceneId = SAVE_RESUME_REDIRECT_TO;
    zglFlagsSet(SAVE_RESUME_FLAG, SAVE_RESUME_FLAG_BITS, SAVE_RESUME_FLAG_VALUE);
  }
  gameWork.nextSceneId = gameWork.currentSceneId;
  gameWork.flags &= GAME_FLAGS_LOAD_KEEP;
  pc_log("save: progress record read: scene %d next", (int)gameWork.nextSceneId);
  return 0;
}

void saveReadImage(void) {
  PC_STUB("save", "saveReadImage: no party, items or play time yet");
  pc_log("save: saveReadImage: nothing to restore yet");
}

void padApplySaveSettings(void) { PC_STUB("save", "padApplySaveSettings: no pad settings yet"); }
}
