// The engine's baseline JPEG codec, working in the scratchpad: the encoder
// turns a rectangle of the GS frame buffer into a JFIF file (save
// thumbnails, snapshots), the decoder a baseline JFIF file into pixels in GS
// memory or in a buffer.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// The parameters of both directions; callers clear it first.
struct sJpegInfo {
  const u8 *src;  // decoder: the file
  u8 *dst;        // encoder: the file; decoder: the pixels, or null for GS memory
  u32 result;     // encoder: the file's size; decoder: the file's length, given by the caller
  u16 gs_base;    // blocks of 64 words
  u16 gs_width;   // 64-pixel units
  u16 x, y;
  u16 width, height;  // encoder: the rectangle; decoder: the output limit, then the picture's size
  u8 lum_quality, chr_quality;
  u8 mode;   // encoder sampling: 0 4:4:4, 1 4:2:2, 2 4:2:0
  u8 flags;  // decoder bit 0: 16-bit pixels
  u8 scale[3];  // stored with the qualities and mode, not applied
  u8 pad;
};
static_assert(sizeof(sJpegInfo) == 32);
// Where callers that fill the record by offset find its fields.
static_assert(offsetof(sJpegInfo, gs_base) == 12 && offsetof(sJpegInfo, width) == 20);
static_assert(offsetof(sJpegInfo, lum_quality) == 24 && offsetof(sJpegInfo, flags) == 27);

enum : u8 { ZGL_JPEG_444 = 0, ZGL_JPEG_422 = 1, ZGL_JPEG_420 = 2 };
enum : u8 { ZGL_JPEG_OUT16 = 1 };

constexpr u32 ZGL_JPEG_HEADER = 623;

extern "C" {
void zglJpegEncode(sJpegInfo *info);
// 0 at the end marker; non-zero for a file it cannot decode (logged).
s32 zglJpegDecode(sJpegInfo *info);
}

// The quantization table of a quality in natural order.
void zgl_jpeg_quant_table_for_tests(s32 quality, bool chroma, u8 out[64]);
// One coefficient times a reciprocal table entry, rounded half away from 0.
s32 zgl_jpeg_quantize_for_tests(f32 coefficient, f32 reciprocal);
