// Disc pieces: parts of the console program the build does not carry
// (microprogram packets, a DMA chain, small values), read at start-up from
// the boot file on the user's own disc image and checked against digests.
#pragma once
#include <cstddef>

#include "platform/console/program.h"
#include "platform/console/types.h"

// A synthetic disc's own tables file in its root, a name no release disc
// has (platform/io/test_tables.cpp reads its rows; the fill its pieces'
// places), and the most of it either reads.
constexpr char PC_DISC_ROWS_FILE[] = "ZORVTEST.TBL";
constexpr u32 PC_DISC_ROWS_MAX = 256 * 1024;

extern "C" {
// Root-directory lookup in the first volume. Set *sector to -1 first.
// 1 found (sector and size set), 0 not found.
int pc_rf_find(int fd, const char *name, s32 *sector, u32 *size);
u32 pc_rf_le32(const u8 *p);
// 1 when the sector (2,048 bytes) is an ISO 9660 volume descriptor.
int pc_rf_volume_descriptor(const u8 *sector);
// 1 when the image holds an ISO 9660 volume descriptor where the first
// volume's stands.
int pc_rf_is_iso(int fd);
// The published FNV-1a 64-bit hash.
u64 pc_rf_fnv(const void *bytes, u32 length);
// Opens a disc image for reading without waiting on it: a regular file that
// is not empty, or a block device. Else -1, errno set for a failed open (0
// for the others), and `why` (why_size bytes) the reason as a user reads it.
int pc_disc_image_open(const char *path, char *why, size_t why_size);
// Prints the three-line failure (image path, or null for none) and exits 3.
[[noreturn]] void pc_rf_fail(const char *path, const char *message);
}
