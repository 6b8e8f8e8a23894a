// ARX unpacking on any stream, in game memory as the game reads it: into
// room of its own, and over its own input (the output running into the
// unread payload), with the capacity taken from the input's first byte.
#include <cstring>

#include "fuzz_support.h"
#include "game1/engine/memory.h"
#include "game1/engine/thread.h"

namespace {
constexpr uintptr_t SRC = 0x00800000, DEST = 0x01000000, ROOM = 0x00400000;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz::game_memory();
  WorkEnd = 0x01800000;  // the work area past the loaded program, as the start-up leaves it
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > ROOM) return 0;
  const u32 capacity = (u32)(data[0] + 1) * 1024;
  ++data;
  --size;
  memcpy((void *)SRC, data, size);
  const ZglArxMemory mem = zgl_arx_memory();
  zgl_arx_unpack(mem, (void *)DEST, capacity, (const void *)SRC, (u32)size);
  // Unpacked in place: the output starts a little before the payload.
  memcpy((void *)SRC, data, size);
  zgl_arx_unpack(mem, (void *)(SRC - 256), capacity, (const void *)SRC, (u32)size);
  zgl_arx_settle(mem, (void *)DEST, capacity, (const void *)SRC, (u32)size);
  return 0;
}
