// The constants of the screen distortion modes and the glow pass; the draws
// themselves are declared with the effect state (gif_state.h).
#pragma once
#include "platform/console/types.h"

constexpr u32 GIF_BLUR_SCALES = 512;

extern "C" {
extern const s32 gifStateRingCount;  // ring segments
extern const s32 gifStateGridStep;  // jitter grid cell in pixels
extern f32 gifBlurMinScale;  // the radial blur's least zoom this frame
extern const s32 gifStateBlurDivisor, gifStateBlurOffset;  // glow strength and spread
extern f32 gifBlurScales[GIF_BLUR_SCALES];  // per-vertex zoom of the radial blur
}
