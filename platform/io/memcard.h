// Memory card 1 as a folder on the local disk: the console's memory-card
// library (platform/console/memcard.h) answered from host files.
#pragma once
#include "platform/console/memcard.h"
#include "platform/console/saves.h"
#include "platform/console/types.h"
#include "platform/io/save_folders.h"

extern "C" {
// The memory card 1 folder, created with its parents on first use.
const char *pc_mc_root(void);
// The theatre's progress registers here to hear the folder name of every
// game save written through the card and closed in place (null: a
// stand-in that only notes the call).
void pc_mc_set_save_closed(void (*fn)(const char *slot));
}
