#include "game1/script/natives/twin.h"

#include <cstring>

#include "game1/script/vm.h"
#include "platform/core/log.h"

extern "C" {

TwinWindow twinWindow[TWIN_SLOTS];

void TWSYS_init(void) {
  PC_STUB("script", "TWSYS_init");
  memset(twinWindow, 0, sizeof twinWindow);
  jvm_register_records(twinWindow, sizeof twinWindow);
}

TwinWindow *TWIN_create2(s32) {
  for (TwinWindow &w : twinWindow) {
    if (w.used) continue;
    memset(&w, 0, sizeof w);
    w.used = 1;
    jvm_register_records(twinWindow, sizeof twinWindow);
    return &w;
  }
  return nullptr;
}

void TWIN_initCF(TwinWindow *) { PC_STUB("script", "TWIN_initCF"); }
void TWIN_initScene(TwinWindow *) { PC_STUB("script", "TWIN_initScene"); }

void TWIN_dispose(TwinWindow *w) {
  if (w >= twinWindow && w < twinWindow + TWIN_SLOTS) w->used = 0;
}

}  // extern "C"
