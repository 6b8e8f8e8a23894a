// Until the battle is built a battle ends on its first frame.
#include "game2/battle/scene.h"

#include "game2/engine/render.h"
#include "platform/console/log.h"

extern "C" {
void ov01InitAll(void) { PC_STUB("battle", "ov01InitAll: no battle state yet"); }
void ov01SceneEnter(void) {
  PC_STUB("battle", "ov01SceneEnter: no battle scene yet");
  pc_log("battle: a battle of one frame");
}
void ov01SceneLoop(void) {
  PC_STUB("battle", "ov01SceneLoop: one frame");
  zglSleep();
}
void ov01SceneEnd(void) { PC_STUB("battle", "ov01SceneEnd: nothing to release yet"); }
}
