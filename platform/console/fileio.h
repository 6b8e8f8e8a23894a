// The console's file calls on device names ("cdrom0:", "host0:") as game
// code calls them, answered with host files: disc files from the folder of
// extracted disc files, host files from the working directory. The
// hard-disk calls are stubs.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Console open flags.
enum : s32 {
  PC_IO_ACCESS = 0x003,  // 1 read, 2 write, 3 read and write
  PC_IO_WRITE = 0x002,
  PC_IO_RDWR = 0x003,
  PC_IO_APPEND = 0x100,
  PC_IO_CREAT = 0x200,
  PC_IO_TRUNC = 0x400,
};

constexpr size_t PC_IO_PATH_MAX = 1024;  // host paths: at most 1,023 characters

extern "C" {
s32 sceOpen(const char *name, s32 flags);
s32 sceClose(s32 fd);
s32 sceRead(s32 fd, void *buf, s32 size);
s32 sceWrite(s32 fd, const void *buf, s32 size);
s32 sceLseek(s32 fd, s32 offset, s32 whence);
s32 sceRemove(const char *name);
s32 sceMkdir(const char *name, s32 mode);

s32 sceDopen(const char *name);
s32 sceDread(s32 fd, void *entry);
s32 sceDclose(s32 fd);
s32 sceGetstat(const char *name, void *stat);
s32 sceChstat(const char *name, void *stat, u32 mask);
s32 sceMount(const char *device, const char *blockdev, s32 flags, const char *args, s32 len);
s32 sceUmount(const char *device);
s32 sceFormat(const char *device, const char *blockdev, void *args, s32 len);
s32 sceDevctl(const char *device, s32 cmd, void *args, u32 arglen, void *buf, u32 buflen);
s32 sceIoctl2(s32 fd, s32 cmd, void *args, u32 arglen, void *buf, u32 buflen);
s32 sceFsReset(void);
}
