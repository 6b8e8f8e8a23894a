// The debug viewer of field mode 7: the world frozen or running, a 3D
// cursor moved through the map in five camera modes, actors stepped through,
// picked up and carried, the map model's parts inspected one by one.
#pragma once
#include <cstddef>

#include "game1/engine/db.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct sActor;
struct sTask;

enum : s32 { CURSOR_FREE, CURSOR_YZ, CURSOR_XZ, CURSOR_XY, CURSOR_FCV, CURSOR_MODES };

typedef void (*ViewerCursorFunc)(void *argument);

struct ViewerCursor {
  s32 type;      // CURSOR_*
  s32 sub_mode;  // 0-2: how stick movement is applied
  s32 actor_index;
  s32 speed_index;  // 0-7 into cursorSpeed
  ZglVector position;
  sActor *grabbed;
  f32 grab_offset[3];
  ViewerCursorFunc callback;  // mode 4's camera
  void *callback_argument;
};
static_assert(offsetof(ViewerCursor, position) == 16);

extern "C" {
extern ViewerCursor cursor;
extern const char *const cursorModeName[CURSOR_MODES];
extern const f32 cursorSpeed[9];
extern s32 cursorMode;  // the mode being chosen, -1 none
extern s32 toolFlags;   // 1: no read-outs
extern PadKeyState keyData;
extern s32 evtRunMode;  // 1: the scene runs
extern s32 partsIndex;

// One frame of field mode 7.
void EvtTools(void);
// Cameras and cursor back to their start.
void initCursor(void);
// Keys, mode choice, common buttons, the mode's step and the read-outs;
// `kind` 0-3 chooses the keys read.
void updateCursor(s32 kind);
void updateCursorMode0(void);
void updateCursorModePlane(void);
void updateCursorMode2(void);
// The cursor's type applied to script camera 0.
void changeCameraMode(void);
void drawCursor(void);
// The first live, shown actor from `slot` down (up), or null.
sActor *prevActor(s32 slot);
sActor *nextActor(s32 slot);
// The map model's part inspector.
void MAP_serach(void);
void VW_setCursorMode(s32 mode);
void VW_setCursorFunc(ViewerCursorFunc callback, void *argument);
void VW_setCursor(const f32 *position);
void VW_getCursor(ZglVector *out);
}
