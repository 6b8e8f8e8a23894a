// zorv/Scene and zorv/Stage: building a scene script's main object, the
// methods its thread runs, and the scene observer, the field task that
// pauses and skips an event scene and gives the field back at its end.
// Member fields and names come from the script's class files: every field
// and object is checked before it is written.
#include "game1/field/pause.h"
#include "game1/field/screen_mask.h"
#include "game1/script/natives/scene.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/sef.h"
#include "game1/engine/camera.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/field/background.h"
#include "game1/effect/defocus.h"
#include "game1/field/enepc.h"
#include "game1/field/map.h"
#include "game1/field/movie.h"
#include "game1/menu/msg.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_fade.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/natives/twin.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm_internal.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"

namespace {

// PauseSkipCheck tests this mask with a plain AND, so either of the two bits alone ends the event.
constexpr u32 kEventEnd = 0x80000000u | 0x10000000u;
constexpr s32 kPauseSound = 4;
constexpr s32 kCancelFrames = 60, kEndCancelFrames = 30;
constexpr int kNameBytes = 256;

// Holds the wait used by the pause loop. While frame_wait is null, frame() sleeps through
// zglSleep.
struct SceneState {
  void (*frame_wait)(void) = nullptr;
};
SceneState ss;

// Script words are 32 bits wide. ref() keeps only the low 32 bits of a pointer, so obj() gives the
// same pointer back only for memory below 4 GiB.
void *obj(u32 ref) { return (void *)(uintptr_t)ref; }
u32 ref(const void *p) { return (u32)(uintptr_t)p; }

void frame() {
  if (ss.frame_wait)
    ss.frame_wait();
  else
    zglSleep();
}

u16 pressed() { return PadData[0].word1.pressed; }

StringUtf *name_of(const char *text) { return loadConstString(text, (int)strlen(text)); }

// The text of a String object, or null.
const char *string_text(u32 r, u32 *length) {
  // Each check guards the read after it: the object must hold 8 bytes before its second word is
  // taken as the character array, and the array header must be readable before its length is used.
  // The text returned has no closing zero, so callers must go by *length, which stays untouched
  // when the result is null.
  void *o = obj(r);
  if (!classString || !JNI_isInstanceOf(o, classString) || !jvm_object_holds(o, 8)) return nullptr;
  const ScriptArray *a = (const ScriptArray *)obj(((const u32 *)o)[1]);
  if (!jvm_object_holds(a, sizeof(ScriptArray)) || !jvm_elements_hold(a->elements, a->length)) return nullptr;
  *length = a->length;
  return (const char *)a->elements;
}

// A zero-ended text of at most 255 bytes that a script reference points at.
const char *script_text(const void *p, char *out) {
  // The bounds test stands before s[n] in the loop, so no byte is read before it is known to lie
  // in script memory.
  int n = 0;
  const char *s = (const char *)p;
  while (n < kNameBytes - 1 && jvm_elements_hold(s + n, 1) && s[n]) n++;
  // A count of 255 means that no closing zero was met in time, so the longest text accepted has
  // 254 characters. An empty text, or one that runs out of script memory before its zero, gives
  // null too.
  if (n == 0 || n == kNameBytes - 1 || !jvm_elements_hold(s + n, 1)) return nullptr;
  memcpy(out, s, (size_t)n);
  out[n] = 0;
  return out;
}

// A "()V" method of the object's class (or its super classes) by name.
ScriptMethod *void_method(ScriptClass *c, StringUtf *name) {
  return c && name ? findMethod(c, name, TYPE_Void) : nullptr;
}

// A null thread or method makes this a no-op, so the result of a method lookup can be passed
// straight in. *result is then left as the caller set it, which is why callers start it at a known
// value.
void call(ScriptThread *t, ScriptMethod *m, u32 a0, u32 a1 = 0, u32 *result = nullptr) {
  if (!t || !m) return;
  u32 args[2] = {a0, a1};
  JNI_initThread(t);
  JNI_callMethod(t, m, args, result);
}

// The class a reference field's descriptor names, or null for arrays,
// primitives and classes that cannot be loaded.
ScriptClass *field_class(const ScriptField *f) {
  // For the descriptor "Lzorv/Chr;" of 10 characters, the name starts at the second one and is 8
  // long: "zorv/Chr". The minimum length of 3 rejects "L;", which would give an empty name.
  if (!(f->flags & SCRIPT_FIELD_REF) || !f->type) return nullptr;
  const StringUtf *d = (const StringUtf *)f->type;
  if (d->length < 3 || d->text[0] != 'L' || d->text[d->length - 1] != ';') return nullptr;
  StringUtf *n = loadConstString(d->text + 1, d->length - 2);
  return n ? loadClass(n) : nullptr;
}

// f->value is the field's byte offset inside the object. A write that would pass the end of the
// object is dropped without a word.
void store(void *object, const ScriptField *f, u32 value) {
  if (jvm_object_holds(object, f->value + 4)) memcpy((u8 *)object + f->value, &value, 4);
}

// Gives null when the class cannot be loaded; callers pass the result through ref(), so the
// record's class word becomes 0.
u32 *class_word(const char *name) {
  ScriptClass *c = loadClass(name_of(name));
  return c ? c->type_block : nullptr;
}

// Members of the main object of class k: a new object for each own field
// whose class is a Chr (or a Unit, with units) subclass with an init;
// `constructor`, when not null, is the member constructor's descriptor.
void make_members(ScriptThread *t, void *main, ScriptClass *k, bool units, StringUtf *constructor) {
  StringUtf *init = name_of("init");
  // Static fields come first in the table, so starting at static_count visits the instance fields
  // alone.
  for (u32 i = k->static_count; i < k->field_count; i++) {
    const ScriptField *f = &k->fields[i];
    ScriptClass *m = field_class(f);
    if (!m) continue;
    const bool member = instanceOf(m, classJava_zorv_Chr) || (units && instanceOf(m, classJava_zorv_Unit));
    // A member class without an init gets no object, and the field of the main object keeps its
    // value.
    ScriptMethod *m_init = member ? void_method(m, init) : nullptr;
    if (!m_init) continue;
    ScriptObject *o = newObject(m);
    if (!o) {
      pc_log("script: no heap for a member of the scene script; the field stays none");
      continue;
    }
    // The order matters to scripts: constructor, init, then the links. While the constructor and
    // init run, the main object's field has not been filled yet and the back references below are
    // not set; the constructor knows the main object only through its argument.
    if (constructor)
      if (ScriptMethod *c = findMethodLocal(m, NAME_Constructor, constructor)) call(t, c, ref(o), ref(main));
    call(t, m_init, ref(o));
    store(main, f, ref(o));
    // Gives the member its way back to the main object. The test is for the same class, not a
    // subclass, so a field typed with a super class of the scene is not filled.
    for (u32 j = m->static_count; j < m->field_count; j++)
      if (field_class(&m->fields[j]) == k) store(o, &m->fields[j], ref(main));
  }
}

bool is_scene(const void *o) { return classJava_zorv_Scene && JNI_isInstanceOf((void *)o, classJava_zorv_Scene); }

// Points the thread that belongs to owner at a new method and sets it running. Nothing is called
// here: the method runs when the thread is next stepped. Null when owner has no thread.
ScriptThread *give_method(void *owner, ScriptMethod *m, JThreadStep step, ScriptThread *caller) {
  ScriptThread *t = JTHREAD_get(owner);
  if (!t) return nullptr;
  t->method = m;
  t->step = step;
  t->flags |= JTHREAD_RUNNING;
  // Started from itself: its current method ends, the new one starts afresh.
  if (t == caller) t->flags |= JTHREAD_RESTART | JTHREAD_YIELDED;
  return t;
}

// The work lives in the task's own bytes, so it must not be used once the task has been removed.
SceneObserverWork &work_of(sTask *task) { return *(SceneObserverWork *)task->work; }

void capture() { nmlModelSetBackBufferToBattle((s32)sRender.draw_next); }

// The ending of an event, steps shared by both observers: true once the
// field is to be given back.
bool ended(SceneObserverWork &w) {
  // Called once per observer step until it returns true. It can block for many frames, because
  // PauseSkipCheck runs the whole pause inside the call.
  ScriptThread *t = w.thread;
  if (PauseSkipCheck() == 1 || s_nScriptEventFin) {
    // A skip or a script's own finish request forces the thread to finished, so the test below
    // passes in this same step.
    if (t) t->flags = (t->flags & ~(JTHREAD_RUNNING | JTHREAD_FINISHED)) | JTHREAD_FINISHED;
    s_nScriptEventFin = 0;
  }
  // A scene without a thread has nothing to wait for.
  if (t && !(t->flags & JTHREAD_FINISHED)) return false;
  // The fade and the masks start once; later steps only count frames.
  if (!w.ending) {
    w.ending = 1;
    const s32 time = F2I(GameLoopState.fadeOutTime);
    if (s_nScriptFrameLockEntry) {
      // With the frame lock no fade-out starts here; the wait is the fade time plus 4, so 34 for a
      // time of 30.
      GameLoopState.frameLockWait = s_nScriptFadeOutTime + 4;
    } else if (time >= 1) {
      nmlModelSetFadeOut(time, 0);
      FX_ScreenMask(0, script_mask_colour(GameLoopState.prevFadeColor), time, 2);
      if (s_nScriptEventSkipEntry) capture();
    } else if (s_nScriptEventSkipEntry) {
      capture();
    }
    // Stored as a byte: a time of 30 gives 31, and 255 wraps to 0.
    s_nScriptChangeTime = (u8)((u32)time + 1);
  }
  // The counter goes up before the test. With a fade-out time of 30, steps 1 to 30 return false
  // and step 31 goes on to give the field back.
  if (++w.ending_frames <= s_nScriptFadeOutTime) return false;
  if (s_nScriptFrameLockEntry) {
    capture();
    nmlModelSetFadeInCancel(kEndCancelFrames);
    nmlModelSetFadeOutCancel(kEndCancelFrames);
  }
  if (s_nScriptEventSkipEntry) {
    nmlModelSendSignalEventFinish();
    s_nScriptEventSkipEntry = 0;
  }
  // These values outlive the observer, so they are put back for the next event. ended() must not
  // be called again for this event after it returns true.
  s_nScriptFadeOutTime = 30;
  s_nScriptChangeTime = 25;
  s_nScriptFrameLockEntry = 0;
  s_nScriptFadeRequest = 0;
  s_nScriptEventActive = 0;
  s_nScriptTalkLock = 0;
  return true;
}

void cameras_default_clip() {
  for (int i = 0; i < 8; i++)
    if (sCamera *c = zglStudioGetCamera2(i)) zglCameraClipRangeDefault(c);
}

// The last act of both observers. The task is removed at the very end, after everything that may
// still need it.
void field_back(sTask *task) {
  nmlModelSetGlobalPointLightReset();
  nmlModelSetEffectWrite(1);
  script_field_fade_in();
  zglTaskRemove(task);
}

// The model is the second word of the map resource. Null while no map is loaded, so callers test
// it first.
LexModel *map_model() {
  const u32 *res = (const u32 *)GameLoopState.mapResource;
  return res ? (LexModel *)obj(res[1]) : nullptr;
}

// Clamps to 0..1. A NaN fails both comparisons and becomes 0.
f32 unit(f32 v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); }

// A colour component 0..1 as a byte: out-of-range products keep their low
// 8 bits of a 32-bit integer.
u32 colour_byte(f32 v) { return (u32)F2I(v * 255.0f) & 0xFFu; }

// Float arguments arrive as raw bit patterns in the argument words, so they are reinterpreted, not
// converted.
f32 arg_f(const u32 *args, int i) { return pc_bits_f32(args[i]); }

}  // namespace

extern "C" {

ScriptStageRecord defaultStage;

// There is one record for all stages: each call returns the same address with a new id, and a
// pointer kept from an earlier call sees the change. The id is cut to 16 bits, so 65537 becomes 1.
ScriptStageRecord *STAGE_create(s32 id) {
  defaultStage.id = (s16)id;
  return &defaultStage;
}

// Runs a fixed order that scripts can rely on: the scene's constructor, its "msg" window, its
// members, then its own init, which therefore finds window and members in place.
void SCENE_instance(ScriptThread *t, void *s) {
  ScriptClass *k = jvm_object_class(s);
  if (!k || !k->name) return;
  char text[kNameBytes];
  // Builds the descriptor of a member constructor that takes the scene: class "ev/A" gives
  // "(Lev/A;)V". If the name does not fit the buffer, the descriptor is null and members are made
  // with init alone.
  const int n = snprintf(text, sizeof text, "(L%.*s;)V", name_len(k->name), name_text(k->name));
  StringUtf *constructor = n > 0 && n < (int)sizeof text ? loadConstString(text, n) : nullptr;
  call(t, findMethodLocal(k, NAME_Constructor, TYPE_Void), ref(s));
  if (TwinWindow *w = TWIN_create2(-1)) {
    w->class_word = ref(class_word("zorv/util/Window"));
    TWIN_initScene(w);
    xtk_set_field_word(s, "msg", ref(w));
  }
  make_members(t, s, k, true, constructor);
  call(t, void_method(k, name_of("init")), ref(s));
}

// Returns what init leaves in the result word, or 0 when there is no init or it writes nothing.
// Unlike a scene's members, those of a stage get no constructor call.
s32 STAGE_instance(ScriptThread *t, void *s) {
  ScriptClass *k = jvm_object_class(s);
  if (!k) return 0;
  call(t, findMethodLocal(k, NAME_Constructor, TYPE_Void), ref(s));
  if (lookupClassField(classJava_zorv_Stage, name_of("cam0"), 0)) {
    // Scripts reach camera 0 through this field without creating it.
    jvm_register_records(tcamera, sizeof tcamera);
    tcameraRec *camera = TCAMERA_get(0);
    camera->class_word = ref(class_word("zorv/Camera"));
    xtk_set_field_word(s, "cam0", ref(camera));
  }
  make_members(t, s, k, false, nullptr);
  ScriptMethod *init = void_method(k, name_of("init"));
  if (!init) return 0;
  u32 result = 0;
  call(t, init, ref(s), 0, &result);
  return (s32)result;
}

// The meaning of name depends on type: for 1 it is a script String object, for 8 a zero-ended C
// text. Other types, and objects that are not scenes, start nothing and return null.
ScriptThread *SCENE_start(ScriptThread *t, void *s, s32 type, const void *name) {
  if (!is_scene(s)) return nullptr;
  StringUtf *n = nullptr;
  if (type == 1) {
    u32 length = 0;
    const char *p = string_text(ref(name), &length);
    n = p && length ? loadConstString(p, (int)length) : nullptr;
  } else if (type == 8) {
    n = name ? name_of((const char *)name) : nullptr;
  } else {
    return nullptr;
  }
  return give_method(s, void_method(jvm_object_class(s), n), JTHREAD_defaultScene, t);
}

// The method is optional; without one, call() gets null and does nothing.
void SCENE_cleanup(ScriptThread *t, void *s) {
  call(t, void_method(jvm_object_class(s), name_of("cleanup")), ref(s));
}

void SCENE_dispose(void *s) { (void)is_scene(s); }

// Returns 1 when the event is to end and 0 when it goes on. A START press holds the caller here in
// a frame loop of its own until the player resumes or skips.
s32 PauseSkipCheck(void) {
  sGameLoopState &g = GameLoopState;
  if (g.flags & kEventEnd) return 1;
  // START is ignored while the countdown runs, so the press that closes a pause cannot open the
  // next one at once.
  if (g.pauseCountdown || !(pressed() & ZGL_PAD_START)) return 0;
  g.pauseCountdown = SCENE_PAUSE_WAIT;
  zglSoundEffectNormalDirect(kPauseSound);
  sRender.skip = 1;
  frame();
  zglRenderCopyDisp2Draw();
  GamePauseDispEvent();
  frame();
  GamePauseDispEvent();
  frame();
  PartyTimePauseStart();
  bool skip = false;
  for (;;) {
    // Triangle is tested before the countdown, so a skip works at once, while START resumes only
    // after the countdown has reached zero.
    if (pressed() & ZGL_PAD_TRIANGLE) {
      skip = true;
      break;
    }
    if (g.pauseCountdown) {
      g.pauseCountdown--;
    } else if (pressed() & ZGL_PAD_START) {
      break;
    }
    frame();
  }
  // Matches PartyTimePauseStart above. Both ways out of the loop pass through here, so the pair
  // stays balanced.
  PartyTimePauseEnd();
  zglSoundEffectNormalDirect(kPauseSound);
  sRender.skip = 0;
  g.pauseCountdown = SCENE_PAUSE_WAIT;
  if (!skip) {
    zglSoundStreamMute();
    return 0;
  }
  g.pauseCountdown = SCENE_SKIP_WAIT;
  // Under the frame lock the skip is not noted, so ended() neither makes the skip's capture nor
  // sends the finish signal.
  if (!s_nScriptFrameLockEntry) s_nScriptEventSkipEntry = 1;
  zglSoundStreamStop(0);
  return 1;
}

// Runs an event that has a script slot of its own. The first step builds the main object and
// starts its "play" method; later steps wait for ended(), then tear the event down, switch back to
// the other slot and reload the map.
s32 sceneObserver(sTask *task) {
  SceneObserverWork &w = work_of(task);
  if (!w.started) {
    w.started = 1;
    w.ending = 0;
    w.ending_frames = 0;
    void *o = script_make_main();
    w.thread = scriptDB[currentScriptDB & 1].main_thread;
    if (o) {
      SCENE_instance(defaultVM, o);
      SCENE_start(defaultVM, o, 8, "play");
    }
  }
  if (!ended(w)) return 0;
  sGameLoopState &g = GameLoopState;
  // Sound, movie, map units, actors and windows are reset before JNI_popFrame, while the script
  // objects they may refer to still exist.
  zglSoundStreamStop(0);
  GameMovieStop();
  GameDefocusSet(-1, 0, nullptr);
  MAP_initUnit();
  ACT_init();
  ACT_initMTNResource();
  TWSYS_init();
  MSG_init();
  sefInitEffectCf();
  // The event's classes, objects and threads, this one's included, go.
  JNI_popFrame();
  // The thread went with the popped frame, so the pointer is cleared before anything can follow
  // it.
  w.thread = nullptr;
  g.mode = 2;
  // Changes to the other of the two slots: 0 becomes 1 and 1 becomes 0.
  currentScriptDB = (currentScriptDB & 1) ^ 1;
  nmlModelSetGlobalPointLightReset();
  s_nScriptCfTime = 0;
  s_nScriptSequenceReset = 0;
  zglRenderClearColor(0x80000000u);
  nmlModelInit();
  GameResourceReset(0);
  // GameResourceReset has just run, so the old map pointer is dropped before the same map number
  // is loaded again.
  g.mapResource = nullptr;
  MapChange2(MapGetNo());
  // Leaves camera 0 as the only active one, whatever the event had switched on.
  for (int i = 0; i < 8; i++) {
    sCamera *c = zglStudioGetCamera2(i);
    if (!c) continue;
    zglCameraClipRangeDefault(c);
    c->active = i == 0 ? 1 : 0;
    if (i == 0) c->mode = 4;
  }
  // After the switch above, now is the slot being returned to and other is the one the event used.
  // If now has no main thread, only its classes are loaded and the event slot's thread pointer is
  // cleared.
  ScriptDB &now = scriptDB[currentScriptDB & 1], &other = scriptDB[(currentScriptDB & 1) ^ 1];
  if (now.main_thread) {
    JNI_loadClassDB(now.class_slot, now.pack);
    g.flags &= ~GAME_FLAG_SCRIPT_RUN;
    JNI_loadClassDB(other.class_slot, other.pack);
  } else {
    g.flags &= ~GAME_FLAG_SCRIPT_RUN;
    JNI_loadClassDB(now.class_slot, now.pack);
    other.main_thread = nullptr;
  }
  field_back(task);
  return 0;
}

// Ends an event whose thread scene_observer_prepare was given. The script slot, its heap and the
// map stay, so the scene's own cleanup method is run in place of a frame pop and a map reload.
s32 sceneObserver2(sTask *task) {
  SceneObserverWork &w = work_of(task);
  // A scene that jumped elsewhere gave the field to the scene it jumped to:
  // its ending would fade that one out and free its actors.
  if (GameLoopState.sceneId != w.scene) {
    zglTaskRemove(task);
    return 0;
  }
  if (!ended(w)) return 0;
  sGameLoopState &g = GameLoopState;
  MAP_initUnit();
  ACT_initScene();
  ACT_initMTNResource();
  TWSYS_init();
  MSG_init();
  s_nScriptSequenceReset = 0;
  zglRenderClearColor(0x80000000u);
  g.mode = 2;
  s_nScriptCfTime = 0;
  nmlModelSetGlobalPointLightReset();
  // The thread may be gone from the heap by now, so its memory is checked before target, the scene
  // object, is read from it.
  if (w.thread && jvm_heap_holds(w.thread, sizeof(ScriptThread))) SCENE_cleanup(stageVM, w.thread->target);
  JNI_catchException();
  g.flags &= ~GAME_FLAG_SCRIPT_RUN;
  cameras_default_clip();
  field_back(task);
  return 0;
}

// ---- zorv/Scene

void Java_zorv_Scene_start__ILjava_lang_Object_(ScriptThread *t, u32 *args, u32 *) {
  // A text of the script's own must lie in its heap or pack.
  char text[kNameBytes];
  // The words are the scene, the type and the name. For type 8 the name is copied into the local
  // buffer, which lasts through the call; for type 1 SCENE_start checks the String itself.
  const void *name = obj(args[2]);
  if ((s32)args[1] == 8) name = script_text(name, text);
  SCENE_start(t, obj(args[0]), (s32)args[1], name);
}

void Java_zorv_Scene_stop__(ScriptThread *, u32 *, u32 *) {}

// ---- zorv/Stage

void Java_zorv_Stage_start__ILjava_lang_Object_(ScriptThread *t, u32 *args, u32 *result) {
  void *self = obj(args[0]);
  if (!classJava_zorv_Stage || !JNI_isInstanceOf(self, classJava_zorv_Stage)) {
    if (result) *result = 0;
    return;
  }
  if (args[1] != 1) return;
  u32 length = 0;
  const char *p = string_text(args[2], &length);
  StringUtf *n = p && length ? loadConstString(p, (int)length) : nullptr;
  ScriptMethod *m = void_method(jvm_object_class(self), n);
  // A stage's thread belongs to its peer record, not to the script object, so the record is passed
  // as the owner.
  if (ScriptStageRecord *rec = xtk_peer_stage(self)) give_method(rec, m, JTHREAD_defaultStage, t);
}

void Java_zorv_Stage_stop__(ScriptThread *, u32 *args, u32 *result) {
  void *self = obj(args[0]);
  if (!classJava_zorv_Stage || !JNI_isInstanceOf(self, classJava_zorv_Stage)) {
    if (result) *result = 0;
    return;
  }
  ScriptStageRecord *rec = xtk_peer_stage(self);
  // Only the running bit goes; the method and step stay set.
  if (ScriptThread *th = rec ? JTHREAD_get(rec) : nullptr) th->flags &= ~JTHREAD_RUNNING;
}

void Java_zorv_Stage_play__Ljava_lang_String_(ScriptThread *t, u32 *args, u32 *) {
  u32 length = 0;
  // The method is static, so the first word is already the name and not an object of the class.
  const char *p = string_text(args[0], &length);
  if (!p) {
    // Nothing loaded: starting the other slot would run what it held before.
    static u32 noted;
    if (!noted++) pc_log("script: Stage.play without a script name; nothing starts");
    return;
  }
  // The calling thread is put into its waiting state before the load, at its present call depth.
  t->wait_kind = 7;
  t->resume_count = t->depth;
  t->flags |= JTHREAD_YIELDED | JTHREAD_WAITING;
  char name[kNameBytes];
  // The String has no closing zero and SCRIPT_load_DBG takes a C text, so it is copied out first.
  // A name of 300 bytes is cut to 255.
  snprintf(name, sizeof name, "%.*s", (int)(length < sizeof name ? length : sizeof name - 1), p);
  SCRIPT_load_DBG(name);
  SCRIPT_exec();
}

void Java_zorv_Stage_setPartsLast__I(ScriptThread *, u32 *args, u32 *) {
  if (LexModel *m = map_model()) nmlModelSetMapLastEntry(m, (s32)args[0]);
}

void Java_zorv_Stage_setPartsLastReset__(ScriptThread *, u32 *, u32 *) { nmlModelSetMapLastInit(); }

void Java_zorv_Stage_setColor__FFF(ScriptThread *, u32 *args, u32 *) {
  for (int i = 0; i < 3; i++) GameLoopState.mapColor[i] = arg_f(args, i);
}

void Java_zorv_Stage_setFade__IIFFF(ScriptThread *, u32 *args, u32 *) {
  sGameLoopState &g = GameLoopState;
  const s32 type = (s32)args[0], frames = (s32)args[1];
  g.fadeKind = type;
  g.fadeOutTime = (f32)frames;
  for (int i = 0; i < 3; i++) g.prevFadeColor[i] = arg_f(args, 2 + i);
  EnemySound_StopAll(1);
  for (int i = 0; i < 3; i++) g.prevFadeColor[i] = unit(g.prevFadeColor[i]);
  // The stored time is at least 1, but SCRIPT_fade below still gets the script's own number: for 0
  // frames, fadeOutTime is 1 and SCRIPT_fade receives 0.
  if (g.fadeOutTime < 1.0f) g.fadeOutTime = 1.0f;
  g.prevFadeKind = type;
  for (int i = 0; i < 3; i++) g.fadeColor[i] = g.prevFadeColor[i];
  // The fourth element of the colour carries the fade time, not an alpha, so it must be set after
  // the clamp above.
  g.fadeColor[3] = g.fadeOutTime;
  SCRIPT_fade(frames);
}

// Sets both halves of a fade in one call: words 0 to 3 are the time and colour of the fade-in,
// words 4 to 7 those of the fade-out. Unlike setFade, it stores the values without clamping them.
void Java_zorv_Stage_setEventFade__IFFFIFFF(ScriptThread *, u32 *args, u32 *) {
  sGameLoopState &g = GameLoopState;
  nmlModelSetFadeInInterrupt((s32)args[0], arg_f(args, 1), arg_f(args, 2), arg_f(args, 3));
  g.fadeKind = 0;
  g.fadeOutTime = (f32)(s32)args[4];
  for (int i = 0; i < 3; i++) g.prevFadeColor[i] = arg_f(args, 5 + i);
  SCRIPT_fade((s32)args[4]);
}

void Java_zorv_Stage_setFrameRender__II(ScriptThread *, u32 *args, u32 *) {
  nmlModelSetBackBuffer((s32)args[0], (s32)args[1], -1, 0);
}

// 0 cancels both fades, 1 the fade-out and 2 the fade-in; other values do nothing.
void Java_zorv_Stage_setFadeCancel__I(ScriptThread *, u32 *args, u32 *) {
  switch ((s32)args[0]) {
    case 0:
      nmlModelSetFadeInCancel(kCancelFrames);
      nmlModelSetFadeOutCancel(kCancelFrames);
      break;
    case 1: nmlModelSetFadeOutCancel(kCancelFrames); break;
    case 2: nmlModelSetFadeInCancel(kCancelFrames); break;
    default: break;
  }
}

void Java_zorv_Stage_setVisible__IZ(ScriptThread *, u32 *args, u32 *) {
  LexModel *m = map_model();
  if (!m) return;
  // A boolean counts by its low byte only, so 0x100 means hidden.
  const s32 part = (s32)args[0], show = args[1] & 0xFF ? 1 : 0;
  // A negative part sets all parts at once. A part at or past the model's count is ignored, so
  // with 10 parts the last valid one is 9.
  if (part < 0)
    nmlModelInitPartsVisible(m, show);
  else if (part < m->parts)
    nmlModelSetPartsVisible(m, part, show);
}

void Java_zorv_Stage_setCFBG__II_F(ScriptThread *, u32 *args, u32 *) {
  switch ((s32)args[0]) {
    case 0: GameLoopState.bgDraw = GameLoopState.mapDraw = nullptr; break;
    case 1: GameBgDrawType1Entry(); break;
    case 2: GameBgDrawType2Entry(); break;
    default: break;
  }
}

void Java_zorv_Stage_setEffectRender__I(ScriptThread *, u32 *args, u32 *) { nmlModelSetEffectWrite((s32)args[0]); }

void Java_zorv_Stage_renderCommand__I(ScriptThread *, u32 *args, u32 *) { GameLoopState.renderLevel = (s32)args[0]; }

void Java_zorv_Stage_setBgColor__FFF(ScriptThread *, u32 *args, u32 *) {
  // Red goes in the lowest byte and blue in the third: (1, 0, 0) gives 0x0000FF and (0, 1, 1)
  // gives 0xFFFF00.
  zglRenderClearColor(colour_byte(arg_f(args, 2)) << 16 | colour_byte(arg_f(args, 1)) << 8 |
                      colour_byte(arg_f(args, 0)));
}

void Java_zorv_Stage_setBgClip__I(ScriptThread *, u32 *args, u32 *) { GameLoopState.bgClip = (s32)args[0]; }

void Java_zorv_Stage_clrBackBuffer__(ScriptThread *, u32 *, u32 *) { nmlModelSetBackBufferClear(); }

}  // extern "C"

// Must run before the observer's first step. Clearing the work sets started to 0, which makes
// sceneObserver build its scene, and the scene id kept here is what sceneObserver2 compares to
// notice a jump.
void scene_observer_prepare(sTask *task, ScriptThread *thread) {
  SceneObserverWork &w = work_of(task);
  memset(&w, 0, sizeof w);
  w.thread = thread;
  w.state = &GameLoopState;
  w.scene = GameLoopState.sceneId;
}

// Passing null brings back the normal zglSleep wait.
void scene_frame_wait_for_tests(void (*fn)(void)) { ss.frame_wait = fn; }
