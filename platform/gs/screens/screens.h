// Full-screen pictures: a picture the game uploads whole into the displayed
// frame buffer is matched by the XXH3-64 of its pixels against files in the
// mods folders' "screens" folders and replaced, or dumped for making
// replacements; in widescreen mode pictures without a replacement are
// squeezed to three quarters of their width. Log prefix "screens: ".
#pragma once
#include <vector>

#include "platform/console/types.h"

// The largest picture file decoded: 8,388,608 pixels (32 MiB of RGBA, a
// 4096 x 2048 or 3840 x 2160 picture), for each side at most 16,384.
constexpr u32 PC_FBIMG_MAX_PIXELS = 8u << 20;
constexpr int PC_FBIMG_MAX_SIDE = 16384;
constexpr int PC_FBIMG_PATH_MAX = 640;
// Rows longer than this are not squeezed.
constexpr u32 WS_ROW_MAX = 2048;

// A prepared replacement, copied out under the lock.
// (In namespace pc_screens: its destructor is a linker name.)
namespace pc_screens {
struct PcFbImgResult {
  s32 width, height;         // of the uploaded picture it replaces
  std::vector<u32> pixels;   // width x height words (R low byte, then G, B, alpha)
  std::vector<u8> source;    // the replacement's RGBA; empty when the caller has this serial already
  s32 source_width, source_height;
  s32 x0, x1;  // columns [x0, x1) that the replacement covers
  s32 alpha;
  s32 serial;
};
}  // namespace pc_screens

// The folders searched for "screens", best first (the mods folders, or the
// ZORV_PC_SCREEN_DIR override), registered by the program's start-up; each
// entry is called with the folder. Without one nothing is searched.
using PcScreenDirsFn = void (*)(void (*take)(const char *dir));
void pc_screens_init(PcScreenDirsFn dirs);

extern "C" {
// 1 when at least one replacement file exists (scans on first use).
int pc_fbimg_any(void);
// Writes RGBA pixels (alpha kept) as a PNG through ffmpeg; 1 when written.
int pc_fbimg_save_png(const char *path, const u32 *pixels, int width, int height);
// Squeezes a finished transfer's rectangle in gs_mem horizontally to 3/4 of
// its width about its centre, black (0) at the sides; PSMCT32 and PSMCT24.
void ws_squeeze_rect(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h);
// A finished full-screen picture transfer in gs_mem: replaced, or squeezed
// in widescreen mode.
void ws_finish_rect(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h);
// The displayed frame-buffer page (9 bits), its width in 64-pixel units and
// its display height, from the present loop.
void gs_ws_note_display(u32 fbp, u32 fbw, u32 height);
}

// As ws_finish_rect; `hash`: the picture's XXH3 as its data were written
// (null: read back and hashed here).
void ws_finish_picture(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h, const u64 *hash);

// The picture's replacement for this mode, copied into *out, with its
// source when `known_serial` is given and is not the result's serial; 0
// when none. Dumps the picture when ZORV_PC_SCREEN_DUMP is set.
int pc_fbimg_lookup(const u32 *pixels, int width, int height, int widescreen, const s32 *known_serial,
                    pc_screens::PcFbImgResult *out);

// For tests: whether a file name names a replacement, and its hash.
bool pc_fbimg_name_hash(const char *name, u64 *hash);
// The dominant alpha of a picture (every 7th pixel).
u32 pc_fbimg_alpha(const u32 *pixels, u32 count);
// Forgets the scan, the decoded files and the dump memory.
void pc_screens_reset(void);
