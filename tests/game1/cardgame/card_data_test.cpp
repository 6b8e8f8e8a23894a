// The card table from card.dat and its checks, the reader every card file
// goes through (rooms, sector tails, failed reads), the fades, the cursor's
// board areas, the slot positions kept across a rearrangement, the pile
// prints and the owned counts.
#include "game1/cardgame/card_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "support/capture.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

// Turns a fixed 32-bit address into a pointer. The memory has to be mapped there first, so the
// tests call card_rig::start before they use it.
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }

class CardData : public testing::Test {
 protected:
  // Runs after tests that have already stopped the rig themselves and after tests that never
  // started it, so card_rig::stop must accept both.
  void TearDown() override { card_rig::stop(); }
};

TEST_F(CardData, CardDatOneTable) {
  using zt::card_files_with;
  struct Case {
    const char *what;
    zt::CardFiles files;
    bool loaded;
    u16 count;
    const char *out;
  };
  // The count is the low half of the first word, so 0xBEEF in the high half changes nothing. It is
  // then limited twice: 400 becomes 150, the number of ids, and a file cut 20 bytes into record 6
  // gives 6, for the whole records 0 to 5.
  const Case cases[] = {
      {"good", {}, true, 150, ""},
      {"bytes 2-3 hold anything", card_files_with([](zt::CardFiles &f) { f.dat.pokes = {{0, 150u | 0xBEEFu << 16}}; }), true, 150,
       ""},
      {"last id character wrong", card_files_with([](zt::CardFiles &f) { f.dat.id = "CardData1.11"; }), false, 0,
       "ID Not Mutch!!\n"},
      {"first id character wrong", card_files_with([](zt::CardFiles &f) { f.dat.id = "cardData1.10"; }), false, 0,
       "ID Not Mutch!!\n"},
      {"missing", card_files_with([](zt::CardFiles &f) { f.dat_present = false; }), false, 0, "Card Data File Not Found!!\n"},
      {"a count of 0", card_files_with([](zt::CardFiles &f) { f.dat.count = 0; }), false, 0, "ID Not Mutch!!\n"},
      {"shorter than its head", card_files_with([](zt::CardFiles &f) { f.dat.cut = 10; }), false, 0, "ID Not Mutch!!\n"},
      {"a count past the 150 ids", card_files_with([](zt::CardFiles &f) { f.dat.count = 400; }), true, 150, ""},
      {"a count past the bytes", card_files_with([](zt::CardFiles &f) {
         f.dat = zt::card_dat_cards(10);
         f.dat.cut = zt::card_dat_record(6) + 20;
       }),
       true, 6, ""},
  };
  for (const Case &c : cases) {
    card_rig::start(card_rig::image(c.files));
    // Overwrites the head that the previous case left in memory, so a load that reads nothing
    // cannot pass on old data.
    memset(at(CARD_DATA_ADDR), 0xEE, 64);
    // Starts at a value that no case expects, so a right count must have been written by the call.
    u16 count = 0xFFFF;
    zt::StdoutCapture out;
    CardRecord *cards = CardDataLoad(&count);
    EXPECT_EQ(out.take(), c.out) << c.what;
    if (c.loaded) {
      EXPECT_EQ((u32)(uintptr_t)cards, 0x1000010u) << c.what;
      EXPECT_EQ(count, c.count) << c.what;
      EXPECT_EQ(cards[1].kind, CARD_KIND_EVENT) << c.what;
      // Record 5 is the last whole one in the file cut inside record 6, so this also reads the
      // edge of the shortest table.
      EXPECT_EQ(cards[5].hp, 6) << c.what;
      // Cut inside the records, the file keeps none of its texts.
      EXPECT_STREQ(card_text(cards[3].listName), c.count == 150 ? "Card 3" : "") << c.what;
    } else {
      EXPECT_EQ(cards, nullptr) << c.what;
    }
    card_rig::stop();
  }
}

TEST_F(CardData, TextsLeavingTheFileOrWithoutAnEndAreEmpty) {
  zt::CardFiles f;
  f.dat = zt::card_dat_cards(4);
  // The file is built once unchanged just to learn its size, since the bad offsets and the cut
  // below are measured from its end.
  const std::string good = zt::card_dat_file(f.dat);
  const u32 size = (u32)good.size();
  // The words at 24 and 28 of a record are the offsets of its list name and title. 0xFFFFFFF0 is
  // the hard one: added to a 32-bit address it wraps round to 16 bytes below it, so the offset has
  // to be checked against the file size before it is added.
  f.dat.pokes = {{zt::card_dat_record(0) + 24, size},           // at the end
                 {zt::card_dat_record(0) + 28, size + 4000},    // past it
                 {zt::card_dat_record(1) + 24, 0xFFFFFFF0u}};   // far past it
  // Card 3's body is the last text: without its terminator it has no end.
  f.dat.cut = size - 1;
  card_rig::start(card_rig::image(f));
  // What lies beyond the file in memory must never be taken for text.
  memset(at(CARD_DATA_ADDR + size - 1), 'X', 4096);
  u16 count = 0;
  CardRecord *cards = CardDataLoad(&count);
  ASSERT_NE(cards, nullptr);
  EXPECT_STREQ(card_text(cards[0].listName), "");
  EXPECT_STREQ(card_text(cards[0].titleText), "");
  EXPECT_STREQ(card_text(cards[0].bodyText), "Body 0");
  EXPECT_STREQ(card_text(cards[1].listName), "");
  EXPECT_STREQ(card_text(cards[2].titleText), "Title 2");
  EXPECT_STREQ(card_text(cards[3].titleText), "Title 3");
  EXPECT_STREQ(card_text(cards[3].bodyText), "") << "cut before its terminator";
  // 0 is the word for no text and has to give an empty string, not a null pointer.
  EXPECT_STREQ(card_text(0), "");
}

TEST_F(CardData, IdsWithoutARecordAreEmptyAndSaidOnce) {
  card_rig::start(card_rig::image());
  CardGameState &st = proc_0;
  st.cards = CardDataLoad(&st.cardCount);
  ASSERT_NE(st.cards, nullptr);
  // The table in memory still has 150 records; only the count is lowered, so 19 becomes the last
  // valid id and 20 the first without a record.
  st.cardCount = 20;
  zt::StderrCapture err;
  EXPECT_EQ(card_record(&st, 19), &st.cards[19]);
  EXPECT_EQ(card_record(&st, CARD_NONE), nullptr);
  // Asked for twice, named once. 255 and 150 lie outside 0-149 and share a single notice, which
  // 255 uses up because it comes first; that makes two lines in all. CARD_NONE is an ordinary
  // empty entry and is not reported.
  EXPECT_EQ(card_record(&st, 20), nullptr);
  EXPECT_EQ(card_record(&st, 20), nullptr);
  EXPECT_EQ(card_record(&st, 255), nullptr);
  EXPECT_EQ(card_record(&st, 150), nullptr);
  const std::string log = err.take();
  EXPECT_EQ(zt::occurrences(log, "card 20 has no record"), 1u) << log;
  EXPECT_EQ(zt::occurrences(log, "card 255 has no record"), 1u) << log;
  EXPECT_EQ(zt::occurrences(log, "has no record"), 2u) << "ids outside 0-149 are said once together\n" << log;
  EXPECT_EQ(log.find("card -1"), std::string::npos) << log;
}

TEST_F(CardData, TheReaderRefusesAFileLargerThanItsRoomAndKeepsItsNeighbour) {
  zt::CardFiles f;
  // The reader is given names without the carddata folder and with a backslash, and has to find
  // these files from them.
  f.extra = {{"carddata/test/hundred.bin", std::string(100, 'h')},
             {"carddata/test/big.bin", std::string(3000, 'b')}};
  card_rig::start(card_rig::image(f));
  constexpr u32 A = 0x1d00000;
  struct Case {
    const char *what, *name;
    u32 room;
    bool read;
  };
  static const Case cases[] = {
      {"exactly its room: the neighbour's bytes past it survive the sector", "test\\hundred.bin", 100, true},
      {"one byte over", "test\\hundred.bin", 99, false},
      {"larger than a sector and its room", "test\\big.bin", 1296, false},
      {"missing", "test\\none.bin", 4096, false},
  };
  for (const Case &c : cases) {
    // Fills the room and what lies behind it with one known byte, so a write outside the file's
    // own bytes shows in the checks below.
    memset(at(A), 'n', 8192);
    zt::StderrCapture err;
    const s32 r = CardFread(A, c.name, c.room);
    const std::string log = err.take();
    EXPECT_EQ(r >= 0, c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(std::string((char *)at(A), 100), std::string(100, 'h')) << c.what;
    } else {
      // The head words are cleared: a stale model or texture reads as absent.
      EXPECT_EQ(std::string((char *)at(A), 16), std::string(16, '\0')) << c.what;
      // Apart from the 16 cleared bytes a refused room is untouched: with a room of 99, bytes 16
      // to 98 are still 'n'. The size must therefore be checked before any data is copied in. A
      // missing file leaves the same picture.
      EXPECT_EQ(std::string((char *)at(A + 16), c.room - 16), std::string(c.room - 16, 'n')) << c.what;
    }
    // Checked for good and refused reads alike. A disc is read in whole sectors, so a 100-byte
    // file read straight into its room would overwrite the neighbour's bytes from 100 on.
    EXPECT_EQ(std::string((char *)at(A + c.room), 8192 - c.room), std::string(8192 - c.room, 'n')) << c.what;
    if (c.room < 1000 && !c.read) {
      EXPECT_NE(log.find("only " + std::to_string(c.room) + ": not read"), std::string::npos) << log;
    }
  }
}

TEST_F(CardData, FadesStepToTheirEndAndStopWithTheirFrames) {
  CardGameState &st = proc_0;
  memset(&st, 0, sizeof st);
  st.fadeFrames = 10;
  st.fadeStep = 16;
  memset(st.fadeLevel, 128, 4);
  std::vector<int> seen;
  // The level reaches 0 on the eighth call (128 / 16), before the ten frames are used up, and has
  // to stop there: one more step in a byte would wrap to 240. The two calls past the tenth show
  // that the frame count does not go below 0.
  for (int i = 0; i < 12; ++i) {
    CardFadeOut(&st);
    seen.push_back(st.fadeLevel[3]);
  }
  EXPECT_EQ(seen, (std::vector<int>{112, 96, 80, 64, 48, 32, 16, 0, 0, 0, 0, 0}));
  EXPECT_EQ(st.fadeFrames, 0);
  EXPECT_EQ(st.fadeLevel[0], 0);

  // Into the target, and no further once the frames are spent.
  memset(st.fadeTarget, 128, 4);
  // The levels start from the 0 reached above and the step is still 16. Channel 1 goes 16, 32, 40,
  // because 48 would pass its target; the others stand at 48 when the three frames are spent.
  st.fadeTarget[1] = 40;
  st.fadeFrames = 3;
  for (int i = 0; i < 5; ++i) CardFadeIn(&st);
  EXPECT_EQ(st.fadeLevel[3], 48) << "three frames of 16";
  EXPECT_EQ(st.fadeLevel[1], 40) << "clamped at its target";

  // The title models' light rows the same way.
  for (int r = 0; r < 4; ++r) st.ambient[r] = {2.0f, 0.5f, 0.2f, 1.0f};
  st.modelFadeFrames = 4;
  st.modelFadeStep = 0.3f;
  for (int i = 0; i < 6; ++i) CardModelFadeOut(&st);
  EXPECT_NEAR(st.ambient[2].x, 0.8f, 1e-5f) << "four frames of 0.3, then no more";
  EXPECT_FLOAT_EQ(st.ambient[2].y, 0.0f) << "clamped at 0";
  EXPECT_FLOAT_EQ(st.ambient[2].w, 1.0f) << "only red, green and blue fade";
  for (int r = 0; r < 4; ++r) st.ambientTarget[r] = {0.8f, 0.8f, 0.8f, 1.0f};
  // Blue climbs from 0 to 0.5 and would reach 1.0 on the second frame, so it ends at the target
  // 0.8. Red already stands there and must not be pushed past it.
  st.modelFadeFrames = 2;
  st.modelFadeStep = 0.5f;
  for (int i = 0; i < 4; ++i) CardModelFadeIn(&st);
  EXPECT_FLOAT_EQ(st.ambient[0].x, 0.8f);
  EXPECT_FLOAT_EQ(st.ambient[0].z, 0.8f);
}

TEST_F(CardData, TheCursorsColumnAndLineGiveTheBoardArea) {
  CardGameState &st = proc_0;
  memset(&st, 0, sizeof st);
  card_board_clear(&st.board[0]);
  card_board_clear(&st.board[1]);
  for (int i = 0; i < 8; ++i) st.board[0].hand[i] = (s16)(10 + i);
  for (int i = 0; i < 3; ++i) st.board[1].hand[i] = (s16)(20 + i);
  struct Case {
    s16 column, line;
    s32 area;
  };
  static const Case cases[] = {
      {9, 0, CARD_AREA_HAND_1P}, {9, 7, CARD_AREA_HAND_1P},      {9, 8, CARD_AREA_JUNK_1P},
      {9, -1, CARD_AREA_JUNK_1P}, {5, 0, CARD_AREA_STANDBY_1P},  {8, 3, CARD_AREA_SITUATION_1P},
      {6, 1, CARD_AREA_BATTLE_1P}, {7, 2, CARD_AREA_BATTLE_1P},  {1, 0, CARD_AREA_SITUATION_2P},
      {4, 3, CARD_AREA_STANDBY_2P}, {2, 2, CARD_AREA_BATTLE_2P}, {0, 2, CARD_AREA_HAND_2P},
      {0, 3, CARD_AREA_JUNK_2P},
  };
  for (const Case &c : cases) {
    st.cursor.cursorColumn = c.column;
    st.cursor.cursorLine = c.line;
    // 99 is no line in the table, so the check below proves that the call wrote the line out, also
    // when it is -1.
    s32 line = 99;
    EXPECT_EQ(CGPCursor2Area(&st, &line), c.area) << c.column << "/" << c.line;
    EXPECT_EQ(line, c.line);
  }
}

TEST_F(CardData, SlotPositionsAreKeptAndFlightsStillEndWhereTheyWereHeading) {
  PlayerBoard b;
  card_board_clear(&b);
  CardSlot &s = b.standby[1];
  s.entry[0].card = 12;
  s.anim = 4;
  // With 4 frames left the card is heading for pos + 4 x vel: x 1.0 + 0.4 = 1.4 and y 1.0 - 0.8 =
  // 0.2.
  const f32 pos[3] = {1.0f, 1.0f, 0.0f}, vel[3] = {0.1f, -0.2f, 0.0f};
  memcpy(s.pos, pos, sizeof pos);
  memcpy(s.vel, vel, sizeof vel);
  CardSlot &f = b.battle[2];
  f.entry[0].card = 40;
  f.pos[0] = -3.0f;
  b.battle[0].pos[0] = 9.0f;  // empty: left alone
  CGPShuntPosSub(&b);
  EXPECT_FLOAT_EQ(s.savedPos[0], 1.0f);
  EXPECT_FLOAT_EQ(f.savedPos[0], -3.0f);
  EXPECT_FLOAT_EQ(b.battle[0].savedPos[0], 0.0f);

  // The CPU moves the card away; the saved point comes back and the step is
  // such that the remaining 4 frames (of a 10-frame flight) still land it.
  s.savedPos[0] = 0.5f;
  s.savedPos[1] = 2.0f;
  // Relies on CGPShuntPosSub having filled savedPos first. The destination has to be worked out
  // from the old pos and vel before either is replaced, or the flight would end somewhere else.
  CGPRecalcPosSub(&b);
  EXPECT_FLOAT_EQ(s.pos[0], 0.5f);
  EXPECT_FLOAT_EQ(s.pos[1], 2.0f);
  // From the saved 0.5 to the destination 1.4 is 0.9, or 0.09 a frame over 10 frames; in y it is
  // 0.2 - 2.0 = -1.8, or -0.18.
  EXPECT_FLOAT_EQ(s.vel[0], (4 * 0.1f + 1.0f - 0.5f) / 10);
  EXPECT_FLOAT_EQ(s.vel[1], (4 * -0.2f + 1.0f - 2.0f) / 10);
  EXPECT_FLOAT_EQ(s.vel[2], 0.0f);
  // An empty slot is skipped on the way back as well; otherwise its saved 0 would overwrite the 9.
  EXPECT_FLOAT_EQ(b.battle[0].pos[0], 9.0f);
}

TEST_F(CardData, PilePrintsListTenEntriesALine) {
  PlayerBoard b;
  card_board_clear(&b);
  for (int i = 0; i < 12; ++i) b.deck[i] = (s16)(100 + i);
  b.junk[0] = 7;
  zt::StdoutCapture out;
  CGPPrintYama(&b);
  CGPPrintJunk(&b);
  CGPPrintSute(&b);
  const std::string text = out.take();
  // Each pile prints all 40 entries in four rows, the empty ones as -1, and ends with a blank
  // line. Entries are three wide, so 12 cards fill the first row and two places of the second.
  std::string want = "Yama[ 0]:100,101,102,103,104,105,106,107,108,109,\nYama[10]:110,111, -1, -1, -1, -1, -1, -1, -1, -1,\n";
  const std::string empty10 = " -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,\n";
  want += "Yama[20]:" + empty10 + "Yama[30]:" + empty10 + "\n";
  want += "Junk[ 0]:  7, -1, -1, -1, -1, -1, -1, -1, -1, -1,\nJunk[10]:" + empty10 + "Junk[20]:" + empty10 +
          "Junk[30]:" + empty10 + "\n";
  want += "Sute[ 0]:" + empty10 + "Sute[10]:" + empty10 + "Sute[20]:" + empty10 + "Sute[30]:" + empty10 + "\n";
  EXPECT_EQ(text, want);
}

TEST_F(CardData, OwnedCountsAreTwoBitsASaturatingAtThree) {
  memset(&SaveData, 0, sizeof SaveData);
  CardGameState &st = proc_0;
  memset(&st, 0, sizeof st);
  // saveArea points into SaveData, so the adds below can be checked in its bytes. It has to be set
  // after the memset, which clears the pointer too.
  st.saveArea = card_save_area();
  EXPECT_EQ(CardAddList(&st, 149), 0);
  EXPECT_EQ(CardAddList(&st, 149), 0);
  // 149 / 4 is byte 37 of the counts, which begin 4 bytes into the save area, so byte 41. 149 % 4
  // is 1, the second pair of bits, and two adds leave 2 there.
  EXPECT_EQ(SaveData.cardGame[4 + 149 / 4], 2 << 2) << "card 149: bits 2-3 of byte 41";
  EXPECT_EQ(CardAddList(&st, 149), 0);
  // A return of 1 means that nothing was added. The third add still fitted; a fourth would carry
  // out of the two bits into the next card's count, so it has to be refused.
  EXPECT_EQ(CardAddList(&st, 149), 1) << "it had 3";
  EXPECT_EQ(CardCntList(&st, 149), 3);
  EXPECT_EQ(CardAddList(&st, 150), 1) << "no such card";
  // 150 / 4 is also 37, so without the id check the add would have changed bits 4-5 of this byte.
  // It still holds just card 149's 3.
  EXPECT_EQ(SaveData.cardGame[4 + 150 / 4], 3 << 2) << "card 150 would share byte 41";
  st.saveArea->owned[0] = 0xE4;  // cards 0-3: 0, 1, 2, 3
  card_owned_unpack(&st);
  EXPECT_EQ(st.owned[0], 0);
  EXPECT_EQ(st.owned[1], 1);
  EXPECT_EQ(st.owned[2], 2);
  EXPECT_EQ(st.owned[3], 3);
  // The last byte is only half used, by cards 148 and 149, and unpacking has to reach it without
  // running past card 149.
  EXPECT_EQ(st.owned[149], 3);
}

}  // namespace
