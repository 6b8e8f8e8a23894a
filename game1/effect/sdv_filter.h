// The effects' screen specials: screen filter slots driven by key tables.
#pragma once
#include "platform/core/types.h"

struct sSdvSeq;

extern "C" {
void sdvInitSpecialWork(void);
// Clears and frees every taken filter slot.
void sdvClearSpecialWork(void);
// Starts the specials of fired rows and steps their keys.
void sdvExecSpecial(sSdvSeq *special);
// Hands the current values to the screen filter slots.
void sdvDrawSpecial(sSdvSeq *special);
}
