// Least forms until the CPU opponent lands: no CPU decks are read, the
// CPU moves and sets nothing and discards from the end of its hand.
#include "game1/cardgame/card_cpu.h"

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_pile.h"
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

extern "C" s32 CardEnemyEnd(s32 player, CardGameState *state) {
  PC_STUB("cardgame", "CardEnemyEnd");
  PlayerBoard *b = &state->board[player & 1];
  const s32 n = CardPlayHandCnt(b);
  if (n <= CARD_HAND_DEAL) return n;
  CardPlayDesertCard(b, card_pile_top(b->hand));
  return 1;
}

// Least form until the CPU's answers land: it chooses nothing.
extern "C" s32 CardEnemyAnswerCardxx(s32, CardGameState *, s32) {
  PC_STUB("cardgame", "CardEnemyAnswerCardxx");
  return 1;
}

// Least form until the CPU's answers land: it takes nothing.
extern "C" s32 CardEnemyAnswerTelmaSearch(s32, CardGameState *) {
  PC_STUB("cardgame", "CardEnemyAnswerTelmaSearch");
  return 1;
}

// Least form until the CPU's answers land: the last card of the hand goes.
extern "C" void CC_Dovek_EndFase(s32 player, CardGameState *state) {
  PC_STUB("cardgame", "CC_Dovek_EndFase");
  PlayerBoard *b = &state->board[player & 1];
  CardPlayDesertCard(b, card_pile_top(b->hand));
}

// Least forms until the CPU's event play lands: it plays no event card,
// uses no text and never blocks.
extern "C" s32 CardEnemyCommandRequest(s32, CardGameState *) {
  PC_STUB("cardgame", "CardEnemyCommandRequest");
  return CARD_NONE;
}

// A card without a shortcut of the CPU's own runs the command as a human's
// does, the CPU answering its choices.
extern "C" s32 CardEnemyCommandPlay(s32 player, CardGameState *state) {
  const PlayerBoard &b = state->board[player & 1];
  return CardPlayCommandPlay(player & 1, card_command_of(state, b.playing), state, b.playing, CARD_NONE);
}

extern "C" s32 CardEnemyOperationPlay(s32, CardGameState *) {
  PC_STUB("cardgame", "CardEnemyOperationPlay");
  return 1;
}

extern "C" s32 CardEnemy1stAnswer(s32, CardGameState *) {
  PC_STUB("cardgame", "CardEnemy1stAnswer");
  return 0;
}

extern "C" s32 CardEnemyAnswer(s32, CardGameState *) {
  PC_STUB("cardgame", "CardEnemyAnswer");
  return 0;
}
