/*
 * Measures a file, rounds its size up to whole sectors and asks for the read only when that fits
 * the area. Both entry points go through measure, which also leaves the path in a writable buffer
 * for the read call.
 */
#include "common/engine/cd_within.h"

#include <cstdio>
#include <vector>

namespace {

// The size of `path` into `name` (the callers' calls take a writable
// name); CD_WITHIN_MISSING when it is too long or nowhere.
s32 measure(const CdWithinCalls &cd, const char *path, std::vector<char> &name, s32 *file_size) {
  name.assign(cd.nameMax ? cd.nameMax : 1, 0);
  // snprintf returns the length it needed, so a result as large as the buffer means the path was
  // cut.
  if (!path || !cd.fileSize || snprintf(name.data(), name.size(), "%s", path) >= (int)name.size())
    return CD_WITHIN_MISSING;
  const s32 size = cd.fileSize(name.data());
  if (size < 0) return CD_WITHIN_MISSING;
  if (file_size) *file_size = size;
  // The lookup may have rewritten the name.
  snprintf(name.data(), name.size(), "%s", path);
  return size;
}

}  // namespace

s32 zgl_cd_read_within(const CdWithinCalls &cd, const char *path, void *dest, u32 area, s32 *file_size) {
  std::vector<char> name;
  const s32 size = measure(cd, path, name, file_size);
  if (size < 0) return size;
  // A file of 2049 bytes rounds to 4096, so an area of 4095 refuses it.
  if (cd_within_round((u32)size) > area) return CD_WITHIN_TOO_BIG;
  return cd.readFile(name.data(), dest, 0, cd.silentCallback) < 0 ? CD_WITHIN_MISSING : size;
}

s32 zgl_cd_queue_within(const CdWithinCalls &cd, const char *path, void *dest, u32 area, void *callback,
                        s32 *file_size, bool (*before)(void *, s32), void *context) {
  std::vector<char> name;
  const s32 size = measure(cd, path, name, file_size);
  if (size < 0) return size;
  if (cd_within_round((u32)size) > area) return CD_WITHIN_TOO_BIG;
  if (before && !before(context, size)) return CD_WITHIN_DECLINED;
  return cd.readFile(name.data(), dest, cd.queueFlag, callback) < 0 ? CD_WITHIN_REFUSED : size;
}
