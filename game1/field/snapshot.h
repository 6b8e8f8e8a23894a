// Save thumbnails of the first renderer's picture (common/field/snapshot).
#pragma once
#include "common/field/snapshot.h"

extern "C" {
// Bytes written to `out` (GAME_THUMBNAIL_BUFFER_BYTES of room); quality -1..-5
// picks a row of the quality table, 0..100 is used as it is.
s32 GameSnapShotSaveThumbnail(s32 quality, u8 *out);
}
