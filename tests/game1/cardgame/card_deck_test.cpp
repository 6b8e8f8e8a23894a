// The saved card area and the card lists: owned counts, check words, saved
// decks as deck lists and card lists and back, adding and removing copies
// with the window moving up, the sort, the filtered pool, CPU decks, and
// saved ids outside the card table.
#include "game1/cardgame/card_deck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "support/capture.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using Entries = std::vector<std::pair<s16, s16>>;

// Copies of a card are adjacent, but the ids are not sorted: 36 comes before 33, and 85 and 86
// before 84. A conversion that sorted them would show up against this table.
const u8 STARTER[40] = {0,  16, 16, 17, 17, 18, 18, 19, 19, 22, 23, 23, 24, 25, 25, 36, 36, 36, 33, 33,
                        33, 43, 48, 49, 49, 49, 50, 50, 50, 83, 85, 86, 84, 84, 84, 91, 91, 91, 111, 111};

// Reads only the entries below length, so whatever lies after them does not affect a comparison.
Entries entries_of(const CardList &l) {
  Entries out;
  for (int i = 0; i < l.length; ++i) out.push_back({l.entries[i].card, l.entries[i].copies});
  return out;
}

void set_entries(CardList &l, const Entries &e) {
  memset(&l, 0, sizeof l);
  // Unused entries need CARD_NONE, because the zeros left by memset would read as card 0.
  for (CardListEntry &x : l.entries) x = {CARD_NONE, 0};
  for (size_t i = 0; i < e.size(); ++i) l.entries[i] = {e[i].first, e[i].second};
  l.length = l.limit = (s16)e.size();
  l.rows = 9;
}

// d must point to at least CARD_PILE entries. The copy allows whole decks to be compared with ==.
std::vector<s16> deck_of(const s16 *d) { return std::vector<s16>(d, d + CARD_PILE); }

class CardDeck : public testing::Test {
 protected:
  void SetUp() override { st = &card_rig::rules(); }
  void TearDown() override { card_rig::stop(); }
  // A reference into the save area itself, so tests can alter saved bytes without going through
  // the functions that keep the check word.
  CardDeckSlot &slot(int s) { return st->saveArea->slot[s]; }
  CardGameState *st = nullptr;
};

TEST_F(CardDeck, OwnedCopiesCountUpToThreeInTheirTwoBits) {
  struct Case {
    int card, before, returns, after;
  };
  static const Case cases[] = {{0, 0, 0, 1}, {5, 2, 0, 3}, {6, 3, 1, 3}, {149, 1, 0, 2}, {147, 3, 1, 3}};
  // All starting counts are set before any is checked, so cards 5 and 6, which share a byte, would
  // show it if adding one disturbed the other.
  for (const Case &c : cases)
    for (int k = 0; k < c.before; ++k) CardAddList(st, c.card);
  for (const Case &c : cases) {
    // The return value tells whether the card already had three copies: card 6 returns 1 and stays
    // at 3, card 5 goes from 2 to 3 and returns 0.
    EXPECT_EQ(CardCntList(st, c.card), c.before) << c.card;
    EXPECT_EQ(CardAddList(st, c.card), c.returns) << c.card;
    EXPECT_EQ(CardCntList(st, c.card), c.after) << c.card;
  }
  // Card 5 sits at bits 2-3 of byte 4 + 1, card 6 at bits 4-5 of it.
  EXPECT_EQ(st->saveArea->owned[1], 3 << 2 | 3 << 4);
  // Card 4 uses bits 0-1 of the same byte as cards 5 and 6.
  EXPECT_EQ(CardCntList(st, 4), 0) << "a neighbour in the byte is untouched";
}

TEST_F(CardDeck, TheCheckWordIsTheComplementOfTheByteSumAndSavingKeepsIt) {
  // 40 ids summing to 0x1234: 20 of 116 and 20 of 117.
  u8 ids[40];
  for (int i = 0; i < 40; ++i) ids[i] = i < 20 ? 116 : 117;
  ASSERT_EQ(20 * 116 + 20 * 117, 0x1234);
  // Only the low byte of the sum counts: 0x1234 gives 0x34, its complement is 0xcb, and the high
  // byte of the word stays 0.
  EXPECT_EQ(card_deck_check(ids), 0x00cb);
  memcpy(slot(2).ids, ids, 40);
  slot(2).check = 0x00cb;
  EXPECT_EQ(CardChkDeckRam(st, 0, 2), 1);
  // The low byte is right and the high byte is not, which must be enough to fail.
  slot(2).check = 0xffcb;
  EXPECT_EQ(CardChkDeckRam(st, 0, 2), 0) << "the word is compared whole";
  slot(2).check = 0x00cb;
  // Raising one id from 116 to 118 makes the sum 0x1236, whose check would be 0xc9.
  slot(2).ids[7] = 118;
  EXPECT_EQ(CardChkDeckRam(st, 0, 2), 0);

  // Saving a list rewrites the ids and brings the word up to date.
  CardList l;
  set_entries(l, {{16, 3}, {20, 3}, {40, 3}, {41, 3}, {42, 3}, {43, 3}, {45, 3}, {46, 3}, {48, 3}, {49, 3}, {50, 3},
                  {51, 3}, {52, 3}, {54, 1}});
  ASSERT_EQ(CardGetDeckAllCnt(&l), 40);
  CardCopyCLD2Ram(&l, st, 2);
  EXPECT_EQ(CardChkDeckRam(st, 0, 2), 1);
  // Entries expand in list order: card 16 fills ids 0 to 2, card 20 begins at 3, and the single 54
  // comes last at 39.
  EXPECT_EQ(slot(2).ids[0], 16);
  EXPECT_EQ(slot(2).ids[3], 20);
  EXPECT_EQ(slot(2).ids[39], 54);
  EXPECT_EQ(slot(2).check, card_deck_check(slot(2).ids));
  EXPECT_EQ(CardChkDeckRam(st, 0, 5), 0) << "no slot 5";
}

TEST_F(CardDeck, TheStarterSlotListsOneEntryPerRunInItsOwnOrder) {
  memcpy(slot(0).ids, STARTER, 40);
  CardList l;
  set_entries(l, {});
  CardCopyRam2CLD(&l, st, 0);
  const Entries want = {{0, 1},  {16, 2}, {17, 2}, {18, 2}, {19, 2}, {22, 1}, {23, 2}, {24, 1}, {25, 2}, {36, 3}, {33, 3},
                        {43, 1}, {48, 1}, {49, 3}, {50, 3}, {83, 1}, {85, 1}, {86, 1}, {84, 3}, {91, 3}, {111, 2}};
  EXPECT_EQ(entries_of(l), want);
  EXPECT_EQ(CardGetDeckAllCnt(&l), 40);
  EXPECT_EQ(CardGetDeckCardCnt(36, &l), 3);
  EXPECT_EQ(CardGetDeckCardCnt(1, &l), 0);

  // Expanded and played, the slot's ids come back in the slot's order.
  s16 work[40], played[40];
  // -7 is no card id, so an entry left unwritten would show.
  std::fill(work, work + 40, (s16)-7);
  EXPECT_EQ(CardCopyDeckWork(work, &l), 40);
  CardCopyRam2Deck(played, st, 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(work[i], STARTER[i]) << i;
    EXPECT_EQ(played[i], STARTER[i]) << i;
  }
  // Saved into another slot, the same bytes.
  CardCopyCLD2Ram(&l, st, 4);
  EXPECT_EQ(memcmp(slot(4).ids, STARTER, 40), 0);
}

TEST_F(CardDeck, ASlotOutOfOrderListsEachRunWithoutLeavingTheList) {
  // Runs of one id split by others, and the last id different again.
  u8 ids[40];
  // No two neighbours are equal, so each of the 40 ids is a run of its own, the longest list a
  // slot can give. Card 7 stands at the odd places except 39, hence 19 copies.
  for (int i = 0; i < 40; ++i) ids[i] = (u8)(i % 2 ? 7 : 3);
  ids[39] = 0;
  memcpy(slot(1).ids, ids, 40);
  CardList l;
  set_entries(l, {});
  CardCopyRam2CLD(&l, st, 1);
  ASSERT_EQ(l.length, 40);
  EXPECT_EQ(l.entries[0].card, 3);
  EXPECT_EQ(l.entries[1].card, 7);
  EXPECT_EQ(l.entries[39].card, 0);
  EXPECT_EQ(CardGetDeckCardCnt(7, &l), 19);
  EXPECT_EQ(CardGetDeckAllCnt(&l), 40);
  EXPECT_EQ(l.entries[40].card, CARD_NONE) << "nothing past the runs is written";
}

TEST_F(CardDeck, AddingCopiesKeepsTheListSortedAndAtMostThree) {
  struct Case {
    const char *what;
    Entries before;
    int card, returns;
    Entries after;
  };
  // The return value is the card's index after sorting, or -1 for an id that is no card. An index
  // does not prove that a copy was added: the refused fourth copy still returns 0, where card 3
  // stands.
  static const Case cases[] = {
      {"into an empty list", {}, 40, 0, {{40, 1}}},
      {"a new card sorts into place", {{3, 1}, {50, 2}}, 20, 1, {{3, 1}, {20, 1}, {50, 2}}},
      {"a second copy", {{3, 1}, {50, 2}}, 3, 0, {{3, 2}, {50, 2}}},
      {"a third copy", {{3, 1}, {50, 2}}, 50, 1, {{3, 1}, {50, 3}}},
      {"never a fourth", {{3, 3}}, 3, 0, {{3, 3}}},
      {"the last id", {{3, 1}}, 149, 1, {{3, 1}, {149, 1}}},
      {"no card 150", {{3, 1}}, 150, -1, {{3, 1}}},
      {"no card -1", {{3, 1}}, -1, -1, {{3, 1}}},
  };
  for (const Case &c : cases) {
    CardList l;
    set_entries(l, c.before);
    EXPECT_EQ(CardAddDeck(&l, c.card), c.returns) << c.what;
    EXPECT_EQ(entries_of(l), c.after) << c.what;
  }
}

TEST_F(CardDeck, AFullListRefusesANewCardAndALengthPastTheEntriesIsBounded) {
  CardList l;
  Entries all;
  for (s16 id = 0; id < CARD_IDS; ++id) all.push_back({id, 1});
  set_entries(l, all);
  // The length stays 150, so the list counts as full although this entry is empty.
  l.entries[10] = {CARD_NONE, 0};  // room in the entries, none in the list
  zt::StderrCapture err;
  EXPECT_EQ(CardAddDeck(&l, 10), -1);
  EXPECT_NE(err.take().find("which is full"), std::string::npos);
  EXPECT_EQ(l.length, 150);
  // A copy more of a listed card still fits; the sort takes the empty
  // entry to the end.
  EXPECT_EQ(CardAddDeck(&l, 20), 19);
  EXPECT_EQ(l.entries[19].copies, 2);
  EXPECT_EQ(l.entries[149].card, CARD_NONE);

  // A length the entries cannot hold counts and sorts only the entries.
  l.length = 9000;
  // 149 cards remain after entry 10 was emptied, and card 20 has a second copy, which makes 150.
  EXPECT_EQ(CardGetDeckAllCnt(&l), 150);
  l.length = -3;
  // A negative length counts as an empty list.
  EXPECT_EQ(CardGetDeckAllCnt(&l), 0);
  EXPECT_EQ(CardDelDeck(&l, 5), 1) << "not in an empty list";
}

TEST_F(CardDeck, RemovingTheLastCopyEmptiesTheEntryAndMovesTheWindowUp) {
  struct Case {
    const char *what;
    int card;
    s8 cursor;
    s16 top;
    int returns;
    Entries after;
    s8 cursor_after;
    s16 top_after, limit_after;
  };
  const Entries list = {{2, 1}, {9, 2}, {30, 1}};
  // When an entry is emptied, the cursor goes up one row if it can, otherwise top goes down by
  // one, otherwise both stay at 0. Only that last case returns 0, the others return 1. Removing
  // one copy of two, or a card not in the list, leaves the window alone.
  static const Case cases[] = {
      {"the last copy of the first card, at the top", 2, 0, 0, 0, {{9, 2}, {30, 1}}, 0, 0, 2},
      {"the cursor moves up", 30, 2, 0, 1, {{2, 1}, {9, 2}}, 1, 0, 2},
      {"the list scrolls up", 2, 0, 4, 1, {{9, 2}, {30, 1}}, 0, 3, 2},
      {"the list scrolls up to its first entry", 2, 0, 1, 1, {{9, 2}, {30, 1}}, 0, 0, 2},
      {"an inactive cursor keeps its mark", 30, (s8)(CARD_LIST_INACTIVE | 2), 0, 1, {{2, 1}, {9, 2}},
       (s8)(CARD_LIST_INACTIVE | 1), 0, 2},
      {"one copy of two", 9, 1, 0, 1, {{2, 1}, {9, 1}, {30, 1}}, 1, 0, 3},
      {"not in the list", 40, 1, 0, 1, {{2, 1}, {9, 2}, {30, 1}}, 1, 0, 3},
  };
  for (const Case &c : cases) {
    CardList l;
    set_entries(l, list);
    l.cursor = c.cursor;
    l.top = c.top;
    EXPECT_EQ(CardDelDeck(&l, c.card), c.returns) << c.what;
    EXPECT_EQ(entries_of(l), c.after) << c.what;
    EXPECT_EQ(l.cursor, c.cursor_after) << c.what;
    EXPECT_EQ(l.top, c.top_after) << c.what;
    EXPECT_EQ(l.limit, c.limit_after) << c.what;
    // Only the cases that empty an entry shorten the list. The old third place must then be
    // cleared, not hold a stale copy of card 30.
    if (c.after.size() < list.size()) {
      EXPECT_EQ(l.entries[2].card, CARD_NONE) << c.what << ": the emptied entry sorts last";
      EXPECT_EQ(l.entries[2].copies, 0) << c.what;
    }
  }
}

TEST_F(CardDeck, CleanUpSortsIdsAsUnsignedWithTheFirstOfEqualIdsTakenFirst) {
  CardListEntry e[6] = {{CARD_NONE, 0}, {40, 1}, {7, 2}, {40, 3}, {7, 9}, {0, 1}};
  CardCleanUpDeck(e, 5);
  // Each place is swapped with the first smallest id after it, so equal ids can change order:
  // moving {7, 9} to index 1 sends {40, 1} to index 4, behind {40, 3}. CARD_NONE, compared as
  // unsigned, comes after the real ids.
  const Entries want = {{7, 2}, {7, 9}, {40, 3}, {40, 1}, {CARD_NONE, 0}, {0, 1}};
  Entries got;
  for (const CardListEntry &x : e) got.push_back({x.card, x.copies});
  EXPECT_EQ(got, want) << "the sixth entry is past n";
}

TEST_F(CardDeck, ThePoolKeepsCardsOfTheFilteredKindsAndAttributes) {
  // The filter word: kind mask << 8 | attribute mask.
  struct Case {
    const char *what;
    int filter, n;
    std::vector<s16> first;
    int kept;
  };
  // Battle cards k (0-29, 40-79) have attribute 1, 2, 8, 16, 4 by k mod 5;
  // 44 and 53 are light weapons, 47 a heavy one.
  static const Case cases[] = {
      {"every card", 0x77F, 150, {0, 1, 2, 3}, 150},
      {"battle cards of attribute 1", 0x101, 150, {0, 5, 10, 15, 20, 25, 40, 45, 50}, 14},
      {"battle cards of attribute 8 or 16, not the weapons 47 and 53", 0x118, 150, {2, 3, 7, 8}, 26},
      {"weapons", 0x160, 150, {44, 47, 53}, 3},
      {"event cards, whatever the attributes", 0x201, 150, {30, 31}, 50},
      {"situation cards", 0x47F, 150, {120, 121}, 30},
      {"the first 12 ids", 0x101, 12, {0, 5, 10}, 3},
      {"no kind", 0x07F, 150, {}, 0},
  };
  for (const Case &c : cases) {
    // One entry more than the list can hold, and all of them marked, so a write past the kept
    // cards is seen.
    CardListEntry out[CARD_LIST_ENTRIES + 1];
    for (CardListEntry &e : out) e = {-9, 77};
    const int kept = CardMakeDispList(out, c.filter, st->cards, c.n);
    EXPECT_EQ(kept, c.kept) << c.what;
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(out[i].card, c.first[i]) << c.what << " " << i;
    for (int i = 0; i < kept; ++i) {
      const CardRecord &r = st->cards[out[i].card];
      EXPECT_TRUE(r.kind & (c.filter >> 8)) << c.what;
      // The attribute mask applies to battle cards alone. That is why filter 0x201 keeps all 50
      // event cards.
      if (r.kind == CARD_KIND_BATTLE) {
        EXPECT_TRUE(r.typeFlags & c.filter) << c.what << " " << out[i].card;
      }
      EXPECT_EQ(out[i].copies, 77) << "only the card field is written";
    }
    EXPECT_EQ(out[kept].card, -9) << c.what;
  }
  CardListEntry out[CARD_LIST_ENTRIES + 1];
  out[CARD_LIST_ENTRIES].card = -9;
  EXPECT_EQ(CardMakeDispList(out, 0x77F, st->cards, 400), 150) << "a count past the ids stops at them";
  EXPECT_EQ(out[CARD_LIST_ENTRIES].card, -9);
}

TEST_F(CardDeck, SavedIdsOutsideTheCardTableAreLeftOutAndSaidOncePerSlot) {
  // Slot 3 holds the starter deck with 151 and 255 in place of two cards.
  memcpy(slot(3).ids, STARTER, 40);
  // Index 5 was one of the two 18s and index 30 the only 85, which gives the counts of 1 and 0
  // below.
  slot(3).ids[5] = 151;
  slot(3).ids[30] = 255;
  zt::StderrCapture err;
  s16 deck[40];
  CardCopyRam2Deck(deck, st, 3);
  std::vector<s16> want;
  for (int i = 0; i < 40; ++i)
    if (i != 5 && i != 30) want.push_back(STARTER[i]);
  want.push_back(CARD_NONE);
  want.push_back(CARD_NONE);
  EXPECT_EQ(deck_of(deck), want) << "packed from entry 0";
  CardList l;
  set_entries(l, {});
  CardCopyRam2CLD(&l, st, 3);
  // With the deck copy above, the slot is now read three times, but the message may appear only
  // once.
  CardCopyRam2CLD(&l, st, 3);
  EXPECT_EQ(CardGetDeckAllCnt(&l), 38);
  EXPECT_EQ(CardGetDeckCardCnt(18, &l), 1);
  EXPECT_EQ(CardGetDeckCardCnt(85, &l), 0) << "slot entry 30 was 85";
  for (int i = 0; i < l.length; ++i) EXPECT_LT(l.entries[i].card, 150);
  std::string log = err.take();
  EXPECT_EQ(zt::occurrences(log, "deck slot 3 holds ids outside the card table (2, the first 151): left out"), 1u)
      << log;
  EXPECT_EQ(zt::occurrences(log, "cardgame: "), 1u) << log;

  // Saved back, the list's 38 copies; the ids past them stay. A slot saved
  // again is said again when it goes bad again.
  slot(3).ids[39] = 99;
  // The list lost index 5, so later ids are saved one place lower, and two lower after index 30:
  // the 19 from index 7 goes to 6, the 86 from 31 to 29. Saving also lets the slot's message be
  // given again.
  CardCopyCLD2Ram(&l, st, 3);
  EXPECT_EQ(slot(3).ids[6], 19);
  EXPECT_EQ(slot(3).ids[29], 86);
  EXPECT_EQ(slot(3).ids[37], 111);
  EXPECT_EQ(slot(3).ids[39], 99);
  slot(3).ids[0] = 200;
  zt::StderrCapture again;
  CardCopyRam2Deck(deck, st, 3);
  EXPECT_EQ(zt::occurrences(again.take(), "deck slot 3 holds ids outside the card table (1, the first 200)"), 1u);

  // Slots that do not exist give empty lists.
  zt::StderrCapture none;
  CardCopyRam2Deck(deck, st, 5);
  // A slot that does not exist still has the whole deck filled with CARD_NONE, so no cards of the
  // previous read remain.
  EXPECT_EQ(deck_of(deck), std::vector<s16>(40, CARD_NONE));
  set_entries(l, {{1, 1}});
  CardCopyRam2CLD(&l, st, -1);
  EXPECT_EQ(l.length, 0);
  EXPECT_EQ(zt::occurrences(none.take(), "which does not exist"), 2u);
}

TEST(CardDeckTable, IdsPastAShortCardTableAreLeftOut) {
  // This test has no fixture. The destructor stops the rig even when an ASSERT leaves the test
  // early.
  struct Stop {
    ~Stop() { card_rig::stop(); }
  } stop;
  zt::CardDat d = card_rig::rules_cards();
  // Ids 100 to 149 are still below CARD_IDS but now have no record, so the limit has to come from
  // the cards loaded.
  d.cards.resize(100);
  CardGameState &st = card_rig::rules(d);
  ASSERT_EQ(st.cardCount, 100);
  memcpy(st.saveArea->slot[0].ids, STARTER, 40);
  s16 deck[40];
  zt::StderrCapture err;
  CardCopyRam2Deck(deck, &st, 0);
  // The two 111s at the end of the starter deck are dropped. The 91 at index 37 keeps its place
  // because nothing before it was left out.
  EXPECT_EQ(deck[37], 91);
  EXPECT_EQ(deck[38], CARD_NONE) << "111 has no record";
  EXPECT_NE(err.take().find("holds ids outside the card table (2, the first 111)"), std::string::npos);
  CardListEntry out[CARD_LIST_ENTRIES];
  EXPECT_EQ(CardMakeDispList(out, 0x77F, st.cards, 150), 100);
  CardList l{};
  EXPECT_EQ(CardAddDeck(&l, 120), -1);
}

TEST_F(CardDeck, CpuDecksComeThroughTheirPointerTable) {
  u8 cpu[40];
  for (int i = 0; i < 40; ++i) cpu[i] = (u8)(40 + i);
  // 200 replaces card 42. The later ids each move up one place, so 43 lands at index 2, 79 at 38,
  // and the last entry is empty.
  cpu[2] = 200;
  EnemyDeckLst[7] = cpu;
  s16 deck[40];
  zt::StderrCapture err;
  CardCopyRom2Deck(deck, 7);
  EXPECT_EQ(deck[0], 40);
  EXPECT_EQ(deck[2], 43) << "200 left out";
  EXPECT_EQ(deck[38], 79);
  EXPECT_EQ(deck[39], CARD_NONE);
  CardCopyRom2Deck(deck, 8);
  EXPECT_EQ(deck_of(deck), std::vector<s16>(40, CARD_NONE)) << "not loaded";
  // The call before left the deck all CARD_NONE. Without this mark, a call that wrote nothing
  // would pass the next check.
  deck[0] = 5;
  CardCopyRom2Deck(deck, CARD_CPU_DECKS);
  EXPECT_EQ(deck[0], CARD_NONE);
  const std::string log = err.take();
  EXPECT_EQ(zt::occurrences(log, "CPU deck 7 holds ids outside the card table (1, the first 200)"), 1u) << log;
  EXPECT_EQ(zt::occurrences(log, "is not loaded: an empty deck"), 2u) << log;
  // The table is global and cpu is local to this test, so the pointer must not outlive it.
  EnemyDeckLst[7] = nullptr;
}

}  // namespace
