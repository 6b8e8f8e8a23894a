// The map of an interleaved stream: each group of sectors begins with one
// map sector whose bits deal the sectors after it to ring 0 or ring 1 (a
// set bit: ring 1). The first game takes a map byte's bits from the lowest,
// the second from the highest.
#pragma once
#include "platform/console/types.h"

struct sCdStreamMap {
  u8 *sectors;  // the map sector (2048 bytes)
  u8 *cursor;   // its next byte
  u8 byte;      // the current map byte
  u8 bits;      // bits left in it
  s16 left;     // sectors left in the group
};
static_assert(sizeof(sCdStreamMap) == 12 || sizeof(void *) != 4);

constexpr u32 CD_STREAM_MAP_SECTORS = 16384;  // sectors one map sector deals
constexpr u32 CD_STREAM_MAP_BYTES = 2048;

enum class CdMapBits : u8 { low_first, high_first };
constexpr int CD_MAP_SECTOR = -1;

// Where the stream's next sector goes: CD_MAP_SECTOR when it is the next
// map sector (a group's start, or a cursor its owner moved out of the map),
// else ring 0 or 1. Takes the next map byte when the last is used up.
int cd_stream_map_ring(sCdStreamMap &m, CdMapBits order);
// The map sector is in `m.sectors`: a new group begins.
void cd_stream_map_begin(sCdStreamMap &m);
// The sector cd_stream_map_ring named went to its ring: its bit is used.
void cd_stream_map_advance(sCdStreamMap &m, CdMapBits order);
