// The user's disc image: where it is, ISO 9660 lookup (dual-layer images
// included) and sector reads. The console CD calls (cdvd.h) sit on this.
// A program of two discs (pc_variant.two_discs) has an image per disc and a
// current disc that only the game's request changes; everything here then
// works on the current disc's image.
#pragma once
#include "platform/console/disc.h"
#include "platform/console/types.h"
#include "platform/core/iso9660.h"

enum : u32 { PC_ISO_SECTOR = ISO_SECTOR_BYTES };

extern "C" {
// The image's open file: -2 until first needed, -1 when it could not be
// opened (then not tried again until the disc changes).
extern int pc_iso_fd;
// The current disc, 1 or 2 (always 1 for a program of one disc).
extern int pc_cd_disc;
// Set by a disc switch, cleared when the game asks for the tray (sceCdTrayReq).
extern int pc_tray_changed;

// ZORV_ISO when set and not empty, else "game/disc.iso". With two discs:
// for disc 2 ZORV_ISO2, else "game/disc2.iso"; for disc 1 ZORV_ISO, else
// "game/disc1.iso" when that file is readable, else "game/disc.iso".
const char *pc_iso_path(void);
// The variable that names the current disc's image: "ZORV_ISO", "ZORV_ISO2".
const char *pc_iso_variable(void);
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

// The sectors a read of `count` takes: a program of two discs takes the
// count's low 24 bits, as the console drive's read command does.
u32 pc_iso_read_sectors(u32 count);
// Reads pc_iso_read_sectors(count) sectors from sector `lbn` of the image
// into `buffer`. Returns the bytes read; whatever could not be read is
// zero-filled, so a caller never sees stale memory.
u64 pc_iso_read(u32 lbn, u32 count, void *buffer);
// The image's length in bytes; 0 without an image.
u64 pc_iso_size(void);

// Closes the image and forgets a failed open, so the next use opens
// pc_iso_path() again (tests switch images this way).
void pc_iso_reset(void);
// The same, by the name of the two-disc reader. The game's disc change,
// pc_cd_request_disc, is declared with what the PC adds for game code.
extern "C" void pc_cd_reopen(void);
