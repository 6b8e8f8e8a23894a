// The debug font's queued texts as a test reads them: each print's text
// after its position codes and leading 0x0B, its number codes written out
// as printf would, its other control codes left out.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"

namespace zt {

// Each print of the debug list in call order: its body from the leading
// 0x0B (its position codes skipped) and the body's length, control codes
// whole.
template <class F>
void each_debug_print(F f) {
  u16 first;
  memcpy(&first, fontPrintQueueBuffer + 4 * 15, 2);
  for (u32 b = first; b;) {
    const u8 *t = fontPrintQueueBuffer + b + 2;
    size_t n = 0;
    while (t[n] && t[n] != 11) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
    const size_t from = n;
    while (t[n]) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
    f(t + from, n - from);
    u16 next;
    memcpy(&next, fontPrintQueueBuffer + b, 2);
    b = next;
  }
}

// The texts of the frame's debug prints, in call order.
inline std::vector<std::string> debug_font_lines() {
  std::vector<std::string> out;
  each_debug_print([&](const u8 *t, size_t len) {
    size_t n = t[0] == 11 ? 1 : 0;
    std::string text;
    while (n < len) {
      if (t[n] == 17) {  // a number: radix, width, the value's four bytes
        const u32 v = (u32)t[n + 3] << 24 | (u32)t[n + 4] << 16 | (u32)t[n + 5] << 8 | t[n + 6];
        char num[32];
        if (t[n + 1] == 255) {
          f32 f;
          memcpy(&f, &v, 4);
          snprintf(num, sizeof num, "%f", (double)f);
        } else {
          snprintf(num, sizeof num, t[n + 1] == 16 ? "%*x" : "%*d", t[n + 2] + 1, (int)v);
        }
        text += num;
        n += 7;
        continue;
      }
      if (t[n] < 32) {
        n += 1 + (size_t)zglFontGetSPcodeSize(t[n], t + n);
        continue;
      }
      text += (char)t[n++];
    }
    out.push_back(text);
  });
  return out;
}

// The bytes of each print from its leading 0x0B to its terminator.
inline std::vector<std::string> debug_font_raw() {
  std::vector<std::string> out;
  each_debug_print([&](const u8 *t, size_t len) { out.emplace_back((const char *)t, len); });
  return out;
}

}  // namespace zt
