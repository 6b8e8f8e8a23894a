// The start-up list of zorvanel2, run on the host main thread before main():
// the second program's choices of the platform (main memory seen again
// through the console's uncached segment, its two overlays), the memory
// windows, then the platform's initialisers in their fixed order, then its
// vsync interrupt lines and movies (shown by both presenters, with no
// theatre), then what the shared code reads of the game.
#include "common/battle/gr.h"
#include "common/battle/mef_gp.h"
#include "common/engine/exit_chord.h"
#include "common/engine/hdd.h"
#include "common/engine/menu.h"
#include "common/field/boot_hooks.h"
#include "common/menu/mod_record.h"
#include "game2/battle/gr_view.h"
#include "game2/battle/tables.h"
#include "game2/engine/cd.h"
#include "game2/engine/font.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/engine/menu_game.h"
#include "game2/engine/render.h"
#include "platform/core/memory.h"
#include "platform/ph2/ph2.h"
#include "platform/startup.h"

namespace {

// What the shared code reads of this game: the debug menus' words, the
// boot screens' card step, frame end and print, the quit request's frame end,
// the archive directories the hard disk rebuilds and the save folders, the
// frame packet and the view (frame pages, camera) of the battle's 2D
// packets, the test programs' way out and frame end.
void game_hooks_init(void) {
  zgl_menu_bind(zgl_menu_game);
  boot_hooks_bind({zglMcMain, zglSleep, zglFontPrintDirectOT});
  zmod_record_bind(zglSleep);
  zgl_hdd_bind({zglCdArcCheck, [](s32 slot) -> const char * { return zglMcSetFullPath(slot, -1); }});
  grPacketBind({ov01PacketSend, [] { return zglRenderFrameCount; }});
  mef_gp_bind({[] { return zglRenderFrameCount; }});
  grViewBind(grView);
  dev_exit_chord_bind({&PadData[0].buttons, &PadData[0].pressed, []() -> s32 {
                         zglSleep();
                         return 0;
                       }});
}

__attribute__((constructor(101))) void zorvanel2_startup(void) {
  pc_startup_run({pc_ph2_init, pc_memory_init}, {pc_ph2_start, game_hooks_init});
}

}  // namespace
