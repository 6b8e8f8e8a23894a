// The install's state. Nothing here installs to a hard disk yet, so the
// check has no copy to lose.
#include "game2/engine/hdd.h"

#include "game2/engine/cd.h"

namespace {
s32 state = 0;
}

extern "C" {

s32 zglHddActivate(s32 mode) {
  const s32 before = state == 0 || state == 1 ? state : 0;
  if (mode == -1 || state == 2) return before;
  if ((mode & 0xFC) == 0) {
    state = mode & 0xFF;
    if (mode < 256) zglCdArcCheck();
  }
  return before;
}

s32 zglHddCheck(void) { return 1; }
}
