// The "objx" owner of the scene scripts: the natives that read and set
// field object values.
#pragma once
#include "game2/script/sb_native.h"
#include "platform/console/types.h"

extern "C" {
extern const SbNativeMethod objxNatives[];
// Registers "objx".
void objxRegisterNatives(void);
}
