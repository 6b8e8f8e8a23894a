// The hard-disk install screen on a fake hard-disk layer: the picture by
// progress, the abort question answered "go on" keeping the progress, or
// "abort", and a disk that stops answering.
#include "game2/field/hdd_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "support/capture.h"

namespace {

struct Fake {
  std::deque<u16> presses;  // one a read of the pad; CIRCLE once they are used up
  u32 frames = 0;
  s32 call = -1;            // the progress of the install's last call
  s32 check_from_50 = 0;    // the disk's answer once the install is half done
  s32 activated = 0;
  std::vector<s32> pictures, progress;
  std::vector<u8> first_print;  // the print queue after the first frame
};
Fake *fake;

HddInstallCalls doubles() {
  HddInstallCalls c = {};
  c.frame = [] {
    if (++fake->frames > 3000) throw std::runtime_error("the screen never ended");
    if (fake->frames == 1) fake->first_print.assign(fontPrintQueueBuffer, fontPrintQueueBuffer + ZGL_FONT2_QUEUE_BYTES);
  };
  c.pressed = []() -> u16 {
    if (fake->presses.empty()) return ZGL_PAD_CIRCLE;
    const u16 p = fake->presses.front();
    fake->presses.pop_front();
    return p;
  };
  c.sound = [](u32) {};
  c.check = [] { return fake->call >= 50 ? fake->check_from_50 : 0; };
  c.check2 = [] { return 0; };
  c.install = [](s32 (*cb)(s32, s32, void *), void *user) -> s32 {
    cb(0, 0, user);
    for (s32 done = 0; done <= 100; done += 5) {
      fake->call = done;
      const s32 a = cb(6, done | 100 << 16, user);
      fake->pictures.push_back(hddInstallParam.index);
      fake->progress.push_back(hddInstallParam.percent);
      if (a) return 1;
    }
    cb(8, 0, user);
    return 0;
  };
  c.uninstall = [] { return 0; };
  c.activate = [](s32 mode) -> s32 {
    if (mode == 1) fake->activated = 1;
    return mode == -1 ? fake->activated : 0;
  };
  return c;
}

class HddInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &f;
    const HddInstallCalls c = doubles();
    hdd_install_calls_for_tests(&c);
  }
  void TearDown() override { hdd_install_calls_for_tests(nullptr); }
  void run(s32 status = 0) {
    zt::StderrCapture cap;
    try {
      TitleHddInstall(status);
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
  }
  Fake f;
};

TEST_F(HddInstall, EachFifthOfTheProgressShowsItsPicture) {
  static const struct {
    s32 percent, picture;
  } cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {60, 3}, {79, 3}, {80, 4}, {99, 4}, {100, 4}};
  for (const auto &c : cases) EXPECT_EQ(hdd_install_picture(c.percent), c.picture) << c.percent;
  run();  // CIRCLE starts it, and ends the done text
  ASSERT_EQ(f.pictures.size(), 21u);
  for (size_t i = 0; i < f.pictures.size(); ++i) EXPECT_EQ(f.pictures[i], hdd_install_picture(5 * (s32)i)) << i;
  EXPECT_EQ(f.activated, 1);
  EXPECT_EQ(hddInstallParam.abort, 0);
}

TEST_F(HddInstall, CrossThenCrossGoesOnWithoutLosingProgressAndCircleAborts) {
  static const struct {
    u16 answer;
    s32 check;  // the disk's answer from half way
    s32 last_call, abort;
  } cases[] = {
      {ZGL_PAD_CROSS, 0, 100, 0},   // go on: the install ends
      {ZGL_PAD_CIRCLE, 0, 50, 1},   // abort
      {ZGL_PAD_CROSS, -1, 50, 2},   // go on, but the disk stopped answering
  };
  for (const auto &c : cases) {
    f = Fake{};
    // CIRCLE starts; nothing at 0-45 %; CROSS at 50 %; the question's answer.
    f.presses = {ZGL_PAD_CIRCLE};
    for (int i = 0; i < 10; ++i) f.presses.push_back(0);
    f.presses.push_back(ZGL_PAD_CROSS);
    f.presses.push_back(c.answer);
    for (int i = 0; i < 10; ++i) f.presses.push_back(0);
    f.check_from_50 = c.check;
    run();
    EXPECT_EQ(f.call, c.last_call) << c.answer << " " << c.check;
    EXPECT_EQ(hddInstallParam.abort, c.abort) << c.answer << " " << c.check;
    EXPECT_EQ(f.activated, c.abort == 0 ? 1 : 0);
    for (size_t i = 0; i < f.progress.size(); ++i) EXPECT_EQ(f.progress[i], 5 * (s32)i) << "no progress lost";
  }
}

// The button lines colour their marks red with three colour bytes, two of
// them zero: the marks and the words after them reach the print whole.
TEST_F(HddInstall, TheButtonLinesMarksAndWordsAreAllPrinted) {
  const u8 circle_red[] = {0x0C, 0x80, 0, 0, 0xA1, 0xFB, 0x0C, 0x80, 0x80, 0x80};
  const u8 title[] = {0xA5, 0xBF, 0xA5, 0xA4, 0xA5, 0xC8, 0xA5, 0xEB};  // the line's last word
  const u8 cross_red[] = {0x0C, 0x80, 0, 0, 0xA1, 0xDF, 0x0C, 0x80, 0x80, 0x80};
  auto has = [](const std::vector<u8> &q, const u8 *b, size_t n) {
    return std::search(q.begin(), q.end(), b, b + n) != q.end();
  };
  const u32 flags = zglFontGetFlags();
  zglFontSetFlags(ZGL_FONT_PRINT);
  for (s32 status : {0, 2}) {  // the install prompt; a disk it cannot reach, then the cancelled line
    f = Fake{};
    run(status);
    ASSERT_FALSE(f.first_print.empty()) << status;
    EXPECT_TRUE(has(f.first_print, circle_red, sizeof circle_red)) << status;
    if (status == 0) {
      EXPECT_TRUE(has(f.first_print, cross_red, sizeof cross_red));
    } else {
      EXPECT_TRUE(has(f.first_print, title, sizeof title));
    }
  }
  zglFontSetFlags(flags);
}

}  // namespace
