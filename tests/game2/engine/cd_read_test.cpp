// The read engine on the second game's disc 1: synchronous and queued reads
// of plain and packed entries, the ring's order, bound and cancel, host
// files with their last sector filled, and a disc read that keeps failing.
#include "game2/engine/cd_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/cd_fixture.h"
#include "support/capture.h"

namespace {

constexpr u32 DEST = 0x00200000, DEST2 = 0x00300000;
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
std::string get(u32 a, size_t n) { return std::string((const char *)at(a), n); }

struct Event {
  s32 event, value, tag;
};
std::vector<Event> events;
void record(s32 event, s32 value, s32 tag) { events.push_back({event, value, tag}); }

std::string file_of(int archive, const std::string &path) {
  return zt::arc_file_data(zt::game2_archives(1)[archive].second, path);
}

class Game2CdRead : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    events.clear();
    memset(at(DEST), 0xEE, 0x4000);
    memset(at(DEST2), 0xEE, 0x4000);
  }
  void TearDown() override {
    zglCdReadCancel(0);
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  static s32 read(const char *name, u32 dest, s32 flags, ZglCdReadCallback cb = record) {
    char path[300];
    snprintf(path, sizeof path, "%s", name);
    return zglCdReadFile(path, at(dest), flags, cb);
  }
  // Frames of the service until the engine is idle; how many it took.
  static int frames_until_idle() {
    int n = 0;
    while (zglCdGetServicePending() != 0 && n < 1000) {
      zglCdControlThread();
      ++n;
    }
    return n;
  }
};

TEST_F(Game2CdRead, SynchronousReadsOfPlainAndPackedEntries) {
  const std::string plain = file_of(0, "SYSTEM.DAT");
  EXPECT_EQ(read("SYSTEM.DAT", DEST, 0), 2048);
  EXPECT_EQ(get(DEST, plain.size()), plain);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().event, 0);
  EXPECT_EQ(events[1].event, 1);
  EXPECT_EQ(events[1].value, 2048);
  EXPECT_EQ(events.back().event, 4);
  EXPECT_EQ(events.back().value, 0);
  EXPECT_EQ(zglCdGetServicePending(), 0);

  // Packed: read to the end of its room, unpacked in place.
  const std::string source = zt::pattern(5000, 204);  // what the fixture packed
  ASSERT_EQ(zt::arc_packed_file("x", source).data, file_of(0, "FOLDER/PACKED.BIN"));
  EXPECT_EQ(read("FOLDER/PACKED.BIN", DEST2, 0), 6144);
  EXPECT_TRUE(get(DEST2, 5000) == source);
  // Kept packed: the stored bytes as they are.
  EXPECT_EQ(read("FOLDER/PACKED.BIN", DEST, ZGL_READ_KEEP_PACKED), 6144);
  EXPECT_EQ(get(DEST, 4), std::string("ARX\0", 4));
}

TEST_F(Game2CdRead, QueuedReadsStartInTurnAndCountDown) {
  const std::string a = file_of(0, "FOLDER/SUB/NAME.EXT"), b = file_of(0, "FOLDER/SUB/NAME2.EXT");
  const std::string c = file_of(1, "BGM/A/ONE.ADX");
  EXPECT_EQ(read("FOLDER/SUB/NAME.EXT", DEST, ZGL_READ_QUEUED), (s32)a.size());
  EXPECT_EQ(read("FOLDER/SUB/NAME2.EXT", DEST2, ZGL_READ_QUEUED), 0);
  EXPECT_EQ(read("BGM/A/ONE.ADX", DEST2 + 0x2000, ZGL_READ_QUEUED), 0);
  EXPECT_EQ(zglCdQueuedCount(), 2u);
  // A synchronous read meanwhile is busy.
  EXPECT_EQ(read("SYSTEM.DAT", DEST2 + 0x3000, 0), ZGL_READ_BUSY);
  EXPECT_GE(frames_until_idle(), 3);
  std::vector<s32> done;
  for (const Event &e : events)
    if (e.event == 4) done.push_back(e.value);
  EXPECT_EQ(done, (std::vector<s32>{2, 1, 0}));
  EXPECT_EQ(get(DEST, a.size()), a);
  EXPECT_EQ(get(DEST2, b.size()), b);
  EXPECT_EQ(get(DEST2 + 0x2000, c.size()), c);
}

TEST_F(Game2CdRead, RingRefusesThe128thAndLongPaths) {
  ASSERT_GT(read("SYSTEM.DAT", DEST, ZGL_READ_QUEUED), 0);
  for (u32 i = 0; i < ZGL_CD_RING_SLOTS - 1; ++i) ASSERT_EQ(read("SYSTEM.DAT", DEST2, ZGL_READ_QUEUED), 0) << i;
  zt::StderrCapture cap;
  EXPECT_EQ(read("SYSTEM.DAT", DEST2, ZGL_READ_QUEUED), ZGL_READ_BUSY);
  EXPECT_NE(cap.take().find("reads wait already: SYSTEM.DAT refused"), std::string::npos);
  EXPECT_EQ(zglCdQueuedCount(), ZGL_CD_RING_SLOTS - 1);
  zglCdReadCancel(0);
  ASSERT_GT(read("SYSTEM.DAT", DEST, ZGL_READ_QUEUED), 0);
  const std::string longer(ZGL_CD_RING_PATH, 'a');
  EXPECT_EQ(read(longer.c_str(), DEST2, ZGL_READ_QUEUED), ZGL_READ_NOT_FOUND);
  EXPECT_EQ(zglCdQueuedCount(), 0u);
}

TEST_F(Game2CdRead, CancelEmptiesTheRingAndStopsTheRead) {
  ASSERT_GT(read("SYSTEM.DAT", DEST, ZGL_READ_QUEUED), 0);
  ASSERT_EQ(read("FOLDER/SUB/NAME2.EXT", DEST2, ZGL_READ_QUEUED), 0);
  zglCdReadCancel(1);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  EXPECT_EQ(zglCdQueuedCount(), 0u);
  zglCdControlThread();
  for (const Event &e : events) EXPECT_NE(e.event, 4);
  EXPECT_EQ(at(DEST2)[0], 0xEE);
}

TEST_F(Game2CdRead, HostFileFillsItsLastSector) {
  const char *name = "zorv_game2_one_byte.bin";
  FILE *f = fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  fputc(0x5A, f);
  fclose(f);
  std::string path = std::string("\\host0:") + name;
  EXPECT_EQ(read(path.c_str(), DEST, 0), 2048);
  unlink(name);
  EXPECT_EQ(at(DEST)[0], 0x5A);
  for (u32 i = 1; i < 2048; ++i) ASSERT_EQ(at(DEST)[i], (u8)(2048 - i)) << i;  // 0xFF, 0xFE, ...
  EXPECT_EQ(at(DEST)[2048], 0xEE);
  EXPECT_EQ(at(DEST)[1], 0xFF);
  EXPECT_EQ(at(DEST)[2], 0xFE);
}

TEST_F(Game2CdRead, DiscReadThatKeepsFailingGivesUp) {
  // The archive placed past the image's end: every read fails.
  ArcHeader[0].baseSector = 0x7FFFFF00;
  zt::StderrCapture cap;
  EXPECT_EQ(read("SYSTEM.DAT", DEST, 0), ZGL_READ_NOT_FOUND);
  const std::string log = cap.take();
  int failures = 0;
  for (const Event &e : events) failures += e.event == -2;
  EXPECT_EQ(failures, ZGL_CD_READ_TRIES);
  EXPECT_NE(log.find("failed 8 times: given up"), std::string::npos) << log;
  EXPECT_EQ(zglCdGetServicePending(), 0);
}

TEST_F(Game2CdRead, MissingFileIsMinusOne) {
  EXPECT_EQ(read("NOWHERE.BIN", DEST, 0), ZGL_READ_NOT_FOUND);
  EXPECT_EQ(read("NOWHERE.BIN", DEST, ZGL_READ_QUEUED), ZGL_READ_NOT_FOUND);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  EXPECT_EQ(at(DEST)[0], 0xEE);
}

}  // namespace
