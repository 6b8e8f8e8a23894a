// The first game's save record, live for the whole run and read and
// written in place.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

constexpr u32 SAVE_DATA_BYTES = 91056;
constexpr u32 SAVE_FLAG_AREA = 116;
constexpr u32 SAVE_FLAG_BYTES = 65536;

// Least form: the flag area in place, the rest kept as bytes until the save
// screens lay it out.
struct sSaveData {
  u8 head[SAVE_FLAG_AREA];
  u8 flags[SAVE_FLAG_BYTES];
  u8 rest[SAVE_DATA_BYTES - SAVE_FLAG_AREA - SAVE_FLAG_BYTES];
};
static_assert(sizeof(sSaveData) == 91056);
static_assert(offsetof(sSaveData, flags) == 116);

extern "C" {
extern sSaveData SaveData;
}
