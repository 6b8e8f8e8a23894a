/*
 * Keeps the parameters of the defocus slots in one flat table, which GameDefocusSet clears as a
 * whole or rewrites a slot at a time.
 */
#include "game1/field/defocus.h"

#include <cstring>

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
s32 GameDefocusParam[DEFOCUS_SLOTS * DEFOCUS_WORDS];

void GameDefocusSet(s32 slot, s32 type, const s32 *params) {
  field_note_call("GameDefocusSet(%d, %d)", slot, type);
  if (slot == -1) {
    memset(GameDefocusParam, 0, sizeof GameDefocusParam);
    return;
  }
  if (slot < 0 || slot >= DEFOCUS_SLOTS) {
    pc_log("field: defocus slot %d does not exist; ignored", slot);
    return;
  }
  s32 *s = GameDefocusParam + slot * DEFOCUS_WORDS;
  s[0] = type;
  // A type of 0 or below replaces only the type word; the slot's old parameters stay behind it.
  if (type <= 0) return;
  if (params) {
    memcpy(s + 1, params, (DEFOCUS_WORDS - 1) * sizeof(s32));
  } else {
    memset(s + 1, 0, (DEFOCUS_WORDS - 1) * sizeof(s32));
  }
}

// The presets come with the field's post-effects.
void GameDefocusQuickSet(s32, s32, s32, s32) { PC_STUB("field", "GameDefocusQuickSet"); }
}
