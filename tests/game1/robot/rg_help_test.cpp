// The help screen over fixture picture packs, with scripted pads: the topic
// grid, the fade, and the pictures its painter queues.
#include "game1/robot/rg_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/zrg_paint2d.h"
#include "support/game1_sounds.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "support/robot_files.h"
#include "support/ztx.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kDt = 1.0f / 30;
// Both fixtures below lay the data heap here: 2 MB, from 0x01100000 up to 0x01300000.
constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00200000u;

// The packs' pictures as the screen names them; "help_02_03_low.bxx" is not
// on the disc and "03_02_01" is missing from its pack.
struct Range {
  const char *pack, *prefix;
  // Both ends are included: 01_03_ with 11 to 18 stands for eight pictures, 01_03_11 to 01_03_18.
  int first, last;
};
// Row order matters, because a pack's number is its position in this table and the number sets the
// blue of its image.
const Range kRanges[] = {
    {"help_01_01.bxx", "01_01_", 1, 2},       {"help_01_02.bxx", "01_02_", 1, 2},
    {"help_01_03_high.bxx", "01_03_", 11, 18}, {"help_01_03_high2.bxx", "01_03_", 19, 22},
    {"help_01_03_low.bxx", "01_03_", 1, 4},    {"help_01_03_mid.bxx", "01_03_", 5, 9},
    {"help_02_03_high.bxx", "02_03_", 20, 22}, {"help_02_03_low2.bxx", "02_03_", 5, 8},
    {"help_02_03_mid.bxx", "02_03_", 10, 15},  {"help_02_03_mid2.bxx", "02_03_", 16, 17},
    {"help_03_01.bxx", "03_01_", 1, 4},        {"help_03_02.bxx", "03_02_", 7, 7},
    {"help_03_03_high.bxx", "03_03_", 10, 17}, {"help_03_03_high2.bxx", "03_03_", 20, 22},
    {"help_03_03_low.bxx", "03_03_", 1, 9},
};

// Every pack carries a real 8-bit image at the texture base with its own
// 256-colour table: texel (u, v) has colour index u / 32 + 16 (v / 32), and
// the pack's number shows in the blue of its colours. The help screen's
// windows look through 512 x 160 of the first two packs' images.
constexpr u32 kTexArea = 0x3800 * 64, kPaletteBlock = 0x3C0;

// The low four bits of the index give red, the high four give green and the pack gives blue. Each
// is a step of 16 plus 8, so index 19 of pack 2 has red 56, green 24 and blue 40. Blue repeats
// after 16 packs.
u32 pack_colour(int pack, u32 index) {
  return 0x80000000u | ((index % 16) * 16 + 8) | ((index / 16) * 16 + 8) << 8 | (u32)((pack % 16) * 16 + 8) << 16;
}

std::string pack_image(int pack, u32 w, u32 h) {
  // The largest image is 512 x 448, whose last texel has index 15 + 16 * 13 = 223, so the byte
  // does not wrap.
  std::vector<u8> texels(w * h);
  for (u32 v = 0; v < h; ++v)
    for (u32 u = 0; u < w; ++u) texels[u + w * v] = (u8)(u / 32 + 16 * (v / 32));
  std::vector<u32> colours(256);
  for (u32 i = 0; i < 256; ++i) colours[i] = pack_colour(pack, i);
  return zt::ztx_file({zt::ztx_indexed(zt::ZTX_PSMT8, kTexArea, 0x3800, w / 64, w, h, texels),
                       zt::ztx_palette(kTexArea, kTexArea + kPaletteBlock * 64, colours)});
}

// The packs in the order their numbers are given.
std::vector<std::string> pack_names() {
  std::vector<std::string> n;
  for (const Range &r : kRanges)
    if (std::find(n.begin(), n.end(), r.pack) == n.end()) n.push_back(r.pack);
  // These three follow the 15 packs of the table and get the numbers 15, 16 and 17.
  for (const char *extra : {"help_02_03_09.bxx", "help_bg_grad.bxx", "help_bg_pad.bxx"}) n.push_back(extra);
  return n;
}

int pack_number(const std::string &name) {
  const std::vector<std::string> n = pack_names();
  // A name that is not in the list yields the list's length, not a negative number.
  return (int)(std::find(n.begin(), n.end(), name) - n.begin());
}

std::vector<zt::ArcFile> files() {
  std::map<std::string, std::vector<zt::BxxPicture>> packs;
  // The running number becomes the picture's height, so the 65 pictures of the table are 1 to 65
  // texels high and all fit the 128-texel images.
  int serial = 1;
  for (const Range &r : kRanges)
    for (int i = r.first; i <= r.last; ++i) {
      char name[16];
      snprintf(name, sizeof name, "%s%02d", r.prefix, i);
      packs[r.pack].push_back({name, 8, 0, 0, 16, serial++});
    }
  packs["help_02_03_09.bxx"] = {{"02_03_09_", 8, 0, 0, 16, 200}};
  packs["help_bg_grad.bxx"] = {{"bg_grad", 8, 0, 0, 512, 448}};
  packs["help_bg_pad.bxx"] = {{"bg_ctrlr", 8, 0, 0, 512, 64}};
  std::vector<zt::ArcFile> out;
  for (const auto &[pack, pics] : packs) {
    u32 w = 128, h = 128;  // the pictures' own texels
    // The headers show 432 x 160 windows, some starting 80 texels in, and 80 + 432 needs the full
    // 512.
    if (pack == "help_01_01.bxx" || pack == "help_01_02.bxx") w = 512, h = 160;
    // Its picture is 200 texels high, more than the usual 128.
    if (pack == "help_02_03_09.bxx") h = 256;
    if (pack == "help_bg_grad.bxx") w = 512, h = 448;
    if (pack == "help_bg_pad.bxx") w = 512, h = 64;
    // The map walks the packs by name, which is not the order of their numbers, so the number is
    // looked up.
    const std::string image = pack_image(pack_number(pack), w, h);
    out.push_back(zt::robot_file(pack, zt::bxx_pack_palette(pics, image, (int)w / 64, (int)h, kPaletteBlock)));
  }
  return out;
}

void press(u16 buttons) {
  sPadButtons &w = PadData[0].word1;
  // All three states are set alike, so the screen sees the button whichever of them it reads. They
  // stay set until the next call.
  w.held = w.pressed = w.repeat = buttons;
}

// Drives the help screen by scripted frames. The disc image is built once for the suite, while the
// heaps, the pads, the sound log and the screen itself start over for each test.
class RgHelpTest : public robot_rig::RobotHeaps {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RobotHeaps::SetUp();
    // The packs' images need room, and console addresses for their uploads.
    ASSERT_TRUE(zt::console_windows());
    // The data heap moves after the base class has set up its heaps and before CreateRgHelp loads
    // packs into it. Moving it later would wipe the list of live blocks.
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_start();
    help = CreateRgHelp();
    ASSERT_NE(help, nullptr);
    // Reading the sound log also empties it, so tests see only the sounds they cause.
    zt::system_sounds();
  }
  void TearDown() override {
    // The screen can be null here when SetUp stopped at an assertion.
    if (help) DisposeRgHelp(help);
    zt::system_sounds_stop();
    RobotHeaps::TearDown();
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every pack released";
  }
  // One frame with the buttons pressed; the draw job empties the painter.
  void frame(u16 buttons = 0) {
    // The pad must be set before time passes, since that step reads it; drawing then shows the new
    // state.
    press(buttons);
    RgHelpPassTime(help, kDt);
    RgHelpDisp(help);
    RgDrawJob(InstanceOfRgDraw());
  }
  RgHelp *help = nullptr;
};

TEST_F(RgHelpTest, MissingPacksAndPicturesAreWarnedOncePerPicture) {
  for (int i : {25, 26, 27, 28, 46}) EXPECT_EQ(help->m_apPic[i], nullptr) << i;
  for (int i : {0, 13, 33, 45, 59, 60, 61}) ASSERT_NE(help->m_apPic[i], nullptr) << i;
  EXPECT_STREQ(help->m_apPic[33]->m_szName, "02_03_09_");
  EXPECT_STREQ(help->m_apPic[61]->m_szName, "bg_ctrlr");
  // SetUp already loaded the screen once, so it is built again after clearing the log to count the
  // reports of exactly one load.
  DisposeRgHelp(help);
  rg_report_reset_for_tests();
  help = CreateRgHelp();
  EXPECT_EQ(rg_report_count(), 4 + 1 + 1) << "four pictures of the missing pack, one missing picture, the file read";
  EXPECT_STREQ(rg_report_last(), "'03_02_01' pic is not exist in 'help_03_02.bxx'");
  frame(ZGL_PAD_RIGHT);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(help->m_nCursor, 2) << "the screen still works";
}

TEST_F(RgHelpTest, CursorMovesOneTable) {
  // Neighbours do not follow from one fixed step: up leads from 4 to 0 but from 9 to 7. With
  // several buttons down, right or circle goes before left, left before down and down before up. A
  // direction without a neighbour keeps the cursor in place, silently.
  static const struct {
    int from;
    u16 buttons;
    int to;
    bool sound;
  } cases[] = {
      {0, ZGL_PAD_UP, 0, false},
      {13, ZGL_PAD_DOWN, 13, false},
      {3, ZGL_PAD_RIGHT, 4, true},
      {3, ZGL_PAD_CIRCLE, 4, true},
      {4, ZGL_PAD_UP, 0, true},
      {9, ZGL_PAD_UP, 7, true},
      {15, ZGL_PAD_RIGHT, 15, false},
      {5, ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_RIGHT, 6, true},
      {5, ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_LEFT, 4, true},
      {5, ZGL_PAD_UP | ZGL_PAD_DOWN, 8, true},
      {13, ZGL_PAD_UP | ZGL_PAD_DOWN, 13, false},  // down's -1 wins over up
      {5, ZGL_PAD_LEFT | ZGL_PAD_CIRCLE, 6, true},
  };
  for (const auto &c : cases) {
    // Setting the cursor directly keeps each row independent of the one before.
    help->m_nCursor = c.from;
    frame(c.buttons);
    EXPECT_EQ(help->m_nCursor, c.to) << "from " << c.from << " buttons " << std::hex << c.buttons;
    EXPECT_EQ(zt::system_sounds(), c.sound ? std::vector<s32>{3} : std::vector<s32>{}) << "from " << c.from;
  }
  EXPECT_EQ(help->m_nState, 0);
}

TEST_F(RgHelpTest, CrossFadesOutInHalfASecondThenEnds) {
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(help->m_nState, 1);
  EXPECT_EQ(zt::system_sounds(), (std::vector<s32>{2}));
  // The press only switches the state; the colour first drops on a later frame.
  EXPECT_EQ(help->m_anColor[0], 128) << "the fade starts at full colour";
  int frames = 0, last = 128;
  while (help->m_nState == 1 && frames < 100) {
    // Right stays pressed through the fade, which gives the cursor check after the loop its
    // meaning.
    frame(ZGL_PAD_RIGHT);
    ++frames;
    EXPECT_LE(help->m_anColor[0], last);
    last = help->m_anColor[0];
    EXPECT_EQ(RgHelpIsEnd(help), 0);
  }
  // With a tolerance of one frame at 30 per second, 14 to 16 frames pass.
  EXPECT_NEAR(frames * kDt, 0.5f, kDt + 1e-4) << "about half a second";
  EXPECT_EQ(help->m_anColor[3], 0);
  EXPECT_EQ(help->m_nCursor, 0) << "no browsing while fading";
  // The frame that finishes the fade does not yet report the end, as the last check in the loop
  // shows. It takes one more.
  frame();
  EXPECT_EQ(RgHelpIsEnd(help), 1);
  // Called without the draw job, which would empty the queue and make the count prove nothing.
  RgHelpDisp(help);
  EXPECT_EQ(help->m_pPaint->m_uReqNum, 0u) << "nothing drawn once done";
}

TEST_F(RgHelpTest, ThePageIsQueuedFromThePictureTable) {
  struct Want {
    int pic;
    s32 x, y, w, h;
    u32 shape;
    s32 color0, color3;
    bool uv;
  };
  // Draws one topic without passing time, so the cursor and blink stay as set, and copies the
  // requests before the draw job clears them. A request whose picture is not in the screen's table
  // gets -1.
  auto queued = [&](int topic, f32 blink) {
    help->m_nCursor = topic;
    help->m_fBlink = blink;
    RgHelpDisp(help);
    std::vector<Want> got;
    for (u32 i = 0; i < help->m_pPaint->m_uReqNum; ++i) {
      const ZrgPaint2DReq &r = help->m_pPaint->m_aReq[i];
      int pic = -1;
      for (int k = 0; k < RG_HELP_PICS; ++k)
        if (r.m_pPic && r.m_pPic == help->m_apPic[k]) pic = k;
      got.push_back({pic, r.m_anPos[0], r.m_anPos[1], r.m_anPos[2], r.m_anPos[3], r.m_uShape, r.m_anColor[0],
                     r.m_anColor[3], r.m_uUVFlag == 3});
    }
    RgDrawJob(InstanceOfRgDraw());
    return got;
  };
  const std::vector<Want> topic0 = queued(0, 0.0f);
  const std::vector<Want> want0 = {
      {60, 0, 16, 0, 0, 32, 128, 127, false},    {61, 0, 400, 0, 0, 32, 128, 127, false},
      {13, 8, -16, 0, 0, 32, 100, 99, false},    // label at level 100; description 25 is missing
      {58, 0, 360, 0, 0, 32, 100, 99, false},    {45, 0, 360, 0, 0, 32, 128, 127, false},
      {0, 8, -16, 432, 160, 0, 128, 127, true},  {2, 8, -16, 432, 160, 0, 128, 127, true},
      {1, 72, 18, 432, 160, 0, 128, 127, true},  {3, 72, 18, 432, 160, 0, 128, 127, true},
  };
  // Stops at a wrong count, so the loop below cannot index past the end of the queue.
  ASSERT_EQ(topic0.size(), want0.size());
  for (size_t i = 0; i < want0.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(topic0[i].pic, want0[i].pic);
    EXPECT_EQ(topic0[i].x, want0[i].x);
    EXPECT_EQ(topic0[i].y, want0[i].y);
    EXPECT_EQ(topic0[i].w, want0[i].w);
    EXPECT_EQ(topic0[i].h, want0[i].h);
    EXPECT_EQ(topic0[i].shape, want0[i].shape);
    EXPECT_EQ(topic0[i].color0, want0[i].color0);
    EXPECT_EQ(topic0[i].color3, want0[i].color3);
    EXPECT_EQ(topic0[i].uv, want0[i].uv);
  }
  EXPECT_EQ(help->m_pPaint->m_uReqNum, 0u) << "the draw job emptied the painter";

  auto pics = [](const std::vector<Want> &w) {
    std::vector<int> p;
    // Skips the two background pictures and the last four, the headers: of topic 0's nine
    // requests, 2 to 4 remain. Adding 4 to i, rather than subtracting it from the unsigned size,
    // keeps a short list from wrapping round.
    for (size_t i = 2; i + 4 < w.size(); ++i) p.push_back(w[i].pic);  // between background and headers
    return p;
  };
  // The blink time picks the pictures: at 0.5 topic 10 shows 36 and 49, at 1.5 it shows 37 and 50,
  // the latter queued twice.
  EXPECT_EQ(pics(queued(10, 0.5f)), (std::vector<int>{5, 36, 49, 42}));
  EXPECT_EQ(pics(queued(10, 1.5f)), (std::vector<int>{5, 37, 50, 50, 42})) << "the second half adds 50";
  const std::vector<Want> t14 = queued(14, 0.0f);
  // Label, description, illustration and caption are all present here. Topic 0 has one request
  // fewer, since a missing picture is skipped and not queued empty.
  EXPECT_EQ(pics(t14), (std::vector<int>{11, 23, 56, 45}));
  EXPECT_EQ(t14[2].x, -8);
  EXPECT_EQ(t14[2].y, 18);
  EXPECT_EQ(pics(queued(8, 1.0f)), (std::vector<int>{21, 34, 47, 43}));
}

}  // namespace

// ---- The page on the screen: the help screen's painter through the model
// renderer's direct sends and the software GS, pixels read back.

namespace {

// Draws the same screen down to pixels. Unlike the fixture above, it sets up both heaps and the
// singletons itself, and passes no time, so colours and cursor stay as a test sets them.
class RgHelpPixels : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    disc_ = zt_cd::disc_image(files());
  }
  static inline std::string disc_;
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    zt_cd::boot_cd(disc_);
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    // Forgets singletons of earlier tests, whose memory belonged to the heaps before they were
    // laid out again.
    RgSingletonIDClear();
    memset(PadData, 0, sizeof PadData);
    ASSERT_NE(RgDrawGetStudio(InstanceOfRgDraw(), 0), nullptr);
    help = CreateRgHelp();
    ASSERT_NE(help, nullptr);
  }
  void TearDown() override {
    // The screen goes before the singletons, and both heaps must then be empty.
    if (help) DisposeRgHelp(help);
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr);
  }
  void frame() {
    RgHelpDisp(help);
    RgDrawJob(InstanceOfRgDraw());
    zt::nml_pixels_step();
  }
  u32 px(u32 x, u32 y) { return zt::nml_screen_pixel(sRender.draw_page, x, y); }
  // The number of the pack a picture of the screen came from.
  int pack_of(int pic) const {
    // Matches by owner, then translates the name to the fixture's pack number, because the
    // screen's own pack order may differ. The picture must not be null.
    for (s32 i = 0; i < help->m_nPackNum; ++i)
      if (help->m_aPack[i].m_pBxx == help->m_apPic[pic]->m_pOwner) return pack_number(help->m_aPack[i].m_szName);
    return -1;
  }
  RgHelp *help = nullptr;
  alignas(16) static inline u8 normal_[256 * 1024];
};

// A picture drawn at (x, y) through its texture from texel (u, v); size 0
// its own.
struct Layer {
  int pic;
  s32 x, y, w, h, u, v;
};

TEST_F(RgHelpPixels, TheFirstPageShowsItsPicturesInOrder) {
  // Topic 0's full-colour layers, bottom first (its label and illustration
  // are drawn at level 100 and lie under other pictures where sampled).
  const Layer layers[] = {
      {60, 0, 16, 0, 0, 0, 0},        // the background gradient
      {61, 0, 400, 0, 0, 0, 0},       // the pad picture at 464 minus its height
      {45, 0, 360, 0, 0, 0, 0},       // the caption
      {0, 8, -16, 432, 160, 0, 0},    // the headers: windows on pictures 0 and 2 ...
      {2, 8, -16, 432, 160, 0, 0},
      {1, 72, 18, 432, 160, 80, 0},   // ... and 1 and 3, 80 texels in
      {3, 72, 18, 432, 160, 80, 0},
  };
  auto want = [&](u32 x, u32 y, s32 level) -> u32 {
    // Searches from the top layer down; the first one covering the point decides, as the pictures
    // are expected to be opaque.
    for (int i = (int)(sizeof layers / sizeof layers[0]) - 1; i >= 0; --i) {
      const Layer &l = layers[i];
      const RgBxxPic *p = help->m_apPic[l.pic];
      const s32 w = l.w ? l.w : p->m_nRight - p->m_nLeft, h = l.h ? l.h : p->m_nBottom - p->m_nTop;
      if ((s32)x < l.x || (s32)x >= l.x + w || (s32)y < l.y || (s32)y >= l.y + h) continue;
      // Point (60, 130) lies left of the upper windows, so picture 2 covers it with u = 52 and v =
      // 146. That is index 1 + 16 * 4 = 65, with red 24 and green 72.
      const u32 u = (u32)(l.u + (s32)x - l.x), v = (u32)(l.v + (s32)y - l.y);
      const u32 c = pack_colour(pack_of(l.pic), u / 32 + 16 * (v / 32)) & 0xFFFFFF;
      u32 out = 0;
      // Level 128 leaves a channel unchanged and 64 halves it: 200 * 64 >> 7 is 100.
      for (int k = 0; k < 3; ++k) out |= ((((c >> (8 * k)) & 0xFF) * (u32)level) >> 7) << (8 * k);
      return out;
    }
    return 0;
  };
  const struct {
    u32 x, y;
  } points[] = {
      {20, 10},  {60, 130},  {100, 100}, {200, 150}, {450, 100}, {480, 170},  // headers
      {20, 160}, {300, 300}, {500, 390},                                     // background
      {300, 430}, {100, 446},                                                // pad picture
      {5, 380},  {5, 402},                                                   // caption over both
  };
  for (const s32 level : {128, 64}) {
    SCOPED_TRACE(level);
    for (s32 &c : help->m_anColor) c = 128;
    // Only the first three values are lowered; the fourth stays at 128.
    for (int k = 0; k < 3; ++k) help->m_anColor[k] = level;  // as the fade leaves it
    frame();
    for (const auto &p : points) {
      const u32 got = px(p.x, p.y), w = want(p.x, p.y, level);
      for (int k = 0; k < 3; ++k) {
        const int g = (int)((got >> (8 * k)) & 0xFF), e = (int)((w >> (8 * k)) & 0xFF);
        // Neighbouring colours differ by 16 at level 128 and by 8 at 64, so a tolerance of 4 still
        // tells them apart.
        EXPECT_NEAR(g, e, 4) << "(" << p.x << ", " << p.y << ") channel " << k << std::hex << " got " << got
                             << " want " << w;
      }
    }
  }
}

}  // namespace
