// Least form until the CPU opponent lands: no CPU decks are read.
#include "game1/cardgame/card_cpu.h"

#include "platform/console/services.h"

PC_OVL_BSS(10) u8 *EnemyDeckLst[CARD_CPU_DECKS];

extern "C" void InitCpuDeck(void) { PC_STUB("cardgame", "InitCpuDeck"); }
