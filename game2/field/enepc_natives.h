// The "enepc" owner of the scene scripts: the field enemies' natives. Only
// the scripted encounter is here so far.
#pragma once
#include "game2/script/sb_native.h"
#include "platform/console/types.h"

extern "C" {
extern const SbNativeMethod enepcNativeTable[];
// Registers "enepc".
void enepcRegisterNatives(void);
}
