// The body mode and the face selector as far as the pool needs them, with
// the blend swap that keeps the pose a change fades from.
#include "game2/field/assert.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/zorv_actor.h"

namespace {
const char kModule[] = "zorvActor";
constexpr u32 MOTION_SWAPPED = 1u << 4, MOTION_PLAY_RANGE = 1u << 6;

// One swap a frame: a second change in the same frame fades from the pose
// kept by the first (the update clears the flag).
void blend_swap(ZorvActor *a, const TiMRState *s) {
  if ((a->motionFlags & MOTION_SWAPPED) || !(s->flags & TI_STATE_BLENDING)) return;
  TiMRPackage *m = &a->motionPack;
  if (s->flags & TI_STATE_LOCAL_BLEND)
    tiMtnBlendSwapLocal(m, s);
  else
    tiMtnBlendSwapGlobal(m, s);
  a->motionFlags |= MOTION_SWAPPED;
}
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
    blend_swap(a, &m->stateA);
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
    blend_swap(a, &m->stateB);
  }
}
}
