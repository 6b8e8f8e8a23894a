#include "support/voice_model.h"

#include <cmath>

namespace zt {

std::vector<s32> model_voice(const std::vector<s16> &ref, s32 n, const std::function<u32(s32)> &step,
                             const std::function<s32(s32)> &level, size_t stop_at) {
  std::vector<s32> out;
  s32 prev = 0, cur = ref.empty() ? 0 : ref[0];
  size_t next = 1;
  u32 counter = 0;
  bool sounding = true;
  for (s32 t = 0; t < n; ++t) {
    if (!sounding) {
      out.push_back(0);
      continue;
    }
    s32 src = prev + (((cur - prev) * (s32)(counter & 0xFFF)) >> 12);
    out.push_back((level(t) * src) >> 15);
    counter += step(t);
    while (counter > 0xFFF && sounding) {
      counter -= 0x1000;
      prev = cur;
      cur = next < ref.size() ? ref[next] : 0;
      if (next == stop_at) sounding = false;
      ++next;
    }
  }
  return out;
}

std::vector<s16> sine(size_t n, double amplitude, double period) {
  std::vector<s16> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = (s16)lround(amplitude * sin(2 * M_PI * (double)i / period));
  return s;
}

}  // namespace zt
