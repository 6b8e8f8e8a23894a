// The texture decode tool: a list and a ZTX texture on the host give BMP
// files of the uploaded pictures with their palettes; bad lists and lines
// end the run; the tool's loop runs its names and stops on CIRCLE.
#include "game1/devtools/ztx_decode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/engine/exit_chord.h"
#include "game1/engine/pad.h"
#include "game1/field/main_param.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "support/temp_dir.h"
#include "support/ztx.h"

namespace {

// Runs the texture decode tool on small ZTX textures and lists built in memory, and compares the
// BMP files it writes byte for byte with the source colours and texels. Each fixture test works in
// its own temporary directory, which is also the current one and so stands for the tool's host
// root. The tool reads the list, uploads the texture to the live GS and reads the pictures back
// from there, so what is checked has passed through GS memory. A frame hook counts frames and can
// press CIRCLE to end the tool's loop.
constexpr u32 AREA = 0xE0000;
// A block is 64 words, so 0x3800 * 64 is AREA itself. A 32-bit page is 64 x 32 pixels or 32
// blocks; in a buffer one page wide, row 32 therefore starts 32 blocks on, at 0xE0800, and row 64
// at 0xE1000.
constexpr u32 PALETTE256_WORDS = (0x3800 + 32) * 64;  // (0, 32) of a one-unit buffer at 0x3800
constexpr u32 PALETTE16_WORDS = (0x3800 + 64) * 64;   // (0, 64)

// Red is the low byte, then green and blue, with 0x80 on top. Colour 200 has red 1401 % 256 = 121,
// green 2650 % 256 = 90 and blue 55. Blue falls by one each step, so no two of the 256 colours are
// equal and a swapped entry shows up.
u32 colour(u32 i) { return 0x80000000u | (i * 7 + 1) % 256 | ((i * 13 + 50) % 256) << 8 | ((255 - i) % 256) << 16; }

std::vector<u8> texels8() {
  std::vector<u8> t(32);
  for (u32 i = 0; i < 32; ++i) t[i] = (u8)(i * 9 + 3);
  return t;
}

// An 8-bit 16 x 2 picture at (0, 0), its 256 colours at (0, 32), 16 more
// colours at (0, 64).
std::string texture() {
  std::vector<u32> c256(256), c16(16);
  for (u32 i = 0; i < 256; ++i) c256[i] = colour(i);
  for (u32 i = 0; i < 16; ++i) c16[i] = colour(200 + i);
  // The order matters to the test that damages the file: the picture is image 0, the 16 colours
  // image 1, the 256 colours image 2. The small palette holds colours 200 to 215, so reading the
  // large one in its place would be noticed.
  return zt::ztx_file({zt::ztx_indexed(zt::ZTX_PSMT8, AREA, 0x3800, 2, 16, 2, texels8()),
                       zt::ztx_palette(AREA, PALETTE16_WORDS, c16), zt::ztx_palette(AREA, PALETTE256_WORDS, c256)});
}

u32 le32(const std::string &s, size_t at) {
  u32 v = 0;
  // Goes from the highest byte down; the cast to u8 keeps bytes of 0x80 and above from being
  // sign-extended over the rest.
  for (int k = 3; k >= 0; --k) v = v << 8 | (u8)s[at + k];
  return v;
}

class ZtxDecodeTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    ASSERT_TRUE(cwd.ok());
    frames = 0;
    dev_frame_for_tests(frame);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    main_param_argc = 0;
    main_param_argv = nullptr;
  }
  // Stands in for the end of a frame. The pad word is cleared first, so CIRCLE is new in one frame
  // only; a circle_at of 0 means it is not pressed.
  static s32 frame() {
    ++frames;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    if (circle_at && frames == circle_at) PadData[0].word1.pressed = ZGL_PAD_CIRCLE;
    return 0;
  }
  void put(const std::string &name, const std::string &bytes) { ASSERT_TRUE(zt::write_file(dir / name, bytes)); }
  std::string got(const std::string &name, bool *ok = nullptr) { return zt::read_file(dir / name, ok); }
  s32 run(const char *name) {
    zt::StdoutCapture out;
    const s32 r = ztxdec_sub(name);
    said = out.take();
    return r;
  }
  // Static because the hook is a plain function without an object. SetUp resets frames but not
  // circle_at, so a test that sets circle_at has to put it back to 0.
  static inline int frames = 0, circle_at = 0;
  zt::TempDir dir;
  // Must be declared after dir, whose path it takes: members are built in this order and destroyed
  // in reverse.
  zt::CwdScope cwd{dir.path()};
  std::string said;
};

const std::string kHead = "#TEXUTL1\nname,bpp,...\n";

TEST_F(ZtxDecodeTool, AnEightBitPictureAndAFourBitPaletteComeBackAsBmpFiles) {
  put("tex.ztx", texture());
  put("tex.lst", kHead + "\"work\\maps\\pic8.bmp\",0,8,0,0,0,16,2,0,0,32,\n"
                         "\"pal4.bmp\",0,4,0,0,0,16,16,0,0,64,\n");
  ASSERT_EQ(run("tex"), 0) << said;
  EXPECT_NE(said.find("tbw:1:00000000\n"), std::string::npos) << said;
  EXPECT_NE(said.find("[host0:pic8.bmp],8,(0,0)-(16,2),(0,32)\n"), std::string::npos) << said;
  EXPECT_NE(said.find("[host0:pal4.bmp],4,(0,0)-(16,16),(0,64)\n"), std::string::npos) << said;
  EXPECT_EQ(frames, 1) << "one frame's end after the texture is read";

  bool ok = false;
  const std::string b = got("pic8.bmp", &ok);
  ASSERT_TRUE(ok) << "the last component under the host root";
  // 54 bytes of headers, 256 palette entries of 4 bytes and 16 x 2 pixels make 1110; the pixels
  // start at 54 + 1024 = 1078. Rows of 16 bytes need no padding.
  ASSERT_EQ(b.size(), 54u + 1024 + 32);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(le32(b, 2), 1110u);
  EXPECT_EQ(le32(b, 6), 0u);
  EXPECT_EQ(le32(b, 10), 1078u);
  EXPECT_EQ(le32(b, 14), 40u);
  EXPECT_EQ(le32(b, 18), 16u);
  EXPECT_EQ(le32(b, 22), 2u);
  EXPECT_EQ(le32(b, 26), 1u | 8u << 16);
  EXPECT_EQ(b.substr(29, 25), std::string(25, '\0'));
  for (u32 i = 0; i < 256; ++i) {
    const u32 c = colour(i);
    // BMP stores blue, green, red and a zero byte, while the GS colour has red lowest. The 0x80 on
    // top must not reach the file.
    ASSERT_EQ((u8)b[54 + 4 * i], (u8)(c >> 16)) << "blue of colour " << i;
    ASSERT_EQ((u8)b[55 + 4 * i], (u8)(c >> 8)) << i;
    ASSERT_EQ((u8)b[56 + 4 * i], (u8)c) << i;
    ASSERT_EQ((u8)b[57 + 4 * i], 0) << i;
  }
  const std::vector<u8> t = texels8();
  for (u32 u = 0; u < 16; ++u) {
    EXPECT_EQ((u8)b[1078 + u], t[u + 16]) << "the bottom row first";
    EXPECT_EQ((u8)b[1078 + 16 + u], t[u]);
  }

  const std::string p = got("pal4.bmp", &ok);
  ASSERT_TRUE(ok);
  // With 4 bits the palette is 16 * 4 = 64 bytes, so the file ends at 118, just where its header
  // says the pixels would begin.
  ASSERT_EQ(p.size(), 54u + 64) << "header and palette only";
  EXPECT_EQ(le32(p, 10), 118u);
  EXPECT_EQ((u8)p[28], 4);
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ((u8)p[56 + 4 * i], (u8)colour(200 + i)) << i;
}

TEST_F(ZtxDecodeTool, BadListsAndLinesEndTheRunAndKeepWhatWasWritten) {
  put("tex.ztx", texture());
  struct Case {
    const char *name, *list;
    const char *kept;  // written before the bad line
  };
  const Case cases[] = {
      {"no magic", "#TEXUTL2\nhead\n\"a.bmp\",0,8,0,0,0,16,2,0,0,32,\n", nullptr},
      {"no third line", "#TEXUTL1\nhead\n", nullptr},
      {"a line without its quote", "#TEXUTL1\nhead\n\"a.bmp\",0,8,0,0,0,16,2,0,0,32,\nb.bmp,0,8,0,0,0,16,2,0,0,32,\n",
       "a.bmp"},
      {"a short line", "#TEXUTL1\nhead\n\"a.bmp\",0,8,0,0,0,16,2,0,0,32,\n\"b.bmp\",0,8,0,0,0,16,2,\n\"c.bmp\",0,8\n",
       "a.bmp"},
      {"an open quote", "#TEXUTL1\nhead\n\"a.bmp,0,8,0,0,0,16,2,0,0,32,\n", nullptr},
  };
  for (const Case &c : cases) {
    // An earlier case may have left its a.bmp behind, which would look like output of this one.
    unlink((dir / "a.bmp").c_str());
    unlink((dir / "b.bmp").c_str());
    put("tex.lst", c.list);
    EXPECT_EQ(run("tex"), -1) << c.name << "\n" << said;
    EXPECT_EQ(zt::path_exists(dir / "a.bmp"), c.kept != nullptr) << c.name;
    EXPECT_FALSE(zt::path_exists(dir / "b.bmp")) << c.name;
  }
  EXPECT_EQ(run("absent"), -1) << "no list";
}

TEST_F(ZtxDecodeTool, ImagesOutsideTheFileOrGsMemoryAreSkippedAndEntriesOutsideItNotWritten) {
  // The header takes 16 bytes and each table entry 20. Within an entry, offset 8 holds the GS
  // address and offset 16 the data's position in the file.
  std::string z = texture();
  // Image 1's data past the end of the file, image 2's GS address past GS memory.
  const size_t e1 = 16 + 20, e2 = 16 + 40;
  const u32 far = 0x7FFFFFF0u, high = 0x400000u;
  memcpy(&z[e1 + 16], &far, 4);
  memcpy(&z[e2 + 8], &high, 4);
  put("tex.ztx", z);
  put("tex.lst", kHead + "\"big.bmp\",0,8,0,2000,0,100,2,0,0,32,\n\"ok.bmp\",0,8,0,0,0,16,2,0,0,32,\n");
  zt::StderrCapture err;
  // Skipped images do not fail the run: ok.bmp is still written although the upload of its palette
  // was refused.
  EXPECT_EQ(run("tex"), 0);
  const std::string e = err.take();
  EXPECT_NE(e.find("ztxdec: image 1 "), std::string::npos) << e;
  EXPECT_NE(e.find("ztxdec: image 2 "), std::string::npos) << e;
  EXPECT_NE(e.find("ztxdec: host0:big.bmp (100 x 2 at 2000, 0) lies outside GS memory; not written"),
            std::string::npos)
      << e;
  EXPECT_FALSE(zt::path_exists(dir / "big.bmp"));
  EXPECT_TRUE(zt::path_exists(dir / "ok.bmp"));

  // A table that does not fit the file at all.
  std::string t = texture();
  const u32 many = 0x10000000;
  memcpy(&t[8], &many, 4);
  put("tex.ztx", t);
  zt::StderrCapture err2;
  EXPECT_EQ(run("tex"), 0);
  EXPECT_NE(err2.take().find("ztxdec: the image table (268435456 images at 16)"), std::string::npos);
}

TEST_F(ZtxDecodeTool, TheToolRunsItsNamesThenWaitsForCircle) {
  put("tex.ztx", texture());
  put("tex.lst", kHead + "\"one.bmp\",0,8,0,0,0,16,2,0,0,32,\n");
  put("two.ztx", texture());
  put("two.lst", kHead + "\"two.bmp\",0,8,0,0,0,16,2,0,0,32,\n");
  static char arg0[] = "zorvanel1", arg1[] = "tex", arg2[] = "two";
  static char *argv[] = {arg0, arg1, arg2, nullptr};
  main_param_argc = 3;
  main_param_argv = argv;
  // Each of the two names takes two frames, so the message starts after frame 4 and CIRCLE in
  // frame 8 ends it.
  circle_at = 8;
  zt::StdoutCapture out;
  ZtxDecode();
  out.take();
  EXPECT_TRUE(zt::path_exists(dir / "one.bmp"));
  EXPECT_TRUE(zt::path_exists(dir / "two.bmp"));
  EXPECT_EQ(frames, 8) << "a frame per name and its read, then the message until CIRCLE";

  // No names: the message until CIRCLE, nothing read.
  main_param_argc = 1;
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  frames = 0;
  circle_at = 3;
  ZtxDecode();
  EXPECT_EQ(frames, 3);
  circle_at = 0;
}

TEST(ZtxDecodeText, LinesAndNumbers) {
  EXPECT_EQ(ztxdec_nextline("ab"), nullptr);
  EXPECT_EQ(ztxdec_nextline("ab\n"), nullptr) << "nothing after the line feed";
  const char *t = "ab\ncd";
  EXPECT_EQ(ztxdec_nextline(t), t + 3);
  s32 v = -1;
  const char *n = " \t42,7,";
  // Blanks before the number are skipped and the result points behind the comma, here at the 7. A
  // null target steps over a field without storing it.
  EXPECT_EQ(ztxdec_getdec(n, &v), n + 5);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(ztxdec_getdec(n + 5, nullptr), n + 7);
  EXPECT_EQ(ztxdec_getdec("12\n,3", &v), nullptr) << "the comma must be on the line";
  EXPECT_EQ(ztxdec_getdec("12", &v), nullptr);
}

}  // namespace
