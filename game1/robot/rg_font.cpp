/*
 * Draws text from a glyph table and one picture. RgFontStr walks a string and calls RgFontPut for
 * each character, which finds the glyph, draws its rectangle of the picture in the font's colour
 * and returns how far to move on.
 */
#include "game1/robot/rg_font.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_paint2d.h"

namespace {

const char kFile[] = "../rg_font.euc";

bool font_ok(const RgFont *f, int line) {
  if (f) return true;
  assert_prog("pFont != NIL", kFile, line);
  return false;
}

// Only the low byte is compared and the first match wins; an unknown character gives null, which
// RgFontPut turns into no drawing and no advance.
const RgFontGlyph *glyph_of(const RgFont *f, s32 c) {
  for (s32 i = 0; i < f->m_nNum; ++i)
    if ((f->m_pTable[i].m_nCode & 0xFF) == (c & 0xFF)) return &f->m_pTable[i];
  return nullptr;
}

}  // namespace

RgFont *CreateRgFont(const RgFontGlyph *pTable, s32 nNum, const RgBxxPic *pPic) {
  if (!pTable) {
    assert_prog("pFontTable != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pPic) assert_prog("pPic != NIL", kFile, __LINE__);
  auto *f = (RgFont *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgFont), kFile, __LINE__);
  if (!f) return nullptr;
  // Picture and table are kept by pointer, not copied, so both must outlive the font.
  f->m_pPic = pPic;
  f->m_pTable = pTable;
  f->m_nNum = nNum < 0 ? 0 : nNum;
  RgFontSetDefaultColor(f);
  return f;
}

void DisposeRgFont(RgFont *pFont) {
  if (font_ok(pFont, __LINE__)) RgHeapFree(InstanceOfRgHeap(), pFont, kFile, __LINE__);
}

void RgFontSetColor(RgFont *pFont, const s32 *pColor) {
  if (font_ok(pFont, __LINE__) && pColor) memcpy(pFont->m_anColor, pColor, sizeof pFont->m_anColor);
}

void RgFontSetDefaultColor(RgFont *pFont) {
  static const s32 kDefault[4] = {128, 128, 128, 127};
  RgFontSetColor(pFont, kDefault);
}

s32 RgFontPut(ZrgPaint2D *pPaint, RgFont *pFont, s32 nChar, s32 nX, s32 nY, int bDraw) {
  if (!font_ok(pFont, __LINE__)) return 0;
  if (!pPaint) {
    assert_prog("pPaint != NIL", kFile, __LINE__);
    return 0;
  }
  const RgFontGlyph *g = glyph_of(pFont, nChar);
  if (!g) return 0;
  // A space only moves the pen, and needs no picture.
  if ((nChar & 0xFF) == ' ' || !bDraw) return g->m_nAdvance;
  if (!pFont->m_pPic) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return 0;
  }
  ZrgPaint2DUseTexture(pPaint, pFont->m_pPic);
  ZrgPaint2DAlpha(pPaint, 0);
  ZrgPaint2DSetUVOffset(pPaint, g->m_nU, g->m_nV);
  ZrgPaint2DSetUVSize(pPaint, g->m_nW, g->m_nH);
  ZrgPaint2DColor(pPaint, pFont->m_anColor);
  ZrgPaint2DDrawXYWH(pPaint, 0, nX, nY + g->m_nDY, g->m_nW, g->m_nH);
  // An advance of zero or less is a correction to the width: width 12 and advance -2 move on by
  // 10.
  return g->m_nAdvance <= 0 ? g->m_nW + g->m_nAdvance : g->m_nAdvance;
}

s32 RgFontStr(ZrgPaint2D *pPaint, RgFont *pFont, const char *pszStr, s32 nX, s32 nY, int bRight) {
  if (!pszStr) {
    assert_prog("pszStr != NIL", kFile, __LINE__);
    return nX;
  }
  if (!font_ok(pFont, __LINE__)) return nX;
  // Right alignment first measures without drawing: from x 100, glyphs advancing 8 and 10 move the
  // start to 82, and drawing ends at 100 again.
  if (bRight)
    for (const char *c = pszStr; *c; ++c) nX -= RgFontPut(pPaint, pFont, (u8)*c, nX, nY, 0);
  for (const char *c = pszStr; *c; ++c) nX += RgFontPut(pPaint, pFont, (u8)*c, nX, nY, 1);
  return nX;
}
