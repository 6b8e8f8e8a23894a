// Small services around the disc: the middleware's file device that the
// read service reads through, the disc check run before and after a disc
// change, program overlays by number, and a development file browser over
// a host file list.
#pragma once
#include "common/engine/cd_module.h"
#include "platform/console/types.h"

// The disc check's results besides the archives' bit set.
enum : s32 { ZGL_DISC_NONE = 0, ZGL_DISC_WRONG = -1, ZGL_DISC_TRAY = -2, ZGL_DISC_NOT_GAME = -3 };
enum : s32 { ZGL_DISC_DUAL_LAYER = 0x7F };
constexpr int ZGL_CD_OVERLAY_TRIES = 8;  // a frame apart
constexpr u32 ZGL_CD_OVERLAY_AREA = 0xA80000, ZGL_CD_OVERLAY_BYTES = 0x80000;

// The file browser's record, the caller's.
struct ZglFileSelect {
  s16 lines;  // rows shown at once
  u8 *listBuf;
  s32 listLen;
  s32 state;       // 0 reload, 1 list the current folder, 2 listed, 3 go up
  char root[256];  // the host folder whose list file is read
  char path[256];  // the current folder, "/"-separated, empty at the top
  u16 count;
  s16 first;  // first row shown
  s16 cursor;
  char *entries;  // the current folder's first entry
  void (*print)(s32 x, s32 y, const char *format, const char *text);
  s32 x, y;
};

extern "C" {
extern s32 zglCdDeviceHandle;  // 0 while the file device is not open
extern u32 loaded_overlay;     // its low byte: the overlay loaded

s32 zglCdOpenDevice(void);
// -2 tray open or not ready, -3 no game disc, -1 wrong disc, 0 no type yet,
// else the archives present (bit 0 "zorvanel.10", bit 1 ".20"; 0x7F on two
// layers).
s32 zglCdDiskCheck(void);
// 0, or the number when that overlay is loaded already; -1 when it cannot
// be loaded.
s32 zglCdLoadOverlay(s32 number);
// 0 browsing, 1 a file chosen (its path in the record's), 2 cancelled, 3 the
// current folder chosen.
s32 zglCdFileSelect(ZglFileSelect *sel);
void FileSelectSub(ZglFileSelect *sel);
void FileSelectListReload(ZglFileSelect *sel);
}

// The drive and loader calls the disc check and overlay loads make; tests
// put a double in their place.
struct ZglCdDeviceCalls {
  int (*status)(void);
  int (*disk_ready)(int mode);
  int (*disk_type)(void);
  int (*dual_info)(int *on_dual);
  int (*tray_req)(int mode, u32 *changed);
  s32 (*load_elf)(const char *path, void *elf_data);
  int (*sync_v)(int mode);
};
// Null: the platform's calls again. Forgets an accepted disc.
void zgl_cd_device_calls_for_tests(const ZglCdDeviceCalls *calls);
