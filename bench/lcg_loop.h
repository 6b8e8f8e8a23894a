// The loop both script machines' benchmarks run against: a linear
// congruential generator scattering into an int[1024], compiled natively
// (the benchmark sources are built with -O2 -fwrapv, the scripts' wrapping
// arithmetic).
#pragma once
#include <cstdint>

namespace bench_lcg {

constexpr int kLoop = 20000;
inline int32_t native_buf[1024];

__attribute__((noinline)) inline int32_t native_loop(int n) {
  int32_t x = 12345;
  for (int i = 0; i < n; i++) {
    x = x * 1103515245 + 12345;
    native_buf[((uint32_t)x >> 16) & 1023] += x;
  }
  return x;
}

}  // namespace bench_lcg
