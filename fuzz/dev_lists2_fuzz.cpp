// The second game's development list files ("_list.txt", "sfd.lst",
// ".prj") of any bytes: taken into a bounded buffer, every line's name cut
// to its room, the text list view's line steps kept inside the text, a
// project's entry names within their buffer.
#include <cstring>

#include "fuzz_support.h"
#include "game2/devtools/test_screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char list[4096];
  const u32 n = dev_list_take(list, sizeof list, data, (u32)size);
  if (n >= sizeof list || list[n] != 0) __builtin_trap();
  char name[16];
  for (s32 i = 0; i < 512 && dev_list_name(list, i, name, sizeof name); ++i)
    if (strlen(name) >= sizeof name) __builtin_trap();
  static char names[256];
  const u32 m = sound_test_prj_names(data, (u32)size, names, sizeof names);
  if (m >= sizeof names || names[m] != 0) __builtin_trap();
  const char *p = list;
  for (int i = 0; i < 512; ++i) {
    const char *next = DebugTextNextLine(p);
    if (next < list || next > list + n) __builtin_trap();
    if (DebugTextPrevLine(next, list) < list) __builtin_trap();
    if (next == p) break;
    p = next;
  }
  return 0;
}
