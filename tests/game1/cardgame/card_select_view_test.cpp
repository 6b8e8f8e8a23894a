// The selection views: where the fans put their cards, how the hand
// panels' filters and the need marks are lit.
#include "game1/cardgame/card_select_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_face.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Drawn;
using card_rig::Lay;
using card_rig::Recorder;

// Compares raw bytes, so it holds only for a matrix passed on unchanged. A light is copied rather
// than computed, so exact equality fits; places are computed and are checked with EXPECT_NEAR
// instead.
bool same(const ZglMatrix &a, const ZglMatrix &b) { return memcmp(&a, &b, sizeof a) == 0; }
ps2addr picture() { return card_file("cardgrap.lex"); }
// Icons count from 1 and lie 1024 bytes apart, so btype(1) is the start of the file and btype(3)
// is 2048 bytes in. Class n, counted from 0, has icon n + 1.
ps2addr btype(s32 n) { return card_file("Btype_1.lex") + 1024u * (u32)(n - 1); }

// Each test starts from rules(): a newly booted disc, the known card table and two empty boards.
// `st` points at the global proc_0, so a test lays out its own board and must not rely on what an
// earlier one left.
class CardSelectView : public testing::Test {
 protected:
  void SetUp() override { st = &card_rig::rules(); }
  void TearDown() override { card_rig::stop(); }
  CardGameState *st = nullptr;
};

TEST_F(CardSelectView, HandPanelsSpreadTheHandFromTheirLeftEdge) {
  struct Case {
    s32 side, n;
    f32 first, last;
  };
  // A lone card lies where the first of five does, which shows that the fan grows from its left
  // edge and is not centred. Five cards span 3.024 on either side, an average step of 0.756, and
  // the two panels mirror each other about x = 0.
  const Case cases[] = {{0, 1, -2.324f, -2.324f}, {1, 1, -0.7f, -0.7f}, {0, 5, -2.324f, 0.7f}, {1, 5, -0.7f, 2.324f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << ", " << c.n << " cards");
    std::vector<s16> hand;
    for (s32 i = 0; i < c.n; ++i) hand.push_back((s16)(1 + i));
    card_rig::lay(st->board[c.side], Lay{.hand = hand});
    Drawn d;
    {
      Recorder r(d);
      if (c.side)
        CGCPHandDispSub3(st->cards, &st->board[1], -1, 0, 0);
      else
        CGCPHandDispSub2(st->cards, &st->board[0], -1, 0);
    }
    // One picture entry stands for one card face, so filtering by this model leaves out shadows,
    // lines and digits.
    const std::vector<CardDrawn> cards = d.of(picture());
    ASSERT_EQ(cards.size(), (size_t)c.n);
    EXPECT_NEAR(cards.front().place.m[3][0], c.first, 1e-4f);
    EXPECT_NEAR(cards.back().place.m[3][0], c.last, 1e-4f);
    EXPECT_NEAR(cards.front().place.m[3][1], c.side ? 1.5f : -1.7f, 1e-4f);
  }
}

// Card 1 is current and entry 2 still has flight frames, so of three cards two are drawn. The size
// digit still counts the one in flight.
TEST_F(CardSelectView, TheCurrentHandCardIsRaisedFramedAndAFlyingCardIsLeftOut) {
  card_rig::lay(st->board[0], Lay{.hand = {1, 2, 3}});
  st->board[0].display[CARD_ROW_HAND][2].frames = 4;  // still flying in
  Drawn d;
  {
    Recorder r(d);
    CGCPHandDispSub2(st->cards, &st->board[0], 1, 0);
  }
  const std::vector<CardDrawn> cards = d.of(picture());
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_NEAR(cards[0].place.m[3][2], 0.1f + 0.001f, 1e-4f);
  // The current card is at 0.1 + 0.048 + 0.001 = 0.149, against 0.101 for the card before it.
  EXPECT_NEAR(cards[1].place.m[3][2], 0.1f + 0.012f * 4 + 0.001f, 1e-4f);
  EXPECT_NEAR(cards[1].place.m[0][0], 0.3f, 1e-4f);
  const std::vector<CardDrawn> frame = d.of(card_file("game\\Cur_WakuW.lex"));
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_TRUE(same(frame[0].light, CLColor));
  EXPECT_NEAR(frame[0].place.m[3][0], cards[1].place.m[3][0], 1e-4f);
  // The hand's size, 3, beside the fan.
  const std::vector<CardDrawn> three = d.of(card_file("o0.lex") + 3 * 1024u);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_NEAR(three[0].place.m[3][0], 1.229f, 1e-4f);
}

TEST_F(CardSelectView, AFilterMarksTheKindsItAllowsAndDimsTheOthers) {
  // 0 a battle card, 30 an event card, 120 a situation card.
  card_rig::lay(st->board[0], Lay{.hand = {0, 30, 120}});
  auto lights = [&](s32 filter) {
    Drawn d;
    // Declared after `d` so that recording ends before `d` goes away. The recorder's sink is a
    // single shared pointer, so two recorders must not overlap.
    Recorder r(d);
    ZglMatrix m;
    zglMatrixUnit(&m);
    // Entries drawn without a light of their own take the one last set, so this plate gives them a
    // known value to be compared with.
    card_plate(card_file("line4.lex"), card_file("line.ztx"), m, &CNColor);  // a light in force
    CGCPHandDispSub2(st->cards, &st->board[0], -1, filter);
    // Drops the plate above. It uses the same line4 model as the filter's marks and would
    // otherwise be counted as a fourth one.
    d.entries.erase(d.entries.begin());
    return d;
  };
  const Drawn battle_only = lights(CARD_FILTER_BATTLE);
  const std::vector<CardDrawn> cards = battle_only.of(picture());
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_TRUE(same(cards[0].light, CNColor));
  EXPECT_TRUE(same(cards[1].light, MiddleColor));
  EXPECT_TRUE(same(cards[2].light, MiddleColor));
  const std::vector<CardDrawn> lines = battle_only.of(card_file("line4.lex"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(same(lines[0].light, CLColor));
  EXPECT_TRUE(same(lines[1].light, MiddleColor));
  // The last card of the hand has no shadow.
  EXPECT_EQ(battle_only.of(card_file("card_kage.lex")).size(), 2u);

  const Drawn none = lights(0);
  // Plain cards keep the light in force.
  for (const CardDrawn &e : none.entries) EXPECT_TRUE(same(e.light, CNColor));
}

// Needs are paid in order from the counts. The first takes class 0 from 1 to 0, the second finds
// nothing left there and turns dim, and the third stays dim although it can still take one from
// class 2. The need of 0 draws no mark.
TEST_F(CardSelectView, NeedMarksTakeTheCountsTheyMeetAndDimFromTheFirstUnmetOne) {
  const u8 needs[4] = {1, 1, 31, 0};
  s32 counts[CARD_CLASSES] = {1, 0, 2, 0, 0};
  ZglMatrix m;
  zglMatrixUnit(&m);
  Drawn d;
  {
    Recorder r(d);
    card_plate(card_file("line4.lex"), card_file("line.ztx"), m, &CNColor);  // the panel's light
    CGCPNeedDispSub(0, needs, &m, counts);
  }
  ASSERT_EQ(d.entries.size(), 4u);
  // Entry 0 is the plate that set the light, so the marks start at entry 1.
  const CardDrawn *marks = &d.entries[1];
  EXPECT_EQ(marks[0].model, btype(1));
  EXPECT_EQ(marks[1].model, btype(1));
  EXPECT_EQ(marks[2].model, btype(8));
  EXPECT_TRUE(same(marks[0].light, CNColor));
  EXPECT_TRUE(same(marks[1].light, HalfColor));
  EXPECT_TRUE(same(marks[2].light, HalfColor));
  for (s32 k = 0; k < 3; ++k) {
    // The unit matrix passed in makes these the marks' own offsets: x = -0.145, 0.01 and 0.165.
    EXPECT_NEAR(marks[k].place.m[3][0], -0.145f + 0.155f * (f32)k, 1e-4f);
    EXPECT_NEAR(marks[k].place.m[3][1], 0.408f, 1e-4f);
  }
  // The call changes the caller's counts in place: {1, 0, 2, 0, 0} becomes {0, 0, 1, 0, 0}.
  const s32 left[CARD_CLASSES] = {0, 0, 1, 0, 0};
  EXPECT_TRUE(std::equal(counts, counts + CARD_CLASSES, left));
}

TEST_F(CardSelectView, TypeCountsAreRowsOfTheirClassIcons) {
  // Battle card k has attribute 1, 2, 8, 16, 4 by k mod 5: classes 0, 1, 2, 4, 3.
  card_rig::lay(st->board[0], Lay{.battle = {{1}, {6}, {2}}});
  s32 counts[CARD_CLASSES] = {};
  ZglMatrix m;
  zglMatrixUnit(&m);
  Drawn d;
  {
    Recorder r(d);
    CGCPGeneDispSub(1, st->cards, &st->board[0], &m, counts);
  }
  // Cards 1 and 6 are both 1 mod 5, hence class 1 twice; card 2 gives class 2 once.
  const s32 want[CARD_CLASSES] = {0, 2, 1, 0, 0};
  EXPECT_TRUE(std::equal(counts, counts + CARD_CLASSES, want));
  ASSERT_EQ(d.entries.size(), 3u);
  const ps2addr icons[3] = {btype(2), btype(2), btype(3)};
  for (s32 k = 0; k < 3; ++k) {
    EXPECT_EQ(d.entries[k].model, icons[k]);
    EXPECT_NEAR(d.entries[k].place.m[3][0], 0.212f + 0.155f * (f32)k, 1e-4f);
    EXPECT_NEAR(d.entries[k].place.m[3][1], -0.418f, 1e-4f);
  }
}

TEST_F(CardSelectView, AJunkPileOfOneCardLiesAtTheFansLeftEndLiftedWhenCurrent) {
  card_rig::lay(st->board[0], Lay{.junk = {5}});
  // -1 means no current card; 0 makes the pile's only card current.
  for (s32 current : {-1, 0}) {
    Drawn d;
    {
      Recorder r(d);
      CGCPJunkDispSub(&st->board[0], current);
    }
    const std::vector<CardDrawn> cards = d.of(picture());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_NEAR(cards[0].place.m[3][0], -1.8912f, 1e-4f);
    // -1 counts as true here, so the first value of each pair is for the card that is not current:
    // depth 0.113 and scale 0.4, against 0.125 and 0.5 when it is.
    EXPECT_NEAR(cards[0].place.m[3][2], 0.1f + (current ? 0.012f : 0.024f) + 0.001f, 1e-4f);
    EXPECT_NEAR(cards[0].place.m[0][0], current ? 0.4f : 0.5f, 1e-4f);
    ASSERT_EQ(d.prints.size(), 1u);
    EXPECT_EQ(d.prints[0].text, "Junk");
    EXPECT_EQ(d.prints[0].x, 22);
    EXPECT_EQ(d.prints[0].y, 140);
  }
}

TEST_F(CardSelectView, TheDeckViewShowsTheTopCardsFirstToLast) {
  card_rig::lay(st->board[0], Lay{.deck = {1, 2, 3, 4, 5, 6}});
  Drawn d;
  {
    Recorder r(d);
    CGCPYamaDispSub(&st->board[0], 0, 3, 0, 0);
  }
  const std::vector<CardDrawn> cards = d.of(picture());
  ASSERT_EQ(cards.size(), 3u);
  // The deck's last three, 4 (current, whole card), 5 and 6, across the fan.
  const u32 base = cards[1].texture - 5 * CARD_PICTURE_BYTES;
  // Pictures are stored by card id at a fixed size, so the base is worked back from the middle
  // card, taken to be 5. The checks then prove that its neighbours are 4 and 6 without needing the
  // table's address.
  EXPECT_EQ(cards[0].texture, base + 4 * CARD_PICTURE_BYTES);
  EXPECT_EQ(cards[2].texture, base + 6 * CARD_PICTURE_BYTES);
  EXPECT_NEAR(cards[0].place.m[3][0], -1.8912f, 1e-4f);
  EXPECT_NEAR(cards[2].place.m[3][0], 1.8912f, 1e-4f);
  // back() on an empty list is undefined, so the test stops here if nothing was printed.
  ASSERT_FALSE(d.prints.empty());
  EXPECT_EQ(d.prints.back().text, "Deck");
}

}  // namespace
