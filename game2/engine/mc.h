// The second game's memory-card requests: a queue of 16 served one card
// call a step by zglMcMain, port polls between them; the save folders
// "/BASLUS-97205Zorv2" + two digits with the save file, "/icon.sys", three
// icons and a filler; listings, scans of the saves, and a scan of the first
// game's saves for the option screen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/engine/mc_core.h"
#include "platform/console/types.h"

struct sZglDate;

constexpr u32 ZGL_MC_QUEUE = 16;
constexpr u32 ZGL_MC_ICON_SYS = 964;
// The icons and the filler of a save folder together.
constexpr u32 ZGL_MC_ICON_ROOM = 271360;
// Scan buffer: where the read data go, and how much of a first-game save
// the scan for the option screen reads.
constexpr u32 ZGL_MC_SCAN_DATA = 8192;
constexpr u32 ZGL_MC_FIRST_GAME_READ = 91056;

// Request types.
enum : s16 {
  ZGL_MC_NONE = 0,
  ZGL_MC_INFO = 1,     // the free space into the result word
  ZGL_MC_TEST = 2,     // a0 -1: list the save folders; else open the slot's save
  ZGL_MC_SCAN = 3,     // list, then read every save through the callback
  ZGL_MC_READ = 4,
  ZGL_MC_WRITE = 5,    // the save file, then "/icon.sys"
  ZGL_MC_CREATE = 6,   // the folder, its icons and the filler
  ZGL_MC_FORMAT = 7,
  ZGL_MC_FIRST_GAME = 8,  // digests of the first game's saves
  ZGL_MC_UNFORMAT = 9,
};

// Scan buffer bytes.
enum : u32 {
  ZGL_MC_NEWEST = 100,   // the number of the newest folder
  ZGL_MC_LISTING = 101,  // 1 listed, 2 scan finished
  ZGL_MC_HAS_ICON = 102, // the folder scanned holds a 964-byte "icon.sys"
};

// A scan's callback: (number or state, buffer) -> the next number to read
// (negative: keep).
typedef s32 (*ZglMcScanCallback)(s32 number, void *buffer);

struct zglMcEntry {
  s16 port;
  s16 type;
  s32 *result;
  s32 a0;  // slot, or -1
  u32 a1;  // buffer
  s32 a2;  // length
  u32 a3;  // callback
};
static_assert(sizeof(zglMcEntry) == 24);

struct zglMcStateRecord {
  ZglMcCore core;  // op, step, pollPort, cardStatus, fd, cardType, cardFormat
  s32 written;     // bytes of icons written
  u8 hint;         // the number a scan starts at
  u8 current;      // the number being scanned
  u8 kind;         // the first game's folder kind being scanned
  u8 iconSysSet;   // iconSys holds a create's icon description
  char path[96];
  zglMcEntry request;
  u8 iconSys[ZGL_MC_ICON_SYS];
};
static_assert(offsetof(zglMcStateRecord, written) == 20);
static_assert(offsetof(zglMcStateRecord, path) == 28);

extern "C" {
extern zglMcEntry zglMcQueue[ZGL_MC_QUEUE];
extern u8 zglMcQueueTop, zglMcQueueEnd;
extern zglMcStateRecord zglMcState;

// The card library, the queue emptied, and the save record cleared.
void zglMcInitial(void);
void zglMcReset(void);
// Queues a request (for types 2-6 and 8 the record's four words are a0-a3)
// and runs one step. 0; -1, also in the result word, when 15 wait already
// or the request is refused.
s32 zglMcRequest(s32 port, s32 type, const s32 *args, s32 *result);
// ZGL_MC_BUSY while serving, else the status word (port 0 low).
s32 zglMcMain(void);
u32 zglMcGetState(void);
// The card path of a slot (-2 none, -1 "*", else two digits) and a file (0
// the save file, -1 none, 1-5 "/icon.sys", "/system.ico", "/copy.ico",
// "/delete.ico", "/dummy.bin", else the address of a name) into
// zglMcState.path.
char *zglMcSetFullPath(s32 slot, intptr_t file);
char *zglMcBuildPath(const char *base, s32 slot, intptr_t file);
// The nearest number from `start` whose table byte is 1, else -1.
s32 zglMcFindNearestSlot(const u8 *table, s32 start);
// The save number (and the time) in the icon title of a save image.
void zglMcSetEntryNumbers(u8 *image, s32 number, const sZglDate *clock);
}
