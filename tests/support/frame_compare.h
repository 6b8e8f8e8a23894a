// Frames of two renderers side by side: a buffer's pixels out of a GS
// memory image, and their comparison lane by lane with a tolerance.
#pragma once
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

struct Ppm;

// The w x h rectangle at (x, y) of a buffer in a 4 MiB GS memory image,
// as stored values (16-bit colours widened to 32 bits, Z and indexes raw).
std::vector<u32> frame_pixels(const std::vector<u8> &mem, u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h);

struct FrameDiff {
  u32 w = 0, h = 0;
  size_t covered = 0;  // pixels either frame drew (differ from the background)
  size_t off = 0;      // pixels further apart than the tolerance
  int worst = 0;       // the largest lane difference
  int at_x = -1, at_y = -1;  // the first pixel off
  u32 want = 0, got = 0;
  // Every pixel within the tolerance but at most `fraction` of the covered ones.
  bool within(double fraction = 0.0) const { return (double)off <= fraction * (double)covered; }
};

// Colour: the four 8-bit lanes, `tolerance` apart at most. Pixels that
// equal `background` in both frames are not counted as covered (every pixel
// counts without one).
FrameDiff frame_compare(const std::vector<u32> &want, const std::vector<u32> &got, u32 w, u32 h, int tolerance,
                        const std::vector<u32> *background = nullptr);
// Depth: 16 and 24-bit values equal, 32-bit ones within 2^-24 of the range
// (a float depth's step at 1.0).
FrameDiff depth_compare(const std::vector<u32> &want, const std::vector<u32> &got, u32 w, u32 h, int zbits);

// The w x h rectangle at (x, y) of a picture, each pixel r | g << 8 |
// b << 16 | 0xFF << 24 (0 outside the picture), for frame_compare.
std::vector<u32> ppm_pixels(const Ppm &p, int x, int y, int w, int h);

// "12 of 3400 covered pixels off, worst 7, first at 3,4: 80ff0000 for 80fe0000".
std::string frame_report(const FrameDiff &d);

}  // namespace zt
