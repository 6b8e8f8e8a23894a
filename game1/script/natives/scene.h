// Scenes and stages: the main objects of scene scripts and the tasks that
// run them. Least form until scenes and stages land: each call notes once
// that it was made; the stage record is there for the Toolkit's peers.
#pragma once
#include "game1/engine/task.h"
#include "game1/script/vm.h"

extern "C" {
extern ScriptStageRecord defaultStage;
// The stage record for a stage id.
ScriptStageRecord *STAGE_create(s32 id);
void STAGE_instance(ScriptThread *vm, void *object);
void SCENE_instance(ScriptThread *vm, void *object);
void SCENE_start(ScriptThread *vm, void *object, s32 frames, const char *method);
s32 sceneObserver(sTask *task);
s32 sceneObserver2(sTask *task);
}
