// Screen snapshots of the development builds: the picture as a JPEG file on
// the development host ("host0:", under the working directory), with an
// information record beside it on request, and the save-thumbnail image a
// save carries, built in memory.
#pragma once
#include "common/field/snapshot.h"
#include "platform/console/types.h"

constexpr u32 SNAPSHOT_INFO_BYTES = 160;
// The image's head: 4 marker bytes, the 2-byte length, the record.
constexpr u32 SNAPSHOT_IMAGE_HEAD = 6 + SNAPSHOT_INFO_BYTES;
// Room for a picture of 512 x 448 even uncompressed, and its thumbnail.
constexpr u32 SNAPSHOT_JPEG_BYTES = 512 * 448 * 4;
constexpr u32 SNAPSHOT_IMAGE_BYTES = SNAPSHOT_IMAGE_HEAD + GAME_THUMBNAIL_BUFFER_BYTES + SNAPSHOT_JPEG_BYTES;

extern "C" {
extern char snapname[];
extern char *snapnameno;  // its four digits
extern char *snapnamext;  // its three-letter extension

// n >= 0 sets the first digit to n (0-9); the first digit.
s32 GameSnapShotNumber(s32 n);
// The draw buffer's picture, 512 x 448, encoded at `quality` into `path`.
void GameSnapShotWriteJpeg(const char *path, s32 quality);
// A snapshot to the current name (with flags bit 0 its information record
// as ".bin"), then the name counted up.
void GameSnapShotExecute(s32 quality, s32 flags);
// The save-thumbnail image into `buffer` (SNAPSHOT_IMAGE_BYTES of room): its
// length, 0 when the thumbnail cannot be told in the head's length field.
s32 GameSnapShotSave(s32 quality, u8 *buffer);
// `length` bytes to the file of `number` (< 0: the current one), then the name
// counted up: the number of the file written.
s32 GameSnapShotSaveFile(s32 number, const void *data, s32 length);
// The 128 x 112 thumbnail of the draw buffer (common/field/snapshot).
s32 GameSnapShotSaveThumbnail(s32 quality, u8 *out);
}

// The information record: the clock, the day and time, the map resource id.
void snapshot_info_record(u8 out[SNAPSHOT_INFO_BYTES]);
// The name back to game0000.jpg (tests).
void snapshot_name_reset_for_tests(void);
