// Files written whole or not at all: the bytes go to a hidden part file
// beside the file (".NAME.part") that is renamed over it once all are
// written, so a reader, a crash or an exit in the middle never meets half a
// file under its name, and an older file stays until the new one is whole.
#pragma once
#include <cstddef>
#include <cstdio>

struct PcWholeFile {
  FILE *f;
  const char *path;
  char part[1700];
};

// Opens the part file for `path`; null with errno set when it cannot be
// (ENAMETOOLONG when the part's name does not fit).
FILE *pc_whole_open(const char *path, PcWholeFile *w);
// Ends the writing: renamed when every write succeeded (after fsync when
// `sync`), else the part is removed. 0, or the errno of the failure.
int pc_whole_close(PcWholeFile *w, bool sync = false);
// The two in one for bytes at hand.
int pc_whole_write(const char *path, const void *bytes, size_t n, bool sync = false);
// A binary PPM ("P6\n%d %d\n255\n", then width x height RGB bytes), whole.
int pc_whole_write_ppm(const char *path, const unsigned char *rgb, int width, int height);
