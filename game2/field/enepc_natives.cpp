#include "game2/field/enepc_natives.h"

#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/script/sb_thread.h"
#include "platform/console/log.h"

namespace {

constexpr u32 BATTLE_SEEN = 1;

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

void Check_Encount(s32 object, s32, s32 value) {
  if (object >= 0) {
    PC_STUB("field", "Check_Encount: no enemy records yet: an enemy's encounter starts no battle");
    return;
  }
  gameWork.battleObject = -1;
  gameWork.battleSeen |= BATTLE_SEEN;
  gameWork.battleFlags = (u32)value;
  gameWork.monsterSet = 0;
  gameWork.battleRequest = 0;
}

}  // extern "C"
