#include "common/engine/cd_module.h"

#include <cstring>

#include "platform/console/log.h"
#include "platform/console/sif.h"

namespace {

constexpr char MODULE_PREFIX[] = "cdrom0:\\IOP\\";
constexpr char MODULE_SUFFIX[] = ".IRX;1";
constexpr size_t MODULE_NAME_MAX = 64;

}  // namespace

extern "C" s32 zglCdSifLoadModule(const char *name, const char *args) {
  const size_t n = name ? strlen(name) : 0;
  if (n == 0 || n > MODULE_NAME_MAX) {
    pc_log("zgl: IOP module name \"%.64s\" is empty or too long: not loaded", name ? name : "");
    return -1;
  }
  char path[sizeof MODULE_PREFIX + MODULE_NAME_MAX + sizeof MODULE_SUFFIX];
  memcpy(path, MODULE_PREFIX, sizeof MODULE_PREFIX - 1);
  char *at = path + sizeof MODULE_PREFIX - 1;
  // Every byte above 0x60 loses 0x20: a-z become capitals.
  for (size_t i = 0; i < n; ++i) {
    const u8 c = (u8)name[i];
    *at++ = (char)(c > 0x60 ? c - 0x20 : c);
  }
  memcpy(at, MODULE_SUFFIX, sizeof MODULE_SUFFIX);
  // The argument block: its strings, each with its NUL, up to the empty one.
  s32 len = 0;
  if (args && args[0]) {
    while (args[len] || args[len + 1]) ++len;
    len += 1;
  }
  return sceSifLoadModule(path, len, args);
}
