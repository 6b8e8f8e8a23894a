// The second game's font: text queued during the frame as command strings
// (control codes 1-27 and inline "$...;" commands) into 16 ordering lists,
// drawn once a frame by the render step as glyph sprites from the loaded
// font file, and the measures the menus and message windows lay text out by.
#pragma once
#include <cstddef>

#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct ZglPacket;

// The font system's settings.
struct PcFontState {
  u8 *fontBuffer;  // the loaded font file (fontTextureBuffer)
  u16 flags;       // ZGL_FONT_PRINT, ZGL_FONT_DEBUG, ZGL_FONT_CLIP
  u8 loadedFont;   // 0 or 1, 255 none
  u8 debugMode;
  u16 lineHeight;
  s16 wrapWidth;  // 0: no automatic line breaks
  u8 spaceWidth;  // a proportional glyph without a width entry is this + 1 wide
  u8 measureFlags;  // the measurer's style: bit 0 proportional, bit 1 full-width ASCII
  u8 narrowProportional;
  u8 skew;
  const u8 *debugPrefix;
  const u8 *rubyBaseStart;
  s16 rubyXRestore;
  s16 rubyYOffset;
  s8 rubyZoomX, rubyZoomY;
  u8 scratch[256];
  u8 *write;  // next free byte of the print queue
};
static_assert(offsetof(PcFontState, debugPrefix) == 16);
static_assert(offsetof(PcFontState, scratch) == 30);
static_assert(offsetof(PcFontState, write) == 288 || sizeof(void *) != 4);

enum : u16 {
  ZGL_FONT_PRINT = 1u << 0,
  ZGL_FONT_DEBUG = 1u << 1,
  ZGL_FONT_CLIP = 1u << 3,  // glyphs whose corner lies off the drawing area are not drawn
};

// Style bits of the drawing state.
enum : u8 {
  ZGL_FONT_STYLE_SMALL = 1u << 0,
  ZGL_FONT_STYLE_PROPORTIONAL = 1u << 1,
  ZGL_FONT_STYLE_FULL_WIDTH = 1u << 2,
  ZGL_FONT_STYLE_OWN_SIZE = 1u << 3,  // small-font glyphs at their own size
  ZGL_FONT_STYLE_RUBY = 1u << 4,
};

// The state a flush interprets the command strings into, which the inline
// commands and the code-23 callbacks receive.
struct alignas(16) FontDrawState {
  ZglPacket *packet;
  s16 lineStartX;
  s16 x, y;
  u32 z;
  s16 originX, originY;
  u8 r, g, b;
  u8 style;
  u8 backgroundMode;  // 0 alpha test, 1 none, 2 shadow, 3 outline, 4 bold
  s8 shadowDx, shadowDy;
  u8 shadowR, shadowG, shadowB;
  u8 alphaRegister;
  u8 fixedAlpha;
  u8 vertexAlpha;
  s16 zoomX, zoomY;  // 1/16 units
  u8 scratch[208];
  alignas(16) u128 spritePacket[11];
};
static_assert(offsetof(FontDrawState, z) == 12);
static_assert(offsetof(FontDrawState, zoomX) == 34);
static_assert(offsetof(FontDrawState, spritePacket) == 256);

typedef void (*ZglFontCallback)(FontDrawState *state, u32 argument);

// An eased screen track.
struct FontTrack {
  s32 x, y;
  s32 targetX, targetY;
  s32 fixedX, fixedY;  // 1/16 pixel
  s32 speed;           // 1-64
};
static_assert(sizeof(FontTrack) == 28);

constexpr u32 ZGL_FONT2_QUEUE_BYTES = 9304;
constexpr u32 ZGL_FONT2_FILE_BYTES = 493568;
constexpr u32 ZGL_FONT2_TRANSFER_QWC = 15362;  // VIF code, IMAGE tag, 320 x 192 texels
constexpr u32 ZGL_FONT2_WIDTH_TABLE = 491584;
constexpr u32 ZGL_FONT2_WIDTH_ENTRIES = 384;
constexpr u32 ZGL_FONT2_TEXTURE_BLOCK = 0x3C20;
constexpr u32 ZGL_FONT2_CLUT_BLOCK = 0x3C00;

extern "C" {
extern PcFontState pcFontState;
extern u8 fontPrintQueueBuffer[ZGL_FONT2_QUEUE_BYTES];
extern u8 fontTextureBuffer[ZGL_FONT2_FILE_BYTES];

// The queue's writers: `ordering` bits 24-27 the list (15 on top), bits
// 0-23 the depth; -1 list 15 at the largest depth. Each returns the entry's
// terminating 0, or null when nothing was queued.
u8 *zglFontPrint(s32 x, s32 y, u32 ordering, const char *text);
// `arguments`: 8-byte slots, the format in slot 0, then one per argument
// (integers and pointers in the low 4 bytes, doubles in all 8).
u8 *zglFontPrintf(s32 x, s32 y, u32 ordering, const void *arguments);
u8 *zglFontPrintDirectOT(u32 ordering, const char *text);
u8 *zglFontPrintDirect(const char *text);
u8 *zglFontPrintExtFunc(u32 ordering, ZglFontCallback callback, u32 argument);
void zglFontDebugPrintf(s32 x, s32 y, const char *format, ...);
void zglFontDebugHex(s32 x, s32 y, u32 value, s32 digits);
void zglFontDebugPrefixSet(const char *prefix);
u32 zglFontGetFlags(void);
void zglFontSetFlags(u32 value);
int zglFontGetSPcodeSize(int code, const u8 *position);
s32 zglFontInlineCommand(FontDrawState *state, const u8 **cursor);
s32 zglFontParseNumber(const u8 **cursor, s32 *out);
s32 zglFontParseHex(const u8 **cursor, u32 *out);
u128 *zglFontAllocGifPacket(FontDrawState *state, s32 n);
void zglFontSetTextureFilter(FontDrawState *state, s32 use_zoom);

void zglFontInitial(void);
s32 zglFontLoad(s32 font, s32 mode);
u8 *zglFontGetLoadAddress(void);
void zglFontDebugMode(s32 mode);
void zglFontFlush(void);
void zglFontReloadTexture(FontDrawState *state);
void zglFontFlushCore(FontDrawState *state, const u8 *string);
void zglFontFlushSub(u32 u, u32 v, u32 size, u32 flags);
void zglFontFlushSubHex(u32 digit);
void zglFontFlushSubCRLF(void);
s32 zglFontIsTextureGlyphCode(u32 lead, u32 trail);
u32 zglFontGetGlyphIndex(u32 lead, u32 trail);
u32 zglFontFindPairGlyph(u32 lead, u32 trail);
u32 zglFontGetDebugCell(u32 lead, u32 trail);
// Low byte the left column, high byte the right.
u32 zglFontGetProportionalSize(u32 index);
u32 zglFontAscii2Euc(s32 c);
s32 zglFontGetAlnumGlyph(u32 lead, u32 trail);

s32 zglFontGetStringWidth(const char *text);
s32 zglFontGetStringWidth2(const char *text, s32 word);
const u8 *zglFontCopyTextUnit(u8 *out, const u8 *text, s32 *length);
s32 zglFontFitWords(const u8 *text, s32 *width);
void zglFontWidthBegin(const s32 *values);
s32 zglFontWidthAddValue(void);
void zglFontWidthReset(void);
s32 zglFontWidthGetSum(void);
void fontTrackSetTarget(FontTrack *track, s32 x, s32 y);
s32 fontTrackEase(FontTrack *track);
s32 zglFontCmdRuby(FontDrawState *state, const u8 **cursor);
}

// The state zglFontInitial leaves, without reading a font file; the
// registered references forgotten.
void zgl_font_reset_for_tests(void);
// `n` bytes of a font file as if read from the disc (at most the buffer's).
void zgl_font_set_file_for_tests(const void *bytes, u32 n);
// The drawing state of the flushes (its pen carries from frame to frame).
FontDrawState *zgl_font_state_for_tests(void);
