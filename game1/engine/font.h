// The engine's font: text and control codes queued during the frame into 16
// lists, drawn once a frame by the render step as textured sprites.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct ZglPacket;

// The font state.
struct sFontState {
  u8 *image;       // the loaded font file
  void *win_tex;   // the window texture block (menu code)
  u16 flags;       // ZGL_FONT_PRINT, ZGL_FONT_DEBUG, ZGL_FONT_CLIP
  u8 loaded;       // font number, 255 none
  u8 debug_mode;
  u16 line_height;
  u16 wrap_width;  // 0: no wrap
  u8 prop_default; // width of a proportional glyph without a table entry
  u8 measure;      // measure-mode flags (code 25 while measuring)
  u8 fixed_pitch;
  u8 slant;
  u8 *write;       // queue write pointer
};
static_assert(sizeof(sFontState) == 24);

enum : u16 {
  ZGL_FONT_PRINT = 1u << 0,
  ZGL_FONT_DEBUG = 1u << 1,
  ZGL_FONT_CLIP = 1u << 3,  // glyphs whose corner lies off the screen are not drawn
};

// Style bits of the render state.
enum : u8 {
  ZGL_FONT_STYLE_SMALL_KANA = 1u << 0,
  ZGL_FONT_STYLE_PROPORTIONAL = 1u << 1,
  ZGL_FONT_STYLE_ASCII_EUC = 1u << 2,
  ZGL_FONT_STYLE_RELOAD = 1u << 6,  // a texture reload is pending
};

// The state of one flush, which the functions behind code 23 receive.
struct sFontRender {
  ZglPacket *packet;
  s16 line_x;
  s16 x;
  s16 y;
  u8 pad0[2];
  u32 depth;  // 24 bits
  s16 ofs_x, ofs_y;
  u8 r, g, b;
  u8 style;
  u8 shadow;
  u8 plane;  // plane flags of the last glyph (255: none sent)
  s8 out_dx, out_dy;
  u8 sr, sg, sb;
  u8 alpha_sel;
  u8 alpha_fix;
  u8 alpha;
  u8 scale_x, scale_y;  // 16 = 1.0
};
static_assert(offsetof(sFontRender, depth) == 12);
static_assert(sizeof(sFontRender) == 36);

typedef void (*ZglFontExtFunc)(sFontRender *state, u32 argument);

// The queue: 16 list heads, then blocks.
constexpr u32 ZGL_FONT_LISTS = 16;
constexpr u32 ZGL_FONT_QUEUE_BYTES = 10336;
constexpr u32 ZGL_FONT_BLOCK_BYTES = ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS;
// The font file: two sheet packets, then the glyph box table.
constexpr u32 ZGL_FONT_IMAGE_BYTES = 493568;
constexpr u32 ZGL_FONT_SHEET_PACKET_BYTES = 245792;
constexpr u32 ZGL_FONT_BOX_TABLE = 2 * ZGL_FONT_SHEET_PACKET_BYTES;
// GS blocks of the two palettes and the two sheets (buffer width 640).
constexpr u32 ZGL_FONT_CLUT_BLOCK = 14336;
constexpr u32 ZGL_FONT_SHEET0_BLOCK = 14368;
constexpr u32 ZGL_FONT_SHEET1_BLOCK = 15360;

extern "C" {
extern sFontState FS;
extern u8 fontPrintQueueBuffer[ZGL_FONT_QUEUE_BYTES];

// Parameter bytes behind control code `code` (0-31) whose byte is at
// `text`; -1 for other codes.
int zglFontGetSPcodeSize(int code, const u8 *text);
void zglFontInitial(void);
// The previously loaded number; flags non-zero: asynchronous with flags as
// the callback selector.
s32 zglFontLoad(s32 number, s32 flags);
u8 *zglFontGetLoadAddress(void);
void zglFontSetFlags(u32 flags);
u32 zglFontGetFlags(void);
void zglFontDebugMode(s32 mode);

// `target`: bits 24-27 the list, bits 0-23 the depth. Each returns the
// queued text, or null when nothing was queued.
u8 *zglFontPrint(s32 x, s32 y, u32 target, const char *text);
u8 *zglFontPrintf(s32 x, s32 y, u32 target, const char *format, ...);
u8 *zglFontPrintDirectOT(u32 target, const char *text);
u8 *zglFontPrintDirect(const char *text);
u8 *zglFontPrintExtFunc(u32 target, u32 argument, ZglFontExtFunc function);
// Development text; printed only while printing and debug printing are on.
void zglFontDebugPrintf(s32 x, s32 y, const char *format, ...);
void zglFontDebugHex(s32 x, s32 y, u32 value, s32 digits);

// Draws the frame's queued text into the current frame packet.
void zglFontFlush(void);
// Mode 1: the font sheets; mode 2: the window textures.
void zglFontReloadTexture(sFontRender *state, s32 mode);

s32 zglFontGetStringWidth(const char *text);
// Mode 0 the whole text, 1 up to the next space, 2 up to a space or "/".
s32 zglFontGetStringWidth2(const char *text, s32 mode);
s32 zglFontCheckProportional(s32 first, s32 second);
// Low byte the left column, high byte the right.
u32 zglFontGetProportionalSize(s32 index);
// The EUC code of an ASCII character; `text` points after it and is
// advanced over a "#" escape.
u32 zglFontAscii2Euc(s32 c, const u8 **text);
// The index that code 23 names `function` by (registered when new), or -1
// when the table is full.
s32 zgl_font_ext_index(ZglFontExtFunc function);
}

// The menu code's window texture block and its loader, which
// zglFontInitial asks for (block 0, loaded at once); given at start-up.
void zglFontSetWindowTexture(void *(*addr)(s32 n), void (*load)(void *area, s32 mode));

// The state zglFontInitial leaves, without loading a font; the print
// functions forgotten.
void zgl_font_reset_for_tests(void);
