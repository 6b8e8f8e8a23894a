// The network terminal's mails as the save record keeps them: the mail box
// of received numbers and one flag record per mail. The mail screen itself
// comes with the terminal.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Runs the terminal's mail screen from the field until it is closed.
void OxaMailMain(s32 entry);
// Puts a mail number 0-127 into the first free (255) entry of the mail box;
// a full box takes nothing.
void OxaMailBoxSet(s32 mail);
// The mail's two saved bytes (flags, attachment), or null for a number
// that has none.
u8 *OxaMailDataGet(s32 mail);
}
