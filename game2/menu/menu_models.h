// The main menu's models and destination images, read from the disc when
// the menu opens.
#pragma once
#include "platform/console/types.h"

extern "C" {
// A skill model's file has come in.
void menuSkillModelReadDone(s32 slot);
// Forgets the models read into the read service's sub-buffer.
void menuSkillModelTailReset(void);
// Forgets every model read into the read service's arena.
void menuSkillModelReset(void);
// A destination image has come in: decode it.
void menuOxaImageDecode(s32 slot);
}
