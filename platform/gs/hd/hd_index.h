// The HD pack's index: the folder scan that turns DDS file names into
// replacement records, and the lookup tables built from them once.
#pragma once
#include "platform/console/types.h"

// One replacement file, as its name describes it.
struct HdName {
  u64 tex_hash;
  u64 pal_hash;     // 0 for 32-bit textures and names without one
  s32 width;        // region named in the file name; 0 = whole texture
  s32 height;
  s32 fmt;          // PSM bits 0-5, TW 6-9, TH 10-13
  s32 path;         // offset in the path pool
  s32 game_region;  // path holds "/pc-port/"
  s32 soft;         // path holds "/soft-shadow/"
};
static_assert(sizeof(HdName) == 40);
static_assert(offsetof(HdName, width) == 16 && offsetof(HdName, fmt) == 24 && offsetof(HdName, soft) == 36);

constexpr int HD_SCAN_DEPTH_MAX = 8;
constexpr int HD_PATH_MAX = 4095;

constexpr long HD_IGNORE_MAX = 16l << 20;  // bytes of ignore.txt read at most

// Indexes one folder recursively (depth starts at 0); appends records. With
// pc_variant.hd_ignore_list, symbolic links to folders are entered (each
// folder once) and files named in the ignore list are skipped.
void hd_scan(const char *folder, int depth);
// Loads "<folder>/ignore.txt" as the ignore list (one name a line, LF, CR
// or CR LF); a missing, unreadable or oversized file ignores nothing.
void hd_ignore_load(const char *folder);
// The ignore list names this file (whole line, byte for byte).
bool hd_ignored(const char *name);
// Builds hd_ntab, hd_ths, hd_shapes and both format bit sets from all records.
void hd_index_build(void);
// Forgets every record and table (start-up, tests).
void hd_index_reset(void);

int hd_name_count(void);
const HdName *hd_name(int index);
const char *hd_name_path(int index);
// Whether any record has soft set.
bool hd_any_soft(void);

// Record index of (tex_hash, pal_hash, width, height, fmt), or -1.
int hd_name_find(u64 tex_hash, u64 pal_hash, s32 width, s32 height, s32 fmt);
// Some replacement has this texture hash.
bool hd_th_known(u64 tex_hash);
// Some replacement has this format word and region size.
bool hd_shape_has(s32 fmt, s32 width, s32 height);
// Some replacement has this format word (from a "/pc-port/" folder).
bool hd_fmt_known(s32 fmt);
bool hd_fmt_game_region(s32 fmt);

// The tables' slot for a key: a 64-bit mix, used only inside the process.
inline u64 hd_mix64(u64 x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
