// Disc archives and file positions. Until the archive layer lands, its
// start-up is a least form; the module loader is complete.
#include "game1/engine/cd.h"

#include <cstring>

#include "platform/core/log.h"
#include "platform/kernel/sif.h"

namespace {

constexpr char MODULE_PREFIX[] = "cdrom0:\\IOP\\";
constexpr char MODULE_SUFFIX[] = ".IRX;1";
constexpr size_t MODULE_NAME_MAX = 64;

}  // namespace

extern "C" void zglCdInitial(void) { PC_STUB("zgl", "zglCdInitial"); }

extern "C" s32 zglCdSifLoadModule(const char *name, const char *args) {
  size_t n = name ? strlen(name) : 0;
  if (n == 0 || n > MODULE_NAME_MAX) {
    pc_log("zgl: IOP module name \"%.64s\" is empty or too long: not loaded", name ? name : "");
    return -1;
  }
  char path[sizeof MODULE_PREFIX + MODULE_NAME_MAX + sizeof MODULE_SUFFIX];
  char *o = path;
  memcpy(o, MODULE_PREFIX, sizeof MODULE_PREFIX - 1);
  o += sizeof MODULE_PREFIX - 1;
  for (size_t i = 0; i < n; ++i) {
    u8 c = (u8)name[i];
    *o++ = (char)(c > 0x60 ? c - 0x20 : c);
  }
  memcpy(o, MODULE_SUFFIX, sizeof MODULE_SUFFIX);
  // The argument block: its strings, each with its NUL, up to the empty one.
  s32 len = 0;
  if (args && args[0]) {
    while (args[len] || args[len + 1]) ++len;
    len += 1;
  }
  return sceSifLoadModule(path, len, args);
}
