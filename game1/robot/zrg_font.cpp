/*
 * Puts a fixed style prefix in front of a text and hands both to the engine's font as one string.
 */
#include "game1/robot/zrg_font.h"

#include <cstring>

#include "game1/engine/font.h"
#include "game1/robot/rg_error.h"

namespace {
const char kFile[] = "../zrg_font.euc";
constexpr u32 kTarget = 65520;
// Style, colour (its two brightness bytes at 4 and 5), size and spacing.
const u8 kPrefix[22] = {13, 2, 12, 128, 128, 128, 14, 2, 2, 0, 0, 0, 25, 3, 21, 2, 4, 0, 21, 2, 2, 4};
constexpr u8 kDim = 32;
}  // namespace

u8 *ZrgDispMainFont(s32 x, s32 y, const char *pszString, int bDim) {
  if (!pszString) {
    assert_prog("pszString != NIL", kFile, __LINE__);
    return nullptr;
  }
  char text[sizeof kPrefix + ZRG_MAIN_FONT_TEXT_MAX + 1];
  memcpy(text, kPrefix, sizeof kPrefix);
  // Replaces two of the prefix's 128s with 32; byte 3 keeps its value.
  if (bDim) text[4] = text[5] = (char)kDim;
  // The cut counts bytes, not characters. The buffer holds 22 prefix bytes, 109 of text and the
  // final zero.
  const size_t n = strnlen(pszString, ZRG_MAIN_FONT_TEXT_MAX);
  memcpy(text + sizeof kPrefix, pszString, n);
  text[sizeof kPrefix + n] = 0;
  return zglFontPrint(x, y, kTarget, text);
}
