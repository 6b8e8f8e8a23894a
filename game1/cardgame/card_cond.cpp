/*
 * Decides whether a card may be played on the present board and answers with a CARD_COND code.
 * CardPlayChkCondition tests what the card's record asks for: requirement marks, sacrifice marks
 * and a single copy on the field. CardPlayCommandCondition tests the rules written for single card
 * ids, mostly by passing a small predicate to any_field or junk_count. The functions at the end
 * count cards on the boards, some of them by using any_field as a plain loop.
 */
#include "game1/cardgame/card_cond.h"

#include <initializer_list>

#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_set.h"

namespace {

// Length of a record's need and offer arrays.
constexpr s32 MARKS = 4;
// Standby and battlefield slots of one player together, the most field_attributes can write.
constexpr s32 FIELD = 2 * CARD_SLOTS;
constexpr u8 IDENTITY_NONE = 128;  // and above: no group

// A negative card in the first entry marks an empty slot, whatever the second entry holds.
bool occupied(const CardSlot &s) { return s.entry[0].card >= 0; }

// A field card: the battle card of an occupied standby or battlefield slot.
struct Field {
  const CardSlot *slot;
  // May be null when the id has no record, so predicates that read it test it first.
  const CardRecord *card;
};

// Whether a field card of `b` passes `test`: standby slots first, then the
// battlefield, each in index order.
template <typename Test>
bool any_field(CardGameState *st, const PlayerBoard &b, Test test, bool standby = true, bool battle = true) {
  // An area switched off becomes a null pointer and is skipped. The walk stops at the first card
  // that passes, so a predicate that must see all of them has to return false.
  for (const CardSlot *slots : {standby ? b.standby : nullptr, battle ? b.battle : nullptr}) {
    if (!slots) continue;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      if (!occupied(slots[i])) continue;
      if (test(Field{&slots[i], card_record(st, slots[i].entry[0].card)})) return true;
    }
  }
  return false;
}

bool anything(const Field &) { return true; }

// The JUNK cards of `b`, up to the pile's size, that pass `test`.
template <typename Test>
s32 junk_count(CardGameState *st, const PlayerBoard &b, Test test) {
  const s32 n = CardPlayJunkCnt(&b);
  s32 hits = 0;
  // The extra CARD_PILE bound keeps the index inside the array whatever count comes back.
  for (s32 i = 0; i < n && i < CARD_PILE; ++i) {
    if (b.junk[i] < 0) continue;
    const CardRecord *c = card_record(st, b.junk[i]);
    if (c && test(c)) ++hits;
  }
  return hits;
}

bool situation_held(const PlayerBoard &b) {
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (b.situation[i] >= 0) return true;
  return false;
}

// Counts the nonzero marks, so {4, 1, 0, 0} gives 2. Callers then walk only the first that many
// entries, which relies on marks being packed at the front.
s32 marks_of(const u8 *marks) {
  s32 n = 0;
  for (s32 k = 0; k < MARKS; ++k) n += marks[k] != 0;
  return n;
}

// The attribute bytes of the field cards into `out`: the battlefield, then
// standby (without E-marked ones unless `marked`); their number.
s32 field_attributes(const CardRecord *cards, const PlayerBoard &b, bool marked, u8 *out) {
  // out needs room for FIELD bytes. The battlefield comes first, so its cards are matched before
  // standby ones.
  s32 n = 0;
  for (const CardSlot &s : b.battle)
    if (const CardRecord *c = occupied(s) ? card_in(cards, s.entry[0].card) : nullptr) out[n++] = c->typeFlags;
  for (const CardSlot &s : b.standby) {
    if (!marked && (s.state & CARD_SLOT_E_MARK)) continue;
    if (const CardRecord *c = occupied(s) ? card_in(cards, s.entry[0].card) : nullptr) out[n++] = c->typeFlags;
  }
  return n;
}

}  // namespace

extern "C" {

// The tests run in the order requirement, sacrifice, single copy, and the first to fail gives the
// answer. A card without a record passes.
s32 CardPlayChkCondition(const CardRecord *cards, const PlayerBoard *board, s32 card, CardGameState *state) {
  const CardRecord *r = card_in(cards, card);
  if (!r) return CARD_COND_OK;
  u8 list[FIELD];
  // Each requirement mark takes one field card; a card set this turn
  // (E mark) does not serve yet.
  if (const s32 n = marks_of(r->need)) {
    const s32 size = field_attributes(cards, *board, false, list);
    s32 matched = 0;
    for (s32 k = 0; k < n; ++k) {
      if (!r->need[k]) continue;
      for (s32 i = 0; i < size; ++i)
        if (list[i] & r->need[k]) {
          // A zeroed byte shares no bit with a mark, so this card cannot serve twice. With need
          // {1, 2} and field bytes {1, 3}, the first mark takes the 1 and the second takes the 3.
          list[i] = 0;
          ++matched;
          break;
        }
    }
    if (matched < n) return CARD_COND_NEED;
  }
  // Each sacrifice mark takes every field card it shares a bit with; a
  // card taken by one mark counts for no other.
  if (const s32 m = marks_of(r->offer)) {
    // Read afresh, because the requirement pass zeroed its entries; a card that met a requirement
    // can therefore also be a sacrifice.
    const s32 size = field_attributes(cards, *board, true, list);
    s32 taken = 0;
    for (s32 k = 0; k < m; ++k)
      for (s32 i = 0; i < size; ++i)
        if (list[i] & r->offer[k]) {
          list[i] = 0;
          // Counts cards, not marks: one mark that shares bits with two cards adds 2.
          ++taken;
        }
    if (taken < m) return CARD_COND_OFFER;
  }
  if ((r->kind & CARD_KIND_BATTLE) && CardPlayIdentityCheck(state, board, r->identity)) return CARD_COND_ONE_COPY;
  return CARD_COND_OK;
}

// Looks at each stack entry of each slot, so a card lying under or attached to another counts too,
// not just the battle card.
s32 CardPlayIdentityCheck(CardGameState *state, const PlayerBoard *board, s32 identity) {
  if (identity >= IDENTITY_NONE) return 0;
  for (const CardSlot *slots : {board->battle, board->standby})
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      for (const CardStackEntry &e : slots[i].entry) {
        if (e.card < 0) continue;
        const CardRecord *c = card_record(state, e.card);
        if (c && c->identity == identity) return 1;
      }
  return 0;
}

// Card ids without a case are playable as far as this function is concerned.
s32 CardPlayCommandCondition(s32 player, s32 card, CardGameState *state) {
  const PlayerBoard &own = state->board[player & 1], &opp = state->board[(player & 1) ^ 1];
  const bool event_phase = state->phase == card_event_phase(player & 1);
  auto usable = [](bool yes) { return yes ? CARD_COND_OK : CARD_COND_UNPLAYABLE; };
  // Outside the player's event phase the answer is CARD_COND_PHASE, whatever the board test gave.
  auto in_event_phase = [&](bool yes) { return event_phase ? usable(yes) : CARD_COND_PHASE; };
  auto down = [](const Field &f) { return (f.slot->state & CARD_SLOT_DOWN) != 0; };
  auto armed = [](const Field &f) { return f.slot->entry[1].card >= 0; };
  // The inner lambda copies mask, since it is used after bit has returned.
  auto bit = [](u8 mask) { return [mask](const Field &f) { return f.card && (f.card->typeFlags & mask); }; };
  const bool own_field = any_field(state, own, anything), opp_field = any_field(state, opp, anything);
  switch (card) {
    case 82:
    case 116: return CARD_COND_UNPLAYABLE;
    case 83:
    case 117: return usable(any_field(state, own, down));
    case 84:
    // One own card without bit 4 is enough; others that have it do not matter.
    case 85: return usable(any_field(state, own, [](const Field &f) { return f.card && !(f.card->typeFlags & 4); }));
    case 86:
    case 93:
    case 94:
    case 95:
    case 100: return CARD_COND_OK;
    case 87:
    case 109: return usable(own_field);
    case 88:
    case 89:
      // The opponent needs a battlefield card to begin with; only then does a full standby area
      // give the more exact CARD_COND_NO_SPACE.
      if (!CardPlayBattleCnt(&opp)) return CARD_COND_UNPLAYABLE;
      return CardPlayDisposeCnt(&opp) >= CARD_SLOTS ? CARD_COND_NO_SPACE : CARD_COND_OK;
    case 90:
    case 91:
    case 114: return usable(CardPlayBattleCnt(&opp) > 0);
    case 92:
      // The closing false switches standby off, so only battlefield cards are looked at.
      return in_event_phase(any_field(
          state, own, [](const Field &f) { return f.card && f.card->attackType == CARD_ATTACK_HAND; }, false));
    case 96: return usable(situation_held(opp));
    case 97: {
      // Here true, false keeps to standby. The loop below goes on to the situation cards, where
      // bit 1 of the flags counts only if the entry holds a card.
      bool marked = any_field(state, opp, [](const Field &f) { return (f.slot->state & CARD_SLOT_E_MARK) != 0; },
                              true, false);
      for (s32 i = 0; i < CARD_SLOTS && !marked; ++i) marked = opp.situation[i] >= 0 && (opp.situationFlags[i] & 1);
      return usable(marked);
    }
    // Both tests must hold for the same card.
    case 98: return usable(any_field(state, opp, [&](const Field &f) { return down(f) && bit(4)(f); }));
    case 99:
      return usable(any_field(
          state, opp, [&](const Field &f) { return (f.slot->state & CARD_SLOT_E_MARK) && bit(1)(f); }, true, false));
    case 101: return in_event_phase(any_field(state, own, bit(2), false));
    case 102:
    case 110:
    case 115: return usable(own_field || opp_field);
    case 103: return usable(any_field(state, opp, armed));
    case 104: return usable(any_field(state, own, armed) || any_field(state, opp, armed));
    // 0x68 joins bits 0x40, 0x20 and 0x08; having one of them is enough.
    case 105: return usable(junk_count(state, own, [](const CardRecord *c) { return (c->typeFlags & 0x68) != 0; }) > 0);
    case 106: return usable(junk_count(state, own, [](const CardRecord *c) { return (c->typeFlags & 1) != 0; }) >= 2);
    // CCC107ChkSub answers 1 for slots that are ruled out, so this needs at least one battlefield
    // card it does not rule out.
    case 107: return in_event_phase(any_field(state, own, [](const Field &f) { return !CCC107ChkSub(f.slot); }, false));
    case 108: {
      const s32 n = CardPlayJunkCnt(&own);
      // The top of JUNK is its last card: with 3 cards it is junk[2]. An empty pile gives
      // CARD_NONE and so no play.
      const s16 top = n > 0 && n <= CARD_PILE ? own.junk[n - 1] : CARD_NONE;
      const CardRecord *c = top >= 0 ? card_record(state, top) : nullptr;
      // Its card goes into a free entry of the situation area: none, no play.
      bool room = false;
      for (s32 i = 0; i < CARD_SLOTS; ++i) room = room || own.situation[i] < 0;
      return usable(room && c && (c->kind & CARD_KIND_SITUATION));
    }
    case 111:
    case 112: return usable(opp_field);
    case 113: return in_event_phase(situation_held(own) || situation_held(opp) || own_field || opp_field);
    case 118: {
      // Needs a JUNK card with bit 1 whose identity is not yet on the player's own field, and also
      // a battlefield card with bit 1.
      const bool back = junk_count(state, own, [&](const CardRecord *c) {
                          return (c->typeFlags & 1) && !CardPlayIdentityCheck(state, &own, c->identity);
                        }) > 0;
      return usable(back && any_field(state, own, bit(1), false));
    }
    case 119: return usable(CardPlayDisposeCnt(&opp) > 0);
    default: return CARD_COND_OK;
  }
}

// Rules a slot out by its first card, or by its second entry when the slot is occupied.
s32 CCC107ChkSub(const CardSlot *slot) {
  if (card_one_of(slot->entry[0].card, {34, 35, 37, 41, 70, 71})) return 1;
  return slot->entry[0].card >= 0 && card_one_of(slot->entry[1].card, {43, 45}) ? 1 : 0;
}

s32 CardPlayCntOpe(const PlayerBoard *board, s32 card) {
  s32 n = 0;
  // The card >= 0 test keeps a search for CARD_NONE from counting the empty entries.
  for (s32 i = 0; i < CARD_SLOTS; ++i) n += card >= 0 && board->situation[i] == card;
  return n;
}

s32 CardPlayCntAllOpe(const CardGameState *state, s32 card) {
  return CardPlayCntOpe(&state->board[0], card) + CardPlayCntOpe(&state->board[1], card);
}

s32 CardPlayCntBtl(const PlayerBoard *board, s32 card) {
  s32 n = 0;
  // Compares the first entry only, so a card held as a second entry is not counted.
  for (const CardSlot &s : board->battle) n += card >= 0 && s.entry[0].card == card;
  return n;
}

s32 CardPlayCntDsp(const PlayerBoard *board, s32 card) {
  s32 n = 0;
  for (const CardSlot &s : board->standby) n += card >= 0 && s.entry[0].card == card;
  return n;
}

s32 CardPlayCntLight(CardGameState *state, const PlayerBoard *board) {
  s32 n = 0;
  any_field(state, *board, [&](const Field &f) {
    // Adds one per card, even when both bits of the mask are set. Returning false keeps any_field
    // going through the whole field.
    n += f.card && (card_type_word(f.card) & 3);
    return false;
  });
  return n;
}

s32 CardEquipCntHeavy(CardGameState *state, const PlayerBoard *board, s32 weapon) {
  s32 n = 0;
  any_field(state, *board, [&](const Field &f) {
    // The equip check is asked only about cards with bit 8, since the tests before it cut the
    // expression short.
    n += f.card && (f.card->typeFlags & 8) && CGPWeaponEquipChk(state, weapon, f.slot->entry[0].card);
    return false;
  });
  return n;
}

}  // extern "C"
