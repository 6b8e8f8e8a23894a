// Field backgrounds: selecting a type sets the hooks (type 0 brings the map
// back), the streaks start at the centre and respawn there, the tunnel's
// texture scrolls a row a frame and its rings' scroll wraps at +-1.
#include "game1/field/background.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/flow/game_loop.h"
#include "game1/script/natives/natives.h"
#include "game1/world/game_loop_state.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_regs.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/game1_render.h"
#include "support/live_gs.h"

namespace {

// Runs the field backgrounds through their entry functions, their per-frame draws and the stage
// script command, then reads back what they left in GameLoopState, BgType1 and BgType2. An entry
// function installs the hooks, and the first draw after it takes the type's state to 1, so the
// tests call entry before draw. GameLoopState is zeroed before each test, so a hook found there
// was set by the calls under test. The live fixture further down adds a running GS and checks
// finished pixels instead of state.
class Backgrounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    memset(&GameLoopState, 0, sizeof GameLoopState);
  }
};

TEST_F(Backgrounds, TypesOneAndTwoReplaceTheMapAndNoneClearsTheHooks) {
  GameBgDrawType1Entry();
  EXPECT_EQ(GameLoopState.bgDraw, GameBgDrawType1);
  EXPECT_EQ(GameLoopState.mapDraw, nullfunc);
  GameBgDrawType2Entry();
  EXPECT_EQ(GameLoopState.bgDraw, GameBgDrawType2);
  EXPECT_EQ(GameLoopState.mapDraw, nullfunc);
  EXPECT_EQ(BgType2.segments, 16);
  EXPECT_FLOAT_EQ(BgType2.radius, 100.0f);
  for (const GameBgRing &r : BgType2.ring) {
    EXPECT_GE(r.phase, 0.0f);
    EXPECT_LT(r.phase, 1.0f);
  }
}

TEST_F(Backgrounds, StreaksStartAtTheCentreAndRespawnThere) {
  // The first draw only lays the streaks out at 0x8000, 0x8000; movement starts with the second
  // draw, which is why the positions below are exact.
  GameBgDrawType1Entry();
  GameBgDrawType1();
  EXPECT_EQ(BgType1.state, 1);
  for (int i = 0; i < BgType1.count; ++i) {
    const GameBgStreak &s = BgType1.streak[i];
    ASSERT_EQ(s.x, 0x8000) << i;
    ASSERT_EQ(s.y, 0x8000) << i;
    // A streak with both steps zero would stay at the centre for good, so at least one must be
    // non-zero.
    ASSERT_TRUE(s.dx || s.dy) << i;
    ASSERT_GE(s.dx, -128);
    ASSERT_LT(s.dx, 128);
  }
  EXPECT_EQ(BgType1.streak[240].dx, 0) << "only the count moves";
  GameBgStreak &s = BgType1.streak[0];
  // One short of 0xC000, so the step of 5 would take it to 0xC004; the same draw has to put it
  // back at 0x8000.
  s.x = 0xC000 - 1;
  s.dx = 5;
  GameBgDrawType1();
  EXPECT_EQ(s.x, 0x8000) << "left the field: back at the centre";
  // Copied by value because the next draw moves the array in place. Steps are at most 128 in size,
  // so after two draws this streak is still far from the edge and cannot have respawned.
  const GameBgStreak before = BgType1.streak[1];
  GameBgDrawType1();
  EXPECT_EQ(BgType1.streak[1].x, (u16)(before.x + before.dx));
}

TEST_F(Backgrounds, TheTunnelScrollsItsTextureAndItsRingsWrap) {
  GameBgDrawType2Entry();
  // One step takes 0.995 to 1.005, which wraps to 0.005; the ring below mirrors it, from -1.005 to
  // -0.005. The fraction past the limit is kept rather than reset to 0.
  BgType2.ring[3].scroll = 0.995f;  // speed 0.01
  BgType2.ring[2].scroll = -0.995f; // speed -0.01
  GameBgDrawType2();
  EXPECT_EQ(BgType2.state, 1);
  EXPECT_NEAR(BgType2.ring[3].scroll, 0.005f, 1e-5f);
  EXPECT_NEAR(BgType2.ring[2].scroll, -0.005f, 1e-5f);
  // The texels are read from 8 words into the buffer, as rows of 32 words, so row r starts at t +
  // 32 * r.
  const u32 *t = bg_tunnel_texture_for_tests() + 8;
  u32 row1[32];
  // Row 1 has to be saved before the draw, since the scroll works in place and row 0 should then
  // hold it.
  memcpy(row1, t + 32, sizeof row1);
  GameBgDrawType2();
  EXPECT_EQ(memcmp(t, row1, sizeof row1), 0) << "every row moves up one";
  int lit = 0;
  for (int i = 0; i < 32; ++i) {
    // Row 63 is the last of the rows, the one the scroll leaves free to be filled anew.
    const u32 v = t[63 * 32 + i];
    if (v != 0x80000000u) {
      ++lit;
      // The mask asks for the 0x40 bit in each colour byte and the top alpha bit, so a lit texel
      // is never nearly black.
      EXPECT_EQ(v & 0x80404040u, 0x80404040u);
    }
  }
  EXPECT_LE(lit, 1) << "the new last row: black and one random texel";
  EXPECT_EQ(BgType2.texture, bg_tunnel_texture_for_tests() ) << "a buffer of its own, not work memory";
}

TEST_F(Backgrounds, TheStageCommandSelectsTheTypeAndTypeZeroRestoresTheMap) {
  u32 args[3] = {2, 0, 0};
  Java_zorv_Stage_setCFBG__II_F(nullptr, args, nullptr);
  EXPECT_EQ(GameLoopState.bgDraw, GameBgDrawType2);
  args[0] = 0;
  Java_zorv_Stage_setCFBG__II_F(nullptr, args, nullptr);
  EXPECT_EQ(GameLoopState.bgDraw, nullptr);
  // Null again, not the nullfunc that types 1 and 2 put there to keep the map from being drawn.
  EXPECT_EQ(GameLoopState.mapDraw, nullptr) << "the map is drawn again";
}


// The field frame on the live GS, the engine clearing depth only as the
// field keeps it: the background fills the screen in the clear colour, so
// nothing of an older frame (a closed menu, the pause's dimming) stays.
class BackgroundsLive : public Backgrounds {
 protected:
  void SetUp() override {
    // Checked here as well as in the base SetUp, because a failed ASSERT inside a called function
    // returns only from that function.
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    Backgrounds::SetUp();
    zt::game1_render_start(0x80000000);
    // Clearing is switched off first and depth alone switched on again, so the colour of an old
    // frame survives unless the field frame covers it.
    zglRenderClearOff();
    zglRenderClearDepth();
    zt::game1_render_step();
    game_frame_wait_for_tests(zt::game1_render_step);
  }
  void TearDown() override {
    // The wait hook is taken out before the renderer stops, so no later wait can step a stopped
    // renderer.
    game_frame_wait_for_tests(nullptr);
    zt::game1_render_stop();
  }
};

TEST_F(BackgroundsLive, TheFieldFrameCoversTheLastFrameInTheClearColour) {
  constexpr u32 OLD = 0x80C0C0C0, CLEAR = 0x80204060;
  // 512 / 64 = 8 pages across and 448 / 32 = 14 down; a page of 64 x 32 pixels at 32 bits is 2048
  // words.
  constexpr u32 PAGE_WORDS = 2048, FRAME_PAGES = 8 * 14;  // 512 x 448, 64 x 32 a page
  // Both buffers get the old colour, so it makes no difference which of them the frame is drawn
  // into.
  for (u32 page : {(u32)sRender.disp_page, (u32)sRender.draw_page}) {
    u32 *w = (u32 *)gs_mem + page * PAGE_WORDS;
    std::fill(w, w + FRAME_PAGES * PAGE_WORDS, OLD);
  }
  zglRenderClearColor(CLEAR);
  GameLoopState.flags = GAME_FLAG_DRAW | GAME_FLAG_PAUSED;  // no effects
  // With the other draws stubbed out, anything that covers the old colour comes from the frame's
  // own background fill.
  GameLoopState.mapDraw = GameLoopState.actorDraw = GameLoopState.shadowDraw = GameLoopState.unitDraw = nullfunc;
  GameDrawSync();
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  // A GS page is 32 blocks of 64 words, hence the page number times 32 for the base; 8 is the
  // buffer width in units of 64 pixels.
  const std::vector<u32> px = zt::frame_pixels(mem, (u32)sRender.draw_page * 32, 8, PSMCT32, 0, 0, 512, 448);
  size_t old = 0;
  for (u32 p : px) old += p != CLEAR;
  EXPECT_EQ(old, 0u) << "pixels not in the clear colour, alpha 128";
}

}  // namespace
