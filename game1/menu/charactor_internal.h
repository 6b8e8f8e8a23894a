// What the Character page's files share: the page state beyond MenuWork,
// the pad words, the sounds and the step changes.
#pragma once
#include "game1/engine/camera.h"
#include "game1/engine/pad.h"
#include "game1/menu/charactor.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/window.h"

constexpr s32 CHAR_SOUND_ACCEPT = 1, CHAR_SOUND_BACK = 2, CHAR_SOUND_CURSOR = 3, CHAR_SOUND_REFUSED = 5,
              CHAR_SOUND_FORMATION = 10, CHAR_SOUND_REPLACED = 23, CHAR_SOUND_POSITION = 24;
constexpr u32 CHAR_PARA_FILE_BYTES = 2048, CHAR_PARA_ROWS = 15;
// Kept-cursor entries of the page's lists.
constexpr s32 CHAR_KEEP_WEAPON = 3, CHAR_KEEP_AMMO = 4, CHAR_KEEP_PARA = 5, CHAR_KEEP_ACC = 9;
// What the list window shows.
enum : u8 { CHAR_LIST_NONE, CHAR_LIST_WEAPONS, CHAR_LIST_AMMO, CHAR_LIST_ACC, CHAR_LIST_PARA };

struct CharShared {
  char help[256];
  s32 last_sound;
  u8 para_file[CHAR_PARA_FILE_BYTES];
  WindowSP list;
  bool list_set;
  u8 list_kind;
  s16 remembered_hp, remembered_ep;
  s16 weapon_attack[3], defence[2];
  bool cards_stale;  // the members changed: the status cards are made again
};
CharShared &char_shared(void);

inline u16 char_pressed() { return PadData[0].word2.pressed; }
inline u16 char_repeat() { return PadData[0].word2.repeat; }
inline u16 char_held() { return PadData[0].word2.held; }
void char_sound(s32 n);
void char_go(u8 step, u8 wait);
void char_help(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The member's name as the menus show it.
const char *char_name(s32 member);

// The step logic of each command, called with the page step.
void char_para_step(u8 step);
void char_equip_step(u8 step);
void char_formation_step(u8 step);
// A fresh list in the window: rows from list 0, `rows` visible.
void char_list_show(u8 kind, s32 rows, s32 width, s32 height, sWindowSPKeep *keep);
// The list's row after one frame of input (-1 none).
s32 char_list_select(u16 pad);
// Mode 1's set-up: the combatants' models and the two floor tasks.
void char_formation_setup(void);
// The formation camera: its orbit reset, and one frame of it.
void char_formation_camera_reset(void);
void char_formation_camera_move(sCamera *camera);
// The parameter table was read whole.
bool char_para_ready(void);
