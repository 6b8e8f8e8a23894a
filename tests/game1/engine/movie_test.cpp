// Texture and full-screen movies: frame stepping and looping, the pixel
// rule, the header checks, the tile upload chains word for word and what
// they leave in GS memory, the ZTX head, the IPU register writes, the
// once-a-run streamed message; the full-screen layout and frames with a
// stand-in player.
#include "game1/engine/movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "platform/device/gs_lib.h"
#include "platform/movie/movie.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/ipu.h"
#include "support/live_gs.h"
#include "game1/engine/cd_fixture.h"

namespace {

// Console RAM the tests lay buffers in.
constexpr u32 PIXELS_0 = 0x00400000, PIXELS_1 = 0x00500000, MOVIE_DATA = 0x00600000, FRAME_IN = 0x00700000;
// The full-screen layout takes about 3.6 MiB from here with its default ring, so it lies above the
// other buffers.
constexpr u32 MPEG_WORK = 0x00800000;

// Red is the lowest byte. The default alpha of 0xFF differs from the 0x80 that the movie code
// writes for opaque, so a pixel copied unchanged is noticed.
u32 rgb(u32 r, u32 g, u32 b, u32 a = 0xFF) { return r | g << 8 | b << 16 | a << 24; }

// The stand-in decoder: records the indexes asked for, answers `frame`.
struct Decoder {
  std::vector<s32> asked;
  const u32 *frame = nullptr;
};
// The decoder hook is a plain function without a context argument, so its record is a global,
// which SetUp clears.
Decoder dec;
// The index is noted even when there is no frame to give; a null answer means no picture for this
// call.
const void *fake_decode(const void *, s32, s32, s32, s32, s32 index) {
  dec.asked.push_back(index);
  return dec.frame;
}

// Writes the 16-byte header: the magic at 0, then width, height and frame count at 8, 10 and 12 as
// little-endian 16-bit values. A width of 512 becomes the bytes 0x00, 0x02.
void put_header(u8 *d, u16 w, u16 h, u16 frames, const char *magic = "ipum") {
  memset(d, 0, 16);
  memcpy(d, magic, 4);
  d[8] = (u8)w, d[9] = (u8)(w >> 8);
  d[10] = (u8)h, d[11] = (u8)(h >> 8);
  d[12] = (u8)frames, d[13] = (u8)(frames >> 8);
}

// Fixture with a movie lying in memory and two pixel buffers. Tests that loop over cases call
// SetUp again to start each one with a fresh record and an empty decoder log.
class ZglMovie : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    dec = {};
    zgl_movie_decoder_for_tests(fake_decode);
    zglMovieInfoInit(&m);
    m.data = (const u8 *)zt::words_at(MOVIE_DATA);
    m.length = 4096;
    m.pixels[0] = zt::words_at(PIXELS_0);
    m.pixels[1] = zt::words_at(PIXELS_1);
  }
  void TearDown() override {
    zgl_movie_decoder_for_tests(nullptr);
    zgl_movie_player_for_tests(nullptr);
  }
  // A null name opens the movie already at m.data, so the header has to be written there first.
  s32 open(u16 w, u16 h, u16 frames) {
    put_header((u8 *)m.data, w, h, frames);
    return zglMovieOpen(&m, nullptr);
  }
  sMovieInfo m;
};

TEST_F(ZglMovie, InfoInitDefaults) {
  EXPECT_EQ(m.frame, -1);
  EXPECT_EQ(m.mode, ZGL_MOVIE_PIXELS);
  EXPECT_EQ(m.loop, 0);
  EXPECT_EQ(m.alpha_low, 0);
  EXPECT_EQ(m.alpha_high, 0);
  // Both packet areas lie in the console's scratchpad, which starts at 0x70000000.
  EXPECT_EQ((u32)(uintptr_t)m.packets[0], 0x70000040u);
  EXPECT_EQ((u32)(uintptr_t)m.packets[1], 0x70001000u);
  EXPECT_EQ(m.stream.handle, -1);
}

TEST_F(ZglMovie, FramesStepAndLoop) {
  struct Case {
    u8 loop;
    s32 results[5];
    s32 asked[5];
  };
  // With three frames the third call shows index 2, the last, and returns 1. Without the loop flag
  // the index then stays at 3, which is what the decoder is asked for from then on; with it the
  // index returns to 0 and so does the result.
  static const Case cases[] = {
      {0, {0, 0, 1, 1, 1}, {0, 1, 2, 3, 3}},
      {1, {0, 0, 1, 0, 0}, {0, 1, 2, 0, 1}},
  };
  for (const Case &c : cases) {
    SetUp();
    ASSERT_EQ(open(16, 16, 3), 0);
    m.loop = c.loop;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zglMoviePlay(&m), c.results[i]) << "loop " << (int)c.loop << " call " << i;
    EXPECT_EQ(dec.asked, std::vector<s32>(c.asked, c.asked + 5)) << "loop " << (int)c.loop;
  }
}

TEST_F(ZglMovie, OpenTakesTheHeaderAndRefusesWhatCannotBeUploaded) {
  struct Case {
    const char *magic;
    u16 w, h;
    s32 result;
  };
  // Both sides must be non-zero multiples of 16 and the width at most 512, so 528 is refused
  // although it divides by 16. The magic is case-sensitive.
  static const Case cases[] = {
      {"ipum", 32, 48, 0}, {"ipum", 512, 16, 0}, {"IPUM", 32, 48, 1}, {"ipum", 0, 16, 1},
      {"ipum", 16, 0, 1},  {"ipum", 24, 16, 1},  {"ipum", 16, 40, 1}, {"ipum", 528, 16, 1},
  };
  for (const Case &c : cases) {
    SetUp();
    put_header((u8 *)m.data, c.w, c.h, 7, c.magic);
    zt::StderrCapture quiet;
    EXPECT_EQ(zglMovieOpen(&m, nullptr), c.result) << c.magic << " " << c.w << "x" << c.h;
    quiet.take();
    if (c.result) {
      EXPECT_EQ(m.frame, -1);
      continue;
    }
    EXPECT_EQ(m.width, c.w);
    EXPECT_EQ(m.height, c.h);
    EXPECT_EQ(m.frames, 7);
    EXPECT_EQ(m.frame, 0);
    // A 16 x 16 tile of 32-bit pixels is 1024 bytes, or 64 quadwords. At 32 x 48 a row is 2 * 64 =
    // 128 and the whole picture 3 * 128 = 384.
    EXPECT_EQ(m.mb_row, c.w / 16 * 64u);
    EXPECT_EQ(m.mb_total, c.h / 16 * (c.w / 16) * 64u);
  }
  // Too short to hold a header.
  SetUp();
  put_header((u8 *)m.data, 16, 16, 1);
  // One byte less than the header, so the open must fail although the bytes in memory are valid.
  m.length = 15;
  EXPECT_EQ(zglMovieOpen(&m, nullptr), 1);
}

TEST_F(ZglMovie, PixelRuleThresholds) {
  std::vector<u32> frame(256, rgb(1, 2, 3));
  // The largest component decides, not the sum: 15 is below 16 and clears the pixel, though the
  // sum is 37. Next, 40 lies between the thresholds and gives alpha 0x40, though the sum of 80 is
  // above 64. The value 64 itself already counts as opaque.
  frame[0] = rgb(10, 12, 15);
  frame[1] = rgb(40, 20, 20);
  frame[2] = rgb(200, 0, 0);
  frame[3] = rgb(0, 64, 0);
  dec.frame = frame.data();
  ASSERT_EQ(open(16, 16, 2), 0);
  m.alpha_low = 16;
  m.alpha_high = 64;
  zglMoviePlay(&m);
  const u32 *out = m.pixels[0];
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[1], rgb(40, 20, 20, 0x40));
  EXPECT_EQ(out[2], rgb(200, 0, 0, 0x80));
  EXPECT_EQ(out[3], rgb(0, 64, 0, 0x80));
  EXPECT_EQ(out[4], 0u);
  // One play fills one buffer and moves on to the other, which the second play below writes to.
  EXPECT_EQ(m.buffer, 1);
  // Both thresholds 0: all opaque, into the other buffer.
  m.alpha_low = m.alpha_high = 0;
  zglMoviePlay(&m);
  EXPECT_EQ(m.pixels[1][0], rgb(10, 12, 15, 0x80));
  EXPECT_EQ(m.pixels[1][4], rgb(1, 2, 3, 0x80));
}

TEST_F(ZglMovie, NoFrameLeavesTheBuffersButAdvances) {
  ASSERT_EQ(open(16, 16, 3), 0);
  // The decoder's frame is still null here, so this marker must survive the play.
  m.pixels[0][0] = 0x12345678;
  EXPECT_EQ(zglMoviePlay(&m), 0);
  EXPECT_EQ(m.pixels[0][0], 0x12345678u);
  EXPECT_EQ(m.frame, 1);
}

TEST_F(ZglMovie, ZtxHeaderWordForWord) {
  ASSERT_EQ(open(32, 16, 1), 0);
  u32 out[21];
  // A guard word just past the 20 that the header takes.
  out[20] = 0xDEADBEEF;
  zglMovieMakeZtxHeader(&m, out);
  // The picture's size in quadwords: 32 * 16 pixels of 4 bytes are 2048 bytes, and 2048 / 16 =
  // 128.
  const u32 n = 128;
  // Word 15 is a VIF DIRECT code for n + 1 quadwords, the GIF tag and the pixels. Words 16 and 17
  // begin that tag: n quadwords with the end-of-packet bit, in image mode.
  const u32 want[20] = {0x0058545A, 80, 1,  16, 32 + 0x40000, 16, 0, n + 2, 48, 0,
                        0,          0,  0,  0,  0,            0x50000000 + n + 1, n + 0x8000, 0x8000000, 0, 0};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], want[i]) << "word " << i;
  EXPECT_EQ(out[20], 0xDEADBEEFu);
}

TEST_F(ZglMovie, CloseResetsTheIpu) {
  ASSERT_EQ(open(16, 16, 1), 0);
  // These are plain memory words at the register addresses. They are seeded with values other than
  // the expected ones, apart from the enable word, which has to come back unchanged.
  u32 *enable = zt::words_at(0x1000F590), *chcr = zt::words_at(0x1000B400), *ctrl = zt::words_at(0x10002010),
      *cmd = zt::words_at(0x10002000);
  *enable = 0x3;
  *chcr = 0x145;
  *ctrl = 0;
  *cmd = 0x70000000;
  EXPECT_EQ(zglMovieClose(&m), 0);
  EXPECT_EQ(*enable, 0x3u);  // the suspend bit set and cleared again
  EXPECT_EQ(*chcr, 0u);
  EXPECT_EQ(*ctrl, 0x40000000u);
  EXPECT_EQ(*cmd, 0u);
}

// However many streamed movies play, the message comes once a run.
TEST_F(ZglMovie, StreamedMessageOncePerRun) {
  zgl_movie_untold_for_tests();  // other tests of this process may have played one
  zt::StdoutCapture out;
  for (int movie = 0; movie < 2; ++movie) {
    SetUp();
    ASSERT_EQ(open(16, 16, 2), 0);
    // The movie was opened from memory and is only marked as streamed, with no stream handle
    // behind it. The decoder must not be asked for such a movie.
    m.streamed = 1;
    m.stream.handle = -1;
    for (int i = 0; i < 3; ++i) zglMoviePlay(&m);
  }
  const std::string text = out.take();
  const std::string line = "zglMoviePlay: streamed texture movie not decoded on the PC\n";
  EXPECT_EQ(text, line);
  EXPECT_TRUE(dec.asked.empty());
}

// A streamed movie: the stream's ring is the record's data area, two
// blocks, the first read at the open; a file that is no movie is closed.
TEST_F(ZglMovie, StreamedOpenReadsTheFirstBlockIntoTheRing) {
  std::string movie(6000, '\x33'), other(6000, '\x44');
  put_header((u8 *)movie.data(), 64, 32, 9);
  zt::GameDisc d;
  d.archives = {{"ZORVANEL.00", {{"movie/screen.ipu", movie}, {"movie/other.bin", other}}}};
  zt_cd::boot_cd(zt::game_disc_image(d));
  zt_cd::Name n("data\\movie\\screen.ipu");
  EXPECT_EQ(zglMovieOpen(&m, n), 0);
  EXPECT_EQ(m.streamed, 1);
  EXPECT_EQ(StrList, &m.stream);
  EXPECT_EQ(m.stream.ring[0].base, m.data);
  EXPECT_EQ(m.stream.ring[0].size, 2 * m.stream.block);
  // The ring holds two blocks but the open reads one, so just the first block is compared with the
  // file.
  EXPECT_EQ(std::string((const char *)m.data, m.stream.block), movie.substr(0, m.stream.block));
  EXPECT_EQ(m.width, 64);
  EXPECT_EQ(m.height, 32);
  EXPECT_EQ(m.frames, 9);
  EXPECT_EQ(zglMovieClose(&m), 0);
  EXPECT_EQ(StrList, nullptr);
  zt_cd::Name bad("data\\movie\\other.bin");
  zt::StderrCapture quiet;
  EXPECT_EQ(zglMovieOpen(&m, bad), 1);
  // The file exists, so its stream was opened before the header could be looked at. An empty list
  // shows that the refused open unlinked it again.
  EXPECT_EQ(StrList, nullptr);
  zt_cd::Name missing("data\\movie\\none.ipu");
  EXPECT_EQ(zglMovieOpen(&m, missing), 1);
  quiet.take();
  zt_cd::leave_cd();
}

// The platform's decoder behind the engine: flat macroblocks arrive as
// opaque pixels in the console's alpha scale.
TEST_F(ZglMovie, PlatformDecoderFrames) {
  zgl_movie_decoder_for_tests(nullptr);
  // Frame, column and row each change the colour, so a swapped macroblock or a repeated frame is
  // caught.
  auto colour = [](int f, int col, int row) {
    return zt::IpuColour{(uint8_t)(60 + 40 * f + 20 * col), (uint8_t)(100 + 10 * row), (uint8_t)(140 - 10 * f)};
  };
  const std::string s = zt::ipu_flat_stream(32, 32, 2, colour);
  memcpy((void *)m.data, s.data(), s.size());
  m.length = (u32)s.size();
  ASSERT_EQ(zglMovieOpen(&m, nullptr), 0);
  for (int f = 0; f < 2; ++f) {
    zt::StderrCapture quiet;
    zglMoviePlay(&m);
    // In the default mode a play fills one whole picture and swaps once, so frame 0 is in buffer 0
    // and frame 1 in buffer 1.
    const u32 *px = m.pixels[f & 1];
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col) {
        int want[3];
        zt::ipu_expected_rgb(colour(f, col, row), want);
        // Samples the centre of the macroblock in a picture stored row by row: for row 1, column 1
        // that is 24 * 32 + 24 = 792.
        const u32 p = px[(row * 16 + 8) * 32 + col * 16 + 8];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((int)(p >> 8 * i & 0xFF), want[i], 3) << "frame " << f;
        EXPECT_EQ(p >> 24, 0x80u);
      }
  }
}

// ---- GS uploads

constexpr u32 SPARE_PAGE = 300, TEX_PAGE = 340, GS_DEST_PAGE = 380;

class ZglMovieGs : public ZglMovie {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    ZglMovie::SetUp();
    zglPacketInit();
    zglRenderInit();
    // The pages are set after zglRenderInit so that the tests' own values are the ones in use.
    sRender.spare_page = SPARE_PAGE;
    sRender.tex_page = TEX_PAGE;
  }
  std::vector<u32> read_page(u32 page, int w, int h) {
    // The transfers must have finished before GS memory is read back.
    sceGsSyncPath(0, 0);
    GsStoreImage sp;
    // The base is counted in blocks of 256 bytes, 32 to a page, so page 300 is block 9600. The
    // buffer width of 8 means 512 pixels and has to match the one used for the upload.
    sceGsSetDefStoreImage(&sp, (int)page * 32, 8, 0, 0, 0, w, h);
    std::vector<u32> px((size_t)w * h);
    EXPECT_EQ(sceGsExecStoreImage(&sp, px.data()), 0);
    return px;
  }
};

TEST_F(ZglMovieGs, TileChainWordForWord) {
  std::vector<u32> frame(32 * 16);
  for (u32 i = 0; i < frame.size(); ++i) frame[i] = rgb(i & 0xFF, i >> 8, 7);
  dec.frame = frame.data();
  ASSERT_EQ(open(32, 16, 2), 0);
  m.mode = ZGL_MOVIE_SPARE;
  zglMoviePlay(&m);
  EXPECT_EQ(m.buffer, 1);
  const u32 *w = (const u32 *)m.packets[0];
  // The second tile follows the first directly, 16 * 16 * 4 = 1024 bytes on.
  const u32 px0 = PIXELS_0, px1 = PIXELS_0 + 1024;
  const u32 dbp = SPARE_PAGE * 32;
  // The destination and the 16 x 16 size are sent once. A tile then needs its position, the
  // transfer start, an image tag for 64 quadwords and a DMA tag that refers to its pixels. The
  // first reference (0x30000040) lets the chain go on; the last (0x00000040) ends it.
  const u32 want[][4] = {
      {0x10000003, 0, 0, 0},           {0x00008002, 0x10000000, 0xE, 0}, {0, dbp | 8 << 16, 0x50, 0},
      {16, 16, 0x52, 0},               {0x10000004, 0, 0, 0},            {0x00008002, 0x10000000, 0xE, 0},
      {0, 0, 0x51, 0},                 {0, 0, 0x53, 0},                  {0x00008040, 0x08000000, 0, 0},
      {0x30000040, px0, 0, 0},         {0x10000004, 0, 0, 0},            {0x00008002, 0x10000000, 0xE, 0},
      {0, 16, 0x51, 0},                {0, 0, 0x53, 0},                  {0x00008040, 0x08000000, 0, 0},
      {0x00000040, px1, 0, 0},
  };
  for (size_t q = 0; q < sizeof want / sizeof want[0]; ++q)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[q * 4 + i], want[q][i]) << "quadword " << q << " word " << i;
  // The tiles hold the frame's 16 x 16 squares, and the GS got them.
  EXPECT_EQ(m.pixels[0][0], rgb(0, 0, 7, 0x80));
  EXPECT_EQ(m.pixels[0][256], rgb(16, 0, 7, 0x80));
  // Tiles are stored one after another, so offset 17 in tile 1 is its row 1, column 1, which is x
  // 17, y 1 of the picture and pixel 32 + 17 of the frame.
  EXPECT_EQ(m.pixels[0][256 + 17], rgb(32 + 17, 0, 7, 0x80));
  const std::vector<u32> gs = read_page(SPARE_PAGE, 32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(gs[y * 32 + x], (frame[y * 32 + x] & 0x00FFFFFF) | 0x80000000u) << x << "," << y;
}

// Each band goes through its own buffers to the mode's destination.
TEST_F(ZglMovieGs, BandsGoToTheModesDestination) {
  struct Case {
    u8 mode;
    u32 page;
  };
  static const Case cases[] = {{ZGL_MOVIE_TEXTURE_AREA, TEX_PAGE}, {ZGL_MOVIE_GS_ADDRESS, GS_DEST_PAGE}, {7, SPARE_PAGE}};
  for (const Case &c : cases) {
    SetUp();
    std::vector<u32> frame(48 * 32);
    // The mode is part of the colour, so pixels left by an earlier case cannot pass for this
    // one's.
    for (u32 i = 0; i < frame.size(); ++i) frame[i] = rgb(c.mode, i % 48, i / 48);
    dec.frame = frame.data();
    ASSERT_EQ(open(48, 32, 1), 0);
    m.mode = c.mode;
    m.gs_dest = GS_DEST_PAGE;
    zglMoviePlay(&m);
    EXPECT_EQ(m.buffer, 0) << "two bands: buffers swapped twice";
    const std::vector<u32> gs = read_page(c.page, 48, 32);
    for (int i = 0; i < 48 * 32; ++i)
      ASSERT_EQ(gs[i], (frame[i] & 0x00FFFFFF) | 0x80000000u) << "mode " << (int)c.mode << " pixel " << i;
  }
}

// ---- full-screen movies

struct Player {
  std::string name;
  // Sector and size start at 1, so the zeros the test looks for must have come through fake_open.
  u32 sector = 1;
  s32 size = 1;
  int frames = 0, played = 0, copied = 0, closed = 0;
};
Player player;
int fake_open(const char *name, u32 sector, s32 size) {
  player.name = name ? name : "";
  player.sector = sector;
  player.size = size;
  player.played = 0;
  return 0;
}
int fake_play(int *frame) {
  // The counter goes up as a frame is handed out, so fake_frame already sees 1 for frame 0 and
  // stamps that into the pixels.
  if (player.played >= player.frames) return 1;
  *frame = player.played++;
  return 0;
}
// Tile t (column by column, 28 a column) is all t.
int fake_frame(void *dst, int w, int h) {
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 448);
  u32 *o = (u32 *)dst;
  for (u32 t = 0; t < 32 * 28; ++t)
    for (u32 i = 0; i < 256; ++i) o[t * 256 + i] = t | (player.played << 16) | 0x80000000u;
  ++player.copied;
  return 1;
}
void fake_close() { ++player.closed; }
const ZglMoviePlayer fake_player = {fake_open, fake_play, fake_frame, fake_close};

TEST_F(ZglMovie, Mpeg2Layout) {
  struct Case {
    u32 work, ring;
  };
  static const Case cases[] = {{0x01000000, 1u << 20}, {0x01000005, 1000}, {0x01000040, 0}};
  for (const Case &c : cases) {
    sMpeg2Info mi{};
    u8 *end = zglMpeg2InfoInit2(&mi, (void *)(uintptr_t)c.work, c.ring);
    // The decoder's work area comes first, then the frame on a 64-byte boundary: work at
    // 0x01000000 gives 0x010FD780. The frame takes 512 * 448 * 4 = 917504 bytes, and the packet
    // follows it. With a ring of 0 bytes the returned end is the ring's own address.
    const u32 base = (c.work + 1038184 + 63) & ~63u;
    EXPECT_EQ((u32)(uintptr_t)mi.frame, base);
    EXPECT_EQ((u32)(uintptr_t)mi.packet, base + 917504);
    EXPECT_EQ((u32)(uintptr_t)mi.ring, base + 1675328);
    EXPECT_EQ((u32)(uintptr_t)end, (base + 1675328 + c.ring + 63) & ~63u);
    EXPECT_EQ(mi.ring_size, c.ring);
    EXPECT_EQ((u32)(uintptr_t)mi.work, c.work);
  }
  sMpeg2Info mi{};
  // The short form gives the same layout with a ring of 1 MiB.
  EXPECT_EQ((u32)(uintptr_t)zglMpeg2InfoInit(&mi, (void *)(uintptr_t)0x01000000),
            (((0x01000000u + 1038184 + 63) & ~63u) + 1675328 + (1u << 20) + 63) & ~63u);
  // The chain of 896 tiles fits between the packet and the ring.
  EXPECT_LE(zgl_movie_chain_qwc(896) * 16, 1675328u - 917504u);
}

TEST_F(ZglMovie, UnopenedMovieEndsAtOnce) {
  zgl_movie_player_for_tests(nullptr);
  sMpeg2Info mi{};
  zglMpeg2InfoInit(&mi, zt::words_at(MPEG_WORK));
  // Without an opened movie the first play has to report the end, or a caller looping on 0 would
  // not stop.
  EXPECT_NE(zglMpeg2Play(&mi), 0);
}

TEST_F(ZglMovieGs, Mpeg2FramesGoUpAsTilesToTheSpareBuffer) {
  player = {};
  player.frames = 2;
  zgl_movie_player_for_tests(&fake_player);
  sMpeg2Info mi{};
  zglMpeg2InfoInit(&mi, zt::words_at(MPEG_WORK));
  sMovieDesc picture{};
  mi.picture = &picture;
  char name[] = "data\\nowhere.ipu";
  // The open succeeds although the file is not on the disc: the name still reaches the player,
  // with sector and size 0.
  EXPECT_EQ(zglMpeg2Open(&mi, name), 0);
  EXPECT_EQ(player.name, "data\\nowhere.ipu");
  EXPECT_EQ(player.sector, 0u);  // not on the disc
  EXPECT_EQ(player.size, 0);
  EXPECT_EQ(zglMpeg2Play(&mi), 0);
  EXPECT_EQ(mi.frame_no, 0);
  EXPECT_EQ(picture.width, 512);
  EXPECT_EQ(picture.height, 448);
  const std::vector<u32> gs = read_page(SPARE_PAGE, 512, 448);
  for (int y = 0; y < 448; y += 5)
    for (int x = 0; x < 512; x += 3) {
      // Tiles are numbered down the columns, 28 to each: the pixel at x 33, y 20 is in tile 2 * 28
      // + 1 = 57.
      const u32 tile = (u32)(x / 16) * 28 + (u32)(y / 16);
      ASSERT_EQ(gs[y * 512 + x], tile | 1u << 16 | 0x80000000u) << x << "," << y;
    }
  // The picture drawn from the spare buffer: a 512 x 512 32-bit texture there.
  const u128 *draw = zgl_mpeg2_draw_for_tests();
  EXPECT_EQ(draw[2].hi & 0xFF, 0x06u);  // TEX0_1
  // The low half is the register's value: the base in blocks, then the width in units of 64 pixels
  // (8 is 512), pixel format 0 for 32 bits, and both sides as powers of two (9 is 512).
  EXPECT_EQ(draw[2].lo & 0x3FFF, SPARE_PAGE * 32);
  EXPECT_EQ((draw[2].lo >> 14) & 0x3F, 8u);
  EXPECT_EQ((draw[2].lo >> 20) & 0x3F, 0u);
  EXPECT_EQ((draw[2].lo >> 26) & 0xF, 9u);
  EXPECT_EQ((draw[2].lo >> 30) & 0xF, 9u);
  EXPECT_EQ(zglMpeg2Play(&mi), 0);
  EXPECT_EQ(mi.frame_no, 1);
  EXPECT_EQ(zglMpeg2Play(&mi), 1);  // ended: nothing copied
  EXPECT_EQ(player.copied, 2);
  zglMpeg2Close(&mi);
  EXPECT_EQ(player.closed, 1);
}

}  // namespace
