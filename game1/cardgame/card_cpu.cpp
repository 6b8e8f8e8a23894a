/*
 * Loads the CPU decks into one buffer, answers how a card ranks in a player's deck, and drives the
 * CPU's phases one call at a time. InitCpuDeck points the per-deck tables straight into that
 * buffer, and the queries pick their deck through card_cpu_deck. The phase hooks leave the
 * decisions to the CC_Dovek routines. Move and Set keep their place between calls in
 * state->cpuStep and a timer each, and end the phase through CGPNextTurnSub.
 */
#include "game1/cardgame/card_cpu.h"

#include <cstring>

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cpu_event.h"
#include "game1/cardgame/card_cpu_exec.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_BSS(10) const char *EnemyDeckListStr[CARD_CPU_DECKS];
PC_OVL_BSS(10) u8 *DeckGeneLst[CARD_CPU_DECKS];
PC_OVL_BSS(10) u8 *EnemyDeckLst[CARD_CPU_DECKS];
PC_OVL_BSS(10) u8 *DeckDataLst[CARD_CPU_DECKS];
PC_OVL_BSS(10) s32 commplay;
PC_OVL_BSS(10) u8 play413;
PC_OVL_BSS(10) u8 playteppeki;

namespace {

constexpr const char DECK_FILE[] = "deckdata\\deckdata.dat";
// Offsets in a 128-byte record: the name fills bytes 0-31, the thresholds start at 32, the 40 ids
// take 48-87 and their 40 move types 88-127.
constexpr s32 GENE_AT = 32, IDS_AT = 48, TYPES_AT = 88;
constexpr s32 CLASSES = 5;
constexpr s16 CARD_BONUS_14 = 14;

// The deck file as read, the names with their terminators, and the hooks'
// frame timers.
struct CpuState {
  u8 cpudeck[CARD_CPU_DECK_FILE_BYTES];
  char names[CARD_CPU_DECKS][CARD_CPU_DECK_NAME + 1];
  u8 timer[2];  // Timer.0 the set phase's, Timer.1 the move phase's
  u8 told_deck;
};
PC_OVL_BSS(10) CpuState cs;

bool field_empty(const PlayerBoard &b) { return !CardPlayBattleCnt(&b) && !CardPlayDisposeCnt(&b); }

}  // namespace

s32 card_cpu_deck(const CardGameState *state, s32 a) {
  const s32 n = state->cpuDeck[a & 1];
  if (n < CARD_CPU_DECKS) return n;
  // One flag serves both players, so a later bad index falls back to deck 0 without another log
  // line.
  if (!cs.told_deck) pc_log("cardgame: CPU deck %d does not exist: deck 0 is used", n);
  cs.told_deck = 1;
  return 0;
}

extern "C" {

void InitCpuDeck(void) {
  for (s32 n = 0; n < CARD_CPU_DECKS; ++n) {
    EnemyDeckListStr[n] = nullptr;
    DeckGeneLst[n] = EnemyDeckLst[n] = DeckDataLst[n] = nullptr;
  }
  memset(cs.cpudeck, 0, sizeof cs.cpudeck);
  s32 bytes = -1;
  // A missing or short file leaves every deck empty: nothing stale is read.
  if (card_fread((ps2addr)(uintptr_t)cs.cpudeck, DECK_FILE, sizeof cs.cpudeck, &bytes) < 0 ||
      bytes != (s32)CARD_CPU_DECK_FILE_BYTES) {
    pc_log("cardgame: %s is %d bytes, not %u: no CPU deck", DECK_FILE, bytes, CARD_CPU_DECK_FILE_BYTES);
    memset(cs.cpudeck, 0, sizeof cs.cpudeck);
    return;
  }
  for (s32 n = 0; n < CARD_CPU_DECKS; ++n) {
    u8 *record = cs.cpudeck + CARD_CPU_DECK_BYTES * n;
    memcpy(cs.names[n], record, CARD_CPU_DECK_NAME);
    // A name may fill all 32 bytes of its record and so carry no terminator; the copy has a 33rd
    // byte for it.
    cs.names[n][CARD_CPU_DECK_NAME] = '\0';
    EnemyDeckListStr[n] = cs.names[n];
    DeckGeneLst[n] = record + GENE_AT;
    EnemyDeckLst[n] = record + IDS_AT;
    DeckDataLst[n] = record + TYPES_AT;
  }
}

// The first matching id decides, so further copies of a card take the type of its first entry. A
// type of 5 or more reads as 0, the same answer as for a card outside the deck.
s32 GetDeckData(s32 a, CardGameState *state, s32 card) {
  const s32 n = card_cpu_deck(state, a);
  if (card < 0 || !EnemyDeckLst[n]) return 0;
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (EnemyDeckLst[n][i] == card) {
      const u8 type = DeckDataLst[n][i];
      return type < CARD_CPU_MOVE_TYPES ? type : 0;
    }
  return 0;
}

s32 GetDeckDataAdjust(s32 a, CardGameState *state, s32 card) {
  if (card < 0) return 0;
  // This test comes before the deck lookup: against an empty field even a card that is not in the
  // deck gets 3.
  if (field_empty(state->board[(a & 1) ^ 1])) return 3;
  const s32 n = card_cpu_deck(state, a);
  bool listed = false;
  for (s32 i = 0; EnemyDeckLst[n] && i < CARD_PILE; ++i) listed = listed || EnemyDeckLst[n][i] == card;
  if (!listed) return 0;
  const s32 type = GetDeckData(a, state, card);
  // Once the thresholds are met, types 0 and 1 become 2 and 3, while 2, 3 and 4 stay as they are.
  if (type <= 1 && CheckGeneration(a, state)) return type + 2;
  return type;
}

// Either the total or all five classes suffice. With class thresholds 2,1,0,0,0 and total 4,
// counts of 3,0,1,0,0 pass on the total although class 1 is short. Without a loaded deck the
// thresholds are zero and the answer is 1.
s32 CheckGeneration(s32 a, CardGameState *state) {
  const s32 n = card_cpu_deck(state, a);
  static const u8 none[CLASSES + 1] = {};
  const u8 *t = DeckGeneLst[n] ? DeckGeneLst[n] : none;
  s32 counts[CLASSES] = {};
  CardCountGeneration(counts, state->cards, &state->board[a & 1]);
  s32 sum = 0;
  bool each = true;
  for (s32 i = 0; i < CLASSES; ++i) {
    sum += counts[i];
    each = each && counts[i] >= t[i];
  }
  return sum >= t[CLASSES] || each ? 1 : 0;
}

void CardEnemyMove(s32 player, CardGameState *state) {
  PlayerBoard *own = &state->board[player & 1];
  if (state->cpuStep == 0) {
    play413 = playteppeki = 0;
    CGPShuntPosSub(own);
    state->cpuStep = 1;
  }
  if (state->cpuStep == 1) {
    // A non-zero result means the routine wants another frame, so positions are recalculated only
    // after the last move.
    if (CC_Dovek_MoveFase(player, state)) return;
    CGPRecalcPosSub(own);
    cs.timer[1] = CARD_CPU_PAUSE;
    state->cpuStep = 2;
    return;
  }
  if (cs.timer[1] > 0) {
    --cs.timer[1];
    return;
  }
  CGPNextTurnSub(state);
}

void CardEnemySet(s32 player, CardGameState *state) {
  if (state->cpuStep == 0) {
    if (CC_Dovek_SetFase(player, state)) return;
    cs.timer[0] = CARD_CPU_PAUSE;
    state->cpuStep = 1;
    return;
  }
  // Decrements before testing, so a pause of 15 ends on the 15th call after it was set; the move
  // phase's timer ends on the 16th.
  if (cs.timer[0] > 0 && --cs.timer[0] > 0) return;
  PlayerBoard &own = state->board[player & 1];
  // Card 14 keeps its second attack bonus only while it stands alone on the battlefield.
  if (CardPlayBattleCnt(&own) != 1)
    for (CardSlot &slot : own.battle)
      if (slot.entry[0].card == CARD_BONUS_14) slot.entry[0].atkBonus2 = 0;
  CGPNextTurnSub(state);
}

s32 CardEnemyEnd(s32 player, CardGameState *state) {
  const s32 n = CardPlayHandCnt(&state->board[player & 1]);
  if (n <= CARD_HAND_DEAL) return n;
  CC_Dovek_EndFase(player, state);
  return 1;
}

void CardEnemyComm(s32 player, CardGameState *state) {
  // Here a non-zero result ends the phase, the opposite of the move and set routines above.
  if (CC_Dovek_CommFase(player, state)) CGPNextTurnSub(state);
}

s32 CardEnemyCommandRequest(s32 player, CardGameState *state) { return CC_Dovek_CommRequest(player, state); }

// A card the CPU carries out itself is done in its one frame, whatever it
// found to do; any other runs the command as a human's, the CPU answering
// its choices, until it reports finished.
s32 CardEnemyCommandPlay(s32 player, CardGameState *state) {
  const s32 r = CC_Dovek_CommPlay(player, state);
  return card_cpu_shortcut(state->board[player & 1].playing) ? 1 : r;
}

}  // extern "C"
