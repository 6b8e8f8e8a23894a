/*
 * Checks a texture file in stages, each relying on the one before: the head must fit and place its
 * table inside the file before the table is read, and each run read from it is then tested by
 * ztx_run_inside.
 */
#include "common/formats/ztx.h"

#include <cstring>

ZtxFault ztx_head_check(const void *file, u64 bytes, bool need_image) {
  if (!file || bytes < sizeof(ZtxTexture)) return ZTX_SHORT;
  const ZtxTexture *t = (const ZtxTexture *)file;
  if (memcmp(t->magic, "ZTX", 3) != 0) return ZTX_NO_MAGIC;
  if (t->count < 0 || (need_image && t->count < 1)) return ZTX_COUNT;
  if (!t->count) return ZTX_USABLE;
  const s64 at = t->table_offset;
  const u64 n = sizeof(ZtxImage) * (u64)t->count;
  // Taking at from bytes, once at is known not to exceed it, avoids a sum that could wrap. With
  // 100 bytes and a table at 60, two 20-byte runs fit and three do not.
  if (at < 0 || (at & 3) || (u64)at > bytes || n > bytes - (u64)at) return ZTX_TABLE;
  return ZTX_USABLE;
}

bool ztx_run_inside(const ZtxImage &run, u64 bytes) {
  const u64 at = run.data_offset, n = 16 * (u64)run.qwc;
  return !(at & 15) && at <= bytes && n <= bytes - at;
}

ZtxFault ztx_check(const void *file, u64 bytes, bool need_image, s32 *bad_run) {
  if (bad_run) *bad_run = -1;
  const ZtxFault head = ztx_head_check(file, bytes, need_image);
  if (head != ZTX_USABLE) return head;
  const s32 count = ((const ZtxTexture *)file)->count;
  const ZtxImage *runs = ztx_runs(file);
  for (s32 i = 0; i < count; ++i) {
    ZtxImage r;
    memcpy(&r, runs + i, sizeof r);  // the table need only lie on a word
    if (!ztx_run_inside(r, bytes)) {
      if (bad_run) *bad_run = i;
      return ZTX_RUN;
    }
  }
  return ZTX_USABLE;
}
