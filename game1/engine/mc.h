// The engine's memory-card requests: a ring of 8 served one step a frame
// by zglMcMain, port polls between them, and two synchronous whole-file
// calls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/engine/mc_core.h"
#include "platform/console/types.h"

constexpr u32 ZGL_MC_RING = 8;
constexpr u32 ZGL_MC_NAME = 108;

// Request types.
enum : u16 {
  ZGL_MC_NONE = 0,
  ZGL_MC_INFO = 1,
  ZGL_MC_EXIST = 2,       // slot -1: the folder listing
  ZGL_MC_EXIST_NAME = 3,
  ZGL_MC_LOAD = 4,
  ZGL_MC_LOAD_NAME = 5,
  ZGL_MC_SAVE = 6,
  ZGL_MC_SAVE_NAME = 7,
  ZGL_MC_CREATE = 8,      // the slot's folder and its two icon files
  ZGL_MC_FORMAT = 9,
  ZGL_MC_UNFORMAT = 10,
};

struct sMcRequest {
  u16 port;
  u16 type;
  s32 *result;
  s32 slot;
  u32 data;
  s32 length;
  char name[ZGL_MC_NAME];
};
static_assert(sizeof(sMcRequest) == 128);
static_assert(offsetof(sMcRequest, result) == 4);
static_assert(offsetof(sMcRequest, slot) == 8);
static_assert(offsetof(sMcRequest, name) == 20);

// What a caller gives zglMcRequest.
struct sMcArgs {
  s32 slot;
  const char *name;
  void *data;
  s32 length;
};

struct sMcWork {
  ZglMcCore core;  // sub-state S (0-6), step, the port polled next, the card word
  char path[160];
  char title[36];  // Shift JIS, 16 characters and a terminator
  sMcRequest request;
};

extern "C" {
extern sMcRequest queue[ZGL_MC_RING];
extern u8 queue_top, queue_end;
extern sMcWork pc_mc_workspace;

void zglMcInitial(void);
void zglMcReset(void);
// 0 when queued; -1 (also in the result word) when refused. A load or save
// ends with the bytes it moved in the result word, a failure with the error.
s32 zglMcRequest(s32 port, s32 type, const sMcArgs *args, s32 *result);
// ZGL_MC_BUSY while serving, else the card-state word. Once a frame.
s32 zglMcMain(void);
u32 zglMcGetState(void);
// The save folder path of `slot` (negative: a pattern) and `kind` (-1 the
// folder, 0 the data file, 1 "icon.sys", 2 "zorvanel.ico", any other value
// the address of a name inside the folder) in the work area.
const char *zglMcSetFullPath(s32 slot, intptr_t kind);
// The icon title from EUC-JP title and map name; bytes written.
s32 zglMcSetMapName(const char *title, const char *map);
// Slot + 1 as two full-width digits in the title of an icon.sys record.
void zglMcWriteMapName(u8 *icon_sys, s32 slot);
}
