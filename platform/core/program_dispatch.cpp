// The dispatch stub at console address 0xA22668. Its own object file: only a
// program that calls it needs the game's battleProc and _FindEntry.
#include "platform/core/program.h"

extern "C" {
// Overlay 1 (battle) and overlay 12 (robot game) entries of the game.
s32 battleProc(void);
void *_FindEntry(void *pParaList, const char *pszName);
}

extern "C" void *func_A22668(void *list, const char *name) {
  if (pc_ovl_current == 12) return _FindEntry(list, name);
  return (void *)(intptr_t)battleProc();
}
