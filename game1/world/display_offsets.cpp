#include "game1/world/display_offsets.h"

#include "game1/engine/render.h"
#include "game1/world/save_data.h"
#include "platform/console/gs_lib.h"

namespace {

constexpr u64 DISPLAY_DX_MASK = 0xFFF, DISPLAY_DY_MASK = 0x7FF;
constexpr u32 DISPLAY_DY_SHIFT = 12;
constexpr s32 CLOCKS_PER_PIXEL = 5;
constexpr s32 PICTURE_W = 512, PICTURE_H = 448;

}  // namespace

s16 display_steps_clamp(s32 v) {
  return (s16)(v < -DISPLAY_STEPS_MAX ? -DISPLAY_STEPS_MAX : v > DISPLAY_STEPS_MAX ? DISPLAY_STEPS_MAX : v);
}

void display_offsets_apply(void) {
  SaveData.dispX = display_steps_clamp(SaveData.dispX);
  SaveData.dispY = display_steps_clamp(SaveData.dispY);
  GsDispEnv def{};
  sceGsSetDefDispEnv(&def, sRender.fpsm, PICTURE_W, PICTURE_H, 0, 0);
  const u64 dx = (u64)((s64)(def.display & DISPLAY_DX_MASK) + CLOCKS_PER_PIXEL * SaveData.dispX) & DISPLAY_DX_MASK;
  const u64 dy = (u64)((s64)(def.display >> DISPLAY_DY_SHIFT & DISPLAY_DY_MASK) + SaveData.dispY) & DISPLAY_DY_MASK;
  const u64 keep = def.display & ~(DISPLAY_DX_MASK | DISPLAY_DY_MASK << DISPLAY_DY_SHIFT);
  DispEnv.lib.display = keep | dx | dy << DISPLAY_DY_SHIFT;
}
