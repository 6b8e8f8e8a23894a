// Least forms until the CPU opponent lands: no CPU decks are read, and
// the CPU moves and sets nothing.
#include "game1/cardgame/card_cpu.h"

#include "game1/cardgame/card_turn.h"
#include "platform/console/services.h"

PC_OVL_BSS(10) u8 *EnemyDeckLst[CARD_CPU_DECKS];

extern "C" void InitCpuDeck(void) { PC_STUB("cardgame", "InitCpuDeck"); }

extern "C" void CardEnemyMove(s32, CardGameState *state) {
  PC_STUB("cardgame", "CardEnemyMove");
  CGPNextTurnSub(state);
}

extern "C" void CardEnemySet(s32, CardGameState *state) {
  PC_STUB("cardgame", "CardEnemySet");
  CGPNextTurnSub(state);
}
