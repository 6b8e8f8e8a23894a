// The CPU opponent: its 48 prepared decks with their move types and type
// thresholds, and the hooks the turn flow calls for a CPU side in each
// phase.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_CPU_DECKS = 48;
constexpr s32 CARD_CPU_DECK_BYTES = 128;
constexpr s32 CARD_CPU_DECK_NAME = 32;
constexpr u32 CARD_CPU_DECK_FILE_BYTES = CARD_CPU_DECKS * CARD_CPU_DECK_BYTES;  // 6,144
constexpr u8 CARD_CPU_MOVE_TYPES = 5;                                           // 0-4
constexpr u8 CARD_CPU_PAUSE = 15;  // frames after a CPU's move or set phase

extern "C" {
// Filled by InitCpuDeck from deckdata.dat; null for every deck while the
// file was not read whole. Names are cut at their 32 bytes.
extern const char *EnemyDeckListStr[CARD_CPU_DECKS];
extern u8 *DeckGeneLst[CARD_CPU_DECKS];   // type thresholds: classes 0-4, then the total
extern u8 *EnemyDeckLst[CARD_CPU_DECKS];  // the 40 card ids
extern u8 *DeckDataLst[CARD_CPU_DECKS];   // the move type of each id

// What the CPU's event phase leaves for later: the target of the card it
// chose (a slot reference; 0xF00000 set for the opponent's side), and
// whether it played card 101 or card 100 since its last Move phase.
extern s32 commplay;
extern u8 play413;
extern u8 playteppeki;

// Reads the CPU decks and fills their pointer tables (once, at start-up).
void InitCpuDeck(void);
// The move type of `card` in player a's CPU deck (0 when not in it), and
// as adjusted by the board.
s32 GetDeckData(s32 a, CardGameState *state, s32 card);
s32 GetDeckDataAdjust(s32 a, CardGameState *state, s32 card);
// 1 when player a's field meets its deck's type thresholds.
s32 CheckGeneration(s32 a, CardGameState *state);

// The CPU's own Move and Set phases, one frame each.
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
// The alternative event-phase routine; the phase ends when it is done.
void CardEnemyComm(s32 player, CardGameState *state);

// The CPU's phase routines; each returns 0 when it is done.
s32 CC_Dovek_MoveFase(s32 player, CardGameState *state);
s32 CC_Dovek_SetFase(s32 player, CardGameState *state);
s32 CC_Dovek_CommFase(s32 player, CardGameState *state);
// The CPU's forced discard of command 18: one hand card to its JUNK pile.
void CC_Dovek_EndFase(s32 player, CardGameState *state);
}

// The deck index player a's CPU uses, kept within the 48 (logged once).
s32 card_cpu_deck(const CardGameState *state, s32 a);
