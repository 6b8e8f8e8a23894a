// The hard-disk install screen of the title (the engine's hard-disk layer
// of this system never reports a usable disk, so the title never opens it).
#pragma once
#include "platform/console/types.h"

// The screen's state: the loaded "hddi.bin", the picture shown, its area.
struct HddInstallParam {
  u32 file, size;
  u8 index;      // the picture shown
  u32 picture;   // where pictures are decoded
  u32 shown;     // the decoded picture drawn (0: none)
  u8 spinner;
  s32 percent;   // of the install so far
  s32 abort;     // 0 go on, 1 aborted by the player, 2 the disk failed
};

// What the screen calls outside itself; tests put doubles in their place.
struct HddInstallCalls {
  void (*frame)(void);
  u16 (*pressed)(void);
  void (*sound)(u32 key);
  s32 (*check)(void);
  s32 (*check2)(void);
  s32 (*install)(s32 (*callback)(s32 step, s32 value, void *user), void *user);
  s32 (*uninstall)(void);
  s32 (*activate)(s32 mode);
};
void hdd_install_calls_for_tests(const HddInstallCalls *calls);
// The picture (0-4) of an install percentage.
s32 hdd_install_picture(s32 percent);
extern HddInstallParam hddInstallParam;

extern "C" {
// The screen for a hard-disk status: 0 install, 1 uninstall, 2-4 a message.
void TitleHddInstall(s32 status);
// The install's progress: 0 go on, else the abort flag (`user` points at it).
s32 HddInstallCB(s32 step, s32 value, void *user);
// The current picture, the frame's end, the font mode put back.
void HddInstallSync(void);
// Picture `index` of the loaded file decoded into the picture area.
void hdd_install_decode(s32 index);
}
