/*
 * Runs the developers' tools as tasks: each tool is one function called again and again, which
 * sets itself up on its first call, marks that in its task's work and from then on polls a widget
 * or the pad. script_debug_open starts the menu task, raises the open flag and notes the mode to
 * come back to. The menu hands over to the chosen tool's task and removes itself without undoing
 * any of that, so it is the tool's way out, leave(), that drops the flag and restores the mode.
 * The script picker and the light editor share one file selector record and one pool for the text
 * they load. The event monitor stands apart: it lives as long as its switch is on and may run
 * beside the others.
 */
#include "game1/devtools/script_debug.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/devtools/debug_shapes.h"
#include "game1/devtools/js_exec.h"
#include "game1/devtools/light_edit.h"
#include "game1/devtools/viewer.h"
#include "game1/engine/db.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "common/engine/task.h"
#include "game1/field/field_frame.h"
#include "game1/field/map.h"
#include "game1/script/natives/twin.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

namespace {

// Two flags of equal value in different words: kSetUp belongs to a task's own work.state,
// kToolOpen to GameLoopState.flags.
constexpr u32 kSetUp = 0x1, kToolOpen = 0x1;
constexpr u16 kToolGroup = 0x10;  // group 1: group 0 is held while the tools run
constexpr u32 kVmMonitor = 1u << 4;
constexpr u32 kActorSetAside = 0x8000;
// The bar in DB_memory is full at kHeapRoom, 256 K, and changes colour just below two thirds of
// it.
constexpr u32 kHeapRoom = 262144, kHeapGreen = 174761;
constexpr u32 kSliderConfirmed = 2;
constexpr s32 kMapMax = 2000;
// The rows stand in the order of Entry, because the menu's cursor is used directly as an Entry
// value.
const char kItems[] = "ScriptExec\nBgChange\nVirtualM\nTool\nLight\nMemoryInfo\nWind";
enum Entry { SCRIPT_EXEC, BG_CHANGE, VIRTUAL_M, TOOL, LIGHT, MEMORY_INFO, WIND, ENTRIES };

// ＭＥＭＯＲＹ, ＩＮＩＴ, ＦＩＬＥ, ＥＸＥＣ, ＭＯＮＩＴＯＲ with ＯＦＦ and ＯＮ.
const char *const kSwitchText[5][2] = {
    {"\xa3\xcd\xa3\xc5\xa3\xcd\xa3\xcf\xa3\xd2\xa3\xd9\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xc6\xa3\xc6",
     "\xa3\xcd\xa3\xc5\xa3\xcd\xa3\xcf\xa3\xd2\xa3\xd9\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xce"},
    {"\xa3\xc9\xa3\xce\xa3\xc9\xa3\xd4\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xc6\xa3\xc6",
     "\xa3\xc9\xa3\xce\xa3\xc9\xa3\xd4\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xce"},
    {"\xa3\xc6\xa3\xc9\xa3\xcc\xa3\xc5\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xc6\xa3\xc6",
     "\xa3\xc6\xa3\xc9\xa3\xcc\xa3\xc5\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xce"},
    {"\xa3\xc5\xa3\xd8\xa3\xc5\xa3\xc3\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xc6\xa3\xc6",
     "\xa3\xc5\xa3\xd8\xa3\xc5\xa3\xc3\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa3\xcf\xa3\xce"},
    {"\xa3\xcd\xa3\xcf\xa3\xce\xa3\xc9\xa3\xd4\xa3\xcf\xa3\xd2\xa1\xa1\xa3\xcf\xa3\xc6\xa3\xc6",
     "\xa3\xcd\xa3\xcf\xa3\xce\xa3\xc9\xa3\xd4\xa3\xcf\xa3\xd2\xa1\xa1\xa3\xcf\xa3\xce"},
};
const char kLoadHelp[] = "\xa1\xfc\xa5\xdc\xa5\xbf\xa5\xf3\xa1\xa7\xa5\xed\xa1\xbc\xa5\xc9";  // ●ボタン：ロード
const char kSaveHelp[] = "\xa2\xa3\xa5\xdc\xa5\xbf\xa5\xf3\xa1\xa7\xa5\xbb\xa1\xbc\xa5\xd6";  // ■ボタン：セーブ

// The menu comes first, then the tools in the order of Entry with TOOL left out, since that row
// switches the game mode and has no task. script_debug_running searches this table, so a task
// missing here, such as DB_evtMonitor, does not count as an open tool.
const zglTaskFunc kToolTasks[] = {SCRIPT_debugMenu, DB_scriptFileSelect, DB_stageSelect, DB_vmSwitch,
                                  DB_light,         DB_memory,           DB_wind};

ScriptToolWork &work_of(sTask *t) { return *(ScriptToolWork *)t->work; }
sTaskList *tasks() { return (sTaskList *)GameLoopState.taskList; }

// The script and light files' pool.
struct RcArea {
  // The longest text taken is SCRIPT_FILE_BYTES - 1 bytes, which with its closing zero fills
  // SCRIPT_FILE_BYTES; the rest is room on top of that.
  alignas(16) u8 bytes[SCRIPT_FILE_BYTES + 64 + 32 + 16 * 4];
};
RcArea rc_area;
char list_buffer[0x4000];

// Made on first use and kept from then on.
sRsrcPool *rc_pool() {
  if (!rcFile) rcFile = RSRC_create(rc_area.bytes, (s32)sizeof rc_area.bytes, 4);
  return rcFile;
}

// The common way out of a tool.
s32 leave(sTask *t) {
  sGameLoopState &g = GameLoopState;
  // Undoes what script_debug_open and the menu set: the open flag, the mode and the hold on widget
  // group 0. The 0 it returns lets a task function end with "return leave(t)".
  g.flags &= ~kToolOpen;
  g.mode = g.pausedMode;
  TWSYS_setGRPStatus(0, 0);
  zglTaskRemove(t);
  return 0;
}

// A menu in the tools' group, or null when no widget could be had; the caller then leaves.
TwComponent *menu_widget(const char *items) {
  TwComponent *m = TMENU_create(-1);
  if (!m) return nullptr;
  m->kind |= kToolGroup;
  TMENU_addItem(m, items);
  return m;
}

sTask *start(zglTaskFunc fn) { return game_task_add(fn); }

// A host file into the pool, its text ended by a zero; null (told) when it
// cannot be read or does not fit.
char *load_text(const char *path, u32 *bytes) {
  sRsrcPool *pool = rc_pool();
  // The pool is started anew for each file, so the text of an earlier load must not be used after
  // this.
  RSRC_init(pool);
  char host[PC_IO_PATH_MAX];
  // snprintf returns the length it wanted to write, so a result of the buffer's size or more means
  // a cut path, which could name a different file.
  if ((size_t)snprintf(host, sizeof host, "host0:%s", path) >= sizeof host) {
    pc_log("script debug: the path %.64s... is too long", path);
    return nullptr;
  }
  const s32 fd = sceOpen(host, 1);
  // Seeking to the end gives the size. A failed open also becomes -1, so one test covers both
  // cases.
  const s32 size = fd >= 0 ? sceLseek(fd, 0, 2) : -1;
  if (fd < 0 || size < 0 || (u32)size >= SCRIPT_FILE_BYTES) {
    if (fd >= 0) sceClose(fd);
    pc_log("script debug: %s cannot be read or is larger than %u bytes", host, SCRIPT_FILE_BYTES - 1);
    return nullptr;
  }
  // Back to the start: the size query left the position at the end, where a read would find
  // nothing.
  sceLseek(fd, 0, 0);
  char *text = (char *)RSRC_alloc(pool, (u32)size + 1, &rc_area);
  const s32 got = text ? sceRead(fd, text, size) : -1;
  sceClose(fd);
  // A full pool gives -1 here and a short read gives less than size; both are refused, and the
  // file is closed already in either case.
  if (got != size) {
    pc_log("script debug: %s could not be read whole", host);
    return nullptr;
  }
  text[size] = 0;
  *bytes = (u32)size;
  return text;
}

// A light script run: the interpreter's tables with the light class.
void run_light_file(const char *path) {
  u32 n = 0;
  if (char *text = load_text(path, &n)) {
    // The light class is registered before the run so that the file's text can use it. JS_exec
    // takes the start and end of the text, the end being the closing zero.
    js_register_light_class();
    JS_exec(text, text + n);
  }
}

// Only a dot after the last slash counts: "a/b.evt" gives ".evt", while "a.d/b" gives null.
const char *extension(const char *path) {
  const char *slash = strrchr(path, '/');
  const char *dot = strrchr(slash ? slash : path, '.');
  return dot;
}

void monitor_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
void monitor_line(const char *format, ...) {
  // The line is formatted first, cut to the buffer if longer, and then printed through "%s", so a
  // percent sign inside a script name is not taken for a format.
  char line[DB_LINE_BYTES];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  DB_println("%s", line);
  // Nothing of the count-only page shows; the trace gets its lines.
  if (pc_trace_on()) pc_log("monitor: %s", line);
}

void monitor_thread(const ScriptThread *t) {
  // Idle threads and threads without a method print nothing.
  if (!t || !t->method || !(t->flags & JTHREAD_RUNNING)) return;
  const ScriptMethod *m = t->method;
  const StringUtf *cls = m->owner ? m->owner->name : nullptr;
  // Names are printed by their stored length, so a closing zero is not relied on; a missing class
  // or method name prints as empty.
  monitor_line("%.*s.%.*s", cls ? (int)cls->length : 0, cls ? cls->text : "", m->name ? (int)m->name->length : 0,
               m->name ? m->name->text : "");
  // depth is the index of the innermost frame: -1 gives no frames, 0 gives one, 3 gives four. The
  // count is held to the capacity so the walk stays inside the array.
  const s32 frames = t->depth < 0 ? 0 : t->depth < (s32)t->frame_capacity ? t->depth + 1 : t->frame_capacity;
  for (s32 k = 0; t->frames && k < frames; ++k) {
    // A frame does not name its own method. The outermost one runs the thread's method, and each
    // later one runs the method its caller has pending.
    const ScriptMethod *fm = k == 0 ? m : t->frames[k - 1].pending;
    const StringUtf *n = fm ? fm->name : nullptr;
    monitor_line("%04x: %.*s ", t->frames[k].pc, n ? (int)n->length : 0, n ? n->text : "");
  }
}

f32 degrees(f32 r) { return r * 180.0f / 3.1415927f; }

}  // namespace

extern "C" {

EvtDebug evtDebug;
s32 lightFileNum;
s32 lightSave;
u32 lightActFlags[2];
ExmWind dbgWind;
sRsrcPool *rcFile;
u32 heapUsed;
// The host's list of files to choose from is debug.filelist in the working
// folder; the folder browsed starts empty.
sCdFileSelect FileSelectorRecord = {16, 48, 20, 0, 0, 0, db_debug_printf, "host0:debug", list_buffer,
                                    sizeof list_buffer, ""};

s32 SCRIPT_debugMenu(sTask *t) {
  ScriptToolWork &w = work_of(t);
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    // Holds widget group 0 while the tools are up. The menu does not release it when it hands over
    // to a tool; leave() does.
    TWSYS_setGRPStatus(0, 3);
    w.widget = menu_widget(kItems);
    if (!w.widget) return leave(t);
    // Has the widget close by itself after a choice, which the in-use test below waits for.
    w.widget->menu.close_after = 1;
    return 0;
  }
  TwComponent *m = w.widget;
  // The menu closes itself after a choice: wait until it has gone.
  if (m->flags & TW_IN_USE) return 0;
  // A decision of 255 ends the menu without starting anything.
  if (m->menu.decision == 255) return leave(t);
  const s32 choice = m->menu.cursor;
  static const char *const names[ENTRIES] = {"ScriptExec", "BgChange", "VirtualM", "Tool", "Light", "MemoryInfo", "Wind"};
  if (choice >= 0 && choice < ENTRIES) pc_log("script debug: %s", names[choice]);
  if (choice == TOOL) {
    // The viewer is a game mode and not a task, so here the mode changes and no task is started.
    initCursor();
    GameLoopState.mode = GAME_MODE_TOOL;
  } else if (choice >= 0 && choice < ENTRIES) {
    // One is added to step over the menu's own entry, and taken off again for rows behind TOOL:
    // BG_CHANGE is 1 and gives index 2, DB_stageSelect; LIGHT is 4 and gives index 4, DB_light.
    start(kToolTasks[choice + 1 - (choice > TOOL ? 1 : 0)]);
  }
  // Not leave(): the open flag, the saved mode and the hold on group 0 must last for what was just
  // chosen.
  zglTaskRemove(t);
  return 0;
}

s32 DB_scriptFileSelect(sTask *t) {
  ScriptToolWork &w = work_of(t);
  sCdFileSelect &sel = FileSelectorRecord;
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    // Cleared at each opening, because the record is shared with the light editor's dialog.
    sel.lines = 0;
  }
  // The selector gives 0 while the choice is still open, 1 when sel.path holds a file and 2 when
  // it was called off.
  const s32 r = zglCdFileSelect(&sel);
  if (r == 0) return 0;
  if (r == 2) return leave(t);
  const char *ext = extension(sel.path);
  if (ext && strncmp(ext, ".evt", 4) == 0) {
    pc_log("script debug: running the script %s", sel.path);
    SCRIPT_load_DBG(sel.path);
    SCRIPT_exec();
  } else if (ext && strncmp(ext, ".rc", 3) == 0) {
    pc_log("script debug: running the light file %s", sel.path);
    run_light_file(sel.path);
    GameLoopState.mode = GameLoopState.pausedMode;
  } else {
    pc_log("script debug: %s is no script file; nothing runs", sel.path);
  }
  return leave(t);
}

// Asks for two numbers in turn, the map and then the entrance, with one slider each. Whether
// w.second exists tells which question is open.
s32 DB_stageSelect(sTask *t) {
  ScriptToolWork &w = work_of(t);
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    w.widget = TSLIDER_create(-1);
    if (!w.widget) return leave(t);
    w.widget->kind |= kToolGroup;
    w.widget->slider.maximum = kMapMax;
    // The slider starts on the map now loaded.
    w.widget->slider.value = GameLoopState.mapNo;
    w.widget->x = 256;
    w.widget->y = 224;
    TSLIDER_init(w.widget);
    return 0;
  }
  TwComponent *s = w.second ? w.second : w.widget;
  const s32 v = s->slider.value;
  if (!w.second) {
    if (v >= 0)
      if (const char *name = MapGetName(v)) db_debug_printf(8, 32, "%s", name);
  } else {
    db_debug_printf(8, 32, "Entrance:");
  }
  if (s->state != kSliderConfirmed) return 0;
  // A negative number confirmed on either slider leaves without changing the map.
  if (v < 0) return leave(t);
  if (!w.second) {
    // The map number waits in phase while the second slider asks for the entrance.
    w.phase = v;
    w.second = TSLIDER_create(-1);
    if (!w.second) return leave(t);
    w.second->kind |= kToolGroup;
    w.second->x = 256;
    w.second->y = 224;
    return 0;
  }
  pc_log("script debug: map %d at entrance %d", w.phase, v);
  LoadMap2(w.phase, v);
  return leave(t);
}

s32 DB_vmSwitch(sTask *t) {
  ScriptToolWork &w = work_of(t);
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    w.widget = TMENU_create(-1);
    if (!w.widget) return leave(t);
    w.widget->kind |= kToolGroup;
    // This menu stays open after a choice so that several switches can be flipped in one visit;
    // that is why it is disposed of by hand below.
    w.widget->menu.close_after = 0;
    // Bit i of vmDebugMask picks the text of row i: column 0 is OFF, column 1 is ON.
    for (int i = 0; i < 5; ++i) TMENU_addItem(w.widget, kSwitchText[i][(vmDebugMask >> i) & 1]);
    return 0;
  }
  TwComponent *m = w.widget;
  if (m->state != 0) return 0;
  if (m->menu.decision == 255) {
    TMENU_dispose(m);
    return leave(t);
  }
  const s32 i = m->menu.cursor;
  if (i >= 0 && i < 5) {
    // Flips the row's bit, then rewrites its text to match: with the mask at 0, row 4 gives 0x10,
    // which is kVmMonitor.
    vmDebugMask ^= 1u << i;
    TMENU_setItem(m, i, kSwitchText[i][(vmDebugMask >> i) & 1]);
    pc_log("script debug: switch %d %s", i, (vmDebugMask >> i) & 1 ? "on" : "off");
    // Started on either change. A monitor started as the switch goes off finds its bit clear on
    // the first call and removes itself.
    if (i == 4) start(DB_evtMonitor);
  }
  // Armed again for the next choice.
  m->state = 14;
  m->flags &= ~TW_ENTERED;
  return 0;
}

s32 DB_light(sTask *t) {
  ScriptToolWork &w = work_of(t);
  sPadButtons &pad = PadData[0].word1;
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    // Holding square while the editor opens picks the other light setup.
    if (pad.held & ZGL_PAD_SQUARE)
      initLight3();
    else
      initLight2();
    // Notes which actors carry kActorSetAside and clears the flag on them for as long as the
    // editor runs. Actor 37 is kept in word 1, bit 5. The two words hold 64 actors, so ACT_COUNT
    // must not grow beyond that without more words.
    lightActFlags[0] = lightActFlags[1] = 0;
    for (s32 i = 0; i < ACT_COUNT; ++i)
      if (actor[i].flags & kActorSetAside) {
        lightActFlags[i / 32] |= 1u << (i % 32);
        actor[i].flags &= ~kActorSetAside;
      }
  }
  // While the file dialog is open the editor itself stands still.
  if (lightSave) {
    if (DB_lightSave(&FileSelectorRecord)) lightSave = 0;
    // pad refers to the shared pad data, so this uses up the presses: without it a cross pressed
    // in the dialog would also close the editor just below.
    pad.pressed = 0;
  } else {
    if (pad.pressed & ZGL_PAD_TRIANGLE) {
      lightSave = 1;
      FileSelectorRecord.lines = 0;
    }
    updateLight(0);
  }
  if (pad.pressed & ZGL_PAD_CROSS) {
    // Only the actors noted at the start get the flag back; the others are left as they are.
    for (s32 i = 0; i < ACT_COUNT; ++i)
      if (lightActFlags[i / 32] & (1u << (i % 32))) actor[i].flags |= kActorSetAside;
    return leave(t);
  }
  return 0;
}

// Returns 0 while the dialog stays open and 1 when it is finished, at which DB_light goes back to
// editing.
s32 DB_lightSave(sCdFileSelect *sel) {
  if (!sel) return 1;
  const s32 r = zglCdFileSelect(sel);
  // Loading a file runs it at once and keeps the dialog open.
  if (r == 1) {
    run_light_file(sel->path);
    return 0;
  }
  if (r == 2) return 1;
  const sPadButtons &pad = PadData[0].word1;
  // The file number goes round at both ends: left from 0 gives 99, right from 99 gives 0.
  if (pad.repeat & ZGL_PAD_LEFT) lightFileNum = lightFileNum <= 0 ? LIGHT_FILES - 1 : lightFileNum - 1;
  if (pad.repeat & ZGL_PAD_RIGHT) lightFileNum = lightFileNum >= LIGHT_FILES - 1 ? 0 : lightFileNum + 1;
  DB_reset(32, 160);
  DB_println("%s", kLoadHelp);
  DB_println("%s", kSaveHelp);
  DB_println("lgt%02d.rc", lightFileNum);
  if (!(pad.pressed & ZGL_PAD_SQUARE)) return 0;
  // The folder of the selector (host-relative, '..' refused by the mapping)
  // and the number: nothing else reaches the name.
  char name[PC_IO_PATH_MAX];
  const char *folder = sel->path;
  const char *cut = strrchr(folder, '/');
  // Keeps the selector's folder with its slash: the path "lights/a.rc" and number 7 make
  // "host0:lights/lgt07.rc". Without a slash the folder part is empty.
  const int folder_len = cut ? (int)(cut - folder + 1) : 0;
  if ((size_t)snprintf(name, sizeof name, "host0:%.*slgt%02d.rc", folder_len, folder, lightFileNum) >= sizeof name)
    return 1;
  // An existing file of that number is emptied and written over.
  const s32 fd = sceOpen(name, PC_IO_RDWR | PC_IO_CREAT | PC_IO_TRUNC);
  if (fd >= 0) {
    const s32 r2 = DB_lightWrite(fd);
    sceClose(fd);
    if (r2 == 0) pc_log("script debug: the lights saved in %s", name);
  }
  // The dialog ends here whether or not the file could be written; only success is logged.
  return 1;
}

s32 DB_memory(sTask *t) {
  ScriptToolWork &w = work_of(t);
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    u32 counters[32];
    // Measured once, as the tool opens; the figure does not follow the heap afterwards.
    heapUsed = xheap_info(counters);
  }
  db_debug_printf(16, 64, "MEM %3d / %d K\n", (int)(heapUsed / 1024), 256);
  ZglMatrix m;
  zglMatrixUnit(&m);
  // The bar is 128 units wide when the heap room is full, so 131072 bytes give 64. The product is
  // taken in 64 bits, since a 32-bit one would overflow from 32 MB on.
  m.m[0][0] = (f32)((u64)heapUsed * 128 / kHeapRoom);
  m.m[1][1] = 24;
  m.m[3][0] = -64, m.m[3][1] = 64;
  drawRect2(&m, heapUsed <= kHeapGreen ? 1 : 0);
  zglMatrixUnit(&m);
  // The frame is four units larger each way than the full 128 by 24 bar.
  m.m[0][0] = 132, m.m[1][1] = 28;
  m.m[3][0] = 0, m.m[3][1] = 52;
  drawBox2(&m, 6);
  if (PadData[0].word1.pressed & ZGL_PAD_CROSS) return leave(t);
  return 0;
}

s32 DB_wind(sTask *t) {
  ScriptToolWork &w = work_of(t);
  sGameLoopState &g = GameLoopState;
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    // dbgWind is filled from the wind in force before it is set as the struct in use, so editing
    // begins from the present values.
    EXM_GetWindPara(&dbgWind);
    EXM_SetWindStruct(&dbgWind);
    // Unlike the other tools, this one gives the game its mode back at once, so the wind can be
    // watched while it is edited. Its way out is on the second pad, leaving the first to the game.
    g.flags &= ~kToolOpen;
    g.debugPage = 0;
    g.mode = g.pausedMode;
  }
  updateWind(&dbgWind);
  if (PadData[1].word1.pressed & ZGL_PAD_CROSS) {
    // The struct is taken out of use first, then the edited values are handed over, so they stay
    // after the tool closes.
    EXM_ClearWindStruct();
    EXM_SetWindPara(&dbgWind);
    return leave(t);
  }
  return 0;
}

s32 DB_evtMonitor(sTask *t) {
  // Each way out of this function has to set the mode back to 0.
  DB_cmode(1);
  // The switch in DB_vmSwitch is what ends the monitor. The running mark is cleared with it, so
  // that a later monitor can start.
  if (!(vmDebugMask & kVmMonitor)) {
    evtDebug.flags &= ~EVT_DEBUG_RUNNING;
    zglTaskRemove(t);
    DB_cmode(0);
    return 0;
  }
  ScriptToolWork &w = work_of(t);
  if (!(w.state & kSetUp)) {
    w.state |= kSetUp;
    // One monitor at a time.
    if (evtDebug.flags & EVT_DEBUG_RUNNING) {
      zglTaskRemove(t);
      DB_cmode(0);
      return 0;
    }
    evtDebug.flags |= EVT_DEBUG_RUNNING;
  }
  DB_reset(0, 0);
  monitor_line("evtMonitor");
  // The mask keeps the index within the two script databases.
  const ScriptDB &db = scriptDB[currentScriptDB & 1];
  monitor_thread(db.main_thread);
  const sPadButtons &pad = PadData[0].word1;
  // R2 changes between actor and map unit; both views share one index, which goes round from 0 to
  // 63.
  if (pad.pressed & ZGL_PAD_R2) evtDebug.flags ^= EVT_DEBUG_UNIT;
  if (pad.repeat & ZGL_PAD_LEFT) evtDebug.index = evtDebug.index <= 0 ? 63 : evtDebug.index - 1;
  if (pad.repeat & ZGL_PAD_RIGHT) evtDebug.index = evtDebug.index >= 63 ? 0 : evtDebug.index + 1;
  const s32 i = evtDebug.index & 63;
  DB_reset(0, 10);
  if (evtDebug.flags & EVT_DEBUG_UNIT) {
    const sMapUnit &u = MapUnit[i];
    monitor_line("UNIT[%02x] %04x", i, (u16)u.id);
    monitor_line("flags %08x", u.flags);
    monitor_line("cmd");
    monitor_line("%s", (u.flags & UNIT_F_BUSY) ? "move" : "----");
    monitor_line("pos(%6.3f, %6.3f, %6.3f)", u.position.x, u.position.y, u.position.z);
    monitor_line("rot(%6.3f, %6.3f, %6.3f)", degrees(u.rotation[0]), degrees(u.rotation[1]), degrees(u.rotation[2]));
    monitor_thread(u.script_object ? JTHREAD_get(u.script_object) : nullptr);
  } else {
    const sActor &a = actor[i];
    char file[256] = "";
    const char *leaf = "????";
    if (a.id && RES_GetMdlFileName(file, a.id) > 0 && file[0]) {
      const char *b = strrchr(file, '\\');
      leaf = b ? b + 1 : file;
    }
    monitor_line("CHR[%02x] %04x:%s", i, a.id, leaf);
    monitor_line("flags %08x", a.flags);
    monitor_line("pos(%6.3f, %6.3f, %6.3f)", a.position.x, a.position.y, a.position.z);
    monitor_line("rot(%6.3f, %6.3f, %6.3f)", degrees(a.rotation[0]), degrees(a.rotation[1]), degrees(a.rotation[2]));
    // The actor keeps its script object as a number, which is widened to a pointer here.
    monitor_thread(a.script_object ? JTHREAD_get((void *)(uintptr_t)a.script_object) : nullptr);
  }
  DB_cmode(0);
  return 0;
}

}  // extern "C"

// Looks for the table's functions on the field's task list; without a list nothing counts as
// running.
bool script_debug_running(void) {
  sTaskList *list = tasks();
  if (!list) return false;
  for (sTask *t = list->first; t; t = t->next)
    for (zglTaskFunc f : kToolTasks)
      if (t->function == f) return true;
  return false;
}

bool script_debug_open(void) {
  if (script_debug_running()) {
    pc_log("script debug: the menu or one of its tools runs already");
    return false;
  }
  sTask *t = start(SCRIPT_debugMenu);
  if (!t) return false;
  sGameLoopState &g = GameLoopState;
  // Set only once the task exists: if it could not be added, no leave() would follow to drop the
  // flag and restore the mode.
  g.flags |= kToolOpen;
  g.pausedMode = g.mode;
  pc_log("script debug: the menu opened over mode %u", g.mode);
  return true;
}
