// The second game's enemy parameter set files of any bytes: every set the
// file holds is read within it, none past it, and stored into a character,
// whose counts after the initialisation stay within their cycles.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game2/field/enemy.h"
#include "game2/field/enepc_natives.h"
#include "game2/field/uwamono.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  if (size > 1 << 16) return 0;
  // The bytes alone in a buffer of their size: a read past it is the sanitizer's.
  std::vector<uint8_t> file(data, data + size);
  const u32 bytes = (u32)size;
  const s32 n = enepc_param_set_count(bytes);
  if (n < 0 || (u64)n * ENEPC_PARAM_SET_BYTES > bytes) __builtin_trap();
  uwamono_reset_for_tests();
  UwamonoRecord &r = uwamonoRecords[1];
  r.state = UWAMONO_CHARACTER;
  r.aiState = uwamono_take_state(1);
  if (!r.aiState) __builtin_trap();
  for (s32 i = -1; i <= n + 1; ++i) {
    EnepcParams p;
    memset(&p, 0x5A, sizeof p);
    const bool read = enepc_param_set_read(file.empty() ? nullptr : file.data(), bytes, i, &p);
    if (read != (i >= 0 && i < n)) __builtin_trap();
    if (!read) continue;
    if (!enepc_store_params(1, p, true)) __builtin_trap();
    const EnepcRecord &e = *r.aiState;
    for (s16 c : {e.pauseCount, e.threatCount})
      if (c > 7 || c == 1) __builtin_trap();
  }
  uwamono_reset_for_tests();
  return 0;
}
