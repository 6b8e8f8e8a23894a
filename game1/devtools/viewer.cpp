/*
 * Steps a debug view of the field one frame at a time through EvtTools: the map part inspector,
 * the scene if it is running, then the cursor. updateCursor reads the pad into `keyData` first,
 * because the mode steps take their buttons and sticks from there. Those steps move the shared
 * `cursor` and camera 0, and after them updateCursorMode2 picks up or carries an actor at the
 * cursor's new place. changeCameraMode turns the cursor's type into constraints of script camera 0
 * that point at the cursor's position, so initCursor or a mode change must run before the camera
 * can follow it.
 */
#include "game1/devtools/viewer.h"

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/devtools/debug_shapes.h"
#include "game1/engine/camera.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/field/map.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/script/natives/play_control.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/vm.h"
#include "game1/stage/resource.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"

namespace {

// Both tables are indexed by updateCursor's `kind`. Kinds 1 and 2 set toolFlags, which ends
// updateCursor before its read-outs.
constexpr u16 kMasks[4] = {0xF7FF, 0x0600, 0x0400, 0x57BF};
constexpr s32 kToolFlags[4] = {0, 1, 1, 0};
// Amounts per frame while a button is held. Taken as radians, the roll step is two thirds of a
// degree and the yaw step one and a half.
constexpr f32 kRollStep = 0.011635529f, kYawStep = 0.02617994f, kLiftStep = 0.0333333f;
constexpr f32 kGrabReach = 0.5f, kStickDead = 40.0f, kHole = -1000.0f;
constexpr s32 kSubModes = 3;
// "MAP-HEIGHT:" then "HOLE_HEIGHT" in red.
const char kHoleText[] = "MAP-HEIGHT:\x0c\x80\x01\x01HOLE_HEIGHT";

s32 blink;


sCamera *camera0() { return zglStudioGetCamera2(0); }
tcameraRec &script_camera() { return tcamera[0]; }

bool shown(const sActor &a) { return a.id && !(a.flags & ACT_F_HIDDEN); }

// For values that move one step at a time: with n = 5, -1 gives 4 and 5 gives 0. It is not a
// remainder, so -3 gives 4 too.
s32 wrap(s32 v, s32 n) { return v < 0 ? n - 1 : v >= n ? 0 : v; }

void constrain(TCameraConstraint &c, f32 x, f32 y, f32 z) {
  c.offset[0] = x, c.offset[1] = y, c.offset[2] = z, c.offset[3] = 0;
  c.flag = 1;
  // The address of the cursor's position, not its value, so the constraint need not be set again
  // when the cursor moves.
  c.target = &cursor.position.x;
}

// A stick pair as a vector longer than the dead zone, turned into world
// space by camera 0's view and given the cursor's speed; false within it.
bool stick_vector(s32 x, s32 y, s32 z, ZglVector *out) {
  const f32 len = sqrtf((f32)(x * x + y * y + z * z));
  if (len <= kStickDead) return false;
  const sCamera *c = camera0();
  ZglVector v = {(f32)x, (f32)y, (f32)z, 0}, w;
  ZglMatrix r = c->camera_matrix;
  // Only the view's rotation may turn a direction, so its translation is cleared in the copy.
  r.m[3][0] = r.m[3][1] = r.m[3][2] = 0;
  zglVectorMulMat(&w, &r, &v);
  const f32 n = sqrtf(w.x * w.x + w.y * w.y + w.z * w.z);
  // The turned vector is brought to the length of the stick times the speed: a stick length of 100
  // at speed index 3 gives about 13.3 units. The zero test avoids a division by 0. The stick
  // length itself goes out in w, where stick_step uses it.
  const f32 s = n > 0 ? len * cursorSpeed[cursor.speed_index & 7] / n : 0;
  *out = {w.x * s, w.y * s, w.z * s, len};
  return true;
}

// Leaves w alone, since w of a movement holds the stick length.
void move_by(ZglVector &p, const ZglVector &v) { p.x += v.x, p.y += v.y, p.z += v.z; }

// Stick movement of modes 0-3 (the key record's stick bytes are 0 as read).
void stick_step(bool plane) {
  const s8 *st = keyData.stick;
  const s32 ax = st[1], ay = st[2], bx = st[3], by = st[4];
  sCamera *c = camera0();
  const s32 type = cursor.type;
  ZglVector h, v;
  // In plane mode the first stick pair moves level and the second vertically; otherwise they
  // change places. A stick's y is negated for vertical movement.
  const bool have_h = plane ? stick_vector(ax, 0, ay, &h) : stick_vector(bx, 0, by, &h);
  const bool have_v = plane ? stick_vector(bx, -by, 0, &v) : stick_vector(ax, -ay, 0, &v);
  // Sub-mode 0 moves the cursor and takes the camera along on level moves only. Sub-mode 1 takes
  // it along on vertical moves only, and not in FREE. Sub-mode 2 leaves the cursor where it is and
  // moves the camera, or its distance from the cursor.
  auto apply = [&](const ZglVector &d, bool horizontal) {
    switch (cursor.sub_mode) {
      case 0:
        move_by(cursor.position, d);
        if (horizontal) move_by(c->position, d);
        break;
      case 1:
        move_by(cursor.position, d);
        if (!horizontal && type != CURSOR_FREE) move_by(c->position, d);
        break;
      default:
        if (type == CURSOR_FREE) {
          move_by(c->position, d);
        } else {
          // The type picks the axis that changeCameraMode gave a distance: YZ is 0 (x), XZ is 1
          // (y), XY is 2 (z). This holds only while those three types stay consecutive and
          // CURSOR_FCV does not come here; updateCursor sends it to the callback instead.
          f32 *axis = &script_camera().trans.cns.offset[type - CURSOR_YZ];
          *axis += d.y * d.w;
        }
        break;
    }
  };
  if (have_h) apply(h, true);
  if (have_v) apply(v, false);
}

void common_step(bool plane) {
  stick_step(plane);
  sCamera *c = camera0();
  const f32 s = cursorSpeed[cursor.speed_index & 7];
  const u16 held = keyData.held;
  if (held & ZGL_PAD_RIGHT) c->angles.z -= kRollStep;
  if (held & ZGL_PAD_LEFT) c->angles.z += kRollStep;
  // Cursor and camera rise and sink by the same amount, so the view of the cursor does not change.
  if (held & ZGL_PAD_L1) cursor.position.y += s, c->position.y += s;
  if (held & ZGL_PAD_L2) cursor.position.y -= s, c->position.y -= s;
  if (held & ZGL_PAD_CROSS) {
    const f32 h = UnduGet(cursor.position.x, cursor.position.z);
    if (h != kHole) {
      cursor.position.y = h;
      db_debug_printf(4, 196, "MAP-HEIGHT: %f", h);
    } else {
      db_debug_printf(4, 196, "%s", kHoleText);
    }
    // A carried actor is placed at the cursor plus this offset. With ground at 5 and an offset of
    // 1 the cursor goes to 4, so that the actor stands at 5.
    if (cursor.grabbed) cursor.position.y -= cursor.grab_offset[1];
  }
}

// Valid only for a pointer into the `actor` array.
s32 slot_of(const sActor *a) { return (s32)(a - actor); }


}  // namespace

extern "C" {

ViewerCursor cursor;
const char *const cursorModeName[CURSOR_MODES] = {"FREE", "YZ  ", "XZ  ", "XY  ", "FCV "};
const f32 cursorSpeed[9] = {0.01f,      0.0166667f, 0.0666667f, 0.1333333f, 0.2666667f,
                            0.3333333f, 0.5333333f, 1.0666667f, 4.2666669f};
s32 cursorMode = -1;
s32 toolFlags;
PadKeyState keyData;
s32 evtRunMode;
s32 partsIndex;

void EvtTools(void) {
  const sPadButtons &pad = PadData[0].word1;
  if ((pad.held & ZGL_PAD_SELECT) && (pad.pressed & ZGL_PAD_TRIANGLE)) evtRunMode ^= 1;
  MAP_serach();
  if (evtRunMode) {
    JTHREAD_cntl();
    PLAY_ctrl();
  }
  // Scripts run before the camera and actors after it. The camera and the cursor are also updated
  // while the scene is frozen, so one can still move about in it.
  TCAMERA_update();
  if (evtRunMode) {
    ACT_update();
    MAP_updateUnit();
  }
  updateCursor(0);
  drawCursor();
}

void initCursor(void) {
  for (s32 i = 0; i < 8; ++i) {
    sCamera *c = zglStudioGetCamera2(i);
    c->active = c->mode = i == 0 ? 1 : 0;
  }
  tcameraRec &t = script_camera();
  t.view_mode = TCAMERA_CNS;
  constrain(t.view.cns, 0, 0, 0);
  cursor.speed_index = 3;
  cursorMode = -1;
  // The position must be set before changeCameraMode, which measures the camera's distance from
  // it.
  cursor.position = {0, 0, 0, 1};
  cursor.type = CURSOR_FREE;
  cursor.sub_mode = 2;
  changeCameraMode();
}

void changeCameraMode(void) {
  sCamera *c = camera0();
  tcameraRec &t = script_camera();
  const f32 dx = c->position.x - cursor.position.x, dy = c->position.y - cursor.position.y,
            dz = c->position.z - cursor.position.z;
  // The present distance is kept across the change: a camera 5 units from the cursor gets the
  // offset (-5, 0, 0) in YZ. At least 1 is used, so that the camera does not end up inside the
  // cursor.
  f32 d = sqrtf(dx * dx + dy * dy + dz * dz);
  if (d < 1) d = 1;
  c->angles.z = 0;
  cursor.sub_mode = 0;
  // With a callback set, both constraints are switched off and the camera is left to it. Without
  // one the mode has nothing to drive it and falls back to FREE.
  if (cursor.type == CURSOR_FCV) {
    if (cursor.callback) {
      t.trans_mode = t.view_mode = TCAMERA_STILL;
      return;
    }
    cursor.type = CURSOR_FREE;
  }
  if (cursor.type < CURSOR_FREE || cursor.type > CURSOR_XY) cursor.type = CURSOR_FREE;
  t.view_mode = TCAMERA_CNS;
  constrain(t.view.cns, 0, 0, 0);
  switch (cursor.type) {
    case CURSOR_FREE:
      t.trans_mode = TCAMERA_STILL;
      cursor.sub_mode = 2;
      return;
    case CURSOR_YZ: constrain(t.trans.cns, -d, 0, 0); break;
    case CURSOR_XZ: constrain(t.trans.cns, 0, d, 0); break;
    default: constrain(t.trans.cns, 0, 0, -d); break;
  }
  t.trans_mode = TCAMERA_CNS;
}

void updateCursor(s32 kind) {
  const s32 k = kind < 0 || kind > 3 ? 0 : kind;
  PAD_getKey(&keyData, 0, kMasks[k]);
  toolFlags = kToolFlags[k];
  const u16 held = keyData.held, pressed = keyData.pressed;
  // While CIRCLE or SQUARE is held, up and down choose a mode; letting go applies it. Even a tap
  // without a choice applies the current type again, which resets the sub-mode and the camera's
  // roll.
  if (held & (ZGL_PAD_CIRCLE | ZGL_PAD_SQUARE)) {
    if (cursorMode < 0) cursorMode = cursor.type;
    if (pressed & ZGL_PAD_UP) ++cursorMode;
    if (pressed & ZGL_PAD_DOWN) --cursorMode;
    cursorMode = wrap(cursorMode, CURSOR_MODES);
  } else {
    if (cursorMode >= 0) {
      cursor.type = cursorMode;
      changeCameraMode();
      cursorMode = -1;
    }
    if (pressed & ZGL_PAD_UP) ++cursor.speed_index;
    if (pressed & ZGL_PAD_DOWN) --cursor.speed_index;
    // The mask wraps both ways: 8 becomes 0 and -1 becomes 7.
    cursor.speed_index &= 7;
  }
  sCamera *c = camera0();
  if (pressed & ZGL_PAD_L3) cursor.position = {0, 0, 0, 1};
  if (pressed & ZGL_PAD_R3) c->position = {0, 0, 4, c->position.w};
  if (pressed & ZGL_PAD_R1) cursor.sub_mode = wrap(cursor.sub_mode - 1, kSubModes);
  if (pressed & ZGL_PAD_R2) cursor.sub_mode = wrap(cursor.sub_mode + 1, kSubModes);
  switch (cursor.type) {
    case CURSOR_FREE:
    case CURSOR_YZ:
    case CURSOR_XY:
      updateCursorMode0();
      updateCursorMode2();
      break;
    case CURSOR_XZ:
      updateCursorModePlane();
      updateCursorMode2();
      break;
    case CURSOR_FCV:
      if (cursor.callback) cursor.callback(cursor.callback_argument);
      break;
    default: break;
  }
  if (toolFlags) return;
  if (cursor.type != CURSOR_FCV) {
    db_debug_printf(170, 170, "IX:%7.3f\nIY:%7.3f\nIZ:%7.3f", cursor.position.x, cursor.position.y,
                       cursor.position.z);
    db_debug_printf(170, 198, "PX:%7.3f\nPY:%7.3f\nPZ:%7.3f", c->position.x, c->position.y, c->position.z);
  }
  // During a choice the name shown is that of the mode to come, not the one still in effect.
  const s32 shown_mode = cursorMode >= 0 ? cursorMode : cursor.type;
  db_debug_printf(4, 180, "%s %1d SPD:%1d", cursorModeName[wrap(shown_mode, CURSOR_MODES)], cursor.sub_mode,
                     cursor.speed_index + 1);
}

void updateCursorMode0(void) { common_step(false); }
void updateCursorModePlane(void) { common_step(true); }

void updateCursorMode2(void) {
  const sPadButtons &p1 = PadData[1].word1;
  // actor_index is where the next search starts, not the actor chosen: after slot 5 is found it is
  // 6. When nothing is found the cursor stays and the search restarts at slot 0 on the next press.
  // R2 does the same downwards.
  if (p1.pressed & ZGL_PAD_R1) {
    if (sActor *a = nextActor(cursor.actor_index)) {
      cursor.actor_index = slot_of(a) + 1;
      cursor.position = {a->position.x, a->position.y, a->position.z, 1};
    } else {
      cursor.actor_index = 0;
    }
  }
  if (p1.pressed & ZGL_PAD_R2) {
    if (sActor *a = prevActor(cursor.actor_index)) {
      cursor.actor_index = slot_of(a) - 1;
      cursor.position = {a->position.x, a->position.y, a->position.z, 1};
    } else {
      cursor.actor_index = 63;
    }
  }
  const bool triangle = (keyData.pressed & ZGL_PAD_TRIANGLE) != 0;
  if (sActor *a = cursor.grabbed) {
    if (p1.held & ZGL_PAD_UP) cursor.grab_offset[1] += kLiftStep;
    if (p1.held & ZGL_PAD_DOWN) cursor.grab_offset[1] -= kLiftStep;
    if (p1.held & ZGL_PAD_RIGHT) a->rotation[1] += kYawStep;
    if (p1.held & ZGL_PAD_LEFT) a->rotation[1] -= kYawStep;
    // Letting go clears the actor's movement for the frame and returns before it is placed, so it
    // stays where the last frame put it.
    if (triangle) {
      cursor.grabbed = nullptr;
      a->frame_move = {0, 0, 0, 0};
      return;
    }
    a->position.x = cursor.position.x + cursor.grab_offset[0];
    a->position.y = cursor.position.y + cursor.grab_offset[1];
    a->position.z = cursor.position.z + cursor.grab_offset[2];
    // With the scene frozen ACT_update does not run, so the carried actor's sequence is advanced
    // here; doing it in a running scene as well would advance it twice.
    if (!evtRunMode) ACT_updateSequence(a);
    return;
  }
  if (!triangle) return;
  // The offset starts at 0, so the actor jumps onto the cursor on the next frame. The loop does
  // not stop at the first match: of several actors in reach, the one in the highest slot is taken.
  cursor.grab_offset[0] = cursor.grab_offset[1] = cursor.grab_offset[2] = 0;
  for (sActor &a : actor)
    if (shown(a) && ball2point(&a.position, &cursor.position, kGrabReach) >= 0) cursor.grabbed = &a;
}

void drawCursor(void) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  m.m[3][0] = cursor.position.x, m.m[3][1] = cursor.position.y, m.m[3][2] = cursor.position.z;
  drawAxis(&m, 1.0f);
}

// The search includes `slot` itself. Too high a slot is brought down to the last one, while -1
// gives null, which tells updateCursorMode2 to start again from the top.
sActor *prevActor(s32 slot) {
  if (slot > ACT_COUNT - 1) slot = ACT_COUNT - 1;
  for (s32 i = slot; i >= 0; --i)
    if (shown(actor[i])) return &actor[i];
  return nullptr;
}

sActor *nextActor(s32 slot) {
  if (slot < 0) slot = 0;
  for (s32 i = slot; i < ACT_COUNT; ++i)
    if (shown(actor[i])) return &actor[i];
  return nullptr;
}

void MAP_serach(void) {
  const sMapResource *r = (const sMapResource *)GameLoopState.mapResource;
  LexModel *m = r ? r->model : nullptr;
  if (!m) return;
  // The smaller of the two counts bounds the index. An index left over from a model with more
  // parts goes back to 0.
  const s32 parts = m->parts < m->nodes ? m->parts : m->nodes;
  if (parts <= 0) return;
  if (partsIndex >= parts || partsIndex < 0) partsIndex = 0;
  const u16 repeat = PadData[1].word1.repeat;
  if (repeat & (ZGL_PAD_DOWN | ZGL_PAD_UP)) {
    // The old part may be in the hidden half of its blinking, so it is made visible before the
    // index moves on; otherwise it would stay hidden.
    nmlModelSetPartsVisible(m, partsIndex, 1);
    blink = 0;
    if ((repeat & ZGL_PAD_DOWN) && partsIndex > 0) --partsIndex;
    if ((repeat & ZGL_PAD_UP) && partsIndex + 1 < parts) ++partsIndex;
  }
  if (const ZglMatrix *pm = map_part_matrix(partsIndex))
    for (int row = 0; row < 4; ++row)
      db_debug_printf(32, 64 + 8 * row, "%6.2f %6.2f %6.2f %6.2f", pm->m[row][0], pm->m[row][1], pm->m[row][2],
                         pm->m[row][3]);
  db_debug_printf(8, 32, "%3d", partsIndex);
  ++blink;
  // Bit 0x10 of the counter changes every 16 frames. As the counter restarts at 0 on a change, the
  // newly chosen part disappears at once and returns after 15 frames.
  nmlModelSetPartsVisible(m, partsIndex, (blink & 0x10) ? 1 : 0);
}

// For CURSOR_FCV the callback must be set with VW_setCursorFunc first, or the type becomes FREE.
void VW_setCursorMode(s32 mode) {
  cursor.type = mode;
  changeCameraMode();
}

// Both pointers are kept and used on later frames, so what `argument` points to must live as long
// as the mode is in use.
void VW_setCursorFunc(ViewerCursorFunc callback, void *argument) {
  cursor.callback = callback;
  cursor.callback_argument = argument;
}

void VW_setCursor(const f32 *position) {
  if (!position) return;
  cursor.position.x = position[0], cursor.position.y = position[1], cursor.position.z = position[2];
}

void VW_getCursor(ZglVector *out) {
  if (out) *out = {cursor.position.x, cursor.position.y, cursor.position.z, 1};
}


}  // extern "C"
