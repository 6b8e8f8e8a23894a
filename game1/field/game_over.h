// Full-screen screens outside the field's drawing: game over, game end and
// the intermission between chapters. Least form until they land.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The intermission picture `number` with its save offer.
void Intermission(s32 number);
}
