// The card game's help under scripted pads: paging with wrap, the page
// history, the chapter and topic index with its bounds, the way back from
// the index, the help pictures' loading with a missing file, and the
// screen underneath standing still while the help is open.
#include "game1/cardgame/card_help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

// The 34 help pictures, each model a plate and each texture a picture,
// but for `missing` (a file name under help\).
const char *const NAMES[CARD_HELP_PICTURES] = {
    "h_tittle", "h_ph1",      "h_ph2",      "h_text",   "h_event",  "h_battle1", "h_battle2", "h_down",   "h_Emark",
    "h_Eblake", "h_open",     "h_viewer",   "h_decksave", "help5",  "help6",     "h_1P2P",    "h_base",   "h_battl",
    "h_field",  "h_hand",     "h_hand2",    "h_junk",   "h_lost",   "h_situation", "h_standby", "h_deckmake",
    "h_decklist", "h_Phase1", "h_Phase2",   "h_Phase3", "h_Phase4", "h_Phase5",  "h_Phase6",  "h_Phase7"};

// `missing` carries its extension, so it drops one file of a pair: "h_ph2.lex" leaves h_ph2.ztx in
// the list. The red value 10 + i, from 10 to 43, gives each plate its own colour.
std::vector<zt::ArcFile> help_files(const std::string &missing = "") {
  std::vector<zt::ArcFile> f;
  for (int i = 0; i < CARD_HELP_PICTURES; ++i) {
    const float rgba[4] = {(float)(10 + i), 80, 80, 128};
    const std::string lex = std::string(NAMES[i]) + ".lex", ztx = std::string(NAMES[i]) + ".ztx";
    if (lex != missing) f.push_back({"carddata/help/" + lex, zt::card_plate_file(-1, -1, 1, 1, 0, rgba)});
    if (ztx != missing) f.push_back({"carddata/help/" + ztx, zt::card_picture_file()});
  }
  return f;
}

class CardHelp : public testing::Test {
 protected:
  void SetUp() override { boot(); }
  void TearDown() override { card_rig::stop(); }
  // Builds the image, starts the rig and runs the card game up to the title. SetUp calls it with
  // all the pictures; a test that needs another set calls it again with its own list.
  void boot(const std::vector<zt::ArcFile> &extra = help_files()) {
    zt::CardFiles files;
    files.extra = extra;
    card_rig::start(card_rig::image(files));
    st = &proc_0;
    card_save_area()->cardFlags = CARD_FLAG_INITIALISED | CARD_FLAG_LETTERING;
    ASSERT_EQ(CardMainInit(st), 1);
    card_rig::to_title(st);
    // The result is dropped on purpose: the call clears the sounds made on the way to the title.
    card_rig::sounds();
  }
  void frame(u16 b = 0) { card_rig::frame(st, b); }
  // SELECT on the title with the help's page at `page`.
  void open_at(u8 page) {
    // The page is set before the press because SELECT opens the help at whatever helpPage holds.
    st->helpPage = page;
    frame(CARD_PAD_SELECT);
    ASSERT_EQ(st->helpState, CARD_HELP_PAGE_VIEW);
    frame();
  }
  CardGameState *st = nullptr;
};

TEST_F(CardHelp, PagingAndTheHistoryOneTable) {
  struct Row {
    const char *name;
    u8 open;
    std::vector<u16> presses;
    std::vector<int> pages;  // the page after each press, -1 closed
  };
  // The third row shows what the history holds. Opened at 53, two R1 lead to 54 and 55; × then
  // gives 54, next 0 and not 53, and the last × closes. The page the help was opened at is not
  // returned to.
  const Row rows[] = {
      {"R1 on the last page", 58, {CARD_PAD_R1}, {0}},
      {"L1 on the first page", 0, {CARD_PAD_L1}, {58}},
      {"back through the history", 53,
       {CARD_PAD_R1, CARD_PAD_R1, CARD_PAD_CROSS, CARD_PAD_CROSS, CARD_PAD_CROSS},
       {54, 55, 54, 0, -1}},
      {"× at once closes", 20, {CARD_PAD_CROSS}, {-1}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    // The R1 and L1 rows end with the help still open, so it is closed here; otherwise the next
    // SELECT would not be an opening one.
    st->helpState = 0;
    open_at(r.open);
    EXPECT_EQ(st->helpPage, r.open);
    for (size_t k = 0; k < r.presses.size(); ++k) {
      card_rig::sounds();
      frame(r.presses[k]);
      if (r.pages[k] < 0) {
        EXPECT_EQ(st->helpState, 0) << k;
      } else {
        EXPECT_EQ(st->helpState, CARD_HELP_PAGE_VIEW) << k;
        EXPECT_EQ(st->helpPage, r.pages[k]) << k;
      }
      // Each press must make exactly one sound, and × makes the cancel sound whether it goes back
      // a page or closes the help.
      const s32 sound = r.presses[k] == CARD_PAD_CROSS ? CARD_SE_CANCEL : CARD_SE_CURSOR;
      EXPECT_EQ(card_rig::sounds(), std::vector<s32>{sound}) << k;
    }
  }
}

TEST_F(CardHelp, ThePageShowsItsTitleChapterAndNumber) {
  open_at(45);
  card_rig::Drawn d;
  {
    // The inner scope ends the recorder before the drawn entries are checked, so d holds this one
    // frame.
    card_rig::Recorder rec(d);
    frame();
  }
  EXPECT_TRUE(d.shows("BATTLE CARD: WEAPONS"));
  EXPECT_TRUE(d.shows("SPECIAL CARDS"));
  // Chapter 5 (4 + 1), topic 2 of it, page 46: four digit plates.
  const u32 info2 = card_file("CardInfo2.bin");
  int digits = 0;
  for (const CardDrawn &e : d.entries) digits += e.texture == info2;
  EXPECT_EQ(digits, 4);
}

TEST_F(CardHelp, TheIndexCursorsStopAtTheirEnds) {
  st->helpState = CARD_HELP_AT_INDEX;
  frame();
  ASSERT_EQ(st->helpState, CARD_HELP_CHAPTER_LIST);
  frame(CARD_PAD_UP);
  EXPECT_EQ(cld0_17.cursor, 0) << "chapter 0 is the top";
  // Nine presses are more than the seven chapters need. A cursor that wrapped would end on 9 mod 7
  // = 2, so 6 proves that it stops.
  for (int k = 0; k < 9; ++k) frame(CARD_PAD_DOWN);
  EXPECT_EQ(cld0_17.cursor, 6) << "chapter 6, OTHERS, is the last";
  EXPECT_STREQ(CardBookMarkTxtLst[6], "OTHERS");
  EXPECT_EQ(cld1_18.length, 6);
  frame(CARD_PAD_CIRCLE);
  ASSERT_EQ(st->helpState, CARD_HELP_TOPIC_LIST);
  // The same check with six topics: wrapping would give 9 mod 6 = 3 instead of 5.
  for (int k = 0; k < 9; ++k) frame(CARD_PAD_DOWN);
  EXPECT_EQ(cld1_18.cursor, 5) << "the chapter's last topic";
  // One step up from the last topic, to cursor 4, which opens page 57, one before the last page,
  // 58.
  frame(CARD_PAD_UP);
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->helpState, CARD_HELP_PAGE_VIEW);
  EXPECT_EQ(st->helpPage, 57);
  // The chosen page is on the history: × goes back to page 0, then closes.
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->helpPage, 0);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->helpState, 0);
}

TEST_F(CardHelp, CrossFromTheIndexShowsThePageOfHelpPage) {
  // From the title's Help item.
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_CIRCLE);
  frame(CARD_PAD_DOWN);
  // Set before the ○ that enters the index, so that the × below has a page other than 0 to show.
  st->helpPage = 12;
  frame(CARD_PAD_CIRCLE);
  ASSERT_EQ(st->helpState, CARD_HELP_AT_INDEX);
  frame();
  EXPECT_EQ(st->helpState, CARD_HELP_CHAPTER_LIST);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->helpState, CARD_HELP_PAGE_VIEW);
  EXPECT_EQ(st->helpPage, 12);
  // From a page's □.
  frame(CARD_PAD_R1);
  frame(CARD_PAD_SQUARE);
  EXPECT_EQ(st->helpState, CARD_HELP_CHAPTER_LIST);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->helpState, CARD_HELP_PAGE_VIEW);
  EXPECT_EQ(st->helpPage, 13);
}

TEST_F(CardHelp, AMissingPictureShiftsTheFollowingOnesDown) {
  CardHelpFileLoad();
  // Copies are needed because the second load below fills the same tables again.
  ps2addr full_lex[CARD_HELP_PICTURES], full_ztx[CARD_HELP_PICTURES];
  memcpy(full_lex, cardlex_tbl, sizeof full_lex);
  memcpy(full_ztx, cardztx_tbl, sizeof full_ztx);
  EXPECT_EQ(full_lex[0], CARD_HELP_PICTURES_AT);
  boot(help_files("h_ph2.lex"));
  CardHelpFileLoad();
  EXPECT_EQ(cardlex_tbl[2], full_lex[2]);
  EXPECT_EQ(cardztx_tbl[2], cardlex_tbl[2]) << "the missing model takes no room";
  // The room the model of picture 2 took in the full load. With the model gone, its texture starts
  // where the model did, and both addresses of every later picture drop by this amount.
  const u32 shift = full_ztx[2] - full_lex[2];
  for (int i = 3; i < CARD_HELP_PICTURES; ++i) {
    EXPECT_EQ(cardlex_tbl[i], full_lex[i] - shift) << i;
    EXPECT_EQ(cardztx_tbl[i], full_ztx[i] - shift) << i;
  }
  // The pictures after it are whole where the table says.
  const std::vector<zt::ArcFile> files = help_files();
  for (const zt::ArcFile &f : files) {
    if (f.path == "carddata/help/h_text.lex") {
      // Comparing the bytes shows that the data moved along with the table; the address checks
      // above would pass without that.
      EXPECT_EQ(memcmp((const void *)(uintptr_t)cardlex_tbl[3], f.data.data(), f.data.size()), 0);
    }
  }
}

TEST_F(CardHelp, TheScreenUnderTheHelpStandsStill) {
  // The exhibition needs CPU decks; the deck builder's first question will do.
  frame(CARD_PAD_DOWN);
  frame(CARD_PAD_CIRCLE);
  frame(CARD_PAD_CIRCLE);
  ASSERT_EQ(st->gameMode, CARD_MODE_DECK);
  // The limit of 40 frames turns a mode that gets stuck into a failure of the next line instead of
  // an endless loop.
  for (int i = 0; i < 40 && st->modeStep != 4; ++i) frame();
  ASSERT_EQ(st->modeStep, 4);
  frame(CARD_PAD_SELECT);
  ASSERT_EQ(st->helpState, CARD_HELP_PAGE_VIEW);
  const u8 page = st->helpPage;
  // R1 comes before L1 and the two cancel out, so the page checked below is the one the help
  // opened at.
  for (u16 b : {CARD_PAD_CIRCLE, CARD_PAD_DOWN, CARD_PAD_R1, CARD_PAD_L1}) frame(b);
  EXPECT_EQ(st->gameMode, CARD_MODE_DECK);
  EXPECT_EQ(st->modeStep, 4) << "the deck mode's ○ did not reach it";
  EXPECT_EQ(st->helpPage, page);
  frame(CARD_PAD_SELECT);
  EXPECT_EQ(st->helpState, 0);
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->modeStep, 5) << "back on, the screen takes its ○";
}

}  // namespace

namespace {

// The help pictures a page's illustration enters, by index.
std::vector<int> pictures_of(s32 page) {
  card_rig::Drawn d;
  {
    card_rig::Recorder rec(d);
    ZglMatrix m;
    zglMatrixUnit(&m);
    CardDispHelpCard(page, &m);
  }
  std::vector<int> out;
  for (const CardDrawn &e : d.entries)
    for (int i = 0; i < CARD_HELP_PICTURES; ++i)
      if (e.model == cardlex_tbl[i] && e.texture == cardztx_tbl[i]) out.push_back(i);
  return out;
}

TEST_F(CardHelp, IllustrationsOneTable) {
  CardHelpFileLoad();
  struct Row {
    s32 page;
    std::vector<int> pictures;
  };
  // Order matters in these lists: page 16 must draw 18, then 17, then 24. An empty list means that
  // no help picture is drawn, not that the page draws nothing.
  const Row rows[] = {
      {0, {0}},       {1, {13}},      {4, {1, 2}},    {5, {14}},      {6, {18, 15}},  {7, {18, 16}},
      {13, {18, 17}}, {14, {18}},     {16, {18, 17, 24}}, {29, {3}},  {33, {18, 27}}, {35, {18, 29}},
      {43, {18, 33}}, {48, {}},       {49, {6}},      {55, {25}},     {57, {}},       {58, {26}},
  };
  for (const Row &r : rows) EXPECT_EQ(pictures_of(r.page), r.pictures) << r.page;
}

TEST_F(CardHelp, ACyclingPageShowsEachCardFor64Frames) {
  CardHelpFileLoad();
  const u32 picture_model = card_file("cardgrap.lex");
  // Draws page 17 once and returns the texture of the first card face, or 0 if there is none. Each
  // call counts as one frame of the cycle.
  auto shown = [&] {
    card_rig::Drawn d;
    {
      card_rig::Recorder rec(d);
      ZglMatrix m;
      zglMatrixUnit(&m);
      CardDispHelpCard(17, &m);
    }
    const std::vector<CardDrawn> faces = d.of(picture_model);
    return faces.empty() ? 0u : faces[0].texture;
  };
  // Starting from 0, the card changes on calls 64, 128 and 192. The first card is therefore seen
  // on calls 1 to 63 here, and the later ones for 64 calls each.
  ChangeCnt = 0;
  const u32 first = shown();
  for (int k = 1; k < 63; ++k) ASSERT_EQ(shown(), first) << k;
  const u32 second = shown();
  EXPECT_NE(second, first);
  for (int k = 0; k < 63; ++k) shown();
  const u32 third = shown();
  EXPECT_NE(third, second);
  EXPECT_NE(third, first);
  for (int k = 0; k < 63; ++k) shown();
  EXPECT_EQ(shown(), first) << "three cards, round again";
}

}  // namespace
