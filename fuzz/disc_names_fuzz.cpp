// The second program's names of disc files on any disc image: the ISO 9660
// tree and the game's archives with their coded names, then a look-up at
// every sector of the image.
#include <stdlib.h>

#include "fuzz_support.h"
#include "platform/core/program.h"
#include "platform/io/disc.h"
#include "platform/ph2/disc.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  pc_variant.two_discs = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz::use_disc_image(data, size);
  pc_ph2_disc_names_reset();
  const u32 sectors = (u32)(size / PC_ISO_SECTOR) + 1;
  for (u32 s = 0; s <= sectors; ++s) pc_ph2_disc_name(s);
  return 0;
}
