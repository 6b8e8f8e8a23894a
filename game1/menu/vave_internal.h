// What the V.A.V.E. page's two files share.
#pragma once
#include "game1/engine/pad.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/vave_page.h"
#include "game1/menu/window.h"

constexpr s32 VAVE_SOUND_ACCEPT = 1, VAVE_SOUND_BACK = 2, VAVE_SOUND_CURSOR = 3, VAVE_SOUND_REFUSED = 5,
              VAVE_SOUND_EQUIPPED = 16, VAVE_SOUND_REMOVED = 17, VAVE_SOUND_ASSIGNED = 18, VAVE_SOUND_UNASSIGNED = 19;
// Kept-cursor entries: the weapon lists per position 1-6 in 0-5, then these.
constexpr s32 VAVE_KEEP_AMMO = 6, VAVE_KEEP_ACC = 7, VAVE_KEEP_PILOT = 8;

inline u16 vave_pressed() { return PadData[0].word2.pressed; }
inline u16 vave_repeat() { return PadData[0].word2.repeat; }
void vave_sound(s32 n);
void vave_request(u8 step, u8 wait);
void vave_help(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The list window over list 0 with `rows` visible.
void vave_list_show(s32 rows, s32 width, s32 height, const char *title, sWindowSPKeep *keep);
s32 vave_list_select(u16 pad);
void vave_list_keep(sWindowSPKeep *keep);
// Steps 64-98.
void vave_equip_step(u8 step);
extern const char *const kVavePositionNames[7];
