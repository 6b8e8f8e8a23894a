// The card command catalogue: every command run through the engine with a
// scripted pad on boards laid from id lists, and the effect operations the
// commands share with the CPU.
#include "game1/cardgame/card_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // Writes a pile as a bar, its name and its ids in stored order; an empty pile gives no text, so
  // an expected board names just the piles that hold something. board() cuts the bar off the first
  // part.
  std::string s;
  for (s16 c : card_rig::pile(pile)) s += " " + std::to_string(c);
  return s.empty() ? "" : "|" + std::string(name) + s;
}

// Piles that hold cards, then each occupied slot: "B1 5+44:6 d" is
// battlefield slot 1 with card 5 carrying 44 at hp 6, down (e E mark,
// x cannot attack).
std::string board(const PlayerBoard &b) {
  // The last id of a pile is its top: drawing from deck 1 2 takes 2, and recovering twice from
  // lost 1 2 3 yields deck 3 2. Expected texts therefore depend on order, not merely on which
  // cards are present.
  std::string s = ids("hand", b.hand) + ids("deck", b.deck) + ids("lost", b.lost) + ids("junk", b.junk);
  std::string sit;
  // Situation entries are written with their index because they may have gaps: discarding entry 0
  // of 120 and 121 leaves 1=121, not a shifted row.
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (b.situation[i] >= 0) sit += " " + std::to_string(i) + "=" + std::to_string(b.situation[i]);
  if (!sit.empty()) s += "|sit" + sit;
  for (bool standby : {false, true})
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      const CardSlot &slot = standby ? b.standby[i] : b.battle[i];
      // Card 0 is a real card, so an empty slot is told by a negative id and not by zero. Cards
      // from entry 1 on are what the first one carries.
      if (slot.entry[0].card < 0) continue;
      s += std::string("|") + (standby ? "S" : "B") + std::to_string(i) + " " + std::to_string(slot.entry[0].card);
      for (s32 e = 1; e < CARD_STACK; ++e)
        if (slot.entry[e].card >= 0) s += "+" + std::to_string(slot.entry[e].card);
      s += ":" + std::to_string(slot.entry[0].hp);
      if (slot.state & CARD_SLOT_DOWN) s += " d";
      if (slot.state & CARD_SLOT_E_MARK) s += " e";
      if (slot.state & CARD_SLOT_NO_ATTACK) s += " x";
    }
  // Every part starts with a bar, so the first character is dropped; an empty board is handled
  // apart because substr(1) on an empty string throws.
  return s.empty() ? "" : s.substr(1);
}

// The slot `slot` is, as "1B0" (player 2's battlefield slot 0); "" none.
std::string slot_name(const CardGameState *st, const CardSlot *slot) {
  // Compares addresses, so the answer does not depend on where the slot lies at the moment; a null
  // pointer or a slot of neither board gives the empty text.
  for (s32 p = 0; p < 2; ++p)
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      if (slot == &st->board[p].battle[i]) return std::to_string(p) + "B" + std::to_string(i);
      if (slot == &st->board[p].standby[i]) return std::to_string(p) + "S" + std::to_string(i);
    }
  return "";
}

// The slot of `player`'s board lying at a position, "" none.
std::string slot_at(const CardGameState *st, s32 player, const f32 *pos) {
  // Needs the places set by place_slots: both boards get the same table, so a position alone names
  // two slots and the player has to pick the board. Places are compared with a tolerance, and
  // battlefield slots are tried before standby slots.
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
  // Walks the effect array from its start, which is the order of starting as long as the entries
  // are filled from the front; freeing all of them here gives the next call an empty array.
  std::vector<std::string> out;
  for (CardEffect &e : st->effects) {
    if (!e.kind) continue;
    // A started kind 13 is stored as kind 12 at stage 1, so it is turned back before the text is
    // made; a loss of 2 then reads 13 2 and a gain of 4 reads 12 4.
    const s32 kind = e.kind == 12 && e.stage == 1 ? 13 : e.kind;
    std::string s = std::to_string(e.player) + " " + std::to_string(kind);
    if (kind == 11 || kind == 12 || kind == 13 || kind == 14) s += " " + std::to_string(e.value);
    std::string where;
    // An attack has two ends: the effect's position gives the slot it leaves, its target the slot
    // it goes to. Other effects are named by their target if they have one, and flash and impact
    // by their position otherwise.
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

// The sounds queued since the last call: the front end's (bank 0), and
// the card effects' (slot 2's bank) less the one each flash of `shown`
// plays itself.
struct Heard {
  std::vector<s32> front, card;
};
// Splits the queued packets by bank and empties the queue, so it must run once per check and after
// effects(), whose texts it needs. Each id holds the bank in its upper 16 bits and the number in
// the lower 16.
Heard heard(const std::vector<std::string> &shown) {
  Heard h;
  for (s32 i = 0; i < SoundWork.packet_count; ++i) {
    const u32 id = SoundWork.packet[i].word[0];
    if (id >> 16 == zt::SYSTEM_SOUND_BANK) h.front.push_back((s32)(id & 0xFFFF));
    // Card sounds are renumbered from the rig's bank to slot 2, the form the CARD_SE constants are
    // compared in; packets of other banks are dropped.
    if (id >> 16 == card_rig::CARD_BANK) h.card.push_back(2 << 16 | (s32)(id & 0xFFFF));
  }
  SoundWork.packet_count = 0;
  std::vector<s32> &out = h.card;
  for (const std::string &e : shown) {
    // A flash is kind 10, and its text has a space and 10 right after the one-digit player, so 0
    // 10 @0B1 matches at position 1 while a 10 further on as a value does not.
    if (e.find(" 10") != 1) continue;
    for (auto it = out.begin(); it != out.end(); ++it)
      if (*it == CARD_SE_FLASH) {
        // One sound goes for one flash: erasing ends the walk, since the iterator is no longer
        // valid, and sounds that have no flash effect stay. Command 42 shows three flashes and
        // expects one sound left over.
        out.erase(it);
        break;
      }
  }
  return h;
}

// Lists the queued commands of both players as player, command, phase, argument and index, so 0: 1
// in 6 (23, 0) is command 1 for phase 6 with argument 23. A free record has CARD_NONE as its
// phase.
std::vector<std::string> pending(const CardGameState *st) {
  std::vector<std::string> out;
  for (s32 p = 0; p < 2; ++p)
    for (const ::CardCommand &c : st->commandWork[p])
      if (c.phase != CARD_NONE)
        out.push_back(std::to_string(p) + ": " + std::to_string(c.command) + " in " + std::to_string(c.phase) + " (" +
                      std::to_string(c.arg) + ", " + std::to_string(c.index) + ")");
  return out;
}

// Slots where a fresh game puts them, so that an effect's place names its slot.
void place_slots(PlayerBoard &b) {
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    memcpy(b.battle[i].pos, BattlePos1P[i], sizeof b.battle[i].pos);
    memcpy(b.standby[i].pos, DisposePos1P[i], sizeof b.standby[i].pos);
  }
}

// Fixture for running commands without the game loop: the tests lay two boards, call a command
// until it reports 1, then compare boards, effects, sounds and queued commands as text.
class CardCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    // A record counts as free by its phase, so all of them are marked with CARD_NONE before the
    // first command queues anything.
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    card_command_new_match();
    // Fixed start of the random numbers, so that a test that depends on them gives the same result
    // on each run.
    card_rig::seed(7);
  }
  void TearDown() override { card_rig::stop(); }

  // Both boards laid, the recorders emptied.
  void lay(const Lay &own, const Lay &opp, s32 player = 0) {
    // The first board goes to the given player and the second to the other one, so own and opp
    // keep their meaning when player 2 acts.
    card_rig::lay(st->board[player], own);
    card_rig::lay(st->board[player ^ 1], opp);
    for (PlayerBoard &b : st->board) place_slots(b);
    for (CardEffect &e : st->effects) e.kind = 0;
    CardCursorPassive(&st->cursor);
    st->cursor.cursorOwner = CARD_NONE;
    st->flags = 0;
    st->infoNo = 0;
    // Commands keep their progress in subStep between calls, so a leftover value would start the
    // next command in the middle. The phase and the command queues are not touched here; a test
    // that reads them sets them itself.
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
// A pick with just an index: the operations know their area themselves, so index 1 means
// battlefield slot 1 to one and standby slot 1 to another.
const CursorPick at_index(s32 i) { return {CARD_NONE, (s16)i, CARD_NONE, CARD_NONE}; }

TEST_F(CardCatalogue, TheSharedOperationsChangeTheBoardAndShowItOnTheOwnersSide) {
  const CursorPick i0 = at_index(0), i1 = at_index(1);
  // clang-format off
  const OpCase cases[] = {
      {"CCC03 heals a card at 2 of 6 to 6 and shows 4", Lay{.battle = {{5}}}, Lay{},
       [](CardGameState *st) { b0(st, 0).entry[0].hp = 2; },
       [](CardGameState *st) { CCC03ExecSub(0, st, &st->board[0], &b0(st, 0)); }, "B0 5:6", "",
       {"0 10 @0B0", "0 12 4 @0B0"}},
      {"CCC04 skips typeFlags bit 2 and stops at the card's hp", Lay{.battle = {{4}, {5}, {10}}}, Lay{},
       [](CardGameState *st) {
         // Card 4 stays at 1 because of its type bit. Card 5 goes from 2 to 5, and card 10 from 10
         // to 11, its full HP, though the effect still shows 3: the number is the amount offered,
         // not the amount gained.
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
         // CCU058 reads its pick as a battlefield slot and CCU061 as a standby slot. Index 0
         // therefore puts card 5 down in the first call and finds no card in the last.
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
         // Order matters for the expected effects: card 5 flashes for being put down, flashes
         // again for its loss and ends at 5, while card 0 stays at 0 and still shows a loss of 1.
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
         // Bonuses add up over the calls: cards 5 and 2 gain 1, card 4 gains 2, and card 9,
         // started at 254, stops at 255.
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
  // clang-format on
  for (const OpCase &c : cases) {
    SCOPED_TRACE(c.name);
    lay(c.own, c.opp);
    if (c.before) c.before(st);
    c.op(st);
    EXPECT_EQ(board(st->board[0]), c.own_after);
    EXPECT_EQ(board(st->board[1]), c.opp_after);
    // effects() frees what it reads, so its result is kept: heard() needs the same list to take
    // out the flashes' sounds.
    const std::vector<std::string> shown = effects(st);
    EXPECT_EQ(shown, c.effects);
    EXPECT_EQ(heard(shown).card, c.card_sounds);
    if (c.check) c.check(st);
  }
}

// ---- The catalogue ----

// One call's pad: the buttons newly pressed on the acting player's pad, or
// the opponent's; the cursor put on a cell first when `area` is given.
struct Press {
  u16 buttons = 0;
  // Checked against zero by the callers: a negative area leaves the cursor where it is, so a later
  // press can answer a question about the cell chosen before.
  s16 area = CARD_NONE, index = 0;
  bool opponent = false;
};
constexpr Press IDLE{}, O{CARD_PAD_CIRCLE}, X{CARD_PAD_CROSS}, RIGHT{CARD_PAD_RIGHT}, LEFT{CARD_PAD_LEFT};
constexpr Press OPP_O{CARD_PAD_CIRCLE, CARD_NONE, 0, true}, OPP_X{CARD_PAD_CROSS, CARD_NONE, 0, true};
constexpr Press OPP_RIGHT{CARD_PAD_RIGHT, CARD_NONE, 0, true};
// Confirm on a cell.
constexpr Press on(s32 area, s32 index, bool opponent = false) {
  return {CARD_PAD_CIRCLE, (s16)area, (s16)index, opponent};
}
// Player 1's areas: own battlefield, standby, situation; the opponent's.
constexpr s32 OB = CARD_AREA_BATTLE_1P, OS = CARD_AREA_STANDBY_1P;
// Areas are numbered by board, not by who presses: in command 8 the opponent picks one of player
// 1's standby cards with OS.
constexpr s32 PB = CARD_AREA_BATTLE_2P, PS = CARD_AREA_STANDBY_2P, PSIT = CARD_AREA_SITUATION_2P;

// One use of a command from laid boards to its end. Effects, sounds, message and queue have empty
// defaults and are compared in every case, so a case that leaves one out states that nothing of
// the kind happens.
struct Case {
  s32 command;
  const char *name;
  Lay own, opp;
  // One element per call, and the command may finish at the last one at the earliest. Command 4
  // with deck 3 7 9 shows the use: wait, accept the question, try card 3 and be refused, move
  // right, take card 7.
  std::vector<Press> script;  // the calls before the command may finish
  std::string own_after, opp_after;
  std::vector<std::string> effects = {};
  std::vector<s32> card_sounds = {};  // besides the flashes' own
  std::vector<s32> sounds = {};       // the front end's
  std::string info = "";              // the last information message: "36 card for player"
  std::vector<std::string> pending = {};
  // Passed through to the command, and their meaning varies: command 1 takes the card to name as
  // its argument, and CARD_NONE there means that no message appears.
  s32 arg = 0, index = CARD_NONE;
  // Set before the run because commands that queue a follow-up depend on the phase: command 3 in
  // phase 5 queues command 4 for phase 5 itself.
  u16 phase = 3;
  std::function<void(CardGameState *)> before = nullptr;
  std::function<void(CardGameState *)> check = nullptr;
  // Needed where a card must leave the board between calls, as in the repeated sacrifice, which
  // ends once no field card is left.
  bool refresh = false;  // the frame's HP check after every call
};

void e_mark(CardSlot &s) { s.state |= CARD_SLOT_E_MARK; }
void down(CardSlot &s) { s.state |= CARD_SLOT_DOWN; }
CardSlot &opp_b(CardGameState *st, s32 i) { return st->board[1].battle[i]; }
CardSlot &opp_s(CardGameState *st, s32 i) { return st->board[1].standby[i]; }

// Recoveries take from the end, so four of them leave lost 1 2 and build deck 6 5 4 3. Six cards
// let the five of command 23 come out with one left over.
const std::vector<s16> LOST6 = {1, 2, 3, 4, 5, 6};

// clang-format off
const Case CASES[] = {
    {1, "draws one for the card that queued it", Lay{.deck = {1, 2}}, Lay{}, {IDLE}, "hand 2|deck 1", "", {},
     {CARD_SE_DRAW}, {}, "36 23 for 0", {}, 23},
    {1, "draws one without a card to name", Lay{.deck = {1, 2}}, Lay{}, {}, "hand 2|deck 1", "", {}, {CARD_SE_DRAW},
     {}, "", {}, CARD_NONE},
    {2, "queues command 1 for the own Adjust phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 1 in 6 (23, 0)"}},
    {3, "queues the deck search now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 4 in 5 (2, 0)"}, 2, CARD_NONE,
     5},
    {4, "finds the Telma in the deck", Lay{.hand = {1}, .deck = {3, 7, 9}}, Lay{}, {IDLE, O, O, RIGHT, O},
     "hand 1 7|deck 3 9", "", {}, {}, {CARD_SE_REFUSED, CARD_SE_CURSOR, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     nullptr, [](CardGameState *st) { EXPECT_FALSE(st->flags & CARD_FLAG_CARD_MESSAGE); }},
    {4, "is declined at its question", Lay{.deck = {7}}, Lay{}, {IDLE, X}, "deck 7", ""},
    {4, "backs out of the deck list", Lay{.deck = {7}}, Lay{}, {IDLE, O, X}, "deck 7", "", {}, {}, {CARD_SE_CANCEL}},
    {4, "for a CPU player leaves the search to it: it takes card 7", Lay{.deck = {7}}, Lay{}, {IDLE}, "hand 7", "", {}, {}, {},
     "36 0 for 255", {}, 0, CARD_NONE, 3, [](CardGameState *st) { st->flags |= CARD_FLAG_1P_CPU; }},
    {8, "lets the opponent destroy an own standby card, never card 0", Lay{.standby = {{0}, {2}}}, Lay{},
     {IDLE, on(OS, 0, true), on(OS, 1, true), OPP_X, on(OS, 1, true), OPP_O}, "S0 0:1|S1 2:0", "", {}, {},
     {CARD_SE_REFUSED, CARD_SE_CONFIRM, CARD_SE_CANCEL, CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "36 38 for 1", {}, 0,
     CARD_NONE, 3, nullptr, [](CardGameState *st) { EXPECT_EQ(st->cursor.cursorOwner, CARD_NONE); }},
    {10, "brings the JUNK card back into card 60's slot", Lay{}, Lay{.junk = {5, 45}}, {IDLE}, "", "junk 5|B1 45:1",
     {}, {}, {}, "36 60 for 1", {}, 1, 1},
    {10, "with a JUNK entry that holds nothing brings nothing", Lay{}, Lay{.junk = {5}}, {IDLE}, "", "junk 5", {}, {},
     {}, "36 60 for 1", {}, 1, 7},
    {10, "never overwrites a card standing in the slot again", Lay{}, Lay{.junk = {5, 45}, .battle = {{}, {6}}}, {IDLE},
     "", "junk 5 45|B1 6:7", {}, {}, {}, "36 60 for 1", {}, 1, 1},
    {11, "queues 12 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 12 in 5 (0, 0)"}},
    {12, "discards an opponent situation card", Lay{}, Lay{.situation = {120, 121}}, {IDLE, on(PSIT, 1), O}, "",
     "junk 121|sit 0=120", {}, {}, {CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "36 55 for 0"},
    {12, "without an opponent situation card does nothing", Lay{}, Lay{}, {}, "", ""},
    {13, "queues 14 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 14 in 5 (0, 0)"}},
    {14, "puts an opponent battlefield card down", Lay{}, Lay{.battle = {{5}}}, {IDLE, on(PB, 0), O}, "", "B0 5:6 d",
     {}, {},
     {CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "36 58 for 0"},
    {15, "queues 16 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 16 in 5 (0, 0)"}},
    {16, "sends an opponent battlefield card to its first free standby slot", Lay{},
     Lay{.battle = {{5}}, .standby = {{1}}}, {IDLE, on(PB, 0), O}, "", "S0 1:2|S1 5:6", {}, {},
     {CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "36 62 for 0"},
    {16, "with the opponent's standby area full does nothing", Lay{},
     Lay{.battle = {{5}}, .standby = {{1}, {2}, {3}, {4}}}, {}, "", "B0 5:6|S0 1:2|S1 2:3|S2 3:4|S3 4:5"},
    {17, "queues 18 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 18 in 5 (0, 0)"}},
    {18, "makes the opponent throw away a hand card of its choice", Lay{}, Lay{.hand = {30, 31, 32}},
     {IDLE, OPP_RIGHT, OPP_O, OPP_X, OPP_RIGHT, OPP_O, OPP_O, IDLE}, "", "hand 30 31|junk 32", {}, {},
     {CARD_SE_CURSOR, CARD_SE_CONFIRM, CARD_SE_CONFIRM, CARD_SE_CURSOR, CARD_SE_CONFIRM, CARD_SE_CONFIRM},
     "36 135 for 1"},
    {18, "leaves the choice to a CPU opponent: the first card of move type 0 or 1", Lay{}, Lay{.hand = {30, 31, 32}},
     {IDLE}, "", "hand 31 32|junk 30",
     {}, {}, {}, "36 135 for 1", {}, 0, CARD_NONE, 3, [](CardGameState *st) { st->flags |= CARD_FLAG_2P_CPU; }},
    {18, "with the opponent's hand empty does nothing", Lay{}, Lay{}, {}, "", ""},
    {20, "stands an own down card up", Lay{.battle = {{5}, {6}}}, Lay{}, {IDLE, on(OB, 1), X, on(OB, 0)},
     "B0 5:6|B1 6:7",
     "", {}, {}, {CARD_SE_REFUSED, CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { down(st->board[0].battle[0]); }},
    {21, "heals an own card that is no Zovuru to full", Lay{.battle = {{4}, {5}}}, Lay{}, {IDLE, on(OB, 0), on(OB, 1)},
     "B0 4:5|B1 5:6", "", {"0 10 @0B1", "0 12 4 @0B1"}, {}, {CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0,
     CARD_NONE, 3, [](CardGameState *st) { st->board[0].battle[1].entry[0].hp = 2; }},
    {22, "heals the own battlefield by 3", Lay{.battle = {{5}, {4}}}, Lay{}, {}, "B0 5:5|B1 4:2", "",
     {"0 10 @0B0", "0 12 3 @0B0"}, {}, {}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { st->board[0].battle[0].entry[0].hp = st->board[0].battle[1].entry[0].hp = 2; }},
    {23, "shows 5 and recovers five cards", Lay{.lost = LOST6}, Lay{}, {IDLE, IDLE, IDLE, IDLE},
     "deck 6 5 4 3 2|lost 1",
     "", {"0 12 5", "0 10", "0 10", "0 10", "0 10", "0 10"}},
    {24, "with only card 0 on the field shows no number and recovers one card", Lay{.lost = {1, 2}, .standby = {{0}}},
     Lay{}, {}, "deck 2|lost 1|S0 0:1", "", {"0 10"}},
    {24, "recovers one card per field card above card 0", Lay{.lost = LOST6, .battle = {{5}}, .standby = {{0}, {3}}},
     Lay{}, {IDLE}, "deck 6 5|lost 1 2 3 4|B0 5:6|S0 0:1|S1 3:4", "", {"0 12 2", "0 10", "0 10"}},
    {25, "sends an opponent battlefield card to the standby area", Lay{}, Lay{.battle = {{5}}}, {IDLE, on(PB, 0)}, "",
     "S0 5:6", {}, {}, {CARD_SE_CONFIRM}},
    {26, "sends an opponent battlefield card to the standby area", Lay{}, Lay{.battle = {{}, {6}}, .standby = {{1}}},
     {IDLE, on(PB, 1)}, "", "S0 1:2|S1 6:7", {}, {}, {CARD_SE_CONFIRM}},
    {27, "takes 2 hp from an opponent battlefield card", Lay{}, Lay{.battle = {{5}}}, {IDLE, on(PB, 0)}, "", "B0 5:4",
     {"1 10 @1B0", "1 13 2 @1B0"}, {}, {CARD_SE_CONFIRM}},
    {28, "takes 2 hp, not below 0", Lay{}, Lay{.battle = {{1}}}, {IDLE, on(PB, 0)}, "", "B0 1:0",
     {"1 10 @1B0", "1 13 2 @1B0"}, {}, {CARD_SE_CONFIRM}},
    {29, "recovers the hand attackers' power and skips the next Battle phase", Lay{.lost = LOST6, .battle = {{4}, {5}}},
     Lay{}, {IDLE, IDLE, IDLE, IDLE}, "deck 6 5 4 3|lost 1 2|B0 4:5|B1 5:6", "",
     {"0 10", "0 12 1", "0 10", "0 12 1", "0 10", "0 12 1", "0 10", "0 12 1"}, {}, {}, "", {}, 0, CARD_NONE, 3,
     nullptr, [](CardGameState *st) { EXPECT_EQ(st->battleSkip2, 1); }},
    {29, "without a hand attacker still recovers one card", Lay{.lost = {1}, .battle = {{5}}}, Lay{}, {IDLE},
     "deck 1|B0 5:6", "", {"0 10", "0 12 1"}, {}, {}, "", {}, 0, CARD_NONE, 3, nullptr,
     [](CardGameState *st) { EXPECT_EQ(st->battleSkip2, 1); }},
    {30, "draws two", Lay{.deck = {1, 2, 3}}, Lay{}, {IDLE, IDLE}, "hand 3 2|deck 1", "", {},
     {CARD_SE_DRAW, CARD_SE_DRAW}},
    {31, "takes two back from the LOST pile", Lay{.lost = {1, 2, 3}}, Lay{}, {IDLE, IDLE}, "hand 3 2|lost 1", ""},
    {32, "takes a card from the top five of the deck", Lay{.deck = {1, 2, 3, 4, 5, 6, 7}}, Lay{}, {RIGHT, O},
     "hand 4|deck 1 2 6 5 3 7", "", {}, {}, {CARD_SE_CURSOR, CARD_SE_CONFIRM}},
    {32, "with an empty deck finishes on confirm without a card", Lay{}, Lay{}, {IDLE, O}, "", ""},
    {33, "discards an opponent situation card", Lay{}, Lay{.situation = {120}}, {IDLE, on(PSIT, 0)}, "", "junk 120",
     {}, {},
     {CARD_SE_CONFIRM}},
    {34, "destroys an E-marked opponent standby card", Lay{}, Lay{.situation = {120, 121}, .standby = {{2}, {3}}},
     {IDLE, on(PS, 1), on(PSIT, 1), on(PS, 0)}, "", "sit 0=120 1=121|S0 2:0 e|S1 3:4", {}, {},
     {CARD_SE_REFUSED, CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) {
       // Standby slot 0 and situation entry 0 are marked, slot 1 and entry 1 are not. The script
       // confirms on the two unmarked cells first and is refused twice, then takes the marked
       // standby card.
       e_mark(opp_s(st, 0));
       st->board[1].situationFlags[0] = 1;
     }},
    {34, "discards an E-marked opponent situation card", Lay{}, Lay{.situation = {120, 121}}, {IDLE, on(PSIT, 0)}, "",
     "junk 120|sit 1=121", {}, {}, {CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { st->board[1].situationFlags[0] = 1; }},
    {35, "destroys a down opponent Zovuru", Lay{}, Lay{.battle = {{4}, {9}}}, {IDLE, on(PB, 1), on(PB, 0)}, "",
     "B0 4:0 d|B1 9:10", {"1 10 @1B0"}, {}, {CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { down(opp_b(st, 0)); }},
    {36, "destroys an E-marked opponent standby card of bit 0", Lay{}, Lay{.standby = {{5}, {6}}},
     {IDLE, on(PS, 1), on(PS, 0)}, "", "S0 5:0 e|S1 6:7 e", {}, {}, {CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0,
     CARD_NONE, 3,
     [](CardGameState *st) {
       // Both cards carry the mark, so the refusal of card 6 can come only from its missing type
       // bit 0, and card 5 is the one accepted.
       e_mark(opp_s(st, 0));
       e_mark(opp_s(st, 1));
     }},
    {37, "raises the own shield", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {}, 0, CARD_NONE, 3, nullptr,
     [](CardGameState *st) { EXPECT_EQ(st->board[0].shield, 1); }},
    {38, "holds the own bit-1 cards at hp 1 and queues 39 for the opponent's Adjust phase",
     Lay{.battle = {{1}, {5}}}, Lay{}, {}, "B0 1:1 x|B1 5:6", "", {"0 10 @0B0"}, {}, {}, "", {"0: 39 in 13 (0, 0)"}},
    {39, "discards the own bit-1 cards still standing, six paid for each", Lay{.battle = {{6}, {1}, {5}}},
     Lay{.deck = {1, 2, 3, 4, 5, 6, 7, 8}}, {IDLE}, "junk 6|B1 1:0|B2 5:6", "deck 1 2|lost 8 7 6 5 4 3",
     {"0 11 6", "0 5"}, {}, {}, "36 101 for 0", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { st->board[0].battle[1].entry[0].hp = 0; }},
    {39, "without a bit-1 card does nothing", Lay{.battle = {{5}}}, Lay{.deck = {1}}, {}, "B0 5:6", "deck 1"},
    {40, "destroys every battlefield card of bit 2 or 3, each showing its own loss", Lay{.battle = {{4}, {2}, {5}}},
     Lay{.battle = {{9}}}, {}, "B0 4:0|B1 2:0|B2 5:6", "B0 9:0",
     {"0 10 @0B0", "0 13 5 @0B0", "0 10 @0B1", "0 13 3 @0B1", "1 10 @1B0", "1 13 10 @1B0"}, {CARD_SE_HIT}},
    {41, "throws an opponent card's weapon 44 away, leaving the wait", Lay{}, Lay{.battle = {{5, 44}}},
     {IDLE, on(PB, 0)}, "", "junk 44|B0 5:6", {"1 10 @1B0"}, {}, {CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { opp_b(st, 0).wait = 9; }, [](CardGameState *st) { EXPECT_EQ(opp_b(st, 0).wait, 9); }},
    {41, "throws an opponent card's weapons away and resets its wait", Lay{}, Lay{.standby = {{6, 40, 41}, {7}}},
     {IDLE, on(PS, 1), on(PS, 0)}, "", "junk 40 41|S0 6:7|S1 7:8", {"1 10 @1S0"}, {},
     {CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { opp_s(st, 0).wait = opp_s(st, 0).waitReload = 9; },
     [](CardGameState *st) {
       // Losing weapons 40 and 41 puts the wait and its reload value from 9 back to 1 and leaves
       // the emptied entry without HP; with weapon 44 in the case before, the wait stays at 9.
       EXPECT_EQ(opp_s(st, 0).wait, 1);
       EXPECT_EQ(opp_s(st, 0).waitReload, 1);
       EXPECT_EQ(opp_s(st, 0).entry[1].hp, 0);
     }},
    {42, "throws every weapon away, standby slots first, a flash for each", Lay{.battle = {{5, 44}}},
     Lay{.standby = {{6, 40, 41}}}, {}, "junk 44|B0 5:6", "junk 40 41|S0 6:7", {"1 10 @1S0", "1 10 @1S0", "0 10 @0B0"},
     {CARD_SE_FLASH}},
    {43, "takes a weapon-kin battle card from the JUNK pile", Lay{.junk = {5, 44, 47}}, Lay{}, {O, X, RIGHT, O},
     "hand 44|junk 5 47", "", {}, {}, {CARD_SE_REFUSED, CARD_SE_REFUSED, CARD_SE_CURSOR, CARD_SE_CONFIRM}},
    {44, "takes two cards of bit 0 from the JUNK pile", Lay{.junk = {5, 6, 10}}, Lay{}, {O, O, RIGHT, O},
     "hand 5 10|junk 6", "", {}, {}, {CARD_SE_CONFIRM, CARD_SE_REFUSED, CARD_SE_CURSOR, CARD_SE_CONFIRM}},
    {45, "doubles an own battlefield card that may double", Lay{.battle = {{41}, {5}}}, Lay{},
     {IDLE, on(OB, 0), on(OB, 1)},
     "B0 41:6|B1 5:6", "", {"0 10 @0B1"}, {}, {CARD_SE_REFUSED, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3, nullptr,
     [](CardGameState *st) { EXPECT_EQ(st->board[0].battle[1].entry[0].doubling, 1); }},
    {46, "puts the JUNK pile's top card into the first free situation entry", Lay{.junk = {5, 125}, .situation = {120}},
     Lay{}, {}, "junk 5|sit 0=120 1=125", "", {}, {}, {}, "", {}, 0, CARD_NONE, 3, nullptr,
     [](CardGameState *st) { EXPECT_EQ(st->board[0].situationLife[1], 6); }},
    {47, "sacrifices a card for four recoveries and ends with no field card left",
     Lay{.lost = LOST6, .battle = {{5}}}, Lay{}, {IDLE, on(OB, 0), O}, "deck 6 5 4 3|lost 1 2|junk 5", "",
     {"0 10", "0 12 1", "0 10", "0 12 1", "0 10", "0 12 1", "0 10", "0 12 1"}, {CARD_SE_FLASH},
     {CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3, nullptr, nullptr, true},
    {47, "ends when the player cancels", Lay{.battle = {{5}}}, Lay{}, {IDLE, on(OB, 0), X, IDLE, X}, "B0 5:6", "",
     {}, {},
     {CARD_SE_CONFIRM, CARD_SE_CANCEL, CARD_SE_CANCEL}},
    {48, "takes 1 hp from every field card, not below 0", Lay{.standby = {{2}}},
     Lay{.battle = {{1}}, .standby = {{0}}}, {}, "S0 2:2", "B0 1:1|S0 0:0",
     {"0 10 @0S0", "0 13 1 @0S0", "1 10 @1S0", "1 13 1 @1S0", "1 10 @1B0", "1 13 1 @1B0"}, {CARD_SE_HIT}, {}, "", {},
     0, CARD_NONE, 3, [](CardGameState *st) { opp_s(st, 0).entry[0].hp = 0; }},
    {49, "puts an opponent field card down", Lay{}, Lay{.standby = {{2}}}, {IDLE, on(PS, 0)}, "", "S0 2:3 d",
     {"1 10 @1S0"},
     {}, {CARD_SE_CONFIRM}},
    {50, "takes 1 hp from an opponent field card", Lay{}, Lay{.battle = {{5}}}, {IDLE, on(PB, 0)}, "", "B0 5:5",
     {"1 10 @1B0", "1 13 1 @1B0"}, {}, {CARD_SE_CONFIRM}},
    {51, "clears both boards, each loss shown over its own card",
     Lay{.situation = {120}, .battle = {{5}}, .standby = {{2}}}, Lay{.situation = {121}, .battle = {{6}}}, {},
     "junk 120|B0 5:0|S0 2:0", "junk 121|B0 6:0",
     {"0 10 @0S0", "0 13 3 @0S0", "0 10 @0B0", "0 13 6 @0B0", "1 10 @1B0", "1 13 7 @1B0"},
     {CARD_SE_HIT}},
    {52, "exchanges the opponent's front and back rows", Lay{}, Lay{.battle = {{5}, {6}, {}, {8}}}, {}, "",
     "B1 8:9|B2 5:6|B3 6:7"},
    {53, "puts the opponent's back row down", Lay{}, Lay{.battle = {{5}, {6}, {7}}}, {}, "", "B0 5:6|B1 6:7|B2 7:8 d",
     {"1 10 @1B2"}},
    {55, "stands an own down card up", Lay{.standby = {{2}}}, Lay{}, {IDLE, on(OS, 0)}, "S0 2:3", "", {}, {},
     {CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3, [](CardGameState *st) { down(st->board[0].standby[0]); }},
    {56, "replaces a plain battle card by a JUNK card, keeping its hp", Lay{.junk = {10, 15}, .battle = {{5}}}, Lay{},
     {IDLE, on(OB, 0), O, O, O}, "junk 15 5|B0 10:2", "", {}, {},
     {CARD_SE_CONFIRM, CARD_SE_CONFIRM, CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "", {}, 0, CARD_NONE, 3,
     [](CardGameState *st) { st->board[0].battle[0].entry[0].hp = 2; }},
    {57, "takes 2 hp from an opponent standby card", Lay{}, Lay{.standby = {{6}}}, {IDLE, on(PS, 0)}, "", "S0 6:5",
     {"1 10 @1S0", "1 13 2 @1S0"}, {}, {CARD_SE_CONFIRM}},
    {58, "queues command 1 for the own Adjust phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 1 in 6 (24, 0)"}},
    {60, "queues 61 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 61 in 5 (0, 0)"}},
    {61, "puts an opponent standby card down", Lay{}, Lay{.standby = {{2}}}, {IDLE, on(PS, 0), O}, "", "S0 2:3 d",
     {}, {},
     {CARD_SE_CONFIRM, CARD_SE_CONFIRM}, "36 61 for 0"},
    {62, "queues 63 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 63 in 5 (0, 0)"}},
    {63, "puts every field card down", Lay{.battle = {{5}}}, Lay{.standby = {{2}}}, {IDLE}, "B0 5:6 d", "S0 2:3 d", {},
     {}, {}, "36 29 for 0"},
    {64, "queues 65 for the own Battle phase", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 65 in 5 (0, 0)"}},
    {65, "returns every bit-1 battlefield card to its owner's hand", Lay{.battle = {{1}, {5}}}, Lay{.battle = {{6}}},
     {IDLE}, "hand 1|B1 5:6", "hand 6", {}, {}, {}, "36 57 for 0"},
    {65, "without a bit-1 battlefield card does nothing", Lay{.battle = {{5}}}, Lay{}, {}, "B0 5:6", ""},
    {66, "queues 67 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 67 in 3 (1, 0)"}, 1},
    {67, "makes the owner of card 22 pay one", Lay{}, Lay{.deck = {1, 2}}, {IDLE}, "", "deck 1|lost 2", {}, {}, {},
     "36 22 for 1", {}, 1},
    {68, "queues 8 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 8 in 3 (-1, -1)"}},
    {69, "queues 70 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 70 in 3 (2, 0)"}, 2},
    {70, "destroys card 59's destroyer and makes its owner pay four", Lay{.deck = LOST6, .battle = {{}, {5}}}, Lay{},
     {}, "deck 1 2|lost 6 5 4 3|B1 5:0", "", {"1 5", "1 13 4"}, {CARD_SE_HIT, CARD_SE_HIT}, {}, "36 59 for 1", {}, 1},
    {71, "queues 72 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 72 in 3 (3, 0)"}, 3},
    {72, "names card 81 to the opponent", Lay{}, Lay{}, {IDLE}, "", "", {}, {}, {}, "36 81 for 1"},
    {73, "queues 74 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 74 in 3 (1, 0)"}, 1},
    {74, "sweeps the opponent's field from a slot, sparing the shielded",
     Lay{.battle = {{}, {5}}}, Lay{.battle = {{6}, {1, 47}}, .standby = {{2}, {3, 44}}}, {}, "B1 5:6",
     "B0 6:6|B1 1+47:2|S0 2:2|S1 3+44:4", {"0 4 @0B1>1S0", "0 14 1 @1S0", "0 4 @0B1>1B0", "0 11 1 @1B0"},
     {CARD_SE_HIT}, {}, "", {}, 1, CARD_NONE, 3, nullptr,
     [](CardGameState *st) {
       // A hit standby card gets a delay of 25 before its loss is settled, while the battlefield
       // card carrying 47 is spared and gets none. Card 3, carrying 44, keeps its 4 HP in the same
       // way.
       EXPECT_EQ(opp_s(st, 0).entry[0].hpDelay, 25);
       EXPECT_EQ(opp_b(st, 1).entry[0].hpDelay, 0);
     }},
    {75, "queues 76 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 76 in 3 (1, 0)"}, 1},
    {76, "lets the owner of card 129 draw one", Lay{}, Lay{.deck = {1}}, {IDLE}, "", "hand 1", {}, {CARD_SE_DRAW}, {},
     "36 129 for 1", {}, 1},
    {77, "holds the own bit-1 cards and queues 78 for the opponent's Adjust phase", Lay{.battle = {{1}}}, Lay{}, {},
     "B0 1:1 x", "", {"0 10 @0B0"}, {}, {}, "", {"0: 78 in 13 (0, 0)"}},
    {78, "discards the own bit-1 cards still standing, four paid for each", Lay{.battle = {{6}}},
     Lay{.deck = {1, 2, 3, 4, 5}}, {IDLE}, "junk 6", "deck 1|lost 5 4 3 2", {"0 11 4", "0 5"}, {}, {}, "36 54 for 0"},
    {79, "queues 80 now", Lay{}, Lay{}, {}, "", "", {}, {}, {}, "", {"0: 80 in 3 (0, 0)"}},
    {80, "names card 100 in one call", Lay{}, Lay{}, {IDLE}, "", "", {}, {}, {}, "36 100 for 0"},
};
// clang-format on

std::string info(const CardGameState *st) {
  // lay() sets infoNo to 0, so a message found here was shown by the command under test, and the
  // empty text means that there was none.
  if (!st->infoNo) return "";
  return std::to_string(st->infoNo) + " " + std::to_string(st->infoCard) + " for " + std::to_string(st->infoPlayer);
}

TEST_F(CardCatalogue, EveryCommandDoesWhatItsCardSays) {
  // Ticks off each command number as it is run. The check at the end fails for a number with no
  // case and no place in the list of idle numbers, so a new command cannot go untested.
  std::vector<bool> seen(CARD_COMMAND_NUMBERS);
  for (const Case &c : CASES) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " " << c.name);
    seen[(size_t)c.command] = true;
    lay(c.own, c.opp);
    st->phase = c.phase;
    // Command 29 sets this to 1 and its two cases look for that 1, so it has to start at 0 every
    // time.
    st->battleSkip2 = 0;
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    if (c.before) c.before(st);
    auto call = [&](const Press &p) {
      if (p.area >= 0) CGPSetCursor(st, p.area, p.index);
      const s32 pad = p.opponent ? 1 : 0;
      // Pressed is set for one call and cleared right after it, as a button newly pressed lasts
      // one frame; left set, it would answer the next question as well.
      st->pad[pad][CARD_PAD_PRESSED] = p.buttons;
      // Player 1 runs the command even when the press comes from the opponent's pad; what changes
      // is the pad it is written to.
      const s32 done = CardPlayCommandPlay(0, c.command, st, c.arg, c.index);
      st->pad[pad][CARD_PAD_PRESSED] = 0;
      if (c.refresh) CGPRefreshFieldHP(st);
      return done;
    };
    s32 done = 0;
    for (size_t k = 0; k < c.script.size(); ++k) {
      done = call(c.script[k]);
      // Finishing before the last press means that the rest of the script was not used, so the
      // case would pass without testing it.
      if (done && k + 1 < c.script.size()) ADD_FAILURE() << "finished at press " << k;
      if (done) break;
    }
    // Runs out messages and repeated steps that need no input, and makes the only calls for a case
    // with an empty script. The limit of 60 keeps a command that does not finish from hanging the
    // test.
    for (s32 idle = 0; !done && idle < 60; ++idle) done = call(IDLE);
    EXPECT_TRUE(done);
    EXPECT_EQ(board(st->board[0]), c.own_after);
    EXPECT_EQ(board(st->board[1]), c.opp_after);
    const std::vector<std::string> shown = effects(st);
    EXPECT_EQ(shown, c.effects);
    const Heard h = heard(shown);
    EXPECT_EQ(h.card, c.card_sounds);
    EXPECT_EQ(h.front, c.sounds);
    EXPECT_EQ(info(st), c.info);
    EXPECT_EQ(pending(st), c.pending);
    if (c.check) c.check(st);
  }
  // The numbers no card or rule starts finish at once with nothing done.
  for (s32 command : {0, 5, 6, 7, 9, 19, 54, 59}) {
    SCOPED_TRACE(command);
    seen[(size_t)command] = true;
    lay(Lay{.deck = {1}, .battle = {{5}}}, Lay{.battle = {{6}}});
    // Must return 1 at the very first call and leave both boards, with a deck and battlefield
    // cards there to change, exactly as laid.
    EXPECT_EQ(CardPlayCommandPlay(0, command, st, 0, CARD_NONE), 1);
    EXPECT_EQ(board(st->board[0]), "deck 1|B0 5:6");
    EXPECT_EQ(board(st->board[1]), "B0 6:7");
    EXPECT_TRUE(effects(st).empty());
  }
  for (s32 command = 0; command < CARD_COMMAND_NUMBERS; ++command) EXPECT_TRUE(seen[(size_t)command]) << command;
}

// One call of `command` for player 1 with `p`; 1 when it finished.
s32 press(CardGameState *st, s32 command, const Press &p, s32 arg = 0, s32 index = CARD_NONE, bool refresh = false) {
  if (p.area >= 0) CGPSetCursor(st, p.area, p.index);
  const s32 pad = p.opponent ? 1 : 0;
  st->pad[pad][CARD_PAD_PRESSED] = p.buttons;
  const s32 done = CardPlayCommandPlay(0, command, st, arg, index);
  st->pad[pad][CARD_PAD_PRESSED] = 0;
  if (refresh) CGPRefreshFieldHP(st);
  return done;
}

TEST_F(CardCatalogue, RepeatedSacrificeTakesThreeCardsInOneUseForTwelveRecoveries) {
  std::vector<s16> lost;
  // Three sacrifices at four recoveries each use 12 of the 14 cards, which leaves 1 and 2 and
  // shows that no thirteenth recovery follows.
  for (s16 k = 1; k <= 14; ++k) lost.push_back(k);
  lay(Lay{.lost = lost, .battle = {{5}, {6}}, .standby = {{2}}}, Lay{});
  // The cells come in another order than the slots, so the JUNK pile 6 2 5 shows that the cards
  // went in as they were chosen.
  for (const Press &cell : {on(OB, 1), on(OS, 0), on(OB, 0)}) {
    SCOPED_TRACE(cell.index);
    EXPECT_EQ(press(st, 47, IDLE, 0, CARD_NONE, true), 0);  // the cells offered
    EXPECT_EQ(press(st, 47, cell, 0, CARD_NONE, true), 0);
    EXPECT_EQ(press(st, 47, O, 0, CARD_NONE, true), 0);  // "Throw away this card?"
    // The nine idle calls cover the four recoveries, and none may finish the command: with field
    // cards left it offers the next choice, and after the third card it ends one call later.
    for (s32 k = 0; k < 9; ++k) ASSERT_EQ(press(st, 47, IDLE, 0, CARD_NONE, true), 0);
  }
  EXPECT_EQ(press(st, 47, IDLE, 0, CARD_NONE, true), 1);  // no field card left
  EXPECT_EQ(board(st->board[0]), "deck 14 13 12 11 10 9 8 7 6 5 4 3|lost 1 2|junk 6 2 5");
  std::vector<std::string> shown = effects(st);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "0 12 1"), 12);
  // Each sacrifice's own sound besides the recoveries' flashes.
  const std::vector<s32> card = heard(shown).card;
  EXPECT_EQ(std::count(card.begin(), card.end(), CARD_SE_FLASH), 3);
}

TEST_F(CardCatalogue, ASweptCardLeftAtMinusOneIsDestroyedByTheNextHpCheck) {
  lay(Lay{.battle = {{5}}}, Lay{.standby = {{1}}});
  st->board[1].standby[0].entry[0].hp = 0;  // hit this Battle phase, not yet checked
  EXPECT_EQ(CardPlayCommandPlay(0, 74, st, 0, CARD_NONE), 1);
  EXPECT_EQ(board(st->board[1]), "S0 1:-1");
  // The check destroys it once its shown hp has caught up.
  for (s32 k = 0; k < 24; ++k) CGPRefreshFieldHP(st);
  EXPECT_EQ(board(st->board[1]), "S0 1:-1");
  // The sweep set a delay of 25: after 24 checks the card still stands at -1, and the 25th moves
  // it to the JUNK pile.
  CGPRefreshFieldHP(st);
  EXPECT_EQ(board(st->board[1]), "junk 1");
  // A second sweep of a card at -1 keeps it there.
  lay(Lay{.battle = {{5}}}, Lay{.standby = {{1}}});
  st->board[1].standby[0].entry[0].hp = CARD_SWEPT_HP;
  CardPlayCommandPlay(0, 74, st, 0, CARD_NONE);
  EXPECT_EQ(board(st->board[1]), "S0 1:-1");
}

TEST_F(CardCatalogue, TheTopOfDeckSearchStartsWhereItsLastUseConfirmed) {
  lay(Lay{.deck = {1, 2, 3, 4, 5, 6, 7}}, Lay{});
  // First use: the third of the top five (deck entry 4, card 5).
  EXPECT_EQ(press(st, 32, RIGHT), 0);
  EXPECT_EQ(press(st, 32, RIGHT), 0);
  EXPECT_EQ(press(st, 32, O), 1);
  EXPECT_EQ(card_rig::pile(st->board[0].hand), (std::vector<s16>{5}));
  // Second use: six cards left, the list from entry 1, position 2 again.
  st->subStep = 0;
  // Six cards are left, so the list begins at entry 1 and position 2 is entry 3. The card is read
  // from the deck because taking one can change the order of the others, as command 32's case
  // shows with 6 5 3 7.
  const s16 third = st->board[0].deck[3];
  EXPECT_EQ(press(st, 32, IDLE), 0);
  EXPECT_EQ(press(st, 32, O), 1);
  EXPECT_EQ(card_rig::pile(st->board[0].hand), (std::vector<s16>{5, third}));
  // A deck of two brings the position back to its last card.
  lay(Lay{.deck = {8, 9}}, Lay{});
  // Position 2 does not exist in a deck of two; it falls back to 1, so a confirm without moving
  // takes card 9.
  EXPECT_EQ(press(st, 32, O), 1);
  EXPECT_EQ(card_rig::pile(st->board[0].hand), (std::vector<s16>{9}));
  // The own hand panel comes with the list unless the details button is
  // held: only then does the hand's size change what is drawn.
  auto drawn_with = [&](std::vector<s16> hand, u16 held) {
    // Counts the entries of one frame. The deck is the same in each use, so a difference in the
    // count can come only from the hand or from the held button.
    card_rig::Drawn drawn;
    card_rig::Recorder rec(drawn);
    lay(Lay{.hand = hand, .deck = {8, 9}}, Lay{});
    st->pad[0][CARD_PAD_HELD] = held;
    press(st, 32, IDLE);
    // lay() does not reset the pad, so the held button has to be let go here.
    st->pad[0][CARD_PAD_HELD] = 0;
    return drawn.entries.size();
  };
  EXPECT_GT(drawn_with({30, 31}, 0), drawn_with({}, 0));
  EXPECT_EQ(drawn_with({30, 31}, CARD_PAD_TRIANGLE), drawn_with({}, CARD_PAD_TRIANGLE));
}

TEST_F(CardCatalogue, Card108NeedsAFreeSituationEntry) {
  // Puts the game in a phase in which the card can be played, so that the full situation row is
  // the reason for the refusal.
  st->phase = card_event_phase(0);
  lay(Lay{.junk = {5, 125}, .situation = {120, 121, 122, 123}}, Lay{});
  EXPECT_EQ(CardPlayCommandCondition(0, 108, st), CARD_COND_UNPLAYABLE);
  // The free entry is in the middle: the new card has to take entry 2 and leave 123 at entry 3.
  lay(Lay{.junk = {5, 125}, .situation = {120, 121, CARD_NONE, 123}}, Lay{});
  EXPECT_EQ(CardPlayCommandCondition(0, 108, st), CARD_COND_OK);
  EXPECT_EQ(CardPlayCommandPlay(0, 46, st, 0, CARD_NONE), 1);
  EXPECT_EQ(board(st->board[0]), "junk 5|sit 0=120 1=121 2=125 3=123");
  EXPECT_EQ(st->board[0].situationLife[2], 6);
  // One past the four entries that board() prints: it must stay empty, so the card was not added
  // at the end.
  EXPECT_EQ(st->board[0].situation[4], CARD_NONE);
  // The top of the JUNK pile must be a situation card.
  lay(Lay{.junk = {125, 5}}, Lay{});
  EXPECT_EQ(CardPlayCommandCondition(0, 108, st), CARD_COND_UNPLAYABLE);
}

TEST_F(CardCatalogue, AQueuedFollowUpRunsInThePhaseItNames) {
  struct Follow {
    s32 player, command;
    // Phases of player 2 are those of player 1 plus 7: the Battle phases are 5 and 12, the Adjust
    // phases 6 and 13. So a follow-up for the own Adjust phase is due in 6 for player 1 and in 13
    // for player 2.
    u16 queued_in, due;
    // Boards are given from the acting player's side: own is the board of player, whichever that
    // is.
    Lay own, opp;
    std::string own_after, opp_after;
    s32 arg = 0;
    // Repeated at every call, so one press has to serve for the choice and for the question after
    // it.
    Press each = IDLE;  // the chooser's pad at every call (cells as player 1 sees them)
  };
  // clang-format off
  const Follow cases[] = {
      {0, 11, 7, 5, Lay{}, Lay{.situation = {120}}, "", "junk 120", 0, on(PSIT, 0)},
      {0, 13, 7, 5, Lay{}, Lay{.battle = {{5}}}, "", "B0 5:6 d", 0, on(PB, 0)},
      {0, 15, 7, 5, Lay{}, Lay{.battle = {{5}}}, "", "S0 5:6", 0, on(PB, 0)},
      {0, 17, 5, 5, Lay{}, Lay{.hand = {30, 31}}, "", "hand 31|junk 30", 0, OPP_O},
      {0, 60, 7, 5, Lay{}, Lay{.standby = {{2}}}, "", "S0 2:3 d", 0, on(PS, 0)},
      {0, 2, 3, 6, Lay{.deck = {1, 2}}, Lay{}, "hand 2|deck 1", ""},
      {1, 58, 10, 13, Lay{.deck = {1, 2}}, Lay{}, "hand 2|deck 1", ""},
      {0, 38, 2, 13, Lay{.battle = {{6}, {5}}}, Lay{.deck = {1, 2, 3, 4, 5, 6, 7}}, "junk 6|B1 5:6",
       "deck 1|lost 7 6 5 4 3 2"},
      {1, 77, 13, 6, Lay{.battle = {{6}}}, Lay{.deck = {1, 2, 3, 4, 5}}, "junk 6", "deck 1|lost 5 4 3 2"},
      {0, 62, 3, 5, Lay{.battle = {{5}}}, Lay{.battle = {{6}}}, "B0 5:6 d", "B0 6:7 d"},
      {1, 64, 9, 12, Lay{.battle = {{6}}}, Lay{.battle = {{1}, {5}}}, "hand 6", "hand 1|B1 5:6"},
      {0, 66, 5, 5, Lay{}, Lay{.deck = {1, 2}}, "", "deck 1|lost 2", 1},
      {0, 73, 5, 5, Lay{.battle = {{5}}}, Lay{.standby = {{2}}}, "B0 5:6", "S0 2:2"},
      {1, 75, 12, 12, Lay{.deck = {3}}, Lay{.deck = {4}}, "hand 3", "deck 4", 1},
      {0, 79, 6, 6, Lay{}, Lay{}, "", ""},
  };
  // clang-format on
  for (const Follow &c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " for player " << c.player + 1);
    lay(c.own, c.opp, c.player);
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    st->phase = c.queued_in;
    if (c.command == 38 || c.command == 77) st->board[c.player].battle[0].entry[0].hp = 7;
    ASSERT_EQ(CardPlayCommandPlay(c.player, c.command, st, c.arg, CARD_NONE), 1);
    ASSERT_EQ(CardPlayCommandCheck(c.due, st->commandWork[c.player]), 1);
    st->phase = c.due;
    // The follow-up is a command of its own and must start at its first step.
    st->subStep = 0;
    // Plays the due phase until its queue is empty; the limit of 80 calls leaves a stuck command
    // in the queue, where the check after the loop reports it.
    for (s32 k = 0; k < 80 && CardPlayCommandCheck(c.due, st->commandWork[c.player]); ++k) {
      if (c.each.area >= 0) CGPSetCursor(st, c.each.area, c.each.index);
      // The opponent flag is relative to the acting player, so for player 2 it means pad 0.
      st->pad[c.each.opponent ? c.player ^ 1 : c.player][CARD_PAD_PRESSED] = c.each.buttons;
      // The Battle phases have an entry point of their own, which is told the player; the other
      // phases go through one that takes the phase alone.
      if (c.due == 5 || c.due == 12)
        CardPlayCommandBattleExecute(c.player, c.due, st);
      else
        CardPlayCommandExecute(c.due, st);
      st->pad[0][CARD_PAD_PRESSED] = st->pad[1][CARD_PAD_PRESSED] = 0;
    }
    EXPECT_EQ(CardPlayCommandCheck(c.due, st->commandWork[c.player]), 0);
    EXPECT_EQ(board(st->board[c.player]), c.own_after);
    EXPECT_EQ(board(st->board[c.player ^ 1]), c.opp_after);
  }
}

TEST_F(CardCatalogue, TheForcedDiscardShowsTheOpponentsHandWithItsQuestion) {
  lay(Lay{}, Lay{.hand = {30, 31}});
  EXPECT_EQ(press(st, 18, IDLE), 0);
  // The hand panel draws the hand's cards: more of them, more entries.
  auto frame = [&](const Press &p) {
    card_rig::Drawn drawn;
    card_rig::Recorder rec(drawn);
    press(st, 18, p);
    return drawn;
  };
  const card_rig::Drawn two = frame(IDLE);
  EXPECT_EQ(two.at(143, 213), (std::vector<std::string>{"Select card to discard."}));
  st->board[1].hand[2] = 32;
  EXPECT_GT(frame(IDLE).entries.size(), two.entries.size());
  // Chosen: the question replaces the list.
  EXPECT_TRUE(frame(OPP_O).at(143, 213).size() == 1);
  EXPECT_TRUE(frame(IDLE).at(143, 213).empty());
  EXPECT_EQ(st->subStep, 2);
}

TEST_F(CardCatalogue, TheBattlesStartersQueueTheirFollowUpsForTheAttackersNextStep) {
  struct Start {
    const char *name;
    Lay own, opp;  // player 1 attacks from slot 2, player 2's slot 1 falls
    std::vector<std::string> pending;
    // HP expected after the starters have run: 0 for a fallen card, 1 for card 3, which card 81
    // keeps on the board.
    s8 victim_hp = 0;
  };
  // clang-format off
  const Start cases[] = {
      {"card 22: its owner is named", Lay{}, Lay{.battle = {{}, {22}}}, {"0: 67 in 5 (1, 0)"}},
      {"card 38", Lay{}, Lay{.battle = {{}, {38}}}, {"0: 8 in 5 (-1, -1)"}},
      {"card 59: the destroying slot", Lay{}, Lay{.battle = {{}, {59}}}, {"0: 70 in 5 (2, 0)"}},
      {"card 60: back from the JUNK pile at the attacker's Adjust phase", Lay{},
       Lay{.junk = {7, 5}, .battle = {{}, {60}}}, {"0: 10 in 6 (1, 1)"}},
      {"card 3 kept by card 81", Lay{}, Lay{.battle = {{81}, {3}}}, {"0: 72 in 5 (1, 0)"}, 1},
      {"a bit-1 card with card 129 on both sides: each side draws", Lay{.situation = {129}},
       Lay{.situation = {129}, .battle = {{}, {1}}}, {"0: 76 in 5 (0, 0)", "0: 76 in 5 (1, 0)"}},
  };
  // clang-format on
  for (const Start &c : cases) {
    SCOPED_TRACE(c.name);
    lay(c.own, c.opp);
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    st->phase = 5;
    CardSlot &victim = st->board[1].battle[1];
    // The fall is set up by hand: HP 0 and the card not yet taken off the slot.
    victim.entry[0].hp = 0;
    // The attacker's slot number 2 matters for card 59, whose destroyer is later found through it:
    // the queued 70 carries 2 as its argument.
    CGPBAEsub(0, st, 2, &st->board[0].battle[2], &victim);
    EXPECT_EQ(pending(st), c.pending);
    EXPECT_EQ(victim.entry[0].hp, c.victim_hp);
    // Counts just the follow-ups due in phase 5. Card 60's is queued for phase 6 and gives 0,
    // while card 129 on both sides gives 2.
    EXPECT_EQ(CardPlayCommandCheck(5, st->commandWork[0]),
              (s32)std::count_if(c.pending.begin(), c.pending.end(),
                                 [](const std::string &p) { return p.find(" in 5 ") != std::string::npos; }));
  }
  // The attacker's card 0 and card 32 name their own slot.
  lay(Lay{.battle = {{}, {}, {0}}}, Lay{.battle = {{}, {5}}});
  for (auto &list : st->commandWork)
    for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
  st->board[1].battle[1].entry[0].hp = 0;
  // Here the attacker's own card starts the follow-up. The phase is still 5 from the loop, since
  // lay() leaves it, so command 4 is due at once, with the attacker's slot 2 as its argument.
  CGPBattleAfterEffect(0, st, 1, 2, &st->board[0].battle[2], &st->board[1].battle[1], nullptr);
  EXPECT_EQ(pending(st), (std::vector<std::string>{"0: 4 in 5 (2, 0)"}));
}

}  // namespace
