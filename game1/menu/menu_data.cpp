// The save-map table is in its least form until the menu data land: no
// names are loaded, so every map reads as the empty first record.
#include "game1/menu/menu_data.h"

#include "game1/engine/flags.h"
#include "platform/console/services.h"

namespace {

// Flag ranges of the story, searched in this order from their top.
struct FlagRange {
  s32 top, bottom;
};
const FlagRange kScenario[] = {{500, 500}, {400, 399}, {399, 300}, {197, 100}, {56, 1}};

const sSaveMapName kNoMapName = {};

}  // namespace

extern "C" {
s32 MenuScenarioNoGet(void) {
  for (const FlagRange &r : kScenario)
    for (s32 f = r.top; f >= r.bottom; --f)
      if (zglFlagsGet1((u32)f)) return f;
  return 0;
}

s32 MenuMemberIdChange(s32 id) {
  if (id == 20) return 11;
  if (id == 19) return 12;
  return id >= 0 && id <= 16 ? id : 3;
}

const sSaveMapName *MenuSaveMapNameGet(s32) {
  PC_STUB("menu", "MenuSaveMapNameGet");
  return &kNoMapName;
}
}
