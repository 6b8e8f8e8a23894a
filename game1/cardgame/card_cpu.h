// The CPU opponent's decks.
#pragma once
#include "platform/core/types.h"

constexpr s32 CARD_CPU_DECKS = 48;

extern "C" {
// The 40 byte ids of each CPU deck, filled by InitCpuDeck; null until then.
extern u8 *EnemyDeckLst[CARD_CPU_DECKS];

// Reads the CPU decks and fills their pointer tables (once, at start-up).
void InitCpuDeck(void);
}
