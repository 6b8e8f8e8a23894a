#include "game2/menu/display_setting.h"

#include "common/menu/display_offset.h"
#include "game2/engine/render.h"
#include "game2/menu/save_data.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"

namespace {

constexpr u32 PLAY_HOURS_SHOWN = 100;

// The display word the environment is set up with, before any offset.
u64 base_display_word() {
  GsDispEnv def{};
  sceGsSetDefDispEnv(&def, u32(sRender.sRenderPsm), u32(sRender.cameraScreenWidth), u32(sRender.cameraScreenHeight), 0,
                     0);
  return def.display;
}

}  // namespace

extern "C" {

void gefSetDisplayOffset(s32 x, s32 y) {
  SaveData.displayX = display_offset_clamp(x);
  SaveData.displayY = display_offset_clamp(y);
  DispEnv.lib.display = display_word_offset(base_display_word(), SaveData.displayX, SaveData.displayY);
}

void gefDisplaySetting(uintptr_t mode) {
  if (mode == GEF_DISPLAY_RESET) {
    gefSetDisplayOffset(0, 0);
    return;
  }
  if (mode != GEF_DISPLAY_APPLY) PC_STUB("display", "gefDisplaySetting: no setting screen yet; the saved offset is applied");
  gefSetDisplayOffset(SaveData.displayX, SaveData.displayY);
}

sZglDate *PartyTimeDispChange(sZglDate *c) {
  const u32 hours = zgl_clock_play_hours(c);
  if (hours >= PLAY_HOURS_SHOWN) {
    c->hour = PLAY_HOURS_SHOWN - 1;
    c->minute = c->second = 59;
  } else {
    c->hour = (u8)hours;
  }
  return c;
}
}
