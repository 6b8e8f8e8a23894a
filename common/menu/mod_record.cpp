#include "common/menu/mod_record.h"

#include "platform/console/display.h"

namespace {

struct ModRecord {
  s32 pendingAction = ZMOD_ACTION_NONE;
  void (*frame_end)(void) = nullptr;
  void (*quit)(void) = nullptr;  // tests only
};
ModRecord mr;

}  // namespace

void zmod_record_bind(void (*frame_end)(void)) { mr.frame_end = frame_end; }

void zmod_record_reset_for_tests(void (*quit)(void)) {
  mr.pendingAction = ZMOD_ACTION_NONE;
  mr.quit = quit;
}

extern "C" {

void zmodRequestAction(s32 action) { mr.pendingAction = action; }
s32 zmodPendingAction(void) { return mr.pendingAction; }

s32 zmodTakeAction(void) {
  const s32 a = mr.pendingAction;
  mr.pendingAction = ZMOD_ACTION_NONE;
  return a;
}

void zmodQuitGame(void) {
  if (mr.quit) {
    mr.quit();
    return;
  }
  pc_request_quit();
  // The platform ends the program from its own thread; frames go on until then.
  for (;;)
    if (mr.frame_end) mr.frame_end();
}
}
