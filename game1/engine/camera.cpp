/*
 * Turns a camera's position, angles, field of view and window into frustum extents, matrices,
 * culling planes and a screen mapping, and steers the camera from the second pad. A move runs
 * three steps in a fixed order: the screen step writes port and aspect sizes, the travel step
 * turns them into extents and matrices, and the volume step builds the projection, corners and
 * planes from those. The travel controller only changes position, angles and field of view, so its
 * result shows in the matrices after the next move. All state between frames lives in the sCamera
 * passed in.
 */
#include "game1/engine/camera.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "platform/console/display.h"

namespace {


// Defaults of a camera.
const ZglVector sClipRange = {0.01f, 99000.0f, 0.0f, 0.0f};
const ZglVector sPortEffect = {1.0f, 1.0f, 1.0f, 100.0f};
const ZglVector sShootAngleR = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglVector sShootAngleV = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglVector sShootAngleA = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglVector sShootPlaceR = {0.0f, 1.0f, 4.0f, 1.0f};
const ZglVector sShootPlaceV = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglVector sShootPlaceA = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglVector sChaseRefPos = {0.0f, 1.0f, 0.0f, 1.0f};
const ZglVector sChaseIntPos = {0.0f, 1.0f, 0.0f, 1.0f};

constexpr s32 DEFAULT_SPEED_LEVEL = 5;
constexpr f32 DEFAULT_FOV = 0.69813174f;  // 40 degrees
constexpr f32 WIDESCREEN_WIDENING = 1.3333334f;

// Corners of each frustum plane.
const int aaiVertexIndex[6][3] = {{0, 2, 4}, {1, 0, 5}, {0, 1, 2}, {3, 1, 7}, {2, 3, 6}, {4, 6, 5}};

// The screen the cameras map to: the render state's size and the display
// circuit's horizontal magnification (DISPLAY bits 23-26).
struct Screen {
  int width, height;
  // // Held as one less than the magnification factor; the screen step adds the 1 back.
  u32 magh;
};

Screen render_screen() { return {sRender.width, sRender.height, (u32)(DispEnv.lib.display >> 23) & 0xFu}; }

inline f32 *L(ZglVector *v) { return &v->x; }

// Travel controller rates per frame.
constexpr f32 TRAVEL_TURN = 0.00006981317f;  // per stick unit
constexpr f32 TRAVEL_ROLL = 0.0022340214f;
constexpr f32 TRAVEL_MOVE = 0.0002f;  // per stick unit
constexpr f32 TRAVEL_LIFT = 0.0064f;
constexpr f32 TRAVEL_ZOOM = 0.0011170107f;
// // With a steady input the velocity settles at input / (1 - 0.8), five times the input: a lift
// of 0.0064 ends at 0.032 per frame.
constexpr f32 TRAVEL_DAMPING = 0.8f;
constexpr f32 ORBIT_MIN = 0.4f, ORBIT_MAX = 100.0f;

// The second controller flies the camera.
const sPadData &travel_pad() { return PadData[1]; }

// A dead-zoned stick value counted from the edge of its dead zone.
f32 stick_input(int which) {
  // // Taking the dead zone off makes motion start from zero instead of jumping: with a dead zone
  // of 30, a value of 40 gives 10 and -40 gives -10.
  const sPadData &p = travel_pad();
  s32 v = p.stick_dz[which], dz = p.dead_zone[which];
  if (v > 0) return (f32)(v - dz);
  if (v < 0) return (f32)(v + dz);
  return 0.0f;
}

f32 clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// // With both buttons held L1 wins, being tested last. With neither, y keeps the zero that the
// caller has just stored.
void lift_input(sCamera *camera, u16 held) {
  if (held & ZGL_PAD_L2) camera->position_input.y = -TRAVEL_LIFT;
  if (held & ZGL_PAD_L1) camera->position_input.y = TRAVEL_LIFT;
}

// Free travel: the velocity follows the yaw-rotated x and z axes.
void travel_free(sCamera *camera) {
  f32 s = zglSin(camera->angles.y), c = zglCos(camera->angles.y);
  const ZglVector axis_x = {c, 0.0f, -s, 0.0f}, axis_z = {s, 0.0f, c, 0.0f};
  const ZglVector &in = camera->position_input;
  // The XYZ forms take w from the axis, so the velocity's w becomes 0.
  zglVectorScaleAddXYZ(in.x, &camera->velocity, &axis_x, &camera->velocity);
  zglVectorScaleAddXYZ(in.z, &camera->velocity, &axis_z, &camera->velocity);
  // // Lift acts along world y and ignores yaw and pitch.
  camera->velocity.y += in.y;
  for (int i = 0; i < 3; ++i) {
    L(&camera->angles)[i] += L(&camera->angular_velocity)[i];
    L(&camera->position)[i] += L(&camera->velocity)[i];
  }
}

// Orbit travel: the eye circles the chase point and looks at it.
void travel_orbit(sCamera *camera) {
  // // Here velocity.z changes the distance and velocity.y the eye's height; velocity.x is not
  // used.
  camera->orbit_yaw += camera->angular_velocity.y;
  camera->orbit_distance = clamp(camera->orbit_distance + camera->velocity.z, ORBIT_MIN, ORBIT_MAX);
  // // A small gap to the reference is smoothed over several frames; a gap of 1 unit or more is
  // closed at once.
  if (zglPointLength(&camera->chase_ref, &camera->chase_point) < 1.0f)
    zglVectorInter(0.2f, &camera->chase_point, &camera->chase_point, &camera->chase_ref);
  else
    camera->chase_point = camera->chase_ref;
  f32 s = zglSin(camera->orbit_yaw), c = zglCos(camera->orbit_yaw);
  f32 d = camera->orbit_distance;
  ZglVector &eye = camera->position;
  // // x and z are rebuilt from yaw and distance each frame, while y accumulates. The distance is
  // therefore horizontal, and the height limits are world heights, not relative to the chase
  // point.
  eye.x = camera->chase_point.x + d * s;
  eye.z = camera->chase_point.z + d * c;
  eye.y = clamp(eye.y + camera->velocity.y, ORBIT_MIN, ORBIT_MAX);
  ZglVector dir = {camera->chase_point.x - eye.x, camera->chase_point.y - eye.y, camera->chase_point.z - eye.z, 0.0f};
  zglVectorNormal(&dir, &dir);
  // // The camera looks along -z, so dir (0, 0, -1) gives yaw 0. An eye on the +x side has dir
  // (-1, 0, 0), y0 = -pi/2 and yaw +pi/2, the same as orbit_yaw.
  f32 y0 = std::atan2(dir.x, -dir.z);
  camera->angles.y = -y0;
  // // The second argument works out to the horizontal length of dir, so the pitch stays within a
  // quarter turn up or down.
  camera->angles.x = std::atan2(dir.y, -dir.z * zglCos(y0) + dir.x * zglSin(y0));
}

}  // namespace

extern "C" {

// // Leaves the mode at 0, which the travel controller ignores. The screen size is copied here, so
// a later change of the render size does not reach screen_size by itself.
void zglCameraInit(sCamera *camera) {
  Screen scr = render_screen();
  f32 w = (f32)scr.width, h = (f32)scr.height;
  camera->active = 0;
  camera->mode = 0;
  camera->zmax = 0xFFFFFF;
  camera->zmin = 0;
  camera->clip_range = sClipRange;
  camera->port_effect = sPortEffect;
  camera->screen_size = {w, h, w, h};
  camera->window[0] = 0.0f;
  camera->window[1] = 0.0f;
  camera->window[2] = w;
  camera->window[3] = h;
  zglCameraTravelInit(camera);
}

// // Resets only the travel state; mode, window and clip range stay, which lets the controller use
// it as a reset in mid-flight.
void zglCameraTravelInit(sCamera *camera) {
  camera->speed_level = DEFAULT_SPEED_LEVEL;
  camera->fov = DEFAULT_FOV;
  camera->zoom_velocity = 0.0f;
  camera->zoom_input = 0.0f;
  camera->angles = sShootAngleR;
  camera->angular_velocity = sShootAngleV;
  camera->angular_input = sShootAngleA;
  camera->position = sShootPlaceR;
  camera->velocity = sShootPlaceV;
  camera->position_input = sShootPlaceA;
  // // Yaw 0 and distance 4 around a chase point at x = z = 0 put the orbiting eye at x 0, z 4,
  // the same place as free travel's start.
  camera->orbit_yaw = sShootAngleR.y;
  camera->orbit_distance = sShootPlaceR.z;
  camera->chase_ref = sChaseRefPos;
  camera->chase_point = sChaseIntPos;
}

// // Restores near and far only: z and w hold the port size, which the screen step owns.
sCamera *zglCameraClipRangeDefault(sCamera *camera) {
  camera->clip_range.x = sClipRange.x;
  camera->clip_range.y = sClipRange.y;
  return camera;
}

// // Corners may come in either order and lie off screen: on a 640-pixel width, x0 = 700 and x1 =
// -5 become 0 and 639. The mapping changes at the next move. A null camera is ignored.
void zglCameraSetWindow(sCamera *camera, int x0, int y0, int x1, int y1) {
  if (!camera) return;
  Screen scr = render_screen();
  auto order_clamp = [](int &lo, int &hi, int limit) {
    if (lo > hi) {
      int t = lo;
      lo = hi;
      hi = t;
    }
    for (int *v : {&lo, &hi}) {
      if (*v < 0) *v = 0;
      if (*v > limit - 1) *v = limit - 1;
    }
  };
  order_clamp(x0, x1, scr.width);
  order_clamp(y0, y1, scr.height);
  camera->window[0] = (f32)x0;
  camera->window[1] = (f32)y0;
  camera->window[2] = (f32)x1;
  camera->window[3] = (f32)y1;
}

void zglCameraMove(sCamera *camera) {
  static const ZglVector zero = {0.0f, 0.0f, 0.0f, 0.0f};
  zglCameraMoveOffset(camera, &zero);
}

void zglCameraMoveOffset(sCamera *camera, const ZglVector *offset) {
  zglCameraViewScreen(camera);
  zglCameraViewTravel(camera, offset);
  zglCameraViewVolume(camera);
}

void zglCameraViewScreen(sCamera *camera) {
  const f32 *win = camera->window;
  ZglVector &size = camera->screen_size;
  // // How far the window's centre lies from the screen's centre, in pixels.
  f32 cx = (win[0] + win[2]) / 2.0f - size.x / 2.0f;
  f32 cy = (win[1] + win[3]) / 2.0f - size.y / 2.0f;
  // // The largest scale that keeps the port inside the 4096-unit GS coordinate space, taken from
  // the longer side. Width 640 with cx 0 gives 6.4; with cx 100 it gives 6.0875, so the right edge
  // lands on 2148 + 1948 = 4096.
  f32 k = size.z > size.w ? (4096.0f - std::fabs(2.0f * cx)) / size.z : (4096.0f - std::fabs(2.0f * cy)) / size.w;
  ZglVector S;
  zglVectorScale(&S, &size, k);
  // The port takes the aspect of the previous move.
  camera->clip_range.z = k * camera->aspect_size.x;
  camera->clip_range.w = k * camera->aspect_size.y;
  f32 mag = 12.272727f / (54.0f / (f32)(render_screen().magh + 1));
  camera->aspect_size = {mag * size.x, size.y, mag * size.z, size.w};
  const ZglVector &pe = camera->port_effect;
  f32 u = pe.z;
  f32 depth = (f32)(u32)(camera->zmax - camera->zmin);
  camera->screen_offset = {2048.0f + cx, 2048.0f + cy, (f32)camera->zmin + depth / 2.0f, (1.0f - u) * 255.0f};
  // // y is negated because screen y grows downwards. Depth is reversed as well: z = -1 maps to
  // zmax and z = +1 to zmin. The default port effect gives a fog offset of 0 and a scale of 25500,
  // which is 255 when multiplied by 1/100.
  camera->screen_scale = {S.x * pe.x * 0.5f, -S.y * pe.y * 0.5f, -depth / 2.0f, u * pe.w * 255.0f};
}

void zglCameraViewTravel(sCamera *camera, const ZglVector *offset) {
  const ZglVector &clip = camera->clip_range;
  const ZglVector &aspect = camera->aspect_size;
  f32 t = std::tan(camera->fov / 2.0f);
  f32 near = clip.x, far = clip.y;
  // // Ratio of port height to screen height; it widens the z/w extents to cover the whole port
  // rather than the visible screen.
  f32 a = clip.w / aspect.y;
  ZglVector top = {near * t, far * t, near * t * a, far * t * a};
  f32 r1 = aspect.x / aspect.y;
  f32 r2 = clip.z / clip.w;
  // // Only the horizontal extents grow, so the vertical field of view stays the same.
  if (pc_widescreen) {
    r1 *= WIDESCREEN_WIDENING;
    r2 *= WIDESCREEN_WIDENING;
  }
  ZglVector right = {top.x * r1, top.y * r1, top.z * r2, top.w * r2};
  ZglVector *ext = camera->extents;
  ext[CAMERA_TOP] = top;
  ext[CAMERA_RIGHT] = right;
  ext[CAMERA_LEFT] = {-right.x, -right.y, -right.z, -right.w};
  ext[CAMERA_BOTTOM] = {-top.x, -top.y, -top.z, -top.w};

  ZglVector eye = camera->position;
  // // The offset shifts this move's view only; camera->position is not touched, so offsets do not
  // add up over frames.
  eye.x -= offset->x;
  eye.y -= offset->y;
  eye.z -= offset->z;
  zglMatrixStackUnit();
  zglMatrixStackTrans(&eye);
  zglMatrixStackRotY(camera->angles.y);
  zglMatrixStackRotX(camera->angles.x);
  zglMatrixStackRotZ(camera->angles.z);
  zglMatrixStackSave(&camera->camera_matrix);
  // // Inverts the matrix just saved, so this must directly follow the camera matrix's save.
  zglMatrixStackInverse();
  zglMatrixStackSave(&camera->view_matrix);
}

void zglCameraViewVolume(sCamera *camera) {
  const ZglVector *ext = camera->extents;
  memcpy(camera->projection_extents, ext, sizeof camera->projection_extents);
  f32 near = camera->clip_range.x, far = camera->clip_range.y;
  zglMatrixStackUnit();
  // // The projection uses the port extents (z lanes), matching the port-sized screen_scale; the
  // screen's own extents serve only the corners and planes of set 0.
  zglMatrixStackFrustum(ext[CAMERA_LEFT].z, ext[CAMERA_RIGHT].z, ext[CAMERA_BOTTOM].z, ext[CAMERA_TOP].z, near, far);
  zglMatrixStackMul(&camera->view_matrix);
  zglMatrixStackSave(&camera->world_to_clip);

  for (int set = 0; set < 2; ++set) {
    for (int j = 0; j < 8; ++j) {
      // // Corner bits: 1 right, 2 top, 4 far. The lane picks the extent: set 1, corner 5 reads
      // lane 3 of right and bottom, at z = -far.
      int lane = 2 * set + ((j & 4) ? 1 : 0);
      const f32 *x = (const f32 *)&ext[(j & 1) ? CAMERA_RIGHT : CAMERA_LEFT];
      const f32 *y = (const f32 *)&ext[(j & 2) ? CAMERA_TOP : CAMERA_BOTTOM];
      ZglVector p = {x[lane], y[lane], (j & 4) ? -far : -near, 1.0f};
      zglVectorMulMat(&camera->corners[set][j], &camera->camera_matrix, &p);
    }
    const ZglVector *c = camera->corners[set];
    // // The vertex table yields the planes in the order left, bottom, near, right, top, far.
    for (int i = 0; i < 6; ++i) {
      const int *v = aaiVertexIndex[i];
      zglPlaneParameter(&camera->planes[set][i], &c[v[0]], &c[v[1]], &c[v[2]]);
    }
    // // Stored transposed so that one matrix product can test a point against three planes. The
    // port's top plane, planes[1][4], goes to column 1 of plane_matrices[3]; column 3 is not
    // written.
    for (int half = 0; half < 2; ++half) {
      ZglMatrix &pm = camera->plane_matrices[2 * set + half];
      for (int p = 0; p < 3; ++p) {
        ZglVector *plane = &camera->planes[set][3 * half + p];
        for (int comp = 0; comp < 4; ++comp) pm.m[comp][p] = L(plane)[comp];
      }
    }
  }
}

void zglCameraTravelFocus(sCamera *camera) {
  const sPadData &p = travel_pad();
  // // Speed steps once per press, while zoom runs for as long as its button is held; R2 wins over
  // R1.
  if ((p.word1.pressed & ZGL_PAD_CIRCLE) && camera->speed_level < 9) ++camera->speed_level;
  if ((p.word1.pressed & ZGL_PAD_SQUARE) && camera->speed_level > 1) --camera->speed_level;
  if (p.word1.held & ZGL_PAD_R1) camera->zoom_input = TRAVEL_ZOOM;
  if (p.word1.held & ZGL_PAD_R2) camera->zoom_input = -TRAVEL_ZOOM;
}

void zglCameraTravelScale(sCamera *camera) {
  f32 *ang = L(&camera->angular_input), *pos = L(&camera->position_input);
  if (travel_pad().word1.held & ZGL_PAD_CROSS) {
    camera->zoom_input *= 4.0f;
    for (int i = 0; i < 3; ++i) {
      ang[i] *= 4.0f;
      pos[i] *= 4.0f;
    }
  }
  // // Level 5 is neutral. Level 9 scales turning by 1.32 and moving by 1.96, level 1 by 0.68 and
  // 0.04, so no level reverses the input.
  f32 level = (f32)(camera->speed_level - 5);
  f32 turn = level * 0.08f + 1.0f, move = level * 0.24f + 1.0f;
  camera->zoom_input *= turn;
  for (int i = 0; i < 3; ++i) {
    ang[i] *= turn;
    pos[i] *= move;
  }
}

void zglCameraTravelProc(sCamera *camera) {
  if (camera->mode != 2 && camera->mode != 3) return;
  const sPadData &p = travel_pad();
  u16 held = p.word1.held;
  // // Holding SELECT suspends travel: velocities are kept without damping and carry on after
  // release, unless TRIANGLE resets them.
  if (held & ZGL_PAD_SELECT) {
    if (p.word1.pressed & ZGL_PAD_TRIANGLE) zglCameraTravelInit(camera);
    return;
  }
  // // Inputs are written only for buttons that are held, so last frame's values must be cleared
  // first.
  camera->zoom_input = 0.0f;
  camera->angular_input = {0.0f, 0.0f, 0.0f, 1.0f};
  camera->position_input = {0.0f, 0.0f, 0.0f, 1.0f};
  zglCameraTravelFocus(camera);
  ZglVector &ai = camera->angular_input, &pi = camera->position_input;
  if (camera->mode == 2) {
    ai.x = -TRAVEL_TURN * stick_input(ZGL_PAD_RY);
    ai.y = -TRAVEL_TURN * stick_input(ZGL_PAD_RX);
    if (held & ZGL_PAD_LEFT) ai.z = TRAVEL_ROLL;
    if (held & ZGL_PAD_RIGHT) ai.z = -TRAVEL_ROLL;
    pi.x = TRAVEL_MOVE * stick_input(ZGL_PAD_LX);
  } else {
    ai.y = TRAVEL_TURN * stick_input(ZGL_PAD_LX);
  }
  lift_input(camera, held);
  pi.z = TRAVEL_MOVE * stick_input(ZGL_PAD_LY);
  // // Scaling must come after all the inputs are set and before they enter the velocities.
  zglCameraTravelScale(camera);

  camera->zoom_velocity = TRAVEL_DAMPING * camera->zoom_velocity + camera->zoom_input;
  camera->fov += camera->zoom_velocity;
  for (int i = 0; i < 3; ++i) {
    L(&camera->angular_velocity)[i] = TRAVEL_DAMPING * L(&camera->angular_velocity)[i] + L(&ai)[i];
    L(&camera->velocity)[i] *= TRAVEL_DAMPING;
    // // Orbit adds its input unrotated; free travel leaves that to travel_free, which first turns
    // it by the yaw.
    if (camera->mode == 3) L(&camera->velocity)[i] += L(&pi)[i];
  }
  if (camera->mode == 2)
    travel_free(camera);
  else
    travel_orbit(camera);
}

}  // extern "C"
