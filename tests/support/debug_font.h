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

// The texts of the frame's debug prints, in call order.
inline std::vector<std::string> debug_font_lines() {
  std::vector<std::string> out;
  u16 first;
  memcpy(&first, fontPrintQueueBuffer + 4 * 15, 2);
  for (u32 b = first; b;) {
    const u8 *t = fontPrintQueueBuffer + b + 2;
    size_t n = 0;
    while (t[n] && t[n] != 11) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
    if (t[n] == 11) ++n;
    std::string text;
    while (t[n]) {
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
    u16 next;
    memcpy(&next, fontPrintQueueBuffer + b, 2);
    b = next;
  }
  return out;
}

// The bytes of each print from its leading 0x0B to its terminator, control
// codes whole.
inline std::vector<std::string> debug_font_raw() {
  std::vector<std::string> out;
  u16 first;
  memcpy(&first, fontPrintQueueBuffer + 4 * 15, 2);
  for (u32 b = first; b;) {
    const u8 *t = fontPrintQueueBuffer + b + 2;
    size_t n = 0;
    while (t[n] && t[n] != 11) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
    const size_t from = n;
    while (t[n]) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
    out.emplace_back((const char *)t + from, n - from);
    u16 next;
    memcpy(&next, fontPrintQueueBuffer + b, 2);
    b = next;
  }
  return out;
}

}  // namespace zt
