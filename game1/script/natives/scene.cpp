#include "game1/script/natives/scene.h"

#include "platform/core/log.h"

extern "C" {

ScriptStageRecord defaultStage;

ScriptStageRecord *STAGE_create(s32 id) {
  PC_STUB("script", "STAGE_create");
  defaultStage.id = (s16)id;
  return &defaultStage;
}

void STAGE_instance(ScriptThread *, void *) { PC_STUB("script", "STAGE_instance"); }
void SCENE_instance(ScriptThread *, void *) { PC_STUB("script", "SCENE_instance"); }
void SCENE_start(ScriptThread *, void *, s32, const char *) { PC_STUB("script", "SCENE_start"); }

s32 sceneObserver(sTask *) {
  PC_STUB("script", "sceneObserver");
  return 0;
}

s32 sceneObserver2(sTask *) {
  PC_STUB("script", "sceneObserver2");
  return 0;
}

}  // extern "C"
