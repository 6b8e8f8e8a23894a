/*
 * Runs the Set phase, in which a player moves cards from the hand to the board and pays for them.
 * CGPSetFaseProc works through numbered steps: 0 prepares cursor and hand, and 1 waits for a hand
 * card. A plain card is placed at once; a weapon goes through 2 and 3 to find a carrier, a
 * sacrifice card through 10, 11 and 13, an advanced form through 20, and when done each returns to
 * 1. CGPDispoSub0 judges a card and CGPDisposeSub acts on the verdict. The chosen card is kept in
 * s between frames and compared with the hand again before use.
 */
#include "game1/cardgame/card_set.h"

#include <cstring>
#include <initializer_list>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_turn.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s16 CARD_ALL_OUT = 78;  // its sacrifice destroys every own battle card
constexpr s16 CARD_FITS_11 = 52;  // the weapon only card 11 carries
constexpr s16 CARD_BONUS_14 = 14;
constexpr s32 MESS_REQUIREMENT = 2, MESS_BONUS_LOST = 37;
constexpr u16 WEAPON_HEAVY = 0x20, WEAPON_LIGHT = 0x40;
constexpr u8 TYPE_ZOVURU = 0x04;
constexpr f32 ZOVURU_FLIGHT_Z = 0.12f;
constexpr s32 KINDS_SORTED[3] = {CARD_KIND_BATTLE, CARD_KIND_SITUATION, CARD_KIND_EVENT};

// What the Set phase keeps across frames: the hand card being set and the
// sacrifices it still asks for.
struct SetState {
  s32 hand;
  s16 card;
  s32 sacrifices;
};
PC_OVL_BSS(10) SetState s;

// Cards 7 and 9-13 are the advanced forms of cards 0 and 2-6.
bool advanced(s32 card) { return card == 7 || (card >= 9 && card <= 13); }

bool hand_holds(const PlayerBoard &b, s32 i) { return i >= 0 && i < CARD_PILE && b.hand[i] >= 0; }

bool battle_holds(const PlayerBoard &b, std::initializer_list<s32> ids) {
  for (const CardSlot &slot : b.battle)
    if (card_one_of(slot.entry[0].card, ids)) return true;
  return false;
}

void pay(PlayerBoard *b, s32 cost) {
  // An empty deck pays what it can; the rest is not owed.
  for (s32 k = 0; k < cost; ++k)
    if (CardPlayCostCard(b)) break;
}

// Stops at 0, since 2 minus 3 would wrap to 255 in a u8.
void take(u8 &allowance, u8 points) { allowance = allowance > points ? (u8)(allowance - points) : 0; }

// Entry 0 of a slot becomes `card` at full strength (plus `damage`).
void put_card(CardGameState *st, CardSlot &slot, s16 card, s32 damage) {
  const CardRecord *c = card_record(st, card);
  const u8 interval = c ? c->interval : 0;
  slot.wait = slot.waitReload = interval;
  CardStackEntry &e = slot.entry[0];
  e.card = card;
  // A loss comes in as a negative number: a base card with 5 hp that is down to 3 passes -2, and a
  // new form with 8 hp starts at 6.
  e.hp = (s8)((c ? c->hp : 0) + damage);
  e.shownHp = (u8)e.hp;
  e.hpDelay = 0;
  e.atkBonus = e.atkBonus2 = e.doubling = 0;
}

// The hand card `i` has left: the entry cleared, the hand packed.
void leave_hand(PlayerBoard *b, s32 i) {
  b->hand[i] = CARD_NONE;
  CardPlayCleanHand(b);
}

// Whether weapon `w` fits carrier `c`: by the weapon's value (0x20 heavy,
// 0x40 light) or, when equipping, by its bits (heavy first).
bool fits(CardGameState *st, s32 weapon, s32 carrier, bool by_bits) {
  const CardRecord *w = card_record(st, weapon), *c = card_record(st, carrier);
  if (!w || !c || w->kind != CARD_KIND_BATTLE || c->kind != CARD_KIND_BATTLE) return false;
  const u16 v = card_type_word(w), ct = card_type_word(c);
  // By value the type word must be exactly 0x20 or 0x40, so 0x21 fits no carrier. By bits 0x21 is
  // heavy, and so is 0x60, because light is tried only when heavy fails.
  const bool heavy = by_bits ? (v & WEAPON_HEAVY) != 0 : v == WEAPON_HEAVY;
  const bool light = !heavy && (by_bits ? (v & WEAPON_LIGHT) != 0 : v == WEAPON_LIGHT);
  if (heavy) return (ct & 8) && !card_one_of(carrier, {4, 80, 65}) && (carrier != 11 || weapon == CARD_FITS_11);
  if (light) return (ct & 3) && !card_one_of(carrier, {2, 9, 14});
  return false;
}

void refuse() { card_sound(CARD_SE_REFUSED); }

// Marks every own slot `test` accepts with `mark`.
template <typename Test>
void mark_own(CardGameState *st, s32 player, s32 mark, Test test) {
  const CardAreas a = card_areas(player);
  PlayerBoard &b = st->board[player & 1];
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (test(b.standby[i], false)) card_mark(st, a.standby, i, mark);
    if (test(b.battle[i], true)) card_mark(st, a.battle, i, mark);
  }
}

// Step 1's choice of a hand card.
void choose(s32 player, CardGameState *st, PlayerBoard *own) {
  // Card 14 loses atkBonus2 as soon as the battle count is anything but 1. Clearing the bonus also
  // keeps the message from repeating while step 1 runs on.
  if (CardPlayBattleCnt(own) != 1)
    for (CardSlot &slot : own->battle)
      if (slot.entry[0].card == CARD_BONUS_14 && slot.entry[0].atkBonus2) {
        slot.entry[0].atkBonus2 = 0;
        CGPSetErrorMessPlus(player, st, MESS_BONUS_LOST, CARD_BONUS_14);
      }
  CGPCursorMove(player, st);
  if (!(card_pressed(st, player) & CARD_PAD_CIRCLE)) return;
  CursorPick pick;
  if (CGPCursor2Pos(&pick, st) != card_areas(player).hand) {
    refuse();
    return;
  }
  const s32 r = CGPDisposeSub(player, st, pick.index);
  // CGPDisposeSub has already placed a plain card or reported a refusal, and gives 0 for both. The
  // range test relies on the light, heavy and target codes being neighbours, with light first and
  // target last.
  if (r < CARD_SET_LIGHT || r > CARD_SET_TARGET) return;
  s.hand = pick.index;
  s.card = own->hand[pick.index];
  if (r == CARD_SET_TARGET) {
    if (advanced(s.card)) {
      st->step = 20;
      return;
    }
    const CardRecord *c = card_record(st, s.card);
    s.sacrifices = 0;
    for (u8 m : c->offer) s.sacrifices += m != 0;
    st->step = 10;
    return;
  }
  // Card 52 needs card 11 on the battlefield to carry it and one of cards 0, 1 or 7 there as well.
  // Nothing has been spent on the weapon yet, so returning here leaves the hand and the allowance
  // as they were.
  if (s.card == CARD_FITS_11 && !(battle_holds(*own, {11}) && battle_holds(*own, {0, 1, 7}))) {
    CGPSetErrorMess(player, st, MESS_REQUIREMENT);
    return;
  }
  st->step = 2;
}

// A choice of the hand card made earlier still stands only while the hand
// holds it where it was.
bool still_held(const PlayerBoard *own) { return hand_holds(*own, s.hand) && own->hand[s.hand] == s.card; }

void weapon_marks(s32 player, CardGameState *st) {
  CardCursorPassive(&st->cursor);
  mark_own(st, player, 1, [&](const CardSlot &slot, bool) {
    const s16 id = slot.entry[0].card;
    if (id < 0) return false;
    return s.card == CARD_FITS_11 ? id == 11 : CGPWeaponEquipChk(st, s.card, id) != 0;
  });
}

void sacrifice_marks(s32 player, CardGameState *st) {
  CardCursorPassive(&st->cursor);
  // A standby card that still has its E mark cannot be offered; on the battlefield the E mark
  // makes no difference. Both places require bit 1 of typeFlags.
  mark_own(st, player, 1, [&](const CardSlot &slot, bool battle) {
    if (slot.entry[0].card < 0 || (!battle && (slot.state & CARD_SLOT_E_MARK))) return false;
    const CardRecord *c = card_record(st, slot.entry[0].card);
    return c && (c->typeFlags & 1);
  });
}

void empty_marks(s32 player, CardGameState *st) {
  CardCursorPassive(&st->cursor);
  mark_own(st, player, 1, [](const CardSlot &slot, bool) { return slot.entry[0].card < 0; });
}

// Step 10-11: card 78 destroys every own battle card; any other Zovuru card
// takes its sacrifices one confirmed slot at a time.
void sacrifice(s32 player, CardGameState *st, PlayerBoard *own) {
  if (st->step == 10) {
    // Only hp is set to 0 here, in standby as well as on the battlefield. The cards remain in
    // their slots for the moment, so empty_marks finds just the slots that were already free.
    if (s.card == CARD_ALL_OUT) {
      for (CardSlot *slots : {own->standby, own->battle})
        for (s32 i = 0; i < CARD_SLOTS; ++i)
          if (slots[i].entry[0].card >= 0) slots[i].entry[0].hp = 0;
      empty_marks(player, st);
      st->step = 13;
      return;
    }
    sacrifice_marks(player, st);
    st->step = 11;
    return;
  }
  CGPCursorMove(player, st);
  const u16 pressed = card_pressed(st, player);
  // Sacrifices cannot be called off: cancel gets the refusal sound and the step stays at 11.
  if (pressed & CARD_PAD_CROSS) {
    refuse();
    return;
  }
  if (!(pressed & CARD_PAD_CIRCLE)) return;
  CursorPick pick;
  CGPCursor2Pos(&pick, st);
  CardSlot *slot = card_own_slot(st, player, pick);
  // CardPlayDesertBattle stands last because it acts on the board and must run only when the pick
  // is an own, occupied slot with mark 1. A non-zero result counts as a refusal, so the number of
  // sacrifices owed does not go down.
  if (!slot || card_mark_at(st, pick) != 1 || slot->entry[0].card < 0 || CardPlayDesertBattle(own, slot)) {
    refuse();
    return;
  }
  card_sound(CARD_SE_CONFIRM);
  // With 2 owed, the first confirm leaves 1 and renews the marks; the second leaves 0 and leads to
  // step 13.
  if (--s.sacrifices > 0) {
    sacrifice_marks(player, st);
    return;
  }
  empty_marks(player, st);
  st->step = 13;
}

// Step 13: the Zovuru card into an empty own slot; on the battlefield
// without an E mark, so it may attack this turn.
void place_zovuru(s32 player, CardGameState *st, PlayerBoard *own) {
  CGPCursorMove(player, st);
  if (!(card_pressed(st, player) & CARD_PAD_CIRCLE)) return;
  CursorPick pick;
  CGPCursor2Pos(&pick, st);
  CardSlot *slot = card_own_slot(st, player, pick);
  // Whether the slot is free is read from the slot itself, not from its mark. The hand entry is
  // compared again because frames have passed since it was chosen.
  if (!slot || slot->entry[0].card >= 0 || !still_held(own)) {
    refuse();
    return;
  }
  card_set_zovuru(player, st, s.hand, slot, pick.area == card_areas(player).battle, pick.index);
  card_sound(CARD_SE_CONFIRM);
  CardCursorPassive(&st->cursor);
  st->step = 1;
}

// Step 20: the advanced form replaces its base card on the battlefield.
void advance(CardGameState *st, s32 player, PlayerBoard *own) {
  st->step = 1;
  if (!still_held(own) || card_set_advance(player, st, s.hand) != 0) {
    refuse();
    return;
  }
  card_sound(CARD_SE_CONFIRM);
}

// Codes 1-12 and 16 as the information message shown: a situation card
// short of its allowance reads "no situation allowance".
void show_refusal(s32 player, CardGameState *st, const CardRecord *c, s32 r) {
  if (r == CARD_SET_NO_BATTLE && c && c->kind != CARD_KIND_BATTLE) r = CARD_SET_NO_SITUATION;
  CGPSetErrorMess(player, st, r);
  st->infoCard = CARD_NONE;
  refuse();
}

}  // namespace

void card_hand_point(const PlayerBoard *board, s32 player, s32 i, f32 *out) {
  const s32 n = CardPlayHandCnt(board);
  const f32 *first = HandPos1P[0], *last = HandPos1P[1];
  const f32 spacing = n > 1 ? (first[0] - last[0]) / (f32)(n - 1) : 0.0f;
  // Player 1's hand runs the other way: with 5 cards, entry 0 takes place 4 at depth 0.022 and
  // entry 4 takes place 0. A single card lies at the first position for both players.
  const s32 place = player == 1 ? n - 1 - i : i;
  out[0] = first[0] - spacing * (f32)place;
  out[1] = first[1];
  out[2] = 0.002f + 0.005f * (f32)place;
}

void card_set_zovuru(s32 player, CardGameState *st, s32 handIndex, CardSlot *slot, bool battle, s32 index) {
  PlayerBoard *own = &st->board[player & 1];
  if (!hand_holds(*own, handIndex)) return;
  const s16 card = own->hand[handIndex];
  const CardRecord *c = card_record(st, card);
  f32 from[3];
  // The point depends on the number of cards in the hand, so it is taken before leave_hand removes
  // this one.
  card_hand_point(own, player, handIndex, from);
  from[2] = ZOVURU_FLIGHT_Z;
  // Without a usable slot the card goes to the JUNK pile, and if that has no room it is logged and
  // dropped. Set points and cost are charged in each case.
  if (slot && index >= 0 && index < CARD_SLOTS) {
    if (battle) slot->state = 0;
    put_card(st, *slot, card, 0);
    card_slot_flight(slot, from, (battle ? BattlePos1P : DisposePos1P)[index]);
  } else if (card_put_junk(own, card, from)) {
    pc_log("cardgame: no room for card %d anywhere: it leaves the game", card);
  }
  take(own->battleSets, c ? c->setPoints : 0);
  leave_hand(own, handIndex);
  pay(own, c ? c->cost : 0);
}

// Returns 0 once the first battlefield slot holding the base card has been taken over, and -1 when
// no base was replaced. Set points are taken, but unlike card_set_zovuru this pays no cost.
s32 card_set_advance(s32 player, CardGameState *st, s32 handIndex) {
  PlayerBoard *own = &st->board[player & 1];
  if (!hand_holds(*own, handIndex) || !advanced(own->hand[handIndex])) return -1;
  const s16 card = own->hand[handIndex];
  const s16 base = (s16)(card - 7);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &slot = own->battle[i];
    if (slot.entry[0].card != base) continue;
    const CardRecord *b = card_record(st, base), *c = card_record(st, card);
    // The damage the base had taken carries over.
    const s32 damage = slot.entry[0].hp - (b ? b->hp : 0);
    // A full JUNK pile keeps the base card where it is.
    if (CardPlayDesertBattle(own, &slot)) return -1;
    put_card(st, slot, card, damage);
    f32 from[3];
    card_hand_point(own, player, handIndex, from);
    card_slot_flight(&slot, from, BattlePos1P[i]);
    take(own->battleSets, c ? c->setPoints : 0);
    leave_hand(own, handIndex);
    return 0;
  }
  return -1;
}

void card_slot_flight(CardSlot *slot, const f32 *from, const f32 *to) {
  f32 end[3];
  // The target is copied before pos is written, so a caller may pass the slot's own pos as the
  // target.
  memcpy(end, to, sizeof end);
  memcpy(slot->pos, from, sizeof slot->pos);
  for (s32 k = 0; k < 3; ++k) slot->vel[k] = (end[k] - from[k]) / CARD_FLIGHT_FRAMES;
  slot->anim = CARD_FLIGHT_FRAMES;
}

extern "C" {

// Gives a verdict and leaves placing and paying to the caller. The order of the tests decides
// which reason is reported: event, allowance, cost, conditions, then the target a weapon needs.
// With an allowance of 2, a card of 3 set points stops at the allowance whatever else speaks
// against it.
s32 CGPDispoSub0(s32 player, CardGameState *state, s32 handIndex) {
  PlayerBoard *b = &state->board[player & 1];
  if (!hand_holds(*b, handIndex)) {
    pc_log("cardgame: hand entry %d holds no card: not set", handIndex);
    return CARD_COND_NO_SPACE;
  }
  const s16 card = b->hand[handIndex];
  const CardRecord *c = card_record(state, card);
  if (!c) return CARD_COND_NO_SPACE;
  if (c->kind & CARD_KIND_EVENT) return CARD_SET_EVENT;
  const u8 allowance = c->kind == CARD_KIND_BATTLE ? b->battleSets : b->situationSets;
  if (allowance < c->setPoints) return CARD_SET_NO_BATTLE;
  if (CardPlayChkCost(state->cards, b, card)) return CARD_COND_NO_SPACE;
  if (const s32 r = CardPlayChkCondition(state->cards, b, card, state)) return r;
  if (!(c->typeFlags & CARD_TYPE_WEAPON)) return CARD_COND_OK;
  const u16 v = card_type_word(c);
  // Tested before the weapon bits, so a Zovuru card takes the target path even if one of them is
  // set too. What is neither Zovuru nor light is treated as heavy.
  if (v & TYPE_ZOVURU) return CARD_SET_TARGET;
  if (v & WEAPON_LIGHT) return CardPlayCntLight(state, b) ? CARD_SET_LIGHT : CARD_SET_NO_CARRIER;
  return CardEquipCntHeavy(state, b, card) ? CARD_SET_HEAVY : CARD_SET_NO_CARRIER;
}

// A non-zero result means the card needs a further step: light, heavy or target. 0 covers no
// press, a refusal and a card already placed, so the result alone does not tell these apart.
s32 CGPDisposeSub(s32 player, CardGameState *state, s32 handIndex) {
  if (!(card_pressed(state, player) & CARD_PAD_CIRCLE)) return 0;
  PlayerBoard *b = &state->board[player & 1];
  if (!hand_holds(*b, handIndex)) {
    refuse();
    return 0;
  }
  const s16 card = b->hand[handIndex];
  const CardRecord *c = card_record(state, card);
  if (!c) {
    refuse();
    return 0;
  }
  if (advanced(card)) {
    // Cards 10 to 13 go through the general tests first, but the no-space and one-copy codes do
    // not stop them at this point. Cards 7 and 9 skip those tests, so they depend on the allowance
    // test that follows.
    if (card >= 10) {
      const s32 r = CGPDispoSub0(player, state, handIndex);
      if (r != CARD_COND_OK && r != CARD_COND_NO_SPACE && r != CARD_COND_ONE_COPY) {
        show_refusal(player, state, c, r);
        return 0;
      }
    }
    if (b->battleSets < c->setPoints) {
      show_refusal(player, state, c, CARD_SET_NO_BATTLE);
      return 0;
    }
    const s16 base = (s16)(card - 7);
    s32 found = 0;
    for (const CardSlot &slot : b->standby) {
      // A base in standby outranks a second copy in any slot order: for card 9, a copy in slot 0
      // and card 2 in slot 1 still report the base. Either is reported only when the battlefield
      // has no base; with neither, the card is set like an ordinary one.
      if (slot.entry[0].card == base) found = CARD_SET_BASE_IN_STANDBY;
      if (slot.entry[0].card == card && !found) found = CARD_COND_ONE_COPY;
    }
    if (battle_holds(*b, {base})) {
      card_sound(CARD_SE_CONFIRM);
      return CARD_SET_TARGET;
    }
    if (found) {
      show_refusal(player, state, c, found);
      return 0;
    }
  }
  const s32 r = CGPDispoSub0(player, state, handIndex);
  if (r == CARD_COND_OK) {
    // The allowance is taken here because CardPlayDisployment pays the cost but leaves the
    // allowances alone.
    take(c->kind == CARD_KIND_BATTLE ? b->battleSets : b->situationSets, c->setPoints);
    CardPlayDisployment(player, state, b, handIndex);
    card_sound(CARD_SE_CONFIRM);
    return 0;
  }
  if (r >= CARD_SET_LIGHT && r <= CARD_SET_TARGET) {
    card_sound(CARD_SE_CONFIRM);
    return r;
  }
  show_refusal(player, state, c, r);
  return 0;
}

void CardPlayDisployment(s32 player, CardGameState *state, PlayerBoard *board, s32 handIndex) {
  if (!hand_holds(*board, handIndex)) return;
  const s16 card = board->hand[handIndex];
  const CardRecord *c = card_record(state, card);
  if (!c) return;
  f32 from[3];
  card_hand_point(board, player, handIndex, from);
  s32 cost = c->cost;
  if (c->kind == CARD_KIND_BATTLE) {
    s32 i = 0;
    while (i < CARD_SLOTS && board->standby[i].entry[0].card >= 0) ++i;
    if (i == CARD_SLOTS) return;
    // The command runs before the card is written to slot i, so it is given the index of a slot
    // that is still empty.
    if (const s32 command = card_command_of(state, card)) CardPlayCommandPlay(player, command, state, card, i);
    CardSlot &slot = board->standby[i];
    slot.state = CARD_SLOT_E_MARK;
    put_card(state, slot, card, 0);
    cost = CGPChkCardPlayCost(state, board, card);
    card_slot_flight(&slot, from, DisposePos1P[i]);
  } else if (c->kind == CARD_KIND_SITUATION) {
    s32 i = 0;
    while (i < CARD_SLOTS && board->situation[i] >= 0) ++i;
    if (i == CARD_SLOTS) return;
    board->situationFlags[i] |= 1;
    board->situation[i] = card;
    board->situationLife[i] = c->hp;
    CardFlight &f = board->display[CARD_ROW_SITUATION][i];
    f.style = 0;
    f.frames = CARD_FLIGHT_FRAMES;
    memcpy(f.pos, from, sizeof f.pos);
    for (s32 k = 0; k < 3; ++k) f.step[k] = (OperationPos1P[i][k] - from[k]) / CARD_FLIGHT_FRAMES;
  } else {
    return;
  }
  leave_hand(board, handIndex);
  pay(board, cost);
}

s32 CGPWeaponEquipChk(CardGameState *state, s32 weapon, s32 carrier) {
  return fits(state, weapon, carrier, false) ? 1 : 0;
}

void CGPDisposeWeaponSub(s32 player, CardGameState *state, s32 weaponPos, s32 weaponCard, const CursorPick *target,
                         s32 targetCard) {
  PlayerBoard *b = &state->board[player & 1];
  CardSlot *slot = target ? card_own_slot(state, player, *target) : nullptr;
  // Hand position, weapon and target card are compared with the board again before anything is
  // spent. Card 52 goes to card 11 alone; other weapons are judged by their bits.
  const bool ok = slot && slot->entry[0].card >= 0 && slot->entry[0].card == targetCard && hand_holds(*b, weaponPos) &&
                  b->hand[weaponPos] == weaponCard &&
                  (weaponCard == CARD_FITS_11 ? targetCard == 11 : fits(state, weaponCard, targetCard, true));
  if (!ok) {
    refuse();
    return;
  }
  CGPequipSub(state, b, slot, weaponPos);
  card_sound(CARD_SE_CONFIRM);
  // Step 1 also serves as the sign of success: step 3 of the phase checks it before it drops the
  // marks.
  state->step = 1;
}

void CGPequipSub(CardGameState *state, PlayerBoard *board, CardSlot *slot, s32 handIndex) {
  if (!hand_holds(*board, handIndex)) return;
  const s16 weapon = board->hand[handIndex];
  const CardRecord *w = card_record(state, weapon), *carrier = card_record(state, slot->entry[0].card);
  if (!w) return;
  CardStackEntry &e = slot->entry[1];
  // The old weapon's interval must be undone first, because weapons 44, 47 and 53 bring none of
  // their own. With a carrier at 3 and an old weapon at 5, equipping 44 leaves the slot at 3 and
  // not at 5.
  if (e.card >= 0) {
    card_junk_stack_entry(board, slot, 1);
    slot->wait = slot->waitReload = carrier ? carrier->interval : 0;
  }
  e.hp = (s8)w->hp;
  e.shownHp = w->hp;
  if (!card_one_of(weapon, {44, 47, 53})) slot->wait = slot->waitReload = w->interval;
  e.atkBonus = e.atkBonus2 = e.doubling = 0;
  e.card = weapon;
  pay(board, w->cost);
  take(board->battleSets, w->setPoints);
  leave_hand(board, handIndex);
}

void CGPSetFaseProc(s32 player, CardGameState *state, PlayerBoard *own) {
  switch (state->step) {
    case 0: {
      const bool empty = CardPlayHandCnt(own) == 0;
      CardCursor &c = state->cursor;
      c.junkBrowse[0] = c.junkBrowse[1] = CARD_JUNK_OFF;
      c.cursorColumn = (s16)(empty ? (player == 0 ? 8 : 1) : (player == 0 ? 9 : 0));
      c.cursorLine = 0;
      CGPCMSub(state);
      CGPRotStageSub(state, player);
      CardCursorPassive(&c);
      // Sorting changes hand positions, so it is done here, before step 1 stores one in s.
      CardPlayTypeSort(state->cards, own->hand, CARD_PILE, KINDS_SORTED);
      state->step = 1;
      break;
    }
    case 1: choose(player, state, own); break;
    case 2:
      weapon_marks(player, state);
      state->step = 3;
      break;
    case 3: {
      CGPCursorMove(player, state);
      const u16 pressed = card_pressed(state, player);
      // Nothing has been paid or moved yet, so cancelling has nothing to undo.
      if (pressed & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        CardCursorPassive(&state->cursor);
        state->step = 1;
      } else if (pressed & CARD_PAD_CIRCLE) {
        CursorPick pick;
        CGPCursor2Pos(&pick, state);
        CGPDisposeWeaponSub(player, state, s.hand, s.card, &pick, pick.card);
        if (state->step == 1) CardCursorPassive(&state->cursor);
      }
      break;
    }
    case 10:
    case 11: sacrifice(player, state, own); break;
    case 13: place_zovuru(player, state, own); break;
    case 20: advance(state, player, own); break;
    default: break;
  }
}

}  // extern "C"
