// HD texture packs in OpenGL mode: the set-up that indexes the pack folder
// and starts the loader and mirror threads, and what the renderer and the
// front end call. Log prefix "hdtex: ".
#pragma once
#include "platform/console/types.h"
#include "platform/gs/hd/hd_load.h"

#include "platform/gs/gs.h"  // pc_font_soft_shadow

// HD set-up, on the GIF thread during the renderer's start-up: with a pack
// indexed and both threads running, HD is on and the GLSL prefix that
// enables HD sampling is returned; else null.
const char *hd_setup(const HdTexOps *ops);
// HD textures are on (hd_on).
bool hd_active(void);
// Everything back to before the set-up (tests).
void hd_reset(void);
// HD on without a pack (its threads started) or off again (benchmarks);
// false when the threads cannot be started.
bool hd_on_for_tests(int on);
