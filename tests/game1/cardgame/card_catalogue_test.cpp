// The card command catalogue: every command run through the engine with a
// scripted pad on boards laid from id lists, and the effect operations the
// commands share with the CPU.
#include "game1/cardgame/card_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

// ---- What a board and the effects look like, as text ----

std::string ids(const char *name, const s16 *pile) {
  std::string s;
  for (s16 c : card_rig::pile(pile)) s += " " + std::to_string(c);
  return s.empty() ? "" : "|" + std::string(name) + s;
}

// Piles that hold cards, then each occupied slot: "B1 5+44:6 d" is
// battlefield slot 1 with card 5 carrying 44 at hp 6, down (e E mark,
// x cannot attack).
std::string board(const PlayerBoard &b) {
  std::string s = ids("hand", b.hand) + ids("deck", b.deck) + ids("lost", b.lost) + ids("junk", b.junk);
  std::string sit;
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (b.situation[i] >= 0) sit += " " + std::to_string(i) + "=" + std::to_string(b.situation[i]);
  if (!sit.empty()) s += "|sit" + sit;
  for (bool standby : {false, true})
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      const CardSlot &slot = standby ? b.standby[i] : b.battle[i];
      if (slot.entry[0].card < 0) continue;
      s += std::string("|") + (standby ? "S" : "B") + std::to_string(i) + " " + std::to_string(slot.entry[0].card);
      for (s32 e = 1; e < CARD_STACK; ++e)
        if (slot.entry[e].card >= 0) s += "+" + std::to_string(slot.entry[e].card);
      s += ":" + std::to_string(slot.entry[0].hp);
      if (slot.state & CARD_SLOT_DOWN) s += " d";
      if (slot.state & CARD_SLOT_E_MARK) s += " e";
      if (slot.state & CARD_SLOT_NO_ATTACK) s += " x";
    }
  return s.empty() ? "" : s.substr(1);
}

// The slot `slot` is, as "1B0" (player 2's battlefield slot 0); "" none.
std::string slot_name(const CardGameState *st, const CardSlot *slot) {
  for (s32 p = 0; p < 2; ++p)
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      if (slot == &st->board[p].battle[i]) return std::to_string(p) + "B" + std::to_string(i);
      if (slot == &st->board[p].standby[i]) return std::to_string(p) + "S" + std::to_string(i);
    }
  return "";
}

// The slot of `player`'s board lying at a position, "" none.
std::string slot_at(const CardGameState *st, s32 player, const f32 *pos) {
  const PlayerBoard &b = st->board[player & 1];
  for (const CardSlot *slots : {b.battle, b.standby})
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (std::fabs(slots[i].pos[0] - pos[0]) < 1e-4f && std::fabs(slots[i].pos[1] - pos[1]) < 1e-4f)
        return slot_name(st, &slots[i]);
  return "";
}

// The effects started since the last call, in order: "player kind value
// @where" (a started kind 13 reads 13), each freed once read. An attack
// reads "@from>to".
std::vector<std::string> effects(CardGameState *st) {
  std::vector<std::string> out;
  for (CardEffect &e : st->effects) {
    if (!e.kind) continue;
    const s32 kind = e.kind == 12 && e.stage == 1 ? 13 : e.kind;
    std::string s = std::to_string(e.player) + " " + std::to_string(kind);
    if (kind == 11 || kind == 12 || kind == 13 || kind == 14) s += " " + std::to_string(e.value);
    std::string where;
    if (kind == CARD_EFFECT_ATTACK) {
      where = slot_at(st, e.player, e.pos) + ">" + slot_name(st, e.target);
    } else if (e.target) {
      where = slot_name(st, e.target);
    } else if (kind == CARD_EFFECT_FLASH || kind == CARD_EFFECT_IMPACT) {
      where = slot_at(st, e.player, e.pos);
    }
    if (!where.empty()) s += " @" + where;
    out.push_back(s);
    e.kind = 0;
  }
  return out;
}

// The card sounds queued since the last call, less the one each flash of
// `shown` plays itself.
std::vector<s32> sounds_besides_flashes(const std::vector<std::string> &shown) {
  std::vector<s32> out = card_rig::card_sounds();
  for (const std::string &e : shown) {
    if (e.find(" 10") != 1) continue;
    for (auto it = out.begin(); it != out.end(); ++it)
      if (*it == CARD_SE_FLASH) {
        out.erase(it);
        break;
      }
  }
  return out;
}

std::vector<std::string> pending(const CardGameState *st) {
  std::vector<std::string> out;
  for (s32 p = 0; p < 2; ++p)
    for (const ::CardCommand &c : st->commandWork[p])
      if (c.phase != CARD_NONE)
        out.push_back(std::to_string(p) + ": " + std::to_string(c.command) + " in " + std::to_string(c.phase) +
                      " (" + std::to_string(c.arg) + ", " + std::to_string(c.index) + ")");
  return out;
}

// Slots where a fresh game puts them, so that an effect's place names its slot.
void place_slots(PlayerBoard &b) {
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    memcpy(b.battle[i].pos, BattlePos1P[i], sizeof b.battle[i].pos);
    memcpy(b.standby[i].pos, DisposePos1P[i], sizeof b.standby[i].pos);
  }
}

class CardCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    card_command_new_match();
    card_rig::seed(7);
  }
  void TearDown() override { card_rig::stop(); }

  // Both boards laid, the recorders emptied.
  void lay(const Lay &own, const Lay &opp, s32 player = 0) {
    card_rig::lay(st->board[player], own);
    card_rig::lay(st->board[player ^ 1], opp);
    for (PlayerBoard &b : st->board) place_slots(b);
    for (CardEffect &e : st->effects) e.kind = 0;
    CardCursorPassive(&st->cursor);
    st->cursor.cursorOwner = CARD_NONE;
    st->infoNo = 0;
    st->subStep = 0;
    card_rig::sounds();
    card_rig::card_sounds();
  }

  CardGameState *st = nullptr;
};


// ---- The shared operations ----

struct OpCase {
  const char *name;
  Lay own, opp;
  std::function<void(CardGameState *)> before;  // hp and states to start from
  std::function<void(CardGameState *)> op;
  std::string own_after, opp_after;
  std::vector<std::string> effects;
  std::vector<s32> card_sounds = {};
  std::function<void(CardGameState *)> check = nullptr;
};

CardSlot &b0(CardGameState *st, s32 i) { return st->board[0].battle[i]; }
const CursorPick at_index(s32 i) { return {CARD_NONE, (s16)i, CARD_NONE, CARD_NONE}; }

TEST_F(CardCatalogue, TheSharedOperationsChangeTheBoardAndShowItOnTheOwnersSide) {
  const CursorPick i0 = at_index(0), i1 = at_index(1);
  const OpCase cases[] = {
      {"CCC03 heals a card at 2 of 6 to 6 and shows 4", Lay{.battle = {{5}}}, Lay{},
       [](CardGameState *st) { b0(st, 0).entry[0].hp = 2; },
       [](CardGameState *st) { CCC03ExecSub(0, st, &st->board[0], &b0(st, 0)); }, "B0 5:6", "",
       {"0 10 @0B0", "0 12 4 @0B0"}},
      {"CCC04 skips typeFlags bit 2 and stops at the card's hp", Lay{.battle = {{4}, {5}, {10}}}, Lay{},
       [](CardGameState *st) {
         b0(st, 0).entry[0].hp = 1;
         b0(st, 1).entry[0].hp = 2;
         b0(st, 2).entry[0].hp = 10;
       },
       [](CardGameState *st) { CCC04ExecSub(0, st, &st->board[0]); }, "B0 4:1|B1 5:5|B2 10:11", "",
       {"0 10 @0B1", "0 12 3 @0B1", "0 10 @0B2", "0 12 3 @0B2"}},
      {"CCO143 takes 2 from every slot, battlefields first, own before the opponent's",
       Lay{.battle = {{5}}, .standby = {{2}}}, Lay{.battle = {{6}}, .standby = {{3}}},
       [](CardGameState *st) { b0(st, 0).entry[0].hp = 1; },
       [](CardGameState *st) { CCO143ExecSub(0, st, &st->board[0], &st->board[1]); }, "B0 5:0|S0 2:1", "B0 6:5|S0 3:2",
       {"0 5 @0B0", "0 13 2 @0B0", "1 5 @1B0", "1 13 2 @1B0", "0 5 @0S0", "0 13 2 @0S0", "1 5 @1S0", "1 13 2 @1S0"},
       {CARD_SE_HIT}},
      {"CCC07 with the standby area full changes nothing", Lay{.battle = {{5}}, .standby = {{1}, {2}, {3}, {4}}}, Lay{},
       nullptr, [i0](CardGameState *st) { CCC07ExecSub(st, &st->board[0], &i0); }, "B0 5:6|S0 1:2|S1 2:3|S2 3:4|S3 4:5",
       "", {}},
      {"CCC07 moves to the first free standby slot", Lay{.battle = {{}, {5}}, .standby = {{1}}}, Lay{}, nullptr,
       [i1](CardGameState *st) { CCC07ExecSub(st, &st->board[0], &i1); }, "S0 1:2|S1 5:6", "", {}},
      {"CCU038 destroys a standby card", Lay{.standby = {{}, {2}}}, Lay{}, nullptr,
       [i1](CardGameState *st) { CCU038ExecSub(&st->board[0], &i1); }, "S1 2:0", "", {}},
      {"CCU055 discards a situation entry", Lay{.situation = {120, 121}}, Lay{}, nullptr,
       [i1](CardGameState *st) { CCU055ExecSub(&st->board[0], &i1); }, "junk 121|sit 0=120", "", {}},
      {"CCU058 and CCU061 put a card down", Lay{.battle = {{5}}, .standby = {{}, {2}}}, Lay{}, nullptr,
       [i0, i1](CardGameState *st) {
         CCU058ExecSub(st, &st->board[0], &i0);
         CCU061ExecSub(&st->board[0], &i1);
         CCU061ExecSub(&st->board[0], &i0);  // empty: nothing
       },
       "B0 5:6 d|S1 2:3 d", "", {}},
      {"CCC02 stands a card up", Lay{.battle = {{5}}}, Lay{},
       [](CardGameState *st) { b0(st, 0).state = CARD_SLOT_DOWN | CARD_SLOT_E_MARK; },
       [](CardGameState *st) { CCC02ExecSub(&b0(st, 0)); }, "B0 5:6 e", "", {}},
      {"CCC06 recovers once per occupied field slot, card 0 included",
       Lay{.lost = {1, 2, 3}, .battle = {{5}}, .standby = {{0}}}, Lay{}, nullptr,
       [](CardGameState *st) { CCC06ExecSub(0, st, &st->board[0]); }, "deck 3 2|lost 1|B0 5:6|S0 0:1", "",
       {"0 10", "0 12 2"}},
      {"CCC06 with an empty field shows nothing", Lay{.lost = {1}}, Lay{}, nullptr,
       [](CardGameState *st) { CCC06ExecSub(0, st, &st->board[0]); }, "lost 1", "", {}},
      {"CCC10 takes 2, not below 0", Lay{}, Lay{.battle = {{1}}}, nullptr,
       [i0](CardGameState *st) { CCC10ExecSub(1, st, &st->board[1], &i0); }, "", "B0 1:0",
       {"1 10 @1B0", "1 13 2 @1B0"}},
      {"CCC26 doubles once more and the cursor goes passive", Lay{.battle = {{5}}}, Lay{},
       [](CardGameState *st) { card_mark(st, CARD_AREA_BATTLE_1P, 0, 1); },
       [i0](CardGameState *st) { CCC26ExecSub(0, st, &st->board[0], &i0); }, "B0 5:6", "", {"0 10 @0B0"},
       {},
       [](CardGameState *st) {
         EXPECT_EQ(b0(st, 0).entry[0].doubling, 1);
         EXPECT_EQ(card_mark_at(st, {CARD_AREA_BATTLE_1P, 0, CARD_NONE, CARD_NONE}), 0);
       }},
      {"CCC30 puts down with a flash; CCC31 takes 1, not below 0", Lay{.battle = {{5}, {0}}}, Lay{},
       [](CardGameState *st) { b0(st, 1).entry[0].hp = 0; },
       [](CardGameState *st) {
         CCC30ExecSub(0, st, &b0(st, 0));
         CCC31ExecSub(0, st, &b0(st, 0));
         CCC31ExecSub(0, st, &b0(st, 1));
       },
       "B0 5:5 d|B1 0:0", "", {"0 10 @0B0", "0 10 @0B0", "0 13 1 @0B0", "0 10 @0B1", "0 13 1 @0B1"}},
      {"CCC38 takes 2 from a standby card", Lay{.standby = {{}, {6}}}, Lay{}, nullptr,
       [i1](CardGameState *st) { CCC38ExecSub(0, st, &st->board[0], &i1); }, "S1 6:5", "",
       {"0 10 @0S1", "0 13 2 @0S1"}},
      {"CCU063-065 raise the attack bonus of their types and stop at 255",
       Lay{.battle = {{5}, {2}, {4}, {9}}}, Lay{}, [](CardGameState *st) { b0(st, 3).entry[0].atkBonus = 254; },
       [](CardGameState *st) {
         CCU063ExecSub(st, &st->board[0]);
         CCU064ExecSub(st, &st->board[0]);
         CCU065ExecSub(st, &st->board[0]);
       },
       "B0 5:6|B1 2:3|B2 4:5|B3 9:10", "", {}, {},
       [](CardGameState *st) {
         EXPECT_EQ(b0(st, 0).entry[0].atkBonus, 1);
         EXPECT_EQ(b0(st, 1).entry[0].atkBonus, 1);
         EXPECT_EQ(b0(st, 2).entry[0].atkBonus, 2);
         EXPECT_EQ(b0(st, 3).entry[0].atkBonus, 255);
       }},
  };
  for (const OpCase &c : cases) {
    SCOPED_TRACE(c.name);
    lay(c.own, c.opp);
    if (c.before) c.before(st);
    c.op(st);
    EXPECT_EQ(board(st->board[0]), c.own_after);
    EXPECT_EQ(board(st->board[1]), c.opp_after);
    const std::vector<std::string> shown = effects(st);
    EXPECT_EQ(shown, c.effects);
    EXPECT_EQ(sounds_besides_flashes(shown), c.card_sounds);
    if (c.check) c.check(st);
  }
}

}  // namespace
