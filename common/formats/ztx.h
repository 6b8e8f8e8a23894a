// ZTX texture files: a head with the run count at byte 8 and the run
// table's offset at byte 12, 20-byte runs each naming its data (ready to
// send to the GS) by offset and quadword count. Both games follow those
// offsets, so one check keeps every read inside the file as read.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct ZtxTexture {
  char magic[3];  // "ZTX"
  u8 unused3[5];
  s32 count;         // images
  s32 table_offset;  // ZtxImage entries
};
static_assert(offsetof(ZtxTexture, count) == 8);
static_assert(offsetof(ZtxTexture, table_offset) == 12);

struct ZtxImage {
  u32 width_word;  // above 0xFFFF: the buffer width in 64-pixel units in the high half
  u32 height;
  u32 gs_words;  // GS address in 32-bit words from the texture area
  u32 qwc;       // data length in quadwords
  u32 data_offset;
};
static_assert(sizeof(ZtxImage) == 20);

enum ZtxFault : s32 {
  ZTX_USABLE = 0,
  ZTX_SHORT,     // the head does not fit
  ZTX_NO_MAGIC,  // no "ZTX"
  ZTX_COUNT,     // a negative count, or none where one is needed
  ZTX_TABLE,     // the run table leaves the file or sits off a word
  ZTX_RUN,       // a run's data leave the file or sit off a quadword
};

// The head and the run table of a file of `bytes` readable bytes from
// `file` (which lies on a quadword): ZTX_USABLE, or the first fault.
ZtxFault ztx_head_check(const void *file, u64 bytes, bool need_image);
// Whether run `run`'s data lie inside those bytes, on a quadword.
bool ztx_run_inside(const ZtxImage &run, u64 bytes);
// The head, then every run; the first bad run's index through `bad_run`.
ZtxFault ztx_check(const void *file, u64 bytes, bool need_image, s32 *bad_run = nullptr);
// The run table of a file that passed ztx_head_check. A file of no runs
// passes whatever its table offset says, so none is followed there.
inline const ZtxImage *ztx_runs(const void *file) {
  const ZtxTexture *t = (const ZtxTexture *)file;
  return (const ZtxImage *)((const u8 *)file + (t->count > 0 ? (u32)t->table_offset : (u32)sizeof *t));
}
