#include "game2/field/map_stand_in.h"

#include <cstdio>

#include "common/math/math.h"
#include "game2/engine/camera.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/studio.h"
#include "game2/field/resource.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_submit.h"
#include "platform/console/log.h"

namespace {

constexpr s32 BLOCK_BYTES = 64 * 1024;  // what the file may fill
constexpr s32 OWNER = 0x7E0001;         // the stand-in's arena block
constexpr u32 LOG_EVERY = 30;           // submissions: a second of field frames
constexpr f32 EYE_DISTANCE = 8.0f;

enum class State { UNREAD, READY, MISSING } state;
u32 at;  // the block's console address
u32 submissions;

PxyModel *model() { return (PxyModel *)(uintptr_t)at; }

// Whether the block read is still the stand-in's: a scene's start may give
// the arena's blocks back.
bool still_held() {
  const s32 i = at ? GameResBlockFindByBuffer(at) : 0;
  return i > 0 && gameResBlockTable[i].owner == OWNER;
}

// Read into an arena block and checked (again after the block went back);
// the camera of studio 0 then looks at the origin.
bool ready() {
  if (state == State::MISSING) return false;
  if (state == State::READY && still_held()) return true;
  state = State::UNREAD;
  at = GameResBufferAllocOwned(OWNER, BLOCK_BYTES);
  if (!at) return false;  // the arena is full this frame: tried again the next
  char path[32];
  snprintf(path, sizeof path, "%s", MAP_STAND_IN_PATH);
  const s32 got = zglCdReadFilePart(path, model(), 0, ZGL_CD_SILENT_CALLBACK, 0, BLOCK_BYTES);
  if (got <= 0 || !pxy_model_check(model())) {
    GameResBlockFreeByBuffer(at);
    at = 0;
    if (got == ZGL_READ_BUSY) return false;  // a load is on: the next frame tries again
    state = State::MISSING;
    pc_log("field: no stand-in model %s on this disc (%d): the field shows no model", MAP_STAND_IN_PATH, (int)got);
    return false;
  }
  state = State::READY;
  if (sCamera *cam = zglStudioGetCamera2(0)) {
    // Down -z from straight ahead of the box's +z face.
    cam->shootPlace = {0.0f, 0.0f, EYE_DISTANCE, 1.0f};
    cam->shootAngle = {0.0f, 0.0f, 0.0f, 0.0f};
  }
  pc_log("field: stand-in model %.31s loaded from %s: %d parts", model()->name, MAP_STAND_IN_PATH,
         (int)model()->partCount);
  return true;
}

// Where the origin lands on the screen through camera 0, in pixels.
bool origin_pixel(s32 *x, s32 *y) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(0);
  if (!cam) return false;
  const ZglMatrix &m = cam->clipMatrix;
  const f32 w = m.m[3][3];
  if (!(w > 0.0f)) return false;
  const f32 sx = m.m[3][0] / w * cam->viewportScale.x + cam->viewportOffset.x;
  const f32 sy = m.m[3][1] / w * cam->viewportScale.y + cam->viewportOffset.y;
  *x = s32(sx - (cam->viewportOffset.x - cam->screenSize.z / 2));
  *y = s32(sy - (cam->viewportOffset.y - cam->screenSize.w / 2));
  return true;
}

}  // namespace

extern "C" {

void mapStandInDraw(void) {
  if (!ready()) return;
  ZglMatrix at;
  zglMatrixUnit(&at);
  nmlModelSetDrawMatrix(&at);
  nmlModelSetModel(0);
  const s32 refused = pxySubmitModel(model());
  if (submissions++ % LOG_EVERY) return;
  s32 x = 0, y = 0;
  if (refused)
    pc_log("field: stand-in model %.31s refused (%d parts)", model()->name, (int)model()->partCount);
  else if (origin_pixel(&x, &y))
    pc_log("field: stand-in model %.31s submitted: %d parts, centre at pixel (%d, %d)", model()->name,
           (int)model()->partCount, (int)x, (int)y);
  else
    pc_log("field: stand-in model %.31s submitted: %d parts, centre off the screen", model()->name,
           (int)model()->partCount);
}

}  // extern "C"
