#include "game1/cardgame/card_cpu_eval.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_pile.h"

// clang-format off
const u8 CardDat[256] = {
    60, 30, 60, 55, 80, 80, 65, 100, 30, 100, 100, 100, 100, 100, 100, 60,
    30, 30, 30, 30, 50, 50, 75, 20, 20, 20, 20, 40, 40, 15, 80, 105,
    130, 75, 110, 100, 70, 79, 80, 80, 80, 80, 30, 60, 25, 50, 50, 20,
    10, 30, 40, 50, 50, 50, 100, 60, 100, 50, 50, 50, 70, 70, 50, 45,
    30, 45, 60, 50, 70, 50, 60, 60, 110, 60, 100, 90, 140, 60, 80, 50,
    100, 55,
};
// clang-format on

namespace {

constexpr s16 CARD_VX10000 = 39, CARD_ORSOLAN = 81, CARD_GREVIK = 14, CARD_TAMASII = 123;
constexpr s32 READY_WAIT = 1;
constexpr u16 TYPE_8 = 8;

using card_cpu::down;
using card_cpu::held;
using card_cpu::opp;
using card_cpu::other;
using card_cpu::own;
bool ready(const CardSlot &s) { return s.wait <= READY_WAIT; }
const CardRecord *character(const CardGameState *st, const CardSlot &s) {
  return held(s) ? card_in(st->cards, s.entry[0].card) : nullptr;
}
s32 attack_type(const CardGameState *st, const CardSlot &s) { return CardChkAttackType(st->cards, &s); }

// Every occupied slot of a board, standby first.
void each_field(PlayerBoard &b, const std::function<void(CardSlot &, bool battle)> &f) {
  for (CardSlot &s : b.standby)
    if (held(s)) f(s, false);
  for (CardSlot &s : b.battle)
    if (held(s)) f(s, true);
}

bool any_type(CardGameState *st, PlayerBoard &b, u8 mask) {
  bool any = false;
  each_field(b, [&](CardSlot &s, bool) {
    const CardRecord *c = character(st, s);
    any = any || (c && (c->typeFlags & mask));
  });
  return any;
}

// The slot's power for `card` as the battle would reckon it; worked out on
// a copy, so the slot is never touched.
s32 power_of(s32 player, CardGameState *st, const CardSlot &slot, s32 card) {
  CardSlot copy = slot;
  return CGPCalcPowerEnv(player, st, CardPlayCntPower(st, &copy), card);
}

// Takes a slot reference apart: the low 16 bits are the index 0-3 and the CPU_BATTLE_SLOT flag
// picks battle over standby, so CPU_BATTLE_SLOT + 2 is battle[2] and plain 2 is standby[2]. The
// side is not read from the reference; it is always player a's. A negative reference or a larger
// index gives null.
CardSlot *slot_of(CardGameState *st, s32 a, s32 ref) {
  if (ref < 0) return nullptr;
  const s32 i = ref & 0xFFFF;
  if (i > 3) return nullptr;
  PlayerBoard &b = own(st, a);
  return ref & CPU_BATTLE_SLOT ? &b.battle[i] : &b.standby[i];
}

bool hand_holds(const PlayerBoard &b, s16 card) {
  for (s16 c : b.hand)
    if (c == card) return true;
  return false;
}

// The sum of the `n` largest values.
s32 largest(std::vector<s32> v, size_t n) {
  std::sort(v.rbegin(), v.rend());
  s32 sum = 0;
  for (size_t i = 0; i < v.size() && i < n; ++i) sum += v[i];
  return sum;
}

s32 power(s32 word) { return word & 0xFFFF; }
bool hand(s32 word) { return word & CPU_ATTACK_HAND; }

}  // namespace

extern "C" {

s32 BattleAreaCheckEnemy(s32 a, CardGameState *st) { return CardPlayBattleCnt(&opp(st, a)); }
s32 DisposeAreaCheckEnemy(s32 a, CardGameState *st) { return CardPlayDisposeCnt(&opp(st, a)); }
s32 BattleAreaCheckFriend(s32 a, CardGameState *st) { return CardPlayBattleCnt(&own(st, a)); }
s32 DisposeAreaCheckFriend(s32 a, CardGameState *st) { return CardPlayDisposeCnt(&own(st, a)); }

s32 CheckFriendKakutouCnt(s32 a, CardGameState *st) {
  s32 n = 0;
  for (const CardSlot &s : own(st, a).battle) n += held(s) && attack_type(st, s) == CARD_ATTACK_HAND;
  return n;
}

s32 CheckZovu(s32 a, CardGameState *st) { return any_type(st, own(st, a), 4) ? 1 : 0; }
s32 CheckREAL(s32 a, CardGameState *st) { return any_type(st, own(st, a), 2) ? 1 : 0; }
s32 CheckEnemyZovu(s32 a, CardGameState *st) { return any_type(st, opp(st, a), 4) ? 1 : 0; }

// The player argument is ignored: one such card on either battlefield counts for both sides.
s32 VX10000Check(s32, CardGameState *st) {
  return CardPlayCntBtl(&st->board[0], CARD_VX10000) + CardPlayCntBtl(&st->board[1], CARD_VX10000) > 0 ? 1 : 0;
}

s32 CheckFriendType4(s32 a, CardGameState *st) {
  s32 n = 0;
  each_field(own(st, a), [&](CardSlot &s, bool) { n += GetDeckData(a, st, s.entry[0].card) == 4; });
  return n;
}

// Looks for an adjusted type of exactly 2. While the opponent's field is empty the adjustment
// gives 3 throughout, so the answer is then 0.
s32 CheckFriendKabe(s32 a, CardGameState *st) {
  bool any = false;
  each_field(own(st, a), [&](CardSlot &s, bool) { any = any || GetDeckDataAdjust(a, st, s.entry[0].card) == 2; });
  return any ? 1 : 0;
}

s32 CheckFriendSensi(s32 a, CardGameState *st) {
  for (const CardSlot &s : own(st, a).standby)
    if (held(s) && GetDeckDataAdjust(a, st, s.entry[0].card) > 2) return 1;
  return 0;
}

s32 OrsolanTibbeCheck(s32 a, CardGameState *st) {
  const PlayerBoard &b = own(st, a);
  const bool orsolan = CardPlayCntBtl(&b, CARD_ORSOLAN) > 0;
  const bool tibbe = CardPlayCntBtl(&b, 3) + CardPlayCntBtl(&b, 8) + CardPlayCntBtl(&b, 10) > 0;
  return orsolan && tibbe ? 1 : 0;
}

// Standby is searched before battle, so with such a card in both areas the standby one is
// reported.
s32 TibbeCheck(s32 a, CardGameState *st) {
  const PlayerBoard &b = own(st, a);
  auto tibbe = [](const CardSlot &s) { return s.entry[0].card == 3 || s.entry[0].card == 8 || s.entry[0].card == 10; };
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (tibbe(b.standby[i])) return i;
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (tibbe(b.battle[i])) return CPU_BATTLE_SLOT + i;
  return -1;
}

// Finds card 14 only when it is the sole battle card and its present power differs from its
// printed attack. Without a card record to compare against, the slot is reported as well.
s32 GrevikCheck(s32 a, CardGameState *st) {
  const PlayerBoard &b = own(st, a);
  if (CardPlayBattleCnt(&b) != 1) return -1;
  const CardRecord *grevik = card_in(st->cards, CARD_GREVIK);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (b.battle[i].entry[0].card != CARD_GREVIK) continue;
    if (!grevik || CheckNowPower(a, st, CPU_BATTLE_SLOT + i, CARD_GREVIK) != grevik->atk) return CPU_BATTLE_SLOT + i;
  }
  return -1;
}

s32 CheckCommandPlay(s32 a, CardGameState *st, s32 card) {
  const CardRecord *c = card_in(st->cards, card);
  if (!c) return 0;
  // Paying the cost must leave at least three cards in the deck: a cost of 4 needs 7. Cards
  // without a cost skip the test.
  if (c->cost && CardPlayYamaCnt(&own(st, a)) - c->cost < 3) return 0;
  if (CardPlayChkCondition(st->cards, &own(st, a), card, st)) return 0;
  return CardPlayCommandCondition(a & 1, card, st) == 0 ? 1 : 0;
}

s32 CheckDownKaifukuCommand(s32 a, CardGameState *st) {
  for (s16 card : {83, 117})
    if (hand_holds(own(st, a), card) && CheckCommandPlay(a, st, card)) return 1;
  return 0;
}

s32 CheckTamasii(s32 a, CardGameState *st) {
  // These are the phases just before the Event phases, 2 and 9. Whose phase it is makes no
  // difference here.
  if (st->phase != 1 && st->phase != 8) return 0;
  const CardRecord *c = card_in(st->cards, CARD_TAMASII);
  if (!c || !hand_holds(own(st, a), CARD_TAMASII) || c->kind != CARD_KIND_SITUATION) return 0;
  return CardPlayChkCondition(st->cards, &own(st, a), CARD_TAMASII, st) == 0 ? 1 : 0;
}

s32 CheckNowPower(s32 a, CardGameState *st, s32 slotRef, s32 card) {
  if (card < 0) return 0;
  const CardSlot *s = slot_of(st, a, slotRef);
  if (!s || !held(*s)) return 0;
  // Homing attacks count as nothing while VX10000Check finds its card on either side.
  if (attack_type(st, *s) == CARD_ATTACK_HOMING && VX10000Check(a, st)) return 0;
  return power_of(a & 1, st, *s, card);
}

// Adds the table worth of the character and of its weapon: character 7 (100) with weapon 44 (25)
// gives 125. Ids past the end of the list read 0, and the mask keeps the index inside the 256
// entries.
s32 GetShoukin(const CardSlot *slot) {
  if (!slot || !held(*slot)) return 0;
  const s16 w = slot->entry[1].card;
  return CardDat[slot->entry[0].card & 0xFF] + (w >= 0 ? CardDat[w & 0xFF] : 0);
}

s32 GetPrice(const CardSlot *slot) { return GetShoukin(slot); }

// Gives the power to expect if the matching card in hand were put on this character, or -1 when
// there is none. It tests only that the card is held, not that it may be played now.
s32 LvUpCheck(s32 a, CardGameState *st, s32 slotRef) {
  const CardSlot *s = slot_of(st, a, slotRef);
  if (!s || !held(*s)) return -1;
  struct LevelUp {
    s16 character, card;
    s32 power;
  };
  // Card 11 (character 4's) gives no expected power.
  static const LevelUp ups[] = {{0, 7, 3}, {2, 9, 2}, {3, 10, 3}, {5, 12, 2}, {6, 13, 3}};
  for (const LevelUp &u : ups)
    if (s->entry[0].card == u.character && hand_holds(own(st, a), u.card)) return u.power;
  return -1;
}

s32 CheckEnemyAttack(s32 a, CardGameState *st) {
  std::vector<s32> powers;
  each_field(opp(st, a), [&](CardSlot &s, bool) {
    const s32 type = attack_type(st, s);
    if (ready(s) && (type == CARD_ATTACK_BALLISTIC || type == CARD_ATTACK_HOMING))
      powers.push_back(power_of((a & 1) ^ 1, st, s, s.entry[0].card));
  });
  // Up to eight slots are looked at, standby included, but only the four strongest are added.
  return largest(powers, 4);
}

s32 CheckEnemy12Attack(s32 a, CardGameState *st) {
  std::vector<s32> powers;
  each_field(opp(st, a), [&](CardSlot &s, bool battle) {
    const s32 type = attack_type(st, s);
    // Battle slots count only with a ballistic attack; standby slots must have a wait of exactly 1
    // and may also have a spread attack.
    const bool counts = battle ? ready(s) && type == CARD_ATTACK_BALLISTIC
                               : s.wait == 1 && (type == CARD_ATTACK_BALLISTIC || type == CARD_ATTACK_SPREAD);
    if (counts) powers.push_back(power_of((a & 1) ^ 1, st, s, s.entry[0].card));
  });
  return largest(powers, 2);
}

s32 CheckEnemyFight(s32 a, CardGameState *st) {
  s32 best = 0;
  each_field(opp(st, a), [&](CardSlot &s, bool) {
    if (ready(s) && attack_type(st, s) == CARD_ATTACK_HAND)
      best = std::max(best, power_of((a & 1) ^ 1, st, s, s.entry[0].card));
  });
  return best;
}

s32 GetFriendAttack(s32 a, CardGameState *st, s32 *oppHp, s32 *ownAttack) {
  PlayerBoard &b = own(st, a);
  s32 grevik = -1;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const CardSlot &o = opp(st, a).battle[i];
    oppHp[i] = held(o) ? o.entry[0].hp : 0;
    const CardSlot &s = b.battle[i];
    s32 word = 0;
    if (held(s)) {
      const s16 id = s.entry[0].card;
      const s32 ref = CPU_BATTLE_SLOT + i;
      const s32 type = attack_type(st, s);
      auto levelled = [&] {
        const s32 up = LvUpCheck(a, st, ref);
        return up != -1 ? up : CheckNowPower(a, st, ref, id);
      };
      if (ready(s)) {
        switch (type) {
          case CARD_ATTACK_BALLISTIC:
            word = levelled();
            if (id == 31 || id == 9)
              word |= CPU_ATTACK_PENETRATE;
            else if (id == CARD_GREVIK)
              grevik = i;
            break;
          case CARD_ATTACK_HAND:
            word = levelled() | CPU_ATTACK_HAND;
            if (id == 2 || id == 9 || id == 30 || id == 67) word |= CPU_ATTACK_PENETRATE;
            break;
          case CARD_ATTACK_SPREAD: word = CheckNowPower(a, st, ref, id) | CPU_ATTACK_SPREAD; break;
          case CARD_ATTACK_HOMING: word = CheckNowPower(a, st, ref, id) | CPU_ATTACK_HOMING; break;
          default: break;
        }
      } else if (type == CARD_ATTACK_SPREAD) {
        word = CPU_ATTACK_SPREAD;
      } else if (type == CARD_ATTACK_HOMING) {
        word = CPU_ATTACK_HOMING;
      }
      if (id == 32 || id == 76) word |= CPU_ATTACK_SWEEP;
      // A down card keeps only its kind of attack.
      if (s.state & CARD_SLOT_DOWN) word &= ~(0xFFFF | CPU_ATTACK_PENETRATE | CPU_ATTACK_SWEEP);
    }
    ownAttack[i] = word;
  }
  // Comparing the whole word with 2 means no flag may be set either. With five cards in the junk
  // pile the power becomes 7. This must precede the bonus below, which would turn the 2 into a 3.
  if (grevik >= 0 && CardPlayBattleCnt(&b) == 1 && ownAttack[grevik] == 2) ownAttack[grevik] = CardPlayJunkCnt(&b) + 2;
  if (CheckTamasii(a, st))
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      const CardRecord *c = character(st, b.battle[i]);
      if (c && (c->typeFlags & 1)) ++ownAttack[i];
    }
  return 1;
}

// Slots b and c are the ones exchanged; equal values score the line-up as it stands. Slots 0 and 1
// are the front row, 2 and 3 the back row behind them. The caller's arrays are copied, so the same
// pair serves for every swap tried.
s32 TodomeHyouka(s32 a, CardGameState *st, s32 b, s32 c, const s32 *oppHp, const s32 *ownAttack) {
  const s32 o = (a & 1) ^ 1;
  PlayerBoard &ob = st->board[o];
  PlayerBoard &mine = own(st, a);
  b &= 3;
  c &= 3;
  // 1. The protected slot.
  const s32 T = OrsolanTibbeCheck(o, st) ? (TibbeCheck(o, st) & 0xFFFF) : -1;
  // 2.
  s32 H[4], A[4];
  std::copy(oppHp, oppHp + 4, H);
  std::copy(ownAttack, ownAttack + 4, A);
  // 3. Guard.
  s32 count122 = 0;
  // Each copy of situation card 122 adds a point of guard to every opposing type-8 character, on
  // top of the point from weapon 44 or 47.
  for (s32 i = 0; i < CARD_SLOTS; ++i) count122 += ob.situation[i] == 122;
  s32 G[4] = {};
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const CardSlot &s = ob.battle[i];
    if (!held(s)) continue;
    G[i] = s.entry[1].card == 44 || s.entry[1].card == 47 ? 1 : 0;
    const CardRecord *r = character(st, s);
    if (r && card_type_word(r) == TYPE_8) G[i] += count122;
  }
  // 4. The move.
  s32 e = 0;
  if (b != c) {
    std::swap(A[b], A[c]);
    // Row changes are weighed only when one of the two slots is empty and the attack in c is not a
    // hand attack. Going from front slot 0 to back slot 2 against an enemy hand attack of 3 scores
    // +30, and the way back -30; without such a threat it is +8 or -8.
    if (!(held(mine.battle[b]) && held(mine.battle[c])) && !hand(ownAttack[c])) {
      const s32 F = CheckEnemyFight(a, st);
      if (c <= 1 && b >= 2) e = F ? 10 * F : 8;
      if (c >= 2 && b <= 1) e = F ? -10 * F : -8;
    }
  }
  // 5. Column order.
  for (s32 f = 0; f < 2; ++f) {
    const s32 front = A[f], back = A[f + 2];
    // The weaker attacker is preferred in front: powers 2 ahead of 3 score +1, the reverse -1.
    if (front && back && !hand(front) && !hand(back))
      e += power(front) < power(back) ? 1 : power(front) > power(back) ? -1 : 0;
    // A hand attacker belongs in front of an armed partner; behind an occupied slot it cannot
    // strike and costs 10.
    if (hand(front) && !hand(back) && power(back)) e += 10;
    if (front && hand(back) && power(back)) e -= 10;
  }
  // 6. Cover.
  for (s32 f = 0; f < 2; ++f) {
    if (!(A[f + 2] & (CPU_ATTACK_SPREAD | CPU_ATTACK_HOMING))) continue;
    e += 2;
    // The board itself has not been rearranged, so this finds the slot from which the new front
    // card would come. Its hit points are added as the value of the cover.
    const s32 from = b == f ? c : c == f ? b : f;
    const CardSlot &s = mine.battle[from];
    if (held(s)) e += s.entry[0].hp;
  }
  // 7. Classify.
  s32 spread = 0, homing = 0, sweep = 0, M[2] = {}, P[4];
  for (s32 &w : A) {
    // Sweep is counted first because the branches below clear the word. Spread and homing are
    // taken out here since they do not follow the columns.
    if (w & CPU_ATTACK_SWEEP) ++sweep;
    if (w & CPU_ATTACK_SPREAD) {
      spread += power(w);
      w = 0;
    } else if (w & CPU_ATTACK_HOMING) {
      homing += power(w);
      w = 0;
    }
  }
  for (s32 f = 0; f < 2; ++f) {
    if (hand(A[f])) {
      M[f] = power(A[f]);
      // Only the power moves to M; the flags stay so that penetration can still be read below. A
      // hand attacker in the back row drops out entirely.
      A[f] &= ~0xFFFF;
    }
    if (hand(A[f + 2])) A[f + 2] = 0;
  }
  for (s32 i = 0; i < 4; ++i) {
    P[i] = (A[i] & CPU_ATTACK_PENETRATE) != 0;
    A[i] = power(A[i]);
  }
  // 8. Columns.
  s32 deck = 0;
  auto worth = [&](s32 s) { return (f32)GetShoukin(&ob.battle[s]); };
  // Guard applies only against an actual attack: 3 hit points, attack 2, guard 1 leave 2.
  auto hit = [](s32 h, s32 atk, s32 g) { return atk && g ? h - atk + g : h - atk; };
  // r is zero or negative, so overkill lowers the score: worth 60 with r = -2 gives 58. The
  // protected slot scores nothing and keeps its hit points.
  auto kill = [&](s32 s, s32 r) {
    if (s == T) return;
    e += (s32)worth(s) + r;
    H[s] = 0;
  };
  // Damage without a kill earns a tenth of the worth per point: worth 60 losing 2 gives 12. A
  // penetrating attack earns half the worth plus a twentieth per point, here 30 + 6 = 36. The sum
  // is cut to a whole number at each step, so merging the steps can change scores.
  auto part = [&](s32 s, s32 h0, s32 r, bool pen) {
    H[s] = r;
    const f32 W = worth(s), d = (f32)(h0 - r);
    if (!pen) {
      e = (s32)((f32)e + (W / 10.0f) * d);
    } else {
      const s32 t = (s32)((f32)e + 0.5f * W);
      e = (s32)((f32)t + (W / 20.0f) * d);
    }
  };
  struct Column {
    s32 f, k, x, y;
  };
  // The sides face each other mirrored: opposing slots 0 and 2 meet own slots 1 and 3, and 1 and 3
  // meet 0 and 2.
  for (const Column &col : {Column{0, 2, 1, 3}, Column{1, 3, 0, 2}}) {
    const s32 f = col.f, k = col.k, x = col.x, y = col.y;
    if (H[f] != 0) {
      const s32 atk = M[x] ? M[x] : A[x];
      const s32 r = hit(H[f], atk, G[f]);
      if (r > 0) {
        // If the front card survives the first attacker, the second one is spent on it as well and
        // nothing reaches the row behind.
        const s32 r2 = hit(r, A[y], G[f]);
        if (r2 > 0)
          part(f, H[f], r2, P[x] || P[y]);
        else
          kill(f, r2);
      } else {
        kill(f, r);
        // A protected front card stops the column, so the second attack is not passed on.
        if (f == T) continue;
        if (H[k] == 0) {
          deck += A[y];
          e += A[y];
        } else {
          const s32 r3 = hit(H[k], A[y], G[k]);
          if (r3 > 0)
            part(k, H[k], r3, P[y]);
          else
            kill(k, r3);
        }
      }
    } else if (H[k] == 0) {
      // An open column sends both attacks into the deck. A[x] is 0 for a hand attacker, which
      // therefore adds nothing here or against a lone back card.
      deck += A[x] + A[y];
      e += A[x] + A[y];
    } else {
      const s32 r = hit(H[k], A[x], G[k]);
      if (r > 0) {
        const s32 r2 = hit(r, A[y], G[k]);
        if (r2 > 0)
          part(k, H[k], r2, M[x] == 0 && (P[x] || P[y]));
        else
          kill(k, r2);
      } else if (k != T) {
        kill(k, r);
        deck += A[y];
        e += A[y];
      }
    }
  }
  // 9-11. Sweep, spread, homing.
  if (sweep > 0)
    for (s32 &h : H)
      if (h > 0) h -= sweep;
  // Comes after the sweep, so a card already swept to zero earns nothing. Each one left scores a
  // tenth of its worth per point of spread, even beyond its hit points.
  if (spread > 0)
    for (s32 i = 0; i < 4; ++i)
      if (H[i] > 0) {
        H[i] -= spread;
        e = (s32)((f32)e + (worth(i) / 10.0f) * (f32)spread);
      }
  if (homing > 0) {
    e += homing;
    deck += homing;
  }
  // 12-13. The win, and card 14's bonus.
  if (CardPlayYamaCnt(&ob) - deck < 2) e += CPU_WIN_SCORE;
  // Deck damage is already in the score once, so with card 14 boosted each point counts eleven
  // times in all.
  if (GrevikCheck(a, st) != -1) e += 10 * deck;
  return e;
}

}  // extern "C"
