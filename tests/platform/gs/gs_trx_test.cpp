// Image transfers (pieces for the workers, direct writes), the display
// read-out slots and the rectangle reader.
#include "platform/gs/gs_trx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/stats.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"

namespace {

// The register state the checks read and the set-ups write.
GsState &gs = gs_state_for_tests();

// Nothing is masked, so a dbw of 256 or more would spill into the format bits. The source half
// comes last and defaults to 0 because only the local copy uses it.
u64 bitbltbuf(u32 dbp, u32 dbw, u32 dpsm, u32 sbp = 0, u32 sbw = 0, u32 spsm = 0) {
  return (u64)sbp | (u64)sbw << 16 | (u64)spsm << 24 | (u64)dbp << 32 | (u64)dbw << 48 | (u64)dpsm << 56;
}
// Fills in the destination corner only. The source corner sits in the low bits, where the copy
// test ORs in its own value.
u64 trxpos(u32 dx, u32 dy) { return (u64)dx << 32 | (u64)dy << 48; }
u64 trxreg(u32 w, u32 h) { return (u64)w | (u64)h << 32; }

// The test stands in for one worker and looks at what is published.
class Transfers : public ::testing::Test {
 protected:
  // A new fixture object is made for each test and its pos starts at 0, so the ring has to restart
  // at 0 too; otherwise take() would begin at the wrong command.
  void SetUp() override {
    gif_threaded = 0;
    gs_ring_reset(0);
    gs_soft_init();
    gs_regs_reset();
    gs_trx_reset();
    pc_widescreen = 0;
    for (auto &c : pc_stat_flush) c.store(0);
    gs_rewind_arena_for_tests();
  }
  // The state is global to the process, so it is put back for whatever test runs next. GoogleTest
  // calls this even after a failed ASSERT in the test body.
  void TearDown() override {
    gs_set_workers_for_tests(0);
    pc_widescreen = 0;
    gif_threaded = 0;
    gs_soft_init();
    gs_regs_reset();
    gs_trx_reset();
  }
  // Sets a worker count of 1 without starting a thread here, so commands stay in the ring until
  // take() reads them. The arena is allocated on the first call and reused by later tests, hence
  // the static pointer.
  void with_workers() {
    static u8 *mem = (u8 *)malloc(GS_ARENA_BYTES);
    gs_set_arena_for_tests(mem);
    gs_set_workers_for_tests(1);
  }
  // TRXDIR goes last because writing it starts the transfer with the three registers set before
  // it; 0 means host to local memory.
  void upload(u32 dbp, u32 dbw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
    gs_write_reg(GS_REG_BITBLTBUF, bitbltbuf(dbp, dbw, psm));
    gs_write_reg(GS_REG_TRXPOS, trxpos(x, y));
    gs_write_reg(GS_REG_TRXREG, trxreg(w, h));
    gs_write_reg(GS_REG_TRXDIR, 0);
  }
  // Plays the worker: copies out the commands from pos up to the written count, then publishes pos
  // as worker 0's progress. The counts run on and only the index is masked; comparing with !=
  // keeps the loop right when a 32-bit count wraps to 0.
  std::vector<GsCommand> take() {
    std::vector<GsCommand> out;
    u32 w = gs_ring_written_for_tests();
    for (; pos != w; ++pos) out.push_back(gs_ring_for_tests()[pos & GS_RING_MASK]);
    gs_ring_publish(0, pos);
    return out;
  }
  u32 pos = 0;
};

TEST_F(Transfers, AFullScreenUploadInThreePacketsBecomesOneCommand) {
  with_workers();
  upload(0x1000, 10, PSMCT32, 0, 0, 640, 448);
  const u32 total = 640 * 448 * 4;
  std::vector<u8> data(total);
  for (u32 i = 0; i < total; ++i) data[i] = (u8)(i * 13);
  // Cut points, not sizes: the pieces are 100,000, 600,000 and 446,880 bytes, together the
  // 1,146,880 of the picture.
  const u32 cut[] = {0, 100000, 700000, total};
  for (int i = 0; i < 3; ++i) {
    // Looks before each piece is fed, so it proves that neither the first nor the second piece
    // publishes anything by itself.
    EXPECT_TRUE(take().empty()) << "piece " << i;
    gs_trx_data_for_tests(data.data() + cut[i], cut[i + 1] - cut[i]);
  }
  std::vector<GsCommand> cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  const GsCommand &c = cmds[0];
  EXPECT_EQ(c.kind, GS_CMD_UPLOAD);
  EXPECT_EQ(c.y0, 0);
  // The line range is the full 0 to 2047, not the 448 lines of the rectangle.
  EXPECT_EQ(c.y1, 2047);
  EXPECT_EQ(c.cursor.dbp, 0x1000u);
  EXPECT_EQ(c.cursor.dbw, 10u);
  EXPECT_EQ(c.cursor.rrw, 640u);
  EXPECT_EQ(c.cursor.rrh, 448u);
  EXPECT_EQ(c.cursor.x, 0u);
  EXPECT_EQ(c.cursor.y, 0u);
  // payload counts 32-bit words and cmd_payload64 counts 64-bit ones, so payload[2] and
  // cmd_payload64(&c, 2) are different fields.
  EXPECT_EQ(c.payload[2], total);
  EXPECT_EQ(cmd_payload64(&c, 2), 0u) << "no picture hook";
  u64 at = cmd_payload64(&c, 0);
  // The arena position keeps growing and is reduced modulo the arena size only on access.
  // Comparing in one run works because SetUp rewinds the arena, which keeps this upload clear of
  // its end.
  EXPECT_EQ(memcmp(gs_arena_for_tests() + at % GS_ARENA_BYTES, data.data(), total), 0);
  // A second upload goes behind the first in the arena.
  upload(0x2000, 1, PSMCT32, 0, 0, 4, 1);
  u32 more[4] = {1, 2, 3, 4};
  gs_trx_data_for_tests(more, 16);
  cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmd_payload64(&cmds[0], 0), at + total);
  // Still 0: neither upload had to take the direct path, which the large upload below counts here.
  EXPECT_EQ(pc_stat_flush[0].load(), 0u);
}

TEST_F(Transfers, ANewTrxdirSendsWhatWasReceived) {
  with_workers();
  upload(0x800, 4, PSMCT32, 0, 0, 256, 16);
  std::vector<u8> half(256 * 8 * 4, 0x5A);
  // 8,192 of the 16,384 bytes announced, so the transfer is still open when the next TRXDIR
  // arrives. The command then carries the size received, not the size announced.
  gs_trx_data_for_tests(half.data(), (u32)half.size());
  EXPECT_TRUE(take().empty());
  upload(0x900, 1, PSMCT16, 0, 0, 8, 8);
  std::vector<GsCommand> cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].payload[2], half.size());
  // Nothing received: nothing sent.
  upload(0xA00, 1, PSMCT16, 0, 0, 8, 8);
  EXPECT_TRUE(take().empty());
}

struct ExpectCase {
  u32 psm, w, h;
  u32 expected;
};

// Three 4-bit pixels are 12 bits and take 2 bytes, the same as four pixels; five 24-bit pixels
// take 15. Each case is fed 32 bytes, more than the largest needs (21), so the surplus must be
// left out of the command.
TEST_F(Transfers, ExpectedSizeRoundsUpToWholeBytes) {
  with_workers();
  static const ExpectCase cases[] = {{PSMT4, 3, 1, 2}, {PSMT4, 4, 1, 2}, {PSMCT24, 5, 1, 15}, {PSMT8, 7, 3, 21},
                                     {PSMCT16, 3, 3, 18}};
  for (const ExpectCase &c : cases) {
    upload(0x100, 1, c.psm, 0, 0, c.w, c.h);
    u8 bytes[64];
    memset(bytes, 1, sizeof bytes);
    gs_trx_data_for_tests(bytes, 32);
    std::vector<GsCommand> cmds = take();
    ASSERT_EQ(cmds.size(), 1u) << c.psm << " " << c.w << "x" << c.h;
    EXPECT_EQ(cmds[0].payload[2], c.expected) << c.psm << " " << c.w << "x" << c.h;
  }
}

TEST_F(Transfers, LargeUploadsAndUploadsWithoutWorkersAreWrittenDirectly) {
  with_workers();
  // 20 MiB: 2560 x 2048 CT32 is 20,971,520 bytes.
  upload(0, 40, PSMCT32, 0, 0, 2560, 2048);
  // The counter goes up on the TRXDIR write, before any data has come.
  EXPECT_EQ(pc_stat_flush[0].load(), 1u);
  u32 px[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  gs_trx_data_for_tests(px, 16);
  EXPECT_TRUE(take().empty());
  // The pixel is in memory at once, with no command for a worker to carry out.
  EXPECT_EQ(gs_pixel_read(PSMCT32, 0, 40, 3, 0), 0x44444444u);
}

struct DirectCase {
  u32 psm;
  std::vector<u8> bytes;
  std::vector<u32> pixels;  // row-major over a 3-wide rectangle
};

// Without with_workers() the data goes straight to gs_mem and can be read back at once. Pixel i
// lands at (5 + i % 3, 7 + i / 3), so the fourth CT16 value, 0xDEF0, starts the second row at (5,
// 8). In T4 the low half of a byte comes first: 0x21 gives 1, then 2.
TEST_F(Transfers, DirectWritesFollowEachFormat) {
  static const DirectCase cases[] = {
      {PSMCT32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0x04030201, 0x08070605, 0x0C0B0A09}},
      {PSMCT24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
      {PSMCT16, {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE}, {0x1234, 0x5678, 0x9ABC, 0xDEF0}},
      {PSMT8, {9, 8, 7, 6, 5}, {9, 8, 7, 6, 5}},
      {PSMT4, {0x21, 0x43, 0x65}, {1, 2, 3, 4, 5, 6}},
  };
  for (const DirectCase &c : cases) {
    gs_regs_reset();
    memset(gs_mem, 0, GS_MEM_BYTES);
    upload(0x40, 1, c.psm, 5, 7, 3, 4);
    // In 8-byte pieces, as HWREG writes deliver them: a 24-bit pixel may be
    // split across two.
    std::vector<u8> data = c.bytes;
    // The third CT24 pixel, 0x090807, takes two bytes from the first piece and one from the
    // second. For T8 and T4 the 16 bytes also run past the 12 and 6 that the rectangle holds.
    data.resize(16);
    gs_trx_data_for_tests(data.data(), 8);
    gs_trx_data_for_tests(data.data() + 8, 8);
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(gs_pixel_read(c.psm, 0x40, 1, 5 + (u32)i % 3, 7 + (u32)i / 3), c.pixels[i]) << c.psm << " " << i;
  }
}

TEST_F(Transfers, PictureCandidatesOnlyInWidescreen) {
  with_workers();
  gs.ws_fbw = 10;
  gs.ws_fb_page[0] = 0;
  gs.ws_fb_page[1] = 70;
  struct HookCase {
    int widescreen;
    u32 dbp, psm, rrw;
    s32 kind;
  };
  // A page is 32 blocks, so page 70 starts at dbp 2240. The last four cases each miss one
  // condition: a 16-bit format, a width of 575 where 576 is enough, and a dbp of 32, which is page
  // 1 and neither of the two frame buffers; the first has widescreen off.
  static const HookCase cases[] = {
      {0, 0, PSMCT32, 640, GS_CMD_UPLOAD},       {1, 0, PSMCT32, 640, GS_CMD_UPLOAD_BARRIER},
      {1, 70 * 32, PSMCT24, 576, GS_CMD_UPLOAD_BARRIER}, {1, 0, PSMCT16, 640, GS_CMD_UPLOAD},
      {1, 0, PSMCT32, 575, GS_CMD_UPLOAD},       {1, 32, PSMCT32, 640, GS_CMD_UPLOAD},
  };
  for (const HookCase &c : cases) {
    pc_widescreen = c.widescreen;
    upload(c.dbp, 10, c.psm, 0, 0, c.rrw, 2);
    std::vector<u8> data((size_t)c.rrw * 2 * 4, 7);
    gs_trx_data_for_tests(data.data(), (u32)data.size());
    std::vector<GsCommand> cmds = take();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, c.kind) << c.widescreen << " " << c.dbp << " " << c.psm << " " << c.rrw;
    EXPECT_EQ(cmd_payload64(&cmds[0], 2), c.kind == GS_CMD_UPLOAD_BARRIER ? 1u : 0u);
  }
}

TEST_F(Transfers, LocalCopyIsABarrierCommandWithTheRawRegisters) {
  with_workers();
  gs_write_reg(GS_REG_BITBLTBUF, bitbltbuf(0x300, 2, 0, 0x100, 2, 0));
  // The 4 is a source x in the low bits. It shows that the command carries the whole register and
  // not just the destination.
  gs_write_reg(GS_REG_TRXPOS, trxpos(8, 8) | 4);
  gs_write_reg(GS_REG_TRXREG, trxreg(16, 16));
  // Direction 2 copies within local memory. No data follows, so this write alone must publish the
  // command.
  gs_write_reg(GS_REG_TRXDIR, 2);
  std::vector<GsCommand> cmds = take();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, GS_CMD_COPY);
  EXPECT_EQ(cmds[0].y1, 2047);
  EXPECT_EQ(cmd_payload64(&cmds[0], 0), bitbltbuf(0x300, 2, 0, 0x100, 2, 0));
  EXPECT_EQ(cmd_payload64(&cmds[0], 1), trxpos(8, 8) | 4);
  EXPECT_EQ(cmd_payload64(&cmds[0], 2), trxreg(16, 16));
}

// fbp counts pages of 32 blocks, while the pixel helpers take blocks: page 2 here is block 64
// there.
u64 dispfb(u32 fbp, u32 fbw, u32 psm, u32 dbx = 0, u32 dby = 0) {
  return fbp | (u64)fbw << 9 | (u64)psm << 15 | (u64)dbx << 32 | (u64)dby << 43;
}
// The width is stored in clock units less one: 8 pixels at magh 3 give 8 x 4 - 1 = 31. The height
// is stored in lines less one.
u64 display(u32 w, u32 h, u32 magh = 3) { return (u64)magh << 23 | (u64)(w * (magh + 1) - 1) << 32 | (u64)(h - 1) << 44; }

TEST_F(Transfers, ReadOutsPublishTheNewestAndWindowKeepsItsSlot) {
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 8; ++x) gs_pixel_write(PSMCT32, 64, 1, x, y, x + 10 * y);
  const u32 *px;
  int w, h;
  EXPECT_EQ(gs_capture_take(&px, &w, &h), 0) << "nothing published yet";
  // Bit 1 of 0x66 turns on the second read circuit; 0x64 further down has both enable bits clear.
  gs_capture_now(0x66, dispfb(2, 1, PSMCT32), display(8, 4));
  ASSERT_EQ(gs_capture_take(&px, &w, &h), 1);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  // Pixel (3, 2) was written as 3 + 10 x 2 = 23 with alpha 0, and the read-out makes it opaque.
  EXPECT_EQ(px[3 + 8 * 2], 0xFF000000u | 23u);
  EXPECT_EQ(gs_capture_take(&px, &w, &h), 0) << "taken once";
  // No circuit on: black 640 x 448.
  gs_capture_now(0x64, dispfb(2, 1, PSMCT32), display(8, 4));
  ASSERT_EQ(gs_capture_take(&px, &w, &h), 1);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 448);
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[640 * 448 - 1], 0u);
}

TEST_F(Transfers, ReadOutsWithoutAFreeSlotAreDropped) {
  // Slot 0 held by the window, slot 1 ready.
  gs_capture_now(0x66, dispfb(2, 1, PSMCT32), display(8, 4));
  const u32 *px;
  int w, h;
  ASSERT_EQ(gs_capture_take(&px, &w, &h), 1);
  gs_capture_now(0x66, dispfb(2, 1, PSMCT32), display(8, 4));
  // Workers read the next ones out: the slots stay busy until published.
  with_workers();
  gif_threaded = 1;
  // The offsets 1 and 2 differ from each other and from 0, so the source word checked below would
  // show them swapped or lost.
  gs_capture_now(0x66, dispfb(2, 1, PSMCT32, 1, 2), display(8, 4));
  gs_capture_now(0x66, dispfb(2, 1, PSMCT32), display(8, 4));
  gs_capture_now(0x66, dispfb(2, 1, PSMCT32), display(8, 4));
  // Four read-outs were accepted, two read at once and two queued; the fifth found no slot and was
  // counted as dropped.
  EXPECT_EQ(pc_stat_readout[0], 4u);
  EXPECT_EQ(pc_stat_readout[1], 1u);
  std::vector<GsCommand> cmds = take();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, GS_CMD_READOUT);
  EXPECT_EQ(cmds[0].prim, 3) << "the read-out's sequence number";
  EXPECT_EQ(cmd_payload64(&cmds[0], 0), ro_src_word(64, 1, PSMCT32, 1, 2));
  EXPECT_EQ(cmds[0].payload[2], 8u | 4u << 16);
  EXPECT_EQ(cmd_payload64(&cmds[0], 2), 2u) << "slots 0 and 1 are taken";
  EXPECT_EQ(cmd_payload64(&cmds[1], 2), 3u);
  // The newer finishes first; the older one then does not replace it.
  gs_readout_publish(3, (u32)cmds[1].prim);
  gs_readout_publish(2, (u32)cmds[0].prim);
  ASSERT_EQ(gs_capture_take(&px, &w, &h), 1);
  // Compares pointers: the window is handed the slot's own buffer, so that slot must not be
  // refilled while it is held.
  EXPECT_EQ(px, gs_ro.ro_buf[3]);
}

TEST_F(Transfers, RectangleReaderMatchesThePixelLayout) {
  // Multiplying by an odd number gives each word a different value, so a read from a wrong address
  // shows up.
  for (u32 i = 0; i < GS_MEM_BYTES / 4; ++i) ((u32 *)gs_mem)[i] = i * 2654435761u;
  struct RectCase {
    u32 bp, bw, psm, x0, y0, w, h;
  };
  // The rectangles start off alignment and cross pages: the first spans x 37 to 136 where a CT32
  // page is 64 wide. The third is 130 pixels wide in a buffer of 2 x 64 = 128.
  static const RectCase cases[] = {{0, 10, PSMCT32, 37, 45, 100, 40},  {96, 3, PSMCT24, 60, 30, 10, 5},
                                   {5, 2, PSMCT32, 0, 0, 130, 3},     {0, 4, PSMCT16, 3, 60, 20, 8},
                                   {64, 2, PSMT8, 100, 1, 30, 20},     {0, 2, PSMT4, 0, 0, 40, 3}};
  for (const RectCase &c : cases) {
    std::vector<u32> out(c.w * c.h);
    gs_read_rect32(c.bp, c.bw, c.psm, c.x0, c.y0, c.w, c.h, out.data());
    for (u32 y = 0; y < c.h; ++y)
      for (u32 x = 0; x < c.w; ++x) {
        // gs_read_pixel32 keeps the stored alpha, while the rectangle reader sets it to 255.
        u32 want = gs_read_pixel32(c.bp, c.bw, c.psm, c.x0 + x, c.y0 + y) | 0xFF000000u;
        ASSERT_EQ(out[y * c.w + x], want) << c.psm << " at " << x << "," << y;
      }
  }
  // The widened 16-bit value and the stored word of CT32.
  gs_pixel_write(PSMCT16, 0, 1, 0, 0, 0x8000 | 31 << 10 | 1 << 5 | 2);
  // Each 5-bit colour is shifted up by 3 without filling the low bits: red 2 becomes 16, green 1
  // becomes 8 and blue 31 becomes 0xF8, not 0xFF.
  EXPECT_EQ(gs_read_pixel32(0, 1, PSMCT16, 0, 0), 0x80000000u | 0xF8u << 16 | 8u << 8 | 16u);
  gs_pixel_write(PSMCT32, 0, 1, 1, 0, 0x12345678);
  EXPECT_EQ(gs_read_pixel32(0, 1, PSMCT24, 1, 0), 0x12345678u) << "the whole word";
  EXPECT_EQ(gs_read_pixel32(0, 1, 0x3F, 1, 0), 0u);
}

}  // namespace
