// Scenes and stages: the main objects of scene scripts (their members,
// message window and camera), the methods their threads run, and the field
// task that watches an event scene to its end, pausing and skipping it and
// giving the field back.
#pragma once
#include "common/engine/task.h"
#include "game1/script/vm.h"

struct sGameLoopState;

// What a scene observer keeps in its task.
struct SceneObserverWork {
  u32 started;
  u32 ending;  // 0 until the ending began
  s32 ending_frames;
  ScriptThread *thread;
  sGameLoopState *state;
  s32 scene;  // the field's scene when the observer began
};
static_assert(sizeof(SceneObserverWork) <= sizeof(sTask::work));

// Countdowns of the event pause: after a pause, and after a skip.
constexpr u8 SCENE_PAUSE_WAIT = 32, SCENE_SKIP_WAIT = 64;

extern "C" {
extern ScriptStageRecord defaultStage;
// The stage record for a stage id.
ScriptStageRecord *STAGE_create(s32 id);
// Builds a stage: constructor, camera 0, character members, init. The
// init's result, 0 without one.
s32 STAGE_instance(ScriptThread *vm, void *object);
// Builds a scene: constructor, message window, character and unit members, init.
void SCENE_instance(ScriptThread *vm, void *object);
// Gives the scene's thread the named method (type 1: a String, 8: a text);
// the thread, or null.
ScriptThread *SCENE_start(ScriptThread *vm, void *object, s32 type, const void *name);
void SCENE_cleanup(ScriptThread *vm, void *object);
void SCENE_dispose(void *object);
// The event pause and skip, once a frame: 1 when the event is to end.
s32 PauseSkipCheck(void);
s32 sceneObserver(sTask *task);
s32 sceneObserver2(sTask *task);
}

// A new observer task's work: cleared, with the scene's thread (null for
// sceneObserver, which makes its own) and the field state.
void scene_observer_prepare(sTask *task, ScriptThread *thread);
// The frame wait of the event pause (null: zglSleep); tests step the pads in it.
void scene_frame_wait_for_tests(void (*fn)(void));
