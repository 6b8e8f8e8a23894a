// What the drawing half (ui.cpp) and the input half (ui_input.cpp) of the
// kit share.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "launcher/ui.h"

struct UiState {
  SDL_Window *window;
  SDL_Renderer *renderer;
  SDL_Texture *atlas[2];  // full size, half size
  float ui, ox, oy;
  HitRect hits[hits_max];
  int32_t nhits;

  SDL_GameController *pads[pads_max];
  bool using_pad;
  int32_t held_dir;
  uint32_t held_next;
  char *script;  // owned copy of ZORV_LAUNCHER_SCRIPT, null when not set
  size_t script_pos;
  char shot_dir[1024];
  int32_t shot_count;
  uint32_t (*clock)();
};

extern UiState ui_state;

uint32_t ui_now();
// Output pixels of a point in window coordinates (high-DPI windows differ).
void ui_window_to_output(int wx, int wy, float *x, float *y);
// An X server with no window manager: nobody carries out a fullscreen
// request there, though SDL takes the window for the desktop's size.
bool ui_window_manager_missing(SDL_Window *window);
