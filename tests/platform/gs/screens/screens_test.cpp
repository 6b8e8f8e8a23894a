// Full-screen pictures: the name rule, the dominant alpha, the squeeze, and
// replacements, dumps and refusals through the GS front end's transfers
// into the displayed buffer (fixture pictures made by ffmpeg).
#include "platform/gs/screens/screens.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/soft/soft.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/png_decode.h"
#include "support/ffmpeg_fixture.h"
#include "support/temp_dir.h"

namespace {

// The one folder that test_dirs offers, shared by the fixture and the tests. A test that changes
// it in midcourse calls pc_screens_reset() afterwards, so that the new folder is looked at. Empty
// means that no folder is offered.
std::string screen_dir;

void test_dirs(void (*take)(const char *dir)) {
  if (!screen_dir.empty()) take(screen_dir.c_str());
}

// Packs only the destination half: base in blocks from bit 32, width from bit 48, format from bit
// 56. The source half stays zero because the pixels come from the program, not from GS memory.
u64 bitbltbuf(u32 dbp, u32 dbw, u32 dpsm) { return (u64)dbp << 32 | (u64)dbw << 48 | (u64)dpsm << 56; }

// A red left half and a blue right half; `w` x `h`.
bool halves_png(const std::string &path, int w, int h) {
  // Each colour fills w / 2 columns, so `w` must be even: 1280 gives two halves of 640, and the
  // edge lies exactly in the middle.
  char half[32];
  snprintf(half, sizeof half, "%dx%d", w / 2, h);
  return zt::ffmpeg_fixture({"-f", "lavfi", "-i", std::string("color=c=red:s=") + half + ",format=rgb24", "-f", "lavfi", "-i",
                             std::string("color=c=blue:s=") + half + ",format=rgb24", "-filter_complex", "hstack", "-frames:v", "1",
                             "-c:v", "png", "-pix_fmt", "rgb24", "-update", "1"},
                            "image2", path);
}

// The PNG's pixels through ffmpeg (RGBA).
using zt::decode_png;

class Screens : public ::testing::Test {
 protected:
  // The buffer width counts units of 64 pixels, so 640 is 10. FBP counts pages of 32 blocks, hence
  // the FBP * 32 wherever a block address is wanted.
  static constexpr u32 W = 640, H = 448, FBW = 10, FBP = 0;

  // The folder is set before the callback is registered, so a call at any time finds this test's
  // own. The noted display is what makes an upload to FBP one into the displayed buffer.
  void SetUp() override {
    gs_soft_init();
    screen_dir = dir.path();
    pc_screens_init(test_dirs);
    gs_ws_note_display(FBP, FBW, H);
  }
  // Runs before `dir` is destroyed, so the callback stops offering the folder before it is gone.
  void TearDown() override { screen_dir.clear(); }
  // The game's picture: a ramp, alpha `alpha`.
  std::vector<u32> game_picture(u32 alpha) {
    std::vector<u32> p((size_t)W * H);
    // Red is the low byte of x, green that of y: with alpha 0x80, x 300 and y 2 give 0x8040022C.
    // Another alpha makes another hash, which is how tests get two pictures with separate files.
    for (u32 y = 0; y < H; ++y)
      for (u32 x = 0; x < W; ++x) p[y * W + x] = (x & 0xFF) | (y & 0xFF) << 8 | 0x40u << 16 | alpha << 24;
    return p;
  }
  // Uploads it into the displayed buffer as the game would.
  void upload(const std::vector<u32> &pic) {
    gs_write_reg(GS_REG_BITBLTBUF, bitbltbuf(FBP * 32, FBW, PSMCT32));
    gs_write_reg(GS_REG_TRXPOS, 0);
    gs_write_reg(GS_REG_TRXREG, (u64)W | (u64)H << 32);
    // The write to TRXDIR starts the transfer from the other three registers, so it must come
    // after them; 0 means from the program into GS memory.
    gs_write_reg(GS_REG_TRXDIR, 0);
    gs_trx_data_for_tests(pic.data(), (u32)(pic.size() * 4));
  }
  // Reads the whole 32-bit word whatever the format of the upload, so the byte above a 24-bit
  // colour shows too.
  u32 at(u32 x, u32 y) { return gs_words(gs_mem)[gs_addr32(FBP * 32, FBW, x, y, false)]; }
  std::string name_for(const std::vector<u32> &pic, const char *suffix) {
    char n[64];
    // The hash covers the pixels exactly as uploaded. The zero padding matters: the name rule
    // wants sixteen digits, so a hash with a leading zero would otherwise name no picture.
    snprintf(n, sizeof n, "%016llx%s", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4), suffix);
    return dir / n;
  }
  zt::TempDir dir;
};

constexpr u32 RED = 0x0000FF, BLUE = 0xFF0000;

TEST(ScreensNames, SixteenHexDigitsAndAPictureExtension) {
  struct Case {
    const char *name;
    bool is;
    u64 hash;
  };
  // Digits and extensions count in either case, and "-wide" may follow the digits. The refused
  // names have 20 digits, 15 digits, a wrong extension, no extension, and a letter right after the
  // sixteenth digit.
  static const Case cases[] = {
      {"0123456789abcdef.png", true, 0x0123456789abcdefull},
      {"0123456789ABCDEF.PNG", true, 0x0123456789abcdefull},
      {"fedcba9876543210-wide.png", true, 0xfedcba9876543210ull},
      {"0000000000000001.jpeg", true, 1},
      {"0000000000000001.JPG", true, 1},
      {"0000000000000001.webp", true, 1},
      {"0000000000000001.bmp", true, 1},
      {"0123456789abcdef0123.png", false, 0},
      {"0123456789abcde.png", false, 0},
      {"0123456789abcdef.txt", false, 0},
      {"0123456789abcdef", false, 0},
      {"0123456789abcdefg.gif", false, 0},
  };
  for (const Case &c : cases) {
    u64 h = 0;
    EXPECT_EQ(pc_fbimg_name_hash(c.name, &h), c.is) << c.name;
    if (c.is) {
      EXPECT_EQ(h, c.hash) << c.name;
    }
  }
}

TEST(ScreensAlpha, MostCommonOfEverySeventhPixelLowestOnTies) {
  // Seventy pixels give ten samples, 0, 7 and so on to 63. The 60 pixels between them hold alpha
  // 0x10, which would win if every pixel were counted.
  std::vector<u32> p(70, 0x10000000);
  for (size_t i = 0; i < p.size(); i += 7) p[i] = i < 35 ? 0x80000000u : 0x20000000u;
  EXPECT_EQ(pc_fbimg_alpha(p.data(), (u32)p.size()), 0x20u) << "five each: the lower wins";
  // Pixel 35 is the sixth sample: now six have 0x80 and four 0x20, so the count decides and not
  // the tie rule.
  p[35] = 0x80000000u;
  EXPECT_EQ(pc_fbimg_alpha(p.data(), (u32)p.size()), 0x80u);
}

TEST_F(Screens, SqueezeKeepsTheMiddleThreeQuartersWithBlackSides) {
  std::vector<u32> pic = game_picture(0x80);
  // Row 0 gets steeper ramps, red by 2 and green by 3 a column, so a wrong source pixel or weight
  // changes the result. Row 1 keeps the plain ramp.
  for (u32 x = 0; x < W; ++x) pic[x] = (x * 2 & 0xFF) | ((x * 3) & 0xFF) << 8 | 0x80000000u;
  // Written by address and not by a transfer, so that only the explicit call below squeezes it.
  for (size_t i = 0; i < pic.size(); ++i) gs_words(gs_mem)[gs_addr32(0, FBW, (u32)i % W, (u32)i / W, false)] = pic[i];
  ws_squeeze_rect(0, FBW, PSMCT32, 0, 0, W, 2);
  // Three quarters of 640 is 480, which leaves 80 columns on each side: the picture takes 80 to
  // 559, and 79 and 560 are the nearest black ones. Their alpha is zero as well.
  for (u32 x : {0u, 79u, 560u, 639u}) EXPECT_EQ(at(x, 0), 0u) << x;
  // Column 320 takes source 320.1666...: 5/6 of pixel 320 and 1/6 of 321.
  auto mix = [&](u32 a, u32 b, double f) {
    u32 v = 0;
    // Each byte is blended by itself, alpha included, and the 0.5 rounds to the nearest value.
    for (int sh = 0; sh < 32; sh += 8)
      v |= (u32)(((pic[a] >> sh) & 0xFF) * (1 - f) + ((pic[b] >> sh) & 0xFF) * f + 0.5) << sh;
    return v;
  };
  EXPECT_EQ(at(320, 0), mix(320, 321, 1.0 / 6));
  // Column 80 is the picture's first. Measured between pixel centres its source is 0.5 * 4/3 - 0.5
  // = 1/6, so it takes 5/6 of pixel 0 and 1/6 of pixel 1.
  EXPECT_EQ(at(80, 0), mix(0, 1, 1.0 / 6));
  EXPECT_EQ(at(80, 0) >> 24, 0x80u) << "alpha is mixed like the colours";
  EXPECT_EQ(at(320, 1), mix(W + 320, W + 321, 1.0 / 6)) << "every row";
  EXPECT_EQ(at(320, 2), pic[2 * W + 320]) << "rows below the rectangle untouched";
}

TEST_F(Screens, WidescreenSqueezesAFullScreenUploadWithoutAReplacement) {
  pc_widescreen = 1;
  std::vector<u32> pic = game_picture(0x80);
  upload(pic);
  EXPECT_EQ(at(0, 10), 0u);
  EXPECT_EQ(at(639, 10), 0u);
  EXPECT_NE(at(320, 10), 0u);
}

TEST_F(Screens, ReplacementsBy43AndWidescreenMode) {
  std::vector<u32> pic = game_picture(0x80);
  ASSERT_TRUE(halves_png(name_for(pic, ".png"), 1280, 960));
  ASSERT_TRUE(halves_png(name_for(pic, "-wide.png"), 1920, 1080));
  {
    zt::StderrCapture err;
    EXPECT_EQ(pc_fbimg_any(), 1);
    EXPECT_NE(err.take().find("screens: 2 replacement pictures"), std::string::npos);
  }
  // 4:3: the narrow file, averaged into the whole rectangle, alpha kept.
  upload(pic);
  // The file has no alpha of its own; the 0x80 comes from the game's picture. Two file columns
  // make one here, so the colour edge at 640 falls between 319 and 320 and neither mixes.
  EXPECT_EQ(at(0, 0), RED | 0x80000000u);
  EXPECT_EQ(at(319, 200), RED | 0x80000000u);
  EXPECT_EQ(at(320, 200), BLUE | 0x80000000u);
  EXPECT_EQ(at(639, 447), BLUE | 0x80000000u);

  // Widescreen: the wide file over every column.
  pc_widescreen = 1;
  // The same pixels have the same hash, so only the mode selects the other file. A narrow one
  // would leave columns 0 and 639 black.
  upload(pic);
  EXPECT_EQ(at(0, 100), RED | 0x80000000u);
  EXPECT_EQ(at(639, 100), BLUE | 0x80000000u);
}

TEST_F(Screens, WidescreenPlacesANarrowFileInTheMiddleAndIgnoresAWideOneIn43) {
  std::vector<u32> pic = game_picture(0x80);
  std::vector<u32> other = game_picture(0x40);
  ASSERT_TRUE(halves_png(name_for(pic, ".png"), 640, 480));
  // The name has no "-wide", so it is the 1920 x 1080 shape alone that rules this file out in 4:3.
  ASSERT_TRUE(halves_png(name_for(other, ".png"), 1920, 1080));
  pc_widescreen = 1;
  upload(pic);
  EXPECT_EQ(at(79, 50), 0u);
  EXPECT_EQ(at(80, 50), RED | 0x80000000u);
  EXPECT_EQ(at(319, 50), RED | 0x80000000u);
  EXPECT_EQ(at(320, 50), BLUE | 0x80000000u);
  EXPECT_EQ(at(559, 50), BLUE | 0x80000000u);
  EXPECT_EQ(at(560, 50), 0u);

  pc_widescreen = 0;
  upload(other);
  EXPECT_EQ(at(100, 50), other[50 * W + 100]) << "a wide file alone is no 4:3 replacement";
}

// The replacement goes into GS memory by row runs, as the read of the
// game's picture does: the same pixels as word by word, with a 24-bit
// buffer's byte above the colour kept and rows that wrap at column 2,048.
TEST_F(Screens, AReplacementKeepsTheByteAboveA24BitColourAndWrapsAtColumn2048) {
  // Columns past the buffer's width reach into its lower page rows: the
  // wrapping case is one page row high, so that no pixel lands on another.
  struct Case {
    const char *name;
    u32 psm, dsax, rows;
  };
  const Case cases[] = {{"32-bit", PSMCT32, 0, H},
                        {"24-bit", PSMCT24, 0, H},
                        {"32-bit from column 1,700", PSMCT32, 1700, 32},
                        {"24-bit from column 1,411", PSMCT24, 1411, 32}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zt::TempDir own;  // each case's replacement alone
    screen_dir = own.path();
    // Without the reset the folder of the case before could still be the known one.
    pc_screens_reset();
    std::vector<u32> pic = game_picture(0x80);
    pic.resize((size_t)W * c.rows);
    const u32 mask = c.psm == PSMCT24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    // The hash is taken over whole words, so for 24 bits the file must be named from words whose
    // top byte is zero.
    for (u32 &v : pic) v &= mask;  // what the upload leaves of each pixel
    char name[32];
    snprintf(name, sizeof name, "/%016llx.png", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
    ASSERT_TRUE(halves_png(own.path() + name, 1280, 960));
    // Fills all 2,048 columns with a known top byte and no colour, so a byte that is kept can be
    // told from one that is overwritten.
    for (u32 y = 0; y < H; ++y)
      for (u32 x = 0; x < 2048; ++x) gs_words(gs_mem)[gs_addr32(FBP * 32, FBW, x, y, false)] = 0x5A000000u;
    std::vector<u8> bytes;
    for (u32 v : pic)
      for (u32 k = 0; k < (c.psm == PSMCT24 ? 3u : 4u); ++k) bytes.push_back((u8)(v >> (8 * k)));
    gs_write_reg(GS_REG_BITBLTBUF, bitbltbuf(FBP * 32, FBW, c.psm));
    gs_write_reg(GS_REG_TRXPOS, (u64)c.dsax << 32);
    gs_write_reg(GS_REG_TRXREG, (u64)W | (u64)c.rows << 32);
    gs_write_reg(GS_REG_TRXDIR, 0);
    gs_trx_data_for_tests(bytes.data(), (u32)bytes.size());
    const u32 top = c.psm == PSMCT24 ? 0x5A000000u : 0x80000000u;
    // From column 1,700, x 347 lands on 2,047 and x 348 on 0, so 347 to 349 straddle the wrap.
    // From 1,411 it comes after x 637, and 639 lands on column 1.
    for (u32 x : {0u, 1u, 7u, 8u, 319u, 320u, 347u, 348u, 349u, 639u})
      for (u32 y : {0u, 5u, c.rows - 1}) {
        const u32 want = (x < 320 ? RED : BLUE) | top;
        ASSERT_EQ(at((c.dsax + x) & 2047, y), want) << "column " << x << " row " << y;
      }
  }
}

TEST_F(Screens, EachPictureIsDumpedOnce) {
  zt::TempDir dump;
  zt::EnvScope env("ZORV_PC_SCREEN_DUMP", dump.path());
  // In 4:3 mode only a game with replacement pictures looks at its uploads.
  ASSERT_TRUE(zt::write_file(dir / "0000000000000001.png", "another picture's"));
  std::vector<u32> pic = game_picture(0x80);
  zt::StderrCapture err;
  upload(pic);
  upload(pic);
  std::string log = err.take();
  char line[96];
  snprintf(line, sizeof line, "screens: picture %016llx (640x448, alpha 0x80) in 4:3 mode",
           (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
  size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "reported once";
  char file[64];
  snprintf(file, sizeof file, "/%016llx.png", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
  EXPECT_NE(log.find("screens: saved " + dump.path() + file), std::string::npos) << log;
  std::vector<u8> back = decode_png(dump.path() + file, W, H);
  ASSERT_EQ(back.size(), (size_t)W * H * 4);
  for (u32 i : {0u, 1000u, W * H - 1}) {
    u32 v = back[i * 4] | back[i * 4 + 1] << 8 | back[i * 4 + 2] << 16 | (u32)back[i * 4 + 3] << 24;
    // The dump is opaque: the picture's alpha of 0x80 is only reported in the log line, and the
    // file has 0xFF.
    EXPECT_EQ(v, pic[i] | 0xFF000000u) << i;
  }
  EXPECT_EQ(at(5, 5), pic[5 * W + 5]) << "a dump changes nothing";
}

TEST_F(Screens, SavePngKeepsAlpha) {
  // Four different alphas, among them 0 and 0xFF, must come back exactly, unlike in a dump. The
  // missing folder below must give 0.
  std::vector<u32> p = {0x11223344, 0x80FF0000, 0x00000000, 0xFFFFFFFF};
  std::string out = dir / "shot.png";
  ASSERT_EQ(pc_fbimg_save_png(out.c_str(), p.data(), 2, 2), 1);
  std::vector<u8> back = decode_png(out, 2, 2);
  ASSERT_EQ(back.size(), 16u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ((u32)(back[i * 4] | back[i * 4 + 1] << 8 | back[i * 4 + 2] << 16 | (u32)back[i * 4 + 3] << 24), p[i]);
  EXPECT_EQ(pc_fbimg_save_png((dir / "no/such/dir/x.png").c_str(), p.data(), 2, 2), 0);
}

TEST_F(Screens, APlaylistPosingAsAPictureFetchesNothing) {
  // Non-blocking, so that the accept below fails at once when nobody has connected instead of
  // hanging the test.
  int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(s, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, (sockaddr *)&a, sizeof a), 0);
  ASSERT_EQ(listen(s, 4), 0);
  socklen_t len = sizeof a;
  // Port 0 let the system choose one; the playlist needs the real number.
  getsockname(s, (sockaddr *)&a, &len);
  std::vector<u32> pic = game_picture(0x80);
  char body[160];
  snprintf(body, sizeof body, "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:%u/x.png\n", ntohs(a.sin_port));
  const std::string path = name_for(pic, ".png");
  ASSERT_TRUE(zt::write_file(path, body));
  zt::StderrCapture err;
  upload(pic);
  std::string log = err.take();
  EXPECT_NE(log.find("screens: cannot read " + path), std::string::npos) << log;
  // A connection made during the upload would still wait in the listen queue, so asking once
  // afterwards is enough.
  EXPECT_LT(accept(s, nullptr, nullptr), 0) << "something connected";
  close(s);
  EXPECT_EQ(at(7, 7), pic[7 * W + 7]) << "the game's picture stays";
}

TEST_F(Screens, WithoutFfmpegOrOverTheSizeCapTheGamesPictureStays) {
  std::vector<u32> pic = game_picture(0x80), big = game_picture(0x70);
  ASSERT_TRUE(halves_png(name_for(pic, ".png"), 640, 480));
  // 4,096 x 4,096 is more pixels than a picture may hold.
  ASSERT_TRUE(halves_png(name_for(big, ".png"), 4096, 4096));
  {
    // The pictures are made before this, as they need ffmpeg too. PATH comes back at the end of
    // the block, so the failure of the big picture is not for want of the program.
    zt::EnvScope path("PATH", "/nonexistent");
    zt::StderrCapture err;
    upload(pic);
    EXPECT_NE(err.take().find("screens: cannot read " + name_for(pic, ".png") + " (is ffmpeg installed?)"),
              std::string::npos);
    EXPECT_EQ(at(9, 9), pic[9 * W + 9]);
  }
  zt::StderrCapture err;
  upload(big);
  EXPECT_NE(err.take().find("screens: cannot read " + name_for(big, ".png")), std::string::npos);
  EXPECT_EQ(at(9, 9), big[9 * W + 9]);
}

TEST_F(Screens, ATooLongPathIsSkippedNotCut) {
  std::vector<u32> pic = game_picture(0x80);
  std::string deep = dir.path();
  while (deep.size() < 630) {
    deep += "/ddddddddddddddddddddddddddddddddddddddddd";
    // Made level by level, since mkdir creates no parents.
    mkdir(deep.c_str(), 0755);
  }
  char n[64];
  snprintf(n, sizeof n, "/%016llx.png", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
  ASSERT_TRUE(halves_png(deep + n, 640, 480));
  screen_dir = deep;
  pc_screens_reset();
  // The file exists and is well named, so only the length of its path can keep the count at zero.
  EXPECT_EQ(pc_fbimg_any(), 0);
}

}  // namespace
