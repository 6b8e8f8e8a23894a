// The CPU opponent's decks.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_CPU_DECKS = 48;

extern "C" {
// The 40 byte ids of each CPU deck, filled by InitCpuDeck; null until then.
extern u8 *EnemyDeckLst[CARD_CPU_DECKS];

// Reads the CPU decks and fills their pointer tables (once, at start-up).
void InitCpuDeck(void);
// The CPU's own Move and Set phases.
void CardEnemyMove(s32 player, CardGameState *state);
void CardEnemySet(s32 player, CardGameState *state);
// The CPU's Adjust phase: one discard per call while the hand holds more
// than six (1), else the hand count.
s32 CardEnemyEnd(s32 player, CardGameState *state);
// The CPU's choice inside a card command that asks it for one (`card`
// names the text); 1 when it has chosen.
s32 CardEnemyAnswerCardxx(s32 player, CardGameState *state, s32 card);
// The CPU's deck search of command 4 for the Lv10 Telma; 1 when done.
s32 CardEnemyAnswerTelmaSearch(s32 player, CardGameState *state);
// The CPU's Event and Block phases: the hand index of the event card it
// plays (-1 none); one frame of that card's effect (1 when carried out);
// its situation cards' texts (1 when done); whether it will block the
// opponent's event (1), and a block card played in the exchange (1).
s32 CardEnemyCommandRequest(s32 player, CardGameState *state);
s32 CardEnemyCommandPlay(s32 player, CardGameState *state);
s32 CardEnemyOperationPlay(s32 player, CardGameState *state);
s32 CardEnemy1stAnswer(s32 player, CardGameState *state);
s32 CardEnemyAnswer(s32 player, CardGameState *state);
// The CPU's forced discard of command 18: one hand card to its JUNK pile.
void CC_Dovek_EndFase(s32 player, CardGameState *state);
}
