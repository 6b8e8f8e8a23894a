// The card save's preparation and the autosave image.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "game1/engine/flags.h"
#include "game1/field/snapshot.h"
#include "game1/menu/save_prepare.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"
#include "support/theatre_fixture.h"

namespace {

// Tests the step that copies the live game state into SaveData, and the autosave that writes such
// a record to a file. SaveRecord puts a valid record into the global SaveData, clears the live
// state and fixes the clock, so that counts, play time and chapter have exact expected values.
// SaveAutosave builds on it with its own folders and a picture given by the test, and reads the
// written file back. A push raises the counters in SaveData; an autosave raises them in the image
// alone.
constexpr uintptr_t SCREEN_THUMBNAIL = 0x1059000 + 102 * 4192 + 4;

bool valid(const std::string &r) { return FileSaveDataValid(r.data(), (s32)r.size()) == 1; }

// The clock as the drive reports it (BCD), no drive read.
void set_clock(u8 day, u8 hour, u8 minute, u8 second) {
  auto bcd = [](u8 v) { return (u8)((v / 10) << 4 | (v % 10)); };
  const u8 t[8] = {0, bcd(second), bcd(minute), bcd(hour), 0, bcd(day), 6, 0x26};
  memcpy(PresentTime, t, 8);
  ReadClockInterval = 10;
}

class SaveRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    const std::string r = zt::save_record(zt::SaveFields{});
    // The global keeps its contents from one test to the next; loading a record whose saveCount is
    // 0 lets a test expect exactly 1 after its first push.
    memcpy(&SaveData, r.data(), r.size());
    memset(&GameLoopState, 0, sizeof GameLoopState);
    memset(orgData, 0, sizeof orgData);
    memset(plChaData, 0, sizeof plChaData);
    for (s32 kind : {ITEM_KIND_ITEM, ITEM_KIND_WEAPON, ITEM_KIND_BULLET, ITEM_KIND_ACCESSORY, ITEM_KIND_EVENT})
      memset(dataBoxPtrGet(kind), 0, ITEM_BOX_ENTRIES * sizeof(u16));
    moneyBox[0] = moneyBox[1] = 0;
    set_clock(10, 8, 30, 0);
    PartyTimeInit();
    u8 *thumb = (u8 *)SCREEN_THUMBNAIL;
    memset(thumb, 0, SAVE_THUMBNAIL_BYTES);
    // FF D8 is how a JPEG begins, and a picture that is not empty must begin so for the record to
    // be valid.
    const u8 jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    memcpy(thumb, jpeg, sizeof jpeg);
  }
  // The chapter test sets scenario flags in global state; clearing them keeps the next test from
  // starting in a later chapter.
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
  // The record holds each unit as raw bytes, so HP is compared at offset 52 of block 4, two bytes
  // wide.
  EXPECT_EQ(memcmp(SaveData.orgData[4] + 52, &orgData[4].HP, 2), 0);
  EXPECT_EQ(memcmp(SaveData.plChaData[15] + 4, &plChaData[15].exp, 4), 0);
  EXPECT_EQ(SaveData.wpnBox[18], 3);
  EXPECT_EQ(memcmp(SaveData.thumbnail, (const void *)SCREEN_THUMBNAIL, SAVE_THUMBNAIL_BYTES), 0);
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
  static const Case cases[] = {{0, 1}, {100, 1}, {101, 2}, {300, 2}, {301, 3}, {500, 3}};
  for (const Case &c : cases) {
    // Without this the flags of the earlier cases would still be set, and a case would no longer
    // test its own flag alone.
    zglFlagsInitial();
    if (c.flag) zglFlagsSet1(c.flag, 1);
    // Not the game end map, so clearCount must stay at the 1 from the first push through all six
    // pushes here.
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
    // Both folders lie under the fixture's TempDir. gtest makes a new fixture object for each
    // test, so a test does not find the images of another.
    setenv("ZORV_AUTOSAVE_DIR", (tmp / "auto").c_str(), 1);
    setenv("ZORV_SAVE_DIR", (tmp / "memcard0").c_str(), 1);
    mc_reset();
    autosave_reset();
  }
  void TearDown() override {
    snapshot_thumbnail_for_tests(nullptr, 0);
    mc_reset();
    autosave_reset();
    unsetenv("ZORV_AUTOSAVE_DIR");
    unsetenv("ZORV_SAVE_DIR");
    SaveRecord::TearDown();
  }
  std::string newest() const {
    // Adjacent literals join into one path: a folder and a file in it with the same name, both
    // ending in 00. The latest image goes there, so a loop can save again and read each result.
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
  // The 4096 - 3000 = 1096 bytes after the picture must be zero.
  for (u32 i = (u32)thumb.size(); i < SAVE_THUMBNAIL_BYTES; ++i) ASSERT_EQ(d.thumbnail[i], 0) << i;
  EXPECT_EQ(SaveData.saveCount, before.saveCount) << "SaveData itself is only brought up to date";
  EXPECT_EQ(SaveData.sceneId, 0x100003E8u);
}

TEST_F(SaveAutosave, AThumbnailTooLargeLeavesTheAreaZeroedAndIsStillWritten) {
  struct Case {
    u32 bytes;
    bool kept;
  };
  static const Case cases[] = {{5000, false}, {4097, false}, {4096, true}, {1, true}, {0, false}};
  for (const Case &c : cases) {
    std::string thumb(c.bytes, '\x7E');
    if (c.bytes >= 2) thumb[0] = '\xFF', thumb[1] = '\xD8';
    snapshot_thumbnail_for_tests(c.bytes ? thumb.data() : nullptr, c.bytes);
    memset(SaveData.thumbnail, 0x33, sizeof SaveData.thumbnail);  // an older save's picture
    zt::StderrCapture err;
    ASSERT_EQ(FileAutoSave(), 0) << c.bytes;
    const std::string log = err.take();
    const std::string r = newest();
    ASSERT_EQ(r.size(), SAVE_DATA_BYTES);
    const u8 *t = (const u8 *)r.data() + SAVE_THUMBNAIL_AT;
    for (u32 i = 0; i < SAVE_THUMBNAIL_BYTES; ++i)
      ASSERT_EQ(t[i], c.kept && i < c.bytes ? (u8)thumb[i] : 0) << c.bytes << " byte " << i;
    // The message is asked for in one of the two oversized cases; the bytes are compared in all
    // five.
    if (c.bytes == 5000) {
      EXPECT_NE(log.find("a thumbnail of 5000 bytes does not fit"), std::string::npos) << log;
    }
    if (c.bytes != 1) {
      EXPECT_TRUE(valid(r)) << c.bytes;
    }
  }
}

}  // namespace
