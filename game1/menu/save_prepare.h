// The preparation of a save record from the field, for a card slot or an
// autosave.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Prepares SaveData for a card slot; the save screen then writes it.
void FileSaveDataPush(void);
// Writes the current game as the newest autosave; pc_autosave_write's result.
s32 FileAutoSave(void);
}
