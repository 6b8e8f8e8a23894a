// The debug shapes of the development tools: screen overlays (rectangles,
// outlines, circles, vectors around the screen centre, y up) and world
// shapes seen through a studio camera (spheres, vectors, floor grids, axis
// crosses, text tags), each one GIF packet appended to the frame's packet.
#pragma once
#include "game1/engine/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr s32 DEBUG_SHAPE_COLOURS = 7;
// A point is inside the screen window when 1536 <= x, y <= 2560 and z >= 0.
constexpr f32 DEBUG_WINDOW_MIN = 1536.0f, DEBUG_WINDOW_MAX = 2560.0f;

extern "C" {
// Seven pairs of RGBA colours: a line's start and end, the second also
// outlines and fills.
extern const u8 col[DEBUG_SHAPE_COLOURS][2][4];

void drawRect2(const ZglMatrix *m, s32 colour);
void drawBox2(const ZglMatrix *m, s32 colour);
void drawCircle2(const ZglMatrix *m, f32 radius, s32 colour);
void drawVector2(const ZglVector *v, const ZglMatrix *m, s32 colour);
void drawCircle3(const ZglVector *sphere, const ZglMatrix *m, s32 colour);
void drawVector4(const ZglVector *v, const ZglMatrix *m, s32 colour);
// As drawVector4 through studio camera 0, built in `buffer` (6 quadwords).
void drawVector4S(const ZglVector *v, const ZglMatrix *m, s32 colour, u128 *buffer);
void drawGrid(const ZglMatrix *m, f32 scale);
void drawAxis(const ZglMatrix *m, f32 scale);
void drawTags(const ZglVector *position, const ZglMatrix *m, const char *text);
// The distance between the points when less than `radius`, else -1.
f32 ball2point(const ZglVector *point, const ZglVector *centre, f32 radius);
}

// Tests: each packet a shape sends, instead of the frame's packet (null:
// the frame's packet again).
void debug_shapes_sink_for_tests(void (*sink)(const u128 *q, u32 qwc));
