// Probe commands of the disc: a file of the disc image read through the
// console's CD calls, for trying a disc by hand.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/memory.h"
#include "platform/core/number.h"
#include "platform/io/cdvd.h"
#include "platform/io/disc.h"
#include "support/probe/probe.h"

namespace {

constexpr u32 CHUNK_SECTORS = 64;

// cd-read NAME [LAYER]: the bytes of NAME (a path on the disc of ZORV_ISO,
// "\DATA\FILE.BIN;1" or "DATA/FILE.BIN") on standard output. Exit 1 when
// it is not on the disc or a read fails, 2 for a bad command line.
int cmd_cd_read(int argc, char **argv) {
  s64 layer = 0;
  if (argc < 3 || argc > 4 || (argc == 4 && pc_parse_number(argv[3], 10, 0, 1, &layer) != PC_NUMBER_OK)) {
    fprintf(stderr, "usage: zorv_probe cd-read NAME [LAYER 0 or 1]\n");
    return 2;
  }
  pc_memory_init();  // sceCdRead waits for the DMA channels, in their window
  pc_core_init();
  static char out_buffer[1 << 16];
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  cdvd_file file{};
  if (!sceCdLayerSearchFile(&file, argv[2], (int)layer)) return 1;
  std::vector<u8> buffer((size_t)CHUNK_SECTORS * PC_ISO_SECTOR);
  u32 left = file.size, lsn = file.lsn;
  while (left) {
    u32 bytes = left < buffer.size() ? left : (u32)buffer.size();
    u32 sectors = (bytes + PC_ISO_SECTOR - 1) / PC_ISO_SECTOR;
    sceCdRead(lsn, sectors, buffer.data(), nullptr);
    sceCdSync(0);
    if (sceCdGetError() != 0) {
      fprintf(stderr, "zorv_probe: reading %s failed at sector %u\n", argv[2], lsn);
      return 1;
    }
    if (fwrite(buffer.data(), 1, bytes, stdout) != bytes) {
      perror("zorv_probe: standard output");
      return 1;
    }
    left -= bytes;
    lsn += sectors;
  }
  if (fflush(stdout) != 0) {
    perror("zorv_probe: standard output");
    return 1;
  }
  return 0;
}
PROBE_COMMAND("cd-read", cmd_cd_read);

}  // namespace
