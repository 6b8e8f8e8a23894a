// The field's script debug menu and its tool tasks: run a script file from
// the development host, change map, the script machine's debug switches,
// the debug viewer, the light editor with its file dialog, heap usage, the
// wind editor; and the event monitor of the running script thread and of
// one actor or map unit.
#pragma once
#include <cstddef>

#include "game1/actors/wind.h"
#include "game1/engine/cd.h"
#include "platform/console/types.h"

struct sTask;
struct sRsrcPool;
struct TwComponent;

// A tool task's work: the field's task head, then the tool's widgets.
struct ScriptToolWork {
  u32 state;  // bit 0 set up
  u32 word;
  void *context;  // the field state
  TwComponent *widget;
  TwComponent *second;
  s32 phase;
};
static_assert(offsetof(ScriptToolWork, widget) == 12);

enum : u32 { EVT_DEBUG_UNIT = 1u << 0, EVT_DEBUG_RUNNING = 1u << 1 };
struct EvtDebug {
  u32 flags;  // EVT_DEBUG_*: map unit (else actor), a monitor runs
  s32 index;  // 0-63
};

constexpr s32 LIGHT_FILES = 100;
constexpr u32 SCRIPT_FILE_BYTES = 0x10000;  // a script or light file at most

extern "C" {
extern EvtDebug evtDebug;
extern s32 lightFileNum;
extern s32 lightSave;
extern u32 lightActFlags[2];
extern ExmWind dbgWind;
extern sRsrcPool *rcFile;
extern u32 heapUsed;
extern sCdFileSelect FileSelectorRecord;

s32 SCRIPT_debugMenu(sTask *task);
s32 DB_scriptFileSelect(sTask *task);
s32 DB_stageSelect(sTask *task);
s32 DB_vmSwitch(sTask *task);
s32 DB_light(sTask *task);
s32 DB_memory(sTask *task);
s32 DB_wind(sTask *task);
s32 DB_evtMonitor(sTask *task);
// One frame of the light file dialog: non-zero when it is finished.
s32 DB_lightSave(sCdFileSelect *selector);
}

// The menu's task on the field's task list, unless the menu or one of its
// tools runs already: true when it was started.
bool script_debug_open(void);
// Whether a task of the menu or of its tools is on the field's task list.
bool script_debug_running(void);
