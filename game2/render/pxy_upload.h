// The model-level VU1 uploads of the model renderer (fog, screen scale, clip
// planes, lights and eye in the model's frame, the model-to-world and
// model-to-screen matrices, the break block and the GS test and depth
// rows), the screen-sample block, and two development aids: 32 named
// profile timers on timer 1 and a vector-stroke debug font.
#pragma once
#include "game2/render/pxy.h"
#include "platform/console/types.h"

constexpr s32 PXY_PROFILE_ENTRIES = 32;
constexpr u32 PXY_PROFILE_NAME = 128, PXY_PROFILE_LINE = 128;
constexpr u32 PXY_PRINTF_BYTES = 500;
constexpr u8 PXY_GLYPH_PEN_UP = 254, PXY_GLYPH_END = 255;

struct PxyProfileEntry {
  u32 start;
  u32 accumulated;
  u32 inUse;
  char name[PXY_PROFILE_NAME];
  char line[PXY_PROFILE_LINE];
};
static_assert(sizeof(PxyProfileEntry) == 268);

extern "C" {
extern PxyProfileEntry pxyEntries[PXY_PROFILE_ENTRIES];
extern u32 pxyTextColor;
extern f32 pxyTextScale;
extern u32 pxyTextDepth;
// Stroke glyphs: byte 0 the advance, then (x, y) pairs in an 8 x 8 cell
// (254, 254 lifts the pen), 255 ends.
extern const u8 *const pxyGlyphLower[26];
extern const u8 *const pxyGlyphUpper[26];
extern const u8 *const pxyGlyphDigits[10];
extern const u8 *const pxyGlyphParenOpen, *const pxyGlyphParenClose, *const pxyGlyphPeriod, *const pxyGlyphSlash,
    *const pxyGlyphUnderscore;

void pxyUploadPacketState(u32 modeFlags, PxyDrawRecord *record);
void pxyUploadViewMatrices(void);
void pxyUploadScreenSampleParams(void);

void pxyProfileClearEntries(void);
void pxyProfileBegin(const char *name);
f32 pxyProfileEnd(const char *name);
f32 pxyProfileEndMs(const char *name);
f32 pxyProfileGetMs(const char *name);
f32 pxyProfileGetMsUnchecked(const char *name);
void pxyProfileDrawEntries(void);

s32 pxyDebugDrawChar(s32 c, s32 x, s32 y, f32 scale, u32 colour, u32 depth, s32 immediate);
s32 pxyDebugDrawString(const char *text, s32 x, s32 y, f32 scale, u32 colour, u32 depth, s32 immediate);
s32 pxyDebugDrawStringShadow(const char *text, s32 x, s32 y, f32 scale, u32 colour, u32 depth, s32 immediate);
void pxyDebugSetTextStyle(u32 colour, f32 scale, u32 depth);
void pxyDebugPrintf(s32 x, s32 y, const char *format, ...) __attribute__((format(printf, 3, 4)));
void pxyResetReflectionState(void);
}

// The glyph of a character, or null (space included).
const u8 *pxy_glyph(s32 c);
