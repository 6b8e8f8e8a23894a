// The event-script manager. Scene packs, motion packs and resource packs
// come from the disc, the development host or a scene command: each file's
// size is checked against its area before it is read, and a pack that does
// not hold together is refused, so a bad file never writes past its area
// nor reaches the class loader.
#include "game1/field/map.h"
#include "game1/field/screen_mask.h"
#include "game1/script/script_manager.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/effect/sef.h"
#include "game1/engine/sound.h"
#include "common/engine/task.h"
#include "game1/field/enepc.h"
#include "game1/field/game_camera.h"
#include "game1/field/lights.h"
#include "game1/field/player.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/menu/msg.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_fade.h"
#include "game1/script/natives/play_control.h"
#include "game1/script/natives/scene.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/twin.h"
#include "game1/script/vm_internal.h"
#include "game1/stage/resource.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"

namespace {

// Every path buffer in this file has this size, and replacePathExt relies on it for a caller's
// buffer too, as it is handed only a pointer.
constexpr int kPathBytes = 256;
// The field state's flags a scene start keeps.
constexpr u32 kKeepAtScene = 0x9F280FFEu;
constexpr s32 kOpenRead = 1;
// Three 32-bit words. The third holds the size of the whole pack, these 12 bytes included.
constexpr u32 kPdbHead = 12;
constexpr int kMotionSlot = 1;  // the actors' pack slot of the scene's extra motion pack
constexpr const char *kDbgFolder = "host0:script/";
constexpr const char *kMainClasses = "zorv/Scene:zorv/Stage";
constexpr u32 kWindowOpen = 0x02, kWindowBits = 0x40 | 0x80;
// Cleared together when a talk ends or is cancelled. The start of a talk raises only the first
// two.
constexpr u32 kTalkFlagsEnd = GAME_FLAG_TALKING | GAME_FLAG_PLAYER_LOCK | GAME_FLAG_EVENT_CONTROL;
constexpr u32 kScriptFlagWindowCancel = 0x08;
// Of the two masked bits the higher must be set and the lower clear: a word with 0x400000 alone
// cancels, one with 0x600000 does not.
constexpr u32 kPadCancelMask = 0x600000, kPadCancel = 0x400000;
const char kEventRunning[] = "\xa5\xa4\xa5\xd9\xa5\xf3\xa5\xc8\xbc\xc2\xb9\xd4\xc3\xe6";

// What a trigger task keeps in its work area.
struct TriggerWork {
  // Zero until the first run of an entered or function task has claimed its event thread. Talk
  // tasks leave it at zero, since they run on stageVM.
  u32 started;
  void *subject;  // talk: the actor talked to; the others: the main object
  void *main;     // talk: the main object
  sGameLoopState *state;
  TwinWindow *window;  // talk
  s32 value[2];        // the others
  // Kept with the descriptor so that an observer can look the method up again at each run.
  StringUtf *name;
  StringUtf *descriptor;
  // Index into evtVM and bit number in UseVMFlag. It means something only once take_vm has
  // returned true, since cleared work reads as thread 0.
  s32 vm;
  ScriptMethod *method;
};
// TriggerWork is laid over the task's raw work bytes, so a field too many has to stop the build
// rather than overwrite what follows the work area.
static_assert(sizeof(TriggerWork) <= sizeof(sTask::work));

TriggerWork &work_of(sTask *t) { return *(TriggerWork *)t->work; }

struct ManagerState {
  u8 *work = nullptr;
  s32 resource_id = 0;
  void *window_owner = nullptr;
  u32 loaded_bytes = 0;  // development counter of the last load's sizes
  s32 monitor = 0;
  // Doubles as the gate for lookups: XTK_findFile and script_resource_file_bytes do not touch a
  // slot's resource pack while its entry is 0.
  u32 resource_bytes[2] = {};  // a checked resource pack's size, 0 none
};
ManagerState ms;

// The mask keeps the index at 0 or 1 whatever currentScriptDB holds.
ScriptDB &current() { return scriptDB[currentScriptDB & 1]; }
// The slot that loads write into. It turns current only in switch_slot, so the running script
// keeps its pack while the next one is read.
int other_index() { return (currentScriptDB & 1) ^ 1; }

u32 motion_area(int slot) { return slot ? SCRIPT_PACK_BYTES : SCRIPT_MOTION0_BYTES; }
void *fixed_motion(int slot) { return (void *)(uintptr_t)(slot ? SCRIPT_MOTION1 : SCRIPT_MOTION0); }
void *fixed_resource(int slot) { return (void *)(uintptr_t)(slot ? SCRIPT_RESOURCE1 : SCRIPT_RESOURCE0); }
// The class packs lie inside the work memory, unlike the motion and resource areas with their
// fixed addresses, so ms.work has to be set before this is called.
void *fixed_pack(int slot) { return ms.work + (slot ? SCRIPT_SLOT1_AT : SCRIPT_SLOT0_AT); }

// Reads a disc file into an area of `area` bytes: its size, or -1 when it is
// missing, too large for the area or fails to read.
s32 read_disc_file(const char *path, void *dest, u32 area) {
  s32 file_size = 0;
  const s32 size = zgl_cd_read_within(path, dest, area, &file_size);
  // Only the too-large result, -2, is logged here. Other failures reach the caller silently as -1.
  if (size == -2) pc_log("script: %s is %d bytes, more than its area of %u bytes; not loaded", path, file_size, area);
  return size < 0 ? -1 : size;
}

// A loaded pack that does not hold together is as good as none.
bool pack_ok(const char *path, void *pack, s32 bytes) {
  // The sign is tested first because the cast would turn -1 into 4294967295, a size that bounds
  // nothing.
  if (bytes >= 0 && jvm_pack_check(pack, (u32)bytes)) return true;
  pc_log("script: %s is no class pack or names data past its end; not used", path);
  return false;
}

// Joins two parts, a null one counting as empty. snprintf returns the length the full text needs,
// so 255 characters fit and 256 are refused; a cut path could otherwise open a different file.
bool build_path(char *out, const char *a, const char *b) {
  const int n = snprintf(out, kPathBytes, "%s%s", a ? a : "", b ? b : "");
  if (n < 0 || n >= kPathBytes) {
    pc_log("script: the path %s%s is too long; not loaded", a ? a : "", b ? b : "");
    return false;
  }
  return true;
}

// Main class of a loaded pack: its name and kind.
void find_main(ScriptDB &s, const char *name, s32 kind) {
  s.main_class = name;
  s.kind = name ? kind : SCRIPT_KIND_SCENE;
}

// Looks for a class of the pack that matches one of the two names in kMainClasses. The index
// reported is stored unchanged as the slot's kind, so the order of the names there must agree with
// the SCRIPT_KIND_ values.
const char *search_main(void *pack, s32 *kind) {
  int index = 0;
  const char *name = JNI_searchClasses(pack, kMainClasses, 2, &index);
  *kind = index;
  return name;
}

// Interns the main class name after checking that it lies in the slot's pack area and ends there.
// A pointer outside the area gives room 0, so strnlen reads nothing and the result is null. With
// 10 bytes left and no zero among them, n equals room and the name is refused; with a zero as the
// fifth byte, n is 4 and it is accepted.
StringUtf *main_class_name(const ScriptDB &s) {
  if (!s.main_class) return nullptr;
  const u8 *end = (const u8 *)s.pack + SCRIPT_SLOT_BYTES;
  const u8 *p = (const u8 *)s.main_class;
  const size_t room = p >= (const u8 *)s.pack && p < end ? (size_t)(end - p) : 0;
  const size_t n = strnlen(s.main_class, room);
  return n && n < room ? loadConstString(s.main_class, (int)n) : nullptr;
}

// The VM world: the class world again, the threads, two marks, the natives.
void start_world() {
  // The threads are created before the two marks and the native classes loaded after them. The
  // starts below keep to the same order: each push_mark is followed by JNI_loadNativeClass.
  initVM();
  defaultVM = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 128);
  stageVM = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 70);
  evtVM[0] = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 64);
  evtVM[1] = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 64);
  UseVMFlag = 0;
  xheap_push();
  xheap_push();
  JNI_loadNativeClass();
}

void pop_mark() { JNI_popFrame(); }
void push_mark() { JNI_pushFrame(); }

// Either way camera 0 ends up as the only active one of the eight, in mode 4. With whole set, clip
// range, angles and position go back to defaults as well; SCRIPT_exec2 passes false for a stage,
// so the present view carries over.
void reset_cameras(bool whole) {
  for (int i = 0; i < 8; i++) {
    sCamera *c = zglStudioGetCamera2(i);
    if (!c) continue;
    if (whole) zglCameraClipRangeDefault(c);
    c->active = i == 0 ? 1 : 0;
    if (i == 0) c->mode = 4;
    if (!whole) continue;
    c->angles.x = 0.0f;
    c->angles.y = 1.5707964f;
    c->angles.z = 0.0f;
    c->position.x = c->position.y = c->position.z = 1000000.0f;
  }
}

void reset_windows() {
  TCAMERA_init();
  TWSYS_init();
  MSG_init();
}

void create_player() {
  sActor *a = ACT_create(0, 1);
  if (!a) return;
  ACT_initMotion(a);
  ACT_loadMotion(a, a->id, 1);
  ACT_loadResource(a, a->id);
  GameLoopState.player = a;
}

// Puts the slot's pack in its class slot and makes the main object with its
// STAGE thread; the object or null.
void *start_main(ScriptDB &s) {
  // The pack has to be in its class slot first, because script_make_main finds the class by name.
  JNI_loadClassDB(s.class_slot, s.pack);
  return script_make_main();
}

sTask *enter_task(zglTaskFunc fn) {
  sTaskList *list = (sTaskList *)GameLoopState.taskList;
  return list ? zglTaskEntryPrev(list, fn, nullptr) : nullptr;
}

// A trigger task for the subject entered in the field's task list, its
// work cleared but for the subject and the field state; null when the list
// is full or missing.
sTask *enter_trigger(zglTaskFunc fn, void *subject) {
  sTask *task = enter_task(fn);
  if (!task) return nullptr;
  TriggerWork &w = work_of(task);
  memset(&w, 0, sizeof w);
  w.subject = subject;
  w.state = &GameLoopState;
  return task;
}

bool is_stage(void *o) { return classJava_zorv_Stage && JNI_isInstanceOf(o, classJava_zorv_Stage); }

// Looks the method up in the object's own class. A null name or descriptor simply finds nothing,
// which lets callers pass on a failed name lookup unchecked.
ScriptMethod *find_on(void *object, StringUtf *name, StringUtf *descriptor) {
  ScriptClass *c = jvm_object_class(object);
  return c && name && descriptor ? findMethod(c, name, descriptor) : nullptr;
}

// A script's text reference as an interned name: bytes that lie in the
// heap or a pack, ended by a zero within 255 of them.
StringUtf *script_name(u32 ref) {
  // The bytes are tested one at a time, each before it is read, because the reference comes from a
  // script and may point anywhere.
  const char *p = (const char *)(uintptr_t)ref;
  if (!p) return nullptr;
  int n = 0;
  while (n < 255 && jvm_elements_hold(p + n, 1) && p[n]) n++;
  // The loop stops both at a zero and at the end of readable memory, and this last test tells them
  // apart. For "ab" and a zero, n is 2 and byte 2 is held, so the name is accepted; if the memory
  // ends after "ab", the result is null.
  if (n == 0 || n == 255 || !jvm_elements_hold(p + n, 1)) return nullptr;
  return findConstString(p, n);
}

// Claims the lowest free event thread and resets it for a new call. With UseVMFlag at 1 the task
// gets thread 1 and the flag becomes 3; at 3 both are busy and the caller has to drop its task.
bool take_vm(TriggerWork &w) {
  for (int n = 0; n < 2; n++) {
    if (UseVMFlag & (1u << n)) continue;
    JNI_initThread(evtVM[n]);
    UseVMFlag |= 1u << n;
    w.vm = n;
    return true;
  }
  return false;
}

// Call this only after take_vm succeeded for the same task. Otherwise w.vm is still 0 and the bit
// cleared may belong to another task's thread.
void free_vm(const TriggerWork &w) { UseVMFlag &= ~(1u << (w.vm & 1)); }

bool finished(const ScriptThread *t) { return t && (t->flags & JTHREAD_FINISHED); }

// Ends a talk before its handler has finished. The window is marked closed before it is disposed
// of, and the task is removed last because w lies in its work area.
void talk_cancel(sTask *task) {
  TriggerWork &w = work_of(task);
  actTalkAfter((sActor *)w.subject);
  if (w.window) {
    w.window->flags = (w.window->flags & ~kWindowOpen) | 0x80;
    w.window->state = TWIN_CLOSED;
  }
  GameLoopState.flags &= ~kTalkFlagsEnd;
  if (w.window) TWIN_dispose(w.window);
  zglTaskRemove(task);
}

// Runs once directly from talk_or_touch and then from the task list. Each run calls JNI_callMethod
// on stageVM with the same method and arguments until the thread reports that it has finished, so
// a handler may span many frames.
s32 talktoObserver(sTask *task) {
  TriggerWork &w = work_of(task);
  if (GameLoopState.flags & (GAME_FLAG_SCRIPT_RUN | GAME_FLAG_MAP_RESET_2)) {
    zglTaskRemove(task);
    return 0;
  }
  w.method = find_on(w.main, w.name, w.descriptor);
  if (!w.method) {
    zglTaskRemove(task);
    return 0;
  }
  sActor *a = (sActor *)w.subject;
  // Only a talk with a window can be cancelled, and only if the actor's script flag allows it.
  // Besides the button, any event thread in use also cancels it, as an entered or function handler
  // is then under way.
  if (w.window && (getScriptFlag(a) & kScriptFlagWindowCancel)) {
    u32 buttons;
    // Copied rather than read through a cast pointer, so the word's declared type does not matter.
    memcpy(&buttons, &PadData[0].word1, 4);
    if (UseVMFlag || (buttons & kPadCancelMask) == kPadCancel) {
      ms.window_owner = nullptr;
      talk_cancel(task);
      return 0;
    }
  }
  // The first word is the object the method is called on. A handler with the shorter descriptor
  // has no window, so its third word is 0.
  u32 args[3] = {(u32)(uintptr_t)w.main, a->script_object, (u32)(uintptr_t)w.window};
  JNI_callMethod(stageVM, w.method, args, nullptr);
  if (finished(stageVM)) {
    ms.window_owner = nullptr;
    actTalkAfter(a);
    GameLoopState.flags &= ~kTalkFlagsEnd;
    zglTaskRemove(task);
  }
  return 0;
}

// Runs the stage's "entered" method across frames on an event thread. GAME_FLAG_TALK_FLAG is its
// lock: the first run takes it, and while it is set other entered tasks and function tasks that
// have not started remove themselves.
s32 attrObserver(sTask *task) {
  TriggerWork &w = work_of(task);
  if (!w.started) {
    if (GameLoopState.flags & GAME_FLAG_TALK_FLAG) {
      zglTaskRemove(task);
      return 0;
    }
    GameLoopState.flags |= GAME_FLAG_TALK_FLAG;
    if (!take_vm(w)) {
      // Dropped: the flag would otherwise shut out every later handler.
      GameLoopState.flags &= ~GAME_FLAG_TALK_FLAG;
      zglTaskRemove(task);
      return 0;
    }
    w.started = 1;
  }
  ScriptMethod *m = find_on(w.subject, findConstString("entered", 7), TYPE_Stage_entered);
  if (!m) {
    GameLoopState.flags &= ~GAME_FLAG_TALK_FLAG;
    zglTaskRemove(task);
    return 0;
  }
  ScriptThread *vm = evtVM[w.vm & 1];
  u32 args[2] = {(u32)(uintptr_t)w.subject, (u32)w.value[0]};
  JNI_callMethod(vm, m, args, nullptr);
  if (finished(vm)) {
    JNI_catchException();
    GameLoopState.flags &= ~GAME_FLAG_TALK_FLAG;
    free_vm(w);
    zglTaskRemove(task);
    GameLoopState.flags &= ~GAME_FLAG_ENTER_RUN;
  }
  return 0;
}

// Runs a named stage method across frames on an event thread. Unlike attrObserver it only tests
// GAME_FLAG_TALK_FLAG and does not set it, so two of these tasks can run side by side, one on each
// thread.
s32 funcObserver(sTask *task) {
  TriggerWork &w = work_of(task);
  zglFontDebugPrintf(8, 24, "%s", kEventRunning);
  if (GameLoopState.flags & GAME_FLAG_SCRIPT_RUN) {
    zglTaskRemove(task);
    return 0;
  }
  // The talk flag matters only for the first run. A handler already under way goes on when the
  // flag is raised later.
  if (!w.started) {
    if (GameLoopState.flags & GAME_FLAG_TALK_FLAG) {
      zglTaskRemove(task);
      return 0;
    }
    w.started = 1;
    if (!take_vm(w)) {
      zglTaskRemove(task);
      return 0;
    }
  }
  if (!current().main_class) return 0;
  // The handler was requested for one particular main object. Once a new start has replaced it,
  // the call would land on an object that is no longer the slot's own.
  if (script_main_object() != w.subject) {
    zglTaskRemove(task);
    return 0;
  }
  ScriptMethod *m = find_on(w.subject, w.name, w.descriptor);
  if (!m) {
    free_vm(w);
    zglTaskRemove(task);
    return 0;
  }
  ScriptThread *vm = evtVM[w.vm & 1];
  u32 args[3] = {(u32)(uintptr_t)w.subject, (u32)w.value[0], (u32)w.value[1]};
  JNI_callMethod(vm, m, args, nullptr);
  if (finished(vm)) {
    JNI_catchException();
    free_vm(w);
    zglTaskRemove(task);
  } else {
    // Raised at each run that leaves the handler unfinished.
    GameLoopState.flags |= GAME_FLAG_OBSERVED;
  }
  return 0;
}

// Common path of talking and touching. It checks that the actor has a zorv/Chr object and that the
// main object is a stage, finds the handler, enters a task and runs it for the first time at once.
// Up to the task's entry nothing of the field state is changed, so each early return leaves the
// field as it was.
void talk_or_touch(sActor *a, u32 script) {
  if (!a || !script || !current().main_class || s_nScriptTalkLock) return;
  if (!classJava_zorv_Chr || !JNI_isInstanceOf((void *)(uintptr_t)a->script_object, classJava_zorv_Chr)) return;
  void *main = script_main_object();
  if (!is_stage(main) || (GameLoopState.flags & GAME_FLAG_MAP_RESET_2)) return;
  StringUtf *name = script_name(script);
  StringUtf *descriptor = loadConstString("(Lzorv/Enepc;)V", -1);
  ScriptMethod *m = find_on(main, name, descriptor);
  TwinWindow *window = nullptr;
  // A handler that takes only the actor is preferred. Failing that, the form with a window is
  // tried, and only then is a window created.
  if (!m) {
    descriptor = loadConstString("(Lzorv/Enepc;Lzorv/util/Window;)V", -1);
    m = find_on(main, name, descriptor);
    if (!m) return;
    window = TWIN_create2(-1);
    if (!window || !classJava_zorv_util_Window) {
      if (window) TWIN_dispose(window);
      pc_log("script: no message window for the talk handler; the talk does nothing");
      return;
    }
    // The script receives the window as an object of its own, so the window needs the class word
    // before the handler is called.
    window->class_word = (u32)(uintptr_t)classJava_zorv_util_Window->type_block;
    TWIN_initCF(window);
    window->flags &= ~kWindowBits;
  }
  sTask *task = enter_trigger(talktoObserver, a);
  if (!task) {
    // No task will ever close this window, so it has to be given back here.
    if (window) TWIN_dispose(window);
    return;
  }
  TriggerWork &w = work_of(task);
  w.main = main;
  w.window = window;
  w.name = name;
  w.descriptor = descriptor;
  w.method = m;
  Before_Talk(a);
  GameLoopState.flags |= GAME_FLAG_TALKING | GAME_FLAG_PLAYER_LOCK;
  ms.window_owner = a;
  // The thread is reset once for each talk, here and not in the observer, because the observer's
  // later runs continue the same call.
  JNI_initThread(stageVM);
  // The handler starts in this same frame. It may finish or be dropped at once and its task be
  // removed, so nothing may use task or w after this call.
  talktoObserver(task);
}

// Enters a function task and gives it its first run immediately. The method is not looked up here:
// for a null or unknown name the first run claims a thread, finds no method, frees the thread and
// removes the task.
void call_method(const char *name, const char *descriptor, s32 v1, s32 v2) {
  if (!current().main_class) return;
  void *main = script_main_object();
  if (!is_stage(main)) return;
  sTask *task = enter_trigger(funcObserver, main);
  if (!task) return;
  TriggerWork &w = work_of(task);
  w.name = name ? findConstString(name, -1) : nullptr;
  w.descriptor = loadConstString(descriptor, -1);
  w.value[0] = v1;
  w.value[1] = v2;
  funcObserver(task);
}

// The steps every start shares: the new slot becomes current.
ScriptDB &switch_slot() {
  // The reference to the old slot is taken before the index changes and still names that slot
  // afterwards. Going from slot 0 to slot 1, for example, class slot 2 is emptied and scriptDB[1]
  // returned. The load has to come before this call.
  ms.window_owner = nullptr;
  ScriptDB &previous = current();
  currentScriptDB = other_index();
  JNI_loadClassDB(previous.class_slot, nullptr);
  PLAY_setupDefault(PLAY_getCurrent());
  return current();
}

void field_basics(s32 resource_id) {
  ms.resource_id = resource_id;
  GameLoopState.mode = 2;
  nmlModelSetGlobalPointLightReset();
  s_nScriptCfTime = 0;
}

// Reads a file of the development folder whole into an area; its size or -1.
s32 read_host_file(const char *path, void *dest, u32 area, bool pack) {
  // With pack set, the size comes from the pack's own head; otherwise it comes from seeking to the
  // end. Either way it is checked against the area before anything is written to dest. A short
  // read gives -1, but by then part of dest may have been overwritten.
  const s32 fd = sceOpen(path, kOpenRead);
  if (fd < 0) return -1;
  s32 size = -1;
  if (pack) {
    u32 head[3];
    // A head that cannot be read leaves size at -1 and fails the test below as well. That test
    // checks the lower bound first, so the cast to unsigned sees only positive sizes.
    if (sceRead(fd, head, (s32)kPdbHead) == (s32)kPdbHead) size = (s32)head[2];
    if (size < (s32)kPdbHead || (u32)size > area) {
      pc_log("script: %s says it is %d bytes, not within its area of %u bytes; not loaded", path, size, area);
      sceClose(fd);
      return -1;
    }
    // These bytes have already been consumed from the file, so they are copied and only the rest
    // is read: for a pack of 100 bytes, 88 more.
    memcpy(dest, head, kPdbHead);
    const s32 rest = size - (s32)kPdbHead;
    if (sceRead(fd, (u8 *)dest + kPdbHead, rest) != rest) size = -1;
  } else {
    size = sceLseek(fd, 0, SEEK_END);
    if (size < 0 || (u32)size > area) {
      if (size >= 0) pc_log("script: %s is %d bytes, more than its area of %u bytes; not loaded", path, size, area);
      sceClose(fd);
      return -1;
    }
    sceLseek(fd, 0, SEEK_SET);
    if (sceRead(fd, dest, size) != size) size = -1;
  }
  sceClose(fd);
  return size;
}

// The reader is a parameter so that disc and development loads share the check. A pack that was
// read but does not hold together is recorded as 0 bytes, which hides it from lookups.
void load_resource_pack(int slot, const char *path, s32 (*reader)(const char *, void *, u32)) {
  ScriptDB &s = scriptDB[slot];
  const s32 n = reader(path, s.resource, SCRIPT_PACK_BYTES);
  if (n < 0) return;
  ms.loaded_bytes += (u32)n;
  ms.resource_bytes[slot] = pack_ok(path, s.resource, n) ? (u32)n : 0;
}

s32 host_file(const char *path, void *dest, u32 area) { return read_host_file(path, dest, area, false); }

}  // namespace

extern "C" {

// One slot is current while the other takes the next load. A null main_class in the loaded slot
// tells the starts that there is no script to run.
ScriptDB scriptDB[2];
s32 currentScriptDB;
// defaultVM serves the instance and start calls of stages and scenes, stageVM the talk and touch
// handlers and SCRIPT_test, and the evtVM pair the entered and CallMethod handlers.
ScriptThread *defaultVM, *stageVM, *evtVM[2];

void InitCfSystem(void) {
  sGameLoopState &g = GameLoopState;
  // The cast makes negative scene ids count as large: -1 becomes 0xFFFFFFFF and selects 0.
  zglFontLoad((u32)g.sceneId > 0x0FFFFFFFu ? 0 : 1, 0);
  Vibration_Stop();
  zglPadRead();
  SoundWork.packet_count = 0;
  memset(SoundWork.packet, 0, sizeof SoundWork.packet);
  EnemySound_StopAll(1);
  UwamonoBgmFadeOut();
  ACT_init();
  MAP_initUnit();
  GameCameraReset();
  g.shootFlags |= 0xF;
  g.prevFlags = g.flags & kKeepAtScene;
  g.shootRange = 3.0f;
  g.flags = g.prevFlags | GAME_FLAG_RADAR_ON;
  UseVMFlag = 0;
  XTK_setWindowOwner(nullptr);
  ResetShootSys();
  sefInitEffectCf();
  field_symbols_forget();
  zglLightSetDefault(zglStudioGetLight2());
  Player_System_Init(g.player);
  for (sLightSet &l : GameIdLight) zglLightSetDefault(&l);
  memset(g.hiddenParts, 0, sizeof g.hiddenParts);
  zglRenderCopyDisp2Draw();
}

// Lays out the manager in the caller's memory, which must hold SCRIPT_WORK_BYTES, and returns the
// first byte after it. ms.work is set before the slots because fixed_pack adds its offsets to it.
void *SCRIPT_init(void *work) {
  ms = ManagerState{};
  ms.work = (u8 *)work;
  for (int i = 0; i < 2; i++) {
    // Class slots 0 and 1 go to the system and base packs, so the two scene slots use 2 and 3.
    scriptDB[i] = ScriptDB{fixed_pack(i), fixed_motion(i), fixed_resource(i), nullptr, nullptr, 2 + i, 0};
  }
  currentScriptDB = 0;
  u8 *system = ms.work + SCRIPT_SYSTEM_AT, *base = ms.work + SCRIPT_BASE_AT;
  const s32 ns = read_disc_file("data\\system.evt", system, SCRIPT_SYSTEM_BYTES);
  const s32 nb = read_disc_file("data\\base.evt", base, SCRIPT_SYSTEM_BYTES);
  if (ns < 0) pc_log("script: data\\system.evt cannot be read; scripts find no system classes");
  if (nb < 0) pc_log("script: data\\base.evt cannot be read; scripts find no base classes");
  // The packs are read before this and entered after it, since class slots can be filled only once
  // the system is set up. A pack that is missing or refused leaves its slot unfilled and the start
  // goes on.
  JNI_initSystem(ms.work, SCRIPT_HEAP_BYTES);
  if (ns >= 0 && pack_ok("data\\system.evt", system, ns)) JNI_loadClassDB(0, system);
  if (nb >= 0 && pack_ok("data\\base.evt", base, nb)) JNI_loadClassDB(1, base);
  start_world();
  // Stage.play waits for the event it starts to end.
  jvm_set_event_running([] { return (GameLoopState.flags & GAME_FLAG_SCRIPT_RUN) ? 1 : 0; });
  return ms.work + SCRIPT_WORK_BYTES;
}

// Rebuilds threads, marks and native classes without reading any file. The two scene slots and the
// current index stay as they are.
void SCRIPT_reset(void) { start_world(); }

// Fills the slot that is not current, and SCRIPT_exec or SCRIPT_exec2 then switches to it. Without
// a usable class pack main_class becomes null; the motion and resource files are optional and do
// not stop the script.
void SCRIPT_load(const char *name) {
  const int slot = other_index();
  ScriptDB &s = scriptDB[slot];
  ms.loaded_bytes = 0;
  // Always the fixed areas: a scene command's load may have left the
  // resource loader's addresses here.
  s.pack = fixed_pack(slot);
  s.motion = fixed_motion(slot);
  s.resource = fixed_resource(slot);
  char path[kPathBytes];
  if (!build_path(path, MAP_getPath(), name)) {
    find_main(s, nullptr, 0);
    return;
  }
  const s32 n = read_disc_file(path, s.pack, SCRIPT_SLOT_BYTES);
  if (n < 0 || !pack_ok(path, s.pack, n)) {
    find_main(s, nullptr, 0);
    return;
  }
  s32 kind = 0;
  const char *main = search_main(s.pack, &kind);
  // The companion files share the script's path and differ only in extension, so a name ending in
  // .evt becomes .fpk here and .arc further down.
  replacePathExt(path, ".fpk");
  const s32 nm = read_disc_file(path, s.motion, motion_area(slot));
  if (nm >= 0) {
    ms.loaded_bytes += (u32)nm;
    ACT_initExMotion(nullptr, kMotionSlot, s.motion);
  } else {
    // Clears the actors' slot, so that they do not keep using the motion pack of an earlier scene.
    ACT_initExMotion(nullptr, kMotionSlot, nullptr);
  }
  replacePathExt(path, ".arc");
  load_resource_pack(slot, path, read_disc_file);
  find_main(s, main, kind);
}

// Takes a complete path rather than a name below the map's folder. Only the class pack goes into
// the fixed area; motion and resources come from the resource loader, which supplies their
// addresses.
void SCRIPT_load2(const char *path) {
  const int slot = other_index();
  ScriptDB &s = scriptDB[slot];
  s.pack = fixed_pack(slot);
  const s32 n = path ? read_disc_file(path, s.pack, SCRIPT_SLOT_BYTES) : -1;
  if (n < 0 || !pack_ok(path, s.pack, n)) {
    find_main(s, nullptr, 0);
    return;
  }
  s32 kind = 0;
  const char *main = search_main(s.pack, &kind);
  // Only the file name is kept: data\ev01.evt gives mtnpack\ev01.evt, and from that the .fpk and
  // .arc names.
  const char *last = strrchr(path, '\\');
  if (!last) last = strrchr(path, '/');
  char res[kPathBytes];
  if (build_path(res, "mtnpack\\", last ? last + 1 : path)) {
    replacePathExt(res, ".fpk");
    s.motion = RES_loadFile(-1, RES_KIND_PATH, (u32)(uintptr_t)res, nullptr);
    replacePathExt(res, ".arc");
    s.resource = RES_loadFile(-1, RES_KIND_PATH, (u32)(uintptr_t)res, nullptr);
    // The loader's pack is checked by its own head.
    ms.resource_bytes[slot] =
        s.resource && jvm_pack_check(s.resource, ((const PdbHeader *)s.resource)->size)
            ? ((const PdbHeader *)s.resource)->size
            : 0;
  }
  find_main(s, main, kind);
}

void SCRIPT_load_DBG(const char *name) {
  const int slot = other_index();
  ScriptDB &s = scriptDB[slot];
  for (int i = 0; i < 2; i++) {
    scriptDB[i].motion = fixed_motion(i);
    scriptDB[i].resource = fixed_resource(i);
  }
  if (!script_dbg_name_ok(name)) {
    pc_log("script: %s is no plain script name; nothing loaded from the development folder", name ? name : "(null)");
    return;
  }
  char path[kPathBytes];
  if (!build_path(path, kDbgFolder, name)) return;
  s.pack = fixed_pack(slot);
  const s32 n = read_host_file(path, s.pack, SCRIPT_SLOT_BYTES, true);
  if (n < 0 || !pack_ok(path, s.pack, n)) {
    find_main(s, nullptr, 0);
    return;
  }
  s32 kind = 0;
  const char *main = search_main(s.pack, &kind);
  replacePathExt(path, ".fpk");
  read_host_file(path, s.motion, motion_area(slot), false);
  replacePathExt(path, ".arc");
  load_resource_pack(slot, path, host_file);
  find_main(s, main, kind);
}

// Starts the loaded slot with the field set up afresh, in one of three ways: no main class gives a
// bare field with a player, a stage gets its object at once, and a scene is handed to an observer
// task. Only the first returns null.
ScriptDB *SCRIPT_exec(void) {
  ScriptDB &s = switch_slot();
  if (!s.main_class) {
    pop_mark();
    field_basics(1);
    TCAMERA_init();
    TWSYS_init();
    MSG_init();
    ACT_init();
    MAP_initUnit();
    InitCfSystem();
    create_player();
    s.kind = SCRIPT_KIND_STAGE;
    s.main_thread = nullptr;
    JNI_loadClassDB(s.class_slot, nullptr);
    push_mark();
    JNI_loadNativeClass();
    return nullptr;
  }
  if (GameLoopState.flags & GAME_FLAG_SCRIPT_RUN) {
    pop_mark();
    reset_windows();
    ACT_init();
    MAP_initUnit();
    push_mark();
    JNI_loadNativeClass();
  }
  if (s.kind == SCRIPT_KIND_STAGE) {
    pop_mark();
    field_basics(1);
    reset_cameras(true);
    s_nScriptTalkLock = 0;
    reset_windows();
    nmlModelInit();
    ACT_init();
    MAP_initUnit();
    InitCfSystem();
    s_nScriptSequenceReset = 0;
    zglRenderClearColor(0x80000000u);
    create_player();
    push_mark();
    JNI_loadNativeClass();
    // If the object cannot be made, the field is still set up and the slot is returned.
    if (void *o = start_main(s)) STAGE_instance(defaultVM, o);
    return &s;
  }
  ms.resource_id = 2;
  nmlModelSetGlobalPointLightReset();
  script_field_fade_in();
  reset_cameras(true);
  s_nScriptTalkLock = 0;
  reset_windows();
  GameLoopState.mode = 3;
  s_nScriptEventActive = 1;
  GameLoopState.flags |= GAME_FLAG_SCRIPT_RUN;
  s_nScriptSequenceReset = 0;
  zglRenderClearColor(0x80000000u);
  nmlModelInit();
  GameResourceReset(0);
  GameLoopState.mapResource = nullptr;
  UnduInit(nullptr);
  ACT_matrixInit();
  ACT_initScene();
  MAP_initUnit();
  // The event's classes and objects lie above the field's.
  push_mark();
  JNI_loadNativeClass();
  JNI_loadClassDB(s.class_slot, s.pack);
  // The main object is not made here, so script_main_object returns null until main_thread is set.
  s.main_thread = nullptr;
  if (sTask *t = enter_task(sceneObserver)) scene_observer_prepare(t, nullptr);
  return &s;
}

// Starts the loaded slot over the present field: unlike SCRIPT_exec it does not reset actors or
// map units, call InitCfSystem or create a player. With no main class it still returns the slot,
// not null.
ScriptDB *SCRIPT_exec2(void) {
  ScriptDB &s = switch_slot();
  if (!s.main_class) {
    s_nScriptChangeTime = 25;
    pop_mark();
    field_basics(1);
    s_nScriptTalkLock = 0;
    reset_windows();
    s.main_thread = nullptr;
    JNI_loadClassDB(s.class_slot, nullptr);
    push_mark();
    JNI_loadNativeClass();
    return &s;
  }
  if (GameLoopState.flags & GAME_FLAG_SCRIPT_RUN) {
    s_nScriptTalkLock = 0;
    reset_windows();
  }
  if (s.kind == SCRIPT_KIND_STAGE) {
    pop_mark();
    field_basics(1);
    reset_cameras(false);
    s_nScriptTalkLock = 0;
    reset_windows();
    s_nScriptChangeTime = 25;
    push_mark();
    JNI_loadNativeClass();
    if (void *o = start_main(s)) STAGE_instance(defaultVM, o);
    return &s;
  }
  ms.resource_id = 2;
  GameLoopState.mode = 3;
  GameLoopState.flags |= GAME_FLAG_SCRIPT_RUN;
  s_nScriptEventActive = 1;
  nmlModelSetGlobalPointLightReset();
  script_field_fade_in();
  s_nScriptChangeTime = 25;
  s_nScriptTalkLock = 0;
  reset_windows();
  // Here the old mark is popped before the new one is pushed, whereas SCRIPT_exec pushes a scene's
  // mark on top of the field's.
  pop_mark();
  push_mark();
  JNI_loadNativeClass();
  // The object comes first because making it sets s.main_thread, which the observer task is given.
  if (void *o = start_main(s)) {
    if (sTask *t = enter_task(sceneObserver2)) scene_observer_prepare(t, s.main_thread);
    SCENE_instance(defaultVM, o);
    SCENE_start(defaultVM, o, 8, "play");
  }
  return &s;
}

void SCRIPT_execTalkto(sActor *a) {
  if (a) talk_or_touch(a, a->talk_script);
}

void SCRIPT_execTouchto(sActor *a) {
  if (a) talk_or_touch(a, a->touch_script);
}

// Only enters the task; its first run is left to the task list. Several tasks may therefore be
// entered before one has taken the flag tested here, which is why attrObserver tests it again.
void SCRIPT_execEntered(s32 value) {
  if (!current().main_class || (GameLoopState.flags & GAME_FLAG_TALK_FLAG)) return;
  void *main = script_main_object();
  if (!is_stage(main)) return;
  sTask *task = enter_trigger(attrObserver, main);
  if (!task) return;
  work_of(task).value[0] = value;
  GameLoopState.flags |= GAME_FLAG_ENTER_RUN;
}

void CallMethod(const char *name) { call_method(name, "()V", 0, 0); }
void CallMethod_I(const char *name, s32 value) { call_method(name, "(I)V", value, 0); }
void CallMethod_II(const char *name, s32 value1, s32 value2) { call_method(name, "(II)V", value1, value2); }

void SCRIPT_test(void *object, ScriptMethod *method) {
  // Arguments past the object read as 0.
  u32 args[8] = {(u32)(uintptr_t)object};
  // The object takes args[0], leaving seven words for arguments. A method wanting more would read
  // past the array.
  if (!stageVM || !method || method->arg_words < 0 || method->arg_words > 7) return;
  JNI_callMethod(stageVM, method, args, nullptr);
}

void XTK_setResourceID(s32 id) { ms.resource_id = id; }
s32 XTK_getResourceID(void) { return ms.resource_id; }
void XTK_setWindowOwner(void *owner) { ms.window_owner = owner; }
void *XTK_getWindowOwner(void) { return ms.window_owner; }

// Searches the current slot only, so files of a pack just loaded are not found until a start has
// switched to it. The result points at the file's data and not at a copy.
void *XTK_findFile(const char *path) {
  const int slot = currentScriptDB & 1;
  if (!path || !ms.resource_bytes[slot]) return nullptr;
  PdbEntry *e = PDB_findFile(scriptDB[slot].resource, path);
  return e ? (void *)(uintptr_t)e->data : nullptr;
}

// Replaces everything from the last dot on; a path without a dot stays unchanged. path must be the
// start of a kPathBytes buffer: with the dot at 250, 6 bytes remain, enough for ".fpk" and its
// zero.
void replacePathExt(char *path, const char *ext) {
  if (!path || !ext) return;
  char *dot = strrchr(path, '.');
  if (!dot) return;
  const size_t at = (size_t)(dot - path);
  if (at >= (size_t)kPathBytes) return;
  snprintf(dot, (size_t)kPathBytes - at, "%s", ext);
}

}  // extern "C"

void *script_main_object(void) {
  ScriptThread *t = current().main_thread;
  // The thread must lie wholly in the script heap before its target is read, since main_thread is
  // a plain pointer that popping a mark does not clear.
  return t && jvm_heap_holds(t, sizeof(ScriptThread)) ? t->target : nullptr;
}

void *script_make_main(void) {
  ScriptDB &s = current();
  // Cleared first, so that a failure below does not leave the previous object as the slot's main
  // object.
  s.main_thread = nullptr;
  StringUtf *name = main_class_name(s);
  ScriptClass *c = name ? loadClass(name) : nullptr;
  ScriptObject *o = c ? newObject(c) : nullptr;
  if (!o) {
    pc_log("script: the main class %s cannot be made; the slot runs without it", s.main_class);
    return nullptr;
  }
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_STAGE, 6, 70);
  if (t) t->target = o;
  s.main_thread = t;
  return o;
}

// Packs three components, expected between 0 and 1, into bytes of 0 to 127 below a fixed top byte:
// {1, 0, 1} gives 0x7F7F007F. The bytes are added, so a component far above 1 would carry into its
// neighbour.
u32 script_mask_colour(const f32 *rgb) {
  return 0x7F000000u + (u32)F2I(127.0f * rgb[0]) * 65536u + (u32)F2I(127.0f * rgb[1]) * 256u +
         (u32)F2I(127.0f * rgb[2]);
}

void script_field_fade_in(void) {
  // The fade-in clears the field's fade colours: the mask takes them first.
  const f32 *c = GameLoopState.fadeColor;
  // The fourth value of fadeColor is the length of the fade in frames, not a colour part.
  const s32 frames = F2I(c[3]);
  const u32 colour = script_mask_colour(c);
  nmlModelSetFadeIn(frames, 0);
  FX_ScreenMask(0, colour, frames, 3);
}

// Finds a file's size from the address of its data, as XTK_findFile returns it. Only the exact
// start matches; a pointer into the middle of a file gives 0.
u32 script_resource_file_bytes(const void *data) {
  const int slot = currentScriptDB & 1;
  if (!data || !ms.resource_bytes[slot]) return 0;
  PdbGroup *g;
  int groups;
  if (!PDB_getEntry(scriptDB[slot].resource, &g, &groups)) return 0;
  for (int i = 0; i < groups; i++) {
    // A group's entries follow its head directly, and the next group follows the last entry. The
    // walk depends on correct counts, so it runs only for a pack that has passed its check.
    PdbEntry *e = (PdbEntry *)(g + 1);
    for (u32 k = 0; k < g->entry_count; k++)
      if (e[k].data == (u32)(uintptr_t)data) return e[k].size;
    g = (PdbGroup *)(e + g->entry_count);
  }
  return 0;
}

// Puts a pack into the current slot without copying it, so the memory must last as long as lookups
// use it. A null or refused pack makes them find nothing.
void script_resource_pack_for_tests(void *pack, u32 bytes) {
  const int slot = currentScriptDB & 1;
  scriptDB[slot].resource = pack;
  ms.resource_bytes[slot] = pack && jvm_pack_check(pack, bytes) ? bytes : 0;
}

// Accepts 1 to 127 characters without separators, a colon or two dots in a row, so the joined path
// stays directly in the development folder: ev01.evt passes, a..b does not.
bool script_dbg_name_ok(const char *name) {
  if (!name || !*name || strlen(name) >= 128) return false;
  if (strchr(name, '/') || strchr(name, '\\') || strchr(name, ':')) return false;
  return strstr(name, "..") == nullptr;
}
