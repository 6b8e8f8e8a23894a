// The card game's message tables.
#pragma once
#include "platform/core/types.h"

constexpr s32 CARD_TITLE_MESSAGES = 79;

extern "C" {
// Titles and the front end's menu help lines; entries without a text read
// "Text error".
extern const char *CardPlayTMessList[CARD_TITLE_MESSAGES];
}
