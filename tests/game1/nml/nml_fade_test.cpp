/*
 * Runs the screen fades and the back-buffer cross-fade through the nmlModel calls, one frame at a
 * time. The fade tests render and read the pixel at the screen's centre, using a colour whose red
 * channel shows the fade level itself; the back-buffer tests need no pixels and read the GS
 * registers of the last list sent instead. Both also look into the state records behind the calls,
 * where a fade's counter runs down once a frame and reads -1 when the fade is over. A plain fade
 * takes its colour from the global GameLoopState, so the colour has to be stored there before the
 * call that starts it.
 */
#include "game1/nml/nml_fade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/engine/render.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/world/game_loop_state.h"
#include "support/nml_pixels.h"
#include "support/nml_rig.h"

namespace {

// The last GS list the renderer sent: {register, value}.
std::vector<std::pair<u32, u64>> last_list() {
  std::vector<std::pair<u32, u64>> out;
  // Entry 0 is the GIF tag, whose loop count says how many register writes follow. In the later
  // entries the low half is the value and the lowest byte of the high half is the register number.
  // NML_GS_PAIRS caps the walk whatever count the tag holds.
  const u32 n = gif_tag_nloop(g_aGsTag[0].lo);
  for (u32 i = 1; i <= n && i <= (u32)NML_GS_PAIRS; ++i) out.push_back({(u32)(g_aGsTag[i].hi & 0xFF), g_aGsTag[i].lo});
  return out;
}
u64 reg_of(const std::vector<std::pair<u32, u64>> &l, u32 reg) {
  for (const auto &p : l)
    if (p.first == reg) return p.second;
  // All ones marks a register the list does not set. Zero would not do, because it is an ordinary
  // register value.
  return ~0ull;
}

// A half-red colour of the field state: a sprite's red equals its level on black.
constexpr f32 RED_128 = 0.5021f;

class NmlFadePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    // GameLoopState is a global that outlives a test, and a colour left in it by an earlier fade
    // would tint the next one.
    for (f32 &c : GameLoopState.prevFadeColor) c = 0.0f;
    for (int i = 0; i < 3; ++i) GameLoopState.fadeColor[i] = 0.0f;
    GameLoopState.fadeOutNoSprite = GameLoopState.fadeInNoSprite = 0;
  }
  // The red of the screen's centre after one render step.
  u32 frame() {
    zt::nml_pixels_step();
    return zt::nml_pixel_at(cam, sRender.draw_page, 0, 0, 0) & 0xFF;
  }
  sCamera *cam = nullptr;
};

// A fade-out runs two steps longer than asked, so 10 frames give a total of 12. The level is 128
// minus the truncated (step - 5) / 12 * 128: step 12 gives 128 - 74 = 54, step 5 gives 128, and
// step 4 would give 138 but is capped at 128.
TEST_F(NmlFadePixels, TenFrameFadeOutStartsAt54AndCoversFromStep5) {
  GameLoopState.prevFadeColor[0] = RED_128;
  nmlModelSetFadeOut(10, 0);
  EXPECT_EQ(s_inFadeOut.counter, 12);
  EXPECT_EQ(s_inFadeOut.total, 12);
  EXPECT_EQ(sRender.post_text, nmlFadePacketWrite);
  EXPECT_EQ(nmlModelGetFadeLevel(), 1);
  std::vector<u32> seen;
  // Steps 12 down to 0 take 13 frames; the 14th shows that nothing is drawn once the fade has
  // ended.
  for (int n = 0; n < 14; ++n) seen.push_back(frame());
  EXPECT_EQ(seen[0], 54u);
  for (int step = 12; step >= 0; --step) {
    const s32 want = 128 - (s32)((f32)(step - 5) / 12.0f * 128.0f);
    EXPECT_EQ(seen[12 - step], (u32)(want > 128 ? 128 : want)) << "step " << step;
    if (step <= 5) {
      EXPECT_EQ(seen[12 - step], 128u);
    }
  }
  EXPECT_EQ(seen[13], 0u) << "idle again";
  EXPECT_EQ(nmlModelGetFadeLevel(), 0);
}

// A fade-in has no extra steps: its level is the truncated counter / 30 * 128. That gives 128 at
// 30, 123 at 29 (123.7), 4 at 1 (4.3) and 0 at 0, after which the counter goes to -1.
TEST_F(NmlFadePixels, ThirtyFrameFadeInFallsFrom128ToZero) {
  GameLoopState.fadeColor[0] = RED_128;
  nmlModelSetFadeIn(30, 0);
  // The field state's fade fields are reset once read.
  EXPECT_EQ(GameLoopState.fadeColor[0], 0.0f);
  EXPECT_EQ(GameLoopState.prevFadeColor[3], 30.0f);
  std::vector<u32> seen;
  for (int n = 0; n < 32; ++n) seen.push_back(frame());
  EXPECT_EQ(seen[0], 128u);
  EXPECT_EQ(seen[1], 123u);
  EXPECT_EQ(seen[29], 4u);
  EXPECT_EQ(seen[30], 0u);
  for (int n = 0; n <= 30; ++n) EXPECT_EQ(seen[n], (u32)(s32)((f32)(30 - n) / 30.0f * 128.0f)) << n;
  EXPECT_EQ(s_inFadeIn.counter, -1);
}

TEST_F(NmlFadePixels, ALockedFadeOutHoldsUntilUnlocked) {
  GameLoopState.prevFadeColor[0] = RED_128;
  nmlModelSetFadeOutLock();
  nmlModelSetFadeOut(2, 0);
  // Two frames plus the extra two make a total of 4, so steps 4 to 0 are through after five
  // frames. The other seven show the lock holding the counter at 0 instead of letting it fall to
  // -1.
  for (int n = 0; n < 12; ++n) frame();
  EXPECT_EQ(frame(), 128u) << "still covering";
  EXPECT_EQ(s_inFadeOut.counter, 0);
  nmlModelSetFadeOutLockOff();
  EXPECT_EQ(frame(), 128u) << "one more step";
  EXPECT_EQ(frame(), 0u);
  // A dispose ends a locked fade too and clears the lock.
  nmlModelSetFadeOutLock();
  nmlModelSetFadeOut(2, 0);
  for (int n = 0; n < 8; ++n) frame();
  nmlModelSetFadeOutDispose();
  EXPECT_EQ(frame(), 128u) << "a disposed fade-out draws full cover once";
  // The lock has to go with the fade, or the next fade-out would hold its cover without having
  // been asked to.
  EXPECT_EQ(s_inFadeOut.locked, 0);
  EXPECT_EQ(frame(), 0u);
}

TEST_F(NmlFadePixels, ActiveFadeOutIsNotRestartedWhileRunningAndActiveFadeInAlwaysIs) {
  // The colour argument carries red in its lowest byte and blue in its third, and 128 in a byte
  // becomes 255 in the record. The counter starts at 22 for 20 frames, so it reads 21 after one
  // step; a restart by the second call would show 22 and blue instead.
  nmlModelSetActiveFadeOut(20, 0x000080u, 0);  // red 128: full red
  frame();
  nmlModelSetActiveFadeOut(20, 0x800000u, 0);  // blue: ignored
  EXPECT_EQ(s_inActiveFadeOut.red, 255);
  EXPECT_EQ(s_inActiveFadeOut.blue, 0);
  EXPECT_EQ(s_inActiveFadeOut.counter, 21);
  nmlModelSetActiveFadeIn(10, 0x000040u, 0);
  frame();
  nmlModelSetActiveFadeIn(10, 0x000080u, 0);
  EXPECT_EQ(s_inActiveFadeIn.counter, 10) << "restarted";
  EXPECT_EQ(s_inActiveFadeIn.red, 255);
  // A delay holds the fade back before it counts.
  nmlModelSetActiveFadeInCancel(0);
  // The delay drops from 3 to 2 in this frame while the counter stays at its starting 4.
  nmlModelSetActiveFadeIn(4, 0x000080u, 3);
  frame();
  EXPECT_EQ(s_inActiveFadeIn.counter, 4);
  EXPECT_EQ(s_inActiveFadeIn.delay, 2);
}

TEST_F(NmlFadePixels, AZeroFrameFadeInDrawsOneSpriteAtZero) {
  // Full red, so that a black pixel proves the level is 0 and not merely the colour.
  GameLoopState.fadeColor[0] = 1.0f;
  nmlModelSetFadeIn(0, 0);
  // The level is counter / total, so a total of 0 would divide by zero. With 1 the single step
  // gives 0 / 1 * 128 = 0.
  EXPECT_EQ(s_inFadeIn.total, 1) << "a total of at least 1";
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(s_inFadeIn.level, 0);
  EXPECT_EQ(s_inFadeIn.counter, -1);
}

TEST_F(NmlFadePixels, ACancelStopsAFadeAtOnce) {
  GameLoopState.prevFadeColor[0] = RED_128;
  nmlModelSetFadeOut(10, 0);
  frame();
  nmlModelSetFadeOutCancel(-5);
  EXPECT_EQ(s_inFadeOut.cancel, 0) << "negative counts as 0";
  // The cancel is a count of frames, not a single event: while it lasts, a newly started fade is
  // stopped at its next step.
  nmlModelSetFadeOutCancel(3);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(s_inFadeOut.counter, -1);
  // Starting it again while the cancel lasts stops it again.
  nmlModelSetFadeOut(10, 0);
  EXPECT_EQ(frame(), 0u);
  for (int n = 0; n < 3; ++n) frame();
  EXPECT_EQ(s_inFadeOut.cancel, 0);
}

class NmlBackBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::nml_rig_reset()); }
};

TEST_F(NmlBackBufferTest, CrossFadeWithRatioFadesTheCaptureFrom30To1Over30) {
  // A delay of 0 is raised to 1, and the first step uses that up, captures and already draws the
  // first frame.
  nmlModelSetBackBuffer(30, 0, -1, 1);
  EXPECT_EQ(s_inBackBuffer.delay, 1);
  for (int n = 0; n < 30; ++n) {
    EXPECT_FALSE(nml_back_buffer_covers()) << "models drawn beneath it";
    nml_back_buffer_step();
    const auto l = last_list();
    // The fixed blend factor is the truncated ratio * 128: 128 on the first frame, 123 on the
    // second and 4 on the last. The first frame covers the screen completely, so its primitive
    // leaves out the blend bit 0x40 that the others have.
    const f32 ratio = (f32)(30 - n) / 30.0f;
    EXPECT_EQ(reg_of(l, 0x42), 0x64ull | (u64)(u32)(ratio * 128.0f) << 32) << n;
    EXPECT_EQ(reg_of(l, 0x00), n == 0 ? 0x116ull : 0x156ull) << n;
    EXPECT_EQ(nmlModelIsBackBufferRequest(), 1);
    nmlModelSendPacketChangeSignal();
    EXPECT_EQ(nmlModelIsBackBufferRequest(), 0);
  }
  nml_back_buffer_step();
  EXPECT_EQ(nmlModelIsBackBufferRequest(), 0) << "over";
}

TEST_F(NmlBackBufferTest, CrossFadeWithoutRatioHidesTheModelsAndHoldEndsAfter40OrOnRelease) {
  nmlModelSetBackBuffer(3, 2, 224, 0);
  nml_back_buffer_step();  // delay 2 -> 1
  EXPECT_FALSE(nml_back_buffer_covers());
  nml_back_buffer_step();  // capture, then the first of 3 frames
  EXPECT_TRUE(nml_back_buffer_covers());
  nml_back_buffer_step();
  nml_back_buffer_step();
  EXPECT_FALSE(nml_back_buffer_covers());

  nmlModelSetBackBufferToBattle(-1);
  int frames = 0;
  // The hold covers from the call itself, before any step. The limit of 100 lets the test fail
  // rather than hang if the hold does not end.
  while (nml_back_buffer_covers() && frames < 100) {
    nml_back_buffer_step();
    ++frames;
  }
  EXPECT_EQ(frames, 40);
  nmlModelSetBackBufferToEventSkip(-1);
  nml_back_buffer_step();
  nmlModelSendSignalEventFinish();
  nml_back_buffer_step();
  EXPECT_FALSE(nml_back_buffer_covers()) << "a released frame lock ends the hold";
}

TEST_F(NmlBackBufferTest, MovieFinishKinds) {
  struct Case {
    s32 kind;
    s32 mode, length, ratio, in_cancel, out_cancel;
  };
  nmlModelInit();
  const Case cases[] = {
      {1, 1, 0, 0, 30, 30}, {2, 0, 38, 0, 30, 0}, {3, 0, 3, 0, 30, 0},
      {4, 0, 30, 1, 30, 0}, {5, 0, 38, 0, 30, 30}, {6, 0, 0, 0, 0, 0},
  };
  // Row 6 expects both cancels at 0 straight after row 5 left them at 30, so the calls that open
  // each round have to zero them.
  for (const Case &c : cases) {
    nmlModelSendSignalMovieStart();
    nmlModelSetBackBufferClear();
    nmlModelSendSignalMovieFinish(c.kind);
    EXPECT_EQ(s_inBackBuffer.mode, c.mode) << c.kind;
    EXPECT_EQ(s_inBackBuffer.length, c.length) << c.kind;
    EXPECT_EQ(s_inBackBuffer.ratio_mode, c.ratio) << c.kind;
    EXPECT_EQ(s_inFadeIn.cancel, c.in_cancel) << c.kind;
    EXPECT_EQ(s_inFadeOut.cancel, c.out_cancel) << c.kind;
  }
  // Kind 6 changed nothing at all.
  nmlModelSendSignalMovieStart();
  // The copy is taken after the start signal, so that only what the finish signal does can show up
  // as a difference.
  const NmlBackBuffer before = s_inBackBuffer;
  nmlModelSendSignalMovieFinish(6);
  EXPECT_EQ(memcmp(&before, &s_inBackBuffer, sizeof before), 0);
}

TEST_F(NmlBackBufferTest, SignalsOfTheGameFlow) {
  nmlModelSendPauseSignal(3);
  EXPECT_EQ(nml::s_nPause, 3);
  nmlModelSendPauseSignal(0);
  nmlModelSendMenuStart();
  EXPECT_EQ(nmlModelGetMenuStatus(), 1);
  nmlModelSendMenuEnd();
  EXPECT_EQ(nmlModelGetMenuStatus(), 0);
  nmlModelSendSignalStartBattle();
  EXPECT_EQ(nml::s_nFrameLockOff, 1);
  nmlModelFlushClear();
  EXPECT_EQ(nml::s_nFrameLockOff, 0);
}

}  // namespace
