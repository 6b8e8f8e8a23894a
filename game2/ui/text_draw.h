// Text of the menus, save screens and widgets: running text through the
// engine font with a pulsing highlight or a translucent mode, and labels,
// numbers and titles drawn as cells from the glyph strips of the UI sets.
#pragma once
#include "game2/ui/font_obj.h"
#include "platform/console/types.h"

// textDrawSegment flags.
enum : s32 { TEXT_PULSE = 1, TEXT_TRANSLUCENT = 2, TEXT_UI_OPACITY = 4 };

extern "C" {
extern s32 textDrawColor;  // the font ordering of every print here
extern s8 textCharSpacing;
extern s32 textCursorY;
extern FontCellDraw packetRequest;
extern char textDecimalBuffer[16];
extern char textSignedDecimalBuffer[16];
extern const char textColorCloseTag[];
extern const char textAlphaCloseTag[];

void textDrawSegment(s32 x, s32 y, const char *text, s32 flags);
// Rewrites "\n" in the text in place; the running y after it.
s32 textDrawLines(s32 x, s32 y, char *text, s32 flags);
void textColorDefaultSet(void);
void textSetCharSpacing(s8 spacing);

s32 menuDrawCell(s32 cell, s32 x, s32 y, u32 flags);
s32 menuDrawCellSized(s32 cell, s32 x, s32 y, s32 width, s32 height, u32 flags);

// `colour`: the outline's; the faces take the UI colour of the call.
void textDrawGlyphString(s32 x, s32 y, const char *text, u64 colour);
void textDrawStringAlt(s32 x, s32 y, const char *text, u64 colour);
void textDrawShadow(s32 x, s32 y, const char *text, u64 colour);
void textDrawShadowAlt(s32 x, s32 y, const char *text, u64 colour);
void textDrawTitle(s32 style, s32 x, s32 y, const char *text);

// Right-aligned in `count` characters (1-15; its low digits when longer);
// an empty text for another count or a negative value.
const char *textFormatDecimal(s32 value, s32 count, s32 zeroPad);
void textDrawDecimal(s32 x, s32 y, s32 value, s32 count, u64 colour);
void textDrawDecimalZero(s32 x, s32 y, s32 value, s32 count, u64 colour);
void textDrawDecimalShadow(s32 x, s32 y, s32 value, s32 count, u64 colour);
void textDrawDecimalShadowZero(s32 x, s32 y, s32 value, s32 count, u64 colour);
void textDrawDecimalAlt(s32 x, s32 y, s32 value, s32 count, u64 colour);
void textDrawDecimalAltShadow(s32 x, s32 y, s32 value, s32 count, u64 colour);
void textDrawSignedDecimalShadow(s32 x, s32 y, s32 value, s32 count, u64 colour);

void textDrawDigits(s32 x, s32 y, s32 value, s32 count);
void textDrawDigitsZero(s32 x, s32 y, s32 value, s32 count);
void textDrawDigitsPair(s32 x, s32 y, s32 a, s32 b, s32 count);
void textDrawDigitsWide(s32 x, s32 y, s32 value, s32 count);
void textDrawDigitsWideAlt(s32 x, s32 y, s32 value, s32 count);
}
