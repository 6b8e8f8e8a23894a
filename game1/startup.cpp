// The platform initialisers of zorvanel1, run in this fixed order on the host
// main thread before main(). Each step may rely on everything above it:
//   memory windows, window hooks, device thread, disc pieces, core (first
//   log line), diagnostics, writable read-only data, overlay snapshots,
//   profiler, software and OpenGL renderers, GS, EE kernel, VU1 code
//   owners, VIF1/VU1 state, sound (the SPU2 and the sound driver's module
//   start, lent to the IOP before it boots; the movie player's mixer and
//   presentation hooks; the theatre's answers to the movie player and the
//   memory card), and last what the game hands the platform.
#include "game1/battle/battle_proc.h"
#include "game1/console_game1.h"
#include "game1/engine/memory.h"
#include "game1/engine/font.h"
#include "game1/flow/floors.h"
#include "game1/engine/menu_game.h"
#include "game1/nml/nml_microcode.h"
#include "game1/robot/rg_text_info.h"
#include "game1/script/natives/twin.h"
#include "platform/core/memory.h"
#include "platform/core/program.h"
#include "platform/gs/gl/gl.h"
#include "platform/io/controller_layout.h"
#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd.h"
#include "platform/movie/movie.h"
#include "platform/sound/sound.h"
#include "platform/startup.h"
#include "platform/theatre/theatre.h"

namespace {

// The console's windows, then the one the scene scripts' motion and
// resource packs are loaded into, above main memory.
void memory_init(void) {
  pc_memory_init();
  pc_map_windows(&zgl_pack_window, 1);
}

void sound_init(void) {
  pc_sound_init();
  iop_set_module_start(tsd_module_start);
  pc_movie_init();
  gsgl_present_set_movie(pc_movie_take);
  pc_theatre_init();
}

int font_spcode_size(int code, const char *text) { return zglFontGetSPcodeSize(code, (const u8 *)text); }

// The game functions and data the platform reaches: the entries behind the
// dispatch stub, the model renderer's microcode, the font's control codes;
// the text speed, read with the platform's other numbers; what the shared
// debug menus read and print with; and the hooks by which the game's lower
// floors reach its higher ones.
void game_hooks_init(void) {
  game1_floors_bind();
  pc_ovl_set_entries(battleProc, _FindEntry);
  nml_microcode_register();
  pc_buttons_set_spcode_size(font_spcode_size);
  twin_text_speed_init();
  zgl_menu_bind(zgl_menu_game);
}

__attribute__((constructor(101))) void zorvanel1_startup(void) {
  pc_startup_run({memory_init}, {sound_init, game_hooks_init});
}

}  // namespace
