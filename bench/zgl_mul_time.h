// Nanoseconds of one zglMatrixMul, timed in the run of the benchmark that
// states its cost against it.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

#include "common/math/math.h"

inline double zgl_matrix_mul_ns() {
  alignas(16) static ZglMatrix a, b, d;
  zglMatrixUnit(&a);
  zglMatrixUnit(&b);
  a.m[3][0] = 1.0f;
  constexpr int n = 20000;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    zglMatrixMul(&d, &a, &b);
    benchmark::DoNotOptimize(d);
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}
