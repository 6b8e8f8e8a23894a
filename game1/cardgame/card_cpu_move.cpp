/*
 * Arranges the CPU player's cards over its battle slots B0-B3 and standby slots S0-S3.
 * CC_Dovek_MoveFase first tries a combo layout, then the rules of certain cards, and otherwise
 * runs CC_Dovek_MoveFase_2 several times. That pass sends each occupied slot to a routine chosen
 * by the card's type, which scores or compares slots and exchanges two of them. Moves go through
 * Ctx::swap on the live board, so a later decision sees the earlier ones, and a slot reference
 * names a place, not a card. B0 and B1 are treated as the front, with B2 behind B0 and B3 behind
 * B1.
 */
#include "game1/cardgame/card_cpu_move.h"

#include <utility>

#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_cpu_event.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_set.h"
#include "platform/console/program.h"

namespace {

constexpr s16 CARD_GREVIK = 14, CARD_ORSOLAN = 81;

// The pass count of the latest CC_Dovek_MoveFase call; CC_Dovek_MoveFase resets it on entry.
struct MoveState {
  s32 passes;
};
PC_OVL_BSS(10) MoveState ms;

using card_cpu::down;
using card_cpu::held;
using card_cpu::opp;
using card_cpu::other;
using card_cpu::own;
// A reference carries the slot index in its low 16 bits and CPU_BATTLE_SLOT on top for a battle
// slot; a plain 0-3 is a standby slot.
bool battle_ref(s32 ref) { return (ref & CPU_BATTLE_SLOT) == CPU_BATTLE_SLOT; }
s32 index_of(s32 ref) { return ref & 0xFFFF; }

// The own slot a reference names; null for anything but B0-B3 and S0-S3.
CardSlot *slot(CardGameState *st, s32 a, s32 ref) {
  if (ref < 0 || index_of(ref) >= CARD_SLOTS) return nullptr;
  // Other high bits are refused, or a reference to some other area would be read as a standby
  // slot.
  if ((ref & ~0xFFFF) != 0 && !battle_ref(ref)) return nullptr;
  PlayerBoard &b = own(st, a);
  return battle_ref(ref) ? &b.battle[index_of(ref)] : &b.standby[index_of(ref)];
}

// One call's view of the game: o is the own board, e the opponent's. Both are references, so
// nothing goes stale after a swap, but a CardSlot& held across a swap then shows the card that
// came in.
struct Ctx {
  s32 a;
  CardGameState *st;
  PlayerBoard &o, &e;
  CardSlot &B(s32 i) { return o.battle[i]; }
  CardSlot &S(s32 i) { return o.standby[i]; }
  // The two own slots exchanged: only own slots, never a slot with itself.
  void swap(CardSlot &x, CardSlot &y) {
    auto mine = [&](const CardSlot *s) {
      return (s >= o.battle && s < o.battle + CARD_SLOTS) || (s >= o.standby && s < o.standby + CARD_SLOTS);
    };
    if (&x == &y || !mine(&x) || !mine(&y)) return;
    CGPMoveDSBATTLEwork(&x, &y);
  }
  s32 deck() const { return CardPlayYamaCnt(&o); }
  // An empty slot gives -1 here but 0 from type(). So a test such as adjusted < 3 accepts an empty
  // slot, while adjusted == 2 does not.
  s32 adjusted(const CardSlot &s) { return held(s) ? GetDeckDataAdjust(a, st, s.entry[0].card) : -1; }
  s32 type(const CardSlot &s) { return held(s) ? GetDeckData(a, st, s.entry[0].card) : 0; }
  bool wall(const CardSlot &s) { return held(s) && adjusted(s) == 2; }
  bool main(const CardSlot &s) { return held(s) && adjusted(s) > 3; }
  s32 attack(const CardSlot &s) { return held(s) ? CardChkAttackType(st->cards, &s) : 0; }
  bool hand(const CardSlot &s) { return attack(s) == CARD_ATTACK_HAND; }
  s32 hp(const CardSlot &s) { return s.entry[0].hp; }
  bool ot() { return OrsolanTibbeCheck(a, st) != 0; }
  // Works by address, so the slot must be one of the own eight: an offset of 0-3 from battle makes
  // a battle reference, anything else is counted from standby.
  s32 ref_of(const CardSlot &s) {
    const s32 i = (s32)(&s - o.battle);
    if (i >= 0 && i < CARD_SLOTS) return CPU_BATTLE_SLOT + i;
    return (s32)(&s - o.standby);
  }
  s32 power(const CardSlot &s) { return held(s) ? CheckNowPower(a, st, ref_of(s), s.entry[0].card) : 0; }
  // The score of the card in battle slot j if it stood in slot i; th(s, s) is the score for
  // staying. The hp and attack arrays are refilled on each call, so scores taken after a swap fit
  // the new layout.
  s32 th(s32 i, s32 j) {
    s32 hp[CARD_SLOTS], atk[CARD_SLOTS];
    GetFriendAttack(a, st, hp, atk);
    return TodomeHyouka(a, st, i, j, hp, atk);
  }
  // The first empty slot of an area, or null.
  CardSlot *empty(CardSlot *slots) {
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (!held(slots[i])) return &slots[i];
    return nullptr;
  }
  // To the first empty standby slot; 1 when it moved.
  s32 retreat(CardSlot &s) {
    CardSlot *to = empty(o.standby);
    if (!to || !held(s)) return 0;
    swap(s, *to);
    return 1;
  }
  s32 field() { return CardPlayBattleCnt(&o) + CardPlayDisposeCnt(&o); }
  bool recovery() { return CheckDownKaifukuCommand(a, st) != 0; }
};

Ctx ctx(s32 a, CardGameState *st) { return Ctx{a & 1, st, own(st, a), opp(st, a)}; }

// The cards that TibbeMove pairs with card 81.
bool tibbe(s16 c) { return c == 3 || c == 8 || c == 10; }

bool situation_in_play(CardGameState *st, s16 card) {
  for (const PlayerBoard &b : st->board)
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (b.situation[i] == card) return true;
  return false;
}

// Every own standby card that `test` accepts into the first empty battle
// slot.
template <typename Test>
void forward_all(Ctx &c, Test test) {
  // Goes from S0 up, so with fewer free battle slots than accepted cards the lower standby slots
  // win and the rest stay.
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &s = c.S(i);
    if (!held(s) || !test(s)) continue;
    if (CardSlot *to = c.empty(c.o.battle)) c.swap(s, *to);
  }
}

s32 type_value(Ctx &c, const CardSlot &s) {
  // An empty slot or a card without a record gives -1, which callers count as different from any
  // type value they look for.
  const CardRecord *r = held(s) ? card_in(c.st->cards, s.entry[0].card) : nullptr;
  return r ? card_type_word(r) : -1;
}

// The type-value-2 standby cards forward, each to the first battle slot
// that is empty or holds another type value; the number moved.
s32 real_forward(Ctx &c) {
  // With B0 of value 2, B1 of value 4 and S0 of value 2, S0 and B1 change places and the result is
  // 1. The displaced card lands in the slot just handled, so this loop does not bring it forward
  // again.
  s32 moves = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &s = c.S(i);
    if (!held(s) || type_value(c, s) != 2) continue;
    for (s32 k = 0; k < CARD_SLOTS; ++k)
      if (!held(c.B(k)) || type_value(c, c.B(k)) != 2) {
        c.swap(s, c.B(k));
        ++moves;
        break;
      }
  }
  return moves;
}

// True when entry[1] holds a card other than 44 and 47; CC_Dovek_MoveFase_Type2 then hands the
// slot to CC_Dovek_SensiMove.
bool armed_attacker(const CardSlot &s) {
  const s16 w = s.entry[1].card;
  return w >= 0 && w != 44 && w != 47;
}

s32 by_type(s32 a, CardGameState *st, s32 type, s32 ref) {
  switch (type) {
    case 1: return CC_Dovek_MoveFase_Type1(a, st, ref);
    case 2: return CC_Dovek_MoveFase_Type2(a, st, ref);
    case 3: return CC_Dovek_MoveFase_Type3(a, st, ref);
    case 4: return CC_Dovek_MoveFase_Type4(a, st, ref);
    // Type 0 lands here, and so does an empty slot, for which the routine returns at once.
    default: return CC_Dovek_MoveFase_Type0(a, st, ref);
  }
}

}  // namespace

// Stays 0 when the last move phase ended in a combo or special rule, else it is CPU_MOVE_PASSES.
s32 card_cpu_move_passes() { return ms.passes; }

extern "C" {

// The first rule that applies ends the phase, so the order of the tests is their priority. The
// result is 0 on every path; the effect is the changed board.
s32 CC_Dovek_MoveFase(s32 a, CardGameState *st) {
  Ctx c = ctx(a, st);
  ms.passes = 0;
  // A 1 means the combo layout stands and must not be disturbed. After a 0 the check may still
  // have moved cards, and the rules below start from that board.
  if (CheckComboMove(a, st)) return 0;
  auto flags = [&](u8 mask) {
    return [&c, mask](const CardSlot &s) {
      // forward_all tests held() before it calls this, so entry[0] is a real card here; a card
      // without a record is refused.
      const CardRecord *r = card_in(c.st->cards, s.entry[0].card);
      return r && (r->typeFlags & mask);
    };
  };
  const auto any = [](const CardSlot &) { return true; };
  if (situation_in_play(st, 145) && CheckZovu(a, st)) return forward_all(c, flags(4)), 0;
  if (situation_in_play(st, 146)) return forward_all(c, any), 0;
  if (situation_in_play(st, 147) && CheckREAL(a, st)) return forward_all(c, flags(2)), 0;
  if (situation_in_play(st, 120) && CheckZovu(a, st)) return 0;
  if (situation_in_play(st, 138)) return 0;
  if (CheckZovu(a, st) && (CardPlayCntBtl(&c.o, 10) || CardPlayCntBtl(&c.e, 10))) return forward_all(c, any), 0;
  if (HulvarCheck(a, st)) return 0;
  // Each pass starts from the layout the last one left, so a card displaced into a slot already
  // visited gets its turn in the next pass.
  for (s32 k = 0; k < CPU_MOVE_PASSES; ++k) {
    CC_Dovek_MoveFase_2(a, st);
    ++ms.passes;
  }
  return 0;
}

s32 CheckComboMove(s32 a, CardGameState *st) {
  Ctx c = ctx(a, st);
  // Cleared before the first return, so a call that finds no combo also leaves both at 0.
  play413 = playteppeki = 0;
  if (!c.field()) return 0;
  // The card in B0 already scores above CPU_WIN_SCORE where it is, so the board is left alone.
  if (c.th(0, 0) > CPU_WIN_SCORE) return 0;
  for (s32 i = 0; i < CARD_PILE; ++i) {
    if (c.o.hand[i] != 102 || !CheckCommandPlay(a, st, 102) || !CardPlayBattleCnt(&c.e)) continue;
    // Battle cards of type value 4 or 8 go back to the first standby slot that is empty or holds
    // another value, before the command check looks at the board. A value 4 card facing S0 of
    // value 4 and an empty S1 goes to S1.
    for (s32 k = 0; k < CARD_SLOTS; ++k) {
      const s32 t = type_value(c, c.B(k));
      if (t != 4 && t != 8) continue;
      for (s32 j = 0; j < CARD_SLOTS; ++j)
        if (!held(c.S(j)) || type_value(c, c.S(j)) != t) {
          c.swap(c.B(k), c.S(j));
          break;
        }
    }
    if (CheckSouteniHouCommand(a, st)) return 1;
  }
  bool p101 = false, p125 = false;
  if (c.deck() > 1)
    for (s32 i = 0; i < CARD_PILE; ++i) {
      p101 = p101 || (c.o.hand[i] == 101 && CheckCommandPlay(a, st, 101));
      p125 = p125 || (c.o.hand[i] == 125 && CGPDispoSub0(a & 1, st, i) == 0);
    }
  bool h = p125;
  if (p101 && p125) {
    const s32 moves = real_forward(c);
    // Two cards brought forward are enough; a single one counts only while the opponent's deck is
    // down to 12 or fewer.
    if (moves >= 2 || (moves == 1 && CardPlayYamaCnt(&c.e) <= 12)) return 1;
    h = true;
  }
  auto field_54 = [&] {
    for (s32 k = 0; k < CARD_SLOTS; ++k)
      if (c.B(k).entry[0].card == 54 || c.S(k).entry[0].card == 54) return true;
    return false;
  };
  if (!field_54() || !h) return 0;
  real_forward(c);
  for (s32 j = 0; j < CARD_SLOTS; ++j) {
    if (c.S(j).entry[0].card != 54) continue;
    // B3 is the fallback when all four battle slots hold type value 2: card 54 then replaces one
    // of them and three remain, which still meets the final test.
    CardSlot *to = &c.B(3);
    for (s32 k = 0; k < CARD_SLOTS; ++k)
      if (!held(c.B(k)) || type_value(c, c.B(k)) != 2) {
        to = &c.B(k);
        break;
      }
    c.swap(c.S(j), *to);
    break;
  }
  bool battle54 = false, real = false;
  for (s32 k = 0; k < CARD_SLOTS; ++k) {
    battle54 = battle54 || c.B(k).entry[0].card == 54;
    real = real || type_value(c, c.B(k)) == 2;
  }
  // The layout is kept only with card 54 and a type value 2 card both in battle. On 0 the moves
  // made above stay, and the normal rules go on from them.
  return battle54 && real ? 1 : 0;
}

// Builds the battle area around one card 14 that is not down, with the others sent back. 1 keeps
// the layout and ends the phase; 0 lets the normal passes run from whatever has been moved so far.
s32 HulvarCheck(s32 a, CardGameState *st) {
  Ctx c = ctx(a, st);
  CardSlot *g = nullptr;
  s32 seen = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    seen += held(c.S(i));
    if (c.S(i).entry[0].card == CARD_GREVIK && !down(c.S(i))) g = &c.S(i);
  }
  // Runs after the standby scan so that a card 14 already in battle is preferred to one in
  // standby.
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    seen += held(c.B(i));
    if (c.B(i).entry[0].card == CARD_GREVIK && !down(c.B(i))) {
      g = &c.B(i);
      break;
    }
  }
  const s32 junk = CardPlayJunkCnt(&c.o);
  if (!g || junk < 4 || seen >= 6) return 0;
  if (!battle_ref(c.ref_of(*g))) {
    CardSlot *to = c.empty(c.o.battle);
    if (!to) return 0;
    c.swap(*g, *to);
    // g must follow the card to its new slot, since the loop below spares the slot at g's address.
    g = to;
  }
  for (s32 k = 0; k < CARD_SLOTS; ++k) {
    if (&c.B(k) == g || !held(c.B(k))) continue;
    for (s32 j = 0; j < CARD_SLOTS; ++j)
      if (!held(c.S(j)) || c.S(j).entry[0].card == CARD_GREVIK) c.swap(c.B(k), c.S(j));
  }
  // Looked up anew each time, because CC_Dovek_TodomeMove may have moved the card to another slot.
  auto at = [&]() -> s32 {
    for (s32 k = 0; k < CARD_SLOTS; ++k)
      if (c.B(k).entry[0].card == CARD_GREVIK) return k;
    return -1;
  };
  // One call makes at most one swap, judged on the present layout; repeating it lets the card move
  // on if the new layout scores another slot higher.
  for (s32 n = 0; n < 3 && at() >= 0; ++n) CC_Dovek_TodomeMove(a, st, at());
  if (at() < 0) return 0;
  if (junk > 6) {
    s32 r = 0, v = 0;
    for (s16 h : c.o.hand) r += (h == 88 || h == 89) && CheckCommandPlay(a, st, h);
    for (const CardSlot &s : c.e.standby) v += !held(s);
    // Enemy slots 0 and 2 form one column, 1 and 3 the other. Own B1 and B3 face the first and B0
    // and B2 the second, hence slot 3 for col0 and slot 2 for col1.
    const s32 col0 = held(c.e.battle[0]) + held(c.e.battle[2]);
    const s32 col1 = held(c.e.battle[1]) + held(c.e.battle[3]);
    auto to = [&](s32 k) {
      c.swap(c.B(at()), c.B(k));
      return 1;
    };
    // An empty enemy column is taken at once. Otherwise one playable 88 or 89 and a free enemy
    // standby slot let a column with a single card do: with col0 = 1 and col1 = 2 the card goes to
    // B3.
    if (col0 == 0) return to(3);
    if (col1 == 0) return to(2);
    if (r >= 1 && v > 0) {
      if (col0 <= 1) return to(3);
      if (col1 <= 1) return to(2);
    }
    if (r >= 2 && v > 1 && c.deck() > 2) {
      if (col0 < 2) return to(3);
      if (col1 < 2) return to(2);
      return 1;
    }
  }
  for (s32 n = 0; n < 3 && at() >= 0; ++n) CC_Dovek_TodomeMove(a, st, at());
  if (CheckEnemy12Attack(other(a), st) < junk + 2) {
    const s32 s = c.th(0, 0);
    // The bar rises with the junk count and changes form at 7: with 5 the score must be at least
    // 90, with 7 it must be above 90.
    return (junk < 7 ? s >= 10 * junk + 40 : s > 10 * junk + 20) ? 1 : 0;
  }
  return 0;
}

// One pass over the own slots, standby first, so a card brought forward is judged again as a
// battle card in the same pass. When the opponent has no cards, type 3 is used for all of them.
s32 CC_Dovek_MoveFase_2(s32 a, CardGameState *st) {
  Ctx c = ctx(a, st);
  const s32 o = CardPlayBattleCnt(&c.e);
  const bool any = o + CardPlayDisposeCnt(&c.e) > 0;
  // Cards with 46, 48 or 53 in entry[1] are held back in standby while the opponent has fewer than
  // two battle cards, provided the own deck is above 10 and the wait is at most 1.
  auto ranged = [&](const CardSlot &s) {
    return c.deck() > 10 && s.wait <= 1 && card_one_of(s.entry[1].card, {46, 48, 53});
  };
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &s = c.S(i);
    if (!held(s) || (o <= 1 && ranged(s))) continue;
    by_type(a, st, any ? c.type(s) : 3, i);
  }
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &s = c.B(i);
    if (!held(s)) continue;
    if (any && o < 2 && ranged(s))
      for (s32 j = 0; j < CARD_SLOTS; ++j)
        if (!held(c.S(j))) c.swap(s, c.S(j));
    by_type(a, st, any ? c.type(s) : 3, CPU_BATTLE_SLOT + i);
  }
  return 0;
}

s32 CC_Dovek_MoveFase_Type0(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *s = slot(st, a, ref);
  if (!s || !held(*s)) return 0;
  // LvUpCheck's -1 counts only while the deck has at least 10 cards and covers CheckEnemyAttack;
  // then the card is kept out of battle unless CheckGeneration says otherwise. With a smaller deck
  // it is placed as type 2.
  if (LvUpCheck(a, st, ref) == -1 && c.deck() > 9 && c.deck() >= CheckEnemyAttack(a, st)) {
    if (!CheckGeneration(a, st)) return battle_ref(ref) ? c.retreat(*s) : 0;
    if (!battle_ref(ref) && c.hand(*s) && (CardPlayDisposeCnt(&c.o) < 2 || CheckFriendKakutouCnt(a, st) > 1)) return 0;
  }
  return CC_Dovek_MoveFase_Type2(a, st, ref);
}

// Uses the deck test of type 0, but passes most cases to the type 3 routine. Only a hand attacker
// with LvUpCheck at -1 and a deck that fails the test is placed as type 2.
s32 CC_Dovek_MoveFase_Type1(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *s = slot(st, a, ref);
  if (!s || !held(*s)) return 0;
  const bool no_up = LvUpCheck(a, st, ref) == -1;
  if (no_up && c.deck() > 9 && c.deck() >= CheckEnemyAttack(a, st)) {
    if (CheckGeneration(a, st)) return CC_Dovek_MoveFase_Type3(a, st, ref);
    return battle_ref(ref) ? c.retreat(*s) : 0;
  }
  if (no_up && c.hand(*s)) return CC_Dovek_MoveFase_Type2(a, st, ref);
  return CC_Dovek_MoveFase_Type3(a, st, ref);
}

// Places a card mainly as a front card: in battle it changes slots by score or hit points, from
// standby it fills the slot ahead of a held back slot first.
s32 CC_Dovek_MoveFase_Type2(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *sp = slot(st, a, ref);
  if (!sp || !held(*sp)) return 0;
  CardSlot &s = *sp;
  if (tibbe(s.entry[0].card) && TibbeMove(a, st, ref)) return 1;
  if (armed_attacker(s)) return CC_Dovek_SensiMove(a, st, ref);
  if (battle_ref(ref)) {
    const s32 i = index_of(ref);
    if (CardPlayBattleCnt(&c.o) == 1 && !CardPlayDisposeCnt(&c.o)) return CC_Dovek_AttackMove(a, st, i);
    // With both front slots taken, a standby card of adjusted type 2 with more hit points relieves
    // the front card; on equal hit points nothing changes.
    if (i < 2 && held(c.B(0)) && held(c.B(1)))
      for (s32 j = 0; j < CARD_SLOTS; ++j)
        if (held(c.S(j)) && c.adjusted(c.S(j)) == 2 && c.hp(c.S(j)) > c.hp(s)) {
          c.swap(c.S(j), s);
          return 1;
        }
    if ((!held(c.e.battle[0]) && !held(c.e.battle[1])) || c.ot()) {
      CC_Dovek_KabeMove(a, st, i);
      return 0;
    }
    return CC_Dovek_FrontTodomeMove(a, st, i);
  }
  // adjusted() is -1 for an empty slot, so only a held card can count as a weaker wall.
  auto weaker_wall = [&](CardSlot &b) { return c.adjusted(b) == 2 && c.hp(b) < c.hp(s); };
  if (held(c.B(3))) {
    if (!held(c.B(1))) return c.swap(s, c.B(1)), 1;
    if (!held(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (!c.ot() && weaker_wall(c.B(1))) return c.swap(s, c.B(1)), 1;
    return 0;
  }
  if (held(c.B(2))) {
    if (!held(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (!held(c.B(1))) return c.swap(s, c.B(1)), 1;
    if (!c.ot() && weaker_wall(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (!c.ot() && weaker_wall(c.B(1))) return c.swap(s, c.B(1)), 1;
    return 0;
  }
  // B2 and B3 are both empty from here on. A hand attacker goes opposite an enemy front card, B1
  // against enemy slot 0 and B0 against slot 1; any other card takes B3, the first slot the loop
  // below tries.
  if (c.hand(s)) {
    if (held(c.e.battle[0]) && !held(c.B(1))) return c.swap(s, c.B(1)), 1;
    if (held(c.e.battle[1]) && !held(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (CardSlot *to = c.empty(c.o.battle)) return c.swap(s, *to), 1;
    return 0;
  }
  for (s32 k = CARD_SLOTS - 1; k >= 0; --k)
    if (!held(c.B(k))) return c.swap(s, c.B(k)), 1;
  return 0;
}

s32 CC_Dovek_MoveFase_Type3(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *s = slot(st, a, ref);
  if (!s || !held(*s)) return 0;
  if (tibbe(s->entry[0].card) && TibbeMove(a, st, ref)) return 1;
  // With enough deck the card may avoid the fight. EscapeMove returns 0 when it did not settle the
  // card, and only then is it placed by attack.
  if (c.deck() >= 10 && c.deck() >= CheckEnemyAttack(a, st)) {
    if (!EscapeMove(a, st, ref)) CC_Dovek_SensiMove(a, st, ref);
    return 0;
  }
  if (c.hand(*s)) return battle_ref(ref) ? CC_Dovek_KabeMove(a, st, index_of(ref)) : CC_Dovek_HaibiKabeMove(a, st, ref);
  return CC_Dovek_SensiMove(a, st, ref);
}

// Keeps the card behind a held front slot or in standby. Card 81 is offered to OrsolanMove first,
// as its place depends on its partner.
s32 CC_Dovek_MoveFase_Type4(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *sp = slot(st, a, ref);
  if (!sp || !held(*sp)) return 0;
  CardSlot &s = *sp;
  if (OrsolanMove(a, st, ref)) return 1;
  // CC_Dovek_MoveFase_Type3 reaches EscapeMove only under the opposite deck test, so the path
  // Type3, EscapeMove, Type4 does not loop back through this line.
  if (c.deck() < CheckEnemyAttack(a, st)) return CC_Dovek_MoveFase_Type3(a, st, ref);
  if (CheckFriendType4(a, st) > 3) return CC_Dovek_SensiMove(a, st, ref);
  if (!battle_ref(ref)) {
    // Column 0 is usable when B0 is held and B2 is empty or holds type 3 or lower; otherwise the
    // same is asked of B1 and B3. The card in the back slot, if there is one, takes the standby
    // slot.
    if (!held(c.B(0)) || c.type(c.B(2)) > 3) {
      if (held(c.B(1)) && c.type(c.B(3)) <= 3) return c.swap(s, c.B(3)), 1;
      return 0;
    }
    return c.swap(s, c.B(2)), 1;
  }
  const s32 i = index_of(ref);
  const bool b0 = held(c.B(0)), b1 = held(c.B(1));
  switch (i) {
    case 0:
    case 1:
      if (c.retreat(s)) return 1;
      return b0 && b1 ? CC_Dovek_BackAttackMove(a, st, i) : 0;
    case 2:
      // Without a card in B0 the back slot has no cover, so the card withdraws; slot 3 depends on
      // B1 in the same way.
      if (!b0) return c.retreat(s);
      return b1 ? CC_Dovek_BackAttackMove(a, st, i) : 0;
    default:
      if (!b1) return c.retreat(s);
      return b0 ? CC_Dovek_BackAttackMove(a, st, i) : 0;
  }
}

// 1 tells CC_Dovek_MoveFase_Type3 that the card is settled, even if it stayed where it was; 0
// leaves it to CC_Dovek_SensiMove.
s32 EscapeMove(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *s = slot(st, a, ref);
  if (!s || !held(*s)) return 0;
  if (c.field() >= 3 || CheckEnemy12Attack(other(a), st) > 2 ||
      CardPlayBattleCnt(&c.e) + CardPlayDisposeCnt(&c.e) <= 1 || CheckFriendKabe(a, st))
    return 0;
  const s32 f = CheckEnemy12Attack(a, st);
  const bool spread = c.attack(*s) == CARD_ATTACK_SPREAD && s->wait <= 1;
  const s32 o = CardPlayBattleCnt(&c.e);
  if (!battle_ref(ref)) {
    if ((spread && o > 1) || c.hp(*s) > f) return 0;
    CC_Dovek_MoveFase_Type4(a, st, ref);
    return 1;
  }
  if (spread && o >= 2) return 0;
  if (CardPlayBattleCnt(&c.o) != 1) {
    CC_Dovek_MoveFase_Type4(a, st, ref);
    return 1;
  }
  // The only battle card holds its place while its hit points exceed f. If it should leave but
  // standby is full, retreat gives 0 and the caller places it by attack.
  if (c.hp(*s) > f) return 0;
  return c.retreat(*s);
}

// Places a card by attack power: a battle card looks for a better slot, a standby card takes an
// empty one or displaces a weaker card. A down card stays out while the deck is above 10 and no
// recovery is at hand.
s32 CC_Dovek_SensiMove(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *sp = slot(st, a, ref);
  if (!sp || !held(*sp)) return 0;
  CardSlot &s = *sp;
  const bool ot = c.ot();
  if (battle_ref(ref)) {
    const s32 i = index_of(ref);
    if (down(s) && c.deck() > 10 && !c.recovery()) return c.retreat(s);
    if (i < 2 && c.hand(s) && !held(c.e.battle[0]) && !held(c.e.battle[1])) {
      if (c.deck() > 10 && c.deck() > CheckEnemyAttack(a, st) && c.field() == 1) return c.swap(s, c.S(0)), 1;
      return CC_Dovek_KabeMove(a, st, i);
    }
    return CC_Dovek_AttackMove(a, st, i);
  }
  if (down(s) && c.deck() > 10 && !c.recovery()) return 1;
  const s32 mine = c.power(s);
  if (c.hand(s)) {
    // When ot() holds, power is no reason to displace a card and only empty slots are taken.
    auto takes = [&](CardSlot &b) { return !held(b) || (c.power(b) < mine && !ot); };
    if (held(c.e.battle[1]) && takes(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (held(c.e.battle[0]) && takes(c.B(1))) return c.swap(s, c.B(1)), 1;
    if (CardPlayBattleCnt(&c.o) >= 1) return CC_Dovek_HaibiKabeMove(a, st, ref);
    return 0;
  }
  // Tries the back slots first. Hand attackers in the way give up their slot unless adjusted above
  // 3, or in front opposite an enemy front card with power no lower than the newcomer's.
  for (s32 k = CARD_SLOTS - 1; k >= 0; --k) {
    CardSlot &b = c.B(k);
    if (!held(b)) return c.swap(s, b), 1;
    if (!c.hand(b) || c.main(b)) continue;
    if (k == 1 && held(c.e.battle[0]) && c.power(b) >= mine) continue;
    if (k == 0 && held(c.e.battle[1]) && c.power(b) >= mine) break;
    if (ot) continue;
    return c.swap(s, b), 1;
  }
  if (ot) return 0;
  const s32 o = CardPlayBattleCnt(&c.e);
  // A spread attack counts once per enemy battle card: power 3 against two is worth 6 and beats a
  // single attack of 5.
  auto value = [&](const CardSlot &x, s32 p) { return c.attack(x) == CARD_ATTACK_SPREAD ? p * o : p; };
  const bool new32 = s.entry[0].card == 32;
  const s32 newcomer = value(s, mine);
  for (s32 k = CARD_SLOTS - 1; k >= 0; --k) {
    CardSlot &b = c.B(k);
    if (!held(b) || c.main(b)) continue;
    // Card 32 on either side raises the bar by 3. As the newcomer with a value of 7 it displaces
    // another card worth 3 (3 + 3 = 6) but not one worth 4.
    const s32 v = value(b, c.power(b)) + (b.entry[0].card == 32 ? 3 : 0) + (new32 ? 3 : 0);
    if (v < newcomer) return c.swap(s, b), 1;
  }
  return 0;
}

// Chooses which column a front card shields and whether it changes places with a back card. s is a
// battle index, not a reference.
s32 CC_Dovek_KabeMove(s32 a, CardGameState *st, s32 s) {
  Ctx c = ctx(a, st);
  if (s < 0 || s >= CARD_SLOTS) return 0;
  auto w = [&](CardSlot &b) {
    if (!held(b)) return 0;
    const s32 t = c.type(b);
    // The worth of a back card: type 4 gives 140 plus GetShoukin, type 3 gives 30 plus it, an
    // empty slot 0. The front card moves to the column whose back card is worth more.
    return GetShoukin(&b) + 10 * t + (t == 4 ? 100 : 0);
  };
  const s32 w2 = w(c.B(2)), w3 = w(c.B(3));
  const bool ot = c.ot();
  const s32 t = c.attack(c.B(s));
  auto weaker_wall = [&](CardSlot &x, CardSlot &than) { return c.wall(x) && c.hp(x) < c.hp(than) && !ot; };
  const bool sensi = CheckFriendSensi(a, st) != 0;
  switch (s) {
    case 1:
      if (w3 < w2) {
        if (!held(c.B(0)) || weaker_wall(c.B(0), c.B(1))) return c.swap(c.B(0), c.B(1)), 1;
      }
      if (c.wall(c.B(3)) && c.hand(c.B(3)) && !c.hand(c.B(1))) return c.swap(c.B(3), c.B(1)), 1;
      if (t == CARD_ATTACK_HAND || sensi || held(c.B(3))) return 0;
      // B3 is empty at this point, so the card drops back behind the front line, leaving B0 and B2
      // as the held column.
      if (held(c.B(0)) && held(c.B(2))) return c.swap(c.B(3), c.B(1)), 1;
      return 0;
    case 0:
      if (w2 < w3) {
        if (!held(c.B(1)) || weaker_wall(c.B(1), c.B(0))) return c.swap(c.B(1), c.B(0)), 1;
      }
      if (c.wall(c.B(2)) && c.hand(c.B(2)) && !c.hand(c.B(0))) return c.swap(c.B(2), c.B(0)), 1;
      if (t == CARD_ATTACK_HAND) return 0;
      if (!sensi && !held(c.B(2)) && held(c.B(1)) && held(c.B(3))) return c.swap(c.B(2), c.B(0)), 1;
      return 0;
    default: {
      CardSlot &b = c.B(s);
      if (CardPlayDisposeCnt(&c.o) && sensi) {
        if (!held(c.B(0))) return c.swap(c.B(0), b), 1;
        if (!held(c.B(1))) return c.swap(c.B(1), b), 1;
      }
      if (weaker_wall(c.B(0), b) && !c.hand(c.B(0))) return c.swap(c.B(0), b), 1;
      if (weaker_wall(c.B(1), b) && !c.hand(c.B(1))) return c.swap(c.B(1), b), 1;
      // A back card steps to the front of the other column when that front slot is empty and the
      // back slot behind it is held.
      if (s == 2) return !held(c.B(1)) && held(c.B(3)) ? (c.swap(c.B(1), c.B(2)), 1) : 0;
      return !held(c.B(0)) && held(c.B(2)) ? (c.swap(c.B(0), c.B(3)), 1) : 0;
    }
  }
}

// Brings a standby card forward as cover for a held back slot; with B2 and B3 both empty it stays.
// The result is 1 on every path, so it does not tell whether a card moved.
s32 CC_Dovek_HaibiKabeMove(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *sp = slot(st, a, ref);
  if (!sp || !held(*sp) || battle_ref(ref)) return 1;
  CardSlot &s = *sp;
  const bool ot = c.ot();
  auto weaker_wall = [&](CardSlot &b) { return !ot && c.wall(b) && c.hp(b) < c.hp(s); };
  if (!held(c.B(3))) {
    if (!held(c.B(2))) return 1;
    if (!held(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (!held(c.B(1))) return c.swap(s, c.B(1)), 1;
    if (weaker_wall(c.B(0))) return c.swap(s, c.B(0)), 1;
    if (weaker_wall(c.B(1))) return c.swap(s, c.B(1)), 1;
    return 1;
  }
  if (!held(c.B(1))) return c.swap(s, c.B(1)), 1;
  if (!held(c.B(0))) return c.swap(s, c.B(0)), 1;
  if (weaker_wall(c.B(1))) c.swap(s, c.B(1));
  return 1;
}

// Moves the card in battle slot s to its best scoring slot. All scores are taken before the single
// swap, so they compare the same layout, and a tie keeps the card in place.
s32 CC_Dovek_TodomeMove(s32 a, CardGameState *st, s32 s) {
  Ctx c = ctx(a, st);
  if (s < 0 || s >= CARD_SLOTS) return 1;
  s32 best = c.th(s, s), win = -1;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (i == s) continue;
    const s32 score = c.th(i, s);
    // A slot with a card adjusted above 3 is open only to a score above CPU_WIN_SCORE. If staying
    // gives 40, such a slot 55 (not above that limit) and an empty one 50, best is still 40 at the
    // empty slot, which wins.
    if (score > best && (score > CPU_WIN_SCORE || !held(c.B(i)) || !c.main(c.B(i)))) best = score, win = i;
  }
  if (win >= 0) c.swap(c.B(s), c.B(win));
  return 1;
}

s32 CC_Dovek_AttackMove(s32 a, CardGameState *st, s32 s) { return CC_Dovek_TodomeMove(a, st, s); }

// Considers only back slots and takes the first that improves the score, not the best: from the
// front B2 and then B3, from the back just the other back slot.
s32 CC_Dovek_BackTodomeMove(s32 a, CardGameState *st, s32 s) {
  Ctx c = ctx(a, st);
  if (s < 0 || s >= CARD_SLOTS) return 1;
  auto acceptable = [&](s32 k, s32 score) { return !held(c.B(k)) || !c.main(c.B(k)) || score > CPU_WIN_SCORE; };
  auto try_to = [&](s32 k) {
    const s32 here = c.th(s, s), there = c.th(k, s);
    if (there > here && acceptable(k, there)) {
      c.swap(c.B(k), c.B(s));
      return true;
    }
    return false;
  };
  if (s < 2) {
    if (!try_to(2)) try_to(3);
  } else {
    try_to(s == 2 ? 3 : 2);
  }
  return 1;
}

s32 CC_Dovek_BackAttackMove(s32 a, CardGameState *st, s32 s) {
  Ctx c = ctx(a, st);
  if (s < 0 || s >= CARD_SLOTS || !held(c.B(s))) return 0;
  const s32 t = c.attack(c.B(s));
  if (t == CARD_ATTACK_HAND || (t == CARD_ATTACK_BALLISTIC && CardPlayBattleCnt(&c.e)))
    return CC_Dovek_BackTodomeMove(a, st, s);
  // Other attacks move only from the front, and only while the opponent has no battle cards: the
  // card then takes the first empty back slot.
  if (s >= 2 || CardPlayBattleCnt(&c.e)) return 0;
  if (!held(c.B(2))) return c.swap(c.B(2), c.B(s)), 1;
  if (!held(c.B(3))) return c.swap(c.B(3), c.B(s)), 1;
  return 0;
}

s32 CC_Dovek_FrontTodomeMove(s32 a, CardGameState *st, s32 s) {
  Ctx c = ctx(a, st);
  if (s < 0 || s >= CARD_SLOTS) return 1;
  s32 hp[CARD_SLOTS], atk[CARD_SLOTS];
  GetFriendAttack(a, st, hp, atk);
  if (s >= 2 || !atk[s]) {
    CC_Dovek_KabeMove(a, st, s);
    return 1;
  }
  // For s = 0 these are 1, 3 and 1: the other front slot, the slot behind it, and the enemy slot
  // that s faces.
  const s32 other_front = 1 - s, behind = other_front + 2, facing = s == 1 ? 0 : 1;
  const s32 here = c.th(s, s), there = c.th(other_front, s);
  CardSlot &x = c.B(other_front);
  // A difference of 10 or less does not decide alone. With here = 50, a score of 61 changes
  // columns if the other slot allows it and 39 keeps the card, while 51 to 60 needs both slots of
  // the other column empty.
  if (there > here + 10) {
    if (!held(x) || c.adjusted(x) < 3 || there > CPU_WIN_SCORE) return c.swap(x, c.B(s)), 1;
  } else if (there < here - 10) {
    // A hand attacker with no enemy in the slot it faces does not stay on score alone;
    // CC_Dovek_KabeMove decides.
    if (!(c.hand(c.B(s)) && !held(c.e.battle[facing]))) return 1;
  } else if (here < there && !held(x) && !held(c.B(behind))) {
    return c.swap(x, c.B(s)), 1;
  }
  CC_Dovek_KabeMove(a, st, s);
  return 1;
}

// Puts the card straight in front of card 81 in the same column. 0 means no card 81 is in battle
// or the slot is empty, and nothing was moved; the caller then goes on with its own rules.
s32 TibbeMove(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  s32 oc = -1;
  for (s32 k = 0; k < CARD_SLOTS && oc < 0; ++k)
    if (c.B(k).entry[0].card == CARD_ORSOLAN) oc = k;
  CardSlot *sp = slot(st, a, ref);
  if (oc < 0 || !sp || !held(*sp)) return 0;
  CardSlot &t = *sp;
  const s32 P = c.power(c.B(oc));
  if (!battle_ref(ref)) {
    if (P == 0 && down(t) && c.deck() >= 11 && !c.recovery()) return 1;
    switch (oc) {
      case 2: c.swap(c.B(0), t); break;
      case 3: c.swap(c.B(1), t); break;
      case 0:
        // Card 81 must step back to B2 before the new card enters B0; the other way round it would
        // be sent to standby.
        c.swap(c.B(2), c.B(0));
        c.swap(c.B(0), t);
        break;
      default:
        c.swap(c.B(3), c.B(1));
        c.swap(c.B(1), t);
        break;
    }
    return 1;
  }
  if (P == 0 && !c.wall(t) && down(t) && c.deck() > 10) {
    if (!c.recovery()) c.retreat(t);
    return 1;
  }
  // Only card 81 steps back here; lining up the partner is left to a later call, which finds 81 in
  // a back slot.
  if (oc == 0) return c.swap(c.B(2), c.B(0)), 1;
  if (oc == 1) return c.swap(c.B(3), c.B(1)), 1;
  const s32 front = oc == 2 ? 0 : 1, other_front = 1 - front;
  c.swap(c.B(front), t);
  s32 hp[CARD_SLOTS], atk[CARD_SLOTS];
  GetFriendAttack(a, st, hp, atk);
  const s32 base = TodomeHyouka(a, st, front, front, hp, atk);
  // Gives the other column the attack values it would have after the back cards change places, so
  // h describes the layout that the two swaps below would make.
  std::swap(atk[2], atk[3]);
  const s32 h = TodomeHyouka(a, st, other_front, front, hp, atk);
  CardSlot &x = c.B(other_front);
  if (h > base && (!held(x) || c.adjusted(x) < 4 || h > CPU_WIN_SCORE)) {
    c.swap(x, c.B(front));
    // The back slots are exchanged with the front ones, which keeps card 81 behind its partner in
    // the new column.
    c.swap(c.B(3), c.B(2));
  }
  return 1;
}

// Puts card 81 behind the partner TibbeCheck finds, if that one is in battle. 1 also covers
// staying put, and stops CC_Dovek_MoveFase_Type4 from moving the card again; 0 lets it go on.
s32 OrsolanMove(s32 a, CardGameState *st, s32 ref) {
  Ctx c = ctx(a, st);
  CardSlot *sp = slot(st, a, ref);
  if (!sp || sp->entry[0].card != CARD_ORSOLAN) return 0;
  CardSlot &s = *sp;
  const s32 T = TibbeCheck(a, st);
  const s32 tb = T >= 0 && battle_ref(T) ? index_of(T) : -1;
  if (battle_ref(ref)) {
    if (tb == 0) return c.swap(c.B(2), s), 1;
    if (tb == 1) return c.swap(c.B(3), s), 1;
    return c.power(s) > 0 ? 1 : 0;
  }
  switch (tb) {
    case 2:
      // The partner goes to the front first, which frees B2 for card 81; in the reverse order the
      // partner would end up in standby.
      c.swap(c.B(0), c.B(2));
      c.swap(c.B(2), s);
      return 1;
    case 0: c.swap(c.B(2), s); return 1;
    case 3:
      c.swap(c.B(1), c.B(3));
      c.swap(c.B(3), s);
      return 1;
    case 1: c.swap(c.B(3), s); return 1;
    default: break;
  }
  // With no partner in battle, a 50 or 51 in hand leaves card 81 to the general type 4 rules;
  // without one it waits in standby while its power is 0.
  for (s16 h : c.o.hand)
    if (h == 50 || h == 51) return 0;
  return c.power(s) == 0 ? 1 : 0;
}

}  // extern "C"
