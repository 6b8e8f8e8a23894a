// The talk layer's markup helpers.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The sign of a step of the entry widget's roll.
s32 msgWindowStepDirection(s32 step);
}

extern "C" {
// Entry n of a loaded text table: the table starts with one 32-bit offset
// per entry (the first offset ends that list, so it gives the count), each
// to a text ending in a zero. Null when n is not an entry or its text does
// not lie whole inside the table's bytes.
const char *txdTableEntry(const u8 *table, u32 bytes, s32 n);
// The number of entries of a table; 0 for bytes that are no table.
s32 txdTableCount(const u8 *table, u32 bytes);
}
