// The console's memory-card library as game code calls it, answered from
// memory card 1 as a folder on the local disk, one subfolder per save as on
// the card.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Console results of the card calls (handed out by sceMcSync).
enum : int {
  MC_RESULT_NO_CARD = -10,
  MC_RESULT_FAILED = -4,   // failed open or delete, or the folder exists
  MC_RESULT_MKDIR = -5,    // any other failed folder creation
};

// Command numbers sceMcSync reports.
enum : int {
  MC_CMD_GET_INFO = 1,
  MC_CMD_OPEN = 2,
  MC_CMD_CLOSE = 3,
  MC_CMD_SEEK = 4,
  MC_CMD_READ = 5,
  MC_CMD_WRITE = 6,
  MC_CMD_FLUSH = 10,
  MC_CMD_MKDIR = 11,
  MC_CMD_GET_DIR = 13,
  MC_CMD_DELETE = 15,
  MC_CMD_FORMAT = 16,
  MC_CMD_UNFORMAT = 17,
};

// sceMcOpen flags: the low two bits are the access, 0x200 creates, 0x400
// truncates.
enum : int {
  MC_ACCESS_MASK = 3,
  MC_ACCESS_WRITE = 2,
  MC_ACCESS_READ_WRITE = 3,
  MC_OPEN_CREATE = 0x200,
  MC_OPEN_TRUNC = 0x400,
};

enum : u16 {
  MC_ATTR_FOLDER = 0x8427,
  MC_ATTR_FILE = 0x8497,
};

// Save folders of the first game: this prefix and two digits; the save file
// inside carries the folder's name.
#define PC_MC_GAME1_PREFIX "BASLUS-97103Zorv"

struct McDirTime {
  u8 reserved;
  u8 second;
  u8 minute;
  u8 hour;
  u8 day;
  u8 month;  // 1-12
  u16 year;
};
static_assert(sizeof(McDirTime) == 8);

// One entry of sceMcGetDir's table, console format.
struct McDirEntry {
  McDirTime created;   // host status-change time, UTC
  McDirTime modified;  // host modification time, UTC
  u32 size;            // 0 for a folder
  u16 attr;
  u8 reserved[10];
  char name[32];
};
static_assert(sizeof(McDirEntry) == 64);
static_assert(offsetof(McDirEntry, created) == 0);
static_assert(offsetof(McDirEntry, modified) == 8);
static_assert(offsetof(McDirEntry, size) == 16);
static_assert(offsetof(McDirEntry, attr) == 20);
static_assert(offsetof(McDirEntry, reserved) == 22);
static_assert(offsetof(McDirEntry, name) == 32);

extern "C" {
// Every call but sceMcSync returns 0 and leaves its result for sceMcSync.
int sceMcInit(void);
int sceMcGetInfo(int port, int slot, int *type, int *free_clusters, int *formatted);
int sceMcOpen(int port, int slot, const char *name, int flags);
int sceMcClose(int fd);
int sceMcSeek(int fd, int offset, int origin);
int sceMcRead(int fd, void *buffer, int size);
int sceMcWrite(int fd, const void *data, int size);
int sceMcFlush(int fd);
int sceMcMkdir(int port, int slot, const char *name);
int sceMcGetDir(int port, int slot, const char *name, unsigned mode, int maximum, McDirEntry *table);
int sceMcDelete(int port, int slot, const char *name);
int sceMcFormat(int port, int slot);
int sceMcUnformat(int port, int slot);
// 1 with the last call's command and result, once; -1 when nothing is pending.
int sceMcSync(int mode, int *cmd, int *result);
}
