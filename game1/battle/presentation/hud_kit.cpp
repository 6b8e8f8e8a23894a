// The battle HUD's drawing kit. Texture pairs (image, palette) are indexes
// of the battle texture table; the kit fixes only the texel rectangles, the
// pictures are the disc's.
#include "game1/battle/presentation/hud_kit.h"

#include <cstring>

#include "game1/battle/battle_load.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "platform/console/buttons.h"
#include "platform/console/gif_tag.h"

extern "C" {
// Turns small drawing requests into texture settings and textured rectangles for the HUD objects.
// An environment call first selects the image, palette and blending; the sprite, number and font
// calls then add primitives to the caller's packet, which the caller sends. The upload functions
// work apart from this and send their own flush packet. Text goes one character code at a time
// through the lookup tables to a glyph index, and from there to a cell of the font image.
const sMenuRGBA guideFrameCol[3] = {{24, 24, 80, 128}, {80, 24, 64, 128}, {24, 80, 24, 128}};
const sMenuRGBA numPutCol[2] = {{255, 255, 255, 128}, {255, 0, 0, 128}};
// One {u, v, width, height} row per button, indexed by button - 1.
const s16 uvTbl[8][4] = {
    {24, 192, 24, 24}, {48, 192, 24, 24}, {72, 192, 24, 24}, {0, 192, 24, 24},
    {24, 216, 24, 24}, {48, 216, 24, 24}, {72, 216, 24, 24}, {0, 216, 24, 24},
};
}

namespace {

constexpr sMenuRGBA NEUTRAL = {128, 128, 128, 128};
constexpr s32 GLYPH_W = 10, GLYPH_H = 18, GLYPHS_A_ROW = 25;
constexpr s32 DFONT_FIRST = 175;

// Texture pairs (image, palette).
enum : s32 {
  TEX_STAT = 0, PAL_STAT = 3,
  PAL_STAT_ICON = 1,
  TEX_FACE = 8, PAL_FACE = 9,
  TEX_ATB = 4, PAL_ATB = 7,
  TEX_FONT = 11, PAL_FONT = 12,
  TEX_MENU = 13, PAL_MENU = 14,
};
// Indexed by the variant of menuATBEnvPalSet; variant 1 is the palette menuATBEnvMake selects, so
// it undoes the other two.
constexpr s32 kAtbPalettes[3] = {5, 7, 10};

// Position i of the single-byte table; every position not listed is a space.
struct FontChars {
  char c[230];
  FontChars() {
    // Must come first: the assignments after it overwrite single positions, and a position is at
    // the same time the glyph's index in the font image.
    memset(c, ' ', sizeof c);
    for (int i = 0; i < 10; ++i) c[1 + i] = (char)('0' + i);
    for (int i = 0; i < 26; ++i) c[11 + i] = (char)('A' + i), c[37 + i] = (char)('a' + i);
    c[147] = '.', c[152] = '\'', c[175] = '/', c[195] = '-';
  }
};
const FontChars kFont;

// EUC-JP pairs; pair k is glyph 175 + k. The rows after the fifth are
// blank in the table and never match a lead byte.
const u8 kDFont[20][2] = {
    {0xA1, 0xBF}, {0xA1, 0xA1}, {0xA1, 0xA6}, {0xA1, 0xA1}, {0xA1, 0xB0},
};

// White square, white up-pointing triangle, multiplication sign, white circle.
const u8 sym_2[4][2] = {{0xA2, 0xA2}, {0xA2, 0xA4}, {0xA1, 0xDF}, {0xA1, 0xFB}};

s32 hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool tex_trans(s32 file) {
  if (!menu_tex_loaded(file)) return false;
  zglPacketTextureTrans((const void *)(uintptr_t)dataXtxFileGet(file)->address);
  sGrGp gp;
  grGpInit(&gp);
  // The flush follows the upload because the graphics chip may still hold texels of the old
  // picture in its texture buffer and would draw with them.
  grGsRegSet(&gp, GS_REG_TEXFLUSH, 1);
  grPacketSend(&gp);
  return true;
}

}  // namespace

u64 menu_tex0(s32 tex, s32 pal) {
  // The palette address is multiplied by 32 to start at bit 5 of the upper word, bit 37 of the
  // register, where the GS expects the palette base. The parts are added, so an address too large
  // for its field would spill into its neighbours.
  return (u64)(dataXtxAdrGet(tex) + 0x29340000u) | (u64)(dataXtxAdrGet(pal) * 32u + 0x20000006u) << 32;
}

void menu_env_make(sGrGp *gp, s32 tex, s32 pal, u64 alpha) {
  // Sets all five registers each time, so nothing a previous piece changed, such as blending or
  // filtering, survives. The entry with address -1 ends the list.
  const sGrGsReg env[] = {{GS_REG_TEX0_1, menu_tex0(tex, pal)}, {GS_REG_ALPHA_1, alpha}, {GS_REG_TEST_1, 0x3000D},
                          {GS_REG_CLAMP_1, 0}, {GS_REG_TEX1_1, 0}, {(u64)-1, 0}};
  grGsRegListSet(gp, env);
}

bool menu_tex_loaded(s32 file) {
  // Only files 0 and 1 are accepted. The address is tested before the memcmp reads the file's
  // first three bytes.
  const sXtxFile *f = file == 0 || file == 1 ? dataXtxFileGet(file) : nullptr;
  return f && f->address && memcmp((const void *)(uintptr_t)f->address, "ZTX", 3) == 0;
}

extern "C" {

void menuStatEnvMake(sGrGp *gp) { menu_env_make(gp, TEX_STAT, PAL_STAT, 0); }
void menuStatIconEnvMake(sGrGp *gp) { menu_env_make(gp, TEX_STAT, PAL_STAT_ICON, 0); }
void menuFaceEnvMake(sGrGp *gp) { menu_env_make(gp, TEX_FACE, PAL_FACE, 0); }
void menuATBEnvMake(sGrGp *gp) { menu_env_make(gp, TEX_ATB, PAL_ATB, 0); }
void menuFontEnvMake(sGrGp *gp) { menu_env_make(gp, TEX_FONT, PAL_FONT, 0x44); }
void menuEnvMake(sGrGp *gp) { menu_env_make(gp, TEX_MENU, PAL_MENU, 0); }

void menuATBEnvPalSet(sGrGp *gp, s32 variant) {
  const s32 pal = kAtbPalettes[variant == 0 ? 0 : variant == 1 ? 1 : 2];
  // Rewrites only the texture register; blending and filtering stay as the caller left them.
  grGsRegSet(gp, GS_REG_TEX0_1, menu_tex0(TEX_ATB, pal));
}

void menuStatTexTrans(void) { tex_trans(0); }
void menuTexTrans(void) { tex_trans(1); }
void menuStatPreObjDraw(sTask *) { menuStatTexTrans(); }

void menuFontPutSub(sGrGp *gp, s32 x, s32 y, s32 glyph) {
  // Glyph 37, the letter a, is column 12 of row 1, so its cell starts at (120, 18).
  const s32 u = glyph % GLYPHS_A_ROW * GLYPH_W, v = glyph / GLYPHS_A_ROW * GLYPH_H;
  menuStatSprite2(gp, x, y, GLYPH_W, GLYPH_H, u, v, u + GLYPH_W, v + GLYPH_H);
}

s32 menuFontIdxGet(const char *text) {
  if (!text) return -1;
  // Looks at the first character only and returns the first match: a space gives 0, A gives 11,
  // and a character missing from the table gives -1.
  for (s32 i = 0; i < (s32)sizeof kFont.c; ++i)
    if (kFont.c[i] == *text) return i;
  return -1;
}

s32 menuDFontIdxGet(const char *text) {
  // Both bytes must be non-zero, which also keeps the zero rows of kDFont from ever matching.
  if (!text || !text[0] || !text[1]) return -1;
  for (s32 k = 0; k < 20; ++k)
    if (kDFont[k][0] == (u8)text[0] && kDFont[k][1] == (u8)text[1]) return DFONT_FIRST + k;
  return -1;
}

void menuFontPut(sGrGp *gp, s32 x, s32 y, const char *text) {
  if (!text) return;
  grOpenSpr(gp);
  // x advances one cell for each code, drawn or not, so an unknown character leaves a gap and the
  // rest stays aligned.
  for (const char *t = text; *t; x += GLYPH_W) {
    s32 glyph;
    if (*t == '#') {
      // An escape cut short by the text's end ends the text.
      if (!t[1] || !t[2]) break;
      // Two hex digits name a glyph directly: #0B is glyph 11, the letter A. With a bad digit
      // nothing is drawn, but all three characters are still used up.
      const s32 hi = hex_digit(t[1]), lo = hex_digit(t[2]);
      glyph = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
      t += 3;
    } else if ((u8)*t & 0x80) {
      // A lone lead byte at the end stops the loop; stepping over two bytes would jump past the
      // terminator.
      if (!t[1]) break;
      glyph = menuDFontIdxGet(t);
      t += 2;
    } else {
      glyph = menuFontIdxGet(t);
      ++t;
    }
    if (glyph >= 0) menuFontPutSub(gp, x, y, glyph);
  }
  grCloseSpr(gp);
}

void menuNumPut(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style) {
  if (digits <= 0) return;
  if (style == 3) {
    // Always four placeholder cells, whatever the digit count and value.
    for (s32 i = 0; i < 4; ++i, x += 10) menuStatSprite(gp, x, y, 10, 13, 100, 160);
    return;
  }
  const bool small = style == 1;
  const s32 w = small ? 10 : 12, h = small ? 13 : 16, row = small ? 160 : 144;
  const sMenuRGBA c = small ? NEUTRAL : numPutCol[style == 2 ? 1 : 0];
  s32 divisor = 1;
  // Ten to the power digits - 1. Ten digits is the most an s32 divisor can hold.
  for (s32 i = 1; i < digits; ++i) divisor *= 10;
  for (s32 i = 0; i < digits; ++i, x += w) {
    // The quotient is the digit and selects its cell. 305 with 4 digits prints 0305, leading zeros
    // included. The value must lie between 0 and the largest number of that many digits, or the
    // first cell reads outside the digit row.
    menuStatSpriteRGB(gp, x, y, w, h, value / divisor * w, row, c);
    value %= divisor;
    divisor /= 10;
  }
}

void menuApBarPut(sGrGp *gp, s32 x, s32 y, s32 points) {
  // Always six pips, 16 pixels apart but 24 wide, so neighbours overlap by 8. The first `points`
  // of them are lit.
  for (s32 k = 0; k < 6; ++k) menuStatSprite(gp, x + 16 * k, y, 24, 16, k < points ? 0 : 24, 240);
}

void menuBpBarPut(sGrGp *gp, s32 x, s32 y, s32 length) {
  sGrPolyF4 q{};
  // length is in pixels, not points, so the caller scales the value beforehand.
  const f32 x0 = (f32)(x + 73), x1 = (f32)(x + 73 + length), y0 = (f32)(y + 54), y1 = (f32)(y + 58);
  q.v[0] = {x0, y0, MENU_Z, 1.0f};
  q.v[1] = {x1, y0, MENU_Z, 1.0f};
  q.v[2] = {x0, y1, MENU_Z, 1.0f};
  q.v[3] = {x1, y1, MENU_Z, 1.0f};
  q.r = 255, q.g = 32, q.b = 128, q.a = 128;
  grOpenF4(gp);
  grPutF4(gp, &q, nullptr);
  grCloseF4(gp);
}

void menuGuideFrameDisp(sGrGp *gp, s32 x, s32 y, s32 w, s32 colour) {
  // An unknown colour index falls back to the first colour.
  const sMenuRGBA c = guideFrameCol[colour >= 0 && colour < 3 ? colour : 0];
  grGsRegSet(gp, GS_REG_ALPHA_1, 0x2000000029ull);
  grOpenSpr(gp);
  // One corner picture is mirrored into four, making a frame 2w + 1 wide and 24 high. The blending
  // set above stays in force after the return.
  menuStatSprite2RGB(gp, x, y, w, 12, 132, 196, 188, 207, c);
  menuStatSprite2RGB(gp, x + w, y, w + 1, 12, 188, 196, 132, 207, c);
  menuStatSprite2RGB(gp, x, y + 12, w, 12, 132, 207, 188, 196, c);
  menuStatSprite2RGB(gp, x + w, y + 12, w + 1, 12, 188, 207, 132, 196, c);
  grCloseSpr(gp);
}

void keyGideDisp(sGrGp *gp, s32 x, s32 y, s32 button) {
  if (button < 1 || button > 8) return;
  grOpenSpr(gp);
  if (pc_buttons_layout() == PC_LAYOUT_PS) {
    const s16 *r = uvTbl[button - 1];
    menuStatSprite2(gp, x, y, r[2], r[3], r[0], r[1], r[0] + r[2], r[1] + r[3]);
    grCloseSpr(gp);
    return;
  }
  // A blank cap with the layout's glyph printed over it by the engine font.
  const s32 v = button <= 4 ? 192 : 216;
  menuStatSprite2(gp, x, y, 24, 24, 24, v, 48, v + 24);
  grCloseSpr(gp);
  char text[16] = {0x0B, 0x19, 0x00, 0x0D, 0x00};
  // Length is tracked by hand because the prefix contains zero bytes, at which string functions
  // would stop.
  size_t n = 5;
  if (button > 4) {
    const char grey[4] = {0x0C, 0x40, 0x40, 0x40};
    memcpy(text + n, grey, 4);
    n += 4;
  }
  // Buttons 5 to 8 repeat the symbols of 1 to 4: button 6 takes index 1, like button 2. The
  // longest text is 5 + 4 + 2 + 1 = 12 bytes of the 16.
  text[n++] = (char)sym_2[(button - 1) % 4][0];
  text[n++] = (char)sym_2[(button - 1) % 4][1];
  text[n] = 0;
  // The control bytes hold zeros: the font walks the codes by their sizes.
  zglFontPrint(x + 2, y, 0xFFFFFC, text);
}

}  // extern "C"
