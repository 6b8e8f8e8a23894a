// Until the menu scene is built it closes as soon as it opens.
#include "game2/menu/menu_scene.h"

#include <cstring>

#include "platform/console/log.h"

extern "C" {
s32 menuSceneRunLoop(void) {
  PC_STUB("menu", "menuSceneRunLoop: no main menu yet");
  return 0;
}

s32 menuSceneRunKeyCheck(void) {
  PC_STUB("menu", "menuSceneRunKeyCheck: no main menu yet");
  return 0;
}

const u8 *menuMainTxd;
u32 menuMainTxdBytes;

const char *txdTableEntry(const u8 *table, u32 bytes, s32 n) {
  if (!table || n < 0 || (u64)(n + 1) * 4 > bytes) return nullptr;
  u32 offset;
  memcpy(&offset, table + 4 * n, 4);
  // The text must end inside the table.
  if (offset >= bytes || !memchr(table + offset, 0, bytes - offset)) return nullptr;
  return (const char *)table + offset;
}

const char *menuMainTxdEntry(s32 n) { return txdTableEntry(menuMainTxd, menuMainTxdBytes, n); }
}
