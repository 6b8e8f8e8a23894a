// The sound-module host's loader on any file: the ELF header, sections,
// relocations and import tables of a module from the disc. A module it
// takes leaves the heap inside IOP memory and its stubs named.
#include <cstdlib>

#include "platform/ph2/korg.h"
#include "platform/ph2/r3000.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > R3K_RAM_SIZE) return 0;  // the host refuses such a file before reading it
  if (!korg_load_irx_for_tests(data, (u32)size)) return 0;
  const u32 heap = korg_heap_for_tests();
  if (heap < 0x100000 || heap > R3K_RAM_SIZE) abort();
  char name[9];
  u16 number = 0;
  for (s32 i = 0; i < korg_stub_count_for_tests(); ++i)
    if (!korg_stub_for_tests(i, name, &number) || name[8] != 0) abort();
  if (korg_stub_count_for_tests() > 96) abort();
  return 0;
}
