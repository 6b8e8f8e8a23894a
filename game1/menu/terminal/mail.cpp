#include "game1/menu/terminal/mail.h"

#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/save_data.h"
#include "game1/menu/terminal/oxa_main.h"
#include "platform/console/services.h"

namespace {
constexpr s32 OVERLAY_FIELD = 1, OVERLAY_TERMINAL = 2;
}

extern "C" {

void OxaMailMain(s32 entry) {
  OxaSpecialInit();
  zglCdLoadOverlay(OVERLAY_TERMINAL);
  zglSleep();
  OxaMain2(entry);
  zglSleep();
  zglCdLoadOverlay(OVERLAY_FIELD);
  zglSleep();
  OxaSpecialSet();
}

void OxaMailBoxSet(s32 mail) {
  if (mail < 0 || (u32)mail >= SAVE_MAILS) {
    pc_log("terminal: mail %d does not exist; not delivered", mail);
    return;
  }
  for (u8 &e : SaveData.mailBox) {
    if (e != 255) continue;
    e = (u8)mail;
    return;
  }
}

u8 *OxaMailDataGet(s32 mail) {
  if (mail < 0 || (u32)mail >= SAVE_MAILS) {
    pc_log("terminal: mail %d does not exist", mail);
    return nullptr;
  }
  return SaveData.mail[mail];
}

// Until the Mail section lands it goes straight back.
void OxaMail(s32) {
  PC_STUB("terminal", "OxaMail");
  OxaChangeTopLevel(OXA_TOP);
}

u8 *OxaMailHeaderCreate(u8 *work) {
  PC_STUB("terminal", "OxaMailHeaderCreate");
  return work;
}

}  // extern "C"
