// The synopsis picture by story progress and the last-chapter flag; the
// disc change on doubles (a configured second disc asks nothing, a disc
// other than 1 or 2 is refused, the prompt waits for the tray and the
// wanted disc twice); the soft reset during the synopsis.
#include "game2/field/disc_synopsis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "platform/console/gs_lib.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "game2/engine/live_render.h"

namespace {

TEST(Game2Synopsis, ThePictureFollowsTheStoryProgressAndTheLastChapterFlag) {
  static const struct {
    s32 progress, last, picture;
  } cases[] = {
      {0, 0, 1},   {8, 0, 1},    {9, 0, 2},    {12, 0, 2},   {13, 0, 3},   {112, 0, 20},
      {121, 0, 20}, {122, 0, 21}, {135, 0, 20 + 1}, {254, 0, 21}, {255, 0, 21}, {9, 1, 22}, {0, 1, 22},
  };
  for (const auto &c : cases) EXPECT_EQ(synopsis_picture(c.progress, c.last), c.picture) << c.progress;
}

std::vector<s32> checks;  // the disc check's answers in turn (the last repeats)
u32 check_no, frames, requests;
s32 switched, current;
// The prompt's picture: where it was asked to go, and the frames drawn with it.
constexpr u32 FREE_AREA = 0x01234000;
u32 free_area = FREE_AREA;  // what the arena offers (0: no room)
std::vector<u32> picture_areas;
u32 picture_draws;
u8 the_picture;

DiscChangeCalls doubles() {
  return {[](s32 disc) {
            ++requests;
            if (switched) current = disc;
            return switched;
          },
          [] { return current; },
          [] { return checks[check_no < checks.size() ? check_no++ : checks.size() - 1]; },
          [] {
            if (++frames > 1000) throw std::runtime_error("the prompt never ended");
          },
          [](char *path, u32 area) -> const void * {
            EXPECT_STREQ(path, "dovrin\\diskchg.jpg");
            picture_areas.push_back(area);
            return &the_picture;
          },
          [](const void *picture) {
            EXPECT_EQ(picture, &the_picture);
            ++picture_draws;
          },
          [] { return free_area; }};
}

TEST(Game2DiscChange, TheWantedDiscAsksNothingOthersAreRefusedAndThePromptWaitsForTheTray) {
  static const struct {
    const char *what;
    s32 request;
    std::vector<s32> checks;
    s32 switches;  // the platform changes to the disc asked for
    s32 result;
    bool prompt;
    u32 free = FREE_AREA;  // the arena's room for the picture
  } cases[] = {
      {"disc 2 configured", 18, {-1}, 1, 0, false},
      {"disc 1 in", 17, {1}, 0, 0, false},
      {"disc 1 current, the check refusing it", 1, {-1}, 0, 0, false},
      {"two layers", 2, {0x7F}, 0, 0, false},
      {"tray first", 2, {-2, 2}, 0, 0, false},
      {"disc 3", 3, {2}, 1, -1, false},
      {"disc 0", 16, {1}, 1, -1, false},
      {"disc 2 not configured: tray, disc 2 twice", 2, {1, 1, 1, -2, -3, 2, 2}, 0, 0, true},
      {"disc 2 for the synopsis, not configured", 18, {1, 1, -2, 2, 2}, 0, 0, true},
      {"no room in the arena: the text alone", 2, {1, -2, 2, 2}, 0, 0, true, 0},
  };
  const DiscChangeCalls c = doubles();
  disc_change_calls_for_tests(&c);
  for (const auto &k : cases) {
    checks = k.checks;
    check_no = frames = requests = picture_draws = 0;
    picture_areas.clear();
    free_area = k.free;
    switched = k.switches;
    current = 1;
    zt::StderrCapture cap;
    s32 got = 99;
    try {
      got = GameDiskChange(k.request);
    } catch (const std::exception &e) {
      ADD_FAILURE() << k.what << ": " << e.what();
    }
    const std::string err = cap.take();
    EXPECT_EQ(got, k.result) << k.what;
    EXPECT_NE(err.find("GameDiskChange:" + std::to_string(k.request & 15) + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("disc: asking for disc") != std::string::npos, k.prompt) << k.what << err;
    if (k.result < 0) EXPECT_EQ(requests, 0u) << k.what;
    if (k.prompt) EXPECT_EQ(check_no, k.checks.size()) << "both sightings of the wanted disc";
    // The prompt's picture read once, before the arena exists at a fixed
    // place, and drawn under the text on each frame of the prompt (not the
    // two after the wanted disc was found).
    const bool room = k.request >= 16 || k.free != 0;
    EXPECT_EQ(picture_areas.size(), k.prompt && room ? 1u : 0u) << k.what;
    if (k.prompt && !picture_areas.empty())
      EXPECT_EQ(picture_areas[0], k.request >= 16 ? 0x1000000u : FREE_AREA) << k.what;
    EXPECT_EQ(picture_draws, k.prompt && room ? frames - 2 : 0u) << k.what;
  }
  disc_change_calls_for_tests(nullptr);
}

TEST(Game2DiscChange, TheDigitIsSetInTheTexts) {
  char t[] = "Please insert DISC 2 of\nZorvanel Phasel II. 1 and 2";
  GameDiskSetDiscDigit(t, 1);
  EXPECT_STREQ(t, "Please insert DISC 1 of\nZorvanel Phasel II. 1 and 1");
}

TEST(Game2Synopsis, TheSoftResetDuringTheCrossFadeGoesBackToTheTitle) {
  gameWork.nextSceneId = 7002;
  gameWork.flags = 0;
  PadData[0].buttons = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT | ZGL_PAD_START;
  PadData[0].pressed = ZGL_PAD_START;
  zt::StderrCapture cap;
  EXPECT_EQ(GameSynopsisCrossfadeWait(), 1);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_TO_TITLE);
  // A new game has no cross-fade to wait for.
  gameWork.nextSceneId = 7001;
  gameWork.flags = 0;
  EXPECT_EQ(GameSynopsisCrossfadeWait(), 0);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_TO_TITLE);
  PadData[0].buttons = PadData[0].pressed = 0;
}

// The panels through the frame step and the GS: at the bottom right over
// what the frame holds, panel A fading into panel B by their alphas.
class Game2SynopsisLive : public ::testing::Test {
 protected:
  static constexpr u32 PANEL_A = 0x1E00100, PANEL_B = 0x1E30100, W = 512, H = 64;
  void SetUp() override {
    game2_live_render();
    if (HasFatalFailure()) return;
    fill(PANEL_A, 0x80C04020u);
    fill(PANEL_B, 0x802040C0u);
    GameSynopsisPanels = SynopsisPanels{0, {PANEL_A, (s16)W, (s16)H, W * H / 4}, {PANEL_B, (s16)W, (s16)H, W * H / 4}};
    zglRenderClearColor(0x80000000u);
  }
  void TearDown() override { GameSynopsisPanels = SynopsisPanels{}; }
  static void fill(u32 at, u32 abgr) {
    u32 *p = zt::words_at(at);
    for (u32 i = 0; i < W * H; ++i) p[i] = abgr;
  }
  // The frame the packet drew into, after its step: RGB rows of 512.
  static std::vector<u8> drawn() {
    const u32 page = sRender.sRenderDispfbBase;
    zglRenderMove();
    sceGsSyncPath(0, 0);
    return zt::live_gs_read_rgb(page * 32, 8, 512, 448, 0, 0);
  }
};

TEST_F(Game2SynopsisLive, PanelALiesAtTheBottomAndFadesIntoPanelB) {
  struct Case {
    s32 a, b;
    u8 rgb[3];  // at the panels' place
  } cases[] = {
      {128, 0, {0x20, 0x40, 0xC0}},
      {0, 128, {0xC0, 0x40, 0x20}},
      {128, 128, {0xC0, 0x40, 0x20}},  // B over A
      {64, 0, {0x10, 0x20, 0x60}},     // half of A over black
  };
  for (const Case &c : cases) {
    synopsis_draw(c.a, c.b);
    const std::vector<u8> f = drawn();
    ASSERT_EQ(f.size(), 512u * 448 * 3);
    for (int y = 0; y < 448; y += 7)
      for (int x = 0; x < 512; x += 13) {
        const u8 *px = &f[3 * (size_t)(y * 512 + x)];
        for (int k = 0; k < 3; ++k)
          ASSERT_NEAR(px[k], y >= 384 ? c.rgb[k] : 0, 1) << c.a << "/" << c.b << " at " << x << "," << y;
      }
  }
}

}  // namespace

