// The second game's caption files of any bytes converted in place: the
// list written within its room, every entry ended inside it, the end entry
// last.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game2/engine/font.h"
#include "game2/field/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  if (size > 1 << 16) return 0;
  // A room a little larger than the text, so ruby growth meets its end; a
  // guard after it that must stay untouched.
  const u32 room = (u32)size + 64, guard = 64;
  std::vector<char> buf(room + guard, '\x5A');
  if (size) memcpy(buf.data(), data, size);
  const s32 n = caption_convert(buf.data(), (u32)size, room);
  for (u32 i = room; i < room + guard; ++i)
    if (buf[i] != '\x5A') __builtin_trap();
  if (n < 4 || (u32)n > room) __builtin_trap();
  // The frame-0 text, then entries up to the end entry, all inside n.
  const char *p = buf.data(), *end = buf.data() + n;
  const char *z = (const char *)memchr(p, 0, (size_t)(end - p));
  if (!z) __builtin_trap();
  p = z + 1;
  for (;;) {
    if (end - p < 3) __builtin_trap();
    const u16 t = (u16)((u8)p[0] | (u8)p[1] << 8);
    z = (const char *)memchr(p + 2, 0, (size_t)(end - p - 2));
    if (!z) __builtin_trap();
    p = z + 1;
    if (t == CAPTION2_END) break;
  }
  if (p != end) __builtin_trap();
  return 0;
}
