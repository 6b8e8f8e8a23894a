// The user's disc image: where it is, ISO 9660 lookup (dual-layer images
// included) and sector reads. The console CD calls (cdvd.h) sit on this.
#pragma once
#include "platform/core/types.h"

enum : u32 { PC_ISO_SECTOR = 2048 };

extern "C" {
// The image's open file: -2 until first needed, -1 when it could not be
// opened (then never tried again).
extern int pc_iso_fd;

// ZORV_ISO when set and not empty, else "game/disc.iso".
const char *pc_iso_path(void);
// ZORV_GAME_DIR when set and not empty, else "game/extracted-iso".
const char *pc_game_dir(void);
// Opens pc_iso_path() read-only on first use; -1 when that failed.
int iso_fd(void);

// The first sector of layer 0 or 1; 0 when the image has no such layer.
int iso_layer_base(int layer, u32 *first_sector);
// Looks `path` up ('/' or '\' between folders, case ignored, ";1" optional)
// in the volume starting at sector `base`. Sector and size of the file; the
// 7-byte recording date when `date` is given. 1 found, 0 not.
int iso_find(u32 base, const char *path, u32 *sector, u32 *size, u8 *date);
}

// Reads `count` sectors from sector `lbn` of the image into `buffer`.
// Returns the bytes read; whatever could not be read is zero-filled, so a
// caller never sees stale memory.
u64 pc_iso_read(u32 lbn, u32 count, void *buffer);

// Closes the image and forgets a failed open, so the next use opens
// pc_iso_path() again (tests switch images this way).
void pc_iso_reset(void);
