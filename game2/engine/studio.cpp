// Stand-ins until the studios are built: each says so once.
#include "game2/engine/studio.h"

#include "platform/console/log.h"

extern "C" {
void zglStudioUpdate(void) { PC_STUB("studio", "zglStudioUpdate"); }
void zglStudioInit(void) { PC_STUB("studio", "zglStudioInit"); }
void zglStudioMainCameraInit(void) { PC_STUB("studio", "zglStudioMainCameraInit"); }
}
