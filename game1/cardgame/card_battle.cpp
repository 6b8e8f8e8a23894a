/*
 * Runs the battle phase of the card game as a state machine that is called again and again and
 * does a small piece of work each time. The phase goes through the own slots once per attack type,
 * in the order Hand, Ballistic, the opponent's counter-fire, Spread and Homing, and then hands
 * over to the next turn. An attack takes its power from the slot's stack, adjusts it for situation
 * cards, weapon and target, takes it off HP and passes what is left to the opposing deck. Effects
 * of cards are queued as commands, which have to be served before the next attack runs. A beaten
 * card stays in its slot with 0 HP until the field refresh moves it to a pile.
 */
#include "game1/cardgame/card_battle.h"

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_turn.h"
#include "game1/engine/sound.h"
#include "platform/console/types.h"

namespace {

constexpr s32 MESS_NO_BATTLE = 6, MESS_SKIP_BATTLE = 20, MESS_PHASE_ENDS = 21;
constexpr s32 ATTACK_FRAMES = 30, END_FRAMES = 10;
constexpr u8 TYPE_1 = 0x01, TYPE_2 = 0x02, TYPE_ZOVURU = 0x04, TYPE_8 = 0x08;
constexpr s32 SE_HAND = 0x20002, SE_HAND_8 = 0x20005, SE_BALLISTIC = 0x20004, SE_BALLISTIC_8 = 0x20009;
constexpr s32 SE_SPREAD = 0x20006, SE_HOMING = 0x20007;
constexpr s32 MAX_DECK_DAMAGE = 99;
// Highest weapon HP that still wears: 63 itself drops to 62, while 64 stays as it is. The Spread
// limit is exclusive, so 79 wears and 80 does not.
constexpr u8 WEAR_LIMIT = 63, SPREAD_WEAR_LIMIT = 80;

// The phase's loop counters: own slot i, opposing slot j, frames to wait.
struct Phase {
  // Kept between calls and shared by both players' phases; step 0 of the phase resets it.
  s32 i, j, timer;
} s;

// Card 0 is a real card, so an empty entry is recognised by a negative id and not by zero.
bool occupied(const CardSlot *slot) { return slot && slot->entry[0].card >= 0; }
bool down(const CardSlot &slot) { return slot.state & CARD_SLOT_DOWN; }

const CardRecord *rec(const CardGameState *st, s32 id) { return id < 0 ? nullptr : card_in(st->cards, id); }
const CardRecord *battle_card(const CardGameState *st, const CardSlot *slot) {
  return occupied(slot) ? rec(st, slot->entry[0].card) : nullptr;
}
u8 flags_of(const CardGameState *st, const CardSlot *slot) {
  const CardRecord *c = battle_card(st, slot);
  return c ? c->typeFlags : 0;
}
s32 attack_type(const CardGameState *st, const CardSlot *slot) {
  return occupied(slot) ? CardChkAttackType(st->cards, slot) : 0;
}
s16 weapon(const CardSlot *slot) { return slot->entry[1].card; }

// Entries of a slot's stack holding `card`.
s32 stack_count(const CardSlot *slot, s32 card) {
  s32 n = 0;
  for (const CardStackEntry &e : slot->entry) n += e.card == card;
  return n;
}

bool on_either_battlefield(const CardGameState *st, s32 card) {
  return CardPlayCntBtl(&st->board[0], card) + CardPlayCntBtl(&st->board[1], card) > 0;
}

// Finds the slot by address, so a pointer from another row or board gives CARD_NONE.
s32 slot_index(const PlayerBoard &b, const CardSlot *slot) {
  for (s32 k = 0; k < CARD_SLOTS; ++k)
    if (&b.battle[k] == slot) return k;
  return CARD_NONE;
}

// A command the battle starts by number, for the attacking `player`: what
// it queues lands in the list the next battle step serves, and `arg` names
// the slot or the player it concerns.
void start_command(CardGameState *st, s32 player, s32 command, s32 arg) {
  CardPlayCommandPlay(player, command, st, arg, CARD_NONE);
  st->subStep = 0;
}

// True when the player's messages are to be left out: a CPU player, or one whose auto flag is set.
// Without a save area no auto flag counts.
bool quiet(const CardGameState *st, s32 player) {
  const u8 flags = st->saveArea ? st->saveArea->cardFlags : 0;
  return card_is_cpu(st, player) || (flags & (player == 0 ? CARD_FLAG_1P_AUTO : CARD_FLAG_2P_AUTO));
}

bool pending(const CardGameState *st, s32 player) {
  return CardPlayCommandCheck(st->phase, st->commandWork[player & 1]) > 0;
}

// A pending battle command of the acting player; true when one ran.
bool serve_pending(CardGameState *st, s32 player) {
  if (!pending(st, player)) return false;
  CardPlayCommandBattleExecute(player, st->phase, st);
  return true;
}

// The opposing slot's place in the own board's frame (the other half of
// the mat is the own half turned by half a turn).
void facing(const CardSlot *slot, f32 *out) {
  out[0] = -slot->pos[0];
  out[1] = -slot->pos[1];
  out[2] = slot->pos[2];
}

// The situation-card rows of the before stage for `card`; `slot` the
// attacker's slot when it attacks (its weapon and card 76's command).
s32 before_power(s32 player, CardGameState *st, s32 power, s32 card, CardSlot *slot, s32 c) {
  const PlayerBoard &own = st->board[player & 1];
  const CardRecord *r = rec(st, card);
  const u8 fl = r ? r->typeFlags : 0;
  if (CardPlayCntAllOpe(st, 120) && (fl & TYPE_ZOVURU)) power -= 1;
  if (fl & TYPE_1) power += CardPlayCntOpe(&own, 123);
  if (fl & TYPE_ZOVURU) power += CardPlayCntAllOpe(st, 134);
  power += CardPlayCntAllOpe(st, 144);
  // Card 15 gains 1 for each TYPE_8 card on its own battlefield. An attacking slot with weapon 53
  // or 48 loses this; without a slot the weapon can't be checked and the bonus counts.
  if (card == 15 && !(slot && (weapon(slot) == 53 || weapon(slot) == 48)))
    for (const CardSlot &o : own.battle) power += (flags_of(st, &o) & TYPE_8) ? 1 : 0;
  // A side effect inside a power calculation: the command is queued only when a slot is given, so
  // a mere query must pass none.
  if (card == 76 && slot) start_command(st, player, 73, c);
  if (card == 14 && CardPlayCntBtl(&own, 79)) power += 1;
  return power < 0 ? 0 : power;
}

// A loss number on `slot` (none: the opposing deck) of the attacker's.
void loss_number(CardGameState *st, s32 player, s32 kind, s32 value, CardSlot *slot) {
  CardSetEffect(player, st, kind, value > 99 ? 99 : value, 0, nullptr, slot);
}

// HP is stored in a signed byte, so 130 becomes 127 instead of wrapping to a negative value.
void set_hp(CardStackEntry &e, s32 hp) { e.hp = (s8)(hp < 0 ? 0 : hp > 127 ? 127 : hp); }

// Every occupied entry of a destroyed slot to its pile, in stack order.
void destroy(const CardRecord *cards, PlayerBoard *board, CardSlot *slot) {
  const CardRecord *c = card_in(cards, slot->entry[0].card);
  // Decided once from the battle card before any entry leaves, so the weapons on it go to the same
  // pile.
  const bool lost = CardPlayCntOpe(board, 130) && c && (c->typeFlags & TYPE_ZOVURU);
  for (s32 e = 0; e < CARD_STACK; ++e)
    if (slot->entry[e].card >= 0) card_slot_entry_away(board, slot, e, lost ? CARD_ROW_LOST : CARD_ROW_JUNK);
}

void refresh(CardGameState *st) { CGPRefreshFieldHP(st); }

// The next own slot; true (and back to slot 0) after the last.
bool next_slot() {
  if (++s.i < CARD_SLOTS) return false;
  s.i = 0;
  return true;
}

// Waits out the timer; true once it has run out.
bool waited() {
  if (s.timer > 0) {
    --s.timer;
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// The topmost occupied entry decides, so a weapon's attack replaces the card's own instead of
// adding to it. Cards 44, 47 and 53 on top leave the battle card's attack in force. An empty slot
// or an unknown card gives 0.
s32 CGPCalcPower(CardGameState *state, const CardSlot *slot) {
  for (s32 e = CARD_STACK - 1; e >= 0; --e) {
    s16 id = slot->entry[e].card;
    if (id < 0) continue;
    if (e > 0 && card_one_of(id, {44, 47, 53})) id = slot->entry[0].card;
    const CardRecord *c = rec(state, id);
    return c ? c->atk : 0;
  }
  return 0;
}

// Bonuses are added before doubling: power 2 with a bonus of 1 and a doubling count of 2 gives 3,
// 6, 12.
s32 CGPCalcPowerPlus(CardGameState *state, CardSlot *slot, s32 power) {
  if (!occupied(slot)) return 0;
  CardStackEntry &e = slot->entry[0];
  power += e.atkBonus + e.atkBonus2;
  if (attack_type(state, slot) == CARD_ATTACK_HOMING) {
    // Homing attacks are not doubled, and the stored count is dropped for good, so this call
    // changes the slot.
    e.doubling = 0;
    return power;
  }
  // Doubling saturates well before the count could overflow the power.
  for (s32 k = 0; k < e.doubling && power < 0x4000; ++k) power *= 2;
  return power;
}

// Passes no slot, so the power of a card can be asked for without starting a command.
s32 CGPCalcPowerEnv(s32 player, CardGameState *state, s32 power, s32 card) {
  return before_power(player, state, power, card, nullptr, CARD_NONE);
}

s32 CGPBattleBeforeEffect(s32 player, CardGameState *state, s32 power, CardSlot *attacker, s32 c) {
  return before_power(player, state, power, occupied(attacker) ? attacker->entry[0].card : CARD_NONE, attacker, c);
}

// Adds what depends on the target, which is not known yet in the before stage. Card 3 with weapon
// 42 and a card 79 beside it gains 2 + 3 = 5 against a TYPE_ZOVURU target.
s32 CGPBattleAttackEffect(s32 player, CardGameState *state, s32 power, CardSlot *attacker, CardSlot *target) {
  if (attacker->state & CARD_SLOT_NO_ATTACK) return 0;
  const s16 card = attacker->entry[0].card;
  const bool zovuru = flags_of(state, target) & TYPE_ZOVURU;
  if (card == 26 && zovuru) power += 1;
  if (card_one_of(card, {3, 8, 10}) && CardPlayCntBtl(&state->board[player & 1], 79)) power += zovuru ? 2 : 1;
  if (weapon(attacker) == 42 && zovuru) power += 3;
  return power;
}

// The counts are taken from the defending side: cards in its operation area and entries in the
// target's own stack, where each 44 or 47 takes off 1. A strong defence stops at 0 and does not
// heal.
s32 CGPBattleDiffenceEffect(s32 player, CardGameState *state, s32 power, CardSlot *target, CardSlot *attacker) {
  const PlayerBoard &defender = state->board[(player & 1) ^ 1];
  if (flags_of(state, target) & TYPE_8) power -= CardPlayCntOpe(&defender, 122);
  if (flags_of(state, attacker) & TYPE_2) power -= stack_count(target, 7);
  power -= stack_count(target, 44) + stack_count(target, 47);
  return power < 0 ? 0 : power;
}

// Returns the damage left over for the deck, which is 0 unless the attacker pierces. The hit flag
// is set even when the damage is 0; penetration counts the cards broken through, 0 to 2. Example:
// 7 piercing damage on HP 3 with HP 2 behind leaves 4, then 2, so 2 is returned with penetration
// 2. With HP 5 behind, that card keeps 1, nothing is left and penetration stays 1.
s32 CGPBattleCalcuration(s32 player, CardGameState *state, s32 power, s32 *hit, CardSlot *attacker, CardSlot *target,
                         CardSlot *behind, s32 *penetration) {
  s32 damage = CGPBattleDiffenceEffect(player, state, CGPBattleAttackEffect(player, state, power, attacker, target),
                                       target, attacker);
  *hit = 1;
  *penetration = 0;
  CardStackEntry &t = target->entry[0];
  if (damage == 0) {
    for (CardSlot *v : {target, behind})
      if (v && v->entry[0].hp < 0) v->entry[0].hp = 0;
    return 0;
  }
  bool piercing = false;
  for (s32 e = CARD_STACK - 1; e >= 0 && !piercing; --e) piercing = card_one_of(attacker->entry[e].card, {34, 35, 37, 43});
  // Strictly less: damage equal to the HP has nothing left to pierce with and takes the plain path
  // below.
  if (piercing && t.hp < damage) {
    *penetration = 1;
    const s32 old = t.hp < 0 ? 0 : t.hp;
    t.hp = 0;
    loss_number(state, player, 11, old, target);
    damage -= old;
    if (occupied(behind)) {
      CardStackEntry &b = behind->entry[0];
      s32 taken;
      if (b.hp < damage) {
        taken = b.hp < 0 ? 0 : b.hp;
        b.hp = 0;
        damage -= taken;
        *penetration = 2;
      } else {
        taken = damage;
        set_hp(b, b.hp - damage);
        damage = 0;
      }
      CardSetEffect(player, state, 22, 0, 0, attacker->pos, behind);
      loss_number(state, player, 15, taken, behind);
    }
    return damage;
  }
  loss_number(state, player, 11, damage, target);
  set_hp(t, t.hp - damage);
  return 0;
}

// Needs the target's HP after the damage and before a field refresh, which may already have
// emptied the slot. Target and behind may be null.
void CGPBattleAfterEffect(s32 player, CardGameState *state, s32 hit, s32 c, CardSlot *attacker, CardSlot *target,
                          CardSlot *behind) {
  const s16 card = attacker->entry[0].card;
  if (hit && occupied(target)) {
    if (card_one_of(card, {2, 9, 30, 31, 67, 72})) target->state |= CARD_SLOT_DOWN;
    if (card == 0 && target->entry[0].hp <= 0) start_command(state, player, 3, c);
  }
  CGPBAEsub(player, state, c, attacker, target);
  CGPBAEsub(player, state, c, attacker, behind);
}

// Effects of a victim at 0 HP or less; a living or missing one is ignored. The spare argument is
// the attacker's slot number. The victim is not removed here, so its slot can still be passed on
// to the commands.
void CGPBAEsub(s32 player, CardGameState *state, s32 spare, CardSlot *, CardSlot *victim) {
  if (!occupied(victim) || victim->entry[0].hp > 0) return;
  victim->entry[0].hp = 0;
  const s32 other = (player & 1) ^ 1;
  PlayerBoard &vb = state->board[other];
  const s16 card = victim->entry[0].card;
  // The rescued card stays at 1 HP, and the early return skips the recovery and the other effects
  // of a loss.
  if (card_one_of(card, {3, 8, 10}) && CardPlayCntBtl(&vb, 81)) {
    victim->entry[0].hp = 1;
    start_command(state, player, 71, slot_index(vb, victim));
    return;
  }
  switch (card) {
    case 22: start_command(state, player, 66, other); break;
    case 38: start_command(state, player, 68, slot_index(vb, victim)); break;
    case 59: start_command(state, player, 69, spare); break;
    case 60: {
      // The victim itself is not in the junk pile yet, so the top is a card that was there before.
      // It must be a battle card with a type bit of 1, 2 or 8.
      const s32 top = card_pile_top(vb.junk);
      const CardRecord *j = top < 0 ? nullptr : rec(state, vb.junk[top]);
      if (!j || j->kind != CARD_KIND_BATTLE || !(j->typeFlags & 0x0b)) break;
      if (CardPlayIdentityCheck(state, &vb, j->identity)) break;
      if (CardCommand *w = CPCSearchCommWk(player, state))
        *w = {(s16)(player == 0 ? 6 : 13), 10, (s16)slot_index(vb, victim), (s16)top};
      break;
    }
    default: break;
  }
  const CardRecord *v = rec(state, card);
  if (!v) return;
  // Up to one recovery per cost point and card 126: two of them and a cost of 3 make six tries,
  // ended early when a recovery reports that it can't go on.
  for (s32 n = CardPlayCntOpe(&vb, 126) * v->cost; n > 0; --n)
    if (CardPlayRecavery(&vb)) break;
  if (v->typeFlags & TYPE_2) {
    if (CardPlayCntOpe(&state->board[player & 1], 129)) start_command(state, player, 75, player & 1);
    if (CardPlayCntOpe(&vb, 129)) start_command(state, player, 75, other);
  }
}

// Returns 1 only when a pending command ran in place of the attack; the caller must then repeat
// the call for the same slot. 0 means the slot is dealt with, whether it attacked or not.
s32 CGPBattleSub(s32 player, s32 type, s32 c, CardGameState *state, PlayerBoard *own, PlayerBoard *opposing,
                 CardSlot *target) {
  if (serve_pending(state, player)) {
    refresh(state);
    return 1;
  }
  if (c < 0 || c >= CARD_SLOTS) return 0;
  CardSlot &slot = own->battle[c];
  if (!occupied(&slot)) return 0;
  s32 power = CGPCalcPower(state, &slot);
  const s32 t = attack_type(state, &slot);
  // Runs before the type check, so a Homing card loses its doubling in the first pass that looks
  // at its slot.
  power = CGPCalcPowerPlus(state, &slot, power);
  if (t != type) return 0;
  card_mark(state, player == 0 ? CARD_AREA_BATTLE_1P : CARD_AREA_BATTLE_2P, c, 2);

  bool attacks;
  if (t != CARD_ATTACK_SPREAD) {
    // Counts down once a phase and attacks on reaching 0, so a reload of 2 means every second
    // phase. The count of a slot that is down stands still, because the test comes before the
    // decrement.
    if (slot.wait > 0) {
      attacks = !down(slot) && --slot.wait == 0;
    } else {
      attacks = !down(slot);
    }
    if (slot.wait == 0) slot.wait = slot.waitReload;
  } else {
    // This runs once per opposing slot for Spread, so the wait is only read here; steps 40 and 42
    // of the phase count it down and reload it.
    attacks = slot.wait == 0 && !down(slot);
  }
  if (!attacks) return 0;

  CardStackEntry &w = slot.entry[1];
  if (w.card >= 0) {
    const CardRecord *wr = rec(state, w.card);
    // Wear is charged before the power is known, so an attack that ends up with power 0 still
    // costs the weapon 1. Spread weapons are charged in step 42, once for all targets.
    if (!(wr && wr->attackType == CARD_ATTACK_SPREAD) && w.hp <= (s8)WEAR_LIMIT) --w.hp;
  }
  power = CGPBattleBeforeEffect(player, state, power, &slot, c);
  if (t == CARD_ATTACK_HOMING && on_either_battlefield(state, 39)) power = 0;
  if ((slot.state & CARD_SLOT_NO_ATTACK) || power == 0) return 0;

  CardSlot *tgt = nullptr, *behind = nullptr;
  if (t == CARD_ATTACK_SPREAD) {
    tgt = occupied(target) ? target : nullptr;
  } else if (t != CARD_ATTACK_HOMING) {
    // Slots 0 and 1 are the front row, 2 and 3 the back row, and the columns are mirrored: slot 0
    // faces 1 with 3 behind it, slot 3 faces 0 with 2 behind it.
    CardSlot *front = &opposing->battle[1 - c % 2], *back = &opposing->battle[3 - c % 2];
    if (occupied(front)) {
      tgt = front;
      behind = occupied(back) ? back : nullptr;
    } else if (t == CARD_ATTACK_BALLISTIC && occupied(back)) {
      tgt = back;
    }
  }
  // Card 124 shields TYPE_1 cards: the attack passes over a shielded front card to the one behind.
  // If both are shielded there is no target, and a Ballistic attack then goes to the deck with
  // full power.
  if (CardPlayCntOpe(opposing, 124)) {
    auto protected_ = [&](const CardSlot *v) { return v && (flags_of(state, v) & TYPE_1); };
    if (protected_(tgt)) {
      tgt = protected_(behind) ? nullptr : behind;
      behind = nullptr;
    } else if (protected_(behind)) {
      behind = nullptr;
    }
  }

  const u8 fl = flags_of(state, &slot);
  s32 hit = 0, pen = 0, deck = 0;
  switch (t) {
    case CARD_ATTACK_SPREAD:
      if (tgt) {
        CGPBattleCalcuration(player, state, power, &hit, &slot, tgt, nullptr, &pen);
        f32 at[3];
        facing(tgt, at);
        CardSetEffect(player, state, 5, 0, 0, at, tgt);
      }
      CGPBattleAfterEffect(player, state, hit, c, &slot, tgt, nullptr);
      break;
    case CARD_ATTACK_HAND:
      // From the back row a Hand attack reaches nothing.
      if (c < 2 && tgt) {
        CGPBattleCalcuration(player, state, power, &hit, &slot, tgt, nullptr, &pen);
        CardSetEffect(player, state, 1, 0, fl & TYPE_8 ? SE_HAND_8 : SE_HAND, slot.pos, tgt);
      }
      CGPBattleAfterEffect(player, state, hit, c, &slot, c < 2 ? tgt : nullptr, nullptr);
      break;
    case CARD_ATTACK_BALLISTIC:
      if (tgt) {
        power = CGPBattleCalcuration(player, state, power, &hit, &slot, tgt, behind, &pen);
        CardSetEffect(player, state, 2, 0, fl & TYPE_8 ? SE_BALLISTIC_8 : SE_BALLISTIC, slot.pos, tgt);
      }
      CGPBattleAfterEffect(player, state, hit, c, &slot, tgt, behind);
      // With a target this is the leftover of the piercing, without one the whole power.
      deck = power;
      break;
    default:
      CGPBattleAfterEffect(player, state, hit, c, &slot, nullptr, nullptr);
      deck = power;
      break;
  }
  // Hand and Spread attacks end here, as they leave the deck damage at 0.
  if (deck <= 0) return 0;
  if (deck > MAX_DECK_DAMAGE) deck = MAX_DECK_DAMAGE;
  if (t == CARD_ATTACK_BALLISTIC) {
    static const s32 kinds[3] = {2, 22, 32};
    CardSetEffect(player, state, kinds[pen], 0, 0, slot.pos, nullptr);
  } else {
    zglSoundEffectParamID(SE_HOMING, 60, 64, 0);
    CardSetEffect(player, state, 4, 0, 0, slot.pos, nullptr);
  }
  // The shield swallows the whole deck damage and starts a command instead; the shot has been
  // shown by then.
  if (opposing->shield & 1) {
    start_command(state, player, 79, c);
    return 0;
  }
  if (CardPlayCntAllOpe(state, 135) && (fl & TYPE_ZOVURU) && own->bonusUses > 0) {
    --own->bonusUses;
    start_command(state, player, 17, c);
  }
  static const s32 numbers[3] = {11, 15, 16};
  loss_number(state, player, numbers[pen], deck, nullptr);
  // The deck pays card by card and stops as soon as a payment reports failure.
  for (s32 k = 0; k < deck; ++k)
    if (CardPlayCostCard(opposing)) break;
  return 0;
}

// Must run for each slot every refresh: it ticks the HP delay, and only here do dead cards and
// worn weapons leave the field.
void CGPHPCheckSub(const CardRecord *cards, PlayerBoard *board, CardSlot *slot, s32) {
  board->deckCount = (u8)CardPlayYamaCnt(board);
  board->lostCount = (u8)CardPlaySuteCnt(board);
  slot->prevState = slot->state;
  CardStackEntry &e = slot->entry[0];
  if (e.card < 0) return;
  if (e.hpDelay)
    --e.hpDelay;
  else
    e.shownHp = (u8)e.hp;
  const CardRecord *c = card_in(cards, e.card);
  const u8 interval = c ? c->interval : 0;
  // The delay keeps a beaten card on the field while its loss is shown. With a delay of 2 and 0
  // HP, the first call leaves 1 and the second reaches 0 and destroys the slot.
  const bool destroyed = e.hpDelay == 0 && e.hp <= 0;
  if (slot->entry[1].card < 0) {
    // Only a changed interval restarts the wait; resetting it on every refresh would keep the slot
    // from ever counting down.
    if (slot->waitReload != interval) slot->wait = slot->waitReload = interval;
  } else if (!destroyed && slot->entry[1].hp <= 0) {
    slot->wait = slot->waitReload = interval;
    card_slot_entry_away(board, slot, 1, CARD_ROW_JUNK);
  }
  if (destroyed) destroy(cards, board, slot);
}

void CGPRefreshFieldHP(CardGameState *state) {
  struct Row {
    s32 player;
    bool battle;
    s32 area;
  };
  static const Row rows[] = {{0, false, CARD_AREA_STANDBY_1P}, {1, false, CARD_AREA_STANDBY_2P},
                             {0, true, CARD_AREA_BATTLE_1P}, {1, true, CARD_AREA_BATTLE_2P}};
  for (const Row &r : rows) {
    PlayerBoard &b = state->board[r.player];
    for (s32 i = 0; i < CARD_SLOTS; ++i) CGPHPCheckSub(state->cards, &b, r.battle ? &b.battle[i] : &b.standby[i], r.area);
  }
}

// Each call handles the current step and returns; falling through happens where no wait is needed,
// so a slot of another type costs one call.
void CGPBattleFaseProc(s32 player, CardGameState *st) {
  player &= 1;
  PlayerBoard *own = &st->board[player], *opp = &st->board[player ^ 1];
  auto own_type = [&](s32 type) { return attack_type(st, &own->battle[s.i]) == type; };
  // Slot i's attack of `type`, then 30 frames when the slot is of that
  // type; false while a pending command ran instead.
  auto slot_attack = [&](s32 p, s32 type) {
    const bool mine = own_type(type);
    if (CGPBattleSub(p, type, s.i, st, own, opp, nullptr)) return false;
    s.timer = mine ? ATTACK_FRAMES : 0;
    return true;
  };
  switch (st->step) {
    case 0:
      CardPlayClearEndflg(own);
      s.i = s.j = s.timer = 0;
      // Even with no card of its own the phase must run when the opponent has card 5 or 12, as
      // those may fire back in step 30.
      if (!CardPlayBattleCnt(own) && !CardPlayCntBtl(opp, 5) && !CardPlayCntBtl(opp, 12)) {
        st->step = 5;
        if (!quiet(st, player)) CGPSetErrorMess(player, st, MESS_NO_BATTLE);
      } else if (st->battleSkip2) {
        st->step = 5;
        if (!card_is_cpu(st, player)) CGPSetErrorMessPlus(player, st, MESS_SKIP_BATTLE, 92);
      } else if (st->battleSkip || CardPlayCntAllOpe(st, 125)) {
        st->step = 5;
        CGPSetErrorMessPlus(player, st, MESS_SKIP_BATTLE, 125);
      } else {
        CGPRotStageSub(st, player);
        st->step = 1;
      }
      return;
    case 1:
      // Commands left from before are worked off one a call, so the first attack meets a settled
      // field.
      if (serve_pending(st, player)) {
        CardCursorPassive(&st->cursor);
      } else {
        st->matSpinDir = 1;
        st->matSpinFrames = END_FRAMES;
        st->subStep = 0;
        s.i = 0;
        st->step = 10;
      }
      refresh(st);
      return;
    case 10:
      if (!slot_attack(player, CARD_ATTACK_HAND)) return;
      st->step = 11;
      [[fallthrough]];
    case 11:
      if (!waited()) return;
      refresh(st);
      CardCursorPassive(&st->cursor);
      st->subStep = 0;
      st->step = next_slot() ? 20 : 10;
      return;
    case 20:
      if (!slot_attack(player, CARD_ATTACK_BALLISTIC)) return;
      st->step = 21;
      [[fallthrough]];
    case 21:
      if (!waited()) return;
      refresh(st);
      // Card 76 may have queued a command with its attack, so step 22 serves it and then waits
      // before the next slot.
      if (own->battle[s.i].entry[0].card == 76) {
        s.timer = ATTACK_FRAMES;
        st->step = 22;
        return;
      }
      [[fallthrough]];
    case 22:
      // The step test tells a real step 22 from falling through out of step 21, which has nothing
      // to serve.
      if (st->step == 22 && (serve_pending(st, player) || !waited())) return;
      st->step = next_slot() ? 30 : 20;
      return;
    case 30:
      // Set first as the way out when no slot qualifies; the loop overrides it when one does.
      st->step = 32;
      // One counter-fire a phase: the first opposing slot in order with
      // card 5 or 12 and no weapon.
      for (s32 k = 0; k < CARD_SLOTS; ++k) {
        const CardSlot &o = opp->battle[k];
        if (!card_one_of(o.entry[0].card, {5, 12}) || weapon(&o) >= 0) continue;
        // The sides are swapped, so the opponent attacks. If a pending command ran instead, step
        // 30 is repeated and the search starts over.
        if (CGPBattleSub(player ^ 1, CARD_ATTACK_BALLISTIC, k, st, opp, own, nullptr)) {
          st->step = 30;
          return;
        }
        s.timer = ATTACK_FRAMES;
        st->step = 31;
        break;
      }
      return;
    case 31:
      if (!waited()) return;
      refresh(st);
      st->step = 32;
      [[fallthrough]];
    case 32:
      s.i = s.j = 0;
      st->step = 40;
      return;
    case 40: {
      CardSlot &slot = own->battle[s.i];
      s.timer = 0;
      if (own_type(CARD_ATTACK_SPREAD) && !down(slot)) {
        // The one countdown of a Spread slot per phase. The wait then stays at 0 while all targets
        // are served, and step 42 reloads it.
        if (slot.wait > 0) --slot.wait;
        if (slot.wait == 0 && CardPlayBattleCnt(opp)) {
          const s32 p = CGPCalcPower(st, &slot);
          // The base power counts twice: 1 without bonuses gives 1 + 1 = 2, the small effect; 2
          // gives 4, the large one.
          const bool small = p + CGPCalcPowerPlus(st, &slot, p) < 3;
          CardSetEffect(player, st, small ? 23 : 33, 0, SE_SPREAD, slot.pos, nullptr);
          s.timer = small ? 30 : 45;
        }
      }
      st->step = 41;
      return;
    }
    case 41:
      if (!waited()) return;
      // When a command ran instead, the target counter has not moved yet, so the same target is
      // tried again.
      if (CGPBattleSub(player, CARD_ATTACK_SPREAD, s.i, st, own, opp, &opp->battle[s.j])) return;
      s.timer = occupied(&opp->battle[s.j]) && own->battle[s.i].wait == 0 ? ATTACK_FRAMES : 0;
      ++s.j;
      st->step = 42;
      return;
    case 42: {
      if (!waited()) return;
      if (s.j < CARD_SLOTS) {
        st->step = 41;
        return;
      }
      CardSlot &slot = own->battle[s.i];
      if (own_type(CARD_ATTACK_SPREAD)) {
        CardStackEntry &w = slot.entry[1];
        if (w.card >= 0 && w.hp < (s8)SPREAD_WEAR_LIMIT && !down(slot)) --w.hp;
        if (slot.wait < 1) slot.wait = slot.waitReload;
      }
      s.j = 0;
      if (slot.entry[0].card == 32 && !down(slot)) {
        start_command(st, player, 73, s.i);
        s.timer = ATTACK_FRAMES;
        st->step = 43;
        return;
      }
    }
      [[fallthrough]];
    case 43:
      if (st->step == 43 && (serve_pending(st, player) || !waited())) return;
      st->step = next_slot() ? 50 : 40;
      return;
    case 50:
      if (!slot_attack(player, CARD_ATTACK_HOMING)) return;
      st->step = 51;
      [[fallthrough]];
    case 51:
      if (!waited()) return;
      if (!next_slot()) {
        st->step = 50;
        return;
      }
      // Reached once the last slot is done; step 60 then keeps refreshing for ten frames so that
      // HP delays go on running.
      st->matSpinFrames = END_FRAMES;
      st->matSpinDir = 0;
      if (!quiet(st, player)) CGPSetErrorMess(player, st, MESS_PHASE_ENDS);
      s.timer = END_FRAMES;
      st->step = 60;
      return;
    case 60:
      refresh(st);
      if (!waited()) return;
      st->step = 5;
      return;
    case 5:
      // The turn passes on only when no command is pending, so effects of the last attack are not
      // lost.
      if (!serve_pending(st, player)) CGPNextTurnSub(st);
      refresh(st);
      return;
    default: st->step = 5; return;
  }
}

}  // extern "C"
