// The start-up list of zorvanel2, run on the host main thread before main():
// the second program's choices of the platform (main memory seen again
// through the console's uncached segment, its two overlays), the memory
// windows, then the platform's initialisers in their fixed order, then its
// vsync interrupt lines and movies (shown by both presenters, with no
// theatre).
#include "platform/core/memory.h"
#include "platform/ph2/ph2.h"
#include "platform/startup.h"

namespace {

__attribute__((constructor(101))) void zorvanel2_startup(void) {
  pc_startup_run({pc_ph2_init, pc_memory_init}, {pc_ph2_start});
}

}  // namespace
