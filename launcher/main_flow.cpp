/*
 * Takes the launcher from its command line to the started game. launcher_main() resolves folders,
 * reads settings, applies the arguments and starts SDL; then it either starts the game at once or
 * opens the window for the settings screen first. The steps share the global launcher state and
 * depend on their order, since each reads what earlier ones stored there. SDL is shut down before
 * start_game() on both routes.
 */
#include "launcher/main_flow.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/addon.h"
#include "launcher/disc.h"
#include "launcher/game_start.h"
#include "launcher/gl_probe.h"
#include "launcher/install_dialog.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/settings_screen.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "launcher/ui.h"

namespace {

// A value that does not fit is refused with a message and not cut, since a cut path could name
// another place. Unset and empty both give the fallback.
void env_or(char *buf, size_t size, const char *name, const char *fallback) {
  const char *v = lp_env(name);
  if (v && lp_path(buf, size, "%s", v) == 0) return;
  if (v) fprintf(stderr, "zorvanel-launcher: %s is longer than %zu bytes: not used\n", name, size - 1);
  lp_path(buf, size, "%s", fallback);
}

struct Window {
  SDL_Window *window;
  SDL_Renderer *renderer;
};

// Returns 0 with both fields set, or -1 after destroying whatever it had created. SDL itself is
// left for the caller to quit.
int open_window(Window *w) {
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (launcher.set.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  w->window = SDL_CreateWindow("Zorvanel", SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0), 1280,
                               720, flags);
  if (!w->window) {
    fprintf(stderr, "zorvanel-launcher: no window: %s\n", SDL_GetError());
    return -1;
  }
  SDL_SetWindowMinimumSize(w->window, 640, 360);
  w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without an accelerated renderer the window is still drawn, in software.
  if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  // The size a fullscreen window got reaches the renderer with its events.
  SDL_PumpEvents();
  if (!w->renderer || ui_open(w->window, w->renderer) != 0) {
    fprintf(stderr, "zorvanel-launcher: no renderer: %s\n", SDL_GetError());
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    SDL_DestroyWindow(w->window);
    return -1;
  }
  // Where no window manager carries out the fullscreen flag, the window
  // is sized to the display instead.
  if (launcher.set.fullscreen) ui_apply_fullscreen();
  return 0;
}

// Undoes open_window() and ends SDL, so nothing may draw or poll afterwards. The interface closes
// before the renderer and window it was opened with.
void leave_window(Window *w) {
  save_settings();
  // Cancels and joins the workers; their unfinished files are deleted.
  conv_free(launcher.conv);
  launcher.conv = nullptr;
  if (SDL_GetWindowFlags(w->window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(w->window, 0);
  SDL_HideWindow(w->window);
  // Handles events for 300 ms so that the window system can carry out the hiding before the window
  // is destroyed. The unsigned difference stays right when the tick counter wraps.
  for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < 300;) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  ui_close();
  SDL_DestroyRenderer(w->renderer);
  SDL_DestroyWindow(w->window);
  SDL_Quit();
}

void no_display(const char *why) {
  fprintf(stderr, "zorvanel-launcher: no display found (%s); start it from a desktop session\n", why);
}

int start_up_sdl() {
  // Without a display SDL falls back on its offscreen driver: a window
  // nobody sees, waiting for input that never comes.
  const bool asked = lp_env("SDL_VIDEODRIVER") != nullptr;
  if (!asked && !lp_env("DISPLAY") && !lp_env("WAYLAND_DISPLAY")) {
    no_display("DISPLAY and WAYLAND_DISPLAY are not set");
    return -1;
  }
  // Hints are set before SDL_Init() so that they are in place when the drivers start. They keep
  // controller input coming without focus and stop a fullscreen window from minimizing when it
  // loses focus.
  SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  SDL_SetHint("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS", "0");
  SDL_SetHint("SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR", "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    fprintf(stderr, "zorvanel-launcher: SDL_Init: %s\n", SDL_GetError());
    return -1;
  }
  const char *driver = SDL_GetCurrentVideoDriver();
  // A display variable may be set while the display cannot be opened, so the driver SDL chose is
  // checked too. A driver asked for by name is accepted.
  if (!asked && driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
    char why[256];
    const char *x = lp_env("DISPLAY"), *wl = lp_env("WAYLAND_DISPLAY");
    snprintf(why, sizeof why, "SDL cannot open %s%s%s%s%s and could only start its %s video driver",
             x ? "DISPLAY=" : "", x ? x : "", x && wl ? " or " : "", wl ? "WAYLAND_DISPLAY=" : "", wl ? wl : "", driver);
    no_display(why);
    SDL_Quit();
    return -1;
  }
  return 0;
}

// The image named on the command line that is not used, and why.
int refused_image_screen() {
  const char *slash = strrchr(launcher.disc_path, '/');
  char t[1500];
  snprintf(t, sizeof t, "%s\n\n%s\n\nThe disc rows keep the images they had; press one to choose another.",
           slash ? slash + 1 : launcher.disc_path, launcher.disc_refusal);
  return message_screen("Disc image not used", t, col_error);
}

}  // namespace

// Later paths build on earlier ones: conf_file needs conf_dir, and the mods, extraction and log
// paths need data_dir. Overriding the data folder therefore moves them all, unless the mods folder
// has an override of its own.
void resolve_folders() {
  LauncherState &l = launcher;
  char std_dir[1024];
  lp_exe_dir(l.exe_dir, sizeof l.exe_dir);
  env_or(l.bin_dir, sizeof l.bin_dir, "ZORV_LAUNCHER_BIN_DIR", l.exe_dir);
  lp_config_dir(std_dir, sizeof std_dir);
  env_or(l.conf_dir, sizeof l.conf_dir, "ZORV_LAUNCHER_CONFIG_DIR", std_dir);
  lp_join(l.conf_file, sizeof l.conf_file, l.conf_dir, "davozov.ini");
  lp_data_dir(std_dir, sizeof std_dir);
  env_or(l.data_dir, sizeof l.data_dir, "ZORV_PC_DATA_DIR", std_dir);
  // std_dir is used again for each default, which works because env_or() has already copied the
  // one before.
  lp_join(std_dir, sizeof std_dir, l.data_dir, "mods");
  env_or(l.mods_root, sizeof l.mods_root, "ZORV_PC_MODS_DIR", std_dir);
  lp_join(l.extract_dir, sizeof l.extract_dir, l.data_dir, "game/extracted-iso");
  lp_join(l.log_path, sizeof l.log_path, l.data_dir, "convert.log");
  env_or(l.ffmpeg_cmd, sizeof l.ffmpeg_cmd, "ZORV_FFMPEG", "ffmpeg");
  lp_mkdirs(l.data_dir);
  lp_mkdirs(l.mods_root);
}

void parse_command_line(int argc, char **argv) {
  LauncherState &l = launcher;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    if (strcmp(a, "--") == 0) {
      // Everything after "--" goes to game_argv unread, up to wrapper_args_max entries, even if it
      // looks like an option.
      for (int k = i + 1; k < argc && l.ng_prefix < wrapper_args_max; ++k) l.game_argv[l.ng_prefix++] = argv[k];
      break;
    }
    if (strcmp(a, "--auto") == 0) {
      l.auto_start = 1;
    } else if (strncmp(a, "--game=", 7) == 0) {
      // An unknown key or a game that is not playable leaves the current game as it was.
      for (int g = 0; g < game_count; ++g)
        if (games[g].playable && strcmp(games[g].key, a + 7) == 0) l.set.current = g;
    } else if (a[0] != '-') {
      // Names that are not existing files are passed over. Of several archives or several images,
      // the last one counts.
      if (addon_is_archive(a) && lp_isfile(a)) snprintf(l.addon_path, sizeof l.addon_path, "%s", a);
      else if (lp_isfile(a)) snprintf(l.disc_path, sizeof l.disc_path, "%s", a);
    }
  }
}

// Tries the image as each disc of each playable game and stores it wherever it is accepted.
// Returns false with the reason in why when no slot takes it.
bool take_disc_image(const char *path, char *why, size_t why_size) {
  // Remembered for later starts from any folder, so kept absolute.
  char full[PATH_MAX];
  if (!realpath(path, full)) snprintf(full, sizeof full, "%s", path);
  if (!settings_path_ok(full)) {
    snprintf(why, why_size, "%s", "This path cannot be remembered (it holds a line break or is too long).");
    return false;
  }
  bool taken = false, damaged = false;
  for (int g = 0; g < game_count; ++g) {
    if (!games[g].playable) continue;
    for (int s = 0; s < games[g].discs; ++s) {
      // Tells the disc code which game and disc the next disc_open() should check for, so it must
      // come first on each turn.
      disc_expect(g, s);
      DiscImage d;
      char err[300];
      if (disc_open(&d, full, err, sizeof err) != 0) {
        // The reason told: a disc of a game that is damaged, else what the
        // current game's first disc says of it.
        if (!damaged && (d.refusal == disc_damaged || (g == launcher.set.current && s == 0))) {
          snprintf(why, why_size, "%s", err);
          damaged = d.refusal == disc_damaged;
        }
        continue;
      }
      disc_close(&d);
      taken = true;
      GameSettings &gs = launcher.set.game[g];
      lp_path(s == 0 ? gs.disc1 : gs.disc2, 1024, "%s", full);  // fits: settings_path_ok
      // A first disc also selects its game; a second disc is stored without changing the choice.
      if (s == 0) launcher.set.current = g;
    }
  }
  disc_expect(0, 0);
  // Tries that failed before or after the match may have left a reason, and the caller takes a
  // text there as a refusal.
  if (taken) why[0] = 0;
  return taken;
}

int launcher_main(int argc, char **argv) {
  lp_init();
  launcher_state_reset();
  LauncherState &l = launcher;

  resolve_folders();
  // Needs conf_file from resolve_folders(). The command line is read after the settings, so that
  // --game overrides the saved choice.
  if (!read_ini(l.conf_file, nullptr)) import_old_settings();
  run_migrations();
  env_or(l.bsdtar_cmd, sizeof l.bsdtar_cmd, "ZORV_BSDTAR", "bsdtar");
  parse_command_line(argc, argv);
  if (l.disc_path[0] && !take_disc_image(l.disc_path, l.disc_refusal, sizeof l.disc_refusal))
    disc_log_refusal(l.disc_path, l.disc_refusal);

  if (start_up_sdl() != 0) return 1;
  // Asked once before the window exists (its GL context is the probe's own).
  gl_probe_software();
  const int current = l.set.current;
  for (int g = 0; g < game_count; ++g) {
    // The two default functions take no game and work on the current one, so each game is made
    // current in turn. The real choice is put back further down.
    l.set.current = g;
    default_scale();
    default_renderer();
  }
  l.set.current = 0;
  set_mods_dir();
  setup_mods_folder();
  l.set.current = current;
  set_mods_dir();
  check_discs();

  // A refused image is said in the window rather than passed over.
  bool ready = l.auto_start && !l.addon_path[0] && !l.disc_refusal[0] && !l.disc_err[0][0] && launch_ready();
  // Game 0 must also have its setup complete; the others need only launch_ready().
  if (ready && (l.set.current != 0 || setup_complete())) {
    save_settings();
    // The game gets the terminal and descriptors 0 to 2 only: SDL goes first.
    SDL_Quit();
    start_game();
    // Reached only when start_game() came back, so the status is a failure.
    return 1;
  }

  Window w;
  if (open_window(&w) != 0) {
    SDL_Quit();
    return 1;
  }
  ui_open_pads();
  if (l.set.current == 0 && !l.disc_err[0][0]) {
    char err[300];
    // The reason is kept as the disc's error and the launcher goes on to its screen.
    if (prepare(err, sizeof err) != 0) lp_text(l.disc_err[0], sizeof l.disc_err[0], "%s", err);
  }
  save_settings();
  bool closed = l.disc_refusal[0] && refused_image_screen() == act_quit;
  // Closing the window on the refusal message skips the install, and closing it during the install
  // skips the settings screen.
  closed = closed || (l.addon_path[0] && install_addon(l.addon_path));
  l.selected = first_row();
  const int result = closed ? screen_quit : settings_screen();
  // Comes before start_game() so that the settings are saved, the conversion workers have ended
  // and the display is free for the game.
  leave_window(&w);
  if (result == screen_quit) return 0;
  start_game();
  return 1;
}
