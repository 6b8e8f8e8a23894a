// The JPEG codec: its tables and rounding, the encoder on GS pictures read
// back by stb_image, the decoder on flat hand-made files (exact greys),
// on ffmpeg's files against stb_image, and on broken files.
#include "common/formats/jpeg.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/device/gs_lib.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"
#include "support/live_gs.h"

namespace {

// T.81 Tables K.1 and K.2.
const u8 K1[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                   14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                   18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                   49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const u8 K2[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
                   99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// A file copied so that its last byte is followed by an unmapped page: a
// read past its end faults.
struct FencedFile {
  u8 *map = nullptr;
  size_t map_size = 0;
  const u8 *data = nullptr;
  explicit FencedFile(const std::string &f) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t body = (f.size() + page - 1) / page * page;
    map_size = body + page;
    map = (u8 *)mmap(nullptr, map_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mprotect(map + body, page, PROT_NONE);
    u8 *at = map + body - f.size();
    memcpy(at, f.data(), f.size());
    data = at;
  }
  ~FencedFile() { munmap(map, map_size); }
};

struct Decoded {
  s32 rc = -1;
  u16 width = 0, height = 0;
  std::vector<u8> px;  // the buffer, with the guard after it
};

constexpr size_t GUARD = 4096;
constexpr u8 FILL = 0xA5;

// Decodes `file` into a w x h buffer of 32-bit (or 16-bit) pixels.
Decoded decode(const std::string &file, u16 w, u16 h, u8 flags = 0) {
  FencedFile f(file);
  Decoded d;
  const size_t bpp = flags & ZGL_JPEG_OUT16 ? 2 : 4;
  d.px.assign((size_t)w * h * bpp + GUARD, FILL);
  sJpegInfo info{};
  info.src = f.data;
  info.result = (u32)file.size();
  info.dst = d.px.data();
  info.width = w;
  info.height = h;
  info.flags = flags;
  d.rc = zglJpegDecode(&info);
  d.width = info.width;
  d.height = info.height;
  return d;
}

// The RGB of a 32-bit decode of width w.
std::vector<u8> rgb_of(const Decoded &d, int w, int h) {
  std::vector<u8> rgb((size_t)w * h * 3);
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 3; ++c) rgb[(size_t)i * 3 + c] = d.px[(size_t)i * 4 + c];
  return rgb;
}

bool guard_intact(const Decoded &d) {
  for (size_t i = d.px.size() - GUARD; i < d.px.size(); ++i)
    if (d.px[i] != FILL) return false;
  return true;
}

class Jpeg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
};

TEST_F(Jpeg, QualityScalesTheAnnexKTables) {
  struct Case {
    s32 quality;
    int expect;  // 0: Annex K; otherwise every entry
  };
  static const Case cases[] = {{50, 0}, {100, 1}, {150, 1}, {0, 255}, {-20, 255}};
  for (const Case &c : cases) {
    u8 lum[64], chr[64];
    zgl_jpeg_quant_table_for_tests(c.quality, false, lum);
    zgl_jpeg_quant_table_for_tests(c.quality, true, chr);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(lum[i], c.expect ? c.expect : K1[i]) << "quality " << c.quality << " entry " << i;
      EXPECT_EQ(chr[i], c.expect ? c.expect : K2[i]) << "quality " << c.quality << " chroma entry " << i;
    }
  }
  u8 q75[64];
  zgl_jpeg_quant_table_for_tests(75, false, q75);
  EXPECT_EQ(q75[0], 8);  // (16 x 50 + 50) / 100
  EXPECT_EQ(q75[63], 50);
}

TEST_F(Jpeg, QuantizeRoundsHalfAwayFromZero) {
  struct Case {
    f32 scaled;
    s32 expect;
  };
  static const Case cases[] = {{-0.5f, -1}, {0.49f, 0}, {0.5f, 1}, {-0.49f, 0}, {2.5f, 3}, {-7.6f, -8}};
  for (const Case &c : cases) EXPECT_EQ(zgl_jpeg_quantize_for_tests(c.scaled * 4.0f, 0.25f), c.expect) << c.scaled;
}

// Every MCU its own grey; the restart interval resets the predictors.
TEST_F(Jpeg, FlatFilesDecodeToTheirExactGreys) {
  struct Case {
    int w, h;
    u8 sampling;
    int restart;
  };
  static const Case cases[] = {{64, 32, 0x11, 0}, {64, 32, 0x21, 0}, {64, 32, 0x22, 0},
                               {64, 32, 0x11, 2}, {48, 48, 0x22, 2}, {40, 24, 0x21, 3}};
  for (const Case &c : cases) {
    zt::FlatJpeg layout;
    layout.width = c.w;
    layout.height = c.h;
    layout.sampling = c.sampling;
    layout.restart = c.restart;
    auto grey = [](int m) { return (37 * m + 11) % 256; };
    const std::string file = zt::flat_jpeg(layout, grey);
    const int mw = c.sampling == 0x11 ? 8 : 16, mh = c.sampling == 0x22 ? 16 : 8, cols = (c.w + mw - 1) / mw;
    const Decoded d = decode(file, (u16)c.w, (u16)c.h);
    ASSERT_EQ(d.rc, 0) << c.w << "x" << c.h << " sampling " << std::hex << (int)c.sampling;
    EXPECT_EQ(d.width, c.w);
    EXPECT_EQ(d.height, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int g = grey((y / mh) * cols + x / mw);
        const u8 *p = &d.px[((size_t)y * c.w + x) * 4];
        ASSERT_TRUE(p[0] == g && p[1] == g && p[2] == g && p[3] == 0)
            << "sampling " << std::hex << (int)c.sampling << std::dec << " restart " << c.restart << " pixel " << x
            << "," << y << " is " << (int)p[0] << " not " << g;
      }
    EXPECT_TRUE(guard_intact(d));
  }
}

// A restart interval of 2 without its markers is refused, not misread.
TEST_F(Jpeg, ARestartIntervalNeedsItsMarkers) {
  zt::FlatJpeg layout;
  layout.width = 64;
  layout.height = 8;
  layout.restart = 2;
  std::string file = zt::flat_jpeg(layout, [](int m) { return 100 + m; });
  const size_t rst = file.find("\xFF\xD0");
  ASSERT_NE(rst, std::string::npos);
  file[rst + 1] = '\x01';  // the first marker now a TEM code
  zt::StderrCapture err;
  EXPECT_NE(decode(file, 64, 8).rc, 0);
  EXPECT_NE(err.take().find("a restart marker missing"), std::string::npos);
}

// A 100 x 100 picture in 16 x 16 MCUs: whole MCU rows up to the limit's
// height, never a column past the picture, nothing past the limit.
TEST_F(Jpeg, PixelOutputStaysInsideTheLimit) {
  zt::FlatJpeg layout;
  layout.width = 100;
  layout.height = 100;
  layout.sampling = 0x22;
  const std::string file = zt::flat_jpeg(layout, [](int m) { return 20 + m; });
  struct Case {
    u16 limit_h;
    int last_row;
  };
  static const Case cases[] = {{112, 111}, {100, 99}, {40, 39}};
  for (const Case &c : cases) {
    const Decoded d = decode(file, 100, c.limit_h);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.height, 100);
    // Row last_row of MCU row last_row / 16, column 99 of MCU column 6.
    const int g = 20 + (c.last_row / 16) * 7 + 6;
    EXPECT_EQ(d.px[((size_t)c.last_row * 100 + 99) * 4], g) << "limit " << c.limit_h;
    EXPECT_TRUE(guard_intact(d)) << "limit " << c.limit_h;
  }
  // A limit narrower than the picture: MCUs past it are not written.
  const Decoded narrow = decode(file, 40, 112);
  ASSERT_EQ(narrow.rc, 0);
  EXPECT_EQ(narrow.px[(size_t)(39 * 4)], 20 + 2);
  EXPECT_TRUE(guard_intact(narrow));
}

TEST_F(Jpeg, SixteenBitOutput) {
  zt::FlatJpeg layout;
  layout.width = 16;
  layout.height = 8;
  const std::string file = zt::flat_jpeg(layout, [](int m) { return m ? 0xF8 : 0x48; });
  const Decoded d = decode(file, 16, 8, ZGL_JPEG_OUT16);
  ASSERT_EQ(d.rc, 0);
  const u16 *px = (const u16 *)d.px.data();
  EXPECT_EQ(px[0], 9 | 9 << 5 | 9 << 10);
  EXPECT_EQ(px[15], 31 | 31 << 5 | 31 << 10);
  EXPECT_EQ(px[7 * 16 + 15], 31 | 31 << 5 | 31 << 10);
  EXPECT_TRUE(guard_intact(d));
}

// ffmpeg's baseline files: 4:4:4 within 2 of stb_image everywhere, the
// subsampled ones close to it (stb_image smooths chroma, the engine repeats it).
TEST_F(Jpeg, FfmpegFilesDecodeAsStbImageDecodesThem) {
  struct Case {
    const char *fmt;
    int max_diff;  // 0: PSNR bound only
    double psnr_stb;
  };
  static const Case cases[] = {{"yuvj444p", 2, 40.0}, {"yuvj422p", 0, 27.0}, {"yuvj420p", 0, 27.0}};
  const int W = 96, H = 64;
  for (const Case &c : cases) {
    const std::string file = zt::ffmpeg_jpeg(W, H, c.fmt);
    ASSERT_FALSE(file.empty());
    int sw, sh;
    std::vector<u8> ref;
    ASSERT_TRUE(zt::stb_decode(file, &sw, &sh, &ref));
    ASSERT_EQ(sw, W);
    const Decoded d = decode(file, W, H);
    ASSERT_EQ(d.rc, 0) << c.fmt;
    EXPECT_EQ(d.width, W);
    EXPECT_EQ(d.height, H);
    const std::vector<u8> got = rgb_of(d, W, H);
    if (c.max_diff) {
      int worst = 0;
      for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs((int)got[i] - (int)ref[i]));
      EXPECT_LE(worst, c.max_diff) << c.fmt;
    }
    EXPECT_GT(zt::psnr(got, ref), c.psnr_stb) << c.fmt;
    EXPECT_GT(zt::psnr(got, zt::test_picture_rgb(W, H)), 35.0) << c.fmt;
  }
}

// Stuffed bytes in a scan read back as one 0xFF: a flat file whose coded
// greys make one, decoded exactly; the same with the stuffing dropped
// (then a marker inside the scan) does not decode the same.
TEST_F(Jpeg, StuffedBytesInTheScanReadAsOne) {
  zt::FlatJpeg layout;
  layout.width = 128;
  layout.height = 16;
  // 128, 0, 128, ...: the differences of -1024 code as 1011 0 1111111111,
  // whose ones fill the second MCU's third byte.
  auto grey = [](int m) { return (m & 1) ? 0 : 128; };
  const std::string file = zt::flat_jpeg(layout, grey);
  const size_t stuffed = file.find(std::string("\xFF\x00", 2), file.find("\xFF\xDA") + 2);
  ASSERT_NE(stuffed, std::string::npos) << "the fixture has no stuffed byte";
  const Decoded good = decode(file, 128, 16);
  ASSERT_EQ(good.rc, 0);
  for (int x = 0; x < 128; x += 8) ASSERT_EQ(good.px[(size_t)(5 * 128 + x) * 4], grey(x / 8)) << "column " << x;
  std::string broken = file;
  broken.erase(stuffed + 1, 1);
  zt::StderrCapture quiet;
  const Decoded bad = decode(broken, 128, 16);
  EXPECT_TRUE(bad.rc != 0 || bad.px != good.px);
}

// Broken files stop with a non-zero result and a line saying why.
TEST_F(Jpeg, BrokenFilesAreRefused) {
  zt::FlatJpeg layout;
  layout.width = 32;
  layout.height = 16;
  const std::string good = zt::flat_jpeg(layout, [](int m) { return 50 + m; });
  const size_t sof = good.find("\xFF\xC0"), dht = good.find("\xFF\xC4"), sos = good.find("\xFF\xDA");
  struct Case {
    const char *what;
    std::string file;
    const char *reason;
  };
  auto with = [&](size_t at, std::initializer_list<int> bytes) {
    std::string f = good;
    size_t i = at;
    for (int b : bytes) f[i++] = (char)b;
    return f;
  };
  zt::FlatJpeg no_end = layout;
  no_end.end_marker = false;
  const std::string cases_sos_first = good.substr(0, sof) + good.substr(sos);
  const std::vector<Case> cases = {
      {"no end marker", zt::flat_jpeg(no_end, [](int m) { return 50 + m; }), "no end marker"},
      {"scan before the frame", cases_sos_first, "a scan before a baseline frame"},
      {"segment past the end", with(sof + 2, {0x7F, 0xFF}), "a segment length outside the file"},
      {"table class 2", with(dht + 4, {0x20}), "a Huffman table id"},
      {"over-full code lengths", with(dht + 5, {3}), "a Huffman table's symbols outside its segment"},
      {"codes longer than their lengths", with(dht + 5, {2, 1, 0, 9}), "invalid Huffman code lengths"},
      {"sampling 3x1", with(sof + 11, {0x31}), "a luminance sampling"},
      {"chroma sampled 0x3", with(sof + 14, {0x03}), "a chrominance sampling"},
      {"12-bit samples", with(sof + 4, {12}), "8-bit samples"},
      {"two components", with(sof + 9, {2}), "three components"},
      {"cut in the scan", good.substr(0, sos + 16), "cut short"},
  };
  for (const Case &c : cases) {
    zt::StderrCapture err;
    const Decoded d = decode(c.file, 32, 16);
    const std::string log = err.take();
    EXPECT_NE(d.rc, 0) << c.what;
    EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << ": " << log;
    EXPECT_TRUE(guard_intact(d)) << c.what;
  }
  // A pixel buffer needs the limit that says how big it is.
  sJpegInfo info{};
  std::vector<u8> px(4096);
  info.src = (const u8 *)good.data();
  info.result = (u32)good.size();
  info.dst = px.data();
  EXPECT_NE(zglJpegDecode(&info), 0);
  info.width = 32;
  info.height = 16;
  info.result = 0;  // no length: nothing is read
  EXPECT_NE(zglJpegDecode(&info), 0);
  info.result = (u32)good.size();
  EXPECT_EQ(zglJpegDecode(&info), 0);
}

// Every cut and a few hundred mutations of a subsampled file with restarts:
// no read past the file (fenced by an unmapped page), no write past the buffer.
TEST_F(Jpeg, TruncatedAndMutatedFilesStayInBounds) {
  const std::string base = zt::ffmpeg_jpeg(48, 32, "yuvj420p", 8);
  ASSERT_FALSE(base.empty());
  zt::FlatJpeg layout;
  layout.width = 40;
  layout.height = 24;
  layout.sampling = 0x21;
  layout.restart = 2;
  const std::string flat = zt::flat_jpeg(layout, [](int m) { return m * 9; });
  zt::StderrCapture quiet;
  for (const std::string *file : {&base, &flat}) {
    for (size_t n = 0; n < file->size(); n += (n < 700 ? 1 : 7)) {
      const Decoded d = decode(file->substr(0, n), 48, 32);
      EXPECT_NE(d.rc, 0) << "cut at " << n;
      ASSERT_TRUE(guard_intact(d)) << "cut at " << n;
    }
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
      std::string f = *file;
      const int flips = 1 + (int)(rng() % 4);
      for (int k = 0; k < flips; ++k) f[rng() % f.size()] = (char)(rng() & 0xFF);
      const Decoded d = decode(f, 48, 32, round & 1 ? ZGL_JPEG_OUT16 : 0);
      ASSERT_TRUE(guard_intact(d)) << "round " << round;
    }
  }
  quiet.take();
}

// ---- through GS memory

constexpr u32 IMAGE = 0x00400000;    // staging for uploads and read-backs
constexpr u32 FILE_AT = 0x00800000;  // the encoder's output
constexpr u32 PAGE = 200, BLOCK = PAGE * 32;

class JpegGs : public Jpeg {
 protected:
  void SetUp() override {
    Jpeg::SetUp();
    zt::live_gs_start();
  }
  // The RGB picture into GS memory at (x, y) of a 512-wide 32-bit buffer.
  void upload(const std::vector<u8> &rgb, int w, int h, int x, int y) {
    u32 *img = zt::words_at(IMAGE);
    for (int i = 0; i < w * h; ++i) img[i] = rgb[i * 3] | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2] << 16 | 0x80u << 24;
    GsLoadImage *lp = (GsLoadImage *)zt::words_at(IMAGE - 0x1000);
    ASSERT_EQ(sceGsSetDefLoadImage(lp, BLOCK, 8, 0, x, y, w, h), 6);
    sceGsExecLoadImage(lp, img);
    sceGsSyncPath(0, 0);
  }
  std::vector<u8> read_back(int w, int h, int x, int y) {
    GsStoreImage sp;
    sceGsSetDefStoreImage(&sp, BLOCK, 8, 1, x, y, w, h);
    std::vector<u8> rgb((size_t)w * h * 3);
    EXPECT_EQ(sceGsExecStoreImage(&sp, rgb.data()), 0);
    return rgb;
  }
  std::string encode(int w, int h, u8 mode, u8 quality = 90) {
    sJpegInfo info{};
    info.dst = (u8 *)zt::words_at(FILE_AT);
    info.gs_base = BLOCK;
    info.gs_width = 8;
    info.x = 16;
    info.y = 32;
    info.width = (u16)w;
    info.height = (u16)h;
    info.lum_quality = info.chr_quality = quality;
    info.mode = mode;
    zglJpegEncode(&info);
    return std::string((const char *)info.dst, info.result);
  }
};

TEST_F(JpegGs, ThumbnailHeadAndScan) {
  const int W = 128, H = 112;
  std::vector<u8> noise((size_t)W * H * 3);
  std::mt19937 rng(7);
  for (u8 &b : noise) b = (u8)rng();
  upload(noise, W, H, 16, 32);
  const std::string f = encode(W, H, ZGL_JPEG_444, 50);
  ASSERT_GT(f.size(), ZGL_JPEG_HEADER + 2);
  const u8 *b = (const u8 *)f.data();
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0xD8);
  EXPECT_EQ(memcmp(b + 6, "JFIF", 5), 0);
  EXPECT_EQ(b[14] << 8 | b[15], 400);
  EXPECT_EQ(b[16] << 8 | b[17], 500);
  EXPECT_EQ(b[25], K1[0]);  // zig-zag order: 0, 1, 8, ...
  EXPECT_EQ(b[26], K1[1]);
  EXPECT_EQ(b[27], K1[8]);
  EXPECT_EQ(b[94], 17);
  EXPECT_EQ(b[163] << 8 | b[164], H);
  EXPECT_EQ(b[165] << 8 | b[166], W);
  EXPECT_EQ(b[169], 0x11);
  EXPECT_EQ(b[609], 0xFF);
  EXPECT_EQ(b[610], 0xDA);
  EXPECT_EQ(b[f.size() - 2], 0xFF);
  EXPECT_EQ(b[f.size() - 1], 0xD9);
  // Every 0xFF of the scan is stuffed, and there is at least one.
  int stuffed = 0;
  for (size_t i = ZGL_JPEG_HEADER; i + 2 < f.size(); ++i)
    if (b[i] == 0xFF) {
      ASSERT_EQ(b[i + 1], 0x00) << "at " << i;
      ++stuffed;
      ++i;
    }
  EXPECT_GT(stuffed, 0);
  // 16 x 14 MCUs of 8 x 8, as stb_image reads them.
  int w, h;
  std::vector<u8> rgb;
  ASSERT_TRUE(zt::stb_decode(f, &w, &h, &rgb));
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
}

TEST_F(JpegGs, EveryModeDecodesCloseToTheSource) {
  const int W = 128, H = 112;
  const std::vector<u8> src = zt::test_picture_rgb(W, H);
  upload(src, W, H, 16, 32);
  static const struct {
    u8 mode, sampling;
    double psnr;  // stb_image's picture against the source, and against the engine's own decode
  } cases[] = {{ZGL_JPEG_444, 0x11, 34.0}, {ZGL_JPEG_422, 0x21, 26.0}, {ZGL_JPEG_420, 0x22, 26.0}};
  for (const auto &c : cases) {
    const std::string f = encode(W, H, c.mode);
    EXPECT_EQ((u8)f[169], c.sampling);
    int w, h;
    std::vector<u8> rgb;
    ASSERT_TRUE(zt::stb_decode(f, &w, &h, &rgb)) << "mode " << (int)c.mode;
    EXPECT_GT(zt::psnr(rgb, src), c.psnr) << "mode " << (int)c.mode;
    // And the engine's own decoder reads its own files as stb_image does.
    const Decoded d = decode(f, W, H);
    ASSERT_EQ(d.rc, 0);
    EXPECT_GT(zt::psnr(rgb_of(d, W, H), rgb), c.psnr) << "mode " << (int)c.mode;
    EXPECT_GT(zt::psnr(rgb_of(d, W, H), src), 32.0) << "mode " << (int)c.mode;
  }
}

// With no pixel buffer the MCUs go into GS memory at the record's origin.
TEST_F(JpegGs, DecodesIntoGsMemory) {
  zt::FlatJpeg layout;
  layout.width = 40;
  layout.height = 16;
  layout.sampling = 0x21;
  const std::string file = zt::flat_jpeg(layout, [](int m) { return 30 + 40 * m; });
  upload(std::vector<u8>(64 * 32 * 3, 7), 64, 32, 0, 0);
  sJpegInfo info{};
  info.src = (const u8 *)file.data();
  info.result = (u32)file.size();
  info.gs_base = BLOCK;
  info.gs_width = 8;
  info.x = 8;
  info.y = 4;
  ASSERT_EQ(zglJpegDecode(&info), 0);
  sceGsSyncPath(0, 0);
  const std::vector<u8> rgb = read_back(64, 32, 0, 0);
  auto at = [&](int x, int y) { return rgb[((size_t)y * 64 + x) * 3]; };
  EXPECT_EQ(at(7, 4), 7);    // left of the origin
  EXPECT_EQ(at(8, 4), 30);   // MCU 0
  EXPECT_EQ(at(24, 11), 70);   // MCU 1
  EXPECT_EQ(at(24, 19), 190);  // MCU 4
  EXPECT_EQ(at(47, 10), 110);  // MCU 2, its last picture column
  EXPECT_EQ(at(48, 10), 7);  // past the picture's width: not written
  EXPECT_EQ(at(8, 20), 7);   // below the MCU row
  // An origin that would leave GS memory is not uploaded.
  info.gs_base = 16384 - 32;
  info.x = 0;
  info.y = 2000;
  EXPECT_EQ(zglJpegDecode(&info), 0);
}

}  // namespace

namespace {

// The same picture encodes to the same file, call after call.
TEST_F(JpegGs, EncodingIsRepeatable) {
  const int W = 128, H = 112;
  upload(zt::test_picture_rgb(W, H), W, H, 16, 32);
  const std::string first = encode(W, H, ZGL_JPEG_420, 80);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(encode(W, H, ZGL_JPEG_420, 80), first) << "call " << i;
  // Uploads after the encoder's read-backs still land.
  std::vector<u8> other = zt::test_picture_rgb(W, H);
  for (u8 &b : other) b ^= 0x5A;
  upload(other, W, H, 16, 32);
  EXPECT_EQ(read_back(W, H, 16, 32), other);
}

}  // namespace
