// The treasure list's steps on the pad's words: the selection's ends and
// sounds, the scroll top, confirm refused on a treasure not taken, the
// detail's L1/R1 over taken treasures; what a card shows by address and
// treasure; the address flags' bounds; the state table's enter and leave.
#include "game2/menu/treasure_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/battle/batdat.h"
#include "game2/engine/services.h"
#include "game2/field/game_work.h"
#include "field_info_disc.h"
#include "support/capture.h"

namespace {

constexpr u16 L1 = 0x0004, R1 = 0x0008, CIRCLE = 0x0020, CROSS = 0x0040;
constexpr u16 UP = 0x1000, RIGHT = 0x2000, DOWN = 0x4000, LEFT = 0x8000;
constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002;

// Every test starts in the list state with no treasure taken, no address known, no item held and
// no sound remembered. The state pointer is set again because tests that open the detail move it.
class TreasureList : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&gameWork, 0, sizeof gameWork);
    zglFlagsInitial();
    segAddrOnClearAll();
    dataBoxClearAll();
    ysegfResetSelection();
    ysegfExitFlag = 0;
    ysegfState = &ysegfStateTable[YSEGF_STATE_LIST];
    ysegf_clear_last_sound();
  }
  // Taken treasures are game flags, one per treasure, numbered upwards from YSEGF_TAKEN_FLAG.
  static void take(s32 i) { zglFlagsSet((u32)(YSEGF_TAKEN_FLAG + i), 1, 1); }
};

TEST_F(TreasureList, TheSelectionStopsAtItsEndsSilently) {
  // The last index is 17. A step that cannot move plays nothing, which is why the sound is checked
  // beside the index. UP and DOWN together at index 0 end on 1.
  struct Case {
    s32 from;
    u16 repeat;
    s32 to;
    u32 sound;
  } cases[] = {
      {17, DOWN, 17, 0},
      {0, UP, 0, 0},
      {0, UP | DOWN, 1, SOUND_CURSOR},
      {5, UP, 4, SOUND_CURSOR},
      {16, DOWN, 17, SOUND_CURSOR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    ysegfSelectedIndex = c.from;
    // Starts with a scroll top that fits the selection, at most two rows above it: 17 gives 15,
    // and 2 or less gives 0.
    ysegfScrollTop = c.from > 2 ? c.from - 2 : 0;
    ysegf_clear_last_sound();
    // The first word holds fresh presses and the second the repeating ones. Moves are read from
    // the second, confirm and cancel from the first.
    ysegfUpdatePageInput(0, c.repeat);
    EXPECT_EQ(ysegfSelectedIndex, c.to);
    EXPECT_EQ(ysegf_last_sound(), c.sound);
  }
}

TEST_F(TreasureList, TheScrollTopFollowsTheSelection) {
  // The top moves only as far as is needed to keep the selection among three rows. From 4, DOWN
  // selects 5 and the top becomes 5 - 2 = 3; from 1 it selects 2, which still fits under top 0.
  // Going UP from 3 to 2 pulls the top down to 2.
  struct Case {
    s32 selected, top;
    u16 repeat;
    s32 want_top;
  } cases[] = {{4, 0, DOWN, 3}, {2, 0, DOWN, 1}, {1, 0, DOWN, 0}, {3, 3, UP, 2}, {10, 8, DOWN, 9}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.selected);
    ysegfSelectedIndex = c.selected;
    ysegfScrollTop = c.top;
    ysegfUpdatePageInput(0, c.repeat);
    EXPECT_EQ(ysegfScrollTop, c.want_top);
  }
}

TEST_F(TreasureList, CardsSlideTowardsTheirPlaces) {
  ysegfResetEntryPos();
  ysegfSelectedIndex = 1;
  // No button is needed: the cards move on every call.
  ysegfUpdatePageInput(0, 0);
  // Each call covers 30 percent of the way left, in whole numbers: -184 * 30 / 100 is -55, so the
  // card goes from 200 to 145.
  EXPECT_EQ(ysegfEntryPos[1], 200 + (16 - 200) * 30 / 100) << "selected";
  EXPECT_EQ(ysegfEntryPos[0], 200 + (30 - 200) * 30 / 100) << "shown";
  // A card outside the rows heads for 512: 312 * 30 / 100 is 93, giving 293.
  EXPECT_EQ(ysegfEntryPos[5], 200 + (512 - 200) * 30 / 100) << "outside the rows";
}

TEST_F(TreasureList, ConfirmOpensTheDetailOnlyOnATakenTreasure) {
  ysegfSelectedIndex = 2;
  ysegfUpdatePageInput(CIRCLE, 0);
  EXPECT_EQ(ysegf_last_sound(), YSEGF_SOUND_REFUSED);
  EXPECT_EQ(ysegfState, &ysegfStateTable[YSEGF_STATE_LIST]);
  take(2);
  ysegfUpdatePageInput(CIRCLE, 0);
  EXPECT_EQ(ysegf_last_sound(), SOUND_CONFIRM);
  EXPECT_EQ(ysegfState, &ysegfStateTable[YSEGF_STATE_DETAIL]);
  // Confirm only switches the state pointer. The enter step waits for the next ysegfRunState.
  EXPECT_EQ(ysegfState->entered, 0) << "entered on its first run";
  // A leftover fade value is planted, so the 0 below can only come from the enter step.
  ysegfItemFadeAlpha = 90;
  ysegfRunState(ysegfState);
  EXPECT_EQ(ysegfState->entered, 1);
  EXPECT_EQ(ysegfItemFadeAlpha, 0);
  ysegfUpdateDetailInput(CROSS, 0);
  EXPECT_EQ(ysegfState, &ysegfStateTable[YSEGF_STATE_LIST]);
  // CROSS goes back one level at a time: from the detail to the list, and from the list out of the
  // page.
  ysegfUpdatePageInput(CROSS, 0);
  EXPECT_EQ(ysegfExitFlag, 1);
}

// The search wraps at both ends and passes over what is not taken: from 17, RIGHT goes on past 0
// to 1. With a single treasure taken it comes back to where it began, and the cursor sound still
// plays.
TEST_F(TreasureList, TheDetailStepsOverTakenTreasuresOnly) {
  struct Case {
    const char *what;
    std::vector<s32> taken;
    s32 from;
    u16 pressed, repeat;
    s32 to;
  } cases[] = {
      {"one taken, R1", {6}, 6, R1, 0, 6},
      {"one taken, L1", {6}, 6, L1, 0, 6},
      {"next over gaps", {1, 6, 17}, 1, R1, 0, 6},
      {"next wraps", {1, 6, 17}, 17, 0, RIGHT, 1},
      {"previous wraps", {1, 6, 17}, 1, 0, LEFT, 17},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zglFlagsInitial();
    for (s32 i : c.taken) take(i);
    // Every row starts on a taken treasure, as the detail can only be opened on one.
    ysegfSelectedIndex = c.from;
    ysegf_clear_last_sound();
    ysegfUpdateDetailInput(c.pressed, c.repeat);
    EXPECT_EQ(ysegfSelectedIndex, c.to);
    EXPECT_EQ(ysegf_last_sound(), SOUND_CURSOR);
  }
}

TEST_F(TreasureList, ACardShowsWhatIsKnown) {
  snprintf(ysegfTreasureTable[4].item, sizeof ysegfTreasureTable[4].item, "Brass Lamp");
  snprintf(ysegfTreasureTable[4].location, sizeof ysegfTreasureTable[4].location, "Old Harbour");
  struct Case {
    const char *what;
    // 0 is an unknown address, 1 a found one and 3 a decoded one. The place shows for both 1 and
    // 3, while the treasure's name depends on the taken flag alone.
    s32 address;
    bool taken;
    const char *location, *treasure;
  } cases[] = {
      {"nothing", 0, false, "NO  DATA", "NO  DATA"},
      {"unknown address, taken", 0, true, "NO  DATA", "Brass Lamp"},
      {"found, not taken", 1, false, "Old Harbour", "NO  DATA"},
      {"decoded, taken", 3, true, "Old Harbour", "Brass Lamp"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zglFlagsInitial();
    segSetAddrOn(4, c.address);
    if (c.taken) take(4);
    const YsegfCardText t = ysegfCardText(4);
    EXPECT_STREQ(t.location, c.location);
    EXPECT_STREQ(t.treasure, c.treasure);
  }
  EXPECT_EQ(ysegfDecoderOwned(4), 0);
  // Item 5 of category 3 is the decoder for treasure 4.
  dataBoxInc(3, 5);
  EXPECT_EQ(ysegfDecoderOwned(4), 1);
}

TEST_F(TreasureList, AddressFlagsOutsideTheEighteenChangeNothing) {
  segSetAddrOn(0, 1);
  segSetAddrOn(17, 3);
  const std::string before((const char *)segAddrOnFlags, sizeof segAddrOnFlags);
  // -1 and 18 lie just outside the valid 0 to 17.
  for (s32 i : {-1, 18, 1000, -1000}) {
    segSetAddrOn(i, 2);
    EXPECT_EQ(segGetAddrOn(i), 0) << i;
  }
  // The raw bytes are compared because a getter that answers 0 for a bad index would not reveal a
  // write landing on another entry.
  EXPECT_EQ(std::string((const char *)segAddrOnFlags, sizeof segAddrOnFlags), before);
  EXPECT_EQ(segGetAddrOn(17), 3);
}

TEST_F(TreasureList, TreasureTextsReadByTheirTags) {
  const std::string file =
      "Item:\"Brass Lamp\"\r\nLocate:\"Old Harbour\"\r\nExpl:\"A lamp of the\r\n old keeper.\"\r\n"
      "Item:\"Map\"\r\nLocate:\"Road\"\r\nExpl:\"" + std::string(300, 'x') + "\"\r\n";
  // Emptied first, so the blank third record below is not text left by another test.
  memset(ysegfTreasureTable, 0, sizeof ysegfTreasureTable);
  const Yg2TagReport r = yg2PathReadRecords(file.data(), (u32)file.size(), ysegfTreasureTable, sizeof(YsegfTreasure),
                                            SEG_ADDRESSES, ysegfTreasureFields, 3);
  // The line break inside the quotes is dropped, while the space that starts the next line is
  // kept.
  EXPECT_STREQ(ysegfTreasureTable[0].explanation, "A lamp of the old keeper.");
  EXPECT_STREQ(ysegfTreasureTable[1].location, "Road");
  // The 300 letters are cut to 120, and the report counts that one cut.
  EXPECT_EQ(std::string(ysegfTreasureTable[1].explanation), std::string(120, 'x'));
  EXPECT_EQ(r.cut, 1);
  // Two records are given, so all three fields of each of the others count as missing: with
  // eighteen addresses, 3 * 16 = 48.
  EXPECT_EQ(r.missing, 3 * (SEG_ADDRESSES - 2));
  EXPECT_STREQ(ysegfTreasureTable[2].item, "");
}

TEST_F(TreasureList, ThePageReadsItsTextsAndLeavesWhenAPictureIsMissing) {
  struct Case {
    const char *missing;
    const char *report;
  } cases[] = {
      {nullptr, nullptr},
      {"info\\Treasure.txt", "ASSERTION <ysegf, 328> :: pBuf"},
      {"info\\img\\item\\item00.ztx", "ASSERTION <ysegf, 403> :: imgItem"},
      {"info\\img\\item\\item_alpha.ztx", "ASSERTION <ysegf, 404> :: imgItemAlpha"},
      {"info\\img\\door\\doorimg.dat", "ASSERTION <ysegf, 405> :: imgDoor"},
      {"info\\img\\door\\door_alpha.ztx", "ASSERTION <ysegf, 406> :: imgDoorAlpha"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.missing ? c.missing : "all there");
    zt::FieldInfoDisc disc;
    // The files are listed anew for every case, since the case before may have erased one.
    zt::FieldInfoDisc::files() = {
        {"info\\Treasure.txt", "Item:\"Brass Lamp\"\r\nLocate:\"Old Harbour\"\r\nExpl:\"Lit.\"\r\n"},
        {"info\\img\\item\\item00.ztx", "i"},
        {"info\\img\\item\\item_alpha.ztx", "a"},
        {"info\\img\\door\\doorimg.dat", "d"},
        {"info\\img\\door\\door_alpha.ztx", "m"},
    };
    if (c.missing) zt::FieldInfoDisc::files().erase(c.missing);
    zt::StdoutCapture out;
    zt::StderrCapture err;
    // With every file there the page would run its frames: only its start here.
    if (c.report) ysegfRunMenu();
    else EXPECT_EQ(ysegfLoad(), 1);
    // Both streams are joined, so the checks do not depend on which of them a message went to.
    const std::string said = out.take() + err.take();
    if (!c.report) {
      EXPECT_STREQ(ysegfTreasureTable[0].item, "Brass Lamp");
      EXPECT_EQ(said.find("ASSERTION"), std::string::npos) << said;
      // Loading also puts the cards at their starting place, checked here on the last one.
      EXPECT_EQ(ysegfEntryPos[17], YSEGF_ENTRY_START);
      continue;
    }
    // Getting here at all shows that ysegfRunMenu returned by itself, without any button pressed.
    EXPECT_NE(said.find(c.report), std::string::npos) << said;
    EXPECT_NE(said.find("treasure list: a file of the page is missing: back to the main menu"), std::string::npos);
  }
}

}  // namespace
