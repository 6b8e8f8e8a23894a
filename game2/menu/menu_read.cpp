/*
 * Both readers look up the file's size first and start the read only when it fits the caller's
 * block, so a refused file leaves the buffer untouched.
 */
#include "game2/menu/menu_read.h"

#include <cstdio>

#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "platform/console/log.h"

namespace {
// The engine's calls take writable paths.
struct Path {
  char text[128];
  explicit Path(const char *p) { snprintf(text, sizeof text, "%s", p ? p : ""); }
};
}  // namespace

// Room is counted in 2048-byte sectors: a 2049-byte file rounds up to 4096, so a room of 4095
// refuses it though the bytes alone would fit.
s32 menu_file_fits(const char *path, u32 room) {
  Path p(path);
  const s32 size = zglCdGetFileSize(p.text);
  if (size < 0) {
    pc_log("menu: %s is not on the disc", p.text);
    return -1;
  }
  // Reads land in whole sectors.
  if (((u32)size + 2047u & ~2047u) > room) {
    pc_log("menu: %s is %d bytes, its block %u: not read", p.text, (int)size, (unsigned)room);
    return -1;
  }
  return size;
}

bool menu_read_async(const char *path, void *buffer, u32 room, s32 kind, s32 slot) {
  if (!buffer || menu_file_fits(path, room) < 0) return false;
  Path p(path);
  return zglCdReadFileAsync(p.text, buffer, kind, slot) >= 0;
}

s32 menu_read_now(const char *path, void *buffer, u32 room) {
  if (!buffer) return -1;
  const s32 size = menu_file_fits(path, room);
  if (size < 0) return -1;
  Path p(path);
  // Reads already under way finish before the synchronous one starts.
  zglCdWaitIdle();
  const s32 got = zglCdReadFile(p.text, buffer, 0, ZGL_CD_SILENT_CALLBACK);
  if (got < 0) {
    pc_log("menu: %s could not be read (%d)", p.text, (int)got);
    return -1;
  }
  return size;
}
