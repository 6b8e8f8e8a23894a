/*
 * Places the CPU's cards one attempt at a time. CC_Dovek_SetFase paces the attempts and
 * CC_Dovek_SetFase_1 makes one: CC_Dovek_SetOpe first gets a chance at a situation card, then the
 * hand is rated into a result table and served by priority, from advanced forms through weapon 53,
 * Zovuru and battle cards to the other weapons. Battle places are mostly compared by putting a
 * trial attack word into a copy of the own attacks and scoring it, which leaves the board
 * untouched. Hand entries are passed as indices, so they hold good only until the hand changes.
 */
#include "game1/cardgame/card_cpu_set.h"

#include <algorithm>

#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_set.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s16 CARD_VX10000 = 39, CARD_ZOVU_67 = 67, CARD_CARRIER_31 = 31;
constexpr s16 W_42 = 42, W_44 = 44, W_45 = 45, W_53 = 53;
constexpr s32 FIRST_WAIT = 14, WAIT = 15;

// The set phase's frame counter between attempts.
struct SetPacing {
  // Goes down by one per CC_Dovek_SetFase call. A value left from an earlier phase does no harm,
  // as the first call with cpuCount 0 overwrites it.
  s32 timer;
};
PC_OVL_BSS(10) SetPacing pacing;

using card_cpu::down;
using card_cpu::held;
using card_cpu::opp;
using card_cpu::other;
using card_cpu::own;
const CardRecord *rec(CardGameState *st, s32 id) { return card_in(st->cards, id); }
// No card rates 0, so a missing candidate can be compared without indexing the table with -1.
s32 worth(s32 id) { return id >= 0 ? CardDat[id & 0xFF] : 0; }
// Card 8 is not an advanced form. An advanced form's number less 7 is its base: 7 goes over 0, 9
// over 2, 12 over 5.
bool advanced(s32 card) { return card == 7 || (card >= 9 && card <= 13); }

bool battle_holds(const PlayerBoard &b, s16 id) {
  for (const CardSlot &s : b.battle)
    if (s.entry[0].card == id) return true;
  return false;
}

s32 deck(CardGameState *st, s32 a) { return CardPlayYamaCnt(&own(st, a)); }

// The allowance is an unsigned byte, so overpaying must stop at 0 instead of wrapping: 1 left and
// 2 to pay gives 0, not 255.
void take(u8 &allowance, u8 points) { allowance = allowance > points ? (u8)(allowance - points) : 0; }

// The finishing-blow score with the own attack word `slot` replaced.
s32 score_with(s32 a, CardGameState *st, s32 b, s32 slot, s32 word) {
  // Local arrays, filled afresh on each call, so one trial leaves no trace in the next. A `slot`
  // of -1 replaces no word and gives the score as the board stands.
  s32 hp[CARD_SLOTS], attack[CARD_SLOTS];
  GetFriendAttack(a, st, hp, attack);
  if (slot >= 0) attack[slot] = word;
  return TodomeHyouka(a, st, b, b, hp, attack);
}

s32 score(s32 a, CardGameState *st) { return score_with(a, st, 0, -1, 0); }

// A battle card into standby or a situation card into the situation area,
// its allowance paid.
s32 set_plain(s32 a, CardGameState *st, s32 i) {
  PlayerBoard &b = own(st, a);
  const CardRecord *c = rec(st, b.hand[i]);
  if (!c) return 0;
  // Nothing here tests that the allowance suffices: callers pass entries CGPDispoSub0 has answered
  // with CARD_COND_OK. The record is looked up first, while the hand entry still names the card.
  take(c->kind == CARD_KIND_BATTLE ? b.battleSets : b.situationSets, c->setPoints);
  CardPlayDisployment(a & 1, st, &b, i);
  return 1;
}

// The weapon at hand entry i onto own slot `index` of the battle or
// standby area; 1 when it is on.
s32 equip(s32 a, CardGameState *st, s32 i, bool battle, s32 index) {
  PlayerBoard &b = own(st, a);
  const CardAreas areas = card_areas(a & 1);
  CardSlot &slot = (battle ? b.battle : b.standby)[index];
  const s16 weapon = b.hand[i];
  const CursorPick pick = {(s16)(battle ? areas.battle : areas.standby), (s16)index, slot.entry[0].card,
                           slot.entry[1].card};
  CGPDisposeWeaponSub(a & 1, st, i, weapon, &pick, slot.entry[0].card);
  // Success is read from the board, not from the call: the weapon must be on the slot and gone
  // from its hand entry.
  return slot.entry[1].card == weapon && b.hand[i] != weapon ? 1 : 0;
}

// Whether the weapon's own attack would add nothing to the character's.
bool dropped(CardGameState *st, s16 w, s16 id) {
  const CardRecord *wr = rec(st, w), *cr = rec(st, id);
  if (!wr || !cr) return true;
  // With the same attack type, a weapon of 2 on a character of 2 is dropped and one of 3 is not. A
  // different attack type passes whatever its power, and weapons 44, 47 and 53 skip the
  // comparison.
  if (!card_one_of(w, {44, 47, 53}) && wr->attackType == cr->attackType && wr->atk <= cr->atk) return true;
  return false;
}

bool candidate(CardGameState *st, s16 w, const CardSlot &s) {
  const s16 id = s.entry[0].card;
  // A slot that already has a weapon is out. The one replacement made, 44 over 42, is therefore
  // handled before this test in CC_Dovek_SetWeapon.
  return held(s) && s.entry[1].card < 0 && !card_one_of(id, {5, 12}) && CGPWeaponEquipChk(st, w, id) &&
         !dropped(st, w, id);
}

// The general choice between two carriers: one of move type 3 or more is
// kept; otherwise a later one of type 3 or more, else the higher HP.
bool better(s32 a, CardGameState *st, const CardSlot &chosen, const CardSlot &next) {
  if (GetDeckData(a, st, chosen.entry[0].card) >= 3) return false;
  if (GetDeckData(a, st, next.entry[0].card) >= 3) return true;
  // Equal HP keeps the carrier found first: the lowest slot in weapon_standby, which counts up,
  // the highest in CC_Dovek_SetWeapon, which counts down.
  return next.entry[0].hp > chosen.entry[0].hp;
}

s32 weapon_standby(s32 a, CardGameState *st, s32 i, s16 w) {
  // These two weapons are never put on a standby card; without a battle carrier they stay in the
  // hand.
  if (w == W_42 || w == W_45) return 0;
  PlayerBoard &b = own(st, a);
  s32 chosen = -1;
  for (s32 k = 0; k < CARD_SLOTS; ++k) {
    const CardSlot &s = b.standby[k];
    if (!candidate(st, w, s)) continue;
    if (chosen < 0) {
      chosen = k;
    } else if (w == W_53) {
      const CardRecord *n = rec(st, s.entry[0].card), *c = rec(st, b.standby[chosen].entry[0].card);
      if (n && c && n->atk > c->atk) chosen = k;
    } else if (better(a, st, b.standby[chosen], s)) {
      chosen = k;
    }
  }
  if (chosen < 0) return 0;
  // Weapon 53 goes by the carrier's attack on its card record, and even the strongest candidate
  // must have at least 2.
  if (w == W_53) {
    const CardRecord *c = rec(st, b.standby[chosen].entry[0].card);
    if (!c || c->atk < 2) return 0;
  }
  return equip(a, st, i, false, chosen);
}

// Why an advanced form may not be set while it or its base stands in
// standby (9 the base, 5 itself first), else -1: the human's rule.
s32 standby_refusal(const PlayerBoard &o, s16 c) {
  const s16 base = (s16)(c - 7);
  s32 found = -1;
  for (const CardSlot &s : o.standby) {
    // The base wins whatever the slot order: for card 12, a copy of 12 in slot 0 and card 5 in
    // slot 3 still answer CARD_SET_BASE_IN_STANDBY, because the copy is recorded only while
    // nothing else was found.
    if (s.entry[0].card == base) found = CARD_SET_BASE_IN_STANDBY;
    if (s.entry[0].card == c && found == -1) found = CARD_COND_ONE_COPY;
  }
  return found;
}

// The level-up pass: the first advanced form placed ends it with 1.
s32 level_up_pass(s32 a, CardGameState *st) {
  PlayerBoard &b = own(st, a);
  // CGPEnemyLv10SetSub answers 0 for success, the reverse of the other placement routines, and
  // nonzero for each refusal.
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (advanced(b.hand[i]) && CGPEnemyLv10SetSub(a, st, i) == 0) return 1;
  return 0;
}

}  // namespace

extern "C" {

s32 CC_Dovek_SetFase(s32 a, CardGameState *st) {
  // A cpuCount of 0 marks a new phase. This call and the 14 waiting ones after it make the first
  // attempt fall on the 16th call, the same spacing as between later attempts.
  if (st->cpuCount == 0) {
    st->cpuCount = 1;
    pacing.timer = FIRST_WAIT;
    return 1;
  }
  if (pacing.timer > 0) {
    --pacing.timer;
    return 1;
  }
  // The count starts at 1, so attempts run while it goes from 2 to 40, which makes 39. After that,
  // or when an attempt answers 0, the result is 0; waiting frames answer 1.
  if (++st->cpuCount > CPU_SET_ATTEMPTS + 1) return 0;
  pacing.timer = WAIT;
  return CC_Dovek_SetFase_1(a, st);
}

s32 CC_Dovek_SetFase_1(s32 a, CardGameState *st) {
  // The answer is not used: a situation card and one other card can be set in the same attempt. It
  // runs before the hand and deck are counted, so both counts already include its effect.
  CC_Dovek_SetOpe(a, st);
  PlayerBoard &o = own(st, a);
  PlayerBoard &e = opp(st, a);
  const s32 n = CardPlayHandCnt(&o), d = deck(st, a);
  s32 result[CARD_PILE];
  for (s32 i = 0; i < CARD_PILE; ++i) {
    const CardRecord *c = o.hand[i] >= 0 ? rec(st, o.hand[i]) : nullptr;
    // The table holds CGPDispoSub0's answer per hand entry, and -1 means out of consideration.
    // Later steps just turn entries into -1, never back.
    result[i] = c && c->kind == CARD_KIND_BATTLE ? CGPDispoSub0(a & 1, st, i) : -1;
    // An advanced form goes over its base on the battlefield or, with
    // neither in standby, into standby like any card.
    if (advanced(o.hand[i]) && standby_refusal(o, o.hand[i]) != -1) result[i] = -1;
  }
  // Leveling up comes before everything else while at least five cards are left in the deck; with
  // fewer it is the last resort at the end.
  if (n >= 1 && d >= 5 && level_up_pass(a, st)) return 1;
  if (n >= 1 && d <= 9)
    for (s32 i = 0; i < CARD_PILE; ++i) {
      if (result[i] == -1) continue;
      const s32 c = CGPChkCardPlayCost(st, &o, o.hand[i]);
      // With nine or fewer cards in the deck, a card of cost 1 needs at least five there, and a
      // dearer one must leave six: from a deck of 8, cost 2 is allowed and cost 3 is not. Cost 0
      // always passes.
      if ((c == 1 && d <= 4) || (c != 0 && c != 1 && d - c < 6)) result[i] = -1;
    }
  // A full standby area has no room for another battle card, so just weapons and Zovuru cards stay
  // in the running.
  if (CardPlayDisposeCnt(&o) == CARD_SLOTS) {
    if (n == 0) return 0;
    for (s32 &r : result)
      if (r != CARD_SET_LIGHT && r != CARD_SET_HEAVY && r != CARD_SET_TARGET) r = -1;
  }
  s32 best = -1, zovu = -1;
  const bool vx = battle_holds(o, CARD_VX10000);
  for (s32 i = 0; i < CARD_PILE; ++i) {
    // The comparison is strict, so of two cards with equal worth the earlier hand entry wins.
    if (result[i] == CARD_COND_OK && (best < 0 || worth(o.hand[i]) > worth(o.hand[best]))) best = i;
    if (result[i] != CARD_SET_TARGET) continue;
    const CardRecord *g = rec(st, o.hand[i]);
    // While card 39 is on the own battlefield, homing Zovuru cards are passed over.
    if (vx && g && g->attackType == CARD_ATTACK_HOMING) continue;
    if (zovu < 0 || worth(o.hand[i]) > worth(o.hand[zovu])) zovu = i;
    // Card 67 is given up while the hand has fewer than eight cards and both of the opponent's
    // battle slots 0 and 1 are empty.
    if (o.hand[zovu] == CARD_ZOVU_67 && n < 8 && !held(e.battle[0]) && !held(e.battle[1])) zovu = -1;
  }
  const s32 wc = best >= 0 ? worth(o.hand[best]) : 0, wg = zovu >= 0 ? worth(o.hand[zovu]) : 0;
  auto weapon = [&](s32 i) { return result[i] == CARD_SET_LIGHT || result[i] == CARD_SET_HEAVY; };
  // Weapon 53 is tried before any card is compared by worth.
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (weapon(i) && o.hand[i] == W_53 && CC_Dovek_SetWeapon(a, st, i)) return 1;
  // A tie falls through to the Zovuru card; the battle card is then the fallback if GrevikCheck or
  // the sacrifices prevent it.
  if (wg < wc) return set_plain(a, st, best);
  if (zovu >= 0 && GrevikCheck(a, st) == -1 && CC_Dovek_SetZovu(a, st, zovu)) return 1;
  if (best >= 0) return set_plain(a, st, best);
  // The hand is unchanged so far: the results still name its entries.
  for (s32 i = 0; i < CARD_PILE; ++i) {
    if (!weapon(i) || (o.hand[i] == W_45 && vx)) continue;
    if (CC_Dovek_SetWeapon(a, st, i)) return 1;
  }
  return level_up_pass(a, st);
}

// Works through special cases first, then the hand in order. In most branches a card that
// qualifies but fails the deck margin ends the search with 0, and later entries are not tried in
// its place.
s32 CC_Dovek_SetOpe(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  if (CardPlayOperationCnt(&o) >= CARD_SLOTS) return 0;
  auto passes = [&](s32 i) {
    const CardRecord *c = o.hand[i] >= 0 ? rec(st, o.hand[i]) : nullptr;
    return c && c->kind == CARD_KIND_SITUATION && CGPDispoSub0(a & 1, st, i) == CARD_COND_OK;
  };
  auto margin = [&](s32 i) {
    const CardRecord *c = rec(st, o.hand[i]);
    // The deck must hold more than the cost, not just as much: cost 2 passes with three cards
    // left, cost 3 does not.
    return c && deck(st, a) > c->cost;
  };
  auto first = [&](s16 id) {
    for (s32 i = 0; i < CARD_PILE; ++i)
      if (o.hand[i] == id && passes(i)) return i;
    return -1;
  };
  if (play413) {
    const s32 i = first(125);
    if (i >= 0) return margin(i) ? set_plain(a, st, i) : 0;
  }
  bool typed = false;
  for (const CardSlot &s : o.battle) {
    const CardRecord *c = held(s) ? rec(st, s.entry[0].card) : nullptr;
    // True once a held battle card has type bit 0. Cards 123 and 124 depend on it, and 123 then
    // goes first without the deck margin.
    typed = typed || (c && (c->typeFlags & 1));
  }
  if (typed) {
    const s32 i = first(123);
    if (i >= 0) return set_plain(a, st, i);
  }
  for (s32 i = 0; i < CARD_PILE; ++i) {
    if (!passes(i)) continue;
    const s16 id = o.hand[i];
    if (!typed && (id == 123 || id == 124)) continue;
    if (id == 120 || id == 145) {
      if (!CheckEnemyZovu(a, st)) continue;
      return margin(i) ? set_plain(a, st, i) : 0;
    }
    if (id == 125) {
      s32 real = 0;
      for (const CardSlot &s : o.battle) {
        const CardRecord *c = held(s) ? rec(st, s.entry[0].card) : nullptr;
        real += c && (c->typeFlags & 2);
      }
      // Card 125 has three ways in: play413, card 54 fighting beside a card with type bit 1, or a
      // poor position. The last needs an own score below 50 and either a deck that one more card
      // would bring down to CheckEnemyAttack's figure, or no more cards fielded than the opponent
      // with a lower score.
      if (play413 || (battle_holds(o, 54) && real >= 1)) return margin(i) ? set_plain(a, st, i) : 0;
      const s32 s = score(a, st);
      if (s >= 50) continue;
      if (deck(st, a) - 1 <= CheckEnemyAttack(a, st)) return margin(i) ? set_plain(a, st, i) : 0;
      PlayerBoard &e = opp(st, a);
      const bool fewer = CardPlayBattleCnt(&o) + CardPlayDisposeCnt(&o) <= CardPlayBattleCnt(&e) + CardPlayDisposeCnt(&e);
      if (fewer && score((a & 1) ^ 1, st) > s) return margin(i) ? set_plain(a, st, i) : 0;
      continue;
    }
    return margin(i) ? set_plain(a, st, i) : 0;
  }
  return 0;
}

// Picks a carrier on the battlefield, checks that the weapon does not lower the finishing-blow
// score, and otherwise turns to standby.
s32 CC_Dovek_SetWeapon(s32 a, CardGameState *st, s32 i) {
  PlayerBoard &o = own(st, a);
  PlayerBoard &e = opp(st, a);
  if (i < 0 || i >= CARD_PILE || o.hand[i] < 0) return 0;
  const s16 w = o.hand[i];
  const CardRecord *wr = rec(st, w);
  if (!wr || CardPlayChkCondition(st->cards, &o, w, st)) return 0;
  if ((w == 48 || w == W_53) && CardPlayBattleCnt(&e) < 2) return 0;
  if (w == W_44) {
    const bool front_empty = !held(e.battle[0]) && !held(e.battle[1]);
    for (s32 k = 0; k < CARD_SLOTS; ++k) {
      const CardSlot &s = o.battle[k];
      // Card 31 is the preferred carrier of weapon 44, which may even replace a weapon 42 there.
      // On the battlefield that replacement waits until the opponent's slots 0 and 1 are empty; in
      // standby it does not.
      if (s.entry[0].card == CARD_CARRIER_31 && (s.entry[1].card < 0 || (s.entry[1].card == W_42 && front_empty)))
        return equip(a, st, i, true, k);
    }
    for (s32 k = 0; k < CARD_SLOTS; ++k) {
      const CardSlot &s = o.standby[k];
      if (s.entry[0].card == CARD_CARRIER_31 && (s.entry[1].card < 0 || s.entry[1].card == W_42))
        return equip(a, st, i, false, k);
    }
  }
  s32 chosen = -1;
  for (s32 k = CARD_SLOTS - 1; k >= 0; --k) {
    const CardSlot &s = o.battle[k];
    if (!candidate(st, w, s)) continue;
    const CardRecord *c = rec(st, s.entry[0].card);
    if (w == W_45 && c && c->attackType == CARD_ATTACK_BALLISTIC) continue;
    // The two sides' slots are mirrored, so own slot 1 faces the opponent's 0 and own slot 0 faces
    // 1. Weapon 42 goes only on a front card with an opponent opposite.
    if (w == W_42 && !((k == 1 && held(e.battle[0])) || (k == 0 && held(e.battle[1])))) continue;
    if (chosen < 0) {
      chosen = k;
    } else if (w == W_53) {
      if (CheckNowPower(a, st, CPU_BATTLE_SLOT + k, s.entry[0].card) >
          CheckNowPower(a, st, CPU_BATTLE_SLOT + chosen, o.battle[chosen].entry[0].card))
        chosen = k;
    } else if (better(a, st, o.battle[chosen], s)) {
      chosen = k;
    }
  }
  // With an attack below 2, weapon 53 is worth a battle carrier only against three or more
  // opponents; otherwise standby is tried.
  if (chosen >= 0 && w == W_53 &&
      CheckNowPower(a, st, CPU_BATTLE_SLOT + chosen, o.battle[chosen].entry[0].card) < 2 &&
      CardPlayBattleCnt(&e) < 3)
    chosen = -1;
  if (chosen >= 0) {
    const CardSlot &s = o.battle[chosen];
    const s16 id = s.entry[0].card;
    const s32 s0 = score(a, st);
    // An attack word has the power in its low 16 bits and the attack kind as flags above them.
    s32 word = wr->atk;
    switch (wr->attackType) {
      case CARD_ATTACK_HAND: word |= CPU_ATTACK_HAND; break;
      case CARD_ATTACK_SPREAD: word |= CPU_ATTACK_SPREAD; break;
      case CARD_ATTACK_HOMING: word |= CPU_ATTACK_HOMING; break;
      default: break;
    }
    if (w == W_53) word = CheckNowPower(a, st, CPU_BATTLE_SLOT + chosen, id) | CPU_ATTACK_SPREAD;
    if (card_one_of(w, {43, 45, 46})) {
      if (id == 36) word = CPU_ATTACK_HAND;
      // Clears the power and keeps the flags, so weapons 43, 45 and 46 are scored by their kind
      // alone.
      word &= ~0xFFFF;
    }
    if (id == 32 || id == 76) word |= CPU_ATTACK_SWEEP;
    const s32 s1 = score_with(a, st, 0, chosen, word);
    // An equal score is enough. A worse score or a carrier that is down sends the weapon to
    // standby instead.
    if (s1 >= s0 && !(s.state & CARD_SLOT_DOWN)) return equip(a, st, i, true, chosen);
  }
  return weapon_standby(a, st, i, w);
}

s32 CC_Dovek_SetZovu(s32 a, CardGameState *st, s32 i) {
  PlayerBoard &o = own(st, a);
  if (i < 0 || i >= CARD_PILE || o.hand[i] < 0) return 0;
  const CardRecord *g = rec(st, o.hand[i]);
  if (!g) return 0;
  s32 need = 0;
  // Each nonzero offer entry asks for one sacrifice.
  for (u8 m : g->offer) need += m != 0;
  const s32 wg = worth(o.hand[i]);
  auto sacrifice = [&](const CardSlot &s, bool battle) {
    const CardRecord *c = held(s) ? rec(st, s.entry[0].card) : nullptr;
    // A sacrifice needs type bit 0 and a GetShoukin value below the Zovuru card's worth. In
    // standby the E mark rules a card out; on the battlefield it does not matter.
    return c && (c->typeFlags & 1) && (battle || !(s.state & CARD_SLOT_E_MARK)) && GetShoukin(&s) < wg;
  };
  s32 found = 0;
  // Counted before anything is given up, so a Zovuru card that cannot be paid for costs no cards.
  for (s32 k = 0; k < CARD_SLOTS; ++k) found += sacrifice(o.standby[k], false) + sacrifice(o.battle[k], true);
  if (found < need) return 0;
  const bool battle_first = CardPlayBattleCnt(&o) == CARD_SLOTS;
  for (s32 pass = 0; pass < 2 && need > 0; ++pass) {
    // Pass 0 takes the battle area first when it is full, which frees a slot for the Zovuru card,
    // and standby first otherwise. Pass 1 takes the other area.
    const bool battle = (pass == 0) == battle_first;
    for (s32 k = 0; k < CARD_SLOTS && need > 0; ++k) {
      CardSlot &s = (battle ? o.battle : o.standby)[k];
      if (sacrifice(s, battle) && !CardPlayDesertBattle(&o, &s)) --need;
    }
  }
  if (need > 0) {
    pc_log("cardgame: the CPU's sacrifices for card %d found no room in the JUNK pile", o.hand[i]);
    return 0;
  }
  return SetZovuFinish(a, st, i);
}

s32 SetZovuFinish(s32 a, CardGameState *st, s32 i) {
  PlayerBoard &o = own(st, a);
  if (i < 0 || i >= CARD_PILE || o.hand[i] < 0) return 0;
  const s16 id = o.hand[i];
  const CardRecord *g = rec(st, id);
  if (!g) return 0;
  s32 slot = -1;
  if (g->attackType == CARD_ATTACK_HAND) {
    s32 best = 0;
    const s32 word = g->atk | CPU_ATTACK_HAND | (id == CARD_ZOVU_67 ? CPU_ATTACK_PENETRATE : 0);
    for (s32 j = 0; j < CARD_SLOTS; ++j) {
      if (held(o.battle[j])) continue;
      // Each empty slot is scored as if the card already stood there. A hand-attack card accepts
      // no negative score, so it can end in standby although battle slots are empty; ties go to
      // the lower slot.
      const s32 sc = score_with(a, st, j, j, word);
      if (sc >= 0 && (slot < 0 || sc > best)) slot = j, best = sc;
    }
  } else if (g->attackType == CARD_ATTACK_BALLISTIC) {
    s32 best = 0;
    for (s32 j = CARD_SLOTS - 1; j >= 0; --j) {
      if (held(o.battle[j])) continue;
      const s32 sc = score_with(a, st, j, j, g->atk);
      // Ballistic cards take the best slot whatever its score, and counting down gives ties to the
      // higher slot.
      if (slot < 0 || sc > best) slot = j, best = sc;
    }
  } else {
    for (s32 j = CARD_SLOTS - 1; j >= 0 && slot < 0; --j)
      if (!held(o.battle[j])) slot = j;
  }
  if (slot >= 0) {
    card_set_zovuru(a & 1, st, i, &o.battle[slot], true, slot);
    return 1;
  }
  for (s32 j = 0; j < CARD_SLOTS; ++j)
    if (!held(o.standby[j])) {
      card_set_zovuru(a & 1, st, i, &o.standby[j], false, j);
      return 1;
    }
  // Both areas are full: the card is handed on without a slot, and the answer is still 1.
  card_set_zovuru(a & 1, st, i, nullptr, false, -1);
  return 1;
}

s32 CGPEnemyLv10SetSub(s32 a, CardGameState *st, s32 i) {
  PlayerBoard &o = own(st, a);
  if (i < 0 || i >= CARD_PILE) return -1;
  const s16 c = o.hand[i];
  if (!advanced(c)) return -1;
  if (c >= 10) {
    const s32 r = CGPDispoSub0(a & 1, st, i);
    // CARD_COND_ONE_COPY is let through here because standby_refusal decides about copies below.
    // Cards 7 and 9 skip this check altogether.
    if (r != CARD_COND_OK && r != CARD_COND_ONE_COPY) return r;
  }
  const CardRecord *cr = rec(st, c);
  if (!cr) return -1;
  if (o.battleSets < cr->setPoints) return CARD_SET_NO_BATTLE;
  // Without the base in battle nothing is placed. The answer is -1 when standby holds neither
  // card, and CC_Dovek_SetFase_1 may then put the form into standby like a plain card.
  if (!battle_holds(o, (s16)(c - 7))) return standby_refusal(o, c);
  return card_set_advance(a & 1, st, i);
}

s32 CC_Dovek_SetLv10(s32 a, CardGameState *st, s32 i) {
  PlayerBoard &o = own(st, a);
  if (i < 0 || i >= CARD_PILE || o.hand[i] != 7 || !battle_holds(o, 0)) return 0;
  card_set_advance(a & 1, st, i);
  return 1;
}

}  // extern "C"
