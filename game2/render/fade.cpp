/*
 * Keeps one fade in fadeState and feeds its colour to the render's global fade. The fadeStart
 * functions fill the start, current and target colours, then start() works out the step and
 * installs fadeUpdateHook, through which fadeUpdate moves the colour on by one step a call and
 * takes the hook out at the end. The script natives check their argument count, then call these
 * functions. Values stay in 0-255 until fadeApplyColor scales them.
 */
#include "game2/render/fade.h"

#include <cstring>

#include "game2/script/sb_native.h"

extern "C" {
FadeState fadeState;

const SbNativeMethod fadeCommandTable[] = {
    {"ColorSet", fadeColorSet}, {"Fadein", Fadein},         {"Fadeout", Fadeout},
    {"Colorfade", Colorfade},   {"Colorfade2", ColorfadeAlpha}, {nullptr, nullptr},
};
}

namespace {

FadeState &F() { return fadeState; }

// Colours and alphas come from scripts too: NaN and outliers held to 0-255.
f32 level(f32 v) { return !(v > 0.0f) ? 0.0f : v > 255.0f ? 255.0f : v; }

void set4(f32 *d, f32 r, f32 g, f32 b, f32 a) { d[0] = level(r), d[1] = level(g), d[2] = level(b), d[3] = level(a); }

void apply(const f32 *c) { fadeApplyColor(c[0], c[1], c[2], c[3]); }

void hook_on() { sRender.renderHooks[FADE_HOOK_SLOT] = fadeUpdateHook; }
void hook_off() { sRender.renderHooks[FADE_HOOK_SLOT] = nullptr; }

// A fade of no length ends on its target at once.
void start(s32 frames) {
  // The caller has already set startColor, currentColor and targetColor: the step comes from start
  // and target, while fadeUpdate shows and moves currentColor.
  FadeState &f = F();
  f.active = 1;
  fadeDeltaVector(f.stepColor, f.targetColor, f.startColor, frames);
  f.frames = frames;
  f.frame = 0;
  if (frames <= 0) {
    f.active = 0;
    memcpy(f.currentColor, f.targetColor, sizeof f.currentColor);
    apply(f.currentColor);
    hook_off();
    return;
  }
  hook_on();
}

// In and out: the fade colour from one alpha to the other.
void over_fade_colour(s32 frames, f32 from, f32 to) {
  FadeState &f = F();
  set4(f.startColor, f.fadeColor[0], f.fadeColor[1], f.fadeColor[2], from);
  memcpy(f.currentColor, f.startColor, sizeof f.currentColor);
  set4(f.targetColor, f.fadeColor[0], f.fadeColor[1], f.fadeColor[2], to);
  start(frames);
}

bool args(SbThread *t, s32 n) { return VM_PLUGIN_CNT_GET(t) == n; }
f32 arg(SbThread *t, s32 i) { return (f32)vmArgGet(t, i); }

}  // namespace

extern "C" {

void fadeSetColor(f32 r, f32 g, f32 b) {
  set4(F().fadeColor, r, g, b, 255.0f);
  F().active = 1;
  hook_on();
}

void fadeStartIn(s32 frames) { over_fade_colour(frames, 255.0f, 0.0f); }
void fadeStartOut(s32 frames) { over_fade_colour(frames, 0.0f, 255.0f); }

void fadeStartColor(s32 frames, f32 r, f32 g, f32 b) {
  FadeState &f = F();
  // Starting from currentColor lets a new fade take over from a running one without a jump.
  memcpy(f.startColor, f.currentColor, sizeof f.startColor);
  set4(f.targetColor, r, g, b, f.currentColor[3]);
  start(frames);
}

void fadeStartColorAlpha(s32 frames, f32 r, f32 g, f32 b, f32 a) {
  FadeState &f = F();
  // The alpha now is kept, so start and target differ in alpha alone and the colour steps are 0.
  set4(f.currentColor, r, g, b, f.currentColor[3]);
  memcpy(f.startColor, f.currentColor, sizeof f.startColor);
  set4(f.targetColor, r, g, b, a);
  start(frames);
}

void fadeClear(void) {
  // A fade-in of 0 frames also leaves currentColor at alpha 0, so a later fadeStartColor begins
  // from clear.
  fadeStartIn(0);
  hook_off();
  zglRenderGlobalFadeSet(0.0f, 0.0f, 0.0f, 0.0f);
}

void fadeReset(void) {
  FadeState &f = F();
  memset(&f, 0, sizeof f);
  set4(f.fadeColor, 0.0f, 0.0f, 0.0f, 255.0f);
  set4(f.currentColor, 0.0f, 0.0f, 0.0f, 255.0f);
  zglRenderGlobalFadeInit();
  apply(f.fadeColor);
  hook_off();
}

void fadeUpdate(void) {
  FadeState &f = F();
  if (!f.active) return;
  // Shown before it is stepped, so the first call shows the start. Over 4 frames from 255 to 0 the
  // calls show 255, 191.25, 127.5 and 63.75, and the fourth goes on to 0.
  apply(f.currentColor);
  for (int i = 0; i < 4; ++i) f.currentColor[i] += f.stepColor[i];
  if (++f.frame >= f.frames) {
    f.active = 0;
    // The exact target replaces the sum of steps and its rounding error. It is applied here
    // because the hook goes next.
    memcpy(f.currentColor, f.targetColor, sizeof f.currentColor);
    apply(f.currentColor);
    hook_off();
  }
}

void fadeUpdateHook(ZglPacket *) { fadeUpdate(); }

void fadeApplyColor(f32 r, f32 g, f32 b, f32 a) { zglRenderGlobalFadeSet(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

void fadeDeltaVector(f32 *out, const f32 *target, const f32 *start, s32 frames) {
  fadeSubVector(out, target, start);
  if (frames)
    for (int i = 0; i < 4; ++i) out[i] /= (f32)frames;
}

void fadeSubVector(f32 *out, const f32 *a, const f32 *b) {
  for (int i = 0; i < 4; ++i) out[i] = a[i] - b[i];
}

void fadeRegisterCommands(void) { sbNativeOwnerAdd("Samplefade", fadeCommandTable); }

s32 fadeColorSet(SbThread *t, s32 *) {
  if (!args(t, 3)) return 0;
  fadeSetColor(arg(t, 1), arg(t, 2), arg(t, 3));
  return 1;
}

s32 Fadein(SbThread *t, s32 *) {
  if (!args(t, 1)) return 0;
  fadeStartIn(vmArgGet(t, 1));
  return 1;
}

s32 Fadeout(SbThread *t, s32 *) {
  if (!args(t, 1)) return 0;
  fadeStartOut(vmArgGet(t, 1));
  return 1;
}

s32 Colorfade(SbThread *t, s32 *) {
  if (!args(t, 4)) return 0;
  // Scripts pass the frame count last; the C++ function takes it first.
  fadeStartColor(vmArgGet(t, 4), arg(t, 1), arg(t, 2), arg(t, 3));
  return 1;
}

s32 ColorfadeAlpha(SbThread *t, s32 *) {
  if (!args(t, 5)) return 0;
  fadeStartColorAlpha(vmArgGet(t, 5), arg(t, 1), arg(t, 2), arg(t, 3), arg(t, 4));
  return 1;
}
}

bool fade_hook_running(void) { return sRender.renderHooks[FADE_HOOK_SLOT] == fadeUpdateHook; }
