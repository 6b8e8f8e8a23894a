/*
 * Forwards debug drawing calls to hooks held in one file-wide table.
 */
#include "game1/field/field_debug.h"

namespace {
FieldDebugDraw fd;
}  // namespace

// Replaces both hooks at once, so one left null turns its drawing off.
void field_debug_set_draw(const FieldDebugDraw &draw) { fd = draw; }

void field_debug_pillar(ZglVector *position, f32 radius, u32 colour) {
  if (fd.pillar) fd.pillar(position, radius, colour);
}

void field_debug_mark(f32 x, f32 y, f32 z, LexModel *model) {
  if (fd.mark) fd.mark(x, y, z, model);
}
