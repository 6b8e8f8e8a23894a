// The second program's disc beside the shared CD calls: the sector reader
// its sound and movie services use, and the names of the current disc's
// files by their first sectors (the ISO 9660 tree and the game's archives
// "ZORVANEL.*"), by which those services find replacement files for what
// the game names by sector number.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Reads `count` (its low 24 bits) sectors from `sector` of the current
// disc: the count, or -1 when not all of them could be read (the rest of
// the buffer is then zeros).
int pc_ph2_disc_read(u32 sector, u32 count, void *buffer);

// The name of the file beginning exactly at `sector` of the current disc,
// folders joined by '\' ("IOP\KORGIVAG.IRX", "FOLDER\SUB\NAME.EXT"), or null
// (a sector inside a file, or no file there). The table is built at the
// first look-up on each disc; the text stays valid until the table after
// the next is built.
const char *pc_ph2_disc_name(u32 sector);
}

// Tests: forgets the table (the next look-up builds it again); and makes
// every growth of the table past its first rows fail, as an exhausted heap
// would.
void pc_ph2_disc_names_reset(void);
void pc_ph2_disc_names_fail_growth_for_tests(bool on);
