// The console's GS library (platform/console/gs_lib.h): display settings
// written into the GS privileged window, drawing environments and images sent
// by GIF DMA, image downloads read from GS memory, and the vertical-blank
// wait.
#pragma once
#include "platform/console/gs_lib.h"
#include "platform/console/types.h"

extern "C" {
// The display mode sceGsResetGraph recorded (sceGsGetGParam's record).
extern GsGParam pc_gparam;
}
