// The frame capture: run-length rows, output paths, the hooks and flags of
// each layer kind, the BMP and PIC files of a frame in GS memory with its
// depth file, the layer hooks' choice of actors, shadows and map units,
// and the refusals.
#include "game1/devtools/capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/font.h"
#include "game1/engine/render.h"
#include "game1/engine/thread.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/gs/gs_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "support/temp_dir.h"

namespace {

// The expected messages depend on these two values: the buffer address 0112a000 is ARENA +
// 0x12A000, and the refusal test gets exactly 100000 free bytes by shrinking the arena to 0x12A000
// + 100000.
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;
// A 512 by 448 frame of 32-bit pixels fills 112 GS pages of 8192 bytes, so the depth buffer takes
// pages 0 to 111 and the display starts right behind it at 112 without overlap.
constexpr u32 DISP_PAGE = 112, Z_PAGE = 0;
constexpr char ROOT[] = "host0:/home/zorv/capture/";

// `bytes` is how much of each value is packed and `stride` the distance to the next one, so the
// value count is size / stride. The buffer starts larger than the packed data and is then cut to
// the returned length, which lets whole vectors be compared.
std::vector<u8> rle(const std::vector<u8> &values, u32 bytes, u32 stride) {
  std::vector<u8> out(values.size() * 2 + 16);
  out.resize(capture_rle_for_tests(values.data(), (u32)(values.size() / stride), bytes, stride, out.data()));
  return out;
}

TEST(CaptureRle, RunsAndLiteralsOfOneRow) {
  struct Case {
    const char *name;
    std::vector<u8> values;
    std::vector<u8> expected;
  };
  std::vector<u8> same512(512, 7), distinct129(129), two_at_end = {1, 2, 5, 5}, two_then_one = {5, 5, 9};
  for (int i = 0; i < 129; ++i) distinct129[i] = (u8)i;
  // A literal's count byte is the number of values less one: 127 opens 128 values (0 to 127), and
  // the 129th needs a second literal, count byte 0 and value 128.
  std::vector<u8> literal129 = {127};
  for (int i = 0; i < 128; ++i) literal129.push_back((u8)i);
  literal129.push_back(0);
  literal129.push_back(128);
  // Count bytes above 128 stand for runs of count - 127, so 129 is two values and 255 is 128. A
  // longer run uses the byte 0x80 and a 16-bit count, high byte first: 80 02 00 is 512.
  const Case cases[] = {
      {"512 equal", same512, {0x80, 0x02, 0x00, 7}},
      {"two equal at the end go literal", two_at_end, {3, 1, 2, 5, 5}},
      {"two equal with one after form a run", two_then_one, {129, 5, 0, 9}},
      {"129 different open a second literal", distinct129, literal129},
      {"128 equal in one count byte", std::vector<u8>(128, 3), {255, 3}},
      {"a run then a literal then a run", {4, 4, 4, 1, 2, 2, 2}, {130, 4, 0, 1, 130, 2}},
  };
  for (const Case &c : cases) EXPECT_EQ(rle(c.values, 1, 1), c.expected) << c.name;

  // Colour bytes of 4-byte pixels: the fourth byte is never looked at.
  std::vector<u8> px;
  // The fourth byte changes from pixel to pixel, so the row packs into a single run only if the
  // comparison stops after three bytes.
  for (int i = 0; i < 512; ++i) px.insert(px.end(), {10, 20, 30, (u8)i});
  EXPECT_EQ(rle(px, 3, 4), (std::vector<u8>{0x80, 0x02, 0x00, 10, 20, 30}));
}

// A capture rig: the field state cleared, an arena, a display page and a
// depth page in GS memory, the working folder a fresh one with the capture
// folder in it.
class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    ASSERT_TRUE(cwd.ok());
    // The host0: output paths land below the working folder, so the tree is made inside the
    // temporary one. It goes level by level because mkdir does not create missing parents.
    ASSERT_EQ(mkdir("home", 0755), 0);
    ASSERT_EQ(mkdir("home/zorv", 0755), 0);
    ASSERT_EQ(mkdir("home/zorv/capture", 0755), 0);
    ASSERT_EQ(mkdir("home/zorv/capture/shots", 0755), 0);
    GameResourceInit(ARENA, ARENA_BYTES);
    // Ends a capture that an earlier test may have left before the hooks are cleared below, since
    // ending one can put an earlier frame hook back.
    gefCaptureEnd();
    sGameLoopState &g = GameLoopState;
    g.flags = 0;
    g.frameHook = nullptr;
    g.mapDraw = g.actorDraw = g.shadowDraw = g.unitDraw = nullptr;
    saved_render = sRender;
    sRender.disp_page = DISP_PAGE;
    sRender.z_page = Z_PAGE;
    // Must agree with the format paint() uses for its depth writes.
    sRender.zpsm = PSMZ24;
    DispEnv.extbuf = 0;
    saved_work = WorkEnd;
    WorkEnd = 0x00A80000;
    memset(actor, 0, sizeof actor);
    // An id of -1 marks a map unit as unused; a zeroed unit would have id 0 instead, so memset
    // would not do here.
    for (sMapUnit &u : MapUnit) u.id = -1;
    zglFontDebugMode(0);
    zglFontSetFlags(ZGL_FONT_PRINT);
  }
  // The capture ends first, while its own state still stands. The frame hook is then cleared by
  // hand because gefCaptureEnd leaves a hook alone that is not the capture's, and one test
  // installs such a hook.
  void TearDown() override {
    gefCaptureEnd();
    capture_draws_for_tests(nullptr);
    GameLoopState.frameHook = nullptr;
    GameLoopState.flags = 0;
    sRender = saved_render;
    WorkEnd = saved_work;
    memset(actor, 0, sizeof actor);
    for (sMapUnit &u : MapUnit) u.id = -1;
  }
  // The frame: colour ABGR by pixel, depth word by pixel.
  template <class C, class Z>
  static void paint(C colour, Z depth) {
    // Fills the whole 512 by 448 frame. The buffer width is given in units of 64 pixels, so 8
    // means 512, and a page number times 32 gives the block address, as a GS page holds 32 blocks.
    for (u32 y = 0; y < 448; ++y)
      for (u32 x = 0; x < 512; ++x) {
        gs_pixel_write(PSMCT32, DISP_PAGE * 32, 8, x, y, colour(x, y));
        gs_pixel_write(PSMZ24, Z_PAGE * 32, 8, x, y, depth(x, y));
      }
  }
  // A file that cannot be read comes back as an empty string, so callers check the size before
  // they index into it.
  std::string file(const std::string &rel) {
    bool ok = false;
    const std::string s = zt::read_file(dir / ("home/zorv/capture/" + rel), &ok);
    return ok ? s : std::string();
  }
  bool exists(const std::string &rel) { return zt::path_exists(dir / ("home/zorv/capture/" + rel)); }
  // `dir` has to stay above `cwd`: members are built in declaration order and cwd takes its path
  // from dir. They are destroyed in reverse, so cwd goes before the folder does.
  zt::TempDir dir;
  zt::CwdScope cwd{dir.path()};
  struct sRender saved_render;
  ps2addr saved_work = 0;
};

// BMP header fields are little-endian, so the loop starts at the highest byte. The cast to u8
// keeps bytes from 0x80 up from being sign-extended where char is signed.
u32 le32(const std::string &s, size_t at) {
  u32 v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | (u8)s[at + k];
  return v;
}
// The PIC header and the depth file store the high byte first.
u32 be32(const std::string &s, size_t at) {
  u32 v = 0;
  for (int k = 0; k < 4; ++k) v = v << 8 | (u8)s[at + k];
  return v;
}
f32 be_float(const std::string &s, size_t at) {
  const u32 v = be32(s, at);
  f32 f;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  memcpy(&f, &v, 4);
  return f;
}

// One channel packet's row read back: `n` values of `bytes` bytes.
std::vector<u8> unrle(const std::string &s, size_t &at, u32 n, u32 bytes) {
  // `at` is a reference and ends up just behind the packets read, so successive calls walk through
  // a row's colour, its alpha and then the next row. A packet that overruns the row makes the
  // result longer than n * bytes, which the callers' size checks catch.
  std::vector<u8> out;
  while (out.size() < n * bytes && at < s.size()) {
    const u8 c = (u8)s[at++];
    if (c < 128) {
      out.insert(out.end(), s.begin() + (long)at, s.begin() + (long)(at + (c + 1u) * bytes));
      at += (c + 1u) * bytes;
      continue;
    }
    // Example: 129 gives 2 copies and 255 gives 128. For 128 itself this result is replaced by the
    // 16-bit count that follows.
    u32 count = c - 127u;
    if (c == 128) {
      count = (u32)(u8)s[at] << 8 | (u8)s[at + 1];
      at += 2;
    }
    // The value is stored once and inserted `count` times, so `at` moves past it only after the
    // loop.
    for (u32 i = 0; i < count; ++i) out.insert(out.end(), s.begin() + (long)at, s.begin() + (long)(at + bytes));
    at += bytes;
  }
  return out;
}

TEST_F(Capture, FolderNamesMakeOnePathAndTheLayerNamesTheFile) {
  struct Case {
    const char *folder;
    s32 mode;
    const char *path;
  };
  static const Case cases[] = {
      {"x", 0, "x/px0000.bmp"},          {"/x", 0, "x/px0000.bmp"},          {"x/", 0, "x/px0000.bmp"},
      {"", 0, "px0000.bmp"},             {"x", 0x0203, "x/dd0000.pic"},      {"x", 0x8203, "x/dd0000.pic"},
      {"x", 0x0105, "x/cf0000.pic"},     {"a/b", 0x0800, "a/b/ja0000.pic"},
  };
  // These folders do not exist below the capture folder, yet the capture starts: a missing folder
  // is no reason to refuse at this point and shows up only when a picture is written.
  for (const Case &c : cases) {
    gefCaptureStart(c.folder, c.mode);
    const CaptureInfo i = capture_info_for_tests();
    EXPECT_TRUE(i.running) << c.folder;
    EXPECT_EQ(std::string(i.outpath), std::string(ROOT) + c.path) << c.folder << " " << c.mode;
    // The mode splits at bit 15: 0x8203 gives layer 0x0203 and zpicf 1, while 0x0203 gives the
    // same layer and zpicf 0. The file name is the same for both.
    EXPECT_EQ(i.layer, (u16)(c.mode & 0x7FFF));
    EXPECT_EQ(i.zpicf, (u16)((c.mode >> 15) & 1));
    gefCaptureEnd();
  }
}

TEST_F(Capture, EachKindSetsItsHooksFlagsAndText) {
  struct Case {
    s32 mode;
    GameHook map, actors, shadows, units;
    bool layer_flag, effects, text;
  };
  // Mode 0 leaves the four draw hooks null, the state they also have after a capture. The other
  // modes put gefCaptureNull into every slot except those of the layer being taken: 0x0100 leaves
  // the map slot null, 0x0203 has hooks for actor, shadow and units, 0x0301 one for a unit.
  const Case cases[] = {
      {0x0000, nullptr, nullptr, nullptr, nullptr, false, true, true},
      {0x0100, nullptr, gefCaptureNull, gefCaptureNull, gefCaptureNull, true, false, false},
      {0x0203, gefCaptureNull, gefCaptureActor, gefCaptureShadow, gefCaptureUnit2, true, false, false},
      {0x0301, gefCaptureNull, gefCaptureNull, gefCaptureNull, gefCaptureUnit, true, false, false},
      {0x0800, gefCaptureNull, gefCaptureNull, gefCaptureNull, gefCaptureNull, true, true, false},
      {0x1000, gefCaptureNull, gefCaptureNull, gefCaptureNull, gefCaptureNull, true, false, true},
      {0x0500, gefCaptureNull, gefCaptureNull, gefCaptureNull, gefCaptureNull, true, false, false},
  };
  for (const Case &c : cases) {
    // Both font bits are set before the start, so a cleared bit afterwards must be the capture's
    // doing and a set bit after the end shows that it was restored.
    zglFontSetFlags(ZGL_FONT_PRINT);
    zglFontDebugMode(1);
    gefCaptureStart("shots", c.mode);
    const sGameLoopState &g = GameLoopState;
    EXPECT_EQ(g.mapDraw, c.map) << c.mode;
    EXPECT_EQ(g.actorDraw, c.actors) << c.mode;
    EXPECT_EQ(g.shadowDraw, c.shadows) << c.mode;
    EXPECT_EQ(g.unitDraw, c.units) << c.mode;
    EXPECT_EQ((g.flags & GAME_FLAG_LAYER_CAPTURE) != 0, c.layer_flag) << c.mode;
    // The effects column is true where the menu flag stays clear.
    EXPECT_EQ((g.flags & GAME_FLAG_MENU_OPEN) == 0, c.effects) << "effect schedulers " << c.mode;
    EXPECT_EQ((zglFontGetFlags() & 1) != 0, c.text) << c.mode;
    EXPECT_EQ(zglFontGetFlags() & 2, 0u) << c.mode;
    gefCaptureEnd();
    EXPECT_EQ(g.mapDraw, nullptr);
    EXPECT_EQ(g.actorDraw, nullptr);
    EXPECT_EQ(g.shadowDraw, nullptr);
    EXPECT_EQ(g.unitDraw, nullptr);
    EXPECT_EQ(g.flags & (GAME_FLAG_LAYER_CAPTURE | GAME_FLAG_MENU_OPEN), 0u);
    EXPECT_EQ(zglFontGetFlags() & 3, 3u) << "text and the debug text as they were";
  }
  // The same round trip with debug text off beforehand: the end must bring back the saved state,
  // not simply switch debug text on.
  zglFontDebugMode(0);
  gefCaptureStart("shots", 0x0100);
  gefCaptureEnd();
  EXPECT_EQ(zglFontGetFlags() & 3, (u32)ZGL_FONT_PRINT) << "the debug text stays off";
}

TEST_F(Capture, EndWithoutACaptureRestoresHooksFlagsAndTextButKeepsAnotherFrameHook) {
  sGameLoopState &g = GameLoopState;
  g.mapDraw = g.actorDraw = g.shadowDraw = g.unitDraw = gefCaptureNull;
  // GAME_FLAG_DRAW is there to show that the end clears just the two flags a capture sets and
  // leaves other bits as they are.
  g.flags = GAME_FLAG_LAYER_CAPTURE | GAME_FLAG_MENU_OPEN | GAME_FLAG_DRAW;
  // Static, because a lambda that captures nothing is needed for conversion to a plain hook
  // pointer, and it can still reach a static local.
  static int other_calls;
  other_calls = 0;
  auto other = [](s32) { ++other_calls; };
  g.frameHook = other;
  zglFontSetFlags(0);
  gefCaptureEnd();
  EXPECT_EQ(g.mapDraw, nullptr);
  EXPECT_EQ(g.unitDraw, nullptr);
  EXPECT_EQ(g.flags, (u32)GAME_FLAG_DRAW);
  EXPECT_EQ(zglFontGetFlags() & 3, (u32)ZGL_FONT_PRINT) << "text on; the engine's debug text left alone";
  EXPECT_EQ(g.frameHook, (void (*)(s32))other) << "not ours to take away";
  EXPECT_EQ(other_calls, 0);
}

TEST_F(Capture, TheEarlierFrameHookRunsAfterOursAndComesBackAtTheEnd) {
  static std::vector<s32> seen;
  seen.clear();
  auto earlier = [](s32 t) { seen.push_back(t); };
  GameLoopState.frameHook = earlier;
  gefCaptureStart("missing", 0);  // no such folder: nothing is written
  ASSERT_NE(GameLoopState.frameHook, (void (*)(s32))earlier);
  // The current frame hook is now the capture's own. Saving it as the earlier one would make the
  // hook call itself without end.
  gefCaptureStart("missing", 0x0203);  // again: the first earlier hook kept
  for (s32 t : {2, 3, 4, 5}) GameLoopState.frameHook(t);
  gefCaptureEnd();
  EXPECT_EQ(GameLoopState.frameHook, (void (*)(s32))earlier);
  // The earlier hook also sees the start and the end of a capture: 0 for each of the two starts,
  // then the four frames' own values, then 1 for the end.
  EXPECT_EQ(seen, (std::vector<s32>{0, 0, 2, 3, 4, 5, 1}));
}

TEST_F(Capture, ModeZeroWritesOneBmpAFrameOfThePictureOnDisplay) {
  // Red follows x, green follows y and blue is x ^ y, so swapped channels, a flipped picture or a
  // wrong row length show up in the sampled pixels.
  paint([](u32 x, u32 y) { return 0x80000000u | (x & 0xFF) | (y & 0xFF) << 8 | ((x ^ y) & 0xFF) << 16; },
        [](u32, u32) { return 0u; });
  zt::StdoutCapture out;
  gefCaptureStart("shots", 0);
  GameLoopState.frameHook(5);
  GameLoopState.frameHook(5);
  const std::string said = out.take();
  EXPECT_NE(said.find("CaptureBuffer:0112a000"), std::string::npos) << said;
  EXPECT_NE(said.find(" bmp:host0:/home/zorv/capture/shots/px0000.bmp\n"), std::string::npos) << said;
  EXPECT_NE(said.find(" bmp:host0:/home/zorv/capture/shots/px0001.bmp\n"), std::string::npos) << said;
  EXPECT_FALSE(exists("shots/px0002.bmp"));
  for (const char *name : {"shots/px0000.bmp", "shots/px0001.bmp"}) {
    const std::string b = file(name);
    // 54 header bytes, 512 * 448 * 3 = 688128 pixel bytes and 2 bytes behind them make 688184. The
    // size field below says 688182, without those last two.
    ASSERT_EQ(b.size(), 688184u) << name;
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), 688182u);
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 512u);
    EXPECT_EQ(le32(b, 22), 448u);
    // Two 16-bit fields read as one word: 1 plane in the low half and 24 bits per pixel in the
    // high half.
    EXPECT_EQ(le32(b, 26), 1u | 24u << 16);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), 688128u);
    // The length is passed explicitly because the first byte is zero and would otherwise end the
    // string.
    EXPECT_EQ(b.substr(688182), std::string("\x00\x01", 2));
    // Bottom row first, blue, green, red: what the display page holds.
    for (u32 y : {0u, 1u, 200u, 447u})
      for (u32 x : {0u, 3u, 300u, 511u}) {
        // Row y of the screen is row 447 - y of the file. A row is 512 * 3 = 1536 bytes, already a
        // multiple of four, so there is no padding; pixel (0,0) is at 54 + 447 * 1536 = 686646.
        const size_t at = 54 + (size_t)(447 - y) * 1536 + x * 3;
        const u32 c = gs_pixel_read(PSMCT32, DISP_PAGE * 32, 8, x, y);
        EXPECT_EQ((u8)b[at], (u8)(c >> 16)) << x << "," << y;
        EXPECT_EQ((u8)b[at + 1], (u8)(c >> 8)) << x << "," << y;
        EXPECT_EQ((u8)b[at + 2], (u8)c) << x << "," << y;
      }
  }
}

TEST_F(Capture, ThePicHoldsColourAlphaByCoverAndTheDepthFileItsInvertedDepth) {
  // Left quarter: opaque frame alpha; second: half alpha, with depth;
  // third: half alpha, no depth, coloured; right: half alpha, black.
  auto colour = [](u32 x, u32 y) -> u32 {
    if (x >= 384) return 0x40000000u;
    // x / 128 * 40 gives blue 0, 40 and 80 in the first three quarters, and green is 0x33
    // throughout, so the third quarter is coloured in every row.
    return (x < 128 ? 0x80000000u : 0x40000000u) | (y & 0xFF) | 0x3300u | (x / 128 * 40) << 16;
  };
  auto depth = [](u32 x, u32 y) -> u32 { return x >= 128 && x < 256 ? 0x1000u + y : x < 128 ? 0xFFFFFFu : 0u; };
  paint(colour, depth);
  zt::StdoutCapture out;
  gefCaptureStart("shots", 0x0203);
  GameLoopState.frameHook(5);
  const std::string said = out.take();
  EXPECT_NE(said.find(" pic:host0:/home/zorv/capture/shots/dd0000.pic\n"), std::string::npos) << said;
  EXPECT_NE(said.find("zpic:host0:/home/zorv/capture/shots/dd0000.zpic\n"), std::string::npos) << said;
  // The range comes from the second quarter alone: 0x1000 + 0 up to 0x1000 + 447 = 0x11BF. The
  // 0xFFFFFF of the first quarter and the zeros of the right half are left out.
  EXPECT_NE(said.find("zmm:001000-0011bf\n"), std::string::npos) << "only depths neither 0 nor full\n" << said;

  const std::string p = file("shots/dd0000.pic");
  ASSERT_GT(p.size(), 112u);
  EXPECT_EQ(be32(p, 0), 0x5380F634u);
  EXPECT_FLOAT_EQ(be_float(p, 4), 2.62f);
  EXPECT_EQ(p.substr(88, 4), "PICT");
  EXPECT_EQ(be32(p, 92), 512u << 16 | 448u);
  EXPECT_FLOAT_EQ(be_float(p, 96), 1.0f);
  EXPECT_EQ(be32(p, 100), 3u << 16);
  EXPECT_EQ(be32(p, 104), 0x010802E0u);
  EXPECT_EQ(be32(p, 108), 0x00080210u);
  // The header ends with the packet word at 108, so the rows start at 112.
  size_t at = 112;
  for (u32 y = 0; y < 448; ++y) {
    // The order of the two declarators matters: the first is fully evaluated before the second, so
    // the colour packets are consumed before the alpha packets that follow them.
    const std::vector<u8> rgb = unrle(p, at, 512, 3), a = unrle(p, at, 512, 1);
    ASSERT_EQ(rgb.size(), 512u * 3) << y;
    ASSERT_EQ(a.size(), 512u) << y;
    // The sampled columns lie on both sides of each quarter's edge, where an error of one pixel
    // would show.
    for (u32 x : {0u, 127u, 128u, 255u, 256u, 383u, 384u, 511u}) {
      const u32 c = colour(x, y);
      ASSERT_EQ(rgb[3 * x], (u8)c) << x << "," << y;
      ASSERT_EQ(rgb[3 * x + 1], (u8)(c >> 8)) << x << "," << y;
      ASSERT_EQ(rgb[3 * x + 2], (u8)(c >> 16)) << x << "," << y;
      const bool covered = x < 256;  // opaque frame alpha, or a depth
      ASSERT_EQ(a[x], covered ? 255 : 0x80) << x << "," << y;
    }
  }
  EXPECT_EQ(at, p.size()) << "nothing after the last row";

  const std::string z = file("shots/dd0000.zpic");
  ASSERT_EQ(z.size(), (size_t)CAPTURE_DEPTH_BYTES);
  for (u32 y : {0u, 100u, 447u})
    for (u32 x : {0u, 130u, 300u}) {
      // Example: at (130, 100) the depth is 0x1064 = 4196 and the file holds 16777215 - 4196 =
      // 16773019. A 24-bit integer fits a float exactly, so exact comparison is right. Rows run
      // from the top down, unlike the BMP.
      const f32 want = (f32)(0xFFFFFF - (depth(x, y) & 0xFFFFFF));
      EXPECT_EQ(be_float(z, ((size_t)y * 512 + x) * 4), want) << x << "," << y;
    }

  // The alpha switch counts coloured pixels as covered; 0x8203 writes no
  // depth file.
  gefCaptureEnd();
  GameLoopState.flags |= GAME_FLAG_CAPTURE_ALPHA;
  zt::StdoutCapture out2;
  // The new start counts from 0 again, so this picture replaces dd0000.pic of the first capture.
  gefCaptureStart("shots", 0x8203);
  GameLoopState.frameHook(5);
  const std::string said2 = out2.take();
  EXPECT_EQ(said2.find("zpic:"), std::string::npos) << said2;
  EXPECT_EQ(said2.find("zmm:"), std::string::npos) << said2;
  // The first capture's depth file is still in the folder, so a file of full size is accepted
  // here; the two checks of the printed text are what tell that this capture wrote none.
  EXPECT_FALSE(exists("shots/dd0000.zpic") && file("shots/dd0000.zpic").size() != CAPTURE_DEPTH_BYTES);
  const std::string p2 = file("shots/dd0000.pic");
  at = 112;
  // The colours are read just to move `at` on to the first row's alpha.
  unrle(p2, at, 512, 3);
  const std::vector<u8> a2 = unrle(p2, at, 512, 1);
  ASSERT_EQ(a2.size(), 512u);
  // Column 300 has half alpha and depth 0 and was 0x80 in the first picture; only its colour
  // covers it now.
  EXPECT_EQ(a2[300], 255) << "coloured, so covered";
  EXPECT_EQ(a2[400], 0x80) << "black stays uncovered";
}

TEST_F(Capture, TheActorLayerDrawsItsActorTheChildrenItsShadowAndItsUnits) {
  static std::vector<int> drawn, shadows, units;
  drawn.clear(), shadows.clear(), units.clear();
  // The lambdas record array indexes, found by pointer subtraction, so the lists below can be read
  // against the setup.
  static const CaptureDraws d = {[](sActor *a) { drawn.push_back((int)(a - actor)); },
                                 [](sActor *a) -> s32 {
                                   shadows.push_back((int)(a - actor));
                                   return 0;
                                 },
                                 [](sMapUnit *u) { units.push_back((int)(u - MapUnit)); }};
  capture_draws_for_tests(&d);
  // Two families: actor 3 with children 5 and 6, the latter hidden, and actor 7 with child 9. All
  // five carry the shadow flag, so flags alone cannot explain which shadows are drawn.
  for (int i : {3, 5, 6, 7, 9}) actor[i].id = (u16)(0x100 + i), actor[i].flags = ACT_F_SHADOW;
  actor[5].parent = &actor[3];
  actor[6].parent = &actor[3];
  actor[6].flags |= ACT_F_HIDDEN;
  actor[9].parent = &actor[7];
  MapUnit[2].id = 0x10, MapUnit[2].parent = &actor[3];
  MapUnit[4].id = 0x11, MapUnit[4].parent = &actor[7];
  // Belongs to the captured actor but has the unused id, so it must be skipped.
  MapUnit[6].id = -1, MapUnit[6].parent = &actor[3];
  MapUnit[8].id = 0x12, MapUnit[8].parent = &actor[3];
  actor[3].pre_draw = ACT_filterZovu;
  actor[3].filter[3] = 0.5f;
  // The low byte picks the actor: 0x0203 takes actor 3.
  gefCaptureStart("shots", 0x0203);
  GameLoopState.actorDraw();
  GameLoopState.shadowDraw();
  GameLoopState.unitDraw();
  EXPECT_EQ(drawn, (std::vector<int>{3, 5})) << "the actor and its shown child";
  // Child 5 is drawn and has the shadow flag too, yet the shadow hook draws the chosen actor's
  // shadow alone.
  EXPECT_EQ(shadows, (std::vector<int>{3}));
  EXPECT_EQ(units, (std::vector<int>{2, 8}));
  const CaptureInfo i = capture_info_for_tests();
  EXPECT_EQ(i.alpha, 0) << "the last drawn actor, 5, has no transparency of its own";
  // An id of 0 takes child 5 out of the drawing, which makes actor 3 the last one drawn, and its
  // filter then decides the reported alpha.
  actor[5].id = 0;
  GameLoopState.actorDraw();
  EXPECT_EQ(capture_info_for_tests().alpha, 1) << "the enemy-species filter";
  // The filter value 0.5 is reported as 64, which is half of 128.
  EXPECT_EQ(capture_info_for_tests().transparency, 64);

  gefCaptureEnd();
  units.clear();
  gefCaptureStart("shots", 0x0304);
  // Without a parent the unit can be chosen by its index alone, here the low byte 4 of 0x0304;
  // units 2 and 8 are in use and still left out.
  MapUnit[4].parent = nullptr;
  GameLoopState.unitDraw();
  EXPECT_EQ(units, (std::vector<int>{4})) << "map unit 4 alone";
}

TEST_F(Capture, RefusalsAreToldAndNothingIsWrittenPastThem) {
  // A folder too long for the output path.
  const std::string long_name(300, 'f');
  {
    zt::StderrCapture err;
    gefCaptureStart(long_name.c_str(), 0);
    const std::string e = err.take();
    EXPECT_NE(e.find("makes an output path longer than 255 bytes; no capture"), std::string::npos) << e;
    EXPECT_FALSE(capture_info_for_tests().running);
    // The refusal comes before any hook is installed, so there is nothing to undo.
    EXPECT_EQ(GameLoopState.frameHook, nullptr);
  }
  // An arena too small for a picture.
  GameResourceInit(ARENA, 0x12A000 + 100000);
  {
    zt::StderrCapture err;
    gefCaptureStart("shots", 0x0203);
    const std::string e = err.take();
    EXPECT_NE(e.find("capture: the resource arena has 100000 bytes free, a picture needs 921088; no capture"),
              std::string::npos)
        << e;
    EXPECT_FALSE(capture_info_for_tests().running);
    EXPECT_EQ(GameLoopState.actorDraw, nullptr);
  }
  // Without the full arena the next two parts would be refused for lack of space before they
  // reached their own failures.
  GameResourceInit(ARENA, ARENA_BYTES);
  // A missing capture folder: nothing written, the counter goes on, said once.
  {
    zt::StderrCapture err;
    gefCaptureStart("absent", 0);
    for (int i = 0; i < 12; ++i) GameLoopState.frameHook(5);
    const std::string e = err.take();
    EXPECT_EQ(zt::occurrences(e, "cannot be created (is there a capture folder?)"), 1u) << e;
    // The path names the next picture: pictures 0 to 11 were tried, so it stands at 12.
    EXPECT_EQ(std::string(capture_info_for_tests().outpath), std::string(ROOT) + "absent/px0012.bmp");
    EXPECT_FALSE(exists("absent"));
  }
  // A full file system: the write fails, the capture stops, no file is left.
  ASSERT_EQ(symlink("/dev/full", (dir / "home/zorv/capture/shots/px0000.bmp").c_str()), 0);
  {
    // The link opens like a file but every write to /dev/full fails for lack of space, so this
    // reaches the write error and not the creation error above.
    zt::StderrCapture err;
    gefCaptureStart("shots", 0);
    GameLoopState.frameHook(5);
    const std::string e = err.take();
    EXPECT_NE(e.find("capture: writing host0:/home/zorv/capture/shots/px0000.bmp failed"), std::string::npos) << e;
    EXPECT_FALSE(capture_info_for_tests().running);
    EXPECT_EQ(GameLoopState.frameHook, nullptr);
    // The link itself has to be gone; while it existed, its target would make the path exist.
    EXPECT_FALSE(exists("shots/px0000.bmp"));
  }
}

TEST_F(Capture, TheCounterCarriesAndStopsAtTenThousandPictures) {
  zt::StdoutCapture out;
  // A missing folder lets the counter run through thousands of frames without writing pictures.
  gefCaptureStart("absent", 0);
  zt::StderrCapture err;
  for (int i = 0; i < 999; ++i) GameLoopState.frameHook(5);
  EXPECT_EQ(std::string(capture_info_for_tests().outpath), std::string(ROOT) + "absent/px0999.bmp");
  GameLoopState.frameHook(5);
  EXPECT_EQ(std::string(capture_info_for_tests().outpath), std::string(ROOT) + "absent/px1000.bmp");
  // 8999 more frames after the first 1000 bring the name to px9999, the last that fits four
  // digits.
  for (int i = 1000; i < 9999; ++i) GameLoopState.frameHook(5);
  EXPECT_EQ(std::string(capture_info_for_tests().outpath), std::string(ROOT) + "absent/px9999.bmp");
  EXPECT_TRUE(capture_info_for_tests().running);
  // This is frame 10000, which uses up px9999; the capture then ends itself and takes its hook
  // away.
  GameLoopState.frameHook(5);
  const std::string e = err.take();
  EXPECT_NE(e.find("capture: 10000 pictures; the capture stops"), std::string::npos) << e;
  EXPECT_FALSE(capture_info_for_tests().running);
  EXPECT_EQ(GameLoopState.frameHook, nullptr);
}

}  // namespace
