// Least form until the CPU opponent lands: no CPU decks are read.
#include "game1/cardgame/card_cpu.h"

#include "platform/console/services.h"

extern "C" void InitCpuDeck(void) { PC_STUB("cardgame", "InitCpuDeck"); }
