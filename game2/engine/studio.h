// Studios and the main camera.
#pragma once
extern "C" {
void zglStudioUpdate(void);
void zglStudioInit(void);
void zglStudioMainCameraInit(void);
}
