// The card game's messages: the lines they set and the windows they draw.
#include "game1/cardgame/card_mess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game1/cardgame/card_game.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Drawn;
using card_rig::Recorder;

class CardMess : public testing::Test {
 protected:
  void SetUp() override { st = &card_rig::rules(); }
  void TearDown() override { card_rig::stop(); }
  CardGameState *st = nullptr;
};

// Compares with a tolerance, because the drawn matrices come out of float arithmetic and need not
// match the expected ones bit for bit.
bool same(const ZglMatrix &a, const ZglMatrix &b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-5f) return false;
  return true;
}

TEST_F(CardMess, LinesComeFromTheirTablesAndANumberOutsideOneLeavesTheLineEmpty) {
  CGPSetMessage(st, 0);
  // A hex escape runs on for as long as hex digits follow. Here the P ends it; a digit or a letter
  // from A to F straight after the escape would be taken into it.
  EXPECT_STREQ(st->operationMess, "\xA3\xB1P will draw a card.");
  CGPSetMessage(st, 11);
  EXPECT_STREQ(st->operationMess, "\xA3\xB1P can use an event card.");
  CGPSetMessage(st, 15);
  EXPECT_STREQ(st->operationMess, "\xA3\xB2P can exchange a card in their hand.");
  // Set straight after a valid number, so the null shows that the previous line is dropped and not
  // left standing.
  CGPSetMessage(st, 16);
  EXPECT_EQ(st->operationMess, nullptr);
  CGPSetInterruptMess(st, 8);
  EXPECT_STREQ(st->titleMess, "\xA3\xB2P Draw Phase");
  CGPSetInterruptMess(st, 43);
  EXPECT_STREQ(st->titleMess, "Too many cards in your hand.");
  // 44 has an entry of its own whose text reads like an error; a number outside the table, such as
  // 79 below, gives null instead.
  CGPSetInterruptMess(st, 44);
  EXPECT_STREQ(st->titleMess, "Text error");
  CGPSetInterruptMess(st, 79);
  EXPECT_EQ(st->titleMess, nullptr);
  CGPSetPermanentMess(st, 14);
  EXPECT_STREQ(st->permMess, " Please select a card to return to the standby area.");
  CGPSetPermanentMess(st, 0);
  EXPECT_EQ(st->permMess, nullptr) << "0 clears the instruction line";
  CGPSetPermanentMess(st, -1);
  EXPECT_EQ(st->permMess, nullptr);
}

TEST_F(CardMess, PendingMessagesRecordTheirPlayerAndCard) {
  // A card left over from before, so that the -1 expected below proves the plain message clears
  // it.
  st->infoCard = 5;
  CGPSetErrorMess(1, st, 21);
  EXPECT_EQ(st->infoPlayer, 1);
  EXPECT_EQ(st->infoMode, CARD_INFO_TEXT);
  EXPECT_EQ(st->infoNo, 21);
  EXPECT_EQ(st->infoCard, -1);
  EXPECT_EQ(st->flags & CARD_FLAG_CARD_MESSAGE, 0);
  // The same fields are written again with other values, which shows that a later message replaces
  // the pending one: player 1 to 0, number 21 to 14, and the card from -1 to 146.
  CGPSetErrorMessPlus(0, st, 14, 146);
  EXPECT_EQ(st->infoPlayer, 0);
  EXPECT_EQ(st->infoMode, CARD_INFO_CARD);
  EXPECT_EQ(st->infoNo, 14);
  EXPECT_EQ(st->infoCard, 146);
  EXPECT_NE(st->flags & CARD_FLAG_CARD_MESSAGE, 0);
}

TEST_F(CardMess, WindowsShowTheirTextsAtTheirPositionsOverTheWindowModel) {
  struct Case {
    const char *what;
    // The three window functions share this signature and take no game state; the player and the
    // message number alone decide what is drawn.
    void (*show)(s32, s32);
    s32 player, n;
    s32 x, y;
    f32 at[3];
    std::vector<std::string> lines;  // title, then each printed line; "" none
    const ZglMatrix *light;
  };
  // Text and window model have to move together. The winner's text starts 48 higher on the screen
  // (116 against 164) and its model sits 0.48 up; CGPDispErrorMess3 shifts the text from x 124 to
  // 230 and the model by 1.1. The player picks the light.
  const Case cases[] = {
      {"end of phase, centre", CGPDispErrorMess, 0, 0, 124, 164, {0, 0, 0.5f},
       {"End of Phase", "End this phase?", "", "", "\xA1\xFB Yes   \xA1\xDF No"}, &Player1Color},
      {"7: its title only", CGPDispErrorMess, 1, 7, 124, 164, {0, 0, 0.5f}, {"Placement Error", "", "", "", ""},
       &Player2Color},
      {"8: its title only", CGPDispErrorMess3, 0, 8, 230, 164, {1.1f, 0, 0.5f}, {"Placement Error", "", "", "", ""},
       &Player1Color},
      {"31: the winner", CGPDispErrorMess2, 0, 31, 124, 116, {0, 0.48f, 0.5f},
       {"Congratulations!", "\xA3\xB1P wins.", "", "", ""}, &Player1Color},
      {"10: a fourth line in the fifth place", CGPDispErrorMess, 1, 10, 124, 164, {0, 0, 0.5f},
       {"Placement Error", "You already have a situation", "card on the field.", "This situation card is",
        "limited to one per turn."},
       &Player2Color},
  };
  for (const Case &c : cases) {
    // A fresh record for each row; the inner block ends the Recorder before the checks read what
    // it noted.
    Drawn d;
    {
      Recorder r(d);
      c.show(c.player, c.n);
    }
    for (size_t k = 0; k < c.lines.size(); ++k) {
      // Lines are 24 apart: from y 164 they fall at 164, 188, 212, 236 and 260. Comparing with a
      // list of one string also fails when a line is printed twice at its place.
      const std::vector<std::string> got = d.at(c.x, c.y + 24 * (s32)k);
      if (c.lines[k].empty())
        EXPECT_TRUE(got.empty()) << c.what << " line " << k;
      else
        EXPECT_EQ(got, std::vector<std::string>{c.lines[k]}) << c.what << " line " << k;
    }
    for (const auto &p : d.prints) EXPECT_EQ(p.depth, 0xFFF0u) << c.what;
    const auto windows = d.of(CARD_INFO_WINDOW_MODEL);
    // Must stop the test here, as the checks below index the first window.
    ASSERT_EQ(windows.size(), 1u) << c.what;
    EXPECT_EQ(windows[0].texture, CARD_INFO_WINDOW_TEXTURE);
    ZglMatrix want;
    zglMatrixUnit(&want);
    // The expected place is a unit matrix widened to 1.35 in x, with the position in its last row.
    want.m[0][0] = 1.35f;
    for (int k = 0; k < 3; ++k) want.m[3][k] = c.at[k];
    EXPECT_TRUE(same(windows[0].place, want)) << c.what;
    EXPECT_TRUE(same(windows[0].light, *c.light)) << c.what;
  }
}

TEST_F(CardMess, CardWindowAddsTheCardLargeAndAnUnknownNumberDrawsNothing) {
  Drawn d;
  {
    Recorder r(d);
    CGPDispErrorMessPlus(-1, 14, 20);
  }
  EXPECT_EQ(d.at(230, 164), std::vector<std::string>{"Move Error"});
  EXPECT_EQ(d.at(230, 188), std::vector<std::string>{"There are cards still"});
  int card_entries = 0;
  // The large card is recognised by where it is drawn: x -1.5, y 0.2, scale 0.8. It may take
  // several entries, so the test asks for at least one and not for an exact number.
  for (const CardDrawn &e : d.entries)
    card_entries += std::fabs(e.place.m[3][0] + 1.5f) < 1e-4f && std::fabs(e.place.m[3][1] - 0.2f) < 1e-4f &&
                    std::fabs(e.place.m[0][0] - 0.8f) < 1e-4f;
  EXPECT_GT(card_entries, 0);
  // Numbers without a window: one below the range and two above 0. The card variant gets card 20
  // as before, so the empty record shows that the card is left out too, not just the text.
  for (s32 n : {39, -1, 200}) {
    Drawn none;
    {
      Recorder r(none);
      CGPDispErrorMess(0, n);
      CGPDispErrorMessPlus(0, n, 20);
    }
    EXPECT_TRUE(none.prints.empty()) << n;
    EXPECT_TRUE(none.entries.empty()) << n;
  }
}

}  // namespace
