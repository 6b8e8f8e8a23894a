// The Dadud Ezuzuro, the first game's scene theatre: the title screen's
// scene browser, its replays and the scenes each save has reached, as the
// game calls them. Only the first game includes this; the bodies are the
// theatre floor's (platform/theatre), whose own start-up, catalogue and
// presenters are in platform/theatre/theatre.h.
#pragma once
#include "platform/console/types.h"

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
int pc_theatre_event(int i);          // in-game rows; 0 for movies
const char *pc_theatre_movie(int i);  // movie rows; empty for in-game rows
int pc_theatre_subs_pref(void);

// Progress: before the browser opens, on a new game, after a load (the
// 91,056-byte save record).
void pc_theatre_scan(void);
void pc_theatre_new_game(void);
void pc_theatre_loaded(const void *save_record);
// A script's jump (target scene id): marks in-game scenes; during a replay
// only the replayed scene's own event passes. The scene id to go to, or -1.
int pc_theatre_jump(int target);

// Play control.
void pc_theatre_play(int i, int hidden);
int pc_theatre_active(void);
void pc_theatre_finish(void);
int pc_theatre_reopen(void);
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
}
