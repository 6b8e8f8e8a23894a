// The body mode and the face selector as far as the pool needs them; the
// blend swap when a blend runs comes with the blending.
#include "game2/field/assert.h"
#include "game2/motion/zorv_actor.h"

namespace {
const char kModule[] = "zorvActor";
constexpr u32 MOTION_PLAY_RANGE = 1u << 6;
}  // namespace

extern "C" {

void ZorvActorSetMode(ZorvActor *a, s32 mode) {
  if (!a) {
    assertFailed("pAct", kModule, __LINE__);
    return;
  }
  a->requestedMode = -1;
  a->mode = mode;
  a->slot = 0;
  TiMRPackage *m = &a->motionPack;
  tiMRPackageSetAnimTableAndEntry(m, a->animTables[0], mode);
  a->motionFlags &= ~MOTION_PLAY_RANGE;
  m->stateA.flags &= ~TI_STATE_DONE;
  m->stateB.flags &= ~TI_STATE_DONE;
  if (const auto *anim = (const ZacHeader *)m->pAnimData) {
    a->bodyFrame = m->stateA.speed < 0.0f ? anim->endFrame : anim->startFrame;
    m->stateA.position = a->bodyFrame;
  }
}

void ZorvActorSetSelector(ZorvActor *a, s32 selector) {
  if (!a) {
    assertFailed("pAct", kModule, __LINE__);
    return;
  }
  a->selector = selector;
  TiMRPackage *m = &a->motionPack;
  tiMRPackageSelectFaceAnimEntry(m, selector);
  if (const auto *anim = (const ZacHeader *)m->pFaceAnimData) {
    a->faceFrame = anim->startFrame;
    m->stateB.position = a->faceFrame;
  }
}
}
