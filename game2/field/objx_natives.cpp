#include "game2/field/objx_natives.h"

#include "game2/field/uwamono.h"
#include "game2/field/uwamono_action.h"
#include "game2/script/sb_thread.h"

namespace {

constexpr f32 CENTI = 100.0f;

bool absent(SbThread *t, s32 i) { return vmArgTagIsZero(t, i) != 0; }

// A wrong argument count asks for the thread's jump and answers 0.
bool too_few(SbThread *t, s32 n) {
  if (VM_PLUGIN_CNT_GET(t) >= n) return false;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return true;
}

f32 centi(SbThread *t, s32 i) { return (f32)vmArgGet(t, i) / CENTI; }

// "move" (key, frames, x, y, z, motion, end flag): on the ground exactly
// when a motion is given.
s32 move(SbThread *t, s32 *) {
  if (too_few(t, 5)) return 0;
  const s32 object = absent(t, 1) ? -1 : uwamonoFindIndexByShortKey(vmArgGet(t, 1));
  if (object < 0 || object >= UWAMONO_RECORDS) return 1;
  const ZglVector to = {centi(t, 3), centi(t, 4), centi(t, 5), 1.0f};
  const bool motion = !absent(t, 6);
  uwamonoStartMove(object, &to, absent(t, 2) ? 0 : vmArgGet(t, 2), motion, motion ? vmArgGet(t, 6) : -1,
                   absent(t, 7) ? 0 : vmArgGet(t, 7));
  return 1;
}

}  // namespace

extern "C" {

// The other rows come with the rest of the field object natives.
const SbNativeMethod objxNatives[] = {
    {"move", move},
    {nullptr, nullptr},
};

void objxRegisterNatives(void) { sbNativeOwnerAdd("objx", objxNatives); }

}  // extern "C"
