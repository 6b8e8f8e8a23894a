// Screen fades driven through the render's global fade.
#pragma once
#include "platform/console/types.h"

extern "C" {
// A fade in from black over `frames` frames.
void fadeStartIn(s32 frames);
// No fade, its hook removed.
void fadeReset(void);
// No fade and the global fade cleared at once.
void fadeClear(void);
}

// Whether a fade's hook runs (the field holds its pause and autosave then).
bool fade_hook_running(void);
