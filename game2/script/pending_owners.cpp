#include "game2/script/pending_owners.h"

#include "game2/field/game_work.h"
#include "game2/field/map.h"
#include "game2/script/sb_native.h"
#include "platform/console/log.h"

namespace {

const SbNativeMethod kNone[] = {{nullptr, nullptr}};

// The scene jump at once (the transition frames and the player's part
// come with the runtime owner): scene, entry (-1 keeps it).
s32 runtime_jump_cf(SbThread *t, s32 *) {
  PC_STUB("sb", "jumpCF: the next scene at once, no transition");
  const s32 n = VM_PLUGIN_CNT_GET(t);
  if (n < 2) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  gameWork.nextSceneId = vmArgGet(t, 1);
  const s32 entry = vmArgGet(t, 2);
  if (entry != -1) gameWork.entryPoint = entry;
  pc_log("sb: jumpCF: next scene %d, entry %d", (int)gameWork.nextSceneId, (int)entry);
  return 0;
}
// The scene's map: map id.
s32 runtime_map_change(SbThread *t, s32 *) {
  if (VM_PLUGIN_CNT_GET(t) != 1) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  mapResourceSwitch(vmArgGet(t, 1), 1);
  return 0;
}
const SbNativeMethod kRuntime[] = {
    {"jumpCF", runtime_jump_cf}, {"mapChange", runtime_map_change}, {nullptr, nullptr}};

}  // namespace

extern "C" {

s32 uwamonoEventIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0};

void objxRegisterNatives(void) { sbNativeOwnerAdd("objx", kNone); }
void runtimeRegisterNatives(void) { sbNativeOwnerAdd("runtime", kRuntime); }
void ladderRegisterNatives(void) { sbNativeOwnerAdd("ladder", kNone); }
// Least form until the runtime owner's transitions: the scene at once.
void uwamonoSetTransition(s32, s32 scene, s32 code, s32) {
  PC_STUB("sb", "uwamonoSetTransition: the next scene at once, no transition");
  pc_log("sb: transition to scene %d, code %d", (int)scene, (int)code);
  if (scene >= 0) gameWork.nextSceneId = scene;
}
void uwamonoRegisterNatives(void) { sbNativeOwnerAdd("uwamono", kNone); }

void scriptRegisterNatives(void) {
  sbNativeOwnerAdd("talk", kNone);
  sbNativeOwnerAdd("g2path", kNone);
  sbNativeOwnerAdd("seg", kNone);
}

void runtimeInitState(void) {
  sbNativeOwnerAdd("samp", kNone);
  sbNativeOwnerAdd("deb", kNone);
}

void batRegisterNatives(void) { sbNativeOwnerAdd("bat", kNone); }

}  // extern "C"
