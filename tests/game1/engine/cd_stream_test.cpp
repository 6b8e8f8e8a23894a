// Ring streams of the CD layer on a synthetic disc and on a host file:
// plain and interleaved rings filled and freed by offset, the end flag and
// the zeroed tail, direct reads, rewind, close, and the IOP buffer kept.
#include "game1/engine/cd_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cd_fixture.h"
#include "platform/kernel/sif.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

using zt_cd::Name;

constexpr u32 PLAIN_SIZE = 20000;  // nine whole sectors and a part
constexpr u32 MAPPED_SECTORS = 8;
constexpr u8 MAP_BITS = 0x66;  // sectors 0-7 to rings 0, 1, 1, 0, 0, 1, 1, 0

const std::string &plain_data() {
  static const std::string s = zt::pattern(PLAIN_SIZE, 11);
  return s;
}

// One map sector, then data sectors each filled with its number + 1.
const std::string &mapped_data() {
  static const std::string s = [] {
    std::string d(2048 * (1 + MAPPED_SECTORS), '\0');
    d[0] = (char)MAP_BITS;
    for (u32 k = 0; k < MAPPED_SECTORS; ++k) memset(&d[2048 * (1 + k)], (int)(k + 1), 2048);
    return d;
  }();
  return s;
}

const std::string &stream_image() {
  static const std::string path = [] {
    zt::GameDisc d;
    // The member after the stream has bytes of its own: the stream's tail
    // past its size must come out zeroed, not as the next member.
    d.archives = {{"ZORVANEL.00",
                   {{"stream/plain.str", plain_data()},
                    {"stream/after.bin", std::string(4096, '\x5A')},
                    {"stream/mapped.str", mapped_data()}}}};
    d.extra = {{"DATA/LOOSE.STR", plain_data(), ""}};
    return zt::game_disc_image(d);
  }();
  return path;
}

class CdStream : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_cd::boot_cd(stream_image());
    zglCdStreamParamInit(&s);
    s.ring[0] = {ring0, sizeof ring0, 0, 0};
    memset(ring0, 0xEE, sizeof ring0);
  }
  void TearDown() override {
    zglCdStreamClose(&s);
  }
  sCdStream s{};
  alignas(64) u8 ring0[16384];
};

std::string bytes(const u8 *p, size_t n) { return std::string((const char *)p, n); }

TEST_F(CdStream, ParamInitGivesTheDefaults) {
  sCdStream t;
  memset(&t, 0x77, sizeof t);
  zglCdStreamParamInit(&t);
  EXPECT_EQ(t.buffer_sectors, 64);
  EXPECT_EQ(t.buffer_count, 16);
  EXPECT_EQ(t.handle, -1);
  EXPECT_EQ(t.iop_buffer, nullptr);
  EXPECT_EQ(t.end, 0);
  EXPECT_EQ(t.map, nullptr);
  EXPECT_EQ(t.ring[0].base, nullptr);
}

TEST_F(CdStream, PlainRingFillsAsItIsFreedAndEndsWithAZeroedTail) {
  const std::string &f = plain_data();
  Name n("data\\stream\\plain.str");
  ASSERT_EQ(zglCdStreamOpen(&s, n), 0);
  EXPECT_EQ(LW.state, ZGL_CD_STREAM);
  EXPECT_EQ(StrList, &s);
  EXPECT_EQ(s.source, ZGL_CD_DISC);
  EXPECT_EQ(s.size, PLAIN_SIZE);
  EXPECT_EQ(s.remaining, PLAIN_SIZE);
  EXPECT_EQ(s.block, 2048u);
  EXPECT_NE(s.iop_buffer, nullptr);
  zgl_cd_turn();  // equal offsets: no room yet
  EXPECT_EQ(s.ring[0].fill, 0u);

  zglCdStreamReadRing(&s, 8000);  // rounded up to 8,192
  EXPECT_EQ(s.ring[0].free_to, 8192u);
  EXPECT_EQ(s.ring[0].fill, 8192u);
  EXPECT_EQ(bytes(ring0, 8192), f.substr(0, 8192));
  EXPECT_EQ(s.remaining, PLAIN_SIZE - 8192);

  s.ring[0].free_to = 0;  // the second half is free: the CD turn fills it, wrapping
  zgl_cd_turn();
  EXPECT_EQ(s.ring[0].fill, 0u);
  EXPECT_EQ(bytes(ring0 + 8192, 8192), f.substr(8192, 8192));
  zgl_cd_turn();  // full
  EXPECT_EQ(s.remaining, PLAIN_SIZE - 16384);

  s.ring[0].free_to = 8192;  // room for four more, two are left in the file
  zgl_cd_turn();
  EXPECT_EQ(s.ring[0].fill, 4096u);
  EXPECT_EQ(s.remaining, 0u);
  EXPECT_EQ(s.end, 1);
  EXPECT_EQ(bytes(ring0, PLAIN_SIZE - 16384), f.substr(16384));
  for (u32 i = PLAIN_SIZE - 16384; i < 4096; ++i) ASSERT_EQ(ring0[i], 0) << i;
  for (u32 i = 4096; i < 8192; ++i) ASSERT_EQ(ring0[i], f[i] & 0xFF) << i;  // not refilled
  s.end = 3;  // the owner counts on from here; the CD layer leaves it
  zgl_cd_turn();
  EXPECT_EQ(s.end, 3);
  EXPECT_EQ(s.ring[0].fill, 4096u);
}

TEST_F(CdStream, LooseDiscFileAndDirectReads) {
  const std::string &f = plain_data();
  Name n("data\\loose.str");
  ASSERT_EQ(zglCdStreamOpen(&s, n), 0);
  alignas(16) static u8 buf[16384 + 64];
  memset(buf, 0xEE, sizeof buf);
  EXPECT_EQ(zglCdStreamRead(&s, buf, 8192), 8192);
  EXPECT_EQ(bytes(buf, 8192), f.substr(0, 8192));
  EXPECT_EQ(s.remaining, PLAIN_SIZE - 8192);
  // More than is left: the last block is zeroed up to its sector and counted.
  EXPECT_EQ(zglCdStreamRead(&s, buf, 16384), 12288);
  EXPECT_EQ(bytes(buf, PLAIN_SIZE - 8192), f.substr(8192));
  for (u32 i = PLAIN_SIZE - 8192; i < 12288; ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(buf[12288], 0xEE);
  EXPECT_EQ(s.end, 1);
  EXPECT_EQ(zglCdStreamRead(&s, buf, 4096), 0);

  EXPECT_EQ(zglCdStreamRewind(&s), 0);
  EXPECT_EQ(s.end, 0);
  EXPECT_EQ(s.remaining, PLAIN_SIZE);
  EXPECT_EQ(zglCdStreamRead(&s, buf, 2048), 2048);
  EXPECT_EQ(bytes(buf, 2048), f.substr(0, 2048));
}

TEST_F(CdStream, InterleavedSectorsGoToTheRingsTheirMapBitsName) {
  alignas(64) static u8 ring1[8192], map_sector[2048];
  sCdStreamMap map{map_sector, map_sector, 0, 0, 0};
  s.map = &map;
  s.ring[0].size = 8192;
  s.ring[1] = {ring1, sizeof ring1, 0, 0};
  memset(ring1, 0xEE, sizeof ring1);
  Name n("data\\stream\\mapped.str");
  ASSERT_EQ(zglCdStreamOpen(&s, n), 0);
  s.ring[0].free_to = s.ring[1].free_to = 6144;  // three sectors each
  zgl_cd_turn();
  // Sectors 0-5 went out (0 to ring 0, 1 and 2 to ring 1, 3 and 4 to ring 0,
  // 5 to ring 1); sector 6 waits for room in ring 1.
  EXPECT_EQ(map_sector[0], MAP_BITS);
  EXPECT_EQ(s.ring[0].fill, 6144u);
  EXPECT_EQ(s.ring[1].fill, 6144u);
  const u8 want0[] = {1, 4, 5}, want1[] = {2, 3, 6};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ring0[2048 * i], want0[i]) << i;
    EXPECT_EQ(ring0[2048 * i + 2047], want0[i]) << i;
    EXPECT_EQ(ring1[2048 * i], want1[i]) << i;
  }
  EXPECT_EQ(s.remaining, 2048u * 2);
  EXPECT_EQ(map.left, 16384 - 6);

  s.ring[1].free_to = 0;  // one more sector of ring 1
  zgl_cd_turn();
  EXPECT_EQ(ring1[6144], 7);
  EXPECT_EQ(s.ring[1].fill, 0u);
  EXPECT_EQ(s.remaining, 2048u);  // sector 7 waits for ring 0
  s.ring[0].free_to = 0;
  zgl_cd_turn();
  EXPECT_EQ(ring0[6144], 8);
  EXPECT_EQ(s.remaining, 0u);
  EXPECT_EQ(s.end, 1);
}

TEST_F(CdStream, CloseEndsTheStreamAndReadsWorkAgain) {
  Name n("data\\stream\\plain.str");
  ASSERT_EQ(zglCdStreamOpen(&s, n), 0);
  Name other("data\\stream\\after.bin");
  EXPECT_EQ(zglCdReadFile(other, (void *)(uintptr_t)zt_cd::DEST, 0, nullptr), -3);
  EXPECT_EQ(zglCdStreamClose(&s), 0);
  EXPECT_EQ(StrList, nullptr);
  EXPECT_EQ(s.handle, -1);
  EXPECT_EQ(LW.state, ZGL_CD_IDLE);
  EXPECT_GT(zglCdReadFile(other, (void *)(uintptr_t)zt_cd::DEST, 0, nullptr), 0);
  EXPECT_EQ(zglCdStreamClose(&s), 0);  // twice: nothing more
}

TEST_F(CdStream, MissingFileOpensNothing) {
  Name n("data\\stream\\none.str");
  EXPECT_EQ(zglCdStreamOpen(&s, n), -1);
  EXPECT_EQ(LW.state, ZGL_CD_IDLE);
  EXPECT_EQ(StrList, nullptr);
  EXPECT_EQ(s.handle, -1);
}

TEST_F(CdStream, RepeatedOpensKeepOneIopBuffer) {
  void *first = nullptr;
  for (int i = 0; i < 40; ++i) {
    Name n("data\\stream\\plain.str");
    ASSERT_EQ(zglCdStreamOpen(&s, n), 0) << i;
    if (!first) first = s.iop_buffer;
    EXPECT_EQ(s.iop_buffer, first) << i;
    zglCdStreamReadRing(&s, 2048);
    EXPECT_EQ(zglCdStreamClose(&s), 0);
  }
  // The heap still has room for what a stream takes.
  EXPECT_NE(sceSifAllocIopHeap(64 * 2048 + 128), nullptr);
}

TEST_F(CdStream, HostFileStreamsFromItsStartAndRewindsThere) {
  zt::TempDir dir;
  const std::string &f = plain_data();
  ASSERT_TRUE(zt::write_file(dir / "h.str", f));
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  Name n("\\host0:h.str");
  ASSERT_EQ(zglCdStreamOpen(&s, n), 0);
  EXPECT_EQ(s.source, ZGL_CD_HOST);
  EXPECT_GE(s.handle, 0);
  zglCdStreamReadRing(&s, 16384 - 2048);
  EXPECT_EQ(s.ring[0].fill, 14336u);
  EXPECT_EQ(bytes(ring0, 14336), f.substr(0, 14336));
  zglCdStreamRewind(&s);
  s.ring[0].fill = s.ring[0].free_to = 0;
  zglCdStreamReadRing(&s, 4096);
  EXPECT_EQ(bytes(ring0, 4096), f.substr(0, 4096));
  // The file ends inside a sector: the rest of that sector is zeroed.
  alignas(16) static u8 buf[20480 + 16];
  memset(buf, 0xEE, sizeof buf);
  EXPECT_EQ(zglCdStreamRead(&s, buf, 20480), 16384);
  EXPECT_EQ(bytes(buf, PLAIN_SIZE - 4096), f.substr(4096));
  for (u32 i = PLAIN_SIZE - 4096; i < 16384; ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(buf[16384], 0xEE);
  EXPECT_EQ(zglCdStreamClose(&s), 0);
  EXPECT_EQ(s.handle, -1);
  EXPECT_EQ(chdir(cwd), 0);
}

TEST_F(CdStream, BrokenRingIsNotFilled) {
  Name n("data\\stream\\plain.str");
  ASSERT_EQ(zglCdStreamOpen(&s, n), 0);
  s.ring[0].free_to = 1000;  // not a sector boundary
  zgl_cd_turn();
  EXPECT_EQ(s.ring[0].fill, 0u);
  EXPECT_EQ(s.remaining, PLAIN_SIZE);
  s.ring[0].free_to = 0;
  s.ring[0].size = 5000;
  zglCdStreamReadRing(&s, 4096);
  EXPECT_EQ(s.remaining, PLAIN_SIZE);
  for (u8 b : ring0) ASSERT_EQ(b, 0xEE);
}

}  // namespace
