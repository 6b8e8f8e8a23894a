// The field's screen mask and fade tasks.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Starts a renderer fade now and a screen mask after delay frames, from the
// first min(count, 4) words of args: colour, frames, kind (bit 0 of word 2
// fades in), a fourth word. The id is not used.
void FX_call(s32 delay, s32 id, const s32 *args, s32 count);
}
