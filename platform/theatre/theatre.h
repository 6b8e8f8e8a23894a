// The Dadud Ezuzuro: the title screen's scene theatre of the first game. A
// catalogue of 210 story scenes (movies and in-game cut-scenes), the scenes
// each memory-card save has reached (sidecar files beside the card), play
// control for replays, and the browser: a 1280 x 720 picture drawn here and
// shown by the presenters in place of the game's picture.
#pragma once
#include "platform/core/types.h"

struct SDL_Renderer;

// The console pad word the title flow passes to the browser.
enum : u16 {
  PC_THEATRE_PAD_L2 = 0x0001,
  PC_THEATRE_PAD_R2 = 0x0002,
  PC_THEATRE_PAD_L1 = 0x0004,
  PC_THEATRE_PAD_R1 = 0x0008,
  PC_THEATRE_PAD_TRIANGLE = 0x0010,
  PC_THEATRE_PAD_CIRCLE = 0x0020,
  PC_THEATRE_PAD_CROSS = 0x0040,
  PC_THEATRE_PAD_SQUARE = 0x0080,
  PC_THEATRE_PAD_SELECT = 0x0100,
  PC_THEATRE_PAD_START = 0x0800,
  PC_THEATRE_PAD_UP = 0x1000,
  PC_THEATRE_PAD_DOWN = 0x4000,
};

// What pc_theatre_ui_frame answers.
enum : int {
  PC_THEATRE_UI_NONE = 0,
  PC_THEATRE_UI_BACK = 1,
  PC_THEATRE_UI_PLAY = 2,
  PC_THEATRE_UI_PLAY_ALL = 3,
};

enum : int { PC_THEATRE_SCENES = 210 };

extern "C" {
// Registers with the movie player (opens, presenters) and the memory card
// (closed saves). At start-up.
void pc_theatre_init(void);

// The catalogue, row i from 0 to 209 (others: 0 or empty).
int pc_theatre_count(void);
// The title from names.txt when one was given, else the built-in one.
const char *pc_theatre_title(int i);
int pc_theatre_secs(int i);
int pc_theatre_kind(int i);  // 1 movie, 0 in-game
int pc_theatre_chapter(int i);
int pc_theatre_event(int i);          // in-game rows; 0 for movies
const char *pc_theatre_movie(int i);  // movie rows; empty for in-game rows
// "mv:NAME" or "evN" into `buf`, cut to fit.
void pc_theatre_key(int i, char *buf, int size);
int pc_theatre_unlocked(int i);
int pc_theatre_show_all(void);
void pc_theatre_toggle_show_all(void);
int pc_theatre_subs_pref(void);
void pc_theatre_set_subs_pref(int on);

// Progress: before the browser opens, on a new game, after a load (the
// 91,056-byte save record), when a save file written through the card is
// closed (its folder name).
void pc_theatre_scan(void);
void pc_theatre_new_game(void);
void pc_theatre_loaded(const void *save_record);
void pc_theatre_saved(const char *slot);
// Every movie opened (console path): marks movie scenes; 1 while an in-game
// scene replays (its movies are skipped), else 0.
int pc_theatre_movie_opened(const char *path);
// A script's jump (target scene id): marks in-game scenes; during a replay
// only the replayed scene's own event passes. The scene id to go to, or -1.
int pc_theatre_jump(int target);

// Play control.
void pc_theatre_play(int i, int hidden);
int pc_theatre_active(void);
void pc_theatre_finish(void);
int pc_theatre_reopen(void);
void pc_theatre_play_all(const int *list, int n);
int pc_theatre_next_auto(void);
void pc_theatre_stop_all(void);
int pc_theatre_subs_hidden(void);
// 1 when the text window should advance as if confirmed (hidden subtitles).
int pc_theatre_autopress(const void *window);
// Puts the theatre's word picture into the title texture file (`size`
// bytes) at byte 17,344; a file too short for it is left alone.
void pc_theatre_title_word(void *file, int size);
int pc_theatre_title_base(int value);

// The browser, driven by the title flow once a frame.
void pc_theatre_ui_open(int scene);
int pc_theatre_ui_frame(u16 pressed, u16 repeating, u16 held);
int pc_theatre_ui_selected(void);
void pc_theatre_ui_close(void);
// The presenters: the SDL loop draws the picture letterboxed; the GL
// present thread gets it through `upload` when it changed (aspect 16/9).
// 0 while the browser is not shown.
int pc_theatre_ui_present(SDL_Renderer *ren);
int pc_theatre_ui_take(void (*upload)(const void *pixels, int width, int height), double *aspect);
}
