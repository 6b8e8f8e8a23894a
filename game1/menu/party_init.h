// A new game's party and save record.
#pragma once

extern "C" {
// The party record from the disc's tech and skill files, the settings, the
// terminal's first mails, the inventory, the money and the play clock.
void PartyDataInit(void);
}
