/*
 * Makes the CPU's replies when the rules stop to ask it something: blocking an event, choosing a
 * command's target, fetching a card from the deck, discarding. Target choices are turned into a
 * CursorPick, the cell a cursor would have landed on, and handed to the command's own ExecSub, so
 * the effect itself is not repeated here. CardEnemyAnswerCardxx spreads a choice over two calls
 * through state->subStep; the other answers finish in one call.
 */
#include "game1/cardgame/card_cpu_answer.h"

#include "game1/cardgame/card_catalogue.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_cpu_event.h"
#include "game1/cardgame/card_event.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "platform/console/log.h"

namespace {

constexpr s32 MESS_CPU_CHOOSES = 36;
constexpr s16 CARD_TELMA = 7;

using card_cpu::down;
using card_cpu::held;
using card_cpu::opp;
using card_cpu::other;
using card_cpu::own;
bool block_card(s16 c) { return c == 82 || c == 116; }

// The slot of highest worth not down (the first on ties; slot 0 when all
// are worth 0), -1 when every slot is empty or down.
s32 best_up(const CardSlot *slots) {
  // Starting below zero lets a slot of worth 0 still be chosen.
  s32 at = -1, best = -1;
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (held(slots[i]) && !down(slots[i]) && GetShoukin(&slots[i]) > best) best = GetShoukin(&slots[i]), at = i;
  return at;
}

s32 first_held(const CardSlot *slots) {
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (held(slots[i])) return i;
  return -1;
}

// The cell a command's choice lands on: the area code and index; an index
// of -1 makes the effect find nothing.
CursorPick cell(s32 area, s32 index) { return CursorPick{(s16)area, (s16)index, CARD_NONE, CARD_NONE}; }

// The choice for `card`, -1 none; `first` on the first call (whether it
// is possible at all).
s32 choice(s32 a, CardGameState *st, s32 card, bool first) {
  PlayerBoard &o = own(st, a), &e = opp(st, a);
  switch (card) {
    case 38: return first_held(o.standby);
    case 55:
      for (s32 i = 0; i < CARD_SLOTS; ++i)
        if (e.situation[i] >= 0) return i;
      return -1;
    case 58: return best_up(e.battle);
    case 61: return best_up(e.standby);
    case 62: {
      // The target leaves the battlefield for standby, so the opponent needs a card in battle and
      // a free standby slot.
      if (!CardPlayBattleCnt(&e) || CardPlayDisposeCnt(&e) >= CARD_SLOTS) return -1;
      const s32 t = CheckTaikyakuCommand(a, st);
      // On the first call a negative result cancels the command. Once the message is up, the first
      // occupied battle slot is taken instead, so the announced choice still finds a target.
      if (t >= 0 || first) return t;
      return first_held(e.battle);
    }
    default: return -1;
  }
}

}  // namespace

extern "C" {

s32 CC_Dovek_1stAnswer(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  for (s16 c : o.hand)
    if (block_card(c) && !CardPlayChkCondition(st->cards, &o, c, st)) return 1;
  return 0;
}

s32 CardEnemy1stAnswer(s32 player, CardGameState *state) { return CC_Dovek_1stAnswer(player, state); }

s32 CardEnemyAnswer(s32 player, CardGameState *st) {
  PlayerBoard &o = own(st, player);
  bool first = true;
  // Goes through the hand in order and plays the first block card whose condition holds. The deck
  // count is tested once, at the first block card found: with fewer than two cards left the CPU
  // does not block at all.
  for (s32 i = 0; i < CARD_PILE; ++i) {
    const s16 c = o.hand[i];
    if (!block_card(c)) continue;
    if (first && CardPlayYamaCnt(&o) < 2) return 0;
    first = false;
    if (!CardPlayChkCondition(st->cards, &o, c, st)) {
      CGPAnswerSub(st, &o, i);
      return 1;
    }
  }
  return 0;
}

// The first call only checks that a target exists, shows the message and returns 0; the next call
// chooses again on the board as it then stands and carries the effect out. With no target at the
// start it returns 1 at once and the command has no effect. An unlisted card does the same, which
// keeps the command from waiting forever.
s32 CardEnemyAnswerCardxx(s32 player, CardGameState *st, s32 card) {
  const s32 a = player & 1;
  if (!card_one_of(card, {38, 55, 58, 61, 62})) {
    // A choice it has no answer for: the command goes on without effect.
    pc_log("cardgame: the CPU has no choice for card %d: none", card);
    return 1;
  }
  if (st->subStep == 0) {
    if (choice(a, st, card, true) < 0) return 1;
    st->subStep = 1;
    CGPSetErrorMessPlus(a, st, MESS_CPU_CHOOSES, card);
    return 0;
  }
  const s32 i = choice(a, st, card, false);
  PlayerBoard &o = own(st, a), &e = opp(st, a);
  // Area codes differ by side. Card 38 picks from the CPU's own standby, the other four from the
  // opponent's areas.
  const CardAreas mine = card_areas(a), theirs = card_areas(a ^ 1);
  switch (card) {
    case 38: {
      const CursorPick p = cell(mine.standby, i);
      CCU038ExecSub(&o, &p);
      break;
    }
    case 55: {
      const CursorPick p = cell(theirs.situation, i);
      CCU055ExecSub(&e, &p);
      break;
    }
    case 58: {
      const CursorPick p = cell(theirs.battle, i);
      CCU058ExecSub(st, &e, &p);
      break;
    }
    case 61: {
      const CursorPick p = cell(theirs.standby, i);
      CCU061ExecSub(&e, &p);
      break;
    }
    case 62: {
      const CursorPick p = cell(theirs.battle, i);
      CCC07ExecSub(st, &e, &p);
      break;
    }
    default: break;
  }
  return 1;
}

// Only the first copy in the deck is taken. Without one the deck is neither cleaned nor shuffled,
// and the search still reports done.
s32 CardEnemyAnswerTelmaSearch(s32 player, CardGameState *st) {
  PlayerBoard &o = own(st, player);
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (o.deck[i] == CARD_TELMA) {
      card_catalogue::to_hand(o, o.deck, i);
      CardPlayCleanYama(&o);
      CardPlayShuffleYama(&o);
      break;
    }
  return 1;
}

// Gives up the first hand card whose unadjusted move type is 0 or 1, which includes cards not in
// the deck list. If the hand holds only types 2-4, its first card goes.
void CC_Dovek_EndFase(s32 player, CardGameState *st) {
  PlayerBoard &o = own(st, player);
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (o.hand[i] >= 0 && GetDeckData(player, st, o.hand[i]) <= 1) {
      CardPlayDesertCard(&o, i);
      return;
    }
  // An empty hand fails this test too, so nothing is discarded.
  if (o.hand[0] >= 0) CardPlayDesertCard(&o, 0);
}

}  // extern "C"
