// Screen fades: linear steps over frames into the render's global fade,
// the hook of slot 11 removing itself on the target, the four starts, the
// reset and clear, fades of no length, clamped script colours and the
// "Samplefade" natives with their argument counts.
#include "game2/render/fade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game2/engine/render.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"

namespace {

// The packed fade has its alpha in the top byte, where 0x80 is opaque; the fade state itself
// counts to 255.
u32 alpha_of(u32 packed) { return packed >> 24; }

class Fade : public testing::Test {
 protected:
  void SetUp() override {
    // The hook table is global. Emptying it first means that a hook found later was put there by
    // the test itself.
    for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
    fadeReset();
  }
  // Runs the hook of slot 11 as the frame step does; false once it is gone.
  static bool frame() {
    // The pointer is read before the call because the hook may clear its own slot. The last update
    // thus still returns true, and the next call returns false.
    ZglRenderHook h = sRender.renderHooks[FADE_HOOK_SLOT];
    if (h) h(nullptr);
    return h != nullptr;
  }
};

TEST_F(Fade, AFadeInFromWhiteShowsWhiteFirstAndEndsClearOnItsLastUpdate) {
  fadeSetColor(255, 255, 255);
  fadeStartIn(30);
  ASSERT_TRUE(frame());
  // The first update shows the start colour before any step is taken.
  EXPECT_EQ(zglRenderGlobalFadeGet(), 0x80FFFFFFu) << "(1, 1, 1, 1)";
  for (int i = 2; i <= 29; ++i) {
    ASSERT_TRUE(frame());
    // Linear: update i shows the colour after i - 1 steps.
    const f32 a = 255.0f - 255.0f / 30.0f * (f32)(i - 1);
    // For example, update 16 has taken 15 steps of 8.5: 255 - 127.5 = 127.5, which is 64 on the
    // packed scale. The tolerance of 1 covers rounding.
    EXPECT_NEAR((f32)alpha_of(zglRenderGlobalFadeGet()), a / 255.0f * 128.0f, 1.0f) << i;
    EXPECT_TRUE(fade_hook_running());
  }
  ASSERT_TRUE(frame());
  // By the line above, update 30 would still have 8.5 of its alpha left; the last update lands on
  // the target instead.
  EXPECT_EQ(zglRenderGlobalFadeGet(), 0x00FFFFFFu) << "(1, 1, 1, 0) at the 30th";
  EXPECT_EQ(sRender.renderHooks[FADE_HOOK_SLOT], nullptr);
  EXPECT_FALSE(fade_hook_running());
}

TEST_F(Fade, EachStartRunsFromItsBeginningToItsTarget) {
  struct Case {
    const char *what;
    void (*start)();
    u32 first, last;
  } cases[] = {
      {"in", [] { fadeStartIn(4); }, 0x800000FFu, 0x000000FFu},
      {"out", [] { fadeStartOut(4); }, 0x000000FFu, 0x800000FFu},
      {"colour, from the colour now", [] { fadeStartColor(4, 0, 255, 0); }, 0x80000000u, 0x8000FF00u},
      {"colour and alpha", [] { fadeStartColorAlpha(4, 0, 0, 255, 0); }, 0x80FF0000u, 0x00FF0000u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fadeReset();  // opaque black
    // The set colour is red while black is on screen, which tells the starts apart: in and out use
    // the red, the colour fade starts from the black shown, and the last one uses its own blue
    // from the first update.
    fadeSetColor(255, 0, 0);
    c.start();
    frame();
    EXPECT_EQ(zglRenderGlobalFadeGet(), c.first);
    // Starts at 1 for the update already run above, so the total is the fade's length of 4.
    int n = 1;
    while (frame()) ++n;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(zglRenderGlobalFadeGet(), c.last);
  }
}

TEST_F(Fade, AFadeOfNoLengthOrLessAppliesItsTargetAtOnceAndLeavesNoHook) {
  for (s32 frames : {0, -5}) {
    SCOPED_TRACE(frames);
    fadeReset();
    fadeStartIn(frames);
    EXPECT_EQ(sRender.renderHooks[FADE_HOOK_SLOT], nullptr);
    // The target of a fade in is clear, so an alpha of 0 straight after the start means it was
    // applied without any update.
    EXPECT_EQ(alpha_of(zglRenderGlobalFadeGet()), 0u);
    EXPECT_EQ(fadeState.active, 0);
  }
}

TEST_F(Fade, ResetIsOpaqueBlackWithoutAHookAndClearLeavesNothing) {
  fadeSetColor(10, 20, 30);
  fadeStartOut(10);
  frame();
  // Called with a fade still under way, so it has a live hook to remove.
  fadeReset();
  EXPECT_EQ(zglRenderGlobalFadeGet(), 0x80000000u);
  EXPECT_EQ(sRender.renderHooks[FADE_HOOK_SLOT], nullptr);
  EXPECT_EQ(fadeState.fadeColor[3], 255.0f);
  fadeStartOut(10);
  fadeClear();
  // Clear also takes the alpha to 0, where the reset above leaves it opaque.
  EXPECT_EQ(zglRenderGlobalFadeGet(), 0u);
  EXPECT_EQ(sRender.renderHooks[FADE_HOOK_SLOT], nullptr);
}

TEST_F(Fade, ColoursOutsideTheirRangeAreHeldToIt) {
  // Every comparison with NaN is false, so a clamp can let it through; here it has to come out as
  // 0.
  fadeSetColor(300, -5, NAN);
  EXPECT_EQ(fadeState.fadeColor[0], 255.0f);
  EXPECT_EQ(fadeState.fadeColor[1], 0.0f);
  EXPECT_EQ(fadeState.fadeColor[2], 0.0f);
  fadeStartColorAlpha(2, 0, 0, 0, 1000);
  EXPECT_EQ(fadeState.targetColor[3], 255.0f);
}

TEST(FadeDelta, TheStepIsTheDifferenceOverTheFramesOrThePlainDifference) {
  const f32 target[4] = {10, 20, 30, 40}, start[4] = {0, 10, 40, 40};
  f32 out[4];
  // Component 0 gives (10 - 0) / 5 = 2 and component 2 gives (30 - 40) / 5 = -2, so the sign
  // follows the direction.
  fadeDeltaVector(out, target, start, 5);
  EXPECT_EQ(out[0], 2.0f);
  EXPECT_EQ(out[2], -2.0f);
  // With no frames nothing is divided: component 1 is 20 - 10 = 10.
  fadeDeltaVector(out, target, start, 0);
  EXPECT_EQ(out[1], 10.0f);
  EXPECT_EQ(out[3], 0.0f);
}

class FadeNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    zt::SbMachine::SetUp();
    for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
    fadeReset();
  }
  // Builds a small script that calls one native, runs it until it yields and returns what the
  // native left in global 0. The registration function is a parameter so that a test can choose
  // which set of natives exists.
  s32 call(const char *name, const std::vector<s32> &args, void (*registers)(void) = fadeRegisterCommands) {
    sbInit();
    registers();
    std::string src = std::string(".import f Samplefade ") + name + "\n.globals 1\n";
    // Each argument is pushed as its value followed by a 1. The count pushed afterwards is that of
    // the arguments, not of the pushes.
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push 1\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    return *l.global(0);
  }
};

TEST_F(FadeNatives, AWrongArgumentCountReturnsZeroAndStartsNothing) {
  struct Case {
    const char *name;
    std::vector<s32> args;
    s32 result;
  } cases[] = {
      {"Fadein", {30, 2}, 0},         {"Fadein", {}, 0},           {"Fadeout", {1, 2, 3}, 0},
      {"ColorSet", {1, 2}, 0},        {"Colorfade", {1, 2, 3}, 0}, {"Colorfade2", {1, 2, 3, 4}, 0},
      {"Fadein", {30}, 1},            {"Fadeout", {10}, 1},        {"Colorfade", {255, 0, 0, 8}, 1},
      {"Colorfade2", {0, 0, 255, 128, 6}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " with " << c.args.size());
    // Left in place, the hook and length of an earlier good call would hide a bad call that starts
    // a fade, or a good one that does not.
    for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
    fadeState.frames = 0;
    EXPECT_EQ(call(c.name, c.args), c.result);
    EXPECT_EQ(fade_hook_running(), c.result == 1);
    // The length is the last argument whatever the count: 6 for the five of Colorfade2.
    if (c.result) EXPECT_EQ(fadeState.frames, c.args.back());
  }
}

// A scene script reaches them through the field's registration set, not
// through the battle's.
TEST_F(FadeNatives, TheFieldSetRegistersThemAndTheBattleSetDoesNot) {
  EXPECT_EQ(call("Fadeout", {12}, scriptRegisterModules), 1);
  EXPECT_TRUE(fade_hook_running());
  EXPECT_EQ(fadeState.frames, 12);
  // Starting the script system again drops the field's natives, so the lookup sees only what
  // runtimeInit registers.
  sbInit();
  runtimeInit();
  EXPECT_EQ(sbFindNative("Samplefade", "Fadeout"), -1);
}

TEST_F(FadeNatives, ColorSetTakesItsIntegersAsTheFadeColour) {
  EXPECT_EQ(call("ColorSet", {255, 128, 0}), 1);
  EXPECT_EQ(fadeState.fadeColor[0], 255.0f);
  EXPECT_EQ(fadeState.fadeColor[1], 128.0f);
  // The native takes no alpha, so the colour is opaque.
  EXPECT_EQ(fadeState.fadeColor[3], 255.0f);
  // SetUp left no hook, so setting the colour is by itself enough to install one.
  EXPECT_TRUE(fade_hook_running());
}

}  // namespace
