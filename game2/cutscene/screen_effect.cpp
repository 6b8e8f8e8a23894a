#include "game2/cutscene/screen_effect.h"

#include "platform/console/log.h"

namespace {

constexpr s32 SLOTS = 3;
ScreenEffectRequest last[SLOTS];

}  // namespace

extern "C" {

// The records are not drawn yet: the request is kept for its readers.
void effectRequestToCommand(s32 slot, s32 kind, u32 depth, s32 parameter) {
  if (kind != 0) PC_STUB("effect", "effectRequestToCommand: screen effects are not drawn yet");
  if (slot >= 0 && slot < SLOTS) last[slot] = {slot, kind, depth, parameter};
}

void recordUpdatesHold(void) { PC_STUB("effect", "recordUpdatesHold"); }

}  // extern "C"

const ScreenEffectRequest *screen_effect_last_request(s32 slot) {
  return slot >= 0 && slot < SLOTS ? &last[slot] : nullptr;
}
