// The "enepc" owner of the scene scripts: the field enemies' natives. Only
// the scripted encounter is here so far.
#pragma once
#include "game2/script/sb_native.h"
#include "platform/console/types.h"

extern "C" {
extern const SbNativeMethod enepcNativeTable[];
// Registers "enepc".
void enepcRegisterNatives(void);
// The encounter rule for a scripted battle (object -1: none met): the
// request the field loop starts the battle from at the end of the frame.
void Check_Encount(s32 object, s32 scripted, s32 value);
}
