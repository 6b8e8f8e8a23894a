// Least form of the read queue and the CD control thread until they land:
// the thread takes its turn and serves no request.
#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "platform/core/log.h"

extern "C" void zglCdPowerOffCB(void *) { PC_STUB("zgl", "zglCdPowerOffCB"); }

extern "C" void zglCdControlThread(void *) {
  zglSleep();
  for (;;) zglSleep();
}
