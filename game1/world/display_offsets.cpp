/*
 * Clamps the saved picture offsets and writes the shifted display word to the display environment.
 */
#include "game1/world/display_offsets.h"

#include "common/menu/display_offset.h"
#include "game1/engine/render.h"
#include "game1/world/save_data.h"
#include "platform/console/gs_lib.h"

namespace {

constexpr s32 PICTURE_W = 512, PICTURE_H = 448;

}  // namespace

s16 display_steps_clamp(s32 v) { return display_offset_clamp(v); }

void display_offsets_apply(void) {
  SaveData.dispX = display_steps_clamp(SaveData.dispX);
  SaveData.dispY = display_steps_clamp(SaveData.dispY);
  // The shift starts from fresh defaults on each call, so repeated calls do not accumulate
  // offsets.
  GsDispEnv def{};
  sceGsSetDefDispEnv(&def, sRender.fpsm, PICTURE_W, PICTURE_H, 0, 0);
  DispEnv.lib.display = display_word_offset(def.display, SaveData.dispX, SaveData.dispY);
}
