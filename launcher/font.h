// The launcher's glyph atlas: a regular and a bold face rendered at a
// 64-pixel design size into one 8-bit alpha image, made at build time.
#pragma once
#include <cstdint>

constexpr int font_atlas_w = 1024;
constexpr int font_atlas_h = 736;
constexpr int font_design_size = 64;
constexpr int font_glyph_count = 101;
constexpr int font_fallback = 31;  // "?"

enum FontFace : int { face_regular = 0, face_bold = 1 };

struct GlyphInfo {
  int16_t x, y, width, height;  // in the atlas
  int16_t offset;               // from the pen, design pixels
  int16_t advance;              // 1/64 design pixel
};

// 32 to 126, then the few signs the screens use.
inline constexpr uint16_t font_codepoints[font_glyph_count] = {
    32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,
    53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,
    74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,
    95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
    116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 0x00D7, 0x2190, 0x2192, 0x2026, 0x00B7, 0x2713};

extern const uint8_t font_atlas[font_atlas_w * font_atlas_h];
extern const GlyphInfo font_glyphs[2][font_glyph_count];
