// The Dadud Ezuzuro: the title screen's scene theatre of the first game. A
// catalogue of 210 story scenes (movies and in-game cut-scenes), the scenes
// each memory-card save has reached (sidecar files beside the card), play
// control for replays, and the browser: a 1280 x 720 picture drawn here and
// shown by the presenters in place of the game's picture. The calls the
// game makes (progress, play control, the browser) are in
// platform/console/theatre.h; the theatre's own start-up, catalogue and
// presenters are here.
#pragma once
#include "platform/console/theatre.h"
#include "platform/console/types.h"

struct SDL_Renderer;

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
// "mv:NAME" or "evN" into `buf`, cut to fit.
void pc_theatre_key(int i, char *buf, int size);
int pc_theatre_unlocked(int i);
int pc_theatre_show_all(void);
void pc_theatre_toggle_show_all(void);
void pc_theatre_set_subs_pref(int on);

// Progress: a save file written through the card is closed (its folder
// name).
void pc_theatre_saved(const char *slot);
// Every movie opened (console path): marks movie scenes; 1 while an in-game
// scene replays (its movies are skipped), else 0.
int pc_theatre_movie_opened(const char *path);

// Play control: a list of scenes to play in turn.
void pc_theatre_play_all(const int *list, int n);

// The presenters: the SDL loop draws the picture letterboxed; the GL
// present thread gets it through `upload` when it changed (aspect 16/9).
// 0 while the browser is not shown.
int pc_theatre_ui_present(SDL_Renderer *ren);
int pc_theatre_ui_take(void (*upload)(const void *pixels, int width, int height), double *aspect);
}
