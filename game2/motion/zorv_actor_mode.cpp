// Actor modes and the two motion channels: the body mode (an entry of one
// of four animation tables), the face selector, a mode queued for when the
// current one is done, the played range, and the blend switches with the
// swap that keeps the pose a change fades from.
#include "game2/field/assert.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/zorv_actor.h"

namespace {
const char kModule[] = "zorvActor";
// Both bits go on together: blend_swap ignores a state that is not blending, whatever its local
// bit says.
constexpr u32 LOCAL_BLEND = u32(TI_STATE_LOCAL_BLEND) | TI_STATE_BLENDING;

// Must come first in a compound condition, because the short circuit is what keeps the later tests
// from reading through a null actor.
#define ACT_OK(a) ((a) ? true : (assertFailed("pAct", kModule, __LINE__), false))

// One swap an update: a second change in the same update fades from the
// pose kept by the first (the update clears the flag).
void blend_swap(ZorvActor *a, const TiMRState *s) {
  // The two channels share the flag: after a body change has swapped, a face change in the same
  // update does not. A change on a channel that is not blending leaves the flag clear, so a later
  // one can still swap.
  if ((a->motionFlags & ZORV_MOTION_SWAPPED) || !(s->flags & TI_STATE_BLENDING)) return;
  TiMRPackage *m = &a->motionPack;
  if (s->flags & TI_STATE_LOCAL_BLEND)
    tiMtnBlendSwapLocal(m, s);
  else
    tiMtnBlendSwapGlobal(m, s);
  a->motionFlags |= ZORV_MOTION_SWAPPED;
}

// The common path of all body mode changes. The slot indexes animTables unchecked, so callers pass
// 0 or a value they have tested.
void set_mode(ZorvActor *a, s32 slot, s32 mode) {
  // A direct change also cancels a queued one. The queued mode arrives here by value, so clearing
  // the field does not lose it.
  a->requestedMode = -1;
  a->mode = mode;
  a->slot = slot;
  TiMRPackage *m = &a->motionPack;
  // An entry the table lacks leaves the bound animation: the frame below
  // restarts it.
  tiMRPackageSetAnimTableAndEntry(m, a->animTables[slot], mode);
  // The played range belongs to the old mode, so ZorvActorSetPlayRange has to be called after the
  // mode change, not before.
  a->motionFlags &= ~ZORV_MOTION_PLAY_RANGE;
  m->stateA.flags &= ~TI_STATE_DONE;
  m->stateB.flags &= ~TI_STATE_DONE;
  if (const auto *anim = (const ZacHeader *)m->pAnimData) {
    // Backward playback starts at the far end: for frames 0 to 30, a speed of -1 starts at 30 and
    // a speed of 1 at 0.
    a->bodyFrame = m->stateA.speed < 0.0f ? anim->endFrame : anim->startFrame;
    m->stateA.position = a->bodyFrame;
    blend_swap(a, &m->stateA);
  }
}

}  // namespace

extern "C" {

void ZorvActorSetMode(ZorvActor *a, s32 mode) {
  if (ACT_OK(a)) set_mode(a, 0, mode);
}

void ZorvActorSetModeInSlot(ZorvActor *a, s32 slot, s32 mode) {
  if (!ACT_OK(a) || slot < 0 || slot >= ZORV_ACTOR_ANIM_SLOTS) return;
  set_mode(a, slot, mode);
}

// Only the mode number is compared. With mode 3 playing from slot 2, asking for 3 changes nothing;
// asking for 4 moves to slot 0.
void ZorvActorCheckMode(ZorvActor *a, s32 mode) {
  if (ACT_OK(a) && mode != a->mode) set_mode(a, 0, mode);
}

void ZorvActorSetSelector(ZorvActor *a, s32 selector) {
  if (!ACT_OK(a)) return;
  a->selector = selector;
  TiMRPackage *m = &a->motionPack;
  tiMRPackageSelectFaceAnimEntry(m, selector);
  if (const auto *anim = (const ZacHeader *)m->pFaceAnimData) {
    // Unlike the body, the face starts at its first frame whatever the channel's speed.
    a->faceFrame = anim->startFrame;
    m->stateB.position = a->faceFrame;
    blend_swap(a, &m->stateB);
  }
}

// Holds one request: a later call replaces it, and a negative mode withdraws it.
void ZorvActorRequestMode(ZorvActor *a, s32 mode) {
  if (ACT_OK(a)) a->requestedMode = mode;
}

s32 ZorvActorIsDone(const ZorvActor *a) {
  if (!ACT_OK(a)) return 0;
  return (a->motionPack.stateA.flags & TI_STATE_DONE) ? 1 : 0;
}

void ZorvActorSetPlayRange(ZorvActor *a, s32 start, s32 end) {
  if (!ACT_OK(a)) return;
  a->motionFlags |= ZORV_MOTION_PLAY_RANGE;
  TiMRState *s = &a->motionPack.stateA;
  // A frame already inside the range is kept. For 20 to 40, frame 25 stays, while frame 12 moves
  // to 20, or to 40 when playing backwards.
  if (a->bodyFrame < (f32)start || a->bodyFrame > (f32)end) a->bodyFrame = (f32)(s->speed < 0.0f ? end : start);
  tiMRStateSetRange(s, start, end);
}

void ZorvActorConvertSourceRecord(ZorvActor *a) {
  if (ACT_OK(a)) a->motionPack.stateA.position = (f32)a->motionPack.stateA.rangeStart;
}

// Puts both copies of the frame at the range's start: the actor's own here, the channel's through
// the call below.
void ZorvActorApplySourceValue(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  a->bodyFrame = (f32)a->motionPack.stateA.rangeStart;
  ZorvActorConvertSourceRecord(a);
}

void ZorvActorSetBlendFrames(ZorvActor *a, f32 frames) {
  if (ACT_OK(a)) tiMRStateSetBlendFrames(&a->motionPack.stateA, frames);
}
void ZorvActorSetBlendFramesB(ZorvActor *a, f32 frames) {
  if (ACT_OK(a)) tiMRStateSetBlendFrames(&a->motionPack.stateB, frames);
}
void ZorvActorSetBlendLocal(ZorvActor *a) {
  if (ACT_OK(a)) a->motionPack.stateA.flags |= LOCAL_BLEND;
}
void ZorvActorSetBlendLocalB(ZorvActor *a) {
  if (ACT_OK(a)) a->motionPack.stateB.flags |= LOCAL_BLEND;
}
void ZorvActorSetBlendGlobal(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  // The local bit has to go, because blend_swap picks the local swap whenever it is set.
  a->motionPack.stateA.flags = (a->motionPack.stateA.flags & ~TI_STATE_LOCAL_BLEND) | TI_STATE_BLENDING;
}
void ZorvActorSetBlendGlobalB(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  a->motionPack.stateB.flags = (a->motionPack.stateB.flags & ~TI_STATE_LOCAL_BLEND) | TI_STATE_BLENDING;
}

void ZorvActorResetChannelFlags(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  a->motionPack.stateA.flags &= ~(TI_STATE_BLENDING | TI_STATE_SELECTED);
  a->motionPack.stateB.flags &= ~(TI_STATE_BLENDING | TI_STATE_SELECTED);
}

// Unbinds the body animation from the package only. The actor keeps its animTables, so a later
// mode change can bind one again.
void ZorvActorClearChannel(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  a->motionPack.animTable = nullptr;
  tiMRPackageSetAnimData(&a->motionPack, nullptr);
}

void ZorvActorSetChannelFlag80(ZorvActor *a) {
  if (ACT_OK(a)) a->motionPack.stateA.flags |= ZORV_STATE_GROUND_DYNAMICS;
}

void ZorvActorSetSolverPasses(ZorvActor *a, s32 passes) {
  if (ACT_OK(a)) tiMRPackageSetSolverPasses(&a->motionPack, passes);
}
void ZorvActorSetVector(ZorvActor *a, f32 x, f32 y, f32 z) {
  if (ACT_OK(a)) tiMRPackageSetVector(&a->motionPack, x, y, z);
}
void ZorvActorSetVectorUniform(ZorvActor *a, f32 s) {
  if (ACT_OK(a)) tiMRPackageSetVectorUniform(&a->motionPack, s);
}

void ZorvActorApplyRequestedMode(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  TiMRPackage *m = &a->motionPack;
  // Tested before this update's solve, so it acts on a done flag that was already standing.
  // set_mode then clears that flag, and the new mode starts in this same update.
  if (a->requestedMode >= 0 && (m->stateA.flags & TI_STATE_DONE)) {
    // Blending must be on before set_mode runs, or its swap would be skipped and there would be no
    // kept pose to fade from.
    ZorvActorSetBlendLocal(a);
    set_mode(a, 0, a->requestedMode);
  }
  if (a->hierarchy) {
    // Cleared before the solve so that it describes this one alone; the drawing reads it later.
    a->motionFlags &= ~ZORV_MOTION_SCALED;
    m->pPlaceMat = (const f32(*)[4])a->drawMatrix;
    tiMRPackageUpdate(m);
    if ((m->stateA.flags | m->stateB.flags) & TI_STATE_UPDATED) a->motionFlags |= ZORV_MOTION_SCALED;
  }
  if (m->pPamData && a->model) {
    if (!a->pPartsMat)
      assertFailed("pAct->pPartsMat", kModule, __LINE__);
    else
      tiPartsAnimSamplePose(a->pPartsMat, m, (s32)a->partsMatrixNodes);
  }
  // Cleared last, so mode changes made from here until the end of the next update share one swap.
  a->motionFlags &= ~ZORV_MOTION_SWAPPED;
  // Aiming holds for one update and must be requested again before the next.
  m->stateA.flags &= ~ZORV_STATE_AIM;
}

}  // extern "C"
