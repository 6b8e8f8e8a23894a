// Least form of the studios until they land: the studio thread takes its
// turn and moves no camera.
#include "game1/engine/studio.h"

#include "game1/engine/thread.h"
#include "platform/core/log.h"

extern "C" void zglStudioInit(void) { PC_STUB("zgl", "zglStudioInit"); }

extern "C" void zglStudioMainCameraInit(void) { PC_STUB("zgl", "zglStudioMainCameraInit"); }

extern "C" void zglStudioEntry(void *) {
  zglSleep();
  zglStudioInit();
  zglStudioMainCameraInit();
  for (;;) zglSleep();
}
