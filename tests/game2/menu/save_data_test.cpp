// The progress record read back from a save record: the saved scene next
// (7057 resuming as 2540 with its flag), the load's flag bits cleared and
// the others kept, the run's console addresses dropped; a record read short
// refused with one line and nothing changed.
#include "game2/menu/save_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/services.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "support/capture.h"
#include "support/game2_save.h"

namespace {

class SaveReadGameWork : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&gameWork, 0, sizeof gameWork);
    memset(&SaveData, 0, sizeof SaveData);
    save_data_set_read_bytes(SAVE_DATA_BYTES);
  }
  void TearDown() override { save_data_set_read_bytes(SAVE_DATA_BYTES); }
  static void put(const zt::Game2SaveFields &f) {
    const std::string r = zt::game2_save_record(f);
    ASSERT_EQ(r.size(), sizeof SaveData);
    memcpy(&SaveData, r.data(), r.size());
  }
};

TEST_F(SaveReadGameWork, TheSavedSceneComesNextAndOnlyTheLoadsBitsAreCleared) {
  struct Case {
    s32 saved_scene, next_scene;
    s32 flag_401;  // what the 8 bits at game flag 401 read after it; -1 as saved
  };
  const u32 every_bit = 0xFFFFFFFF;
  static const Case cases[] = {
      {7057, 2540, 117},  // a save made there resumes in 2540
      {2540, 2540, -1},
      {7001, 7001, -1},
      {7056, 7056, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.saved_scene);
    SetUp();
    zt::Game2SaveFields f;
    f.current_scene = c.saved_scene;
    f.next_scene = 1234;  // what the save held is not what comes next
    f.flags = every_bit;
    put(f);
    const std::string saved(SaveData.gameWork, SaveData.gameWork + GAME_WORK_BYTES);
    const u32 flag_saved = zglFlagsGet(SAVE_RESUME_FLAG, 8);
    ASSERT_NE(flag_saved, 117u) << "the fixture's flag tells the cases apart";
    zt::StderrCapture cap;
    ASSERT_EQ(saveReadGameWork(), 0);
    cap.take();
    EXPECT_EQ(gameWork.nextSceneId, c.next_scene);
    EXPECT_EQ(gameWork.currentSceneId, c.next_scene);
    EXPECT_EQ(zglFlagsGet(SAVE_RESUME_FLAG, 8), c.flag_401 < 0 ? flag_saved : (u32)c.flag_401);
    EXPECT_EQ(gameWork.flags, every_bit & ~(1u << 20 | 1u << 26 | 1u << 27 | 1u << 28));
    EXPECT_EQ(gameWork.mapHandle, 0u);
    EXPECT_EQ(gameWork.mapDataBuffer, 0u);
    EXPECT_EQ(gameWork.scriptImage, 0u);
    // The saved camera anchor is an address of the run that saved, naming no
    // live actor now: no anchor.
    const size_t anchorAt = offsetof(GameWork, cameraWork) + offsetof(CameraBlock, live);
    s32 savedAnchor;
    memcpy(&savedAnchor, saved.data() + anchorAt, 4);
    ASSERT_GE(savedAnchor, 4096) << "the fixture's pattern is an address";
    EXPECT_EQ(cameraBlock().live.anchor, -1);
    EXPECT_EQ(cameraBlock().live.joint, -1);
    // Every other byte as the save holds it.
    std::string now((const char *)&gameWork, sizeof gameWork);
    for (size_t at : {offsetof(GameWork, flags), offsetof(GameWork, nextSceneId), offsetof(GameWork, currentSceneId),
                      offsetof(GameWork, mapHandle), offsetof(GameWork, mapDataBuffer), offsetof(GameWork, scriptImage),
                      anchorAt})
      now.replace(at, 4, saved, at, 4);
    now.replace(anchorAt + 4, 2, saved, anchorAt + 4, 2);
    EXPECT_EQ(now, saved);
  }
}

TEST_F(SaveReadGameWork, ARecordReadShortIsRefusedWithOneLineAndNothingChanged) {
  zt::Game2SaveFields f;
  f.current_scene = 7057;
  put(f);
  memset(&gameWork, 0x5A, sizeof gameWork);
  const GameWork before = gameWork;
  const std::string flags_before(SaveData.saveEventFlags, SaveData.saveEventFlags + SAVE_EVENT_FLAG_BYTES);
  for (u32 bytes : {0u, 11904u, 11904u + 6959u}) {
    SCOPED_TRACE(bytes);
    save_data_set_read_bytes(bytes);
    zt::StderrCapture cap;
    EXPECT_EQ(saveReadGameWork(), -1);
    const std::string err = cap.take();
    EXPECT_EQ(zt::occurrences(err, "save: the save record read holds " + std::to_string(bytes) +
                                       " bytes, short of its progress record's end at 18864: not loaded\n"),
              1u)
        << err;
    EXPECT_EQ(memcmp(&gameWork, &before, sizeof before), 0);
    EXPECT_EQ(std::string(SaveData.saveEventFlags, SaveData.saveEventFlags + SAVE_EVENT_FLAG_BYTES), flags_before);
  }
  save_data_set_read_bytes(11904 + 6960);
  EXPECT_EQ(saveReadGameWork(), 0) << "a record that just holds it";
  EXPECT_EQ(gameWork.nextSceneId, 2540);
}

}  // namespace

namespace {

u64 seal(const SaveDataRecord &r) {
  u64 s = ~0ull;
  saveChecksum(&r, &s);
  return s;
}

TEST(SaveChecksum, ZeroRecordSealHoleAndEveryOtherByte) {
  static SaveDataRecord r;
  memset(&r, 0, sizeof r);
  const u64 zero = seal(r);
  EXPECT_EQ(zero, 40393248u);  // 20,832 x 1,939
  u8 *b = (u8 *)&r;
  for (u32 k = 8; k < 16; ++k) b[k] = 0xFF;
  EXPECT_EQ(seal(r), zero) << "the seal's own bytes count as zero";
  for (u32 k = 8; k < 16; ++k) b[k] = 0;
  // Each byte outside the seal adds (k + 1) x b, across the 2,048-byte runs.
  struct Case {
    u32 at;
    u8 value;
  };
  static const Case cases[] = {{0, 1}, {7, 3}, {16, 1}, {2047, 255}, {2048, 255}, {11928, 9}, {SAVE_DATA_BYTES - 1, 255}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.at);
    b[c.at] = c.value;
    EXPECT_EQ(seal(r), zero + (u64)(c.at + 1) * c.value);
    b[c.at] = 0;
  }
  // A full record stays exact in 64 bits.
  memset(&r, 0xFF, sizeof r);
  const u64 n = SAVE_DATA_BYTES;
  const u64 full = 1939 * n + 255 * (n * (n + 1) / 2) - 255 * (9 + 10 + 11 + 12 + 13 + 14 + 15 + 16);
  EXPECT_EQ(seal(r), full);
  EXPECT_EQ(b[8], 0xFF) << "the record is not changed";
}

}  // namespace
