/*
 * Samples the four B-spline weights at 256 steps and stores them as little-endian 16-bit words at
 * a fixed place in a zeroed file.
 */
#include "support/spline_file.h"

#include <cmath>

namespace zt {

void bspline_weights(double t, double w[4]) {
  const double u = 1 - t;
  w[0] = u * u * u / 6;
  w[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
  w[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
  w[3] = t * t * t / 6;
}

std::string spline_file(size_t bytes) {
  std::string out(SPLINE_FILE_BYTES, '\0');
  for (int k = 0; k < 256; ++k) {
    double w[4];
    bspline_weights(k / 256.0, w);
    for (int j = 0; j < 4; ++j) {
      // At k = 0 the weights 1/6, 4/6, 1/6 and 0 become 4096, 16384, 4096 and 0.
      const unsigned v = (unsigned)std::lround(w[j] * 24576);
      const size_t at = 2 * (2152 + 4 * (size_t)k + j);
      out[at] = (char)v;
      out[at + 1] = (char)(v >> 8);
    }
  }
  // A smaller size cuts the file short; a larger one adds zeros.
  out.resize(bytes);
  return out;
}

}  // namespace zt
