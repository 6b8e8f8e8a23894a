#include "game2/ui/text_markup.h"

#include <cstring>

#include "platform/console/log.h"

extern "C" {

// Least form until the markup layer is here: a step of 0 rolls down.
s32 msgWindowStepDirection(s32 step) {
  PC_STUB("talk", "msgWindowStepDirection");
  return step > 0 ? 1 : -1;
}
}

extern "C" {
s32 txdTableCount(const u8 *table, u32 bytes) {
  if (!table || bytes < 4) return 0;
  u32 first;
  memcpy(&first, table, 4);
  if (first < 4 || first % 4 || first > bytes) return 0;
  return (s32)(first / 4);
}

const char *txdTableEntry(const u8 *table, u32 bytes, s32 n) {
  if (n < 0 || n >= txdTableCount(table, bytes)) return nullptr;
  u32 offset;
  memcpy(&offset, table + 4 * n, 4);
  // The text must end inside the table.
  if (offset >= bytes || !memchr(table + offset, 0, bytes - offset)) return nullptr;
  return (const char *)table + offset;
}
}
