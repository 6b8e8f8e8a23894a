// The battle overlay's entry, as the main program reaches it.
#pragma once
#include "platform/core/types.h"

extern "C" {
s32 battleProc(void);
// The arena map and monster set of the next battle.
void mapNoSet(s32 map);
void monsSetNoSet(s32 set);
// Grants the ether techniques tied to a story event (battle_data.cpp).
void dataEtherTecSet(s32 kind);
}
