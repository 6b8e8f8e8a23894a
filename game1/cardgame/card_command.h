// Card commands: what a played card starts.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// The command an event card (and battle cards 23 and 24) starts; 0 none.
extern s16 CardCommandPlay[CARD_IDS];
}
