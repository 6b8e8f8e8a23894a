// What the effect files, the reads and effect memory share inside the
// effect system.
#pragma once
#include <cstring>

#include "platform/console/types.h"

// Maps a file of `bytes` bytes (what was read) at `data` into the mapper;
// no chunk reaches past those bytes.
s32 sv_map_file(s32 mapper, s32 owner, const void *data, u32 bytes, s32 key);

// Bytes of effect memory from `p` to the end of the used block that holds
// it; 0 when p is in none.
u32 sm_room_from(const void *p);

// Reads effect file `name` into `room` bytes at `buffer`: synchronously,
// its size; queued for memory slot `slot` (-1: none), its size, the
// completion told to the slot. -1 when it is missing, larger than the room
// or the read cannot start.
s32 srs_read(void *buffer, u32 room, const char *name, bool async, int slot);

// Bytes read into memory slot `slot`: what its mapping may walk.
void sres_note_read(int slot, u32 bytes);
// A queued read of memory slot `slot` failed: nothing is mapped from it.
void sres_read_failed(int slot);

// Bytes of the effect file that holds script data `script` from `p` on: 0
// when p lies outside it (the file is its block of effect memory).
u32 sef_file_room(const void *script, const void *p);
// The words at word offset `offset` of script data `script` when the offset
// is one (not 0 or 0xFFFF) and `bytes` bytes from there lie in its file;
// else null.
const void *sef_file_at(const void *script, u32 offset, u32 bytes);
// Word i of effect data (read as bytes: file words need not be aligned).
inline u16 sef_word(const void *data, u32 i) {
  u16 w;
  memcpy(&w, (const u8 *)data + 2 * i, sizeof w);
  return w;
}

// The device tables' rule for one step of a cursor over rows of `stride`
// words (row and frame counter in *row, *frame). A row that does not lie
// whole in the table's file sets *bad; nothing fires then.
s32 sdv_step(const s16 *table, s32 *row, s32 *frame, s32 stride, bool *bad);
// Word i of row `row`, when that row lies whole in the table's file; else
// the word of an end row (time 1,024, then zeros).
s16 sdv_word(const s16 *table, s32 row, s32 stride, s32 i);
