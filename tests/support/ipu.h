// IPU streams (the console image decoder's format, as ffmpeg's "ipu" reader
// takes them) of intra macroblocks with a flat colour each: every block
// carries only its DC value, so a frame decodes to exact YCbCr values per
// macroblock. Plain C++.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace zt {

struct IpuColour {
  uint8_t y, cb, cr;
};

// A stream of `frames` frames of width x height (multiples of 16); colour(f,
// column, row) gives macroblock (column, row) of frame f. The 16-byte head
// ("ipum", size, width, height, frame count) announces `announced` frames
// (-1: the frames written).
std::string ipu_flat_stream(int width, int height, int frames,
                            const std::function<IpuColour(int frame, int column, int row)> &colour,
                            int announced = -1);

// The RGBA that ffmpeg's conversion gives for a flat colour (BT.601, video
// range), each channel rounded.
void ipu_expected_rgb(IpuColour c, int rgb[3]);

}  // namespace zt
