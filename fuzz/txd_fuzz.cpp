// A text table (MainMenu.txd) of any bytes: every entry asked for, in and
// out of the table's count, ends inside the bytes or is the empty text
// outside them; the menu's help line reads its entries for every page and
// hands them to the message range.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/party_natives.h"
#include "game2/ui/text_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The table's own buffer, so that a read past it is one the sanitizer sees.
  std::vector<u8> table(data, data + size);
  const u8 *t = table.empty() ? nullptr : table.data();
  const s32 count = txdTableCount(t, (u32)size);
  if (count < 0 || (size_t)count * 4 > size) __builtin_trap();
  for (s32 n : {-1, 0, 1, count - 1, count, count + 1, 402, 410, 433, 0x7FFFFFFF}) {
    const char *e = txdTableEntry(t, (u32)size, n);
    if (!e) __builtin_trap();  // never none
    const u8 *p = (const u8 *)e;
    if (!t || p < t || p >= t + size) {
      if (*e) __builtin_trap();  // outside the table only the empty text
      continue;
    }
    if (n < 0 || n >= count) __builtin_trap();  // an entry beyond the table
    if (!memchr(p, 0, (size_t)(t + size - p))) __builtin_trap();
  }
  menuMainTxd = t;
  menuMainTxdBytes = (u32)size;
  for (s32 slot = 0; slot < MENU_SLOTS; ++slot) {
    menuCurrentSlot = slot;
    for (u8 state : {0, 1, 6}) {
      menuSlots[slot].pageState = state;
      menuMessageTextUpdate();
    }
  }
  menuCurrentSlot = 0;
  menuMainTxd = nullptr;
  menuMainTxdBytes = 0;
  return 0;
}
