// The second game's save record, as far as the game reads it so far.
#pragma once
#include <cstddef>

#include "game2/field/game_work.h"
#include "platform/console/types.h"

constexpr u32 SAVE_DATA_BYTES = 20832;
constexpr u32 SAVE_EVENT_FLAG_BYTES = 256;
constexpr u32 SAVE_GAME_WORK_OFFSET = 11904;
// A save made in this scene resumes in the other, with its flag set.
constexpr s32 SAVE_RESUME_REDIRECT_FROM = 7057, SAVE_RESUME_REDIRECT_TO = 2540;
constexpr u32 SAVE_RESUME_FLAG = 401, SAVE_RESUME_FLAG_BITS = 8, SAVE_RESUME_FLAG_VALUE = 117;

constexpr u32 SAVE_SOUND_OUTPUT_OFFSET = 40;
constexpr u32 SAVE_DISPLAY_X_OFFSET = 50, SAVE_DISPLAY_Y_OFFSET = 52;

struct SaveDataRecord {
  union {
    u8 head[58];
    struct {
      u8 headBefore[SAVE_SOUND_OUTPUT_OFFSET];
      u8 soundOutput;
      u8 movieSound;  // the movies' sound streamed in surround (1) or not
      u8 headOptions[SAVE_DISPLAY_X_OFFSET - SAVE_SOUND_OUTPUT_OFFSET - 2];
      s16 displayX, displayY;  // picture shift, -20 to 20 steps
    };
  };
  u8 language;  // 0-8
  u8 gap[116 - 59];
  u8 saveEventFlags[SAVE_EVENT_FLAG_BYTES];
  u8 rest[SAVE_GAME_WORK_OFFSET - 116 - SAVE_EVENT_FLAG_BYTES];
  u8 gameWork[GAME_WORK_BYTES];  // a byte copy of the progress record
  u8 tail[SAVE_DATA_BYTES - SAVE_GAME_WORK_OFFSET - GAME_WORK_BYTES];
};
static_assert(offsetof(SaveDataRecord, soundOutput) == SAVE_SOUND_OUTPUT_OFFSET);
static_assert(offsetof(SaveDataRecord, movieSound) == 41);
static_assert(offsetof(SaveDataRecord, displayX) == SAVE_DISPLAY_X_OFFSET);
static_assert(offsetof(SaveDataRecord, displayY) == SAVE_DISPLAY_Y_OFFSET);
static_assert(offsetof(SaveDataRecord, language) == 58);
static_assert(offsetof(SaveDataRecord, saveEventFlags) == 116);
static_assert(offsetof(SaveDataRecord, gameWork) == SAVE_GAME_WORK_OFFSET);
static_assert(sizeof(SaveDataRecord) == SAVE_DATA_BYTES);

constexpr u32 SAVE_CHECKSUM_OFFSET = 8, SAVE_CHECKSUM_BYTES = 8;

extern "C" {
extern SaveDataRecord SaveData;

// The seal of a 20,832-byte record: (k + 1) x b + 1939 summed over its bytes,
// the seal's own 8 bytes (8-15) counted as zero; the record is not changed.
void saveChecksum(const void *record, u64 *out);

// The progress record from the save record: the saved scene next, console
// addresses cleared (the field start sets them), the load's flag bits
// cleared. 0, or -1 (one line, nothing changed) when the record read was too
// short to hold it.
s32 saveReadGameWork(void);
// The party, battle slots, items and play time from the save record.
void saveReadImage(void);
// The pad settings of the save record applied to the pads.
void padApplySaveSettings(void);
// The live state built into SaveData as a save image, sealed.
void saveWriteImage(void);
// 1 when `bytes` bytes at `record` are a whole image this game can restore
// (its seal and format markers), else 0 with the first fault said once.
s32 saveImageValid(const void *record, u32 bytes);
// The screen's thumbnail encoded at `quality` (0 or less: 10) into `out`:
// its bytes.
s32 saveThumbnailEncode(s32 quality, u8 *out);
}

constexpr u32 SAVE_COUNT_OFFSET = 16, SAVE_MARKER_OFFSET = 80, SAVE_MARKER_2_OFFSET = 84, SAVE_TIME_OFFSET = 96;
constexpr u32 SAVE_MARKER = 200, SAVE_MARKER_2 = 0;

// How many bytes of SaveData the last read from a card filled (the whole
// record unless told).
void save_data_set_read_bytes(u32 bytes);
