/*
 * Draws debug shapes by projecting small point tables through a transform block in the scratchpad
 * and packing the results as colour and position pairs into one GIF packet. A draw call fills the
 * block with setup(), projects its points, then hands them to emit(), directly or through
 * uniform(). The block and the default packet area sit at fixed addresses shared by the shapes, so
 * one shape must be finished before the next begins. Overlays use an identity view and one fixed
 * depth, while world shapes go through the camera's matrix. Text tags share the projection but end
 * in the debug font instead of a packet.
 */
#include "game1/devtools/debug_shapes.h"

#include <cmath>
#include <cstring>

#include "game1/engine/camera.h"
#include "game1/engine/font.h"
#include "game1/engine/gif_build.h"
#include "game1/engine/packet.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/script/natives/toolkit.h"

namespace {

// Shape packets are built in the scratchpad, after the transform block.
constexpr u32 kPacketArea = 0x70002000u, kPacketQuadwords = 64;
constexpr u32 PRIM_LINE = 0x9, PRIM_LINE_STRIP = 0xA, PRIM_TRI_STRIP = 0xC;  // Gouraud
constexpr u64 kRegs = GIF_REG_RGBAQ | GIF_REG_XYZ2 << 4;
// The GS depth tests pass greater values, so a larger Z counts as nearer: kFar is the foremost
// 32-bit depth and kAxisZ lies halfway.
constexpr u32 kFar = 0xFFFFFFFFu, kAxisZ = 0x7FFFFFFFu;
constexpr int kCircleSegments = 16;
// One sixteenth of a full turn in radians (6.2831853 / 16), so step 16 lands on step 0 again and
// closes the circle.
constexpr f32 kCircleStep = 0.3926991f;
const u8 kGrey[4] = {192, 192, 192, 128};

// A unit square hanging right and down from the origin. The order suits a triangle strip: points
// 0-1-2 and 1-2-3 make its two halves.
const ZglVector vRect[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {1, -1, 0, 1}};
// The fifth point repeats the first, because a line strip does not close itself. vGridXZ does the
// same on the floor plane.
const ZglVector vBox[5] = {{-0.5f, 0.5f, 0, 1}, {0.5f, 0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}, {-0.5f, -0.5f, 0, 1},
                           {-0.5f, 0.5f, 0, 1}};
const ZglVector vGridXZ[5] = {{-0.5f, 0, -0.5f, 1}, {0.5f, 0, -0.5f, 1}, {0.5f, 0, 0.5f, 1}, {-0.5f, 0, 0.5f, 1},
                              {-0.5f, 0, -0.5f, 1}};
// Three separate lines as point pairs, along x, y and z; the second point of a pair is the
// positive end.
const ZglVector vCursor[6] = {{-0.5f, 0, 0, 1}, {0.5f, 0, 0, 1}, {0, -0.5f, 0, 1},
                              {0, 0.5f, 0, 1},  {0, 0, -0.5f, 1}, {0, 0, 0.5f, 1}};
// Matches vCursor point for point: the negative ends are grey and the positive ends red for x,
// green for y and blue for z.
const u8 cCursor[6][4] = {{192, 192, 192, 128}, {192, 0, 0, 128}, {192, 192, 192, 128},
                          {0, 192, 0, 128},     {192, 192, 192, 128}, {0, 0, 192, 128}};

void (*sink)(const u128 *, u32) = nullptr;

XtkTransformWork &work() { return *(XtkTransformWork *)(uintptr_t)XTK_TRANSFORM_WORK; }
u128 *area() { return (u128 *)(uintptr_t)kPacketArea; }

const u8 *pair(s32 colour, int k) {
  // A colour outside 0-6 falls back to pair 0 rather than reading past the table.
  const s32 c = colour < 0 || colour >= DEBUG_SHAPE_COLOURS ? 0 : colour;
  return col[c][k];
}

// The transform block: a world shape through `cam`, or a screen overlay
// (identity view, y flipped, the camera's screen offset).
XtkTransformWork &setup(const sCamera *cam, const ZglMatrix *m, bool world) {
  XtkTransformWork &w = work();
  if (world) {
    w.world_to_clip = cam->world_to_clip;
    w.scale = cam->screen_scale;
  } else {
    zglMatrixUnit(&w.world_to_clip);
    w.scale = {1, -1, 1, 1};
  }
  w.offset = cam->screen_offset;
  w.object = m;
  // With no object matrix there is nothing to multiply in, so the product is the view matrix
  // itself.
  if (!m) w.product = w.world_to_clip;
  return w;
}

void project(ZglVector *out, const ZglVector *in, int n, XtkTransformWork &w) { transformVector(out, in, n, &w); }

bool inside(const ZglVector &p) {
  return p.x >= DEBUG_WINDOW_MIN && p.x <= DEBUG_WINDOW_MAX && p.y >= DEBUG_WINDOW_MIN && p.y <= DEBUG_WINDOW_MAX &&
         p.z >= 0.0f;
}

// GS positions carry four fraction bits: 2048.5 becomes 32776. Going through s64 lets a negative
// value wrap instead of being an undefined float conversion.
u32 fixed(f32 v) { return (u32)(s64)(v * 16.0f); }
// 4294967040 is the largest float below 2^32, so anything from there up is clamped before the
// conversion could overflow.
u32 z_of(f32 z) { return z <= 0 ? 0u : z >= 4294967040.0f ? 0xFFFFFFFFu : (u32)z; }

void send(ZglGifPacketBuild &b) {
  // A packet that outgrew its buffer is dropped whole, as is an empty one, so no partial shape is
  // sent.
  if (b.over() || !b.size()) return;
  if (sink)
    sink(b.data(), b.size());
  else
    b.send(nullptr);
}

// One packet: `n` points with their colours and depths.
void emit(u128 *buffer, u32 prim, const ZglVector *p, int n, const u8 *const *colours, const u32 *z) {
  ZglGifPacketBuild b(buffer, kPacketQuadwords);
  // Two registers per point, in the order of kRegs. The colour must come first, since writing XYZ2
  // is what completes a vertex with the colour set by then.
  b.tag((u32)n, prim, 2, kRegs);
  for (int i = 0; i < n; ++i) {
    b.rgba(colours[i]);
    b.xyz(fixed(p[i].x), fixed(p[i].y), z[i]);
  }
  send(b);
}

// The local arrays hold 17 entries, which is exactly what circle() needs; a shape with more points
// has to enlarge them.
void uniform(u32 prim, const ZglVector *p, int n, const u8 *c, u32 z) {
  const u8 *colours[17];
  u32 zs[17];
  for (int i = 0; i < n; ++i) colours[i] = c, zs[i] = z;
  emit(area(), prim, p, n, colours, zs);
}

// Works on points that are already projected, so the centre and radius are in screen units. Step 0
// is (cx, cy + r) and step 4, a quarter turn, is (cx + r, cy).
void circle(f32 cx, f32 cy, f32 r, const u8 *c) {
  ZglVector p[kCircleSegments + 1];
  for (int k = 0; k <= kCircleSegments; ++k) {
    const f32 a = (f32)k * kCircleStep;
    p[k] = {cx + zglSin(a) * r, cy + zglCos(a) * r, 0, 1};
  }
  uniform(PRIM_LINE_STRIP, p, kCircleSegments + 1, c, kFar);
}

// Draws from the local origin to `v`, both moved by `m`, so the matrix decides where the line
// starts. A null camera or vector draws nothing.
void vector(const sCamera *cam, const ZglVector *v, const ZglMatrix *m, s32 colour, bool world, u128 *buffer) {
  if (!cam || !v) return;
  XtkTransformWork &w = setup(cam, m, world);
  const ZglVector in[2] = {{0, 0, 0, 1}, {v->x, v->y, v->z, 1}};
  ZglVector p[2];
  project(p, in, 2, w);
  const u8 *colours[2] = {pair(colour, 0), pair(colour, 1)};
  // Vectors in front draw over what lies behind them.
  const u32 z[2] = {world ? 0u - z_of(p[0].z) : kFar, world ? 0u - z_of(p[1].z) : kFar};
  emit(buffer, PRIM_LINE, p, 2, colours, z);
}

}  // namespace

extern "C" {

const u8 col[DEBUG_SHAPE_COLOURS][2][4] = {
    {{192, 192, 192, 128}, {192, 0, 0, 128}},   {{192, 192, 192, 128}, {0, 192, 0, 128}},
    {{192, 192, 192, 128}, {0, 0, 192, 128}},   {{192, 192, 192, 128}, {192, 192, 0, 128}},
    {{192, 192, 192, 128}, {0, 192, 192, 128}}, {{192, 192, 192, 128}, {192, 0, 192, 128}},
    {{16, 16, 16, 128}, {192, 192, 192, 128}},
};

void drawRect2(const ZglMatrix *m, s32 colour) {
  const sCamera *cam = zglStudioGetCamera2(0);
  ZglVector p[4];
  project(p, vRect, 4, setup(cam, m, false));
  uniform(PRIM_TRI_STRIP, p, 4, pair(colour, 1), kFar);
}

void drawBox2(const ZglMatrix *m, s32 colour) {
  const sCamera *cam = zglStudioGetCamera2(0);
  ZglVector p[5];
  project(p, vBox, 5, setup(cam, m, false));
  uniform(PRIM_LINE_STRIP, p, 5, pair(colour, 1), kFar);
}

// The matrix only places the centre; the radius is used as it is, so a scale in `m` does not
// change the circle's size.
void drawCircle2(const ZglMatrix *m, f32 radius, s32 colour) {
  const sCamera *cam = zglStudioGetCamera2(0);
  const ZglVector origin = {0, 0, 0, 1};
  ZglVector c;
  project(&c, &origin, 1, setup(cam, m, false));
  circle(c.x, c.y, radius, pair(colour, 1));
}

void drawVector2(const ZglVector *v, const ZglMatrix *m, s32 colour) {
  vector(zglStudioGetCamera2(0), v, m, colour, false, area());
}

void drawCircle3(const ZglVector *sphere, const ZglMatrix *m, s32 colour) {
  const sCamera *cam = zglStudioGetCamera2(0);
  if (!cam || !sphere) return;
  const ZglVector centre = {sphere->x, sphere->y, sphere->z, 1};
  ZglVector c;
  project(&c, &centre, 1, setup(cam, m, true));
  // The radius along the camera's x axis: the view's rotation turned back.
  ZglMatrix rot;
  // Swapping rows and columns inverts a pure rotation, so no general matrix inverse is needed. The
  // translation is left out below.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) rot.m[r][k] = cam->view_matrix.m[k][r];
  for (int k = 0; k < 3; ++k) rot.m[k][3] = rot.m[3][k] = 0;
  rot.m[3][3] = 1;
  ZglMatrix turned;
  if (m)
    zglMatrixMul(&turned, &rot, m);
  else
    turned = rot;
  const ZglVector edge = {sphere->w, 0, 0, 1};
  ZglVector e;
  project(&e, &edge, 1, setup(cam, &turned, true));
  circle(c.x, c.y, fabsf(e.x - 2048.0f), pair(colour, 1));
}

void drawVector4(const ZglVector *v, const ZglMatrix *m, s32 colour) {
  vector(zglStudioGetActiveCamera(), v, m, colour, true, area());
}

void drawVector4S(const ZglVector *v, const ZglMatrix *m, s32 colour, u128 *buffer) {
  vector(zglStudioGetCamera2(0), v, m, colour, true, buffer ? buffer : area());
}

// Draws the outline of one square, not a mesh; a larger floor takes one call per cell with its own
// matrix.
void drawGrid(const ZglMatrix *m, f32 scale) {
  const sCamera *cam = zglStudioGetCamera2(0);
  if (!cam) return;
  ZglVector in[5], p[5];
  for (int i = 0; i < 5; ++i) in[i] = {vGridXZ[i].x * scale, vGridXZ[i].y * scale, vGridXZ[i].z * scale, 1};
  project(p, in, 5, setup(cam, m, true));
  // Nothing clips the lines here, so a single corner outside the window drops the whole square.
  for (const ZglVector &q : p)
    if (!inside(q)) return;
  const u8 *colours[5];
  u32 z[5];
  for (int i = 0; i < 5; ++i) colours[i] = kGrey, z[i] = z_of(p[i].z);
  emit(area(), PRIM_LINE_STRIP, p, 5, colours, z);
}

void drawAxis(const ZglMatrix *m, f32 scale) {
  const sCamera *cam = zglStudioGetActiveCamera();
  if (!cam) return;
  ZglVector in[6], p[6];
  for (int i = 0; i < 6; ++i) in[i] = {vCursor[i].x * scale, vCursor[i].y * scale, vCursor[i].z * scale, 1};
  project(p, in, 6, setup(cam, m, true));
  // The negative end of the x axis decides for the whole cross; the other five points are not
  // tested.
  if (!inside(p[0])) return;
  const u8 *colours[6];
  u32 z[6];
  for (int i = 0; i < 6; ++i) colours[i] = cCursor[i], z[i] = kAxisZ;
  emit(area(), PRIM_LINE, p, 6, colours, z);
}

void drawTags(const ZglVector *position, const ZglMatrix *m, const char *text) {
  const sCamera *cam = zglStudioGetCamera2(0);
  if (!cam || !position || !text) return;
  const ZglVector in = {position->x, position->y, position->z, 1};
  ZglVector p;
  project(&p, &in, 1, setup(cam, m, true));
  if (!inside(p)) return;
  // The projected screen centre is 2048, so subtracting it and adding half of 512 by 448 gives
  // pixels, which are halved for the debug font: a point at (2048, 2048) prints at (128, 112).
  zglFontDebugPrintf((s32)((p.x - 2048.0f + 256.0f) / 2), (s32)((p.y - 2048.0f + 224.0f) / 2), "%s", text);
}

f32 ball2point(const ZglVector *point, const ZglVector *centre, f32 radius) {
  const f32 dx = point->x - centre->x, dy = point->y - centre->y, dz = point->z - centre->z;
  const f32 d = sqrtf(dx * dx + dy * dy + dz * dz);
  // The comparison is strict: offsets 3, 4, 0 give 5, which a radius of 6 returns and a radius of
  // 5 turns into -1. A point on the centre returns 0, so callers must test the sign, not for zero.
  return d < radius ? d : -1.0f;
}

}  // extern "C"

void debug_shapes_sink_for_tests(void (*fn)(const u128 *q, u32 qwc)) { sink = fn; }
