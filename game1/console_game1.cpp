// The overlay entries the main program calls by console address: the
// dispatch stub at 0xA22668 over the entries the game registers at start-up,
// and notes for the overlay-1 code the build does not carry.
#include "game1/console_game1.h"

#include <cstdint>

#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// The game's entries behind func_A22668.
s32 (*battle_entry)(void);
void *(*robot_find_entry)(void *list, const char *name);
int missing_entry_reports;

}  // namespace

void pc_ovl_set_entries(s32 (*battle)(void), void *(*find_entry)(void *list, const char *name)) {
  battle_entry = battle;
  robot_find_entry = find_entry;
}

extern "C" void *func_A22668(void *list, const char *name) {
  if (pc_ovl_current == 12 && robot_find_entry) return robot_find_entry(list, name);
  if (pc_ovl_current != 12 && battle_entry) return (void *)(intptr_t)battle_entry();
  if (missing_entry_reports < 3) {
    ++missing_entry_reports;
    pc_log("func_A22668: the game registered no %s entry", pc_ovl_current == 12 ? "robot game" : "battle");
  }
  return nullptr;
}

extern "C" void *func_00A0A5F0(void) {
  pc_log("call to missing overlay code func_00A0A5F0 (ov01:0xa0a5f0)");
  return nullptr;
}

extern "C" s32 func_00A103C8(void *a, void *b) {
  (void)a;
  (void)b;
  pc_log("call to missing overlay code func_00A103C8 (ov01:0xa103c8)");
  return 0;
}
