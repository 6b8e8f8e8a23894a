// Whole-file reads bound to the area they land in, both games' disc layers
// alike: the file's size from the directory, rounded up to whole sectors,
// is held against the area before anything is read.
#pragma once
#include "platform/console/types.h"

// A program's disc calls (its callbacks are passed through untyped).
struct CdWithinCalls {
  s32 (*fileSize)(char *path);  // -1 when the file is nowhere
  s32 (*readFile)(char *path, void *dest, s32 flags, void *callback);  // negative: refused
  u32 nameMax;                  // a path's bytes with its ending zero
  s32 queueFlag;                // the flag that queues a read
  void *silentCallback;         // the selector of a synchronous read that says nothing
};

constexpr u32 CD_WITHIN_SECTOR = 2048;
enum : s32 {
  CD_WITHIN_MISSING = -1,  // not found (or its path too long); nothing read
  CD_WITHIN_TOO_BIG = -2,  // its whole sectors pass the area's end; nothing read
  CD_WITHIN_REFUSED = -3,  // the drive refused the queued read (after `before`)
  CD_WITHIN_DECLINED = -4,  // `before` declined it; nothing queued
};

inline u32 cd_within_round(u32 n) { return (n + CD_WITHIN_SECTOR - 1) & ~(CD_WITHIN_SECTOR - 1); }

// A synchronous read into `area` bytes at `dest`: its size, or
// CD_WITHIN_MISSING (also when the read fails) or CD_WITHIN_TOO_BIG.
// `file_size` (may be null) gets the size whenever the file was found.
s32 zgl_cd_read_within(const CdWithinCalls &cd, const char *path, void *dest, u32 area, s32 *file_size);
// The same read queued with `callback`: its size once queued, else one of
// CD_WITHIN_*. `before` (may be null) runs once the size fits, just before
// the read is asked (a read may start and report at once): false declines.
s32 zgl_cd_queue_within(const CdWithinCalls &cd, const char *path, void *dest, u32 area, void *callback,
                        s32 *file_size, bool (*before)(void *context, s32 size) = nullptr,
                        void *context = nullptr);
