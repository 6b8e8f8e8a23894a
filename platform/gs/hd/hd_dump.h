// Making HD packs: textures the draws use written as PNG files named as the
// pack's scanner expects (with index pictures and palette files for
// palettized ones), periodic pictures of a render target, and the HD
// statistics line.
#pragma once
#include <vector>

#include "platform/console/types.h"
#include "platform/gs/gs_ring.h"

constexpr int HD_DUMP_RECENT = 64;
constexpr int HD_DUMP_KEYS = 1024;
constexpr int HD_DUMP_AGAIN_FRAMES = 30;
constexpr int HD_DUMP_ALSO_MAX = 32;       // values kept of ZORV_PC_TEXTURE_DUMP_ALSO
constexpr int HD_DUMP_ALSO_CHARS = 127;    // characters of it read
constexpr int HD_STATS_EVERY = 300;

// Reads the dump settings (HD set-up) and makes the dump folder.
void hd_dump_settings(void);
// Dumping is on.
bool hd_dump_on(void);
// Offers a draw's texture to the dumper (TW, TH as in TEX0; fmt the
// format word).
void hd_dump(const GsDrawState *st, u32 tw, u32 th, s32 fmt);
// ZORV_PC_TEXTURE_DUMP_ALSO as parsed: the values kept, in order.
std::vector<s32> hd_dump_also(void);
// Parses a comma-separated list of decimal values (at most 127 characters
// read); entries that are not whole decimal numbers are skipped.
std::vector<s32> hd_parse_also(const char *text);

// The renderer's read of a render target for texture shots: the RGB bytes
// of the rectangle at the render scale (row by row), false when no target
// in use matches (bp, bw, psm) and covers it.
using HdShotRead = bool (*)(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, std::vector<u8> *rgb,
                            int *out_w, int *out_h);
void hd_shot_set_reader(HdShotRead read);
// The per-frame texture-shot hook with the displayed buffer and rectangle.
void hd_shot(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h);

// The statistics line, every 300th frame while ZORV_PC_TEXTURE_STATS is set.
void hd_stats_frame(void);

void hd_dump_reset(void);
