#include "game1/devtools/capture.h"

#include "platform/console/services.h"

extern "C" {
void gefCaptureStart(const char *, s32) { PC_STUB("devtools", "gefCaptureStart"); }
void gefCaptureEnd(void) { PC_STUB("devtools", "gefCaptureEnd"); }
}
