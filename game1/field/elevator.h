// Two map units with a behaviour of their own in the think slot: the
// elevator (a part of the map model that scripts move to a target height,
// kept in the field state) and the picture screen (an animated texture
// sheet or a small movie on a quad, shown while signalled).
#pragma once

#include "game1/actors/map_unit.h"

struct sMovieInfo;

constexpr int ELEVATOR_SLOTS = 8;
constexpr u8 PICTURE_SHEET = 0, PICTURE_MOVIE = 1, PICTURE_NONE = 255;

// The picture screen's words in the unit's parameter block.
struct UnitPictureScreen {
  f32 left, top, width, height;  // world units, or pixels (as integers) on the screen
  s32 on_screen;
  f32 near_depth, far_depth;
  s32 alpha;
  s32 selector;  // 10,000 + N sheet, 20,000 + N movie; then the slot
  u16 frame_w, frame_h;
  u16 per_row, rows;
  u32 skip;
  s32 last_frame;
  s32 hold;  // frames a picture is held; negative loops
  u8 frame, hold_counter, hold_length, type;
  void *work;
};
static_assert(sizeof(UnitPictureScreen) <= MAP_UNIT_BLOCK_BYTES);

// The movie work: the engine's record and the two frame buffers' texture heads.
struct sPictureMovieWork {
  u8 info[128];       // sMovieInfo
  u32 ztx[2][20];     // one 80-byte head a buffer
};
static_assert(sizeof(sPictureMovieWork) == 288);

inline UnitPictureScreen &unit_picture(sMapUnit *u) { return *(UnitPictureScreen *)u->block; }

extern "C" {
void unit6003_draw(sMapUnit *unit);
// The movie work on the data, from a work block: null when there is no room.
void *movie_work_setup(const void *data, s32 size);
// The picture screen's and the elevator's hooks.
void unit6003_update(sMapUnit *unit);
void gefElevatorTask(sMapUnit *unit);
}
