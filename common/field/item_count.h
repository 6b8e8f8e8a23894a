// The item box's counting rule both games share: a box of 255 counters
// (index 1-255 is element 0-254), at most 99 each, over the box the
// program's own lookup gives for a group.
#pragma once
#include "platform/console/types.h"

constexpr u32 ITEM_COUNT_ENTRIES = 255;
constexpr u32 ITEM_COUNT_LIMIT = 99;

// A program's box of a group, null for a group it does not have.
typedef u16 *(*ItemBoxLookup)(s32 group);

// Groups without a box and indexes outside 1-255 give 0 and change nothing;
// a count above 99 (a loaded save) counts as 99.
// 1 added, 0 at 99.
s32 item_count_inc(ItemBoxLookup box, s32 group, s32 index);
// 1 removed, 0 when none was held.
s32 item_count_dec(ItemBoxLookup box, s32 group, s32 index);
s32 item_count_chk(ItemBoxLookup box, s32 group, s32 index);
