// The network terminal's mails: the save record's mail box of received
// numbers and one flag record per mail, the script's entry into the Mail
// section, and the section itself.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Runs the terminal's Mail section from the field until it is closed.
void OxaMailMain(s32 entry);
// Puts a mail number 0-127 into the first free (255) entry of the mail box;
// a full box takes nothing.
void OxaMailBoxSet(s32 mail);
// The mail's two saved bytes (flags, attachment), or null for a number
// that has none.
u8 *OxaMailDataGet(s32 mail);
// The Mail section's driver, once a frame: 1 opens the newest mail, 0 the
// folder.
void OxaMail(s32 a);
// The mail header table at `work`; the end of what it took.
u8 *OxaMailHeaderCreate(u8 *work);
}
