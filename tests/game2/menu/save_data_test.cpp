// The save record: its progress record read back (the saved scene next,
// 7057 resuming as 2540 with its flag, the load's flag bits cleared, the
// run's console addresses dropped, a short read refused), its seal, the
// live game built into an image and restored from it, the image check and
// the settings.
#include "game2/menu/save_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/engine/clock.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/treasure_list.h"
#include "game2/ui/msg_window.h"
#include "support/capture.h"
#include "support/game2_save.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"
#include "game2/ui/ui_rig.h"
#include "game2/engine/render.h"

namespace {

// The count of bytes read is a global beside the record, so it is set to a full record before each
// test and again afterwards; the short-read test leaves it at a smaller value.
class SaveReadGameWork : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&gameWork, 0, sizeof gameWork);
    memset(&SaveData, 0, sizeof SaveData);
    save_data_set_read_bytes(SAVE_DATA_BYTES);
  }
  void TearDown() override { save_data_set_read_bytes(SAVE_DATA_BYTES); }
  // Loads a made-up record into the global one. The size check guards the copy against a helper
  // whose layout no longer matches the structure.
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
  // Only 7057 is redirected: its neighbour 7056 and the target 2540 itself come back unchanged,
  // and for these the 8 flag bits must stay as saved.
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
    EXPECT_EQ(saveResumeScene(), c.next_scene) << "told before the record is read";
    // Copied before the read, as the bytes to compare against at the end.
    const std::string saved(SaveData.gameWork, SaveData.gameWork + GAME_WORK_BYTES);
    // Taken before the load, because for 7057 the load writes 117 into these same bits.
    const u32 flag_saved = zglFlagsGet(SAVE_RESUME_FLAG, 8);
    ASSERT_NE(flag_saved, 117u) << "the fixture's flag tells the cases apart";
    zt::StderrCapture cap;
    ASSERT_EQ(saveReadGameWork(), 0);
    cap.take();
    EXPECT_EQ(gameWork.nextSceneId, c.next_scene);
    EXPECT_EQ(gameWork.currentSceneId, c.next_scene);
    EXPECT_EQ(zglFlagsGet(SAVE_RESUME_FLAG, 8), c.flag_401 < 0 ? flag_saved : (u32)c.flag_401);
    // All 32 bits are set in the save, so the result shows exactly which ones the load clears: 20,
    // 26, 27 and 28, and no other.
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
    // The fields the load is allowed to change, checked one by one above, get their saved bytes
    // back. After that a single comparison of the whole structure catches a change to any other
    // byte. The joint is the two bytes right after the four of the anchor.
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
  // A pattern that is neither zero nor the record's content, so even a partial copy would show.
  memset(&gameWork, 0x5A, sizeof gameWork);
  const GameWork before = gameWork;
  const std::string flags_before(SaveData.saveEventFlags, SaveData.saveEventFlags + SAVE_EVENT_FLAG_BYTES);
  // The progress record starts at byte 11904 and is 6960 long, ending at 18864. The cases are
  // nothing read, a read that stops where it starts, and 18863 bytes, one short.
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
    // The saved scene is 7057, whose load also writes an event flag; a refusal must come before
    // that write.
    EXPECT_EQ(std::string(SaveData.saveEventFlags, SaveData.saveEventFlags + SAVE_EVENT_FLAG_BYTES), flags_before);
  }
  // Exactly 18864 bytes are enough, although the full record is longer: only the progress record's
  // end counts here.
  save_data_set_read_bytes(11904 + 6960);
  EXPECT_EQ(saveReadGameWork(), 0) << "a record that just holds it";
  EXPECT_EQ(gameWork.nextSceneId, 2540);
}

}  // namespace

namespace {

u64 seal(const SaveDataRecord &r) {
  // Starts with every bit set, so a checksum that added to the caller's value instead of replacing
  // it would give a wrong sum.
  u64 s = ~0ull;
  saveChecksum(&r, &s);
  return s;
}

TEST(SaveChecksum, ZeroRecordSealHoleAndEveryOtherByte) {
  static SaveDataRecord r;
  memset(&r, 0, sizeof r);
  const u64 zero = seal(r);
  // Each byte adds 1939 even when it is zero, so an empty record does not sum to zero.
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
  // Bytes 7 and 16 lie on either side of the seal, 2047 and 2048 on either side of a run's end,
  // and the last case is the record's final byte. Byte 2047 with value 255 adds 2048 * 255 =
  // 522240; byte 2048 adds 2049 * 255 = 522495, so the weight must not start again with a new run.
  static const Case cases[] = {{0, 1}, {7, 3}, {16, 1}, {2047, 255}, {2048, 255}, {11928, 9}, {SAVE_DATA_BYTES - 1, 255}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.at);
    b[c.at] = c.value;
    EXPECT_EQ(seal(r), zero + (u64)(c.at + 1) * c.value);
    // Back to zero, so each case measures one byte alone.
    b[c.at] = 0;
  }
  // A full record stays exact in 64 bits.
  memset(&r, 0xFF, sizeof r);
  const u64 n = SAVE_DATA_BYTES;
  // The constant part, plus 255 times the sum of all weights 1 to n, less the weights 9 to 16 of
  // the seal's eight bytes. The middle term is about 55 thousand million, far more than 32 bits
  // can hold.
  const u64 full = 1939 * n + 255 * (n * (n + 1) / 2) - 255 * (9 + 10 + 11 + 12 + 13 + 14 + 15 + 16);
  EXPECT_EQ(seal(r), full);
  EXPECT_EQ(b[8], 0xFF) << "the record is not changed";
}

}  // namespace

// The live game built into an image and restored from it: the party in
// either mode, the battle tables, the item boxes, flags, progress and money.
namespace {

// Writes the time the clock code reads, as binary-coded decimal with one digit in each half byte:
// year 27 becomes 0x27. Bytes 0 and 4 carry no part of the time.
void drive_clock(u8 year, u8 month, u8 day, u8 hour, u8 minute, u8 second) {
  auto bcd = [](u8 v) { return (u8)(v / 10 << 4 | v % 10); };
  const u8 t[8] = {0, bcd(second), bcd(minute), bcd(hour), 0, bcd(day), bcd(month), bcd(year)};
  memcpy(PresentTime, t, sizeof t);
  ReadClockInterval = 10;
}

u32 now_seconds() {
  sZglDate d;
  zglClockRead(&d);
  return zglClockDayTime2UInt(&d);
}

// Compares raw memory, so a structure's padding bytes count as well.
template <class T>
std::string bytes_of(const T &v) {
  return std::string((const char *)&v, sizeof v);
}

// The lists hold pointers, so members are compared by id; an empty slot reads 0.
std::string ids(PartyMember *const *list) {
  std::string s;
  for (s32 i = 0; i < PARTY_SLOTS; ++i) s += std::to_string(list[i] ? list[i]->id : 0) + " ";
  return s;
}

// Everything a save carries, as bytes, in one string per field.
struct Live {
  std::string slots, pilots, counters, progress, battle, records, boxes, stock, broken, equipment, work, quest,
      citizen, treasure, flags;
  s32 money;
  static Live take() {
    Live l;
    l.slots = ids(ptState.slots);
    l.pilots = ids(ptState.pilots);
    l.counters = std::string((const char *)&ptState.mode, 6);
    // Works on a copy, because the play start is cleared before comparing: a load works it out
    // again from the clock, so it need not equal the saved one.
    PartyProgress p = ptProgressRecord;
    p.playStart = 0;  // compared on its own
    l.progress = bytes_of(p);
    l.battle = bytes_of(battleSlotTable);
    l.records = bytes_of(slotRecordTable);
    // Takes 510 of each table's 512 bytes, the part the image carries; the last entry, index 255,
    // is left out.
    for (const u16 *t : {dataBoxQuantityTable1, dataBoxQuantityTable2, dataBoxQuantityTable3, dataBoxQuantityTable4})
      l.boxes += std::string((const char *)t, 510);
    l.stock = bytes_of(startStockCount);
    l.broken = std::string((const char *)brokenEnemyBuf, 16);
    l.equipment = bytes_of(ptMemberTakenTable);
    l.work = bytes_of(gameWork);
    l.quest = bytes_of(questFlags);
    l.citizen = bytes_of(citizenFlags);
    l.treasure = bytes_of(segAddrOnFlags);
    l.flags = std::string(SaveData.saveEventFlags, SaveData.saveEventFlags + SAVE_EVENT_FLAG_BYTES);
    l.money = msgBalanceGet();
    return l;
  }
};

// Fills the live tables with a sequence that depends on the seed, so two seeds give different
// games. Each byte is the one before plus 37, wrapping at 256: seed 5 gives 42, 79, 116 and so on.
void scribble(u8 seed) {
  u8 v = seed;
  auto fill = [&](void *p, size_t n) {
    for (size_t i = 0; i < n; ++i) ((u8 *)p)[i] = v += 37;
  };
  fill(battleSlotTable, sizeof battleSlotTable);
  fill(slotRecordTable, sizeof slotRecordTable);
  // Item counts stay below 100, since the image check refuses a count outside 0-99.
  for (u16 *t : {dataBoxQuantityTable1, dataBoxQuantityTable2, dataBoxQuantityTable3, dataBoxQuantityTable4})
    for (u32 i = 0; i < DATA_BOX_ENTRIES; ++i) t[i] = (u16)((v += 7) % 100);
  startStockCount = seed * 3;
  fill(brokenEnemyBuf, 16);
  fill(ptMemberTakenTable, sizeof ptMemberTakenTable);
  fill(questFlags, sizeof questFlags);
  fill(citizenFlags, sizeof citizenFlags);
  fill(segAddrOnFlags, sizeof segAddrOnFlags);
  fill(SaveData.saveEventFlags, SAVE_EVENT_FLAG_BYTES);
  fill(ptProgressRecord.keyItemBits, sizeof ptProgressRecord.keyItemBits);
  fill(ptProgressRecord.returnPosition, sizeof ptProgressRecord.returnPosition);
  ptProgressRecord.returnScene = 3000 + seed;
  ptProgressRecord.returnMode = seed & 1;
  msgBalanceSet(1000 * seed + 7);
  fill(&gameWork, sizeof gameWork);
  // Must follow the fill above, which wrote over the whole structure: the scene has to lie within
  // 0-9999 for the image check, and the flags need known bits for the load.
  gameWork.currentSceneId = 4000 + seed;
  gameWork.flags = 0x00100001;  // bit 20 goes, bit 0 stays
  gameWork.mapHandle = gameWork.mapDataBuffer = gameWork.scriptImage = 0;
}

// The tests call this again by hand when they need a fresh game in the middle of a loop.
struct SaveImage : testing::Test {
  void SetUp() override {
    memset(&SaveData, 0, sizeof SaveData);
    zglFlagsInitial();
    menuLoadPending = 0;
    drive_clock(27, 3, 1, 10, 0, 0);
    ptReset();
  }
};

TEST_F(SaveImage, ALiveStateRestoresFieldByFieldInEitherMode) {
  for (bool mechs : {true, false}) {
    SCOPED_TRACE(mechs ? "mech mode" : "character mode");
    SetUp();
    scribble(mechs ? 5 : 9);
    if (mechs) ptEnterSplit();
    // Leaves the roster without one of its members, so the restore also has to bring back a gap.
    ptRemoveMember(6);
    const Live saved = Live::take();
    saveWriteImage();
    // A copy outside the global record, because the second scribble below writes over the event
    // flags that live inside it.
    const SaveDataRecord image = SaveData;
    ASSERT_TRUE(saveImageValid(&image, sizeof image));
    EXPECT_EQ(image.money, saved.money);
    EXPECT_EQ(image.partyCounters[0], mechs ? 1 : 0);
    if (mechs) {
      // Mech mode fills at most the first three faces and leaves the others zero; character mode
      // must reach at least index 5.
      for (u32 i = 3; i < SAVE_FACES; ++i) EXPECT_EQ(image.faces[i], 0) << "face " << i;
      EXPECT_NE(image.faces[0], 0);
      EXPECT_EQ(image.leaderId, ptState.slots[PARTY_FIRST_MECH + ptState.currentMechPosition]->id);
    } else {
      EXPECT_NE(image.faces[5], 0) << "seven character faces";
      EXPECT_EQ(image.leaderId, ptState.slots[ptState.currentCharacterSlot]->id);
    }
    EXPECT_EQ(image.leaderLevel, (u8)calcTotalParaMenu(image.leaderId)->record.level);

    // Another game in between: a reset and other tables.
    ptReset();
    scribble(77);
    // Taken after the second scribble and before the load: entry 255 is not in the image, so this
    // other game's value is the one that must remain.
    const u16 tail[4] = {dataBoxQuantityTable1[255], dataBoxQuantityTable2[255], dataBoxQuantityTable3[255],
                         dataBoxQuantityTable4[255]};
    // The record goes back first, since both reads below take their data from it.
    SaveData = image;
    saveReadImage();
    ASSERT_EQ(saveReadGameWork(), 0);
    const Live back = Live::take();
    EXPECT_EQ(back.slots, saved.slots);
    EXPECT_EQ(back.pilots, saved.pilots);
    EXPECT_EQ(back.counters, saved.counters);
    EXPECT_EQ(back.progress, saved.progress);
    EXPECT_EQ(back.battle, saved.battle);
    EXPECT_EQ(back.records, saved.records);
    EXPECT_EQ(back.boxes, saved.boxes);
    EXPECT_EQ(back.stock, saved.stock);
    EXPECT_EQ(back.broken, saved.broken);
    EXPECT_EQ(back.equipment, saved.equipment);
    EXPECT_EQ(back.quest, saved.quest);
    EXPECT_EQ(back.citizen, saved.citizen);
    EXPECT_EQ(back.treasure, saved.treasure);
    EXPECT_EQ(back.flags, saved.flags) << "the event flags are the record's own";
    EXPECT_EQ(back.money, saved.money);
    // The scene saved as current becomes the next one: 4005 in mech mode, 4009 in character mode.
    EXPECT_EQ(gameWork.nextSceneId, 4000 + (mechs ? 5 : 9));
    // Saved as 0x00100001; bit 20 is among those the load clears, which leaves bit 0.
    EXPECT_EQ(gameWork.flags, 0x00000001u);
    const u16 now_tail[4] = {dataBoxQuantityTable1[255], dataBoxQuantityTable2[255], dataBoxQuantityTable3[255],
                             dataBoxQuantityTable4[255]};
    EXPECT_EQ(memcmp(tail, now_tail, sizeof tail), 0) << "bytes 510-511 of each box keep their live value";
  }
}

TEST_F(SaveImage, PlayTimeGoesOnFromTheSavedValueWhateverTheClockDid) {
  // Places the start 75 hours, 1 minute and 1 second in the past, 270061 seconds. More than three
  // days, so the stored time has to carry days as well as hours.
  ptProgressRecord.playStart = now_seconds() - (75 * 3600 + 61);
  saveWriteImage();
  sZglDate played;
  memcpy(&played, SaveData.playTime, sizeof played);
  EXPECT_EQ(zglClockDayTime2UInt(&played), 75u * 3600 + 61);
  const SaveDataRecord image = SaveData;
  for (u8 year : {26, 27, 29}) {
    SCOPED_TRACE(year);
    drive_clock(year, 8, 15, 4, 30, 0);  // before, at or after the save
    SaveData = image;
    saveReadImage();
    // The save holds the time played, not the moment of starting, and the load subtracts it from
    // the clock of that moment. The difference therefore stays 270061 even when the clock now
    // stands in an earlier year than the save.
    EXPECT_EQ(now_seconds() - ptProgressRecord.playStart, 75u * 3600 + 61);
  }
}

TEST_F(SaveImage, ASaveInTheClearDataSceneResumesInItsFollowerWithTheMark) {
  gameWork.currentSceneId = 7057;
  ptProgressRecord.clearMark = 0;
  saveWriteImage();
  // Saving in this scene sets the mark itself, in the record and in the live game; it was zero
  // just before.
  EXPECT_EQ(SaveData.clearMark, 1);
  EXPECT_EQ(ptProgressRecord.clearMark, 1);
  const SaveDataRecord image = SaveData;
  // Wipes the live game, so the mark checked below can only have come from the image.
  ptReset();
  SaveData = image;
  saveReadImage();
  ASSERT_EQ(saveReadGameWork(), 0);
  EXPECT_EQ(ptProgressRecord.clearMark, 1);
  EXPECT_EQ(gameWork.currentSceneId, 2540);
  EXPECT_EQ(gameWork.nextSceneId, 2540);
  EXPECT_EQ(zglFlagsGet(401, 8), 117u);
}

TEST_F(SaveImage, ABrokenFieldRefusesTheImageWithItsLine) {
  saveWriteImage();
  const SaveDataRecord good = SaveData;
  ASSERT_TRUE(saveImageValid(&good, sizeof good));
  struct Case {
    const char *what;
    u32 at, width;
    s64 value;
    const char *line;
  };
  // Each offset is written as the start of its field group plus an index, and their sum is the
  // byte the message names: 20208 + 2 = 20210. Id 9 lies below 99 but is refused as well, so the
  // check looks for a member and not just for an upper limit.
  static const Case cases[] = {
      {"roster byte", 20208 + 2, 1, 99, "save: roster id 99 at byte 20210 names no member\n"},
      {"roster gap id", 20208, 1, 9, "save: roster id 9 at byte 20208 names no member\n"},
      {"pilot", 20218 + 4, 1, 11, "save: pilot id 11 at byte 20222 is outside 0-7\n"},
      {"counter", 20257 + 3, 1, 12, "save: member count 12 at byte 20260 is outside 0-10\n"},
      {"mode", 20257, 1, 2, "save: party mode 2 at byte 20257 is outside 0-1\n"},
      {"scene", 11904 + 24, 4, 10000, "save: saved scene 10000 at byte 11928 is outside 0-9999\n"},
      {"return scene", 20232, 4, -2, "save: return scene -2 at byte 20232 is outside -1-9999\n"},
      {"item count", 9844 + 2 * 300, 2, 500, "save: item count 500 at byte 10444 is outside 0-99\n"},
      {"display", 52, 2, -21, "save: display offset -21 at byte 52 is outside -20-20\n"},
      {"language", 58, 1, 9, "save: language 9 at byte 58 is outside 0-8\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SaveDataRecord bad = good;
    // Copies the low bytes of the 64-bit value, which relies on little-endian order. For -21 in
    // two bytes that is 0xFFEB, read back as -21 by a signed field.
    memcpy((u8 *)&bad + c.at, &c.value, c.width);
    // The seal is worked out again after the change; with the old one the checksum would refuse
    // the image before the field was looked at.
    u64 sum = 0;
    saveChecksum(&bad, &sum);
    bad.checksum = sum;
    zt::StderrCapture cap;
    EXPECT_EQ(saveImageValid(&bad, sizeof bad), 0);
    const std::string err = cap.take();
    EXPECT_EQ(zt::occurrences(err, c.line), 1u) << err;
    EXPECT_EQ(zt::occurrences(err, "save: "), 1u) << "the first fault only: " << err;
  }
  // The seal and the markers before any field.
  SaveDataRecord bad = good;
  // One flipped bit and no new seal, so here the checksum is what refuses it.
  bad.saveEventFlags[3] ^= 1;
  zt::StderrCapture cap;
  EXPECT_EQ(saveImageValid(&bad, sizeof bad), 0);
  EXPECT_NE(cap.take().find("save: checksum "), std::string::npos);
  // One byte short of a full record is refused, though its content is good.
  EXPECT_EQ(saveImageValid(&good, sizeof good - 1), 0);
}

TEST_F(SaveImage, SettingsDefaultsAndTheirApplication) {
  // Each setting starts away from its default, so a field the defaults forget would keep its old
  // value and fail.
  SaveData.soundOutput = 0;
  SaveData.language = 0;
  SaveData.padOption = 1;
  SaveData.movieSound = 1;
  SaveData.menuCursorMemory = SaveData.menuCursorMemory2 = 1;
  SaveData.displayX = 7;
  saveDataSetDefaults();
  EXPECT_EQ(SaveData.soundOutput, 1);
  EXPECT_EQ(SaveData.language, 2);
  EXPECT_EQ(SaveData.padOption, 0);
  EXPECT_EQ(SaveData.movieSound, 0);
  EXPECT_EQ(SaveData.menuCursorMemory + SaveData.menuCursorMemory2, 0);
  EXPECT_EQ(SaveData.displayX, 0);
  SaveData.padOption = 1;
  // Beyond the limit of 20, so applying the settings has to bring it back to the edge of the
  // range.
  SaveData.displayX = 30;
  padApplySaveSettings();
  EXPECT_EQ(PadData[0].vibrationOff, 1);
  EXPECT_EQ(PadData[1].vibrationOff, 1);
  EXPECT_EQ(SaveData.displayX, 20) << "applied through the clamp";
}

// The thumbnail: the frame being shown, drawn shrunk into block 0x3800 by
// the packet, encoded from there. Four quadrants of their own colours on
// screen must come back in the same places of the 88 x 77 picture and of
// its JPEG; a second frame page is followed by the packet's texture word.
TEST(SaveThumbnail, TheShownFrameIsDrawnIntoItsBlockAndEncoded) {
  ASSERT_TRUE(zt::console_windows());
  ui_rig::live_start(0);  // the GS environment the game draws in
  struct Quadrant {
    int x, y;
    u8 r, g, b;
  };
  const Quadrant q[4] = {{0, 0, 200, 30, 30}, {256, 0, 30, 200, 30}, {0, 224, 30, 30, 200}, {256, 224, 220, 220, 40}};
  // The render state is shared with other tests, so the shown page is kept and put back at the
  // end.
  const u16 saved_flip = sRender.sRenderFlipBase;
  for (const u32 page : {70u, 140u}) {
    SCOPED_TRACE(page);
    std::vector<u8> rgb(512 * 224 * 3);
    for (int half = 0; half < 2; ++half) {
      for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 512; ++x) {
          // Index 0 and 1 are the upper half, left and right, and 2 and 3 the lower; 3 minus the
          // index is the opposite corner. With the corners swapped on the second page, a picture
          // left over from the first would fail.
          const Quadrant &c = q[half * 2 + (x >= 256)];
          u8 *p = &rgb[(y * 512 + x) * 3];
          // The second page carries the colours the other way round.
          const Quadrant &d = page == 70 ? c : q[3 - (half * 2 + (x >= 256))];
          p[0] = d.r, p[1] = d.g, p[2] = d.b;
        }
      zt::live_gs_upload_rgb(page * 32, 8, rgb, 512, 224, 0, half * 224);
    }
    // Block 0x3800 filled with another colour, so a packet not drawn shows.
    zt::live_gs_upload_rgb(0x3800, 8, std::vector<u8>(88 * 77 * 3, 90), 88, 77, 0, 0);
    sRender.sRenderFlipBase = (u16)page;
    zglRenderDrawEnvMove();  // the draw offset and scissor a frame leaves
    // Waits for the GS to finish what was sent, so the encode starts from a settled frame and
    // environment.
    sceGsSyncPath(0, 0);
    std::vector<u8> out(30976);
    const s32 n = saveThumbnailEncode(100, out.data());
    const u64 tex0 = saveThumbnailDma[4].lo;
    // The low 14 bits of TEX0 are the texture's base block, and a page is 32 blocks: page 70 gives
    // 2240 and page 140 gives 4480.
    EXPECT_EQ(tex0 & 0x3FFF, page * 32) << "the texture is the frame being shown";
    // The frame register's low 9 bits count pages, so they are multiplied by 32 to compare with a
    // block number: 0x3800 is page 448.
    EXPECT_EQ((saveThumbnailDma[3].lo & 0x1FF) * 32, 0x3800u) << "drawn into the thumbnail's block";
    const std::vector<u8> back = zt::live_gs_read_rgb(0x3800, 8, 88, 77, 0, 0);
    int w = 0, h = 0;
    std::vector<uint8_t> jpeg;
    ASSERT_GT(n, 0);
    ASSERT_TRUE(zt::stb_decode(std::string((const char *)out.data(), (size_t)n), &w, &h, &jpeg));
    ASSERT_EQ(w, 88);
    ASSERT_EQ(h, 77);
    for (int i = 0; i < 4; ++i) {
      const Quadrant &want = page == 70 ? q[i] : q[3 - i];
      // Samples near the middle of each quadrant of the 88 x 77 picture, at a quarter and three
      // quarters of each side, away from the borders where shrinking mixes colours.
      const int x = i % 2 ? 66 : 22, y = i / 2 ? 58 : 19;
      // Both pictures have the same size and layout, so one index serves both. A failure in the
      // block points to the drawing; one in the JPEG alone points to the encoding.
      for (const std::vector<u8> *pic : {&back, (const std::vector<u8> *)&jpeg}) {
        const u8 *p = &(*pic)[(y * 88 + x) * 3];
        // The margin of 12 allows for rounding in the shrink and for JPEG loss, while the
        // quadrants' colours lie much further apart than that.
        EXPECT_NEAR(p[0], want.r, 12) << "quadrant " << i << (pic == &back ? " in the block" : " in the JPEG");
        EXPECT_NEAR(p[1], want.g, 12) << "quadrant " << i;
        EXPECT_NEAR(p[2], want.b, 12) << "quadrant " << i;
      }
    }
  }
  sRender.sRenderFlipBase = saved_flip;
}

}  // namespace
