// The cut-scene module's text log: indented, brace-structured lines
// formatted into a caller's buffer, which can go to or come back from a
// development host file, and thin wrappers of the console file calls.
#pragma once
#include "platform/console/types.h"

// The largest file read back into the buffer.
constexpr s32 MAX_OF_FILESIZE = 0x60000;
// The scratchpad the log formats into.
constexpr u32 CFE_FILE_SCRATCH = 0x70000000u, CFE_FILE_SCRATCH_BYTES = 0x4000;

extern "C" {
// The buffer set and `length` bytes of it cleared; indentation 0. The
// log's text never grows past length - 1 characters.
void cfeFileTempInit(void *buffer, s32 length);
void *cfeFileTempGet(void);
void cfeFileLogIndentSet(s32 depth);
// Adds delta, not below 0; the new depth.
s32 cfeFileLogIndentAdd(s32 delta);
void cfeFileLogWriteIndent(s32 count);
// Without a buffer nothing; else the indentation, then the text formatted
// (printf rules, cut at the scratchpad's 16 KiB). The buffer, or none.
void *cfeFileLogf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void cfeFileLogBlockBegin(void);
void cfeFileLogBlockEnd(void);
// The host-file calls: -1 in this system (their line logged).
s32 cfeFileTempWrite(const char *name);
s32 cfeFileTempRead(const char *name, void **out);
s32 cfeFileOpenWrite(const char *name);
s32 cfeFileOpenRead(const char *name);
s32 cfeFileWrite(s32 fd, const void *data, s32 length);
s32 cfeFileRead(s32 fd, void *buffer, s32 size);
s32 cfeFileClose(s32 fd);
}
