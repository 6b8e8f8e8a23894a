// Least form of the hard-disk layer until it lands: the platform has no
// drive, so the install is never active and every check fails.
#include "game1/engine/hdd.h"

#include "platform/core/log.h"

extern "C" {

u8 HddActive;

s32 zglHddMount(void) {
  PC_STUB("zgl", "zglHddMount");
  return -99;  // the drive's status check finds no drive
}

s32 zglHddCheck(void) {
  PC_STUB("zgl", "zglHddCheck");
  if (HddActive == 1) return -6;
  HddActive = 2;
  return -5;
}

void zglHddErrorScreen(void) { PC_STUB("zgl", "zglHddErrorScreen"); }

}  // extern "C"
