#include "game1/menu/terminal/mail.h"

#include "game1/menu/save_data.h"
#include "platform/console/services.h"

extern "C" {
void OxaMailMain(s32) { PC_STUB("terminal", "OxaMailMain"); }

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
}
