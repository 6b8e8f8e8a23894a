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

// What the Ether and Skill pages share beyond the member column: the help
// line's text, the last sound, the list window, and the step change over
// the head both page records begin with.
struct sMemberPageHead {
  u8 help;
  u8 flags;  // bit 0 the step's first frame
  u8 request;
  u8 wait;
};
struct sMemberPage {
  char help[512];
  s32 last_sound;
  WindowSP list;
  bool list_open;
};
void member_page_sound(sMemberPage *p, s32 n);
void member_page_help(sMemberPage *p, const char *format, ...) __attribute__((format(printf, 2, 3)));
void member_page_go(sMemberPageHead *h, u8 step, u8 wait);
// The requested step taken at the frame's start; true on its first frame.
bool member_page_advance(sMemberPageHead *h);
// The member step's input once its wait is over: circle on a member 1-7
// goes to `command` (wait 24), else it is refused with `help_flag` set;
// cross goes to `leave`; the directions move over the list.
struct sMemberChoice {
  const s16 *list;
  s32 count;
  s8 *index, *member;
  u8 *help_flag;
  u8 command, leave;
};
void member_page_choose(sMemberPage *p, sMemberPageHead *h, const sMemberChoice &c);
// The help line's explain flag after this frame: set by a circle press,
// cleared by any other key-repeat input.
void member_page_explain(u8 *explain, bool first);
// The leaving steps: `leave` waits 16 frames, then `done` returns to the top
// menu.
void member_page_leave(sMemberPageHead *h, bool first, u8 done);
// The list window on list `list`'s rows (opened the first time, else the
// rows changed in place) at y with the size given.
void member_page_list(sMemberPage *p, s32 list, s32 rows, s32 y, s32 width, s32 height);
// The selection after this frame's input (none while `wait` runs), kept
// in `keep`; -1 for an empty list.
s32 member_page_select(sMemberPage *p, bool wait, sWindowSPKeep *keep);
// The member step's directions (repeat): up -2, right +1, down +2, left -1
// with wrap; true when the member changed.
bool member_page_direction(const s16 *list, s32 count, s8 *index, s8 *member);
// L1 and R1 step to the next member 1-7 with wrap, at most once round.
void member_page_l1r1(const s16 *list, s32 count, s32 direction, s8 *index, s8 *member);

// The windows' records are made anew on the next frame.
void ether_windows_reset(void);
// The title path's frame and labels and the help line, set up hidden.
void member_page_frames_set(WindowDX *pas, eMessage *labels, s32 count, WindowDX *info, sMenuInfo *help);
// The title path's two labels while `on`: `title`, then `sub` (none when
// null) right after it.
void member_page_title(eMessage *labels, const char *title, const char *sub, bool on);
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
// The " Set Search" hint's text, its colour code first.
const char *ether_hint_text(void);
