/*
 * Decides whether the CPU spends an event card and on what target, by comparing the worth of cards
 * on the board and by scoring what-if attacks. CC_Dovek_CommRequest walks the hand, accepts()
 * sends each candidate to its check, and the first one accepted is taken, so hand order decides
 * between several good cards. Scoring checks take an Arrays from the live board, alter a local
 * copy and ask for a minimum change in score. CC_Dovek_CommFase is a separate route that picks
 * among four card ids and plays the card itself over several calls, carrying its choice in cf and
 * cpuCount.
 */
#include "game1/cardgame/card_cpu_event.h"

#include <algorithm>
#include <memory>

#include "game1/cardgame/card_catalogue.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_event.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "platform/console/program.h"

namespace {

constexpr u16 TYPE_ZOVURU = 4;

// The alternative event routine's card and its hand index.
struct CommFase {
  s16 card;
  s32 index;
};
// Outlives the call that fills it: CC_Dovek_CommFase writes it while cpuCount is 0 and reads it on
// later calls while cpuCount is 1.
PC_OVL_BSS(10) CommFase cf;

using card_cpu::down;
using card_cpu::held;
using card_cpu::opp;
using card_cpu::other;
using card_cpu::own;
const CardRecord *rec(CardGameState *st, s32 id) { return card_in(st->cards, id); }
// A slot card's typeFlags as a whole value; -1 for an empty slot.
s32 type_value(CardGameState *st, const CardSlot &s) {
  // Callers compare the result with ==, so a card with several type flags matches none of the
  // single-flag tests, and the -1 of an empty slot matches no type at all.
  const CardRecord *c = held(s) ? rec(st, s.entry[0].card) : nullptr;
  return c ? card_type_word(c) : -1;
}
s32 worth(const CardSlot &s) { return GetShoukin(&s); }

// The finishing-blow arrays of player p, to change and score.
struct Arrays {
  // Seen from player p: hp holds the battle HP of p's opponent and atk the attack words of p's own
  // battle slots. With fresh(other(a), st) the roles turn round, so hp[i] is then the CPU's own
  // card in slot i. The defensive checks rely on this.
  s32 hp[CARD_SLOTS], atk[CARD_SLOTS];
};
Arrays fresh(s32 p, CardGameState *st) {
  Arrays r;
  GetFriendAttack(p, st, r.hp, r.atk);
  return r;
}
// Passing 0 for both slots asks for the score without a swap.
s32 th(s32 p, CardGameState *st, const Arrays &r) { return TodomeHyouka(p, st, 0, 0, r.hp, r.atk); }
s32 th(s32 p, CardGameState *st) { return th(p, st, fresh(p, st)); }

// Replaces bits 0-15 and keeps the attack flags above them. The new power is masked too, so it
// cannot spill into a flag: CPU_ATTACK_HAND with power 3 is 0x20003, and with power 6 it becomes
// 0x20006.
s32 with_power(s32 word, s32 power) { return (word & ~0xFFFF) | (power & 0xFFFF); }

// The slot of highest worth among those `test` accepts: battle slots
// first when `battle_first` (ties keep the earlier), standby slots only
// when `standby`; worth 0 never chosen when `positive`. A slot reference.
template <typename Test>
s32 best_slot(CardGameState *st, PlayerBoard &b, bool battle, bool standby, bool positive, Test test) {
  s32 ref = -1, best = positive ? 0 : -1;
  auto look = [&](CardSlot *slots, s32 base) {
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (held(slots[i]) && test(slots[i]) && worth(slots[i]) > best) best = worth(slots[i]), ref = base + i;
  };
  if (battle) look(b.battle, CPU_BATTLE_SLOT);
  if (standby) look(b.standby, 0);
  (void)st;
  return ref;
}

s32 field_count(const PlayerBoard &b) { return CardPlayBattleCnt(&b) + CardPlayDisposeCnt(&b); }

// Counts copies in hand, not distinct ids, and leaves out those CheckCommandPlay refuses at this
// moment.
s32 count_playable(s32 a, CardGameState *st, std::initializer_list<s32> ids) {
  s32 n = 0;
  for (s16 c : own(st, a).hand)
    if (c >= 0 && card_one_of(c, ids) && CheckCommandPlay(a, st, c)) ++n;
  return n;
}

// Whether the card's check accepts it now; its target into commplay.
bool accepts(s32 a, CardGameState *st, s16 b) {
  PlayerBoard &o = own(st, a);
  const bool ev = card_cpu_event_phase(st);
  const s32 hand = CardPlayHandCnt(&o), deck = CardPlayYamaCnt(&o), lost = CardPlaySuteCnt(&o);
  // A check answers either a full slot reference or a bare battle index, and `mark` supplies the
  // bits that are lacking. A reference 0xF0002 plus CPU_OPP_SIDE gives 0xFF0002, and so does index
  // 2 plus CPU_OPP_BATTLE. Picking the wrong mark for a check would name another side or area. A
  // refusal leaves commplay untouched.
  auto aim = [&](s32 r, s32 mark) {
    if (r < 0) return false;
    commplay = r + mark;
    return true;
  };
  // For cards without a target; commplay is cleared so that no earlier target lingers.
  auto plain = [&](bool play) {
    if (play) commplay = 0;
    return play;
  };
  switch (b) {
    case 83:
    case 117: return aim(CheckExtCommand(a, st), 0);
    case 84: return !ev && aim(CheckCurryCommand(a, st), CPU_BATTLE_SLOT);
    case 85: return !ev && plain(CheckTentCommand(a, st) == 1);
    case 86: return !ev && plain(lost > 4);
    case 87: {
      // With more than three cards on the field, `lost` must at least equal their number: five
      // cards need five. With three or fewer, the deck must be down to nine cards.
      const s32 n = field_count(o);
      return !ev && (n > 3 ? lost >= n : deck <= 9);
    }
    case 88:
    case 89: return aim(CheckTaikyakuCommand(a, st), CPU_OPP_BATTLE);
    case 90:
    case 91: {
      const s32 r = CheckDamageCommand(a, st, 2);
      // CheckDamageCommand answers with the battle bits already set, so they are cut off before
      // CPU_OPP_BATTLE adds them again. Without the mask 0xF0002 would become 0x10E0002, which has
      // lost the bits that name the opponent's side.
      return aim(r < 0 ? -1 : r & 0xFFFF, CPU_OPP_BATTLE);
    }
    case 92: return plain(CheckNazoCommand(a, st) == 1);
    case 93: return plain(deck > 10 && (!ev || hand <= 6));
    case 94: return plain(lost >= 2 && (!ev || hand <= 6));
    case 95:
    // These cards, like 106 below, leave commplay as it was, since carrying them out needs no
    // target from here.
    case 96:
    case 105:
    case 108: return true;
    case 97: return aim(CheckZovuYokanCommand(a, st), CPU_OPP_SIDE);
    case 98: return aim(CheckDownZovuCommand(a, st), CPU_OPP_SIDE);
    case 99: return aim(CheckChudanCommand(a, st), CPU_OPP_SIDE);
    case 100: return plain(CheckTeppekiCommand(a, st) == 1);
    case 101: return plain(Check413Command(a, st) == 1);
    case 102: return plain(CheckSouteniHouCommand(a, st) == 1);
    case 103: return aim(CheckTuukokuCommand(a, st), CPU_OPP_SIDE);
    case 104: return plain(CheckKetugiCommand(a, st) == 1);
    case 106: return hand <= 6;
    case 107: return aim(CheckBujinCommand(a, st), CPU_BATTLE_SLOT);
    case 109: return !ev && aim(CheckSensiCommand(a, st), 0);
    case 110: return plain(CheckXDamageCommand(a, st, 1) == 1);
    case 111: return !ev && aim(CheckTotugekiCommand(a, st), CPU_OPP_BATTLE);
    case 112: return aim(CheckSeimitsuCommand(a, st), CPU_OPP_SIDE);
    case 113: return plain(CheckHatudouCommand(a, st) == 1);
    case 114: return plain(CheckKonranCommand(a, st) == 1);
    case 115: return plain(CheckMilCommand(a, st) == 1);
    case 118: return aim(CheckShukumeiCommand(a, st), CPU_BATTLE_SLOT);
    case 119: return aim(CheckKyoukouCommand(a, st), CPU_OPP_SIDE);
    default: return false;  // 116 and the rest: never
  }
}

}  // namespace

bool card_cpu_event_phase(const CardGameState *st) { return st->phase == 2 || st->phase == 9; }
bool card_cpu_block_phase(const CardGameState *st) { return st->phase == 4 || st->phase == 11; }

extern "C" {

s32 CC_Dovek_CommRequest(s32 a, CardGameState *st) {
  // Runs before the hand is scanned because a sacrifice changes the board that the checks below
  // then score.
  if (card_cpu_event_phase(st)) CC_Dovek_DisposeEvent(a, st);
  PlayerBoard &o = own(st, a);
  for (s32 i = 0; i < CARD_PILE; ++i) {
    const s16 b = o.hand[i];
    const CardRecord *c = b >= 0 ? rec(st, b) : nullptr;
    if (!c || c->kind != CARD_KIND_EVENT || b < 83 || b > 119) continue;
    // At least three deck cards must remain after the cost: a deck of 5 with cost 3 would leave 2,
    // so that card is passed over.
    if (!CheckCommandPlay(a, st, b) || CardPlayYamaCnt(&o) - c->cost <= 2) continue;
    if (accepts(a, st, b)) return i;
  }
  return -1;
}

void CC_Dovek_DisposeEvent(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  Arrays r = fresh(a, st);
  // The score with nothing sacrificed, which the test further down is measured against.
  const s32 base = th(a, st, r);
  struct Sacrifice {
    s16 card;
    u8 mask;
    s32 gain;
    void (*exec)(CardGameState *, PlayerBoard *);
  };
  // Each row holds a card id, the type flags it strengthens, the power it adds to each matching
  // battle card, and the routine that carries the effect out.
  static const Sacrifice list[] = {
      {63, 1, 1, CCU063ExecSub}, {64, 8, 1, CCU064ExecSub}, {65, 4, 2, CCU065ExecSub}};
  for (const Sacrifice &s : list) {
    // Without a break the search ends on the last battle slot holding the card, so of two copies
    // the later one is considered.
    s32 at = -1;
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (o.battle[i].entry[0].card == s.card) at = i;
    if (at < 0) continue;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      const CardRecord *c = held(o.battle[i]) ? rec(st, o.battle[i].entry[0].card) : nullptr;
      if (c && (c->typeFlags & s.mask)) r.atk[i] += s.gain;
    }
    // Cleared after the gain loop, because the sacrificed card may carry the matching type flag
    // itself and would otherwise keep an attack.
    r.atk[at] = 0;
    // The score has to rise by more than 120 to make up for the lost card; exactly 120 is not
    // enough.
    if (th(a, st, r) > base + 120) {
      o.battle[at].entry[0].hp = 0;
      s.exec(st, &o);
    }
  }
}

s32 CC_Dovek_CommFase(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  // Works as a two-step machine. At cpuCount 0 it looks for a card and answers 1 when there is
  // none. Once one is found it answers 0, and the following calls run the command. When that ends
  // cpuCount returns to 0, so the next call scans the hand again and several cards can follow one
  // another.
  if (st->cpuCount == 0) {
    const s32 hand = CardPlayHandCnt(&o), deck = CardPlayYamaCnt(&o), lost = CardPlaySuteCnt(&o);
    for (s32 i = 0; i < CARD_PILE; ++i) {
      const s16 c = o.hand[i];
      if (c < 0 || !CheckCommandPlay(a, st, c)) continue;
      const bool pick = ((c == 86 || c == 87) && lost > 4) || (c == 93 && deck > 10 && hand <= 6) ||
                        (c == 94 && lost > 1 && hand <= 6);
      if (!pick) continue;
      cf = {c, i};
      st->cpuCount = 1;
      // The command's own steps must start from the beginning, so subStep is reset together with
      // the choice.
      st->subStep = 0;
      return 0;
    }
    return 1;
  }
  // A zero result means the command is still running; cf and cpuCount stay as they are and the
  // next call carries on.
  if (!CardPlayCommandPlay(a & 1, card_command_of(st, cf.card), st, cf.card, CARD_NONE)) return 0;
  // The hand may have changed while the command ran, so the remembered index is passed on only if
  // the same card still sits there.
  CGPCommFinishSub(st, &o, o.hand[cf.index] == cf.card ? cf.index : CARD_NONE);
  st->cpuCount = 0;
  return 0;
}

s32 Check413Command(s32 a, CardGameState *st) {
  // CC_Dovek_CommPlay sets this flag when it plays card 101; while it stands, the card is not
  // chosen again.
  if (play413) return 0;
  s32 n = 0;
  for (const CardSlot &s : own(st, a).battle) n += type_value(st, s) == 2;
  // Two battle cards of type 2 are enough by themselves; a single one counts only when the
  // opponent's deck is below 13.
  return n >= 2 || (n == 1 && CardPlayYamaCnt(&opp(st, a)) < 13) ? 1 : 0;
}

s32 CheckTuukokuCommand(s32 a, CardGameState *st) {
  PlayerBoard &e = opp(st, a);
  // Starting at 0 with a strict comparison means an attached card whose CardDat worth is 0 is not
  // a target, and equal worths keep the battle slot over the standby slot.
  s32 ref = -1, best = 0;
  auto look = [&](CardSlot *slots, s32 base) {
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      const s16 w = slots[i].entry[1].card;
      if (held(slots[i]) && w >= 0 && CardDat[w & 0xFF] > best) best = CardDat[w & 0xFF], ref = base + i;
    }
  };
  look(e.battle, CPU_BATTLE_SLOT);
  look(e.standby, 0);
  return ref;
}

s32 CheckKetugiCommand(s32 a, CardGameState *st) {
  auto weapons = [](const PlayerBoard &b) {
    s32 sum = 0;
    for (const CardSlot *slots : {b.battle, b.standby})
      for (s32 i = 0; i < CARD_SLOTS; ++i)
        if (held(slots[i]) && slots[i].entry[1].card >= 0) sum += CardDat[slots[i].entry[1].card & 0xFF];
    return sum;
  };
  // The own side must have strictly less attached worth than the opponent; equal sums, including
  // two empty ones, answer 0.
  return weapons(own(st, a)) < weapons(opp(st, a)) ? 1 : 0;
}

s32 CheckSouteniHouCommand(s32 a, CardGameState *st) {
  auto sum = [&](const PlayerBoard &b) {
    s32 n = 0;
    for (const CardSlot &s : b.battle) {
      const s32 t = type_value(st, s);
      // Whole-value types 4 and 8 in the battle area count here; standby cards do not.
      if (t == 4 || t == 8) n += worth(s);
    }
    return n;
  };
  return sum(own(st, a)) < sum(opp(st, a)) ? 1 : 0;
}

s32 CheckMilCommand(s32 a, CardGameState *st) {
  const PlayerBoard &e = opp(st, a);
  s32 v = 0;
  // Each sum is cut to a whole number. Worths 50 and 40 give 45, then 36 + 45 = 81, which passes
  // the limit of 80. A single card needs 90, since 89 gives 80.1 and is cut to 80.
  if (held(e.battle[2])) v = (s32)(0.9 * worth(e.battle[2]));
  if (held(e.battle[3])) v = (s32)(0.9 * worth(e.battle[3]) + v);
  return v > 80 ? 1 : 0;
}

s32 CheckShukumeiCommand(s32 a, CardGameState *st) {
  const PlayerBoard &o = own(st, a), &e = opp(st, a);
  // Looks for the weakest opposing card, of worth below 50, that shares its index with an own
  // battle card of type 1. The answer is that index without area bits; accepts() adds
  // CPU_BATTLE_SLOT.
  s32 at = -1, best = 50;
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (type_value(st, o.battle[i]) == 1 && held(e.battle[i]) && worth(e.battle[i]) < best)
      best = worth(e.battle[i]), at = i;
  return at;
}

s32 CheckHatudouCommand(s32 a, CardGameState *st) {
  auto total = [](const PlayerBoard &b) {
    s32 n = 0;
    for (const CardSlot *slots : {b.battle, b.standby})
      for (s32 i = 0; i < CARD_SLOTS; ++i) n += worth(slots[i]);
    return n;
  };
  return total(own(st, a)) < total(opp(st, a)) ? 1 : 0;
}

s32 CheckXDamageCommand(s32 a, CardGameState *st, s32 x) {
  // Index 0 gathers the own loss and index 1 the opponent's.
  s32 loss[2] = {0, 0};
  auto add = [&](s32 side, const CardSlot &s) {
    if (!held(s)) return;
    const s32 w = worth(s);
    // A card with x HP or less counts with its full worth, any other with a tenth of it per point.
    // For x = 2 and worth 50, a card at 2 HP costs 50 and one at 5 HP costs 10.
    loss[side] = s.entry[0].hp <= x ? loss[side] + w : (s32)(loss[side] + w / 10.0 * x);
  };
  const PlayerBoard &o = own(st, a), &e = opp(st, a);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    add(0, o.standby[i]);
    add(1, e.standby[i]);
    add(0, o.battle[i]);
    add(1, e.battle[i]);
  }
  // An even exchange is refused; the opponent has to lose more.
  return loss[0] < loss[1] ? 1 : 0;
}

s32 CheckZovuYokanCommand(s32 a, CardGameState *st) {
  // The state must be exactly 1, so a slot with any further state bit is left out, unlike in
  // CheckChudanCommand, which tests the bit alone.
  return best_slot(st, opp(st, a), false, true, false, [](const CardSlot &s) { return s.state == 1; });
}

s32 CheckExtCommand(s32 a, CardGameState *st) {
  // The only search here that insists on a positive worth: a downed own card worth 0 is not
  // chosen.
  return best_slot(st, own(st, a), true, true, true, [](const CardSlot &s) { return down(s); });
}

s32 CheckDownZovuCommand(s32 a, CardGameState *st) {
  return best_slot(st, opp(st, a), true, true, false,
                   [&](const CardSlot &s) { return down(s) && type_value(st, s) == TYPE_ZOVURU; });
}

s32 CheckChudanCommand(s32 a, CardGameState *st) {
  return best_slot(st, opp(st, a), false, true, false,
                   [&](const CardSlot &s) { return type_value(st, s) == 1 && (s.state & 1); });
}

s32 CheckKyoukouCommand(s32 a, CardGameState *st) {
  return best_slot(st, opp(st, a), false, true, false, [](const CardSlot &s) { return down(s); });
}

s32 CheckSensiCommand(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  // Needs at least eight `lost` cards and a deck of ten or fewer.
  if (CardPlaySuteCnt(&o) <= 7 || CardPlayYamaCnt(&o) > 10 || card_cpu_event_phase(st)) return -1;
  // Finds the cheapest own card below worth 80. Standby is searched first and the comparison is
  // strict, so a battle card has to be cheaper to be preferred.
  s32 ref = -1, best = 80;
  auto look = [&](CardSlot *slots, s32 base) {
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (held(slots[i]) && worth(slots[i]) < best) best = worth(slots[i]), ref = base + i;
  };
  look(o.standby, 0);
  look(o.battle, CPU_BATTLE_SLOT);
  return ref;
}

s32 CheckNazoCommand(s32 a, CardGameState *st) {
  const PlayerBoard &e = opp(st, a);
  // One card in the opponent's battle slots 0 or 1 is enough to refuse.
  if (held(e.battle[0]) || held(e.battle[1])) return 0;
  PlayerBoard &o = own(st, a);
  s32 sum = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (held(o.battle[i]) && CardChkAttackType(st->cards, &o.battle[i]) == CARD_ATTACK_HAND)
      sum += CheckNowPower(a, st, CPU_BATTLE_SLOT + i, o.battle[i].entry[0].card);
  // The hand attackers must reach a combined power of 4.
  return sum > 3 ? 1 : 0;
}

s32 CheckDamageCommand(s32 a, CardGameState *st, s32 x) {
  PlayerBoard &o = own(st, a), &e = opp(st, a);
  // Several damage sources are judged as one blow: 2 for each playable 90 or 91 and 3 for each
  // card 139 in the own situation slots. Two playable copies of 90 raise x from 2 to 4.
  s32 more = 2 * count_playable(a, st, {90, 91});
  for (s32 i = 0; i < CARD_SLOTS; ++i) more += 3 * (o.situation[i] == 139);
  if (more > x) x = more;
  const bool ev = card_cpu_event_phase(st);
  const Arrays base_arrays = fresh(a, st);
  const s32 base = ev ? th(a, st, base_arrays) : 0;
  s32 at = -1, best = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (!held(e.battle[i])) continue;
    const s32 h = e.battle[i].entry[0].hp, w = worth(e.battle[i]);
    Arrays r = base_arrays;
    s32 value;
    if (h > x) {
      value = (s32)(w / 10.0 * x);
      r.hp[i] = h - x;
    } else {
      // A kill is worth the whole card plus the damage left over: worth 50, HP 3 and x = 4 give
      // 51.
      value = w + x - h;
      r.hp[i] = 0;
    }
    // Outside the event phase the attack score is left out, and the worth of the damage decides
    // alone.
    const s32 score = ev ? th(a, st, r) + value : value;
    if (at < 0 || score > best) at = i, best = score;
  }
  if (at < 0) return -1;
  // The margin grows with x. Outside the event phase, a hit with x = 2 that does not kill must be
  // worth more than 20: worth 105 gives 21 and passes, worth 104 is cut to 20 and fails.
  const s32 margin = ev ? base + 13 * x : 10 * x;
  return best > margin ? CPU_BATTLE_SLOT + at : -1;
}

s32 CheckTaikyakuCommand(s32 a, CardGameState *st) {
  PlayerBoard &e = opp(st, a);
  const s32 g = GrevikCheck(a, st);
  // With two of these cards playable, the slot from GrevikCheck decides and no score is taken.
  // Slots 0 and 2 aim at column 1, the others at column 0, first at the slot there and then at the
  // one two further on.
  if (g >= 0 && count_playable(a, st, {88, 89}) >= 2) {
    const s32 i = g & 0xFFFF;
    const s32 front = i == 0 || i == 2 ? 1 : 0;
    if (held(e.battle[front])) return front;
    if (held(e.battle[front + 2])) return front + 2;
    return -1;
  }
  // In a block phase the opponent's attack is scored instead: the card whose missing attack word
  // lowers it most is chosen, if the drop is at least 30.
  if (card_cpu_block_phase(st)) {
    const s32 o = other(a);
    const Arrays r0 = fresh(o, st);
    const s32 base = th(o, st, r0);
    s32 at = -1, m = 0;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      if (!held(e.battle[i])) continue;
      Arrays r = r0;
      r.atk[i] = 0;
      const s32 v = th(o, st, r);
      if (at < 0 || v < m) at = i, m = v;
    }
    return at >= 0 && base >= m + 30 ? at : -1;
  }
  // Otherwise the own attack is scored with each opposing card's HP set to 0, and the best case
  // must gain at least 30.
  const Arrays r0 = fresh(a, st);
  const s32 base = th(a, st, r0);
  s32 at = -1, best = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (!held(e.battle[i])) continue;
    Arrays r = r0;
    r.hp[i] = 0;
    const s32 v = th(a, st, r);
    if (at < 0 || v > best) at = i, best = v;
  }
  return at >= 0 && best >= base + 30 ? at : -1;
}

// Its check compares the opponent's score with itself: never played.
s32 CheckTotugekiCommand(s32, CardGameState *) { return -1; }

s32 CheckKonranCommand(s32 a, CardGameState *st) {
  // The swap is scored on a copy of the game.
  std::unique_ptr<CardGameState> copy(new CardGameState(*st));
  // th() without arrays rebuilds them from the board it is given, so HP and attack words both
  // follow the cards to their swapped slots.
  CardSlot *slots = copy->board[other(a)].battle;
  std::swap(slots[0], slots[2]);
  std::swap(slots[1], slots[3]);
  // In an event phase the swap must raise the own score by 30; in other phases it must lower the
  // opponent's score by 30.
  if (card_cpu_event_phase(st)) return th(a, copy.get()) >= th(a, st) + 30 ? 1 : 0;
  return th(other(a), st) >= th(other(a), copy.get()) + 30 ? 1 : 0;
}

s32 CheckCurryCommand(s32 a, CardGameState *st) {
  if (card_cpu_event_phase(st)) return -1;
  const s32 o = other(a);
  Arrays r0 = fresh(o, st);
  for (s32 &w : r0.atk) w &= ~CPU_ATTACK_PENETRATE;
  const s32 base = th(o, st, r0);
  PlayerBoard &mine = own(st, a);
  s32 at = -1, m = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const CardSlot &s = mine.battle[i];
    const CardRecord *c = held(s) ? rec(st, s.entry[0].card) : nullptr;
    // The card must lack at least 2 HP: with a full value of 5, a card at 4 is skipped and one at
    // 3 is tried. Type 4 is left out.
    if (!c || c->hp <= s.entry[0].hp + 1 || type_value(st, s) == 4) continue;
    Arrays r = r0;
    for (s32 &w : r.atk) w &= 0x00F0FFFF;
    r.hp[i] = c->hp;
    const s32 v = th(o, st, r);
    if (at < 0 || v < m) at = i, m = v;
  }
  return at >= 0 && base >= m + 15 ? at : -1;
}

s32 CheckTentCommand(s32 a, CardGameState *st) {
  if (card_cpu_event_phase(st)) return 0;
  const s32 o = other(a);
  Arrays r = fresh(o, st);
  for (s32 &w : r.atk) w &= ~CPU_ATTACK_PENETRATE;
  // Taken before the loop below alters r.hp, because the same arrays serve for both scores.
  const s32 base = th(o, st, r);
  PlayerBoard &mine = own(st, a);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const CardSlot &s = mine.battle[i];
    const CardRecord *c = held(s) ? rec(st, s.entry[0].card) : nullptr;
    if (!c || type_value(st, s) == 4) continue;
    // Every eligible card gains up to 3 HP at once, capped at its record's value: 4 of 6 becomes
    // 6, and 1 of 6 becomes 4.
    r.hp[i] = std::min<s32>(c->hp, s.entry[0].hp + 3);
  }
  return base >= th(o, st, r) + 15 ? 1 : 0;
}

s32 CheckSeimitsuCommand(s32 a, CardGameState *st) {
  PlayerBoard &e = opp(st, a);
  const Arrays r0 = fresh(a, st);
  const s32 base = th(a, st, r0);
  s32 best = base, ref = -1;
  auto try_slot = [&](const CardSlot &s, s32 entry, s32 result) {
    if (!held(s)) return;
    const s32 h = s.entry[0].hp, w = worth(s);
    Arrays r = r0;
    r.hp[entry] = h <= 1 ? 0 : h - 1;
    // A card on its last HP counts with its full worth, any other with a tenth: worth 60 at 4 HP
    // adds 6.
    const s32 bonus = h <= 1 ? w - (h - 1) : w / 10;
    const s32 score = th(a, st, r) + bonus;
    if (score > best) best = score, ref = result;
  };
  for (s32 i = 0; i < CARD_SLOTS; ++i) try_slot(e.battle[i], i, CPU_BATTLE_SLOT + i);
  for (s32 j = 0; j < CARD_SLOTS; ++j) try_slot(e.standby[j], j, j);
  return ref >= 0 && best >= base + 15 ? ref : -1;
}

s32 CheckBujinCommand(s32 a, CardGameState *st) {
  PlayerBoard &o = own(st, a);
  const Arrays r0 = fresh(a, st);
  const s32 base = th(a, st, r0);
  auto doubled = [&](s32 i) {
    Arrays r = r0;
    r.atk[i] = with_power(r.atk[i], 2 * (r.atk[i] & 0xFFFF));
    return th(a, st, r);
  };
  // A card with 53 attached goes first: the earliest one whose doubled power gains more than 30 is
  // taken without comparing the rest.
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (held(o.battle[i]) && !down(o.battle[i]) && o.battle[i].entry[1].card == 53 && doubled(i) > base + 30)
      return i;
  s32 at = -1, best = 0;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const CardSlot &s = o.battle[i];
    // Downed cards, homing attackers and these four ids are not considered for doubling.
    if (!held(s) || down(s) || CardChkAttackType(st->cards, &s) == CARD_ATTACK_HOMING ||
        card_one_of(s.entry[0].card, {34, 35, 37, 43}))
      continue;
    const s32 v = doubled(i);
    if (at < 0 || v > best) at = i, best = v;
  }
  return at >= 0 && best >= base + 30 ? at : -1;
}

s32 CheckTeppekiCommand(s32 a, CardGameState *st) {
  // Set by CC_Dovek_CommPlay when card 100 is played, which keeps a second one from being chosen
  // meanwhile.
  if (playteppeki) return 0;
  PlayerBoard &e = opp(st, a);
  // Any one of three dangers is enough: a homing attacker with a wait of 1 or less while
  // VX10000Check answers 0, an opposing score above CPU_WIN_SCORE, or a deck smaller than the
  // estimated attack.
  if (!VX10000Check(a, st))
    for (const CardSlot &s : e.battle)
      if (held(s) && s.wait <= 1 && CardChkAttackType(st->cards, &s) == CARD_ATTACK_HOMING) return 1;
  if (th(other(a), st) > CPU_WIN_SCORE) return 1;
  return CardPlayYamaCnt(&own(st, a)) < CheckEnemyAttack(a, st) ? 1 : 0;
}

}  // extern "C"
