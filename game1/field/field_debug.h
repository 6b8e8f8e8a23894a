// The field's debug drawing, which the development tools give at start-up:
// the collision pillar at an actor or a locator, and the turning marker
// model of the homing editor. Unset: nothing is drawn.
#pragma once
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct LexModel;

struct FieldDebugDraw {
  void (*pillar)(ZglVector *position, f32 radius, u32 colour);
  void (*mark)(f32 x, f32 y, f32 z, LexModel *model);
};
void field_debug_set_draw(const FieldDebugDraw &draw);

void field_debug_pillar(ZglVector *position, f32 radius, u32 colour);
void field_debug_mark(f32 x, f32 y, f32 z, LexModel *model);
