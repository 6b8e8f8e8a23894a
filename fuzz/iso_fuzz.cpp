// The ISO 9660 reader and the CD file search on any disc image: lookups on
// both layers, paths of every shape, and reads of what was found.
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/io/cdvd.h"
#include "platform/io/disc.h"
#include "platform/core/memory.h"

// The read waits for DMA, whose registers live in the console windows.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  pc_memory_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz::use_disc_image(data, size);
  static const char *const paths[] = {
      "\\SYSTEM.CNF;1", "/SYSTEM.CNF", "cdrom0:\\IOP\\SIO2MAN.IRX;1", "\\ZORVANEL.00",
      "a/b/c/d/e/f/g/h", "\\\\", "", "X;1;1", "\\DATA\\..\\DATA\\FILE.BIN",
      "0123456789012345678901234567890123456789012345678901234567890123456789/X",
  };
  std::vector<u8> buf(4 * PC_ISO_SECTOR);
  int dual = 0;
  sceCdReadDvdDualInfo(&dual);
  for (int layer = 0; layer < 3; ++layer) {
    for (const char *p : paths) {
      cdvd_file f;
      memset(&f, 0, sizeof f);
      if (!sceCdLayerSearchFile(&f, p, layer)) continue;
      u32 sectors = (f.size + PC_ISO_SECTOR - 1) / PC_ISO_SECTOR;
      if (sectors > 4) sectors = 4;
      sceCdRead(f.lsn, sectors, buf.data(), nullptr);
    }
  }
  // A path taken from the image itself, as a game would pass one.
  if (size > 64) {
    std::string p((const char *)data + size - 64, 64);
    p.resize(strnlen(p.c_str(), 64));
    cdvd_file f;
    if (sceCdSearchFile(&f, p.c_str())) sceCdRead(f.lsn, 1, buf.data(), nullptr);
  }
  return 0;
}
