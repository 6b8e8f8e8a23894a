/*
 * Exports the settings of the current game as ZORV_ environment variables, then replaces the
 * launcher with the game program. start_game settles the mods folder first, since game_env reads
 * it, and puts the program path behind the wrapper words already in game_argv. An exec that works
 * does not return, so the closing message is printed on failure alone.
 */
#include "launcher/game_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/state.h"

namespace {

// Static because launcher.game_argv still points to it after start_game returns.
char game_path[1024];

bool lists_something(const char *dir) {
  DirEntry *list = nullptr;
  int n = lp_list_dir(dir, &list);
  free(list);
  return n > 0;
}

}  // namespace

void game_env() {
  const int g = launcher.set.current;
  const GameEntry &ge = games[g];
  const GameSettings &gs = launcher.set.game[g];
  char buf[1100];

  lp_setenv("ZORV_ISO", gs.disc1);
  lp_setenv("ZORV_ISO2", ge.discs == 2 && gs.disc2[0] ? gs.disc2 : nullptr);
  lp_setenv("ZORV_GAME_DIR", g == 0 ? launcher.extract_dir : nullptr);
  lp_setenv("ZORV_PC_MODS_DIR", launcher.mods_dir);
  lp_setenv("ZORV_PC_RENDERER", gs.renderer ? "gl" : "software");
  lp_setenv("ZORV_PC_FULLSCREEN", launcher.set.fullscreen ? "1" : nullptr);
  lp_setenv("ZORV_PC_WIDESCREEN", gs.widescreen ? "1" : "0");

  // The file may have been edited by hand since it was last read.
  pad_forget();
  lp_setenv("ZORV_PC_BUTTONS", pad_ids[pad_get()]);

  snprintf(buf, sizeof buf, "%d", gs.scale);
  lp_setenv("ZORV_PC_GL_SCALE", buf);
  // The save folder is the same for each game; autosaves and mod options are split by the game's
  // key.
  snprintf(buf, sizeof buf, "%s/memcard0", launcher.data_dir);
  lp_setenv("ZORV_SAVE_DIR", buf);
  snprintf(buf, sizeof buf, "%s/autosaves/%s", launcher.data_dir, ge.key);
  lp_mkdirs(buf);
  lp_setenv("ZORV_AUTOSAVE_DIR", buf);
  snprintf(buf, sizeof buf, "%s/%s", launcher.data_dir, ge.key);
  lp_mkdirs(buf);
  snprintf(buf, sizeof buf, "%s/%s/mod-options.dat", launcher.data_dir, ge.key);
  lp_setenv("ZORV_MOD_OPTIONS", buf);

  if (!lp_env_present("ZORV_LAUNCHER_KEEP_TEXTURE_DIR")) {
    char a[1100], b[1100];
    lp_path(a, sizeof a, "%s/Replacements/textures", launcher.mods_dir);
    lp_path(b, sizeof b, "%s/textures", launcher.mods_dir);
    // Replacements/textures is taken when it has entries, and also when neither folder has;
    // textures wins just when it alone holds something.
    lp_setenv("ZORV_PC_TEXTURE_DIR", !lists_something(a) && lists_something(b) ? b : a);
  }
}

void start_game() {
  set_mods_dir();
  lp_path(game_path, sizeof game_path, "%s/%s", launcher.bin_dir, games[launcher.set.current].program);
  const int at = launcher.ng_prefix;
  launcher.game_argv[at] = game_path;
  launcher.game_argv[at + 1] = nullptr;
  game_env();
  lp_exec((char *const *)launcher.game_argv);
  fprintf(stderr, "zorvanel-launcher: cannot start %s\n", game_path);
}
