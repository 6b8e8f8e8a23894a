// A test water microprogram (no disc microcode here), as the water feed
// loads it: a {NOP, MPG} stream with the program at the two layers' entries
// (surface 0xD1, depth 0x13E). Each start ends at once; each strip's MSCNT
// then raises each of the strip's points by 0.15 x its normal's x (so that
// the waves show in the grid's outline), transforms them by the
// local-to-clip rows (VU1 0x3C2),
// divides by w, applies the viewport rows (0x3C0, 0x3C1) and kicks them as
// an untextured triangle strip of one colour, WATER_VU1_COLOUR.
// Plain C++ over the platform's VU1: shared with the disc builders.
#pragma once
#include <vector>

#include "platform/console/types.h"

namespace zt {

constexpr u32 WATER_VU1_COLOUR = 0x80E09020;  // A B G R
constexpr u32 WATER_VU1_OUT = 0x300;          // where the kicked strip is built

std::vector<u32> water_vu1_program_image();
// The image into a program buffer of `capacity` bytes and its length
// record (word 0: quadwords); emptied again.
void water_vu1_fill(u8 *image, u32 capacity, u32 *length);
void water_vu1_clear(u8 *image, u32 capacity, u32 *length);

}  // namespace zt
