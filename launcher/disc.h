// The launcher's reader of ISO 9660 disc images (both layers of a DVD-9
// image): which disc an image is, its folders, copies out of it, and the
// search for likely images on the user's disks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/iso9660.h"

constexpr uint32_t disc_sector = ISO_SECTOR_BYTES;

// Why disc_open refused an image.
enum DiscRefusal : int32_t {
  disc_accepted = 0,
  disc_unreadable = 1,  // cannot be opened
  disc_not_iso = 2,     // no ISO 9660 volume
  disc_other = 3,       // another disc: no boot file of the expected one
  disc_damaged = 4,     // the expected boot file is there but cut short or too short
};

struct DiscImage {
  int fd;  // read-only, close-on-exec; -1 when closed
  int32_t refusal;  // of the last disc_open
  char path[1024];
  int32_t layers;
  uint32_t base[2];         // first sector of each layer
  uint32_t root_extent[2];  // relative to the layer's base
  uint32_t root_size[2];
  uint64_t file_size;
  uint64_t bytes_read;  // everything read through disc_read since disc_open
};

struct DirRecord {
  char name[64];  // up to the ";"
  uint32_t extent;  // relative to the layer's base
  uint32_t size;
  int32_t is_dir;
};

// The disc an image is checked against (set from the game table).
extern const char *disc_expect_file;
extern const char *disc_expect_name;
extern uint32_t disc_expect_min;  // smallest boot file the game can start from; 0: any
void disc_expect(int game, int slot);

int disc_open(DiscImage *disc, const char *path, char *err, size_t err_size);
void disc_close(DiscImage *disc);
int disc_read(DiscImage *disc, uint64_t offset, void *buf, size_t len);
// One folder's records (caller frees), or -1.
int records(DiscImage *disc, uint32_t base, uint32_t extent, uint32_t size, DirRecord **out);
// size bytes from sector `extent` of the image file into `to` (through to.part).
int copy_out(DiscImage *disc, uint32_t extent, uint32_t size, const char *to);
int disc_ok_for(const char *path, char *err, size_t err_size);
// An image the user chose that is not used: its reason goes to standard
// error, beside what the screen shows.
void disc_log_refusal(const char *path, const char *reason);
void check_discs();
// Adds matching images below path to the candidates (at most 8).
void scan_dir(const char *path, int depth);
int has_iso_ext(const char *name);
