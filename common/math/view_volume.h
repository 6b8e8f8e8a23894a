// The view arithmetic both engines' cameras share: the viewport factors of
// a window on the screen, the camera and view matrices from the eye and its
// angles, the world-to-clip matrix, and the frustum corners, planes and
// transposed plane rows from the four extents. Each game's camera record
// keeps its own fields; these take and fill plain vectors and matrices.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

// The starting values both engines give a camera's mapping and travel.
constexpr ZglVector CMN_CAMERA_PORT_EFFECT = {1.0f, 1.0f, 1.0f, 100.0f};
constexpr ZglVector CMN_CAMERA_AT_REST = {0.0f, 0.0f, 0.0f, 1.0f};  // angles, velocities, inputs
constexpr ZglVector CMN_CAMERA_EYE = {0.0f, 1.0f, 4.0f, 1.0f};
constexpr ZglVector CMN_CAMERA_CHASE = {0.0f, 1.0f, 0.0f, 1.0f};

// Extents in this order, each (x at near, at far, guard x at near, at far).
enum { CMN_VIEW_LEFT, CMN_VIEW_RIGHT, CMN_VIEW_BOTTOM, CMN_VIEW_TOP };

// Corner numbers of each frustum plane: left, bottom, near, right, top,
// far; with them every normal points out of the frustum.
extern const int aaiVertexIndex[6][3];

// Each game's plane through three points.
using CmnPlaneFn = ZglVector *(*)(ZglVector *dst, const ZglVector *p0, const ZglVector *p1, const ZglVector *p2);

// What the screen step reads of a camera.
struct CmnViewScreenIn {
  const f32 *window;        // left, top, right, bottom in pixels
  ZglVector screen;         // W, H, W', H'
  ZglVector port_effect;    // p0, p1, p2, p3
  u32 zmax, zmin;
  u32 magh;                 // the display's horizontal magnification field
};

// The viewport: `guard` (two floats) from `aspect` as the previous step
// left it, then `aspect` = the screen widths times the pixel aspect; the
// offset and scale rows of the mapping into the GS coordinate space.
void cmn_view_screen(const CmnViewScreenIn &in, ZglVector *aspect, f32 *guard, ZglVector *offset, ZglVector *scale);

// On the matrix stack: the eye (place - offset in x, y, z, place's w)
// turned by yaw, then pitch, then roll (angles x pitch, y yaw, z roll):
// camera to world, and its inverse. The stack top is left as the inverse.
void cmn_view_camera(const ZglVector &place, const ZglVector &offset, const ZglVector &angles, ZglMatrix *camera,
                     ZglMatrix *view);

// View then the frustum of the guard extents at near (component 2).
void cmn_view_clip_matrix(ZglMatrix *clip, const ZglVector ext[4], f32 near, f32 far, const ZglMatrix *view);

// One frustum: set 0 the visible one (extent components 0 and 1), set 1 the
// guard band (2 and 3). Its eight corners in the world, its six planes and
// the planes transposed (rows_a: planes 0-2, rows_b: 3-5; row i holds
// component i, the fourth float of each row is left as it was).
void cmn_view_frustum(const ZglVector ext[4], int set, f32 near, f32 far, const ZglMatrix *camera, CmnPlaneFn plane,
                      ZglVector corners[8], ZglVector planes[6], ZglMatrix *rows_a, ZglMatrix *rows_b);
