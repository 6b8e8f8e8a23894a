// The display offset held to 20 steps and moved from the environment's base
// word; the gauge drawn by the GS; the play time's days folded into hours, 99:59:59 from 100 hours.
#include "game2/menu/display_setting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game2/engine/render.h"
#include "game2/menu/save_data.h"
#include "common/engine/dma.h"
#include "common/screen/gs_reg.h"
#include "platform/console/gs_lib.h"
#include "support/console_memory.h"
#include "support/jpeg_fixture.h"
#include "support/capture.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "support/live_gs.h"
#include "game2/ui/ui_rig.h"

namespace {

// The display word the GS library gives for the present format and size with no offset. It reads
// sRender, so a test sets those fields before it asks.
u64 base_word() {
  GsDispEnv def{};
  sceGsSetDefDispEnv(&def, u32(sRender.sRenderPsm), u32(sRender.cameraScreenWidth), u32(sRender.cameraScreenHeight), 0,
                     0);
  return def.display;
}

// Keeps whole copies of the three global records that the offset code reads or writes and puts
// them back, so no test leaves the picture shifted for the next.
class GefDisplayOffset : public ::testing::Test {
 protected:
  void SetUp() override {
    render_ = sRender;
    disp_ = DispEnv;
    save_ = SaveData;
  }
  void TearDown() override {
    sRender = render_;
    DispEnv = disp_;
    SaveData = save_;
  }
  sRenderRecord render_;
  sDispEnv disp_;
  SaveDataRecord save_;
};

TEST_F(GefDisplayOffset, ClampedStoredAndAppliedFromTheBase) {
  sRender.sRenderPsm = 0;
  sRender.cameraScreenWidth = 512;
  sRender.cameraScreenHeight = 448;
  const u64 base = base_word();
  struct Case {
    s32 x, y;
    s16 stored_x, stored_y;
  };
  // The order matters: 0, 0 after 3, -4 must give the base word again, which fails if an offset is
  // added to the last one instead of to the base.
  static const Case cases[] = {{21, -25, 20, -20}, {-25, 21, -20, 20}, {3, -4, 3, -4}, {0, 0, 0, 0}, {20, -20, 20, -20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    gefSetDisplayOffset(c.x, c.y);
    EXPECT_EQ(SaveData.displayX, c.stored_x);
    EXPECT_EQ(SaveData.displayY, c.stored_y);
    const u64 d = DispEnv.lib.display;
    // The horizontal field is the low 12 bits and moves 5 units a step, so 20 steps add 100 and
    // -20 take 100 away. The sum is signed and then masked, as the field wraps.
    EXPECT_EQ(d & 0xFFF, (u64)((s64)(base & 0xFFF) + 5 * c.stored_x) & 0xFFF);
    // The vertical field is the 11 bits from bit 12 on, one unit a step. Together the two fields
    // fill the low 23 bits, which the next check masks out.
    EXPECT_EQ(d >> 12 & 0x7FF, (u64)((s64)(base >> 12 & 0x7FF) + c.stored_y) & 0x7FF);
    EXPECT_EQ(d & ~0x7FFFFFull, base & ~0x7FFFFFull) << "the other bits are kept";
  }
  gefSetDisplayOffset(7, 7);
  gefDisplaySetting(GEF_DISPLAY_RESET);
  EXPECT_EQ(SaveData.displayX, 0);
  EXPECT_EQ(SaveData.displayY, 0);
  EXPECT_EQ(DispEnv.lib.display, base);
  SaveData.displayX = 30;  // a saved value past the range is applied held
  SaveData.displayY = -2;
  gefDisplaySetting(GEF_DISPLAY_APPLY);
  EXPECT_EQ(SaveData.displayX, 20);
  // 30 is held at 20, and 20 steps of 5 units make the 100 added here.
  EXPECT_EQ(DispEnv.lib.display & 0xFFF, (base + 100) & 0xFFF);
}

// The setting screen driven frame by frame: a pad script, the picture file
// a double gives, the full-screen picture it asks for counted.
struct SettingScreen : GefDisplayOffset {
  // These are static because the doubles are plain function pointers and cannot reach a fixture
  // object; SetUp therefore clears the counters for each test.
  static inline std::vector<std::pair<u16, u16>> script;  // (pressed, held) per frame
  static inline size_t next = 0;
  static inline int frames = 0, images = 0;
  static inline u32 image_at = 0;
  static inline std::string file;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    GefDisplayOffset::SetUp();
    sRender.sRenderPsm = 0;
    sRender.cameraScreenWidth = 512;
    sRender.cameraScreenHeight = 448;
    next = 0, frames = images = 0, image_at = 0;
    zt::FlatJpeg j;
    j.width = 512, j.height = 448;
    // A flat grey picture, 96 in each component, so any pixel of the decoded buffer can be checked
    // against one number.
    file = zt::flat_jpeg(j, [](int) { return 96; });
    static const GefDisplayCalls doubles = {frame, load, image};
    gef_display_calls_for_tests(&doubles);
    gameWork.flags = 0;
  }
  void TearDown() override {
    gef_display_calls_for_tests(nullptr);
    PadData[0] = PadPort{};
    GefDisplayOffset::TearDown();
  }
  // Gives the next script entry. Only directions go into the repeat word, so CIRCLE, CROSS, SQUARE
  // and START count as single presses.
  static void pad() {
    PadData[0] = PadPort{};
    if (next < script.size()) {
      PadData[0].pressed = script[next].first;
      PadData[0].buttons = script[next].first | script[next].second;
      PadData[0].repeat = script[next].first & (ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_RIGHT);
      ++next;
    } else {
      PadData[0].pressed = ZGL_PAD_CROSS;  // a script that runs out leaves
    }
  }
  static void frame() {
    ++frames;
    pad();
  }
  // Answers like a file read: the byte count, or -1 for another name, an empty file or one larger
  // than the caller's room.
  static s32 load(const char *name, void *buffer, u32 room) {
    if (std::string(name).find("mnt_set.jpg") == std::string::npos || file.empty() || file.size() > room) return -1;
    memcpy(buffer, file.data(), file.size());
    return (s32)file.size();
  }
  static void image(u32 at) {
    ++images;
    image_at = at;
  }
  std::string run(std::vector<std::pair<u16, u16>> presses) {
    script = std::move(presses);
    next = 0;
    // The first entry is on the pad before the screen starts; each frame() then brings the next
    // one.
    pad();
    zt::StderrCapture err;
    // The same function takes the two commands used above or, as here, the address of a work
    // buffer, which makes it open the screen.
    gefDisplaySetting((uintptr_t)buffer.data());
    return err.take();
  }
  std::vector<u8> buffer = std::vector<u8>(GEF_DISPLAY_BUFFER_BYTES);
};

TEST_F(SettingScreen, DirectionsMoveTheOffsetCircleKeepsItCrossAndTheSoftResetPutItBack) {
  constexpr u16 R = ZGL_PAD_RIGHT, L = ZGL_PAD_LEFT, D = ZGL_PAD_DOWN, U = ZGL_PAD_UP;
  using Script = std::vector<std::pair<u16, u16>>;
  // The soft reset needs these five held while START is newly pressed, hence the pair of words in
  // its script entry.
  const u16 RESET_HELD = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
  struct Case {
    const char *what;
    Script script;
    s16 x, y;        // the offset after the screen
    bool to_title;
  };
  Script far_left(25, {L, 0});
  far_left.push_back({ZGL_PAD_CIRCLE, 0});
  const Case cases[] = {
      {"three right, one down, circle", {{R, 0}, {R, 0}, {R, 0}, {D, 0}, {ZGL_PAD_CIRCLE, 0}}, 8, -2, false},
      {"up and left, cross puts it back", {{U, 0}, {L, 0}, {ZGL_PAD_CROSS, 0}}, 5, -3, false},
      {"25 left is held at -20", far_left, -20, -3, false},
      {"square resets both", {{R, 0}, {ZGL_PAD_SQUARE, 0}, {ZGL_PAD_CIRCLE, 0}}, 0, 0, false},
      {"the soft reset puts it back", {{R, 0}, {D, 0}, {ZGL_PAD_START, RESET_HELD}}, 5, -3, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from 5, -3 and not from 0, so going back to the old offset cannot be
    // mistaken for a reset. Three right and one down give 8, -2.
    gefSetDisplayOffset(5, -3);
    gameWork.flags = 0;
    frames = images = 0;
    const std::string log = run(c.script);
    EXPECT_EQ(SaveData.displayX, c.x);
    EXPECT_EQ(SaveData.displayY, c.y);
    EXPECT_EQ(DispEnv.lib.display & 0xFFF, (base_word() + 5 * c.x) & 0xFFF) << "applied";
    EXPECT_EQ((gameWork.flags & GAME_FLAG_TO_TITLE) != 0, c.to_title);
    EXPECT_EQ(next, c.script.size()) << "every press read, none after the end";
    // The frame that ends the screen asks for no picture, so the count is one short of the frames.
    EXPECT_EQ(images, frames - 1) << "the picture each frame but the last";
    EXPECT_EQ(image_at, (u32)(uintptr_t)buffer.data());
  }
  // The picture decoded into the buffer: 512 x 448 of the file's grey.
  u32 px = 0;
  // Pixel (300, 200) at four bytes a pixel: (200 x 512 + 300) x 4 = byte 410800. The low byte and
  // the one at bit 16 are compared with a margin of 3, as JPEG is lossy.
  memcpy(&px, &buffer[(200 * 512 + 300) * 4], 4);
  EXPECT_NEAR((int)(px & 0xFF), 96, 3);
  EXPECT_NEAR((int)(px >> 16 & 0xFF), 96, 3);
}

TEST_F(SettingScreen, WithoutItsPictureTheScreenStillRunsAndDrawsNone) {
  struct Case {
    const char *what;
    std::string file;
    const char *line;
  };
  zt::FlatJpeg small;
  const Case cases[] = {
      {"no file", "", "did not load"},
      {"a picture of another size", zt::flat_jpeg(small, [](int) { return 50; }), "is not a 512x448 picture"},
      {"not a picture", std::string(4000, 'x'), "is not a 512x448 picture"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Takes the place of the good picture SetUp made. The three cases fail at different points:
    // reading, the size check and decoding.
    file = c.file;
    gefSetDisplayOffset(0, 0);
    images = 0;
    const std::string log = run({{ZGL_PAD_RIGHT, 0}, {ZGL_PAD_CIRCLE, 0}});
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(images, 0);
    EXPECT_EQ(SaveData.displayX, 1) << "the offset still moves";
  }
}

TEST(PartyTimeDispChange, DaysFoldIntoHoursUpTo99Hours) {
  struct Case {
    u8 day, hour, minute, second;
    u8 shown_hour, shown_minute, shown_second;
  };
  // Days count from 1, so day 4 adds three whole days: 72 + 3 = 75 hours. Day 5 at 4 hours makes
  // 96 + 4 = 100, the first value replaced by 99:59:59.
  static const Case cases[] = {
      {4, 3, 12, 34, 75, 12, 34},   // 3 + 24 x 3
      {5, 3, 59, 58, 99, 59, 58},   // 99 hours: still shown as it is
      {5, 4, 0, 0, 99, 59, 59},     // 100 hours
      {31, 23, 1, 2, 99, 59, 59},
      {1, 0, 0, 5, 0, 0, 5},
      {0, 7, 8, 9, 7, 8, 9},        // a day of 0 adds nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << (int)c.day << " hour " << (int)c.hour);
    sZglDate t{};
    t.day = c.day;
    t.hour = c.hour;
    t.minute = c.minute;
    t.second = c.second;
    t.month = 1;
    t.year = 2000;
    // The date is changed in place and the same pointer comes back, so a caller can pass the
    // result straight on.
    EXPECT_EQ(PartyTimeDispChange(&t), &t);
    EXPECT_EQ(t.hour, c.shown_hour);
    EXPECT_EQ(t.minute, c.shown_minute);
    EXPECT_EQ(t.second, c.shown_second);
  }
}

// The gauge as the GS draws it: a cleared frame and depth buffer, then the
// gauge's packet; the pixels on the bar's row show where the fill ends,
// the rest after it, nothing past its width. A value above the maximum is
// drawn full.
TEST(GefGauge, TheGsDrawsTheFilledPartAndTheRest) {
  ASSERT_TRUE(zt::console_windows());
  ui_rig::live_start(0);  // the GS environment the game draws in
  using namespace zgs;
  // Page numbers in GS memory. The read-back below wants blocks, 32 to a page, hence PAGE * 32.
  constexpr u32 PAGE = 100, ZPAGE = 200;
  struct Case {
    u16 value, maximum;
    s32 filled;  // pixels in the fill colour
  };
  // The filled width is 100 x value / maximum rounded down: 3 of 10 gives 30, 1 of 3 gives 33, and
  // 15 of 10 is held at 100.
  static const Case cases[] = {{3, 10, 30}, {10, 10, 100}, {15, 10, 100}, {0, 10, 0}, {1, 3, 33}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " of " << c.maximum);
    // The tag's count must equal the ten register writes after it. Corners are in sixteenths of a
    // pixel and start at the draw offset 1792, 1824, so the sprite covers 512 x 448 from the top
    // left.
    alignas(16) const u128 clear[] = {
        ad_tag(10),
        ad(FRAME_1, frame(PAGE, 8, PSMCT32)),
        ad(ZBUF_1, zbuf(ZPAGE, 0)),
        ad(XYOFFSET_1, xyoffset(1792 * 16, 1824 * 16)),
        ad(SCISSOR_1, scissor(0, 511, 0, 447)),
        ad(TEST_1, TEST_ZTE | TEST_ZTST_ALWAYS),
        ad(PRIM, PRIM_SPRITE),
        ad(RGBAQ, 0x80000000u),
        ad(XYZ2, xyz2(1792 * 16, 1824 * 16, 0)),
        ad(XYZ2, xyz2((1792 + 512) * 16, (1824 + 448) * 16, 0)),
        ad(TEST_1, TEST_ZTE | TEST_ZTST_ALWAYS),
    };
    u128 *const scratch = (u128 *)(uintptr_t)0x70000000;
    memcpy(scratch, clear, sizeof clear);
    zglDmaDirectNormal(2, scratch, sizeof clear / 16);
    // Waits until the GS has taken the packet; the same scratchpad is filled again below, and the
    // pixels are read after the second wait.
    sceGsSyncPath(0, 0);
    zt::live_gs_fill(ZPAGE, 512, 448, 0);  // depth 0 under the bar
    const GefGauge g = {40, 60, 5, 100, 6, c.value, c.maximum, {250, 20, 20, 128}, {20, 20, 250, 128}};
    alignas(16) u128 q[GEF_GAUGE_QWC];
    gef_gauge_packet(g, q);
    EXPECT_EQ(q[0].hi >> 32, (u64)vif_code(VIF_CMD_DIRECT, 0, GEF_GAUGE_QWC - 1)) << "one DIRECT of the rest";
    // The first quadword carries the VIF's DIRECT code. This transfer goes straight to the GIF,
    // which does not read such codes, so it starts one quadword later and is one shorter.
    memcpy(scratch, q + 1, 16 * (GEF_GAUGE_QWC - 1));
    zglDmaDirectNormal(2, scratch, GEF_GAUGE_QWC - 1);
    sceGsSyncPath(0, 0);
    // Row 63 lies inside the bar's rows 60 to 65.
    const std::vector<u8> row = zt::live_gs_read_rgb(PAGE * 32, 8, 512, 1, 0, 63);
    // Red above 128 reads as the fill, blue above 128 as the rest and neither as background, so a
    // mismatch prints as a strip of letters.
    auto at = [&](s32 x) { return std::string(1, (char)(row[x * 3] > 128 ? 'f' : row[x * 3 + 2] > 128 ? 'r' : '.')); };
    std::string want, got;
    // Starts two pixels before the bar and ends three past it, so a bar that begins early or runs
    // long shows up. For 3 of 10 the strip is 2 dots, 30 f, 70 r and 3 dots.
    for (s32 x = 38; x < 143; ++x) {
      want += x < 40 || x >= 140 ? "." : x < 40 + c.filled ? "f" : "r";
      got += at(x);
    }
    EXPECT_EQ(got, want);
    // The rows just outside the bar, 59 above and 66 below, must have stayed black at a column in
    // its middle.
    const std::vector<u8> above = zt::live_gs_read_rgb(PAGE * 32, 8, 512, 1, 0, 59);
    const std::vector<u8> below = zt::live_gs_read_rgb(PAGE * 32, 8, 512, 1, 0, 66);
    EXPECT_EQ(above[80 * 3] + above[80 * 3 + 2], 0) << "from y 60";
    EXPECT_EQ(below[80 * 3] + below[80 * 3 + 2], 0) << "6 rows high";
  }
}

}  // namespace
