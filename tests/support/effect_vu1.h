// A test effect microprogram (no disc microcode here), as the effect draw
// lists load it: {NOP, MPG} pieces with a routine at each of the entry byte
// addresses. The view set-up kicks the GS set-up packet at VU1 0; the two
// draw-state loads end at once; every batch routine adds the batch's
// record count (VU1 40.x) to EFFECT_VU1_TOTAL.x, writes it to
// EFFECT_VU1_LAST.x and kicks the draw-state block's register list (VU1
// 32: CLAMP_1, ZBUF_1, ALPHA_1). The batches of the camera-facing sprite
// modes (1 and 11) draw each record as a textured quad; the particle
// routines draw each particle of a block as a quad through its axes; the
// strip routine draws each strip block as a triangle strip (or lines).
// Plain C++ over the platform's VU1: shared with the disc builders.
#pragma once
#include <vector>

#include "platform/console/types.h"

namespace zt {

constexpr u32 EFFECT_VU1_TOTAL = 1022, EFFECT_VU1_LAST = 1023;
constexpr u32 EFFECT_VU1_IMAGE_MOST = 9680;

std::vector<u32> effect_vu1_program_image();
// The image into the piece of `capacity` bytes and its size record (word 0:
// quadwords); emptied again.
void effect_vu1_fill(u8 *image, u32 capacity, u32 *size);
void effect_vu1_clear(u8 *image, u32 capacity, u32 *size);

}  // namespace zt
