// The console's CD/DVD library as game code calls it, answered from the
// disc image: reads are synchronous and every status call reports an idle,
// ready drive.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// The file record of the search calls: only sector and size are written.
struct cdvd_file {
  u32 lsn;
  u32 size;
  char name[16];
  u8 date[8];
};
static_assert(sizeof(cdvd_file) == 32);
static_assert(offsetof(cdvd_file, size) == 4);
static_assert(offsetof(cdvd_file, name) == 8);
static_assert(offsetof(cdvd_file, date) == 24);

// Read mode of sceCdRead and the stream (ignored: the image never fails a retry).
struct cdvd_read_mode {
  u8 trycount;
  u8 spindlctrl;
  u8 datapattern;
  u8 pad;
};
static_assert(sizeof(cdvd_read_mode) == 4);

// The drive's clock: status, then second .. year in binary-coded decimal.
struct cdvd_clock {
  u8 stat;
  u8 second;
  u8 minute;
  u8 hour;
  u8 pad;
  u8 day;
  u8 month;
  u8 year;
};
static_assert(sizeof(cdvd_clock) == 8);
static_assert(offsetof(cdvd_clock, hour) == 3);
static_assert(offsetof(cdvd_clock, day) == 5);
static_assert(offsetof(cdvd_clock, year) == 7);

enum : int {
  CDVD_READY = 2,      // sceCdDiskReady: the drive is ready
  CDVD_TYPE_DVD = 20,  // sceCdGetDiskType: a DVD
  CDVD_ERR_READ = 0x30,  // sceCdGetError after a read that came back short
};

extern "C" {
int sceCdInit(int mode);
int sceCdMmode(int media);
int sceCdDiskReady(int mode);
int sceCdGetDiskType(void);
int sceCdGetError(void);
int sceCdStatus(void);
int sceCdSync(int mode);
int sceCdBreak(void);
int sceCdPause(void);
u32 sceCdGetReadPos(void);
int sceCdPowerOff(int *status);
void *sceCdPOffCallback(void (*func)(void *), void *arg);

int sceCdSearchFile(cdvd_file *file, const char *path);
int sceCdLayerSearchFile(cdvd_file *file, const char *path, int layer);
int sceCdReadDvdDualInfo(int *on_dual);
int sceCdRead(u32 lbn, u32 sectors, void *buffer, cdvd_read_mode *mode);
int sceCdReadClock(cdvd_clock *clock);
// `changed` (may be null) gets 1 once after each disc switch, else 0; the
// mode (open, close or ask) is not used. Result 1.
int sceCdTrayReq(int mode, u32 *changed);

int sceCdStInit(u32 bufmax, u32 bankmax, void *buffer);
int sceCdStStart(u32 lbn, cdvd_read_mode *mode);
int sceCdStRead(u32 sectors, u32 *buffer, u32 mode, u32 *error);
int sceCdStSeek(u32 lbn);
int sceCdStStat(void);
int sceCdStStop(void);
}
