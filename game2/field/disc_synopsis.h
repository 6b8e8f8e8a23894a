// The disc change prompt and the synopsis screen at every field start.
#pragma once
#include "platform/console/types.h"

// The story progress at which each synopsis picture ends (picture 1 below the
// first, picture n + 1 up to the n-th).
constexpr s32 SYNOPSIS_FLAG_PROGRESS = 401, SYNOPSIS_FLAG_LAST = 633;
constexpr s32 SYNOPSIS_LAST_PICTURE = 22;

// A synopsis panel: a 512 x 64 picture behind an 80-byte head.
struct SynopsisPanel {
  u32 picture;
  s16 width, height;
  u32 upload;  // quadwords
};
struct SynopsisPanels {
  u32 background;  // 0: none
  SynopsisPanel a, b;
};

// What the disc change calls outside itself; tests put doubles in their place.
struct DiscChangeCalls {
  s32 (*request)(s32 disc);  // the platform's change to that disc's image: 1 when it switched
  s32 (*current)(void);      // the disc whose image the platform reads
  s32 (*check)(void);        // the disc check
  void (*frame)(void);
  // "diskchg.jpg" read to `area` + 1 MiB and decoded into `area`: the
  // picture, or null when it is not there.
  const void *(*picture)(char *path, u32 area);
  void (*draw)(const void *picture);  // into this frame, under the text
  u32 (*free_area)(void);             // where in the arena the picture may go, 0: no room
};
void disc_change_calls_for_tests(const DiscChangeCalls *calls);

// Into this frame's packet: the background (none: what the frame holds) and
// the two panels at the bottom right with their alphas (0: not drawn).
void synopsis_draw(s32 alpha_a, s32 alpha_b);

// The synopsis picture (1-22) for the story progress and the last-chapter flag.
s32 synopsis_picture(s32 progress, s32 last_chapter);

extern "C" {
extern SynopsisPanels GameSynopsisPanels;
// 0 when the wanted disc is in, -1 for a bad request.
s32 GameDiskChange(s32 request);
void GameDiskSetDiscDigit(char *text, s32 digit);
void GameSynopsis(void);
// 1 when the soft reset was pressed during it, else 0.
s32 GameSynopsisCrossfadeWait(void);
}
