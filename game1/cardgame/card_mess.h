// The card game's message tables.
#pragma once
#include "platform/core/types.h"

constexpr s32 CARD_TITLE_MESSAGES = 79;

extern "C" {
// Titles and the front end's menu help lines; entries without a text read
// "Text error".
extern const char *CardPlayTMessList[CARD_TITLE_MESSAGES];

// Message n in the centre window / the right-hand one with the card large
// beside it; player -1 for none.
void CGPDispErrorMess(s32 player, s32 n);
void CGPDispErrorMessPlus(s32 player, s32 n, s32 card);
}
