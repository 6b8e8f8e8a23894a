/*
 * Gives sound tests a reference to compare with: a sample-by-sample model of one voice, a sine
 * source, and a check that rendering in pieces of different sizes yields the same output.
 */
#include "support/voice_model.h"

#include <gtest/gtest.h>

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
    // The counter's low 12 bits are the position between two samples: from 0 to 1000 at 0x800
    // gives 500.
    s32 src = prev + (((cur - prev) * (s32)(counter & 0xFFF)) >> 12);
    out.push_back((level(t) * src) >> 15);
    counter += step(t);
    // A step above 0x1000 can pass several samples in one tick. Past the end of ref the source is
    // 0, and reaching index stop_at silences the voice from the next tick on.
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

void expect_same_in_any_piece_size(const std::vector<s32> &sizes, s32 at, s32 total,
                                   const std::function<void()> &scene,
                                   const std::function<std::vector<s16>(s32)> &render,
                                   const std::function<void()> &between, s32 loud) {
  std::vector<s16> first;
  for (s32 size : sizes) {
    scene();
    std::vector<s16> all;
    // Rendering breaks at `at` for each size, so between() acts at the same sample in every run.
    for (s32 upto : {at, total}) {
      // The output holds two values per sample, hence the division by 2.
      for (s32 done = (s32)all.size() / 2; done < upto;) {
        s32 n = size < upto - done ? size : upto - done;
        std::vector<s16> part = render(n);
        all.insert(all.end(), part.begin(), part.end());
        done += n;
      }
      if (upto == at) between();
    }
    if (first.empty()) {
      first = all;
      s32 sounding = 0;
      for (s16 x : all) sounding += x != 0;
      // Without this check, runs of pure silence would match each other and pass.
      EXPECT_GT(sounding, loud) << "the scene is silent";
    } else {
      ASSERT_EQ(all.size(), first.size());
      for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], first[i]) << "piece size " << size << " at " << i;
    }
  }
}

}  // namespace zt
