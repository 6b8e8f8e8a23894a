// Pack opening, the card viewer and the tutorial on the fixture card
// files: the units' contents from a seeded generator, the cards added and
// sold with the counters read before and after, the kind arrows, the
// completion mark and the tutorial's pages.
#include "game1/cardgame/card_open.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "game1/world/items.h"
#include "support/capture.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

// The pack test checks a drawn pack against these lists by position: entry 0 must be in a RARE
// list, entries 1 and 2 in an UNCO list, entries 3 to 9 in a COMO list.
const std::vector<s16> BS1_RARE = {0, 2, 3, 4, 5, 6, 7, 44, 59, 65, 74, 87, 101, 107, 115, 132};
const std::vector<s16> BS1_UNCO = {15, 22, 26, 27, 28, 31, 33, 39, 46, 54, 55, 56,
                                   60, 75, 86, 89, 92, 97, 98, 100, 109, 117, 129};
const std::vector<s16> BS1_COMO = {16,  17,  18,  19,  20,  21,  23,  24,  25,  36,  42,  43,  47,  48,  49,
                                   50,  53,  61,  62,  67,  69,  83,  84,  85,  88,  91,  96,  103, 105, 106,
                                   108, 111, 116, 120, 121, 124, 126, 130, 136, 138, 140, 145, 146, 147};
const std::vector<s16> BS2_RARE = {9, 10, 12, 14, 32, 40, 45, 64, 76, 77, 78, 79, 80, 81, 82, 93, 94, 99, 110, 127};
const std::vector<s16> BS2_UNCO = {37, 38, 41, 57, 66, 125, 131, 134, 119};
const std::vector<s16> BS2_COMO = {51, 63, 68, 70, 71, 72, 73, 95, 104, 122, 123, 133, 135, 137, 90, 112, 114};

bool in(const std::vector<s16> &list, s16 id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Keys looked up with Drawn::of() among the draws of a recorded frame. The tests compare just the
// number of hits, so 0 means not drawn.
constexpr u32 ARROW_L = 0x1908000, ARROW_R = 0x1908800, COMPLETE = 0x1ddf800;

class CardOpen : public testing::Test {
 protected:
  void SetUp() override { boot(); }
  void TearDown() override { card_rig::stop(); }
  // Table tests call this again for each row, so it has to undo whatever the last row left: the
  // rig is started anew and both boxes are zeroed. A failed ASSERT here returns from boot() alone.
  // In SetUp that keeps the test body from running, but a call from a test body carries on.
  void boot(const std::vector<zt::ArcFile> &extra = {}) {
    zt::CardFiles files;
    files.extra = extra;
    card_rig::start(card_rig::image(files));
    memset(evtBox, 0, sizeof evtBox);
    memset(moneyBox, 0, sizeof moneyBox);
    st = &proc_0;
    // Set before CardMainInit, so the save is already marked as initialised when the game starts
    // on it.
    card_save_area()->cardFlags = CARD_FLAG_INITIALISED | CARD_FLAG_LETTERING;
    ASSERT_EQ(CardMainInit(st), 1);
    card_rig::to_title(st);
    // The sounds made on the way to the title are read and dropped, so a later reading holds just
    // what the test caused.
    card_rig::sounds();
  }
  void frame(u16 b = 0) { card_rig::frame(st, b); }
  // `done` is asked before each frame, so a condition that already holds costs no frame. It is
  // asked once more for the result, so the predicate must not change anything.
  bool until(u16 b, const std::function<bool()> &done, int cap = 300) {
    for (int i = 0; i < cap && !done(); ++i) frame(b);
    return done();
  }
  bool at(u16 step) const { return st->gameMode == CARD_MODE_OPEN && st->modeStep == step; }
  // The mode alone is not enough: the title counts as reached once its fade has run out as well.
  bool on_title() const { return st->gameMode == CARD_MODE_TITLE && !st->fadeFrames; }
  // Card, then the submenu's row `row`, confirmed.
  void card_menu(int row) {
    // Counts presses from the title's starting row, so it works straight after boot(). Row 1 leads
    // to CARD_MODE_OPEN and row 2 to CARD_MODE_VIEW.
    frame(CARD_PAD_DOWN);
    frame(CARD_PAD_CIRCLE);
    for (int k = 0; k < row; ++k) frame(CARD_PAD_DOWN);
    frame(CARD_PAD_CIRCLE);
  }
  void own_all(int copies) {
    // The bytes are cleared first because the packing below ORs bits in and could not lower an
    // older count.
    for (u8 &b : card_save_area()->owned) b = 0;
    // Four cards share a byte, two bits each, so `copies` must be 0 to 3. Card 149 with 3 copies
    // goes to byte 37 (149 / 4), shifted by 2 (149 % 4 = 1), which sets 0x0C.
    for (int c = 0; c < CARD_IDS; ++c) card_save_area()->owned[c / 4] |= (u8)(copies << (2 * (c % 4)));
    // st->owned is the unpacked form of these bits and has to be refreshed after the save is
    // edited.
    card_owned_unpack(st);
  }
  // Opening the kind shown: ○, browse, ○; frames until step 12 or back at
  // the choice.
  void open_one() {
    ASSERT_TRUE(until(0, [&] { return at(5); }));
    frame(CARD_PAD_CIRCLE);
    ASSERT_TRUE(until(0, [&] { return at(9); }));
    frame(CARD_PAD_CIRCLE);
    // Step 12 reports a sale, so a unit whose cards are all kept can go straight back to the
    // choice at 4 or 5. Callers that expect a sale check for 12 themselves.
    ASSERT_TRUE(until(0, [&] { return at(12) || at(4) || at(5); }));
  }
  CardGameState *st = nullptr;
};

TEST_F(CardOpen, PacksFromASeededGeneratorOneTable) {
  struct Row {
    s32 kind;
    const std::vector<s16> *rare, *unco, *como;
  };
  const Row rows[] = {{CARD_UNIT_PACK_821, &BS1_RARE, &BS1_UNCO, &BS1_COMO},
                      {CARD_UNIT_PACK_822, &BS2_RARE, &BS2_UNCO, &BS2_COMO}};
  for (const Row &r : rows)
    for (u32 seed : {1u, 5u, 99u, 4242u, 0xC0FFEEu, 31337u}) {
      card_rig::seed(seed);
      s16 cards[CARD_PILE];
      ASSERT_EQ(card_open_unit(r.kind, cards), 10) << r.kind << " " << seed;
      // A set drops duplicates, so a size of 10 means no id came twice in the pack.
      EXPECT_EQ(std::set<s16>(cards, cards + 10).size(), 10u) << "distinct";
      EXPECT_TRUE(in(*r.rare, cards[0])) << cards[0];
      for (int i = 1; i < 3; ++i) EXPECT_TRUE(in(*r.unco, cards[i])) << cards[i];
      for (int i = 3; i < 10; ++i) EXPECT_TRUE(in(*r.como, cards[i])) << cards[i];
      // The entry after the last card is CARD_NONE, so the pile can be read up to its end without
      // the count.
      EXPECT_EQ(cards[10], CARD_NONE);
    }
  // A starter set: 40 cards, the rare first; a promotional card: three of
  // its card.
  s16 cards[CARD_PILE];
  EXPECT_EQ(card_open_unit(CARD_UNIT_STARTER, cards), 40);
  EXPECT_TRUE(in({0, 2, 3, 4, 5, 6}, cards[0]));
  EXPECT_EQ(cards[1], 16);
  EXPECT_EQ(cards[39], 111);
  EXPECT_EQ(card_open_unit(2, cards), 3);
  EXPECT_EQ(std::vector<s16>(cards, cards + 3), (std::vector<s16>{29, 29, 29}));
}

TEST_F(CardOpen, TheNextKindSearchWrapsAndStaysWithOneKind) {
  u8 exist[CARD_UNIT_KINDS] = {};
  // With kinds 3 and 18 alone, going right from 18 has to pass the end of the table to reach 3,
  // and going left from 3 has to pass its start to reach 18.
  exist[3] = exist[18] = 1;
  EXPECT_EQ(COPSerachPackR(exist, 3), 18);
  EXPECT_EQ(COPSerachPackR(exist, 18), 3);
  EXPECT_EQ(COPSerachPackL(exist, 3), 18);
  EXPECT_EQ(COPSerachPackL(exist, 18), 3);
  // One kind is left, so both searches go all the way round and come back to the kind they started
  // from.
  exist[18] = 0;
  EXPECT_EQ(COPSerachPackR(exist, 3), 3);
  EXPECT_EQ(COPSerachPackL(exist, 3), 3);
}

// Opening units with the counters read before and after.
TEST_F(CardOpen, OpeningAddsTheCardsAndSellsCopiesPastThreeOneTable) {
  // The price follows from the first row: 40 cards sold for 200 is 5 apiece. In the second, two
  // copies of card 29 are held and three come, so one is kept and two are sold for 10.
  struct Row {
    const char *name;
    s32 kind;
    int owned_before;  // copies of every card
    s32 money_gain, kept;
  };
  static const Row rows[] = {
      {"a starter set with a full collection", CARD_UNIT_STARTER, 3, 200, 0},
      {"a promotional card with two held", 2, 2, 10, 1},
      {"a pack with nothing held", CARD_UNIT_PACK_821, 0, 0, 10},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    boot();
    own_all(r.owned_before);
    // Exactly one unit is held, so the counter must read 0 after the opening and the choice must
    // then find nothing left.
    dataEvtBoxInc(CARD_UNIT_ITEM + r.kind);
    const s32 money = dataMoneyBoxChk();
    card_menu(1);
    ASSERT_EQ(st->gameMode, CARD_MODE_OPEN);
    open_one();
    EXPECT_EQ(dataMoneyBoxChk() - money, r.money_gain);
    EXPECT_EQ(dataEvtBoxChk(CARD_UNIT_ITEM + r.kind), 0);
    EXPECT_EQ(CardCnt, r.kept);
    // SelFlg holds the number of cards sold: 200 / 5 = 40 for the starter set and 0 for the pack.
    EXPECT_EQ(SelFlg, r.money_gain / CARD_SOLD_PRICE);
    if (r.kind == 2) {
      EXPECT_EQ(CardCntList(st, 29), 3);
    }
    if (r.kind == CARD_UNIT_PACK_821) {
      int owned = 0;
      for (int c = 0; c < CARD_IDS; ++c) owned += st->owned[c];
      EXPECT_EQ(owned, 10);
    }
    if (r.money_gain) {
      ASSERT_TRUE(at(12));
      card_rig::Drawn d;
      {
        // The inner block limits the recording to this one frame.
        card_rig::Recorder rec(d);
        frame();
      }
      EXPECT_TRUE(d.shows("You can only hold up to 3 identical cards."));
      EXPECT_TRUE(d.shows(" cards sold at "));
      frame(CARD_PAD_CIRCLE);
      // The cards kept are shown once more.
      ASSERT_TRUE(until(0, [&] { return at(13) || at(4); }));
      // Step 13 comes up just when something was kept: the promotional card goes 12, 13, 4, and
      // the starter set with nothing kept goes 12, 4.
      EXPECT_EQ(at(13), r.kept > 0);
      if (at(13)) frame(CARD_PAD_CIRCLE);
    }
    // Nothing left to open: the message, and ○ goes back to the title.
    ASSERT_TRUE(until(0, [&] { return at(4); }));
    card_rig::Drawn d;
    {
      card_rig::Recorder rec(d);
      frame();
    }
    EXPECT_TRUE(d.shows("You don't have any card packs to open."));
    frame(CARD_PAD_CIRCLE);
    EXPECT_TRUE(until(0, [&] { return on_title(); }));
  }
}

TEST_F(CardOpen, WithOneKindTheArrowsAreHiddenAndLeftRightDoNothing) {
  for (bool two : {false, true}) {
    boot();
    // The pack is kind 18. When kind 4 is held too, the choice starts on 4, so pressing right ends
    // on 18 in both rounds, once by moving and once by staying.
    dataEvtBoxInc(CARD_UNIT_ITEM + CARD_UNIT_PACK_821);
    if (two) dataEvtBoxInc(CARD_UNIT_ITEM + 4);
    card_menu(1);
    ASSERT_TRUE(until(0, [&] { return at(5); }));
    card_rig::sounds();
    card_rig::Drawn d;
    {
      card_rig::Recorder rec(d);
      frame(CARD_PAD_RIGHT);
    }
    EXPECT_EQ(d.of(ARROW_L).size(), two ? 1u : 0u);
    EXPECT_EQ(d.of(ARROW_R).size(), two ? 1u : 0u);
    EXPECT_EQ(Now, 18) << "right from kind 4 is kind 18; alone it stays";
    EXPECT_EQ(card_rig::sounds(), two ? std::vector<s32>{CARD_SE_CURSOR} : std::vector<s32>{});
    // Going left from 18 returns to 4 when both are held, and stays on 18 otherwise.
    frame(CARD_PAD_LEFT);
    EXPECT_EQ(Now, two ? 4 : 18);
  }
}

TEST_F(CardOpen, NoPackHeldShowsTheMessageAndReturnsOnCircleOrCross) {
  for (u16 b : {CARD_PAD_CIRCLE, CARD_PAD_CROSS}) {
    boot();
    card_menu(1);
    ASSERT_TRUE(until(0, [&] { return at(4); }));
    card_rig::Drawn d;
    {
      card_rig::Recorder rec(d);
      frame();
    }
    ASSERT_EQ(d.at(24, 312).size(), 1u);
    EXPECT_NE(d.at(24, 312)[0].find("You don't have any card packs to open."), std::string::npos);
    // A frame without a press leaves the message up; it waits for the button.
    EXPECT_TRUE(at(4));
    frame(b);
    EXPECT_TRUE(until(0, [&] { return on_title(); })) << b;
  }
}

TEST_F(CardOpen, TheViewerShowsTheCompletionMarkOnlyWithEveryCardOwned) {
  // -1 leaves the collection complete. Ids 0 and 149 are the two ends of the table, where a check
  // that starts late or stops early would miss the gap.
  for (int missing : {-1, 0, 149}) {
    boot();
    own_all(1);
    // Clears the two bits of one card: for 149 that is byte 37 with mask 0xF3. own_all() has
    // already unpacked, so the unpacking is repeated below.
    if (missing >= 0) card_save_area()->owned[missing / 4] &= (u8)~(3 << (2 * (missing % 4)));
    card_owned_unpack(st);
    card_menu(2);
    ASSERT_EQ(st->gameMode, CARD_MODE_VIEW);
    ASSERT_TRUE(until(0, [&] { return st->modeStep == 2; }));
    card_rig::Drawn d;
    {
      card_rig::Recorder rec(d);
      frame();
    }
    EXPECT_EQ(d.of(COMPLETE).size(), missing < 0 ? 1u : 0u) << missing;
    // The list has 150 rows even with a card missing, so cards not owned keep their row.
    EXPECT_EQ(cld0.length, 150);
  }
}

TEST_F(CardOpen, TheViewersCursorMovesAndStartAsksToLeave) {
  card_menu(2);
  ASSERT_TRUE(until(0, [&] { return st->modeStep == 2; }));
  frame();
  card_rig::sounds();
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_DOWN);
  // `top` is the scroll offset and `cursor` the row in the window. The cursor can carry the
  // CARD_LIST_INACTIVE bit, which is masked off before the two are added.
  EXPECT_EQ(cld0.top + (cld0.cursor & ~CARD_LIST_INACTIVE), 2);
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{CARD_SE_CURSOR, CARD_SE_CURSOR}));
  // START raises the question, cross withdraws it and circle confirms it, so it has to be raised
  // twice to see both answers.
  frame(CARD_PAD_START);
  EXPECT_EQ(ModeExit_4, 1);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(ModeExit_4, 0);
  frame(CARD_PAD_START);
  frame(CARD_PAD_CIRCLE);
  EXPECT_TRUE(until(0, [&] { return on_title(); }));
}

// The tutorial's files: the page model, the frame and the 47 page
// textures, but for `missing`.
std::vector<zt::ArcFile> tutorial_files(int missing = -1) {
  const float grey[4] = {90, 90, 90, 128};
  const std::string plate = zt::card_plate_file(-1, -1, 1, 1, 0, grey), picture = zt::card_picture_file();
  std::vector<zt::ArcFile> f = {{"carddata/tuto/Tu_000.lex", plate},
                                {"carddata/tuto/Tutorial.lex", plate},
                                {"carddata/tuto/Tutorial.ztx", picture}};
  // One texture per page from 0 to CARD_TUTORIAL_LAST. With `missing` 5, Tu_005.ztx is absent
  // while the pages around it still load.
  for (int k = 0; k <= CARD_TUTORIAL_LAST; ++k) {
    if (k == missing) continue;
    char name[40];
    snprintf(name, sizeof name, "carddata/tuto/Tu_%03d.ztx", k);
    f.push_back({name, picture});
  }
  return f;
}

TEST_F(CardOpen, TheTutorialsL1OnPageZeroIsSilentAndR1OnItsLastPageEndsIt) {
  boot(tutorial_files());
  CardTutorialInit();
  EXPECT_EQ(tutopage, 0);
  EXPECT_NE(tulex_tbl, 0x1a00000u) << "the frame after the page model";
  EXPECT_GT(tuztx, tuztx_tbl);
  card_rig::sounds();
  // The pad word is written directly and the tutorial called without the rig's frame, so the press
  // stays in place and each further call counts as a new one.
  st->pad[0][CARD_PAD_PRESSED] = CARD_PAD_L1;
  EXPECT_EQ(CardTutorialProc(st), 1);
  EXPECT_EQ(tutopage, 0);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{});
  st->pad[0][CARD_PAD_PRESSED] = CARD_PAD_R1;
  // One call turns one page, so page k is reached after k calls, and each must return 1 to say the
  // tutorial goes on.
  for (int k = 1; k <= CARD_TUTORIAL_LAST; ++k) ASSERT_EQ(CardTutorialProc(st), 1) << k;
  EXPECT_EQ(tutopage, CARD_TUTORIAL_LAST);
  st->pad[0][CARD_PAD_PRESSED] = CARD_PAD_L1;
  EXPECT_EQ(CardTutorialProc(st), 1);
  EXPECT_EQ(tutopage, CARD_TUTORIAL_LAST - 1);
  st->pad[0][CARD_PAD_PRESSED] = CARD_PAD_R1;
  EXPECT_EQ(CardTutorialProc(st), 1);
  // Capture starts just before the call that ends the tutorial, so the text must come from that
  // call alone.
  zt::StdoutCapture out;
  EXPECT_EQ(CardTutorialProc(st), 0);
  EXPECT_EQ(out.take(), "tutoend\n");
}

TEST_F(CardOpen, ATutorialPageThatCannotBeReadEndsTheTutorialForTheTitle) {
  boot(tutorial_files(5));
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_CIRCLE);
  frame(CARD_PAD_CIRCLE);
  ASSERT_EQ(st->gameMode, CARD_MODE_TUTORIAL);
  ASSERT_TRUE(until(0, [&] { return st->modeStep == 3; }));
  // SELECT opens no help here.
  frame(CARD_PAD_SELECT);
  EXPECT_EQ(st->helpState, 0);
  // Four presses reach page 4. The fifth asks for page 5, whose texture is missing, and that sends
  // the mode towards the title.
  for (int k = 1; k < 5; ++k) frame(CARD_PAD_R1);
  EXPECT_EQ(tutopage, 4);
  frame(CARD_PAD_R1);
  EXPECT_EQ(st->gameMode, CARD_MODE_TO_TITLE);
  EXPECT_TRUE(until(0, [&] { return on_title(); }));
}

}  // namespace

namespace {

// The x of each card face a row draws (the outline model is entered once
// per card).
std::vector<float> row_xs(CardGameState *st, std::vector<s16> cards) {
  card_rig::Drawn d;
  {
    card_rig::Recorder rec(d);
    ZglMatrix m;
    zglMatrixUnit(&m);
    // The row is drawn under a unit matrix, so the x read back from each placement is relative to
    // the row's own centre.
    COPCardDispSub(0, st, &m, cards.data(), (s32)cards.size(), -1);
  }
  std::vector<float> xs;
  for (const CardDrawn &e : d.of(card_file("line1.lex"))) xs.push_back(e.place.m[3][0]);
  return xs;
}

TEST_F(CardOpen, ARowSpreadsItsCardsAndCentresASingleOne) {
  const std::vector<float> one = row_xs(st, {5});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0], 0.0f);
  const std::vector<float> three = row_xs(st, {5, 6, 7});
  ASSERT_EQ(three.size(), 3u);
  // Neighbours stand 1.98785 apart and the row is centred on 0, so the outer two differ just in
  // sign.
  EXPECT_NEAR(three[0], -1.98785f, 1e-5f);
  EXPECT_NEAR(three[1], 0.0f, 1e-5f);
  EXPECT_NEAR(three[2], 1.98785f, 1e-5f);
}

}  // namespace
