// Disc access of the engine: the archive directories and file positions,
// module and overlay loads, the disc check, the read queue with its
// callbacks, and the CD control thread that advances queued reads.
#pragma once
#include <cstddef>

#include "common/engine/cd_module.h"
#include "common/engine/cd_within.h"
#include "platform/console/types.h"

// Told of each stage of a read: (event, value); the result is ignored.
typedef s32 (*ZglCdCallback)(s32 event, s32 value);

// Callback events (value in brackets).
enum : s32 {
  ZGL_CD_EV_LOOKUP = 0,  // a lookup starts (the name's address)
  ZGL_CD_EV_START = 1,   // the read starts (its size in whole sectors)
  ZGL_CD_EV_SYNC = 2,    // synchronous progress (disc: read position; host: bytes so far)
  ZGL_CD_EV_ASYNC = 3,   // asynchronous progress (disc: read position; host: file position)
  ZGL_CD_EV_DONE = 4,    // finished (synchronous 0, asynchronous the requests waiting; -1 failed)
  ZGL_CD_EV_RETRY = -2,  // a disc read failed and is tried again (the drive's error)
};

// Read flags.
enum : s32 {
  ZGL_CD_ASYNC = 1,        // queued or advanced by the CD control thread
  ZGL_CD_KEEP_PACKED = 2,  // synchronous only: packed data stay as stored
};

// Source kinds of a file and of an archive record.
enum : u8 {
  ZGL_CD_DISC = 0,
  ZGL_CD_HOST = 1,
  ZGL_CD_HDD = 2,
  ZGL_CD_ABSENT = 255,
};

// States of the read layer.
enum : s8 {
  ZGL_CD_IDLE = 0,
  ZGL_CD_SYNC_READ = 1,
  ZGL_CD_ASYNC_READ = 2,
  ZGL_CD_STREAM = 3,
};

constexpr u32 ZGL_CD_SECTOR = 2048;
// The bytes a read of `bytes` fills: reads fill whole sectors.
inline u32 zgl_cd_round(u32 bytes) { return (bytes + ZGL_CD_SECTOR - 1) & ~(ZGL_CD_SECTOR - 1); }
constexpr u32 ZGL_CD_SLOTS = 32;
constexpr u32 ZGL_CD_NAME_MAX = 112;  // a request's name with its NUL

// Where a file lies. The first 32 bytes are the drive's search record.
struct sCdFilePos {
  u32 sector;  // disc: absolute sector; host or HDD: the sector within the file
  u32 size;    // stored bytes
  char name[16];
  u8 date[8];
  u8 kind;    // ZGL_CD_DISC, _HOST, _HDD
  u8 packed;  // non-zero: may be ARX data and goes through the unpacker
  u8 spare[2];
  s32 handle;    // host and HDD files: open, at the file's data
  u32 unpacked;  // bytes in memory
};
static_assert(sizeof(sCdFilePos) == 44);
static_assert(offsetof(sCdFilePos, kind) == 32);
static_assert(offsetof(sCdFilePos, handle) == 36);

// One of the four archive files, and its last hit.
struct sArcRecord {
  u8 kind;    // ZGL_CD_ABSENT, ZGL_CD_DISC or ZGL_CD_HDD
  u8 packed;  // of the last hit
  u8 spare[2];
  u8 *dir;  // the directory as read
  u32 first_sector;
  u32 offset;  // the last hit: sectors from the archive's start, stored and unpacked size
  u32 size;
  u32 unpacked;
};
static_assert(sizeof(sArcRecord) == 24);

// A request waiting in the ring.
struct sCdRequest {
  void *dest;
  s32 offset;  // bytes into the file, a multiple of 2,048
  s32 length;  // > 0: replaces the stored size
  ZglCdCallback callback;
  char name[ZGL_CD_NAME_MAX];
};
static_assert(sizeof(sCdRequest) == 128);

// The CD work record.
struct sCdWork {
  s32 handle;  // host or HDD file being read, -1 when none
  u8 *write_ptr;
  s32 remaining;
  u8 kind;
  u8 spare[3];
  ZglCdCallback callback;
  u8 checked;  // the disc check's result holds until the tray opens
  u8 spare2[3];
  s32 arc_mask;  // the disc check's result
  u8 *read_pos;
  u8 *dest;
  u32 rounded;  // the read's size in whole sectors
  s8 state;     // ZGL_CD_IDLE ...
  u8 spindle;
  u8 layer;  // for file searches
  u8 dual;
  u8 power_off;
  u8 q_read;
  u8 q_write;
  u8 spare3;
  sCdRequest slot[ZGL_CD_SLOTS];
};
static_assert(sizeof(sCdWork) == 48 + ZGL_CD_SLOTS * sizeof(sCdRequest));

// The debug file selector over a host list of paths (folders end in '/').
struct sCdFileSelect {
  s16 x, y;    // where it prints
  s16 rows;    // entries shown at once
  s16 cursor;  // the entry under the cursor
  s16 top;     // the first entry shown
  s16 lines;   // lines of the list: 0 before the first call, -1 when it cannot be read
  void (*print)(s32 x, s32 y, const char *format, ...);
  const char *base;  // the list is this path + ".filelist"
  char *buffer;      // room for the list
  u32 buffer_size;
  char path[256];  // the current folder; the chosen file once a file is chosen
};

extern "C" {
extern sCdWork LW;
extern sArcRecord ArcHeader[4];
extern char system_cnf[80];

s32 zglCdDefaultCallback(s32 event, s32 value);
s32 zglCdDummyCallback(s32 event, s32 value);

// The position of `name` ('/' turned into '\' in place unless it begins with
// one), or null. A host or HDD file is left open in the position.
sCdFilePos *zglCdGetFilePos(sCdFilePos *pos, char *name, ZglCdCallback cb);
s32 zglCdGetFileData(char *name, sCdFilePos *pos);
// The unpacked size, or -1 when not found.
s32 zglCdGetFileSize(char *name);

void zglCdInitial(void);
s32 zglCdArcInit(void);
s32 zglCdArcCheck(void);
// -2 tray open, -3 not ready, 0 no disc, -1 not a game DVD, else the mask of
// archives present (1 "zorvanel.10", 2 ".20", 4 ".30"; 0x7F on two layers).
s32 zglCdDiskCheck(void);
// Overlay n from "OVnn.OVL": n when it is the loaded one already.
s32 zglCdLoadOverlay(s32 n);
// 0 browsing, 1 a file chosen (in the selector's path), 2 cancelled.
s32 zglCdFileSelect(sCdFileSelect *sel);

// Callback selectors: 0 the current, 1 the dummy, 2 the default, else the
// function. Results: queued 0; started asynchronously, the unpacked size;
// synchronous, the unpacked size rounded up to whole sectors; -3 busy; -1
// not found or refused.
s32 zglCdReadFilePart(char *name, void *dest, s32 flags, ZglCdCallback cb, s32 offset, s32 length);
s32 zglCdReadFile(char *name, void *dest, s32 flags, ZglCdCallback cb);
// Unpacks the ARX image `src` into `dest` in this program's memory (see
// zgl_arx_extract): the unpacked size, or -1.
s32 zglArxExtract(void *dest, const void *src);
s32 zglCdSync(void);
void zglCdReadCancel(void);
// 0 the default, 1 the dummy, -1 only asks; the previous callback.
ZglCdCallback zglCdSetCallback(ZglCdCallback sel);
void zglCdReset(void);

// The CD control thread's entry (row 1 of the system thread table).
void zglCdControlThread(void *arg);
// The drive's power-off callback.
void zglCdPowerOffCB(void *arg);
}

// This program's disc calls for the shared bound reads.
const CdWithinCalls &zgl_cd_within_calls();
// A whole file read synchronously (silent callback) into an area of `area`
// bytes: its size; -1 when it is missing or cannot be read; -2, with nothing
// read, when its whole sectors would pass the area's end. `file_size` (may
// be null) gets the size whenever the file was found.
inline s32 zgl_cd_read_within(const char *path, void *dest, u32 area, s32 *file_size = nullptr) {
  return zgl_cd_read_within(zgl_cd_within_calls(), path, dest, area, file_size);
}
// One turn of the CD control thread (tests run turns without the thread).
void zgl_cd_turn(void);
// Tests: ZORV_PC_CDQ_OLD is looked up again on its next use.
void zgl_cd_forget_env_for_tests(void);
// Selector values as callbacks.
inline ZglCdCallback zgl_cd_selector(uintptr_t v) { return (ZglCdCallback)v; }
