#include "game2/field/enepc_natives.h"

#include "game2/field/enemy_sense.h"
#include "game2/field/uwamono.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

// "Encount" (key, value): a key naming no object is a battle without an
// enemy, the value its battle flags.
s32 enepc_encount(SbThread *t, s32 *) {
  if (VM_PLUGIN_CNT_GET(t) != 2) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  const s32 object = uwamonoFindIndexByKey(vmArgGet(t, 1));
  Check_Encount(object, 1, vmArgGet(t, 2));
  return 0;
}

}  // namespace

extern "C" {

const SbNativeMethod enepcNativeTable[] = {{"Encount", enepc_encount}, {nullptr, nullptr}};

void enepcRegisterNatives(void) { sbNativeOwnerAdd("enepc", enepcNativeTable); }

}  // extern "C"
