// Screen fades: a colour with alpha over the whole picture, animated
// linearly over frames through the render's global fade from render hook
// slot 11, and the script natives of "Samplefade" that drive it.
#pragma once
#include "game2/engine/render.h"
#include "platform/console/types.h"

struct SbThread;

// Colours in 0-255, alpha 255 opaque.
struct FadeState {
  s32 active;
  f32 startColor[4];
  f32 currentColor[4];
  f32 targetColor[4];
  f32 fadeColor[4];
  f32 stepColor[4];
  s32 frame;
  s32 frames;
};

constexpr u32 FADE_HOOK_SLOT = 11;

extern "C" {
extern FadeState fadeState;

// The fade colour (r, g, b, 255); the hook installed.
void fadeSetColor(f32 r, f32 g, f32 b);
// From the fade colour to clear over `frames` frames.
void fadeStartIn(s32 frames);
// From clear to the fade colour.
void fadeStartOut(s32 frames);
// From the colour now to (r, g, b) at the alpha now.
void fadeStartColor(s32 frames, f32 r, f32 g, f32 b);
// The colour jumps to (r, g, b); the alpha runs from now to a.
void fadeStartColorAlpha(s32 frames, f32 r, f32 g, f32 b, f32 a);
// No fade, its hook removed, the global fade cleared at once.
void fadeClear(void);
// Everything zeroed, the screen opaque black, no hook.
void fadeReset(void);
// The step of a frame (slot 11 calls it through fadeUpdateHook).
void fadeUpdate(void);
void fadeUpdateHook(ZglPacket *packet);
void fadeApplyColor(f32 r, f32 g, f32 b, f32 a);
// out = (target - start) / frames, the plain difference when frames is 0.
void fadeDeltaVector(f32 *out, const f32 *target, const f32 *start, s32 frames);
void fadeSubVector(f32 *out, const f32 *a, const f32 *b);
// Registers the owner "Samplefade" with fadeCommandTable.
void fadeRegisterCommands(void);

s32 fadeColorSet(SbThread *thread, s32 *block);
s32 Fadein(SbThread *thread, s32 *block);
s32 Fadeout(SbThread *thread, s32 *block);
s32 Colorfade(SbThread *thread, s32 *block);
s32 ColorfadeAlpha(SbThread *thread, s32 *block);
}

// Whether a fade's hook runs (the field holds its pause and autosave then).
bool fade_hook_running(void);
