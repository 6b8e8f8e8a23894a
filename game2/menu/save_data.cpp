#include "game2/menu/save_data.h"

#include <cstring>

#include "common/engine/clock.h"
#include "common/formats/jpeg.h"
#include "common/menu/save_check.h"
#include "game2/engine/services.h"
#include "game2/field/camera.h"
#include "platform/console/log.h"

extern "C" {
SaveDataRecord SaveData;
}

namespace {

u32 read_bytes = SAVE_DATA_BYTES;
constexpr u16 THUMB_BLOCK = 0x3800, THUMB_BUFFER_WIDTH = 8, THUMB_W = 88, THUMB_H = 77;

u32 word_at(const u8 *r, u32 at) {
  u32 v;
  memcpy(&v, r + at, sizeof v);
  return v;
}
void put_word(u8 *r, u32 at, u32 v) { memcpy(r + at, &v, sizeof v); }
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

void saveWriteImage(void) {
  PC_STUB("save", "saveWriteImage: the progress record, event flags and seal only; no party, items or play time yet");
  u8 *r = (u8 *)&SaveData;
  memcpy(SaveData.gameWork, &gameWork, sizeof gameWork);
  put_word(r, SAVE_COUNT_OFFSET, word_at(r, SAVE_COUNT_OFFSET) + 1);
  put_word(r, SAVE_MARKER_OFFSET, SAVE_MARKER);
  put_word(r, SAVE_MARKER_2_OFFSET, SAVE_MARKER_2);
  sZglDate now{};
  zglClockRead(&now);
  memcpy(r + SAVE_TIME_OFFSET, &now, sizeof now);
  u64 sum = 0;
  saveChecksum(r, &sum);
  memcpy(r + SAVE_CHECKSUM_OFFSET, &sum, sizeof sum);
}

s32 saveImageValid(const void *record, u32 bytes) {
  const u8 *r = (const u8 *)record;
  if (!r || bytes != SAVE_DATA_BYTES) {
    pc_log("save: an image of %u bytes, not %u", (unsigned)bytes, (unsigned)SAVE_DATA_BYTES);
    return 0;
  }
  u64 stored, sum = 0;
  memcpy(&stored, r + SAVE_CHECKSUM_OFFSET, sizeof stored);
  saveChecksum(r, &sum);
  if (stored != sum) {
    pc_log("save: checksum %llu, the bytes sum to %llu", (unsigned long long)stored, (unsigned long long)sum);
    return 0;
  }
  if (word_at(r, SAVE_MARKER_OFFSET) != SAVE_MARKER || word_at(r, SAVE_MARKER_2_OFFSET) != SAVE_MARKER_2) {
    pc_log("save: format markers %u and %u, not %u and %u", (unsigned)word_at(r, SAVE_MARKER_OFFSET),
           (unsigned)word_at(r, SAVE_MARKER_2_OFFSET), (unsigned)SAVE_MARKER, (unsigned)SAVE_MARKER_2);
    return 0;
  }
  return 1;
}

s32 saveThumbnailEncode(s32 quality, u8 *out) {
  PC_STUB("save", "saveThumbnailEncode: the picture is not drawn into its block yet");
  const s32 q = quality <= 0 ? 10 : quality > 100 ? 100 : quality;
  sJpegInfo info{};
  info.dst = out;
  info.gs_base = THUMB_BLOCK;
  info.gs_width = THUMB_BUFFER_WIDTH;
  info.width = THUMB_W;
  info.height = THUMB_H;
  info.lum_quality = info.chr_quality = (u8)q;
  zglJpegEncode(&info);
  return (s32)info.result;
}
}
