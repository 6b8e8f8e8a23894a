// The field's debug pages 3 and 4 and its debug drawing helpers: the
// map-object switches with the event-item and treasure-box lists, one field
// enemy over fifteen sub-pages, the turning marker model, the map-unit
// labels and the collision pillar.
#pragma once
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct LexModel;

constexpr int ENEMY_SUB_PAGES = 15;

extern "C" {
extern s32 debmode;  // page 3: 0 the switches, 1 the event items, 2 the boxes
extern s32 dispflg;  // map-object labels (DispDebugUwamono)
extern s32 collflg;  // collision display (DispCollUwamono)
extern s32 Page_0;   // page 4's sub-page, 0-14

void PauseMenuPageUwamono(void);
void DebDispEvtItem(void);
void DebDispItemBox(void);
// Left and right step DebugActor to the next live actor; start steps the
// frame-rate debug mode 0, 1, 2.
void PauseMenuPageEnemy(void);
// Draws `model` at (x, y + 1, z), turned about y one turn in 64 frames (by
// the homing editor's frame counter), lit by the studio light. No model:
// nothing.
void Debug_Mark(f32 x, f32 y, f32 z, LexModel *model);
// Labels the shown map units inside the projected window.
void DispDebugUwamono(void);
// A pillar for each shown, collidable circle unit but the key.
void DispCollUwamono(void);
// Stands for the collision display: sets the position's w to 1 and draws
// nothing.
void DispPillar(ZglVector *position, f32 radius, u32 colour);
}

s32 pause_pages_cursor_for_tests(void);
