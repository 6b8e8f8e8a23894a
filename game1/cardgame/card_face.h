// Card faces and card texts.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Prints a card text at (x, y) in lines of `width` x 21 units.
void CardDispTxtSub(s32 x, s32 y, const char *text, s32 width);
}
