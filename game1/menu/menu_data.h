// Shared menu data functions, as far as the save record and the party need
// them so far.
#pragma once
#include "platform/core/types.h"

// A save-map record: a map's name in two lines and its map id.
struct sSaveMapName {
  char line1[33];
  char line2[33];
  s16 map;
  u8 unused[2];
};
static_assert(sizeof(sSaveMapName) == 70);

extern "C" {
// The scenario number: the highest set game flag of the story ranges, 0 none.
s32 MenuScenarioNoGet(void);
// The menus' number of a party id: 20 is 11, 19 is 12, up to 16 as is,
// others 3.
s32 MenuMemberIdChange(s32 id);
// The save-map record of a map id (the first one when none matches).
const sSaveMapName *MenuSaveMapNameGet(s32 map);
}
