// The CPU opponent: its decks from deckdata.dat and their move types, the
// board evaluators, the finishing-blow score, the phase hooks' pacing and a
// whole match against a human.
#include "game1/cardgame/card_cpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_set.h"
#include "game1/cardgame/card_turn.h"
#include "support/capture.h"
#include "tests/game1/cardgame/card_match_rig.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

// deckdata.dat: record n named "Deck n", its thresholds, 40 ids and their
// move types. Deck 0: cards 5, 6, 7, 8, 9 of types 0, 1, 2, 4 and 7, the
// rest card 20 of type 0, thresholds never met; deck 1: thresholds all 0;
// deck 2: one class-0 card or a total of 99; deck 3: a name of 32 bytes.
std::string deck_file(size_t bytes = CARD_CPU_DECK_FILE_BYTES) {
  // The whole file is built first and cut to the wanted size at the end, so a short file differs
  // from the good one in its length alone.
  std::string f(CARD_CPU_DECK_FILE_BYTES, '\0');
  for (s32 n = 0; n < CARD_CPU_DECKS; ++n) {
    char *r = &f[(size_t)(CARD_CPU_DECK_BYTES * n)];
    snprintf(r, 32, "Deck %d", n);
    // Six threshold bytes follow the 32 bytes of the name. Ids start at 48 and types at 88, 40
    // bytes each, which fills the record to 128; 48 records make 6144 bytes.
    for (s32 i = 0; i < 6; ++i) r[32 + i] = (char)(n == 1 ? 0 : n == 2 ? (i == 0 ? 1 : i == 5 ? 99 : 0) : 99);
    const u8 ids[5] = {5, 6, 7, 8, 9}, types[5] = {0, 1, 2, 4, 7};
    for (s32 i = 0; i < CARD_PILE; ++i) {
      r[48 + i] = (char)(i < 5 ? ids[i] : 20);
      r[88 + i] = (char)(i < 5 ? types[i] : 0);
    }
  }
  // The name fills its field without a closing zero, and the threshold byte 99 comes right behind
  // it. A reader that looked for the end of the string would run on into the thresholds.
  memset(&f[3 * CARD_CPU_DECK_BYTES], 'N', CARD_CPU_DECK_NAME);
  f.resize(bytes);
  return f;
}

// Shared by the deck, hook and match tests, and the base of the evaluator fixture, which swaps in
// its own card table. Both sides use CPU deck 0 until a test changes cpuDeck.
class CardCpu : public testing::Test {
 protected:
  void SetUp() override { start(deck_file()); }
  void TearDown() override { card_rig::stop(); }
  // May be called again within a test to begin anew with another file or card table; it renews st
  // as well.
  void start(const std::string &file, const zt::CardDat &cards = card_rig::rules_cards()) {
    std::vector<zt::ArcFile> extra;
    // With no bytes given, the entry is not added at all, so the deck data is missing and not
    // merely short.
    if (!file.empty()) extra.push_back({"carddata/deckdata/deckdata.dat", file});
    st = &card_rig::rules(cards, extra);
    // Has to follow rules(), which provides the data that the decks are read from.
    InitCpuDeck();
    st->cpuDeck[0] = st->cpuDeck[1] = 0;
  }
  CardGameState *st = nullptr;
};

TEST_F(CardCpu, DeckDataOneTable) {
  struct Case {
    const char *what;
    u8 deck;
    Lay own, opp;
    // The listed move type comes from GetDeckData, the one fitted to the board from
    // GetDeckDataAdjust.
    s32 card, type, adjusted;
  };
  // An empty opposing field turns every real card's type into 3, even that of an unlisted card; a
  // single standby card is enough for the field not to count as empty. Otherwise met thresholds
  // raise type 0 to 2 and type 1 to 3, while type 2 stays. Most cases therefore lay card 1
  // opposite, to keep the first rule out of the way.
  const Case cases[] = {
      {"a card not in the list", 0, Lay{}, Lay{.battle = {{1}}}, 50, 0, 0},
      {"a card not in the list, the opponent's field empty", 0, Lay{}, Lay{}, 50, 0, 3},
      {"type 0", 0, Lay{}, Lay{.battle = {{1}}}, 5, 0, 0},
      {"type 1", 0, Lay{}, Lay{.standby = {{1}}}, 6, 1, 1},
      {"type 2 with the opponent's field empty", 0, Lay{}, Lay{}, 7, 2, 3},
      {"type 4 with the opponent's field empty", 0, Lay{}, Lay{}, 8, 4, 3},
      {"a type above 4 reads as 0", 0, Lay{}, Lay{.battle = {{1}}}, 9, 0, 0},
      {"no card", 0, Lay{}, Lay{}, -1, 0, 0},
      {"thresholds all 0: type 0 becomes 2", 1, Lay{}, Lay{.battle = {{1}}}, 5, 0, 2},
      {"thresholds all 0: type 1 becomes 3", 1, Lay{}, Lay{.battle = {{1}}}, 6, 1, 3},
      {"thresholds all 0: type 2 stays", 1, Lay{}, Lay{.battle = {{1}}}, 7, 2, 2},
      {"one class-0 card meets deck 2's", 2, Lay{.battle = {{5}}}, Lay{.battle = {{1}}}, 6, 1, 3},
      {"a class-1 card does not", 2, Lay{.battle = {{6}}}, Lay{.battle = {{1}}}, 6, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    card_rig::lay(st->board[1], c.own);
    card_rig::lay(st->board[0], c.opp);
    st->cpuDeck[1] = c.deck;
    EXPECT_EQ(GetDeckData(1, st, c.card), c.type);
    EXPECT_EQ(GetDeckDataAdjust(1, st, c.card), c.adjusted);
  }
  card_rig::lay(st->board[1], Lay{});
  st->cpuDeck[1] = 1;
  // This is the threshold test behind the raised types: deck 1 passes with no card at all, deck 0
  // asks for 99 and fails.
  EXPECT_EQ(CheckGeneration(1, st), 1) << "thresholds all 0: even an empty field";
  st->cpuDeck[1] = 0;
  EXPECT_EQ(CheckGeneration(1, st), 0);
  EXPECT_STREQ(EnemyDeckListStr[2], "Deck 2");
  EXPECT_EQ(std::string(EnemyDeckListStr[3]), std::string(32, 'N')) << "cut at its 32 bytes";
  s16 deck[CARD_PILE];
  CardCopyRom2Deck(deck, 0);
  EXPECT_EQ(deck[0], 5);
  // The last of the 40 places holds the filler card, which shows that the copy runs to the end of
  // the list.
  EXPECT_EQ(deck[39], 20);
  // A deck index outside the 48 uses deck 0 and says so once.
  zt::StderrCapture err;
  // Two lookups follow but one message is expected, so the report must not be repeated on every
  // call. The answer 4 is card 8's type in deck 0.
  st->cpuDeck[1] = 200;
  EXPECT_EQ(GetDeckData(1, st, 8), 4);
  EXPECT_EQ(GetDeckData(1, st, 8), 4);
  EXPECT_EQ(zt::occurrences(err.take(), "cardgame: CPU deck 200 does not exist: deck 0 is used"), 1u);
}

// One missing byte is enough to reject the whole file: all 48 decks stay empty, not just the last
// one, and lookups fall back to type 0 instead of reading through a null deck.
TEST_F(CardCpu, AShortOrMissingDeckFileLeavesEveryDeckEmpty) {
  for (const std::string &file : {deck_file(CARD_CPU_DECK_FILE_BYTES - 1), std::string()}) {
    card_rig::stop();
    // The capture has to stand before start, because the message is written while the decks are
    // read.
    zt::StderrCapture err;
    start(file);
    const std::string log = err.take();
    EXPECT_NE(log.find("cardgame: deckdata\\deckdata.dat is "), std::string::npos) << log;
    EXPECT_NE(log.find("not 6144: no CPU deck"), std::string::npos) << log;
    for (s32 n = 0; n < CARD_CPU_DECKS; ++n) {
      EXPECT_EQ(EnemyDeckLst[n], nullptr);
      EXPECT_EQ(EnemyDeckListStr[n], nullptr);
    }
    s16 deck[CARD_PILE];
    CardCopyRom2Deck(deck, 0);
    EXPECT_EQ(deck[0], CARD_NONE);
    EXPECT_EQ(GetDeckData(1, st, 5), 0);
    // Without a card on the opposing field the adjusted type would be 3 and would hide what an
    // empty deck gives.
    card_rig::lay(st->board[0], Lay{.battle = {{1}}});
    EXPECT_EQ(GetDeckDataAdjust(1, st, 5), 0);
  }
}

// ---- Evaluators ----

// Cards of the rules' table: attack type 1 + k mod 4, so 1, 5, 13, 17, 21
// are ballistic, 3, 7, 39 homing, 6 spread, 0, 4, 8 hand attackers; card 2
// attacks by hand, card 14 is ballistic.
zt::CardDat eval_cards() {
  zt::CardDat d = card_rig::rules_cards();
  // Pairs of card id and attack power. The sums expected in the evaluator tests are made of these,
  // so changing one here changes several expected values.
  const std::pair<int, int> atk[] = {{1, 5},  {5, 4}, {13, 4}, {17, 3}, {21, 1}, {4, 9}, {3, 6},
                                     {25, 9}, {0, 2}, {6, 3},  {2, 2},  {8, 7},  {12, 7}};
  for (auto [id, a] : atk) d.cards[(size_t)id].atk = (uint8_t)a;
  d.cards[2].attackType = CARD_ATTACK_HAND;  // one of the penetrating hand attackers
  d.cards[14].attackType = CARD_ATTACK_BALLISTIC;
  d.cards[14].atk = 2;
  return d;
}

// Keeps the deck file of the base fixture and replaces the card table, so powers and attack types
// are known for each card laid.
class CardCpuEval : public CardCpu {
 protected:
  void SetUp() override { start(deck_file(), eval_cards()); }
};

TEST_F(CardCpuEval, EvaluatorsOneTable) {
  struct Case {
    const char *what;
    Lay own, opp;
    // Runs after both sides are laid, to set waits; may be null when the cards are used as they
    // stand.
    std::function<void(CardGameState *)> before;
    std::function<s32(CardGameState *)> eval;
    s32 want;
  };
  // CheckEnemyAttack sees ballistic powers 5, 4, 4, 3 and 1 and drops the 1; hand attacker 4 does
  // not count despite its power of 9, nor does waiting card 25. In CheckEnemy12Attack wait 1 still
  // counts and wait 2 does not, so card 1's power of 5 is left out. LvUpCheck gives -1 for no
  // level-up. The Zovuru case packs two answers into one number: 10 means yes for the opponent and
  // no for the own side.
  const Case cases[] = {
      {"the four largest of five qualifying attackers: 5 + 4 + 4 + 3", Lay{},
       Lay{.battle = {{1}, {5}, {13}, {4}}, .standby = {{17}, {21}, {25}}},
       [](CardGameState *st) { st->board[0].standby[2].wait = 3; },  // card 25 not ready
       [](CardGameState *st) { return CheckEnemyAttack(1, st); }, 16},
      {"the two largest: a standby spread card at wait 1 and a ready ballistic one", Lay{},
       Lay{.battle = {{5}, {1}}, .standby = {{6}, {2}}},
       [](CardGameState *st) {
         st->board[0].standby[0].wait = 1;
         st->board[0].standby[1].wait = 2;
         st->board[0].battle[1].wait = 2;
       },
       [](CardGameState *st) { return CheckEnemy12Attack(1, st); }, 4 + 3},
      {"the opponent's strongest ready hand attacker", Lay{}, Lay{.battle = {{0}, {8}}, .standby = {{12}}},
       [](CardGameState *st) { st->board[0].standby[0].wait = 5; },
       [](CardGameState *st) { return CheckEnemyFight(1, st); }, 7},
      {"a homing card's power", Lay{.battle = {{3}}}, Lay{}, nullptr,
       [](CardGameState *st) { return CheckNowPower(1, st, CPU_BATTLE_SLOT, 3); }, 6},
      {"a homing card's power while card 39 stands", Lay{.battle = {{3}}}, Lay{.battle = {{}, {39}}}, nullptr,
       [](CardGameState *st) { return CheckNowPower(1, st, CPU_BATTLE_SLOT, 3); }, 0},
      {"a standby slot's power", Lay{.standby = {{}, {5}}}, Lay{}, nullptr,
       [](CardGameState *st) { return CheckNowPower(1, st, 1, 5); }, 4},
      {"no slot 4", Lay{.battle = {{5}}}, Lay{}, nullptr,
       [](CardGameState *st) { return CheckNowPower(1, st, CPU_BATTLE_SLOT + 4, 5); }, 0},
      {"character 0 with card 7 in hand", Lay{.hand = {7}, .battle = {{0}}}, Lay{}, nullptr,
       [](CardGameState *st) { return LvUpCheck(1, st, CPU_BATTLE_SLOT); }, 3},
      {"character 4 with card 11 in hand", Lay{.hand = {11}, .battle = {{4}}}, Lay{}, nullptr,
       [](CardGameState *st) { return LvUpCheck(1, st, CPU_BATTLE_SLOT); }, -1},
      {"character 1 has no level-up", Lay{.hand = {7, 8, 9}, .battle = {{1}}}, Lay{}, nullptr,
       [](CardGameState *st) { return LvUpCheck(1, st, CPU_BATTLE_SLOT); }, -1},
      {"character 2 without card 9", Lay{.hand = {7}, .battle = {{2}}}, Lay{}, nullptr,
       [](CardGameState *st) { return LvUpCheck(1, st, CPU_BATTLE_SLOT); }, -1},
      {"worth with a weapon", Lay{.battle = {{5, 44}}}, Lay{}, nullptr,
       [](CardGameState *st) { return GetShoukin(&st->board[1].battle[0]); }, 80 + 25},
      {"an Orsolan with a Tibbe", Lay{.battle = {{81}, {8}}}, Lay{}, nullptr,
       [](CardGameState *st) { return OrsolanTibbeCheck(1, st); }, 1},
      {"the first Tibbe, standby before battle", Lay{.battle = {{3}}, .standby = {{}, {}, {10}}}, Lay{}, nullptr,
       [](CardGameState *st) { return TibbeCheck(1, st); }, 2},
      {"a Tibbe in battle slot 1", Lay{.battle = {{}, {3}}}, Lay{}, nullptr,
       [](CardGameState *st) { return TibbeCheck(1, st); }, CPU_BATTLE_SLOT + 1},
      {"own hand attackers", Lay{.battle = {{0}, {4}, {5}}}, Lay{}, nullptr,
       [](CardGameState *st) { return CheckFriendKakutouCnt(1, st); }, 2},
      {"a Zovuru card of the opponent", Lay{}, Lay{.standby = {{4}}}, nullptr,
       [](CardGameState *st) { return CheckEnemyZovu(1, st) * 10 + CheckZovu(1, st); }, 10},
      {"own cards of move type 4", Lay{.battle = {{8}}, .standby = {{8}, {5}}}, Lay{}, nullptr,
       [](CardGameState *st) { return CheckFriendType4(1, st); }, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    card_rig::lay(st->board[1], c.own);
    card_rig::lay(st->board[0], c.opp);
    if (c.before) c.before(st);
    // An evaluator may try things on the board but has to put them back. Comparing the bytes of
    // both boards catches any change left behind, in whatever field it is.
    const PlayerBoard before[2] = {st->board[0], st->board[1]};
    EXPECT_EQ(c.eval(st), c.want);
    EXPECT_EQ(memcmp(before, st->board, sizeof before), 0) << "the board is left as it was";
  }
}

TEST_F(CardCpuEval, AttackWordsOfTheOwnBattleSlots) {
  struct Case {
    const char *what;
    Lay own;
    std::function<void(CardGameState *)> before;
    std::vector<s32> words;
  };
  // A word is the power joined with a flag for the kind; ballistic attacks carry no flag. Card 0
  // has power 2 and reads 3 when card 7 is in hand, as it would after levelling up. Waiting or
  // down cards lose their power, but a spread flag remains in both states. Card 14 alone with 3
  // junk cards reads 3 + 2 = 5, and with card 5 beside it falls back to its own 2.
  const Case cases[] = {
      {"ballistic, hand, spread and homing",
       Lay{.battle = {{5}, {0}, {6}, {3}}},
       nullptr,
       {4, 2 | CPU_ATTACK_HAND, 3 | CPU_ATTACK_SPREAD, 6 | CPU_ATTACK_HOMING}},
      {"a levelled hand attacker and a penetrating one",
       Lay{.hand = {7}, .battle = {{0}, {2}}},
       nullptr,
       {3 | CPU_ATTACK_HAND, 2 | CPU_ATTACK_HAND | CPU_ATTACK_PENETRATE, 0, 0}},
      {"not ready: only the kind of a spread card",
       Lay{.battle = {{6}, {5}}},
       [](CardGameState *st) { st->board[1].battle[0].wait = st->board[1].battle[1].wait = 3; },
       {CPU_ATTACK_SPREAD, 0, 0, 0}},
      {"a down card keeps its kind with power 0",
       Lay{.battle = {{0}, {6}}},
       [](CardGameState *st) { st->board[1].battle[0].state = st->board[1].battle[1].state = CARD_SLOT_DOWN; },
       {CPU_ATTACK_HAND, CPU_ATTACK_SPREAD, 0, 0}},
      {"card 14 alone at power 2: the JUNK pile's count + 2",
       Lay{.junk = {1, 2, 3}, .battle = {{}, {14}}},
       nullptr,
       {0, 5, 0, 0}},
      {"card 14 beside another: its power", Lay{.junk = {1, 2, 3}, .battle = {{5}, {14}}}, nullptr, {4, 2, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    card_rig::lay(st->board[1], c.own);
    card_rig::lay(st->board[0], Lay{.battle = {{1}, {}, {13}}});
    // Set apart from the card table's value, so the 7 expected below proves that the HP is taken
    // from the slot.
    st->board[0].battle[0].entry[0].hp = 7;
    if (c.before) c.before(st);
    // Filled with -9, a value no case expects, so an element that the call leaves unwritten shows
    // up, including those of empty slots.
    s32 hp[4] = {-9, -9, -9, -9}, words[4] = {-9, -9, -9, -9};
    EXPECT_EQ(GetFriendAttack(1, st, hp, words), 1);
    EXPECT_EQ(std::vector<s32>(words, words + 4), c.words);
    EXPECT_EQ(std::vector<s32>(hp, hp + 4), (std::vector<s32>{7, 0, card_rig::card(13).hp, 0}));
  }
}

// ---- The finishing-blow score ----

TEST_F(CardCpuEval, TheFinishingBlowScoreOneTable) {
  struct Case {
    const char *what;
    Lay own, opp;  // own is player 1's side here
    s32 b, c;
    // The opponent's HP and the own attack words are passed in and need not match the boards: the
    // attackers here exist in the words alone, while worth, weapons and the deck count come from
    // the laid cards.
    std::vector<s32> hp, words;
    s32 score;
  };
  const std::vector<s16> deck10 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::vector<s32> none = {0, 0, 0, 0};
  // Words 1 and 3 strike the opponent's slot 0 and then slot 2 behind it. With weapon 44 card 5 is
  // worth 80 + 25 = 105, and one point of damage gives a tenth, cut to 10. An exact kill gives all
  // 80, and 5 against 3 HP gives 78. A win is counted once the deck would be down to 1: from 5
  // cards, ballistic 3 leaves 2 and is none, while homing 1 on top leaves 1.
  const Case cases[] = {
      {"nothing to attack with", Lay{}, Lay{.deck = deck10}, 0, 0, none, none, 0},
      {"nothing, the opponent's deck at 1", Lay{}, Lay{.deck = {1}}, 0, 0, none, none, CPU_WIN_SCORE},
      {"both ballistic attackers of an empty column reach the deck",
       Lay{},
       Lay{.deck = deck10},
       0,
       0,
       none,
       {0, 3, 0, 3},
       6},
      {"a hand attacker adds nothing to the deck",
       Lay{},
       Lay{.deck = deck10},
       0,
       0,
       none,
       {0, 4 | CPU_ATTACK_HAND, 0, 3},
       10 + 3},
      {"guard 1 against 2: HP 5 to 4, a tenth of 105 for the point",
       Lay{},
       Lay{.deck = deck10, .battle = {{5, 44}}},
       0,
       0,
       {5, 0, 0, 0},
       {0, 2, 0, 0},
       10},
      {"without the guard: 2 points of 80",
       Lay{},
       Lay{.deck = deck10, .battle = {{5}}},
       0,
       0,
       {5, 0, 0, 0},
       {0, 2, 0, 0},
       16},
      {"an exact kill adds the full worth",
       Lay{},
       Lay{.deck = deck10, .battle = {{5}}},
       0,
       0,
       {3, 0, 0, 0},
       {0, 3, 0, 0},
       80},
      {"each point of overkill takes one off",
       Lay{},
       Lay{.deck = deck10, .battle = {{5}}},
       0,
       0,
       {3, 0, 0, 0},
       {0, 5, 0, 0},
       78},
      {"a protected Tibbe is never destroyed, nor the card behind it reached",
       Lay{},
       Lay{.deck = deck10, .battle = {{3}, {81}, {6}}},
       0,
       0,
       {4, 9, 7, 0},
       {0, 5, 0, 5},
       0},
      // Card 3 (55) killed one over, then 5 of card 6's 7 HP at 6.5 a point.
      {"the same Tibbe without its Orsolan",
       Lay{},
       Lay{.deck = deck10, .battle = {{3}, {}, {6}}},
       0,
       0,
       {4, 0, 7, 0},
       {0, 5, 0, 5},
       86},
      {"spread: a tenth of each survivor's worth a point, no cap",
       Lay{},
       Lay{.deck = deck10, .battle = {{5}, {6}}},
       0,
       0,
       {9, 1, 0, 0},
       {0, 0, 2 | CPU_ATTACK_SPREAD, 0},
       2 + 16 + 13},
      {"ballistic 3 into an empty column, deck 5: no win",
       Lay{},
       Lay{.deck = {1, 2, 3, 4, 5}},
       0,
       0,
       none,
       {0, 3, 0, 0},
       3},
      {"and homing 1 with it: a win",
       Lay{},
       Lay{.deck = {1, 2, 3, 4, 5}},
       0,
       0,
       none,
       {0, 3, 1 | CPU_ATTACK_HOMING, 0},
       3 + 2 + 1 + CPU_WIN_SCORE},
      {"spread never reaches the deck",
       Lay{},
       Lay{.deck = {1, 2, 3}},
       0,
       0,
       none,
       {0, 0, 10 | CPU_ATTACK_SPREAD, 0},
       2},
      {"a card moved back from the front: 8 with no hand attacker opposite",
       Lay{.battle = {{5}}},
       Lay{.deck = deck10},
       2,
       0,
       none,
       {4, 0, 0, 0},
       8 + 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    card_rig::lay(st->board[0], c.own);
    card_rig::lay(st->board[1], c.opp);
    const std::vector<s32> hp = c.hp, words = c.words;
    // This table scores for player 1 where the other evaluator tests ask for player 2, so it also
    // shows that the score is not bound to the CPU's usual side.
    EXPECT_EQ(TodomeHyouka(0, st, c.b, c.c, hp.data(), words.data()), c.score);
    // The arrays must come out as they went in, even after a kill, so that a caller can score one
    // placement after another from the same values.
    EXPECT_EQ(hp, c.hp);
    EXPECT_EQ(words, c.words);
  }
}

// ---- Hooks ----

TEST_F(CardCpu, TheAdjustHookDiscardsOneAPerCallDownToSix) {
  card_rig::lay(st->board[1], Lay{.hand = {1, 2, 3, 4, 5, 6, 7, 8}});
  // From 8 cards the first two calls discard one each and return 1. The third finds 6, discards
  // nothing and returns 6, and further calls do the same.
  EXPECT_EQ(CardEnemyEnd(1, st), 1);
  EXPECT_EQ(CardEnemyEnd(1, st), 1);
  EXPECT_EQ(CardEnemyEnd(1, st), 6);
  EXPECT_EQ(CardEnemyEnd(1, st), 6);
  EXPECT_EQ(CardPlayHandCnt(&st->board[1]), 6);
  EXPECT_EQ(CardPlayJunkCnt(&st->board[1]), 2);
}

TEST_F(CardCpu, TheMoveAndSetHooksPauseFifteenFramesAfterActing) {
  // The set phase with nothing to set: its first attempt 16 frames in.
  struct Case {
    u16 phase;
    void (*hook)(s32, CardGameState *);
    s32 calls;  // until the phase ends
  };
  // Move acts on the first call, waits 15 and ends on the next, 17 in all. Set makes its first
  // attempt on call 16, finds nothing, and is over 15 calls later, on call 31.
  const Case cases[] = {{8, CardEnemyMove, 1 + 15 + 1}, {10, CardEnemySet, 16 + 15}};
  for (const Case &c : cases) {
    st->phase = c.phase;
    st->cpuStep = 0;
    s32 calls = 0;
    // The hook itself moves the state to the next phase, which ends the loop; the bound of 100
    // keeps a hook that never does so from hanging the test.
    while (st->phase == c.phase && calls < 100) {
      c.hook(1, st);
      ++calls;
    }
    EXPECT_EQ(calls, c.calls) << c.phase;
    EXPECT_EQ(st->cpuStep, 0) << "cleared by the next phase";
  }
  // Card 14's bonus goes when it does not stand alone.
  for (s32 alone = 0; alone < 2; ++alone) {
    card_rig::lay(st->board[1], alone ? Lay{.battle = {{14}}} : Lay{.battle = {{14}, {5}}});
    // Written after the lay, which fills the slot anew. The whole Set phase then has to run, and
    // 60 calls are more than the 31 it takes with nothing to set.
    st->board[1].battle[0].entry[0].atkBonus2 = 4;
    st->phase = 10;
    for (s32 k = 0; k < 60 && st->phase == 10; ++k) CardEnemySet(1, st);
    EXPECT_EQ(st->board[1].battle[0].entry[0].atkBonus2, alone ? 4 : 0) << alone;
  }
}

TEST_F(CardCpu, AHumanMatchAgainstTheCpuReachesItsEnd) {
  card_match::Match m;
  // The decks share no id: player 1 holds cards 0 to 15 and the CPU 40 to 55.
  for (s16 k = 0; k < 16; ++k) m.deck1.push_back(k), m.deck2.push_back((s16)(k + 40));
  m.flags = CARD_FLAG_2P_CPU;
  m.list = false;
  // The CPU's side keeps its 16 cards, sets no more field cards in a Set
  // phase than its one point of allowance pays for, and every weapon it
  // holds on the field fits its carrier.
  s32 sets = 0, most = 0, field = 0, phase = -1;
  // Checked on every frame and not just at the end, so a card lost or doubled for a moment is
  // reported with its turn and phase.
  m.each_frame = [&](const CardGameState *s) {
    const PlayerBoard &b = s->board[1];
    EXPECT_EQ(card_match::cards_of(b), 16) << "turn " << s->turn << " phase " << s->phase;
    const s32 now = card_match::field_cards(b);
    if (s->phase != phase) sets = 0;
    // Counts growth of the CPU's field during phase 10 alone. Cards moved from standby to battle
    // leave the sum unchanged and are not taken for sets.
    if (s->phase == 10 && now > field) sets += now - field;
    // The limit below would also hold for a CPU that never sets anything; the highest count is
    // kept so that the end of the test can ask for exactly 1.
    most = std::max(most, sets);
    EXPECT_LE(sets, 1) << "turn " << s->turn;
    // The stored count and phase are renewed last, since the comparisons above need those of the
    // previous frame.
    field = now;
    phase = s->phase;
    for (const CardSlot *slots : {b.battle, b.standby})
      for (s32 i = 0; i < CARD_SLOTS; ++i) {
        if (slots[i].entry[1].card >= 0) {
          // A weapon lies in entry[1] and its carrier in entry[0] of the same slot, so the pair is
          // checked wherever it stands.
          EXPECT_TRUE(CGPWeaponEquipChk(st, slots[i].entry[1].card, slots[i].entry[0].card));
        }
      }
  };
  // The CPU's cards need nothing on the field: it sets characters, the
  // weapons 44, 47 and 53 and the Zovuru cards 49 and 54 as they come.
  const auto free = [] {
    // Covers all ids of the CPU's deck. The change is made in the card table and is lost when the
    // rules are started again, hence a function that can be called twice.
    for (s16 k = 40; k < 56; ++k)
      for (u8 &n : card_rig::card(k).need) n = 0;
  };
  free();
  const card_match::Result r = card_match::play(st, m);
  // Comes first, since winner, turn and piles mean little for a match that did not finish.
  EXPECT_FALSE(r.stuck);
  EXPECT_EQ(most, 1) << "the CPU sets cards";
  // A Zovuru card straight onto the battlefield, then a card a turn into
  // standby, moved forward in the next Move phase; the CPU's battle cards
  // run player 1's deck out.
  const std::vector<std::string> set = {"t0 p10: player 2 field 0 standby, 1 battlefield",
                                        "t1 p10: player 2 field 1 standby, 1 battlefield",
                                        "t2 p10: player 2 field 1 standby, 2 battlefield"};
  // The full list is compared, so an extra or missing set fails as well as a wrong one.
  EXPECT_EQ(card_match::lines_with(r.log, "p10: player 2 field"), set);
  // The card set in turn 1 waits in standby and goes forward in phase 8 of turn 2. That empties
  // standby before the set in phase 10, which is why the last line above again shows one standby
  // card.
  EXPECT_EQ(card_match::lines_with(r.log, "t2 p8: player 2 field 0 standby, 2 battlefield").size(), 1u);
  EXPECT_EQ(r.winner, 2);
  EXPECT_EQ(r.turn, 4);
  // Player 1 loses by an empty deck, which ties the winner to the damage done by the CPU's battle
  // cards.
  EXPECT_EQ(r.piles[0].deck, 0);
  // The same deal gives the same match.
  start(deck_file());
  // Needed again because start has just set up the card table anew; with the needs back in place
  // the second match could take another course.
  free();
  const card_match::Result again = card_match::play(st, m);
  // The whole log is compared, so a single differing step is found even when the same player wins.
  EXPECT_EQ(again.log, r.log);
  EXPECT_EQ(again.winner, r.winner);
}

}  // namespace
