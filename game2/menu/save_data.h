// The second game's save record, as far as the engine reads it.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 SAVE_EVENT_FLAG_BYTES = 256;

struct SaveDataRecord {
  u8 head[58];
  u8 language;  // 0-8
  u8 gap[116 - 59];
  u8 saveEventFlags[SAVE_EVENT_FLAG_BYTES];
  u8 rest[20832 - 116 - SAVE_EVENT_FLAG_BYTES];
};
static_assert(offsetof(SaveDataRecord, language) == 58);
static_assert(offsetof(SaveDataRecord, saveEventFlags) == 116);
static_assert(sizeof(SaveDataRecord) == 20832);

extern "C" {
extern SaveDataRecord SaveData;
}
