/*
 * Writes go through stdio to a part file, and the close settles the outcome: the stream remembers
 * a failed write, so callers need not check each one.
 */
#include "platform/core/whole_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

FILE *pc_whole_open(const char *path, PcWholeFile *w) {
  w->f = nullptr;
  // Kept as a pointer: the caller's string must last until pc_whole_close.
  w->path = path;
  const char *slash = strrchr(path, '/');
  const int dir_len = slash ? (int)(slash - path + 1) : 0;
  // For "saves/a.bin" dir_len is 6 and the part is "saves/.a.bin.part".
  const int n = snprintf(w->part, sizeof w->part, "%.*s.%s.part", dir_len, path, path + dir_len);
  if (n < 0 || (size_t)n >= sizeof w->part) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  w->f = fopen(w->part, "wb");
  return w->f;
}

int pc_whole_close(PcWholeFile *w, bool sync) {
  if (!w->f) return EBADF;
  int err = ferror(w->f) ? (errno ? errno : EIO) : 0;
  if (!err && fflush(w->f) != 0) err = errno ? errno : EIO;
  if (!err && sync && fsync(fileno(w->f)) != 0) err = errno ? errno : EIO;
  // Closed even after an error, to release the stream; the first error is the one returned.
  if (fclose(w->f) != 0 && !err) err = errno ? errno : EIO;
  w->f = nullptr;
  if (!err && rename(w->part, w->path) != 0) err = errno ? errno : EIO;
  if (err) unlink(w->part);
  return err;
}

int pc_whole_write(const char *path, const void *bytes, size_t n, bool sync) {
  PcWholeFile w;
  if (!pc_whole_open(path, &w)) return errno ? errno : EIO;
  // A short write sets the stream's error, which the close reports.
  if (n) fwrite(bytes, 1, n, w.f);
  return pc_whole_close(&w, sync);
}

int pc_whole_write_ppm(const char *path, const unsigned char *rgb, int width, int height) {
  PcWholeFile w;
  if (!pc_whole_open(path, &w)) return errno ? errno : EIO;
  fprintf(w.f, "P6\n%d %d\n255\n", width, height);
  // The cast comes first so the product is computed in size_t, not int.
  fwrite(rgb, 1, (size_t)width * height * 3, w.f);
  return pc_whole_close(&w);
}
