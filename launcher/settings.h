// What the launcher remembers (davozov.ini), what it knows of the games, the
// controller file shared with the games, the mods folders and the one-time
// moves of older layouts.
#pragma once
#include <cstdint>

struct GameSettings {
  int32_t renderer;    // 1 OpenGL, 0 software; anything else: not chosen yet
  int32_t widescreen;  // 1 16:9, 0 4:3
  int32_t scale;       // 1 to 6; anything else: not chosen yet
  char disc1[1024];
  char disc2[1024];
};

struct LauncherSettings {
  int32_t current;     // row of `games`
  int32_t fullscreen;
  GameSettings game[3];
};

struct GameEntry {
  const char *title;
  const char *title_upper;
  const char *key;
  const char *program;
  int32_t discs;
  int32_t playable;
  const char *boot_file[2];
  const char *disc_name[2];
  uint32_t boot_min[2];  // bytes of the boot file the game reads at start; 0: not known
};

constexpr int game_count = 3;
extern const GameEntry games[game_count];
extern const char *const pad_ids[3];
extern const char *const pad_names[3];

void settings_defaults(LauncherSettings *s);
// 1 when the file could be opened. With a prefix (older launcher.ini), keys
// are taken as that game's.
int read_ini(const char *path, const char *prefix);
void save_settings();
// The older launcher.ini and the older second-game port's discs file, when
// davozov.ini cannot be read.
void import_old_settings();
void run_migrations();
int move_keep_link(const char *from, const char *to);

// A path that a settings line can hold: no control bytes (a line end would
// add keys) and shorter than 1024 bytes.
bool settings_path_ok(const char *path);

int pad_get();
void pad_set(int index);  // and writes controller.txt
void pad_forget();        // read the file again next time

void default_scale();
// Not chosen yet: software where the OpenGL is a software rasteriser, else OpenGL.
void default_renderer();
void set_mods_dir();
void setup_mods_folder();  // the first game's folders and README.txt
void switch_game(int index);
