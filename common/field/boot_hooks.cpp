#include "common/field/boot_hooks.h"

namespace {

constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;  // list 15
// Code 25 (print mode) with parameter 3: the mode the boot screens print in.
const char FONT_MODE_RESET[] = "\x19\x03";

BootHooks hooks;

}  // namespace

void boot_hooks_bind(const BootHooks &h) { hooks = h; }
const BootHooks &boot_hooks_bound(void) { return hooks; }

extern "C" {

void BootDisplay(void) {}

s32 device_check_sync(void) {
  const s32 word = hooks.card_step ? hooks.card_step() : 0;
  if (hooks.frame_end) hooks.frame_end();
  if (hooks.print_direct) hooks.print_direct(PRINT_IN_FRONT, FONT_MODE_RESET);
  return word;
}
}
