// The save record: checksum, validation of what a loaded file may hold, the
// card save's preparation, the autosave image, and the terminal's bits.
#include "game1/menu/save_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <random>
#include <string>

#include "game1/battle/battle_data.h"
#include "game1/engine/flags.h"
#include "game1/field/game_loop.h"
#include "game1/field/items.h"
#include "game1/field/snapshot.h"
#include "game1/menu/terminal/mail.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"

namespace {

// Builds save records in memory and checks what the game makes of them: the sum over their bytes,
// the refusal of values out of range, the push of live state into SaveData, the autosave file and
// the terminal's bits. To test one field, a record is changed and then sealed, so that a refusal
// comes from the field and not from the checksum. SaveRecord loads a valid record into the global
// SaveData and clears the live state; SaveAutosave adds folders of its own. The terminal tests use
// the same SaveData and clear it themselves.
constexpr u32 PARTY = SAVE_PARTY_AT;
constexpr u32 ORG = offsetof(sSaveData, orgData), CHA = offsetof(sSaveData, plChaData);
// Comes to 0x10C1644. SetUp writes a small picture there once console_windows has succeeded, and a
// push must copy it into SaveData.thumbnail.
constexpr uintptr_t SCREEN_THUMBNAIL = 0x1059000 + 102 * 4192 + 4;

u64 sum_of(const std::string &r) {
  u64 s = 0;
  FileCheckSumGet(r.data(), &s);
  return s;
}

bool valid(const std::string &r) { return FileSaveDataValid(r.data(), (s32)r.size()) == 1; }

// The clock as the drive reports it (BCD), no drive read.
void set_clock(u8 day, u8 hour, u8 minute, u8 second) {
  // Packs two decimal digits into one byte: 30 becomes 3 << 4 | 0 = 0x30. Values above 99 do not
  // fit this form.
  auto bcd = [](u8 v) { return (u8)((v / 10) << 4 | (v % 10)); };
  const u8 t[8] = {0, bcd(second), bcd(minute), bcd(hour), 0, bcd(day), 6, 0x26};
  memcpy(PresentTime, t, 8);
  ReadClockInterval = 10;
}

TEST(SaveChecksum, KindOnlyIsTheBiasTimesTheLengthAndByteZeroHasNoWeight) {
  std::string r(SAVE_DATA_BYTES, '\0');
  r[0] = 3;
  EXPECT_EQ(sum_of(r), 181565664u);
  EXPECT_EQ(sum_of(r), 1994u * 91056u);
  r[0] = 7;
  EXPECT_EQ(sum_of(r), 181565664u) << "byte 0 is weighed by 0";
  r[0] = 3;
  // Fills the checksum's own bytes with 0x88 to 0xFF. They must have no weight, or storing the sum
  // would change the sum it has to match.
  for (int i = 8; i < 16; ++i) r[i] = (char)(0x11 * i);
  EXPECT_EQ(sum_of(r), 181565664u) << "bytes 8-15 are not part of the sum";
  zt::save_seal(&r);
  EXPECT_EQ(FileCheckSumCheck(r.data()), 1) << "all zero but the kind: the checksum holds";
  zt::StderrCapture err;
  EXPECT_FALSE(valid(r)) << "but no game writes skill level 0";
  EXPECT_NE(err.take().find("save: skill level 0"), std::string::npos);
}

TEST(SaveChecksum, EqualsThePlainSumOnAnyBytes) {
  std::mt19937 rng(70);
  std::string r(SAVE_DATA_BYTES, '\0');
  for (int round = 0; round < 4; ++round) {
    for (char &c : r) c = (char)rng();
    if (round == 3) memset(&r[0], 0xFF, r.size());  // the largest sum
    EXPECT_EQ(sum_of(r), zt::save_checksum(r)) << round;
  }
}

TEST(SaveChecksum, AnySingleByteChangeOutsideTheFirstAndTheChecksumIsCaught) {
  std::string r = zt::save_record(zt::SaveFields{});
  ASSERT_EQ(FileCheckSumCheck(r.data()), 1);
  std::mt19937 rng(7);
  // Steps ahead by 1 to 211 bytes, which samples the whole length without a sum for each of the
  // 91056 bytes. It starts at 1 because byte 0 has weight 0.
  for (u32 i = 1; i < SAVE_DATA_BYTES; i += 1 + rng() % 211) {
    if (i >= 8 && i < 16) continue;
    std::string c = r;
    // Adds 1 to 255 modulo 256, so the byte is sure to change; adding 0 or 256 would leave it as
    // it was and fail the assertion.
    c[i] = (char)(c[i] + 1 + rng() % 255);
    ASSERT_EQ(FileCheckSumCheck(c.data()), 0) << i;
  }
  // The random steps may jump over the final byte, so it is tried by itself; a sum that stops one
  // byte short is caught here.
  std::string last = r;
  last[SAVE_DATA_BYTES - 1] ^= 1;
  EXPECT_EQ(FileCheckSumCheck(last.data()), 0);
}

TEST(SaveValid, KindWordsLengthAndChecksum) {
  const std::string good = zt::save_record(zt::SaveFields{});
  ASSERT_TRUE(valid(good));
  std::string high = good;
  // Byte 5 lies in the upper word: read as one little-endian 64-bit value, the kind becomes 1 <<
  // 40 | 3 = 0x10000000003, the number the log must show.
  high[5] = 1;
  zt::save_seal(&high);
  EXPECT_EQ(FileCheckSumCheck(high.data()), 1);
  zt::StderrCapture err;
  EXPECT_FALSE(valid(high)) << "bytes 4-7 non-zero, checksum right";
  std::string kind = good;
  kind[0] = 2;
  zt::save_seal(&kind);
  EXPECT_FALSE(valid(kind));
  std::string sum = good;
  sum[8] ^= 1;
  EXPECT_FALSE(valid(sum));
  EXPECT_EQ(FileSaveDataValid(good.data(), (s32)good.size() - 1), 0);
  EXPECT_EQ(FileSaveDataValid(nullptr, (s32)good.size()), 0);
  const std::string log = err.take();
  EXPECT_NE(log.find("save: record kind 0x10000000003, not 3"), std::string::npos) << log;
  EXPECT_NE(log.find("save: the checksum does not match the record"), std::string::npos) << log;
  EXPECT_NE(log.find("save: the record is 91055 bytes, not 91056"), std::string::npos) << log;
}

// One field changed in a sealed record: `bad` is refused, `edge` passes.
struct FieldCase {
  const char *what;
  u32 at;
  int bytes;
  // Signed, so that limits below zero can be given; the low `bytes` of the value are written,
  // which makes -21 in two bytes 0xFFEB.
  s64 bad, edge;
};

// Many pairs stand on the two sides of one limit. The lock mask refuses 0x0008 and takes 0x0FF7,
// so bit 3 must stay clear. A mail attachment has its number in the low seven bits: 23 | 0x80
// passes, and 24 fails with or without the top bit. Box entry i is at 2 * i. The thumbnail's
// 0xD8FF is stored low byte first, which gives the bytes FF D8.
const FieldCase kFields[] = {
    {"sound output", 40, 1, 2, 1},
    {"vibration", 60, 1, 2, 1},
    {"data source", 64, 1, 2, 1},
    {"cursor memory", 68, 1, 255, 1},
    {"display offset", 48, 2, 21, 20},
    {"display offset", 50, 2, -21, -20},
    {"lock mask", PARTY + 36, 2, 0x0008, 0x0FF7},
    {"away mask", PARTY + 38, 2, 0x1000, 0x0800},
    {"member mask", PARTY + 40, 2, 0x0008, 0x0077},
    {"battle slot id", PARTY + 48, 2, 17, 16},
    {"battle slot id", PARTY + 52, 2, 21, 20},
    {"battle slot id", PARTY + 56, 2, 18, 19},
    {"battle slot position", PARTY + 50, 1, 4, 3},
    {"party leader", PARTY + 44, 2, 0x1000, 0x0FFF},
    {"skill level", PARTY + 320, 1, 0, 5},
    {"skill level", PARTY + 327, 1, 6, 1},
    {"chapter", 66130, 1, 0, 3},
    {"chapter", 66130, 1, 4, 2},
    {"mail number", 66140, 1, 128, 127},
    {"mail number", 66267, 1, 200, 255},
    {"mail attachment", 66308 + 1, 1, 24, 23 | 0x80},
    {"mail attachment", 66308 + 255, 1, 0x80 | 24, 0x80 | 23},
    {"item count", 83588, 2, 100, 99},
    {"weapon count", 84100 + 2 * 254, 2, 100, 99},
    {"bullet count", 84612, 2, 0xFFFF, 0},
    {"accessory count", 85124 + 2 * 100, 2, 101, 99},
    {"event item count", 85636, 2, 100, 99},
    {"money", 86152, 8, 1000000000, 999999999},
    {"coins", 86496, 4, 10000000, 9999999},
    {"set ether", ORG + 142, 2, 80, 79},
    {"set ether", ORG + 31 * 384 + 142 + 22, 2, -1, 79},
    {"set skill", ORG + 31 * 384 + 166, 2, 68, 67},
    {"normal technique", ORG + 118, 2, 98, 97},
    {"special technique", ORG + 5 * 384 + 130 + 10, 2, 98, 97},
    {"pilot", ORG + 84, 2, 16, 17},
    {"pilot", ORG + 3 * 384 + 84, 2, 33, 32},
    {"learned special", CHA + 15 * 168 + 72 + 12 * 7, 2, 98, 97},
    {"thumbnail start", 86928, 2, 0x00D8, 0xD8FF},
    {"byte of an empty thumbnail", 86928 + 4000, 1, 1, 0},
};

TEST(SaveValid, EachFieldTheGameIndexesWithIsRangeChecked) {
  const std::string base = zt::save_record(zt::SaveFields{});
  for (const FieldCase &c : kFields) {
    std::string bad = base, edge = base;
    zt::save_put(&bad, c.at, (u64)c.bad, c.bytes);
    zt::save_put(&edge, c.at, (u64)c.edge, c.bytes);
    zt::save_seal(&bad);
    zt::save_seal(&edge);
    zt::StderrCapture err;
    EXPECT_FALSE(valid(bad)) << c.what << " at " << c.at;
    // Asking for the field's name in the log keeps a case from passing because some other check
    // refused the record.
    const std::string log = err.take();
    EXPECT_NE(log.find(std::string("save: ") + c.what), std::string::npos) << c.what << ": " << log;
    EXPECT_TRUE(valid(edge)) << c.what << " at " << c.at;
  }
  // Both changes go into one record, with values far over the limits of 79 and 99, so the test
  // fails if either place is looked at.
  std::string ignored = base;
  zt::save_put(&ignored, ORG + 32 * 384 + 142, 999, 2);  // the 33rd block is never used
  zt::save_put(&ignored, 83588 + 2 * 255, 1000, 2);      // entry 255 is never copied
  zt::save_seal(&ignored);
  EXPECT_TRUE(valid(ignored));
}

class SaveRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion ends SetUp and gtest then skips the test body, so the writes to the fixed
    // thumbnail address are not reached without the console memory.
    ASSERT_TRUE(zt::console_windows());
    const std::string r = zt::save_record(zt::SaveFields{});
    memcpy(&SaveData, r.data(), r.size());
    memset(&GameLoopState, 0, sizeof GameLoopState);
    memset(orgData, 0, sizeof orgData);
    memset(plChaData, 0, sizeof plChaData);
    for (s32 kind : {ITEM_KIND_ITEM, ITEM_KIND_WEAPON, ITEM_KIND_BULLET, ITEM_KIND_ACCESSORY, ITEM_KIND_EVENT})
      memset(dataBoxPtrGet(kind), 0, ITEM_BOX_ENTRIES * sizeof(u16));
    moneyBox[0] = moneyBox[1] = 0;
    // The clock has to be set before PartyTimeInit, because play time counts from there: a push at
    // 8:30:00 adds nothing, and one at 8:30:05 gives 5 seconds.
    set_clock(10, 8, 30, 0);
    PartyTimeInit();
    u8 *thumb = (u8 *)SCREEN_THUMBNAIL;
    memset(thumb, 0, SAVE_THUMBNAIL_BYTES);
    const u8 jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    memcpy(thumb, jpeg, sizeof jpeg);
  }
  void TearDown() override { zglFlagsInitial(); }
};

TEST_F(SaveRecord, APushedRecordIsValidAndTwoPushesDiffer) {
  GameLoopState.sceneId = 0x100003E8;
  GameLoopState.mapNo = 204;
  GameLoopState.elevatorHeight[7] = 2.5f;
  orgData[4].HP = 321;
  plChaData[15].exp = 77;
  wpnBox[18] = 3;
  FileSaveDataPush();
  EXPECT_TRUE(valid(std::string((const char *)&SaveData, SAVE_DATA_BYTES)));
  EXPECT_EQ(SaveData.kind, 3u);
  EXPECT_EQ(SaveData.kindHigh, 0u);
  EXPECT_EQ(SaveData.saveCount, 1u);
  EXPECT_EQ(SaveData.clearCount, 0u);
  EXPECT_EQ(SaveData.sceneId, 0x100003E8u);
  EXPECT_EQ(SaveData.mapNo, 204);
  EXPECT_EQ(SaveData.elevatorHeight[7], 2.5f);
  EXPECT_EQ(memcmp(SaveData.orgData[4] + 52, &orgData[4].HP, 2), 0);
  EXPECT_EQ(memcmp(SaveData.plChaData[15] + 4, &plChaData[15].exp, 4), 0);
  EXPECT_EQ(SaveData.wpnBox[18], 3);
  EXPECT_EQ(memcmp(SaveData.thumbnail, (const void *)SCREEN_THUMBNAIL, SAVE_THUMBNAIL_BYTES), 0);
  // The clock was given in BCD, so day 10 arrived as 0x10 = 16 and must be stored decoded.
  EXPECT_EQ(SaveData.saveTime.day, 10);
  EXPECT_EQ(SaveData.saveTime.hour, 8);
  EXPECT_EQ(SaveData.saveTime.minute, 30);
  const u64 first = SaveData.checkSum;
  set_clock(10, 8, 30, 5);
  FileSaveDataPush();
  EXPECT_EQ(SaveData.saveCount, 2u);
  EXPECT_NE(SaveData.checkSum, first);
  EXPECT_EQ(zglClockDayTime2UInt(&SaveData.playTime), 5u) << "the play time is brought up to date";
  EXPECT_EQ(FileCheckSumCheck(&SaveData), 1);
}

TEST_F(SaveRecord, TheGameEndMapCountsClearSavesAndTheChapterFollowsTheScenario) {
  GameLoopState.mapNo = 10;
  FileSaveDataPush();
  EXPECT_EQ(SaveData.clearCount, 1u);
  struct Case {
    u32 flag;
    u8 chapter;
  };
  // The flags stand at the borders: up to 100 gives chapter 1, 101 to 300 chapter 2, and 301
  // onwards chapter 3. Flag 0 means that none is set.
  static const Case cases[] = {{0, 1}, {100, 1}, {101, 2}, {300, 2}, {301, 3}, {500, 3}};
  for (const Case &c : cases) {
    zglFlagsInitial();
    if (c.flag) zglFlagsSet1(c.flag, 1);
    GameLoopState.mapNo = 11;
    FileSaveDataPush();
    EXPECT_EQ(SaveData.chapter, c.chapter) << c.flag;
    EXPECT_EQ(SaveData.clearCount, 1u);
  }
}

class SaveAutosave : public SaveRecord {
 protected:
  void SetUp() override {
    SaveRecord::SetUp();
    setenv("ZORV_AUTOSAVE_DIR", (tmp / "auto").c_str(), 1);
    setenv("ZORV_SAVE_DIR", (tmp / "memcard0").c_str(), 1);
    mc_reset();
    autosave_reset();
  }
  void TearDown() override {
    // The picture handed in was a local string of the test body and is gone by now, so it is
    // withdrawn first.
    snapshot_thumbnail_for_tests(nullptr, 0);
    mc_reset();
    autosave_reset();
    unsetenv("ZORV_AUTOSAVE_DIR");
    unsetenv("ZORV_SAVE_DIR");
    SaveRecord::TearDown();
  }
  std::string newest() const {
    return zt::read_file(tmp / ("auto/" PC_MC_GAME1_PREFIX "00/" PC_MC_GAME1_PREFIX "00"));
  }
  zt::TempDir tmp;
};

TEST_F(SaveAutosave, FolderZeroHoldsAValidRecordWithTheThumbnailTaken) {
  GameLoopState.sceneId = 0x100003E8;
  GameLoopState.mapNo = 10;
  std::string thumb(3000, '\x21');
  thumb[0] = '\xFF', thumb[1] = '\xD8';
  snapshot_thumbnail_for_tests(thumb.data(), (u32)thumb.size());
  // Kept to compare the counts: the image gets saveCount + 1, while the live record keeps its
  // number and still takes in the current scene.
  const sSaveData before = SaveData;
  EXPECT_EQ(FileAutoSave(), 0);
  const std::string r = newest();
  ASSERT_EQ(r.size(), SAVE_DATA_BYTES);
  EXPECT_TRUE(valid(r));
  const sSaveData &d = *(const sSaveData *)r.data();
  EXPECT_EQ(d.sceneId, 0x100003E8u);
  EXPECT_EQ(d.saveCount, before.saveCount + 1);
  EXPECT_EQ(d.clearCount, before.clearCount + 1);
  EXPECT_EQ(memcmp(d.thumbnail, thumb.data(), thumb.size()), 0);
  for (u32 i = (u32)thumb.size(); i < SAVE_THUMBNAIL_BYTES; ++i) ASSERT_EQ(d.thumbnail[i], 0) << i;
  EXPECT_EQ(SaveData.saveCount, before.saveCount) << "SaveData itself is only brought up to date";
  EXPECT_EQ(SaveData.sceneId, 0x100003E8u);
}

TEST_F(SaveAutosave, AThumbnailTooLargeLeavesTheAreaZeroedAndIsStillWritten) {
  struct Case {
    u32 bytes;
    bool kept;
  };
  // 4096 bytes fill the area exactly and are kept; 4097 are one too many and are dropped whole,
  // not cut. 0 means no picture.
  static const Case cases[] = {{5000, false}, {4097, false}, {4096, true}, {1, true}, {0, false}};
  for (const Case &c : cases) {
    std::string thumb(c.bytes, '\x7E');
    if (c.bytes >= 2) thumb[0] = '\xFF', thumb[1] = '\xD8';
    snapshot_thumbnail_for_tests(c.bytes ? thumb.data() : nullptr, c.bytes);
    // With 0x33 in the area beforehand, bytes left over from it show as a mismatch instead of
    // passing as zero.
    memset(SaveData.thumbnail, 0x33, sizeof SaveData.thumbnail);  // an older save's picture
    zt::StderrCapture err;
    ASSERT_EQ(FileAutoSave(), 0) << c.bytes;
    const std::string log = err.take();
    const std::string r = newest();
    ASSERT_EQ(r.size(), SAVE_DATA_BYTES);
    const u8 *t = (const u8 *)r.data() + SAVE_THUMBNAIL_AT;
    for (u32 i = 0; i < SAVE_THUMBNAIL_BYTES; ++i)
      ASSERT_EQ(t[i], c.kept && i < c.bytes ? (u8)thumb[i] : 0) << c.bytes << " byte " << i;
    if (c.bytes == 5000) {
      EXPECT_NE(log.find("a thumbnail of 5000 bytes does not fit"), std::string::npos) << log;
    }
    // A single 0x7E cannot begin with FF D8, so validity is not asserted for that picture, though
    // its file must be written.
    if (c.bytes != 1) {
      EXPECT_TRUE(valid(r)) << c.bytes;
    }
  }
}

TEST(SaveTerminal, DatabaseBitsOfEnemies34To62) {
  memset(&SaveData, 0, sizeof SaveData);
  OxaDataBaseMonsterSet(33);
  OxaDataBaseMonsterSet(63);
  OxaDataBaseAnalisisSet(-5);
  for (u8 b : SaveData.dbRegistered) EXPECT_EQ(b, 0);
  for (u8 b : SaveData.dbAnalysed) EXPECT_EQ(b, 0);
  // The first bit belongs to enemy 34: 62 - 34 = 28 gives byte 28 / 8 = 3 and bit 28 % 8 = 4.
  OxaDataBaseMonsterSet(62);
  EXPECT_EQ(SaveData.dbRegistered[3], 1 << 4);
  EXPECT_EQ(OxaDataBaseMonsterCheck(62), 1);
  EXPECT_EQ(OxaDataBaseMonsterCheck(63), 0);
  OxaDataBaseAnalisisSet(34);
  EXPECT_EQ(SaveData.dbAnalysed[0], 1);
  EXPECT_EQ(OxaDataBaseAnalisisCheck(34), 1);
  EXPECT_EQ(OxaDataBaseMonsterCheck(34), 0);
  EXPECT_EQ(MenuSaveDataGet(), (u8 *)&SaveData + 66132);
}

TEST(SaveTerminal, TheMailBoxTakesMails0To127UntilFull) {
  memset(&SaveData, 0, sizeof SaveData);
  // 255 marks an empty slot. Left at zero, each slot would read as holding mail 0 and nothing
  // could be delivered.
  memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
  zt::StderrCapture err;
  OxaMailBoxSet(128);
  OxaMailBoxSet(-1);
  EXPECT_NE(err.take().find("terminal: mail 128 does not exist; not delivered"), std::string::npos);
  EXPECT_EQ(SaveData.mailBox[0], 255);
  for (s32 m = 0; m < 128; ++m) OxaMailBoxSet(m);
  for (u32 i = 0; i < 128; ++i) ASSERT_EQ(SaveData.mailBox[i], i);
  OxaMailBoxSet(5);
  for (u32 i = 0; i < 128; ++i) ASSERT_EQ(SaveData.mailBox[i], i) << "a full box takes nothing";
  EXPECT_EQ(OxaMailDataGet(127), SaveData.mail[127]);
  EXPECT_EQ(OxaMailDataGet(128), nullptr);
}

}  // namespace
