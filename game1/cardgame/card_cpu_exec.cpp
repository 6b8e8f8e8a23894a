/*
 * Carries out what the CPU has chosen, both event cards and the operation cards in its situation
 * slots. For an event, CC_Dovek_CommPlay decodes commplay into a CpuTarget and CGPEnemyExecCommand
 * applies the effect of the card in `playing`; card 109 first passes through SensiEvent, which
 * builds its own list of targets. For operations, CardEnemyOperationPlay goes through the
 * situation slots, asks the event checks for a target and hands over to CGPEnemyExecOperation.
 * Targets are looked up on the board again when used, so one that no longer fits has no effect.
 */
#include "game1/cardgame/card_cpu_exec.h"

#include "game1/cardgame/card_catalogue.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_cpu_event.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "platform/console/types.h"

namespace {

constexpr s32 MESS_CPU_USES = 36;
constexpr s32 TOP_CARDS = 5;
constexpr s32 SENSI_RECOVERIES = 4, SENSI_DECK = 20;

using card_cpu::down;
using card_cpu::held;
using card_cpu::opp;
using card_cpu::other;
using card_cpu::own;
// Accepts area codes 2 and 6, which differ only in bit 4; the mask brings both to 2.
bool standby_code(s32 area) { return (area & ~4) == 2; }
// Tells by address whether a slot belongs to this board; null gives false, so callers may pass the
// result of slot_of directly.
bool on(const PlayerBoard &b, const CardSlot *s) {
  return s && ((s >= b.battle && s < b.battle + CARD_SLOTS) || (s >= b.standby && s < b.standby + CARD_SLOTS));
}

// The slot a target names on either board, when it still holds a card:
// a target chosen frames ago may have gone stale.
CardSlot *slot_of(CardGameState *st, const CpuTarget &t) {
  if (t.index < 0 || t.index >= CARD_SLOTS) return nullptr;
  PlayerBoard *b = nullptr;
  // The area code alone tells whose board is meant, so both players' codes are compared.
  for (s32 p = 0; p < 2; ++p) {
    const CardAreas areas = card_areas(p);
    if (t.area == areas.battle || t.area == areas.standby) b = &st->board[p];
  }
  if (!b) return nullptr;
  CardSlot &s = standby_code(t.area) ? b->standby[t.index] : b->battle[t.index];
  return held(s) ? &s : nullptr;
}

CursorPick pick_of(const CpuTarget &t, const CardSlot *s) {
  // Area and index are kept even when the slot is gone, because later tests still read the area.
  return CursorPick{t.area, t.index, s ? s->entry[0].card : CARD_NONE, s ? s->entry[1].card : CARD_NONE};
}

// Card 95: of the top five deck cards the one of highest move type (the
// nearer the top on equal types) to the hand.
void top_pick(s32 a, CardGameState *st) {
  PlayerBoard &b = own(st, a);
  const s32 top = card_pile_top(b.deck);
  s32 at = -1, best = -1;
  // With the top at index 12 this looks at 12 down to 8; a shorter deck ends at index 0.
  for (s32 k = top; k >= 0 && k > top - TOP_CARDS; --k) {
    if (b.deck[k] < 0) continue;
    const s32 type = GetDeckData(a, st, b.deck[k]);
    if (type > best) best = type, at = k;
  }
  // With nothing found, the deck is not shuffled either.
  if (at < 0) return;
  card_catalogue::to_hand(b, b.deck, at);
  CardPlayCleanYama(&b);
  for (s32 n = 0; n < 3; ++n) CardPlayShuffleYama(&b);
}

// Card 106: up to two battle cards of attribute 1 back from the JUNK pile.
void junk_pick(CardGameState *st, PlayerBoard &b) {
  s32 taken = 0;
  for (s32 i = 0; i < CARD_PILE && taken < 2;) {
    const CardRecord *c = b.junk[i] >= 0 ? card_in(st->cards, b.junk[i]) : nullptr;
    // The last test keeps a full hand from being overrun.
    if (c && (c->kind & 1) && (c->typeFlags & 1) && card_pile_top(b.hand) + 1 < CARD_PILE) {
      card_catalogue::to_hand(b, b.junk, i);
      ++taken;
      // The index stays put after a card is taken, so a card that has moved into its place is not
      // missed; an emptied entry simply moves on at the next pass.
      continue;
    }
    ++i;
  }
  CardPlayCleanJunk(&b);
}

}  // namespace

bool card_cpu_shortcut(s32 card) {
  // These are the ids with a branch of their own in CGPEnemyExecCommand; the others go through its
  // default branch. The two lists have to change together.
  return card_one_of(card, {83, 117, 84, 87, 88, 89, 90, 91, 93, 95, 96, 97, 98, 99, 103, 105, 118, 106, 107, 109,
                            111, 112, 119});
}

CpuTarget card_cpu_target(s32 a, s32 c) {
  // Both marks are compared as whole groups of bits. 0xFF0002 is the opponent's battle slot 2,
  // 0xF00003 the opponent's standby slot 3, 0xF0001 the own battle slot 1, and 3 the own standby
  // slot 3.
  const bool theirs = (c & CPU_OPP_SIDE) == CPU_OPP_SIDE;
  const bool battle = (c & CPU_BATTLE_SLOT) == CPU_BATTLE_SLOT;
  const CardAreas areas = card_areas(theirs ? other(a) : a & 1);
  return CpuTarget{(s16)(battle ? areas.battle : areas.standby), (s16)(c & 0xFFFF)};
}

extern "C" {

s32 CC_Dovek_CommPlay(s32 a, CardGameState *st) {
  const CpuTarget t = card_cpu_target(a, commplay);
  const s16 card = own(st, a).playing;
  // This flag and playteppeki below make Check413Command and CheckTeppekiCommand refuse while they
  // are set.
  if (card == 101) play413 = 1;
  // One commplay value can name a single slot, but this card may give up several, so the choice is
  // made afresh.
  if (card == 109) return SensiEvent(a, st);
  if (card == 100) playteppeki = 1;
  return CGPEnemyExecCommand(a, st, &t, 1);
}

s32 CGPEnemyExecCommand(s32 a, CardGameState *st, const CpuTarget *targets, s32 count) {
  PlayerBoard &o = own(st, a), &e = opp(st, a);
  const s16 card = o.playing;
  // `targets` may be null or `count` 0; every branch except 109 uses the first target alone.
  CardSlot *slot = targets && count > 0 ? slot_of(st, targets[0]) : nullptr;
  const CursorPick pick = targets && count > 0 ? pick_of(targets[0], slot) : CursorPick{-1, -1, -1, -1};
  // Own-side and opponent-side targets are kept to their side.
  const bool mine = on(o, slot);
  // A target on the wrong side, or one whose card is gone, leaves its pointer null. The branches
  // then skip the effect but still return 1.
  CardSlot *own_slot = mine ? slot : nullptr;
  CardSlot *opp_slot = slot && !mine ? slot : nullptr;
  auto battle = [&](CardSlot *s) { return s && !standby_code(pick.area); };
  switch (card) {
    case 83:
    case 117:
      if (own_slot) CCC02ExecSub(own_slot);
      return 1;
    case 84:
      if (own_slot) CCC03ExecSub(a & 1, st, &o, own_slot);
      return 1;
    case 87: CCC06ExecSub(a & 1, st, &o); return 1;
    case 88:
    case 89:
      if (battle(opp_slot)) CCC07ExecSub(st, &e, &pick);
      return 1;
    case 90:
    case 91:
      if (battle(opp_slot)) CCC10ExecSub(other(a), st, &e, &pick);
      return 1;
    case 93:
      CardPlayDrawCard(&o);
      CardPlayDrawCard(&o);
      return 1;
    case 95: top_pick(a, st); return 1;
    case 96:
      for (s32 i = 0; i < CARD_SLOTS; ++i)
        if (e.situation[i] >= 0) {
          // The first occupied situation slot of the opponent is taken; one card is removed per
          // play.
          CardPlayDesertOperation(&e, i);
          return 1;
        }
      return 0;
    case 97:
      // A standby target means the card there. Any other area is read as an index into the
      // opponent's situation slots, which is checked for range and for a card first.
      if (targets && count > 0 && standby_code(targets[0].area)) {
        if (opp_slot) opp_slot->entry[0].hp = 0;
      } else if (targets && count > 0 && targets[0].index >= 0 && targets[0].index < CARD_SLOTS &&
                 e.situation[targets[0].index] >= 0) {
        CardPlayDesertOperation(&e, targets[0].index);
      }
      return 1;
    case 98:
      if (opp_slot) opp_slot->entry[0].hp = 0;
      return 1;
    case 99:
      if (opp_slot && standby_code(pick.area)) opp_slot->entry[0].hp = 0;
      return 1;
    case 103:
      // Entry 1 is struck, so the card in entry 0 keeps its HP.
      if (opp_slot && opp_slot->entry[1].card >= 0) opp_slot->entry[1].hp = 0;
      return 1;
    case 105:
    case 118: return 1;
    case 106: junk_pick(st, o); return 1;
    case 107:
      if (own_slot && !standby_code(pick.area)) CCC26ExecSub(a & 1, st, &o, &pick);
      return 1;
    case 109: {
      s32 done = 0;
      for (s32 k = 0; k < count && targets; ++k) {
        CardSlot *s = slot_of(st, targets[k]);
        // Drops null slots and any target that is not on the own side.
        if (!on(o, s)) continue;
        s->entry[0].hp = 0;
        for (s32 n = 0; n < SENSI_RECOVERIES; ++n) CardPlayRecavery(&o);
        ++done;
      }
      CardSetEffect(a & 1, st, CARD_EFFECT_FLASH, 0, 0, nullptr, nullptr);
      // The amount shown counts the slots really given up: three of them make 12.
      CardSetEffect(a & 1, st, CARD_EFFECT_GAIN, SENSI_RECOVERIES * done, CARD_SE_FLASH, nullptr, nullptr);
      return 1;
    }
    case 111:
      if (battle(opp_slot)) CCC30ExecSub(other(a), st, opp_slot);
      return 1;
    case 112:
      if (opp_slot) CCC31ExecSub(other(a), st, opp_slot);
      return 1;
    case 119:
      if (opp_slot && standby_code(pick.area)) CCC38ExecSub(other(a), st, &e, &pick);
      return 1;
    default:
      // As a human's command: the same arguments, the CPU answering its
      // choices.
      return CardPlayCommandPlay(a & 1, card_command_of(st, card), st, card, CARD_NONE);
  }
}

s32 SensiEvent(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  bool standby[CARD_SLOTS] = {}, battle[CARD_SLOTS] = {};
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const CardSlot &b = o.battle[i];
    if (held(b)) {
      battle[i] = b.entry[0].hp <= 4;
      // Behind a battle card with 4 HP or less, the standby card of the same index is a candidate
      // as well.
      standby[i] = battle[i] && held(o.standby[i]);
    } else {
      standby[i] = held(o.standby[i]) && b.entry[0].hp < 5;
    }
  }
  // Running forecasts of both piles; take() moves them by four per pick without touching the game.
  s32 d = CardPlayYamaCnt(&o), s = CardPlaySuteCnt(&o);
  CpuTarget picks[2 * CARD_SLOTS];
  s32 n = 0;
  const CardAreas areas = card_areas(a & 1);
  auto take = [&](bool *cands, CardSlot *slots, s32 area) {
    s32 at = -1;
    // The cheapest candidate wins, and on equal worth the lower index.
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (cands[i] && (at < 0 || GetShoukin(&slots[i]) < GetShoukin(&slots[at]))) at = i;
    // An empty list is no reason to stop, so the other area still gets its turn.
    if (at < 0) return true;
    cands[at] = false;
    picks[n++] = CpuTarget{(s16)area, (s16)at};
    d += SENSI_RECOVERIES;
    s -= SENSI_RECOVERIES;
    // Starting from d = 10 and s = 9, the first pick gives 14 and 5 and goes on; the second gives
    // 18 and 1 and stops, as fewer than four are left to recover.
    return d < SENSI_DECK && s > 3;
  };
  // Each round adds at most one standby and one battle pick, so `picks` cannot overflow.
  for (s32 round = 0; round < CARD_SLOTS; ++round) {
    if (d >= SENSI_DECK || s < SENSI_RECOVERIES) break;
    if (!take(standby, o.standby, areas.standby)) break;
    if (!take(battle, o.battle, areas.battle)) break;
  }
  return CGPEnemyExecCommand(a, st, picks, n);
}

s32 CardEnemyOperationPlay(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a), &e = opp(st, a);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const s16 card = o.situation[i];
    if (card < 0 || !CGPChkOpePlayable(a & 1, st, card)) continue;
    switch (card) {
      case 139: {
        // CheckDamageCommand may judge with more than 3 when further damage cards are at hand. Its
        // answer carries battle bits, which the mask below removes to leave the index.
        const s32 t = CheckDamageCommand(a, st, 3);
        if (t < 0) break;
        const CpuTarget target = {(s16)card_areas(other(a)).battle, (s16)(t & 0xFFFF)};
        CGPEnemyExecOperation(a, st, i, &target);
        break;
      }
      case 141:
        for (s32 k = 0; k < CARD_SLOTS; ++k)
          if (e.situation[k] >= 0) {
            const CpuTarget target = {(s16)card_areas(other(a)).situation, (s16)k};
            CGPEnemyExecOperation(a, st, i, &target);
            break;
          }
        break;
      case 143:
        // Used when the opponent would lose more worth than the own side from 2 damage to every
        // card.
        if (CheckXDamageCommand(a, st, 2) == 1) CGPEnemyExecOperation(a, st, i, nullptr);
        break;
      case 142: CGPEnemyExecOperation(a, st, i, nullptr); break;
      default: break;
    }
  }
  return 1;
}

s32 CGPEnemyExecOperation(s32 a, CardGameState *st, s32 index, const CpuTarget *target) {
  PlayerBoard &o = own(st, a), &e = opp(st, a);
  if (index < 0 || index >= CARD_SLOTS || o.situation[index] < 0) return 0;
  const s16 card = o.situation[index];
  CGPSetErrorMessPlus(a & 1, st, MESS_CPU_USES, card);
  switch (card) {
    case 139: {
      CardSlot *s = target ? slot_of(st, *target) : nullptr;
      // The strike needs a card in the opponent's battle area. A null target fails in on() first,
      // so target->area is not read then.
      if (!on(e, s) || standby_code(target->area)) return 0;
      card_catalogue::add_hp(s->entry[0], -3);
      CardSetEffect(other(a), st, CARD_EFFECT_IMPACT, 0, CARD_SE_HIT, s->pos, nullptr);
      CardSetEffect(other(a), st, CARD_EFFECT_LOSS, 3, 0, nullptr, s);
      break;
    }
    case 141:
      if (!target || target->index < 0 || target->index >= CARD_SLOTS || e.situation[target->index] < 0) return 0;
      CardPlayDesertOperation(&e, target->index);
      break;
    case 142:
      for (s32 n = 0; n < 4; ++n) CardPlayCostCard(&e);
      CardSetEffect(other(a), st, CARD_EFFECT_IMPACT, 0, CARD_SE_HIT, nullptr, nullptr);
      CardSetEffect(other(a), st, CARD_EFFECT_LOSS, 4, 0, nullptr, nullptr);
      break;
    case 143: CCO143ExecSub(a & 1, st, &o, &e); break;
    default: return 0;
  }
  // Reached after an effect was applied; the early returns of 0 above leave the operation card in
  // its slot.
  CardPlayDesertOperation(&o, index);
  return -1;
}

}  // extern "C"
