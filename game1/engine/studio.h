// Studios, lights and the studio thread.
#pragma once

extern "C" {
// The studio thread's entry (row 2 of the system thread table).
void zglStudioEntry(void *arg);
void zglStudioInit(void);
void zglStudioMainCameraInit(void);
}
