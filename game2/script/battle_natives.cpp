#include "game2/script/battle_natives.h"

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "platform/console/log.h"

extern "C" {

s32 sampFontPut(SbThread *t, s32 *) {
  const s32 n = VM_PLUGIN_CNT_GET(t);
  const char *text = n >= 3 ? vmKeyedEntryGet(t, vmArgGet(t, 3)) : nullptr;
  if (!text) {
    pc_log("samp: fontPut: no text of the library to print");
    return 1;
  }
  zglFontPrint(vmArgGet(t, 1), vmArgGet(t, 2), (u32)-1, text);
  return 1;
}

s32 sampPadRead(SbThread *t, s32 *) {
  const s32 mode = VM_PLUGIN_CNT_GET(t) >= 1 ? vmArgGet(t, 1) : 0;
  const PadPort &p = PadData[0];
  return mode == 1 ? p.pressed : mode == 2 ? p.repeat : p.buttons;
}

s32 debPut(SbThread *, s32 *) { return 1; }

const SbNativeMethod sampNativeTable[SAMP_NATIVES + 1] = {
    {"fontPut", sampFontPut}, {"padRead", sampPadRead}, {nullptr, nullptr}};
const SbNativeMethod debNativeTable[DEB_NATIVES + 1] = {{"put", debPut}, {nullptr, nullptr}};

void runtimeInitState(void) {
  PC_STUB("bat", "runtimeInitState: the battle script state comes with the battle natives");
  sbNativeOwnerAdd("samp", sampNativeTable);
  sbNativeOwnerAdd("deb", debNativeTable);
}

}  // extern "C"
