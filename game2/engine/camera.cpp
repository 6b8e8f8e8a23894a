/*
 * Sets up a camera, flies it by pad input and derives its viewport, matrices and frustum.
 * zglCameraTravelProc picks manual or chase travel by travelMode, and both write the pose,
 * shootAngle and shootPlace. zglCameraMoveOffset then turns pose and window into render data in
 * three stages, each reading results of the ones before. Pad input comes from PadData or from
 * cameraPadOverride, a global that holds scripted input until the travel step clears it.
 */
#include "game2/engine/camera.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/engine/pad_core.h"
#include "common/math/matrix_stack.h"
#include "common/math/view_volume.h"
#include "game2/engine/math.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "platform/console/display.h"
#include "platform/console/log.h"

extern "C" {
sCameraPadOverride cameraPadOverride;
}

namespace {

// Initial vectors; sClipRange_0 covers clipRange and guardSize.
const ZglVector sClipRange_0 = {0.08f, 14000.0f, 0.0f, 0.0f};
const ZglVector &sPortEffect_1 = CMN_CAMERA_PORT_EFFECT;
const ZglVector &sShootAngleR_2 = CMN_CAMERA_AT_REST, &sShootAngleV_3 = CMN_CAMERA_AT_REST,
                &sShootAngleA_4 = CMN_CAMERA_AT_REST;
const ZglVector &sShootPlaceR_5 = CMN_CAMERA_EYE;
const ZglVector &sShootPlaceV_6 = CMN_CAMERA_AT_REST, &sShootPlaceA_7 = CMN_CAMERA_AT_REST;
const ZglVector &sChaseRefPos_8 = CMN_CAMERA_CHASE, &sChaseIntPos_9 = CMN_CAMERA_CHASE;
// The travel reset's.
const ZglVector &sShootAngleA_10 = CMN_CAMERA_AT_REST, &sShootPlaceA_11 = CMN_CAMERA_AT_REST;
// zglCameraScreenInit copies all four floats of sClipRange_0 to clipRange in one go, giving near
// 0.08 and far 14000 and clearing guardSize; this holds only while guardSize directly follows.
static_assert(offsetof(sCamera, guardSize) == offsetof(sCamera, clipRange) + 8);

constexpr f32 DEFAULT_FOV = 0.6981317f;  // 40 degrees
constexpr f32 DEFAULT_LEVEL = 5.0f;
constexpr f32 WIDESCREEN_WIDENING = 1.3333334f;

// Travel rates per frame.
constexpr f32 TRAVEL_ZOOM = 0.0011170107f;
// Negative, so a positive stick value lowers the angle. 100 units beyond the dead zone add about
// 0.4 degrees per frame to the turning speed.
constexpr f32 TRAVEL_TURN = -6.981317e-5f;  // per stick unit
constexpr f32 TRAVEL_ROLL = 0.0022340214f;
constexpr f32 TRAVEL_MOVE = 0.0002f;  // per stick unit
constexpr f32 TRAVEL_LIFT = 0.0064f;
// Share of the velocity kept each frame. Under constant input, v = 0.8 v + a settles at five times
// the acceleration, so a held zoom at level 5 ends near 0.32 degrees per frame.
constexpr f32 TRAVEL_DAMPING = 0.8f;
constexpr f32 CHASE_LIFT = 0.032f;  // times the horizontal distance
constexpr f32 QUARTER_TURN = 1.570796f;

// One flag for all cameras: after the first empty window no further one is logged.
bool empty_window_logged = false;

// Lets loops index a vector's components, x being 0 and w 3.
inline f32 *L(ZglVector *v) { return &v->x; }

// Held and pressed buttons and the four sticks (rx, ry, lx, ly) with their
// dead zones, from the override or the pads.
struct TravelInput {
  u16 held, pressed;
  s32 stick[4];
  s32 thr[4];
};

void sticks_of(const PadPort &p, TravelInput &in) {
  const s8 v[4] = {p.rxDz, p.ryDz, p.lxDz, p.lyDz};
  for (int i = 0; i < 4; ++i) {
    in.stick[i] = v[i];
    in.thr[i] = p.deadZone[i];
  }
}

s32 deflection(const s32 stick[4]) { return std::abs(stick[0]) + std::abs(stick[1]) + std::abs(stick[2]) + std::abs(stick[3]); }

// Port 0 selects the first record; any other value, negative ones included, selects the second.
const PadPort &port_record(s32 port) { return PadData[port == 0 ? 0 : 1]; }

// Collects one frame's input. An active override replaces buttons and sticks of the pads;
// otherwise the chosen port's buttons are joined with those of the second record. It changes no
// state, so the travel functions can each call it again within a frame and see the same input.
TravelInput gather(const sCamera *camera, bool sticks_from_stronger) {
  TravelInput in = {};
  if (cameraPadOverride.active) {
    const sCameraPadOverride &o = cameraPadOverride;
    in.held = o.held;
    in.pressed = o.pressed;
    const s8 v[4] = {o.rx, o.ry, o.lx, o.ly};
    for (int i = 0; i < 4; ++i) {
      in.thr[i] = PadData[0].deadZone[i];
      // Scripted values inside the dead zone count as rest, as the pad
      // read makes them: they would otherwise move against their sign.
      in.stick[i] = std::abs(v[i]) < in.thr[i] ? 0 : v[i];
    }
  } else {
    const PadPort &p = port_record(camera->padPort);
    in.held = PadData[1].buttons | p.buttons;
    in.pressed = PadData[1].pressed | p.pressed;
    sticks_of(p, in);
  }
  if (sticks_from_stronger) {
    TravelInput second = in;
    sticks_of(PadData[1], second);
    // The second record takes over all four sticks, with their dead zones, only if its total
    // deflection is larger; a tie keeps the first choice. This also applies under an override, so
    // a real stick can outweigh weaker scripted values.
    if (deflection(second.stick) > deflection(in.stick)) sticks_of(PadData[1], in);
  }
  return in;
}

// A stick's motion counted from the edge of its dead zone.
f32 stick_motion(const TravelInput &in, int which) {
  // With a dead zone of 32, a value of 100 gives 68 and -100 gives -68, so motion starts from zero
  // at the edge instead of jumping.
  const s32 v = in.stick[which], thr = in.thr[which];
  if (v > 0) return (f32)(v - thr);
  if (v < 0) return (f32)(v + thr);
  return 0.0f;
}

}  // namespace

extern "C" {

sCamera *zglCameraInit(sCamera *camera) {
  zglCameraControlInit(camera);
  zglCameraScreenInit(camera);
  zglCameraTravelInit(camera);
  camera->timeScale = 1.0f;
  return camera;
}

void zglCameraControlInit(sCamera *camera) {
  camera->active = 0;
  camera->travelMode = 0;
  camera->padPort = 1;
}

// Takes the screen size from sRender, which must be set by then. The window starts as the whole
// screen.
void zglCameraScreenInit(sCamera *camera) {
  const f32 w = (f32)sRender.cameraScreenWidth, h = (f32)sRender.cameraScreenHeight;
  camera->zMax = 0xFFFFFF;
  camera->zMin = 0;
  memcpy(camera->clipRange, &sClipRange_0, sizeof sClipRange_0);
  camera->portEffect = sPortEffect_1;
  camera->screenSize = {w, h, w, h};
  camera->window = {0.0f, 0.0f, w, h};
}

void zglCameraTravelInit(sCamera *camera) {
  camera->travelLevel = DEFAULT_LEVEL;
  camera->boostCount = 0;
  camera->fov = DEFAULT_FOV;
  camera->fovVel = camera->fovAccel = 0.0f;
  camera->shootAngle = sShootAngleR_2;
  camera->shootAngleV = sShootAngleV_3;
  camera->shootAngleA = sShootAngleA_4;
  camera->shootPlace = sShootPlaceR_5;
  camera->shootPlaceV = sShootPlaceV_6;
  camera->shootPlaceA = sShootPlaceA_7;
  // The home values copy the pose assigned just above, so they have to come after it.
  camera->homeYaw = camera->shootAngle.y;
  camera->homeZ = camera->shootPlace.z;
  camera->chaseRefPos = sChaseRefPos_8;
  camera->chaseIntPos = sChaseIntPos_9;
}

// Clears the accelerations but not the velocities, so the camera glides to a halt after the input
// ends.
void zglCameraTravelReset(sCamera *camera) {
  camera->fovAccel = 0.0f;
  camera->shootAngleA = sShootAngleA_10;
  camera->shootPlaceA = sShootPlaceA_11;
}

s32 zglCameraSetPadPort(sCamera *camera, s32 port) {
  // Only the upper side is limited; a negative port is stored as it is and later reads the second
  // record.
  camera->padPort = port > 1 ? 1 : port;
  return camera->padPort;
}

// Takes the corners in any order and clamps them to the screen. On a 640 x 448 screen, (700, 10)
// and (-5, 200) become 0, 10, 640, 200. A window wholly off the screen collapses to zero width or
// height, which zglCameraViewScreen then refuses.
s32 zglCameraSetWindow(sCamera *camera, s32 x0, s32 y0, s32 x1, s32 y1) {
  if (!camera) return 0;
  const s32 w = sRender.cameraScreenWidth, h = sRender.cameraScreenHeight;
  auto clamp = [](s32 v, s32 hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  camera->window = {(f32)clamp(x0 < x1 ? x0 : x1, w), (f32)clamp(y0 < y1 ? y0 : y1, h),
                    (f32)clamp(x0 > x1 ? x0 : x1, w), (f32)clamp(y0 > y1 ? y0 : y1, h)};
  return 0;
}

void zglCameraSetPadOverride(u16 held, u16 pressed, u16 extra, s8 rx, s8 ry, s8 lx, s8 ly) {
  cameraPadOverride = {held, pressed, extra, rx, ry, lx, ly, 1};
}

void zglCameraClearPadOverride(void) { cameraPadOverride = {}; }

void zglCameraTravelProc(sCamera *camera) {
  const s32 mode = camera->travelMode;
  // Leaves before the clear at the end, so an override set while travel is off stays pending.
  if (mode == 0) return;
  if (mode == 2 || mode == 3) {
    const TravelInput in = gather(camera, false);
    // Holding Select suspends travel; pressing Triangle meanwhile restores the starting pose, lens
    // and level, with travelMode unchanged.
    if (!(in.held & ZGL_PAD_SELECT)) {
      if (mode == 2)
        zglCameraTravelManual(camera);
      else
        zglCameraTravelChase(camera);
    } else if (in.pressed & ZGL_PAD_TRIANGLE) {
      zglCameraTravelInit(camera);
    }
  }
  // An override lasts for one travel step and has to be set again for the next.
  zglCameraClearPadOverride();
}

// Sets the zoom acceleration, with R2 winning over R1. While either of them or L1 is held, the
// level buttons are ignored; otherwise Circle and Square move the level within 1 to 9.
void zglCameraTravelFocus(sCamera *camera) {
  const TravelInput in = gather(camera, false);
  if (in.held & (ZGL_PAD_R2 | ZGL_PAD_L1 | ZGL_PAD_R1)) {
    if (in.held & ZGL_PAD_R1) camera->fovAccel = TRAVEL_ZOOM;
    if (in.held & ZGL_PAD_R2) camera->fovAccel = -TRAVEL_ZOOM;
    return;
  }
  if ((in.pressed & ZGL_PAD_CIRCLE) && camera->travelLevel < 9.0f) camera->travelLevel += 1.0f;
  if ((in.pressed & ZGL_PAD_SQUARE) && camera->travelLevel > 1.0f) camera->travelLevel -= 1.0f;
}

// Multiplies the accelerations already set for this frame, so it has to run after all input is
// read and before they are added to the velocities. Cross gives four times the rate, and movement
// gains another 1 percent for each frame it stays held: at level 5 the hundredth frame moves at 4
// x 2 = 8 times.
void zglCameraTravelScale(sCamera *camera) {
  const TravelInput in = gather(camera, false);
  f32 *ang = L(&camera->shootAngleA), *place = L(&camera->shootPlaceA);
  if (in.held & ZGL_PAD_CROSS) {
    camera->fovAccel *= 4.0f;
    for (int i = 0; i < 3; ++i) {
      ang[i] *= 4.0f;
      place[i] *= 4.0f;
    }
    ++camera->boostCount;
  } else {
    camera->boostCount = 0;
  }
  // Level 5 is neutral. Turning and zoom range from 0.68 times at level 1 to 1.32 at level 9,
  // movement below from 0.04 to 1.96.
  const f32 a = (camera->travelLevel - 5.0f) * 0.08f + 1.0f;
  camera->fovAccel *= a;
  for (int i = 0; i < 3; ++i) ang[i] *= a;
  const f32 b = (camera->travelLevel - 5.0f) * 0.24f + 1.0f + (f32)camera->boostCount * 0.01f;
  for (int i = 0; i < 3; ++i) place[i] *= b;
}

// Builds accelerations from the input, scales them, feeds them into damped velocities and adds
// those to the pose. The reset comes first because the input lines assign only what is in use;
// without it, the acceleration of a released button would stay.
void zglCameraTravelManual(sCamera *camera) {
  const TravelInput in = gather(camera, true);
  zglCameraTravelReset(camera);
  zglCameraTravelFocus(camera);
  ZglVector &aa = camera->shootAngleA, &pa = camera->shootPlaceA;
  if (in.stick[1]) aa.x = stick_motion(in, 1) * TRAVEL_TURN;
  if (in.stick[0]) aa.y = stick_motion(in, 0) * TRAVEL_TURN;
  if (in.held & ZGL_PAD_LEFT) aa.z = TRAVEL_ROLL;
  if (in.held & ZGL_PAD_RIGHT) aa.z = -TRAVEL_ROLL;
  if (in.stick[2]) pa.x = stick_motion(in, 2) * TRAVEL_MOVE;
  if (in.held & ZGL_PAD_L2) pa.y = -TRAVEL_LIFT;
  if (in.held & ZGL_PAD_L1) pa.y = TRAVEL_LIFT;
  if (in.stick[3]) pa.z = stick_motion(in, 3) * TRAVEL_MOVE;
  zglCameraTravelScale(camera);

  camera->fovVel = TRAVEL_DAMPING * camera->fovVel + camera->fovAccel;
  camera->fov += camera->fovVel;
  for (int i = 0; i < 3; ++i) {
    L(&camera->shootAngleV)[i] *= TRAVEL_DAMPING;
    L(&camera->shootPlaceV)[i] *= TRAVEL_DAMPING;
    L(&camera->shootAngleV)[i] += L(&aa)[i];
  }
  // The stick moves in the horizontal plane, turned with the yaw.
  ZglMatrix yaw;
  zglMatrixStackUnit();
  // Uses the yaw from before this frame's turn, which is added to shootAngle only in the last
  // loop.
  zglMatrixStackRotY(camera->shootAngle.y);
  zglMatrixStackSave(&yaw);
  const ZglVector *row0 = (const ZglVector *)yaw.m[0], *row2 = (const ZglVector *)yaw.m[2];
  ZglVector &pv = camera->shootPlaceV;
  zglVectorScaleAddXYZ(&pv, row0, pa.x, &pv);
  // Lift is added straight to y, so it stays vertical whatever the camera's yaw and pitch.
  pv.y += pa.y;
  zglVectorScaleAddXYZ(&pv, row2, pa.z, &pv);
  for (int i = 0; i < 3; ++i) {
    L(&camera->shootAngle)[i] += L(&camera->shootAngleV)[i];
    L(&camera->shootPlace)[i] += L(&pv)[i];
  }
}

// Moves the eye, the point of interest or both, then turns the camera to face the point. The pose
// is changed directly, with no velocity or damping, so motion stops as soon as the input does.
void zglCameraTravelChase(sCamera *camera) {
  const TravelInput in = gather(camera, true);
  zglCameraTravelReset(camera);
  zglCameraTravelFocus(camera);
  ZglVector &I = camera->chaseIntPos, &E = camera->shootPlace;
  ZglVector d = {I.x - E.x, I.y - E.y, I.z - E.z, 0.0f};
  zglVectorNormal(&d, &d);
  // Horizontal distance, taken before anything moves. Lift, sideways and forward motion all scale
  // with it: the camera slows as it nears the point, and at distance 0 these inputs do nothing.
  const f32 r = zglPointLengthXZ(&I, &E);
  if (in.pressed & ZGL_PAD_START) camera->chaseFlag = !camera->chaseFlag;

  const bool cross = in.held & ZGL_PAD_CROSS, square = in.held & ZGL_PAD_SQUARE;
  // No modifier moves the eye, Square both, Cross the point of interest only.
  const bool moves_target = cross || square, moves_eye = !cross;
  for (u16 button : {(u16)ZGL_PAD_L2, (u16)ZGL_PAD_L1}) {
    if (!(in.held & button)) continue;
    // At distance 10 this is 0.32 per frame. L1 and L2 held together cancel out.
    const f32 lift = r * (button == ZGL_PAD_L2 ? -CHASE_LIFT : CHASE_LIFT);
    if (moves_target) I.y += lift;
    if (moves_eye) E.y += lift;
  }

  const f32 k = stick_motion(in, 2) * TRAVEL_MOVE;
  camera->shootPlaceA.x = k;
  if (k != 0.0f) {
    // Heading from the eye to the point of interest. Square slides both at right angles to it, no
    // modifier circles the eye around the point, Cross swings the point around the eye, and both
    // buttons together leave the sideways stick without effect.
    const f32 alpha = atan2f(d.x, d.z);
    if (square && !cross) {
      const f32 beta = alpha - QUARTER_TURN, sx = zglSin(beta) * k * r, sz = zglCos(beta) * k * r;
      E.x += sx;
      E.z += sz;
      I.x += sx;
      I.z += sz;
    } else if (!square && !cross) {
      // The eye is set anew at distance r from the point, on the heading turned by k, so circling
      // keeps the horizontal distance.
      const f32 beta = alpha + k;
      E.x = I.x - zglSin(beta) * r;
      E.z = I.z - zglCos(beta) * r;
    } else if (cross && !square) {
      const f32 beta = alpha - k;
      I.x = E.x + zglSin(beta) * r;
      I.z = E.z + zglCos(beta) * r;
    }
  }

  const f32 j = stick_motion(in, 3) * TRAVEL_MOVE;
  camera->shootPlaceA.z = j;
  for (int i = 0; i < 3; ++i) {
    // Moves along d as it was before this frame's lift and sideways motion. A positive stick value
    // backs away: with r = 10 and j = 0.01 the step is 0.1.
    const f32 step = L(&d)[i] * j * r;
    if (moves_target) L(&I)[i] -= step;
    if (moves_eye) L(&E)[i] -= step;
  }

  // Face the point of interest; roll stays.
  ZglVector v = {I.x - E.x, I.y - E.y, I.z - E.z, 0.0f};
  zglVectorNormal(&v, &v);
  // With z mirrored, a point straight along -z gives yaw 0, the heading of an unturned camera.
  v.z = -v.z;
  const f32 yaw = atan2f(v.x, v.z);
  // The second argument is the horizontal length of v, found by projecting it on its own heading;
  // it is not negative, so pitch stays within a quarter turn up or down.
  const f32 pitch = atan2f(v.y, zglCos(yaw) * v.z + zglSin(yaw) * v.x);
  camera->shootAngle.x = pitch;
  camera->shootAngle.y = -yaw;
}

void zglCameraMove(sCamera *camera) {
  static const ZglVector zero = {0.0f, 0.0f, 0.0f, 0.0f};
  zglCameraMoveOffset(camera, &zero);
}

// The order matters: zglCameraViewScreen yields the aspect and guard sizes, zglCameraViewTravel
// makes the extents and matrices from them, and zglCameraViewVolume builds clip matrix and planes
// from those. Swapped, a stage would work with values of the previous frame.
void zglCameraMoveOffset(sCamera *camera, const ZglVector *offset) {
  zglCameraViewScreen(camera, offset);
  zglCameraViewTravel(camera, offset);
  zglCameraViewVolume(camera, offset);
}

void zglCameraViewScreen(sCamera *camera, const ZglVector *) {
  const ZglVector &win = camera->window, &size = camera->screenSize;
  // Written as negated comparisons so that NaN counts as empty too. Only this stage is skipped
  // then; the other two still run with the sizes from before.
  if (!(win.z > win.x) || !(win.w > win.y) || !(size.z > 0.0f) || !(size.w > 0.0f)) {
    if (!empty_window_logged) {
      empty_window_logged = true;
      pc_log("camera: the window (%g, %g, %g, %g) on a %g x %g screen is empty: the viewport before stays", win.x,
             win.y, win.z, win.w, size.z, size.w);
    }
    return;
  }
  const CmnViewScreenIn in = {&win.x, size, camera->portEffect, camera->zMax, camera->zMin,
                              (u32)(DispEnv.display1 >> 23) & 0xFu};
  cmn_view_screen(in, &camera->aspectSize, camera->guardSize, &camera->viewportOffset, &camera->viewportScale);
}

void zglCameraViewTravel(sCamera *camera, const ZglVector *offset) {
  const f32 t = tanf(0.5f * camera->fov);
  const ZglVector &aspect = camera->aspectSize;
  // Before a move has left the guard band a size, its extents are 0, not 0 / 0.
  const f32 k = aspect.y != 0.0f ? camera->guardSize[1] / aspect.y : 0.0f;
  const f32 guard_ratio = camera->guardSize[1] != 0.0f ? camera->guardSize[0] / camera->guardSize[1] : 0.0f;
  // Entries 0 and 1 are the screen's near and far planes, 2 and 3 those of the guard band,
  // enlarged by k. At 40 degrees t is about 0.364, so the near plane at 0.08 has a half height of
  // about 0.029.
  const f32 A[4] = {t, t, t * k, t * k};
  const f32 screen_ratio = aspect.y != 0.0f ? aspect.x / aspect.y : 0.0f;
  f32 B[4] = {screen_ratio, screen_ratio, guard_ratio, guard_ratio};
  if (pc_widescreen)
    for (f32 &b : B) b *= WIDESCREEN_WIDENING;
  const f32 near = camera->clipRange[0], far = camera->clipRange[1];
  const f32 depth[4] = {near, far, near, far};
  for (int i = 0; i < 4; ++i) {
    const f32 top = depth[i] * A[i];
    L(&camera->frustumTop)[i] = top;
    L(&camera->frustumBottom)[i] = -top;
    L(&camera->frustumRight)[i] = top * B[i];
    L(&camera->frustumLeft)[i] = -(top * B[i]);
  }
  cmn_view_camera(camera->shootPlace, *offset, camera->shootAngle, &camera->cameraMatrix, &camera->viewMatrix);
}

void zglCameraViewVolume(sCamera *camera, const ZglVector *) {
  // The copy and the calls below get just this address, so they depend on the order of the extent
  // fields in sCamera.
  const ZglVector *ext = &camera->frustumLeft;
  memcpy(camera->extentCopy, ext, sizeof camera->extentCopy);
  const f32 near = camera->clipRange[0], far = camera->clipRange[1];
  cmn_view_clip_matrix(&camera->clipMatrix, ext, near, far, &camera->viewMatrix);
  // Selector 0 fills the screen's corners, planes and rows; the second call does the same with 1
  // for the guard band.
  cmn_view_frustum(ext, 0, near, far, &camera->cameraMatrix, zglPlaneParameter, camera->frustumCorners,
                   camera->frustumPlanes, &camera->planeRowsA, &camera->planeRowsB);
  cmn_view_frustum(ext, 1, near, far, &camera->cameraMatrix, zglPlaneParameter, camera->guardCorners,
                   camera->guardPlanes, &camera->guardRowsA, &camera->guardRowsB);
}

// Without this, an empty window in one test would silence the message in the next.
void zgl_camera_reset_for_tests(void) { empty_window_logged = false; }

}  // extern "C"
