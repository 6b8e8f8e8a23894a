// The state a menu visit starts from in the menu tests: the field's overlay
// current and fresh, the save record, the pads and the field state cleared,
// the system sounds loaded.
#pragma once
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "platform/core/program.h"
#include "support/game1_sounds.h"

namespace zt_menu {

inline void menu_visit_reset() {
  pc_ovl_reset(1);
  pc_ovl_current = 1;
  memset(&SaveData, 0, sizeof SaveData);
  memset(PadData, 0, sizeof PadData);
  memset(&GameLoopState, 0, 256);
  zt::system_sounds_start();
}

}  // namespace zt_menu
