// The enemies' spline file ("data\brenquil\spline.dat") for tests: what
// lies before the weights is left zero, then 256 samples of four u16
// weights of the uniform cubic B-spline at t = k / 256, scaled to 24576.
#pragma once
#include <cstddef>
#include <string>

namespace zt {

constexpr size_t SPLINE_FILE_BYTES = (2152 + 1024) * 2;

std::string spline_file(size_t bytes = SPLINE_FILE_BYTES);
// The four weights (summing to 1) of the uniform cubic B-spline at t.
void bspline_weights(double t, double w[4]);

}  // namespace zt
