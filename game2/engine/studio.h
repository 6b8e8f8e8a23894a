// Studios and the main camera.
#pragma once
#include "game2/engine/camera.h"
#include "platform/console/types.h"

extern "C" {
void zglStudioUpdate(void);
void zglStudioInit(void);
void zglStudioMainCameraInit(void);
// The studios and the main camera, at start-up.
void zglStudioSetup(void);
// Camera `index` of the current studio.
sCamera *zglStudioGetCamera2(s32 index);
}
