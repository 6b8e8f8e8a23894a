// The start-up list of zorvanel2, run on the host main thread before main():
// the second program's choices of the platform (main memory seen again
// through the console's uncached segment, its two overlays), the memory
// windows, then the platform's initialisers in their fixed order, then its
// vsync interrupt lines and movies (shown by both presenters, with no
// theatre), then what the shared engine code reads of the game.
#include "common/engine/menu.h"
#include "game2/engine/menu_game.h"
#include "platform/core/memory.h"
#include "platform/ph2/ph2.h"
#include "platform/startup.h"

namespace {

// What the shared engine code reads of this game.
void game_hooks_init(void) { zgl_menu_bind(zgl_menu_game); }

__attribute__((constructor(101))) void zorvanel2_startup(void) {
  pc_startup_run({pc_ph2_init, pc_memory_init}, {pc_ph2_start, game_hooks_init});
}

}  // namespace
