// Save thumbnails both games build the same way: the picture on screen drawn
// shrunk into a GS area of its own and encoded there as a JPEG, and the
// quality rows the snapshots share.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// What a caller gives the encoder: room for the 128 x 112 picture even
// uncompressed, so a large encoding cannot run past it.
constexpr u32 GAME_THUMBNAIL_BUFFER_BYTES = 128 * 112 * 4;
constexpr u32 SNAPSHOT_QUALITY_ROWS = 5;

// {luminance quality, chroma quality, third value, unused}: the rows that
// qualities -1..-5 name.
extern const u32 quality_table[SNAPSHOT_QUALITY_ROWS][4];

// The three values of quality `q`: q >= 0 is (q, q, 0) (at most 100), q < 0
// row -q - 1; false (nothing written) for a row past the table.
bool snapshot_quality(s32 q, u32 out[3]);

// The program's picture: the frame page drawn to, its depth page and format,
// and how a direct GS packet reaches the GS (true when sent; the caller's
// frame packet copies it, DMA sends it and waits).
struct SnapshotTarget {
  u32 draw_page, z_page, zpsm;
  bool (*send)(const u128 *q, u32 qwc);
};

// Bytes written to `out` (GAME_THUMBNAIL_BUFFER_BYTES of room), 0 when the
// quality names no row or the packet could not be sent.
s32 snapshot_thumbnail(const SnapshotTarget &target, s32 quality, u8 *out);

extern "C" {
// The per-frame snapshot key check of the field, the menus and the test
// screens: no key takes a snapshot in this build.
void GameSnapShotCheck(void);
}

// Tests of the savers: these bytes (null: none) stand in for the encoder's,
// until the real encoder is asked for again.
void snapshot_thumbnail_for_tests(const void *bytes, u32 length);
void snapshot_thumbnail_real_for_tests(void);
