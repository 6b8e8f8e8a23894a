/*
 * Converts between character names and ids through one table in which a name's position is its id.
 */
#include "game1/robot/rg_actor_charid.h"

#include <strings.h>

#include "game1/robot/rg_error.h"

namespace {
// Inserting or moving a name renumbers the characters after it; new names belong at the end, with
// RG_CHAR_ID_COUNT raised to match.
const char *const kNames[RG_CHAR_ID_COUNT] = {
    "vx01", "ag05",  "vx02",  "ag04", "vx06",  "ag02",  "hg00",  "rf01",  "glg00", "bd00", "rf00",  "mg00", "gnd00",
    "bd01", "hmr00", "hmr01", "fl00", "bdf00", "bam00", "msp00", "vsd00", "rf02",  "cb00", "bp00", "hg01",
};
}  // namespace

s32 RgActorNameToCharID(const char *pszName) {
  if (!pszName) {
    assert_prog("pszName != NIL", "../rg_actor_charid.euc", __LINE__);
    return -1;
  }
  for (s32 i = 0; i < RG_CHAR_ID_COUNT; ++i)
    if (strcasecmp(kNames[i], pszName) == 0) return i;
  return -1;
}

const char *RgActorCharIDToName(s32 nID) { return nID >= 0 && nID < RG_CHAR_ID_COUNT ? kNames[nID] : nullptr; }
