// Save thumbnails: the picture on screen shrunk and encoded as a JPEG.
#pragma once
#include "platform/console/types.h"

// What a caller gives the encoder: room for the 128 x 112 picture even
// uncompressed, so a large encoding cannot run past it.
constexpr u32 GAME_THUMBNAIL_BUFFER_BYTES = 128 * 112 * 4;

extern "C" {
// Bytes written to `out` (GAME_THUMBNAIL_BUFFER_BYTES of room); quality -1..-5
// picks a row of the quality table, 0..100 is used as it is.
s32 GameSnapShotSaveThumbnail(s32 quality, u8 *out);
// The per-frame hook of the field and the menus.
void GameSnapShotCheck(void);
}


// Tests of the savers: these bytes (null: none) stand in for the encoder's,
// until the real encoder is asked for again.
void snapshot_thumbnail_for_tests(const void *bytes, u32 length);
void snapshot_thumbnail_real_for_tests(void);
