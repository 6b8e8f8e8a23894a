// The Dadud Ezuzuro's preview pack (theatre.pak) as the browser finds it:
// the container's check and, for a pack that passes, the previews of the
// first scenes looked up and their JPEGs decoded.
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/theatre/theatre_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fz::put_file("theatre.pak", nullptr, 0);
  static const std::string mods = fz::scratch() + "/no-mods";  // no other pack is found
  fz::put_file("theatre.pak", data, size);
  setenv("ZORV_PC_THEATRE_PAK", path.c_str(), 1);
  setenv("ZORV_PC_MODS_DIR", mods.c_str(), 1);
  const bool valid = pc_theatre::pack_valid(data, size);
  theatre_reset();
  bool any = false;
  for (int scene = 0; scene < 4; ++scene) {
    const u8 *p = pc_theatre::preview(scene);
    if (!p) continue;
    any = true;
    volatile u8 last = p[(size_t)pc_theatre::PREVIEW_W * pc_theatre::PREVIEW_H * 3 - 1];
    (void)last;
  }
  if (any && !valid) abort();  // a refused pack gives no picture
  return 0;
}
