// Streams on the second game's disc: two streams taking turns at the drive,
// each going on from its own sector; a stream at its end with the last
// block's tail zeroed; rings that do not fit their buffers left alone.
#include "game2/engine/cd_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "support/capture.h"

namespace {

constexpr u32 RING_A = 0x00200000, RING_B = 0x00210000, RING_C = 0x00220000;
constexpr s32 SECTOR = 2048;
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }

// Files whose sectors all differ.
const std::string FILE_A = zt::pattern(80 * SECTOR, 31), FILE_B = zt::pattern(70 * SECTOR + 300, 32);
const std::string FILE_C = zt::pattern(3 * SECTOR + 100, 33);

class Game2CdStream : public zt_cd2::Game2CdDisc {
 protected:
  const std::string &image_path() override {
    static const std::string image = [] {
      zt::GameDisc d = zt::game2_disc(1);
      d.extra = {{"STREAM/A.STR", FILE_A, ""}, {"STREAM/B.STR", FILE_B, ""}, {"STREAM/C.STR", FILE_C, ""}};
      return zt::game_disc_image(d);
    }();
    return image;
  }
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    for (ZglCdStream *s : {&a, &b, &c}) zglCdStreamParamInit(s);
  }
  void TearDown() override {
    for (ZglCdStream *s : {&a, &b, &c}) zglCdStreamClose(s);
    zglCdReset();
    Game2CdDisc::TearDown();
  }
  static s32 open(ZglCdStream *s, const char *name, u32 ring, s32 size) {
    if (ring) {
      memset(at(ring), 0xEE, (size_t)size + SECTOR);
      s->ring[0] = {at(ring), size, 0, 0};
    }
    char path[64];
    snprintf(path, sizeof path, "%s", name);
    return zglCdStreamOpen(s, path);
  }
  ZglCdStream a, b, c;
};

// The service gives each stream 65 frames (the turn's 64 and the one that
// ends it) and seeks the next back to where it stopped.
TEST_F(Game2CdStream, TwoStreamsTakeTurnsOf65FramesEachGoingOnFromItsOwnSector) {
  ASSERT_EQ(open(&a, "STREAM\\A.STR", RING_A, 4 * SECTOR), 0);
  ASSERT_EQ(open(&b, "STREAM\\B.STR", RING_B, 4 * SECTOR), 0);
  EXPECT_EQ(zglCdGetServicePending(), 3);
  EXPECT_EQ(zglCdStreamService.slot[0], &a);
  EXPECT_EQ(zglCdStreamService.slot[1], &b);
  // Each frame the consumer takes one sector of a full ring: a turn reads
  // one sector a frame.
  std::string order;
  s32 next_a = 0, next_b = 0;
  for (int frame = 0; frame < 140; ++frame) {
    for (ZglCdStream *s : {&a, &b})
      if (s->ring[0].fillOffset == s->ring[0].limitOffset)
        s->ring[0].limitOffset = (s->ring[0].limitOffset + SECTOR) % s->ring[0].size;
    const s32 fa = a.ring[0].fillOffset, fb = b.ring[0].fillOffset;
    zglCdControlThread();
    if (a.ring[0].fillOffset != fa) {
      order += 'a';
      ASSERT_EQ(std::string((const char *)at(RING_A) + fa, SECTOR), FILE_A.substr((size_t)next_a++ * SECTOR, SECTOR))
          << "frame " << frame;
    }
    if (b.ring[0].fillOffset != fb) {
      order += 'b';
      ASSERT_EQ(std::string((const char *)at(RING_B) + fb, SECTOR), FILE_B.substr((size_t)next_b++ * SECTOR, SECTOR))
          << "frame " << frame;
    }
  }
  EXPECT_EQ(order, std::string(65, 'a') + std::string(65, 'b') + std::string(10, 'a'));
  EXPECT_EQ(a.sectorsRead, 75);
  EXPECT_EQ(a.remaining, 5 * SECTOR);
  EXPECT_EQ(b.sectorsRead, 65);
  EXPECT_EQ(b.remaining, (s32)FILE_B.size() - 65 * SECTOR);
  // Closing one leaves the other the drive; closing both gives it back.
  zglCdStreamClose(&a);
  EXPECT_EQ(zglCdGetServicePending(), 3);
  zglCdStreamClose(&b);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  EXPECT_EQ(b.source, -1);
}

// At its end a stream has ended, the data's last block is zeroed past the
// file and nothing more is read: through the ring and read straight.
TEST_F(Game2CdStream, AStreamAtItsEndHasEndedWithTheLastBlocksTailZeroed) {
  ASSERT_EQ(open(&c, "STREAM\\C.STR", RING_C, 8 * SECTOR), 0);
  zglCdStreamReadRing(&c, 7 * SECTOR - 1);  // rounded up: 7 sectors, more than the file fills
  EXPECT_EQ(c.ended, 1);
  EXPECT_EQ(c.remaining, 0);
  EXPECT_EQ(c.ring[0].fillOffset, 4 * SECTOR);
  EXPECT_EQ(std::string((const char *)at(RING_C), FILE_C.size()), FILE_C);
  for (s32 i = (s32)FILE_C.size(); i < 4 * SECTOR; ++i) ASSERT_EQ(at(RING_C)[i], 0) << i;
  EXPECT_EQ(at(RING_C)[4 * SECTOR], 0xEE);
  zglCdControlThread();
  EXPECT_EQ(c.ring[0].fillOffset, 4 * SECTOR);

  // Read straight into a buffer after a rewind: whole sectors, the last
  // block's tail zeroed.
  zglCdStreamRewind(&c);
  EXPECT_EQ(c.ended, 0);
  EXPECT_EQ(c.remaining, (s32)FILE_C.size());
  memset(at(RING_A), 0xEE, 8 * SECTOR);
  EXPECT_EQ(zglCdStreamRead(&c, at(RING_A), 2 * SECTOR), 2 * SECTOR);
  EXPECT_EQ(c.ended, 0);
  EXPECT_EQ(zglCdStreamRead(&c, at(RING_A) + 2 * SECTOR, 4 * SECTOR), 2 * SECTOR);
  EXPECT_EQ(c.ended, 1);
  EXPECT_EQ(std::string((const char *)at(RING_A), FILE_C.size()), FILE_C);
  for (s32 i = (s32)FILE_C.size(); i < 4 * SECTOR; ++i) ASSERT_EQ(at(RING_A)[i], 0) << i;
  EXPECT_EQ(at(RING_A)[4 * SECTOR], 0xEE);
  EXPECT_EQ(zglCdStreamRead(&c, at(RING_A), 2 * SECTOR), 0);
}

// A ring whose size or offsets do not fit its buffer is not filled (said
// once); a missing file opens nothing and leaves the drive to the reads;
// a read in service keeps the drive.
TEST_F(Game2CdStream, BadRingsMissingFilesAndBusyDrivesOpenOrFillNothing) {
  struct Ring {
    s32 size, fill, limit;
  };
  const Ring bad[] = {{3000, 0, 2048}, {4 * SECTOR, 100, 2048}, {4 * SECTOR, 0, 4 * SECTOR}, {0, 0, 0}};
  zt::StderrCapture cap;
  for (const Ring &r : bad) {
    ASSERT_EQ(open(&c, "STREAM\\C.STR", RING_C, 4 * SECTOR), 0);
    c.ring[0].size = r.size;
    c.ring[0].fillOffset = r.fill;
    c.ring[0].limitOffset = r.limit;
    zglCdStreamReadRingCore(&c);
    EXPECT_EQ(c.remaining, (s32)FILE_C.size()) << r.size << " " << r.fill << " " << r.limit;
    EXPECT_EQ(at(RING_C)[0], 0xEE);
    zglCdStreamClose(&c);
  }
  EXPECT_EQ(zt::times_said(cap.take(), "ring lies outside its buffer"), 1u);
  EXPECT_EQ(open(&c, "STREAM\\NONE.STR", RING_C, 4 * SECTOR), -1);
  EXPECT_EQ(zglCdGetServicePending(), 0);
  char queued[] = "SYSTEM.DAT";
  ASSERT_GT(zglCdReadFile(queued, at(RING_A), ZGL_READ_QUEUED, nullptr), 0);
  EXPECT_EQ(open(&c, "STREAM\\C.STR", RING_C, 4 * SECTOR), -1);
  EXPECT_EQ(zglCdGetServicePending(), 2);
  zglCdReadCancel(0);
}

}  // namespace
