// The deck builder with scripted pads on a fixture collection: its
// refusals, removing, the filters.
#include "game1/cardgame/card_deck_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

// Each test drives CardMakeDeckProc frame by frame on two lists the fixture owns. Which window is
// active lives outside them, in the global ActiveCursol_0 (0 the pool, 1 the deck), so it has to
// be reset along with the lists.
class CardDeckScreen : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    // Owned: card 5 three times, card 6 once, card 7 never.
    CardAddList(st, 5), CardAddList(st, 5), CardAddList(st, 5), CardAddList(st, 6);
    pool = CardList{};
    pool.rows = 9;
    pool.showCounts = 1;
    pool.typeFilter = 1;  // battle cards
    pool.attrFilter = 0;
    pool.action = 2;
    deck = CardList{};
    deck.rows = 9;
    deck.limit = 1;
    ActiveCursol_0 = 0;
    // The pool starts with length 0. This idle frame lets the builder fill it from the filters
    // above, and pool_to needs it filled.
    step(0);
  }
  void TearDown() override { card_rig::stop(); }
  // One builder frame with pad 0 pressing `buttons`.
  s32 step(u16 buttons) {
    card_rig::next_frame();
    card_rig::press(buttons);
    const s32 r = CardMakeDeckProc(0, &pool, &deck, st);
    card_rig::press(0);
    deck.limit = deck.length;  // as drawing the deck sets it
    return r;
  }
  // Builder frames until the pool's cursor stands on `card`.
  void pool_to(s16 card) {
    // The cursor counts from the first visible row, and its high bit is masked off, so top 3 with
    // cursor 4 means entry 7. The search moves only downwards: a card above the cursor is not
    // found unless the caller first resets top and cursor.
    for (int i = 0; i < 200; ++i) {
      const s32 at = pool.top + (pool.cursor & 0x7F);
      if (at < pool.length && pool.entries[at].card == card) return;
      step(CARD_PAD_DOWN);
      step(0);
    }
    // FAIL returns from this helper alone, and the calling test runs on.
    FAIL() << "card " << card << " not in the pool";
  }
  CardGameState *st = nullptr;
  CardList pool{}, deck{};
};

TEST_F(CardDeckScreen, RefusalsOneTable) {
  struct Case {
    const char *what;
    std::vector<std::pair<s16, s16>> deck;  // {card, copies} before
    s16 card;                              // under the pool cursor
    bool from_deck;                        // the add from the deck window
    s32 error;
    s32 copies;  // of `card` in the deck after
  };
  std::vector<std::pair<s16, s16>> forty;
  // Twenty cards with two copies each make exactly 40, while no card reaches three copies. A
  // refusal with this deck can therefore come only from the total.
  for (s16 c = 20; c < 40; ++c) forty.push_back({c, 2});
  // Three copies of one card and 40 cards in all give the same code. Card 20 is not among the
  // cards SetUp adds, yet the last case expects the full-deck error, so the total takes precedence
  // over ownership.
  const Case cases[] = {
      {"a first copy", {}, 5, false, 0, 1},
      {"a fourth copy from the pool", {{5, 3}}, 5, false, CARD_DECK_ERR_FULL, 3},
      {"owned once, one in the deck", {{6, 1}}, 6, false, CARD_DECK_ERR_NOT_ENOUGH, 1},
      {"never obtained", {}, 7, false, CARD_DECK_ERR_NOT_OWNED, 0},
      {"40 cards: from the pool", forty, 5, false, CARD_DECK_ERR_FULL, 0},
      {"40 cards: from the deck window", forty, 20, true, CARD_DECK_ERR_FULL, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    deck = CardList{};
    deck.rows = 9;
    // Entries are written straight into the list, bypassing the builder's checks, so a case may
    // start from cards that are not owned.
    for (const auto &[card, n] : c.deck) deck.entries[deck.length++] = {card, n};
    deck.limit = deck.length;
    ActiveCursol_0 = 0;
    // The previous case left the cursor on its own card, and pool_to cannot go back up.
    pool.top = 0;
    pool.cursor = 0;
    pool_to(c.card);
    if (c.from_deck) {
      // The fresh deck list has top and cursor 0, so in the deck window the add acts on its first
      // entry, card 20.
      step(CARD_PAD_RIGHT);
      ASSERT_EQ(ActiveCursol_0, 1);
    }
    card_rig::sounds();
    EXPECT_EQ(step(CARD_PAD_CIRCLE), c.error);
    // After a refusal the count must equal the one the case started with.
    EXPECT_EQ(CardGetDeckCardCnt(c.card, &deck), c.copies);
  }
}

TEST_F(CardDeckScreen, RemovingTheLastCardFromTheDeckWindowReturnsToThePool) {
  pool_to(5);
  step(CARD_PAD_CIRCLE);
  ASSERT_EQ(CardGetDeckAllCnt(&deck), 1);
  step(CARD_PAD_RIGHT);
  ASSERT_EQ(ActiveCursol_0, 1);
  // The deck holds a single copy, so this press empties it. The active window must then go from 1
  // back to 0, or the cursor would stand in a list without entries.
  step(CARD_PAD_CROSS);
  EXPECT_EQ(CardGetDeckAllCnt(&deck), 0);
  EXPECT_EQ(ActiveCursol_0, 0);
  // Right with an empty deck keeps the pool active.
  step(CARD_PAD_RIGHT);
  EXPECT_EQ(ActiveCursol_0, 0);
}

TEST_F(CardDeckScreen, TheFiltersWrap) {
  pool.attrFilter = 0;
  // Stepping back from attribute filter 0 lands on 6, so the filter runs over 0 to 6. The kind
  // filter below runs over 0 to 3 and wraps forwards from 3.
  step(CARD_PAD_L2);
  EXPECT_EQ(pool.attrFilter, 6);
  EXPECT_EQ(AttriMaskLst[pool.attrFilter], 0x60);
  pool.typeFilter = 3;
  step(CARD_PAD_R1);
  EXPECT_EQ(pool.typeFilter, 0);
  // L2 left this filter at 6. Changing it by hand does not refill the list, so action is set to 2
  // as in SetUp and an idle frame follows.
  pool.attrFilter = 0;
  pool.action = 2;
  step(0);
  // 7 is 1 | 2 | 4, the bits of all three card kinds.
  EXPECT_EQ(TypeMaskLst[pool.typeFilter], 7);
  EXPECT_LE(pool.length, CARD_LIST_ENTRIES);
  EXPECT_EQ(pool.length, CARD_IDS) << "every card for all kinds and attributes";
}

// The digit plates: the number of the card under the pool's cursor (its id
// + 1) on the left, the deck's card count on the right, each without its
// leading zeros.
TEST_F(CardDeckScreen, TheCardNumberAndTheDeckCountAreShownInDigits) {
  ASSERT_NE(card_digit(0), 0u) << "the fixture's digit models";
  // Runs one idle frame and reads back the plates whose x lies between x0 and x1. Characters are
  // joined in drawing order, not sorted by x, so the expected strings also check that the higher
  // digit is drawn first.
  auto digits = [this](f32 x0, f32 x1) {
    card_rig::Drawn d;
    {
      // The inner block ends the recording before the entries are read.
      card_rig::Recorder rec(d);
      step(0);
    }
    std::string shown;
    for (const CardDrawn &e : d.entries) {
      const f32 x = e.place.m[3][0];
      if (e.place.m[3][1] != 1.764f || x < x0 || x > x1) continue;
      for (s32 k = 0; k < 10; ++k)
        if (e.model == card_digit(k)) shown += (char)('0' + k);
    }
    return shown;
  };
  pool_to(5);
  EXPECT_EQ(digits(-1.0f, -0.5f), "6") << "card 5 is number 6";
  EXPECT_EQ(digits(1.9f, 2.3f), "0") << "an empty deck";
  step(CARD_PAD_CIRCLE);
  EXPECT_EQ(digits(1.9f, 2.3f), "1");
  deck = CardList{};
  deck.rows = 9;
  // Six entries of two copies: a plate showing the number of entries would read 6 instead of 12.
  for (s16 c = 20; c < 26; ++c) deck.entries[deck.length++] = {c, 2};
  deck.limit = deck.length;
  EXPECT_EQ(digits(1.9f, 2.3f), "12") << "the cards with their copies: tens, then ones";
  // Card 99 is not a battle card, so the pool has to be refilled without the kind filter before
  // pool_to can reach it.
  pool.typeFilter = 0;  // every kind
  pool.action = 2;
  step(0);
  pool_to(99);
  EXPECT_EQ(digits(-1.0f, -0.5f), "100") << "hundreds, tens and ones";
}

TEST(CardDeckChk, OneTable) {
  std::vector<s16> ids(40, 0);
  // i / 3 gives cards 0 to 12 three times each and card 13 once, at index 39.
  for (int i = 0; i < 40; ++i) ids[(size_t)i] = (s16)(i / 3);
  EXPECT_EQ(CardDeckChk(ids.data()), 1);
  ids[39] = -1;
  EXPECT_EQ(CardDeckChk(ids.data()), 0) << "an empty entry";
  // The fourth copy lies far from the other three, so comparing neighbours alone would not find
  // it.
  ids[39] = 0;
  EXPECT_EQ(CardDeckChk(ids.data()), 0) << "card 0 four times";
}

// Deck-building mode with scripted pads: owned three copies of cards 0-13;
// saved deck 1 is 40 copies of cards 20-33 (not owned), deck 2 a deck of
// card 40.
class CardDeckMode : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    for (s16 c = 0; c < 14; ++c)
      for (int k = 0; k < 3; ++k) CardAddList(st, c);
    CardList l{};
    // Thirteen cards with three copies and card 33 with one make 40.
    for (s16 c = 20; c < 34; ++c) l.entries[l.length++] = {c, c < 33 ? (s16)3 : (s16)1};
    CardCopyCLD2Ram(&l, st, 0);
    l = CardList{};
    l.entries[l.length++] = {40, 40};
    CardCopyCLD2Ram(&l, st, 1);
    st->gameMode = CARD_MODE_DECK;
    st->modeStep = 0;
    ModeExit_4 = 0;
    // Idle frames carry the mode from step 0 to the load question at step 4. The bound of 30 keeps
    // a stuck mode from hanging the test.
    for (int i = 0; i < 30 && st->modeStep != 4; ++i) frame(0);
    ASSERT_EQ(st->modeStep, 4);
  }
  void TearDown() override { card_rig::stop(); }
  void frame(u16 buttons) {
    card_rig::next_frame();
    card_rig::press(buttons);
    // Cleared each frame, so says() sees only the text of the latest one.
    drawn = card_rig::Drawn{};
    card_rig::Recorder r(drawn);
    card_deck_mode(st);
    card_rig::press(0);
  }
  bool says(const char *text) {
    for (const auto &p : drawn.prints)
      if (p.text.find(text) != std::string::npos) return true;
    return false;
  }
  // From an empty deck, `n` cards added from the top of the pool, three
  // copies of each card.
  void build(int n) {
    frame(CARD_PAD_CROSS);  // "Load deck?": no
    ASSERT_EQ(st->modeStep, 10);
    frame(0);
    frame(0);
    for (int k = 0; k < n; ++k) {
      frame(CARD_PAD_CIRCLE);
      // Moves on after every third copy. 40 cards come out as cards 0 to 12 three times and card
      // 13 once, which the 14 owned cards just cover.
      if (k % 3 == 2) frame(CARD_PAD_DOWN);
    }
    ASSERT_EQ(CardGetDeckAllCnt(&cld1), n);
  }
  CardGameState *st = nullptr;
  card_rig::Drawn drawn;
};

TEST_F(CardDeckMode, LoadDeckAnsweredNoStartsEmptyAndTheChoosersCrossReturnsToIt) {
  frame(0);
  EXPECT_TRUE(says("Load deck?"));
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->modeStep, 5);
  EXPECT_EQ(CardGetDeckAllCnt(&cld1), 40) << "the first saved deck shown";
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->modeStep, 4) << "back to the question";
  // The chooser's preview had put 40 cards in cld1, so answering no has to clear them.
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->modeStep, 10);
  EXPECT_EQ(CardGetDeckAllCnt(&cld1), 0);
  // A loaded slot becomes the deck being built.
  SetUp();
  frame(CARD_PAD_CIRCLE);
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->subStep, 1);
  frame(0);
  EXPECT_TRUE(says("Is this deck okay?"));
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->modeStep, 10);
  EXPECT_EQ(CardGetDeckCardCnt(40, &cld1), 40);
}

TEST_F(CardDeckMode, ThirtyNineCardsAreNotSaved) {
  build(39);
  frame(CARD_PAD_SQUARE);
  EXPECT_EQ(st->modeStep, 11);
  frame(0);
  EXPECT_TRUE(says(CardErrorList[CARD_DECK_ERR_DECK_SHORT]));
}

TEST_F(CardDeckMode, ADeckOf40SavedToSlot2AfterACancelledSave) {
  // A copy, not a reference: saving changes the area in place.
  const CardSaveArea before = *card_save_area();
  build(40);
  frame(CARD_PAD_SQUARE);
  EXPECT_EQ(st->modeStep, 13);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->modeStep, 10) << "the save cancelled: back to building";
  EXPECT_EQ(memcmp(&before, card_save_area(), sizeof before), 0) << "nothing saved";
  frame(0);
  EXPECT_EQ(CardGetDeckAllCnt(&cld1), 40) << "the deck intact";
  frame(CARD_PAD_SQUARE);
  ASSERT_EQ(st->modeStep, 13);
  // Down moves from the first slot to index 1. The first circle picks the slot, the second
  // confirms it.
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_CIRCLE);
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->gameMode, CARD_MODE_TO_TITLE);
  const CardSaveArea &after = *card_save_area();
  std::vector<s16> ids(after.slot[1].ids, after.slot[1].ids + 40), want;
  for (s16 c = 0; c < 14; ++c)
    for (int k = 0; k < 3 && want.size() < 40; ++k) want.push_back(c);
  EXPECT_EQ(ids, want);
  EXPECT_EQ(CardChkDeckRam(st, 0, 1), 1);
  for (int s = 0; s < CARD_DECK_SLOTS; ++s) {
    if (s != 1) {
      EXPECT_EQ(memcmp(&before.slot[s], &after.slot[s], sizeof after.slot[s]), 0) << s;
    }
  }
}

// The load chooser's variant differs in its first prompt alone, and both
// give the slot chosen.
TEST_F(CardDeckMode, TheLoadChoosersVariantAsksInItsOwnWords) {
  for (bool variant : {false, true}) {
    SCOPED_TRACE(variant ? "CardLoadDeckProc2" : "CardLoadDeckProc");
    card_deck_chooser_setup(st);
    // The first pass leaves the sub-step and cursor where its choice ended, so both are reset for
    // the second variant.
    st->subStep = 0;
    ActiveCursol_2 = 0;
    auto one = [&](u16 buttons) {
      card_rig::next_frame();
      card_rig::press(buttons);
      drawn = card_rig::Drawn{};
      card_rig::Recorder r(drawn);
      const s32 got = variant ? CardLoadDeckProc2(0, &cld0, &cld1, st, nullptr)
                              : CardLoadDeckProc(0, &cld0, &cld1, st, nullptr);
      card_rig::press(0);
      return got;
    };
    EXPECT_EQ(one(0), 0);
    EXPECT_EQ(says("Select deck to load."), variant);
    EXPECT_EQ(says("Please select a deck to load."), !variant);
    // Picking the slot still returns 0. Only the confirming press gives a result.
    EXPECT_EQ(one(CARD_PAD_CIRCLE), 0);
    EXPECT_EQ(one(CARD_PAD_CIRCLE), 1) << "slot 1 accepted";
  }
}

}  // namespace
