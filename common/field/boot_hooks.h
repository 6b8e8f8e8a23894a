// The boot screens' hooks both games share: the boot-display hook, and one
// frame of the boot screens (a card step, the frame's end, the font's print
// mode put back), over calls each program binds at start-up.
#pragma once
#include "platform/console/types.h"

struct BootHooks {
  s32 (*card_step)(void);  // one step of the memory-card layer: its state word
  void (*frame_end)(void);
  u8 *(*print_direct)(u32 ordering, const char *text);  // the font's direct print
};

extern "C" {
// The boot-display hook: nothing to show on this machine.
void BootDisplay(void);
// One frame of the boot screens: the card status word (low half slot 1,
// high half slot 2) of the card step it ran.
s32 device_check_sync(void);
}

void boot_hooks_bind(const BootHooks &hooks);
// The calls bound.
const BootHooks &boot_hooks_bound(void);
