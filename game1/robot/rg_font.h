// The robot game's bitmap font: strings drawn glyph by glyph from one
// picture through a glyph table, aligned left or right.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct RgBxxPic;
struct ZrgPaint2D;

// One glyph: its character (low byte compared), window in the sheet, the
// pen's vertical offset, and its advance (above 0 fixed, else added to w).
struct RgFontGlyph {
  s16 m_nCode;
  s16 m_nU, m_nV, m_nW, m_nH;
  s16 m_nDY;
  s16 m_nAdvance;
};
static_assert(sizeof(RgFontGlyph) == 14);
static_assert(offsetof(RgFontGlyph, m_nAdvance) == 12);

struct RgFont {
  const RgBxxPic *m_pPic;
  const RgFontGlyph *m_pTable;
  s32 m_nNum;
  s32 m_anColor[4];
};

// Refused (reported) without a table; a font without a picture draws nothing.
RgFont *CreateRgFont(const RgFontGlyph *pTable, s32 nNum, const RgBxxPic *pPic);
void DisposeRgFont(RgFont *pFont);
void RgFontSetColor(RgFont *pFont, const s32 *pColor);
void RgFontSetDefaultColor(RgFont *pFont);
// The pen's advance for the character; drawn when bDraw is set. A character
// the table lacks advances 0.
s32 RgFontPut(ZrgPaint2D *pPaint, RgFont *pFont, s32 nChar, s32 nX, s32 nY, int bDraw);
// The pen's x after the text; with bRight the text ends at nX.
s32 RgFontStr(ZrgPaint2D *pPaint, RgFont *pFont, const char *pszStr, s32 nX, s32 nY, int bRight);
