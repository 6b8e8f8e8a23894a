// What the Ether page's files share: the page's list window with its row
// marks, and the windows drawn after the step.
#pragma once
#include "game1/menu/ether.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/window.h"

// The member column of the Ether and Skill pages: a status frame per listed
// member in two columns, everyone in place while a member is chosen, then
// the member alone at the top right.
enum : u8 { MEMBER_COLUMN_ALL, MEMBER_COLUMN_MEMBER, MEMBER_COLUMN_HIDDEN };
struct sMemberColumn {
  bool set;
  s32 count;
  WindowDX frame[ETHER_PARTY_MAX];
  sMenuStatus card[ETHER_PARTY_MAX];
};
// `tag` -1: each frame's title is tag 1 for the battle party, 2 for others.
void member_column_main(sMemberColumn *c, const s16 *list, s32 count, s32 index, u8 mode, s32 tag);

WindowSP *ether_list_window(void);
// Row `row` of the shown list is marked (set, or the ether being moved).
bool ether_row_marked(s32 row);
// The windows' records are made anew on the next frame.
void ether_windows_reset(void);
// One frame of every window, in the page's drawing order.
void ether_windows_main(void);

// The target column's view for tests: its first visible row, the rows it
// holds, the row the cursor points at (-1 none), and whether it is still
// scrolling.
struct sEtherTargetView {
  s32 top, rows, cursor;
  bool scrolling;
};
sEtherTargetView ether_target_view(void);
// The evolution window's rows: each evolution's colour byte (64 dim).
s32 ether_evolution_colours(u8 *out, s32 room);
