// The field's debug drawing helpers.
#include "game1/devtools/pause_pages.h"

#include "game1/engine/studio.h"
#include "game1/field/enepc.h"
#include "game1/nml/nml.h"

namespace {
constexpr f32 kPi = 3.14159265358979f;
constexpr s32 kTurnFrames = 64;
constexpr f32 kMarkRaise = 1.0f;
}  // namespace

extern "C" {

void Debug_Mark(f32 x, f32 y, f32 z, LexModel *model) {
  if (!model) return;
  sLightSet *l = zglStudioGetLight2();
  zglLightCalcMatrix(l);
  nmlModelSetLight(&l->colour_matrix, &l->light_matrix);
  ZglMatrix place;
  zglMatrixUnit(&place);
  zglMatrixRotY(&place, &place, (f32)(Times % kTurnFrames) * 2.0f * kPi / (f32)kTurnFrames);
  place.m[3][0] = x;
  place.m[3][1] = y + kMarkRaise;
  place.m[3][2] = z;
  nmlModelSetPlace(&place);
  nmlModelEntry(model);
}

void DispPillar(ZglVector *position, f32 radius, u32 colour) {
  (void)radius;
  (void)colour;
  if (position) position->w = 1.0f;
}

}  // extern "C"
