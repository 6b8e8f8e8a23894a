/*
 * Hands input to the code under test as a disc image file or as bytes in console main memory,
 * where put_high writes through raw addresses and so needs game_memory to have run first.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "game1/engine/memory.h"
#include "platform/core/memory.h"
#include "platform/io/disc.h"

namespace fz {

void use_disc_image(const uint8_t *data, size_t size) {
  setenv("ZORV_ISO", put_file("disc.iso", data, size).c_str(), 1);
  pc_iso_reset();
}

uintptr_t put_high(const uint8_t *data, size_t size, size_t room) {
  constexpr uintptr_t MAIN_END = 0x02000000;
  static uintptr_t lowest = MAIN_END;
  if (size > room) return 0;
  // 20 bytes go to 0x01FFFFE0 and end at 0x01FFFFF4, 12 short of the end; 0 bytes give MAIN_END
  // itself.
  const uintptr_t at = (MAIN_END - size) & ~(uintptr_t)15;
  if (at < lowest) lowest = at;
  memset((void *)lowest, 0, MAIN_END - lowest);
  if (size) memcpy((void *)at, data, size);  // an empty input may come without a buffer
  return at;
}

void game_memory() {
  pc_memory_init();
  if (!pc_window_mapped(zgl_pack_window.addr, zgl_pack_window.len) && pc_map_windows(&zgl_pack_window, 1) != 1) {
    fprintf(stderr, "zorv fuzz: cannot map the packs' window\n");
    abort();
  }
}

}  // namespace fz
