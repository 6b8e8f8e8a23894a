// The field's defocus slots: 16 of a type word and 16 parameter words.
#pragma once
#include "platform/core/types.h"

constexpr int DEFOCUS_SLOTS = 16, DEFOCUS_WORDS = 17;

extern "C" {
extern s32 GameDefocusParam[DEFOCUS_SLOTS * DEFOCUS_WORDS];
// Slot -1 clears all; a type above 0 takes the 16 words (0 without them).
void GameDefocusSet(s32 slot, s32 type, const s32 *params);
void GameDefocusQuickSet(s32 group, s32 type, s32 value, s32 value2);
}
