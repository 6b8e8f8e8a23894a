// The actors' drawing once a frame, after their update: each root and its
// children handed to the model renderer with the draw matrix, skinning or
// part matrices, masks, lights, fog, transparency, shadows, clip planes
// and focus; then the ground shadows when an actor asks for them.
#include <cstring>

#include "game2/engine/light.h"
#include "game2/engine/math.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_draw_joint.h"
#include "game2/motion/ti_solver.h"
#include "game2/motion/zorv_actor.h"
#include "game2/motion/zorv_actor_shadow.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_submit.h"
#include "platform/console/log.h"

extern "C" {
const u32 ZorvActorItemRingColorActive[4] = {204, 255, 170, 255};
const u32 ZorvActorItemRingColorIdle[4] = {96, 170, 96, 255};
}

s32 (*zorv_actor_submit)(PxyModel *model) = pxySubmitModel;

namespace {

// Passed as the module name with the failed expression in this file's assertions.
const char kModule[] = "zorvActor";
constexpr int MAX_DEPTH = ZORV_ACTOR_POOL_DEFAULT;
// The bits that give planes_and_focus work to do. With none of them set and no sweep running, it
// returns before touching the renderer.
constexpr u32 FOCUS_ANY = ZORV_DRAW_FOCUS_FROM_HRC | ZORV_DRAW_FOCUS_FROM_PARAMS | ZORV_DRAW_FOCUS_IN_USE |
                          ZORV_DRAW_CLIP_ANGLE | ZORV_DRAW_CLIP_PAIRS_ONCE | ZORV_DRAW_SHADOW_FIRST |
                          ZORV_DRAW_WHITE_FOG;
constexpr u32 HRC_FOCUS_FACE = 0x4;  // hierarchy flag: the first face node carries the focus

// Reports a null actor and then evaluates to false through the comma, so the check can stand
// inside an if and the caller carries on without the actor.
#define ACT_OK(a) ((a) ? true : (assertFailed("pAct", kModule, __LINE__), false))

ZglMatrix *M(f32 (*m)[4]) { return (ZglMatrix *)m; }
ZglVector *V(f32 *v) { return (ZglVector *)v; }

const ZhrHeader *hrc_of(const ZorvActor *a) { return (const ZhrHeader *)a->hierarchy; }

// One bound slot out of the four is enough to count the actor as animated.
bool any_table(const ZorvActor *a) {
  for (const void *t : a->animTables)
    if (t) return true;
  return false;
}

// Translucent: stencil and depth writes on, the model faded by `t`; false
// (the model given up) when nothing is left to see.
bool translucent(f32 t, bool zwrite = true) {
  nmlModelSetStencil(1);
  if (zwrite) nmlModelSetZwrite(1);
  nmlModelSetTransparency(t);
  if (t > 0.0f) return true;
  pxyAbortModel();
  return false;
}

void fog(const ZorvActor *a) {
  if (!(a->drawFlags & ZORV_DRAW_FOG)) return;
  nmlModelSetFogCol((f32)a->fogColour[0], (f32)a->fogColour[1], (f32)a->fogColour[2], (f32)a->fogColour[3]);
  nmlModelSetFogDist(a->fogDist[0], a->fogDist[1], a->fogDist[2], a->fogDist[3]);
}

// A model without a part range table counts as having opaque parts. The answer decides whether a
// faded model still asks for depth writes: with an opaque count of zero it does not.
bool opaque_parts(PxyModel *m) {
  PxyModelTables t;
  if (!pxy_model_tables(m, &t) || !t.partRanges) return true;
  return t.partRanges->opaqueCount != 0;
}

// The actor's type is not the renderer's mode number: 1, 2 and 3 map to themselves, but 8 becomes
// mode 4 and 9 becomes mode 5. Types 6 and 7 fall to the default because the ground shadow pass in
// ZorvActorDisp handles them.
void shadow_mode(ZorvActor *a, const PxyModel *m) {
  const f32 size = a->shadowSize, param = a->shadowFocusParam, strength = a->shadowIntensity;
  const f32 *explicit_range = a->shadowHeightRange;
  switch (a->type) {
    case 1: {
      pxySetShadowMode(1, size, param, strength);
      // A range of two zeros means none was given, and the default range applies. With a default
      // of 0.5 to 2, a model of radius 4 gets 2.5 to 10, and one of radius 2 keeps 0.5 to 2.
      if (explicit_range[0] != 0.0f || explicit_range[1] != 0.0f) {
        pxySetShadowHeightRange(explicit_range[0], explicit_range[1]);
      } else {
        // Large models cast their shadows over a taller range.
        const f32 k = m->radius >= 3.0f ? 5.0f : 1.0f;
        pxySetShadowHeightRange(a->defaultShadowHeightRange[0] * k, a->defaultShadowHeightRange[1] * k);
      }
      break;
    }
    case 2: pxySetShadowMode(2, size, param, strength); break;
    case 3: pxySetShadowMode(3, size, param, strength); break;
    case 8:
      pxySetShadowMode(4, size, param, strength);
      pxySetShadowHeightRange(explicit_range[0], explicit_range[1]);
      break;
    case 9: pxySetShadowMode(5, size, param, strength); break;
    default: break;
  }
}

// Skinning: joint i's matrix = global matrix i + 2 after the joint table's
// matrix i, built in the frame packet. A hierarchy shorter than the model's
// joints leaves the rest at identity (their rest pose) instead of reading
// past the sets.
void skin(ZorvActor *a, PxyModel *m) {
  const ZhrHeader *h = hrc_of(a);
  const s32 joints = m->jointCount;
  // Widening before the subtraction keeps a hierarchy of fewer than two nodes negative instead of
  // wrapping to a huge count. The assertion only reports; the clamp below is what bounds the
  // reads.
  if (h && (s64)h->numTransform - 2 < joints)
    assertFailed("pAct->motionPack.pHrcData->numTransform - 2 >= pPxyHead->nJointMatrix", kModule, __LINE__);
  if (joints <= 0 || !a->pGlobalMat) return;
  // The first two nodes carry no skinning matrix, hence the offset of 2. With matrixNodes 20 and
  // 22 joints, 18 are solved and entries 18 to 21 become identity.
  const s32 have = a->matrixNodes > 2 ? (s32)a->matrixNodes - 2 : 0;
  const s32 solved = have < joints ? have : joints;
  if (solved < joints) {
    // Remembers the last model reported, so one drawn frame after frame does not repeat the
    // message each time.
    static const PxyModel *told = nullptr;
    if (told != m) {
      told = m;
      pc_log("actor: model \"%.32s\" has %d joints, its hierarchy %d: the rest stand at rest", m->name, (int)joints,
             (int)solved);
    }
  }
  PxyModelTables t;
  if (!pxy_model_tables(m, &t) || !t.jointMatrices) return;
  // A matrix takes 64 bytes, four units of 16, so ten joints ask for 40 units. When the allocation
  // fails, no joint matrices are set for this draw.
  auto *out = (ZglMatrix *)nmlPacketSetAttributeAlloc16N(4 * joints);
  if (!out) return;
  for (s32 i = 0; i < joints; ++i) {
    if (i < solved)
      zglMatrixMul(&out[i], M(a->pGlobalMat[i + 2]), &t.jointMatrices[i]);
    else
      zglMatrixUnit(&out[i]);
  }
  // With nothing solved, node 2 may lie past the end of the actor's set, so the identity matrices
  // just built stand in for the globals.
  ZglMatrix *globals = solved > 0 ? M(a->pGlobalMat[2]) : out;
  pxySetJointMatrices(out, globals);
  pxySetMotionGlobalMatrices(globals);
}

// Must run before planes_and_focus, which uses the offset and clears the flag again. A focus
// already in use is left alone.
void hierarchy_focus(ZorvActor *a) {
  if (a->drawFlags & ZORV_DRAW_FOCUS_IN_USE) return;
  const ZhrHeader *h = hrc_of(a);
  // Face nodes follow the joints and the two other groups: counts of 20, 5 and 3 put the first
  // face node at index 28. The index is checked against matrixNodes before the matrix is read.
  const u32 face = h ? h->jointCount + h->group2Count + h->group3Count : 0;
  if (h && h->faceCount > 0 && (h->flags & HRC_FOCUS_FACE) && a->pLocalMat && face < a->matrixNodes) {
    // Row 3 holds the node's translation; its z goes into the first focus value and its y into the
    // second.
    a->focusOffset[0] = a->pLocalMat[face][3][2];
    a->focusOffset[1] = a->pLocalMat[face][3][1];
    a->drawFlags |= ZORV_DRAW_FOCUS_FROM_HRC;
  } else {
    a->focusOffset[0] = a->focusOffset[1] = 0.0f;
  }
}

// The nodes a sweep cuts, from the model's node records.
void sweep_mask(ZorvActor *a, PxyModel *m) {
  PxyModelTables t;
  if (!pxy_model_tables(m, &t) || !t.nodes) return;
  // Cleared only once the node table is known to exist; without one the previous mask stays.
  memset(a->sweepNodeMask, 0, sizeof a->sweepNodeMask);
  // The mask is eight words of 32 bits, so nodes from 256 on cannot be marked. Node 37 lands in
  // word 1, bit 5.
  const s32 n = m->nodeCount < 256 ? m->nodeCount : 256;
  for (s32 i = 0; i < n; ++i)
    if (t.nodes[i].flags & PXY_NODE_SWEEP) a->sweepNodeMask[i >> 5] |= 1u << (i & 31);
}

// Applies the settings that depend on the draw flags just before submission. Some flags last until
// cleared elsewhere, while others are used up here, so the order of test and clear matters.
void planes_and_focus(ZorvActor *a, PxyModel *m) {
  u32 &f = a->drawFlags;
  if (f & FOCUS_ANY) {
    if (f & ZORV_DRAW_SHADOW_FIRST) pxySetShadowFirstPass();
  }
  if (!(f & FOCUS_ANY) && a->sweepCount == 0) return;
  if (f & (ZORV_DRAW_FOCUS_FROM_HRC | ZORV_DRAW_FOCUS_IN_USE)) {
    pxySetFocus(a->focusOffset[0], a->focusOffset[1]);
    // Both bits are used up by this draw. The hierarchy's focus is worked out afresh by
    // hierarchy_focus next time; the other has to be requested again.
    f &= ~(ZORV_DRAW_FOCUS_FROM_HRC | ZORV_DRAW_FOCUS_IN_USE);
  }
  if (f & ZORV_DRAW_FOCUS_FROM_PARAMS) pxySetFocus(a->shadowFocusParam, (f32)a->sortOffset);
  // The angled plane takes precedence over the pairs. A pending pair request is then not cleared
  // and waits for a draw without the angled plane, whereas the angled plane's own flag stays set.
  if (f & ZORV_DRAW_CLIP_ANGLE) {
    translucent(a->alpha);
    pxySetClipPlaneWithAngle(V(a->clipPointA), V(a->clipOrientA), a->clipRange);
  } else if (f & ZORV_DRAW_CLIP_PAIRS_ONCE) {
    pxyAddClipPlanePair(V(a->clipPointA), V(a->clipOrientA));
    pxyAddClipPlanePair(V(a->clipPointB), V(a->clipOrientB));
    f &= ~ZORV_DRAW_CLIP_PAIRS_ONCE;
  }
  if (a->sweepCount != 0) {
    if (m->flags & PXY_MODEL_SWEEP_MARKED) sweep_mask(a, m);
    pxySetClipPlaneMasked(V(a->clipPointA), V(a->clipOrientA), a->sweepCount, (s32)a->sweepX, (s32)a->sweepLength,
                          (s32)a->sweepZ, a->sweepNodeMask);
  }
  if (f & ZORV_DRAW_WHITE_FOG) pxySetFogWhite();
}

// Submits the main model and then, if its tables name one, a second model. The second gets the
// first as its parent and has its draw matrix, fog, lights, texture, masks, time and level set
// again, with its own hide and part masks.
void submit(ZorvActor *a, PxyModel *m) {
  // The flag adds bit 1 to the level, so level 1 becomes 3 and level 2 stays 2.
  const u32 level = (u32)a->renderLevel | ((a->drawFlags & ZORV_DRAW_LEVEL2) ? 2u : 0u);
  pxySetAnimTime(a->animTime);
  nmlModelSetRenderLevel(level);
  zorv_actor_submit(m);
  // Read before the second model is submitted, so the flag speaks for the main model.
  if (pxyIsModelHidden()) a->drawFlags |= ZORV_DRAW_RENDERER_HID;
  PxyModelTables t;
  if (!pxy_model_tables(m, &t) || !t.secondModel) return;
  nmlModelSetParent(m);
  nmlModelSetDrawMatrix(M(a->drawMatrix));
  fog(a);
  if (a->drawFlags & ZORV_DRAW_LIGHT_SET) pxySetLightPtr(&a->lightSet);
  nmlModelSetTexture((TxyBlock *)a->texture);
  pxySetHideMask(a->secondHideMask);
  pxySetSecondPartMask(a->secondPartMask);
  pxySetAnimTime(a->animTime);
  nmlModelSetRenderLevel(level);
  zorv_actor_submit(t.secondModel);
}

// The model's part of one actor's draw; false when it was given up.
bool draw_model(ZorvActor *a, PxyModel *m) {
  if (a->preDraw) {
    // The hook serves one draw: it is cleared as soon as it is latched and must be set again for
    // the next.
    pxyLatchActorState(a->preDraw);
    a->preDraw = nullptr;
  }
  nmlModelSetDrawMatrix(M(a->drawMatrix));
  nmlModelSetScale(V(a->scale));
  if (a->shadowReceivers[0] != 255) pxySetColorIndexSource(a->shadowReceivers);
  u32 &f = a->drawFlags;
  // A child takes its camera fade from its direct parent; a parent alpha of 0.5 and fade of 0.5
  // give 0.25. The light set, the drop pass and the actor's own camera fade are handled for roots
  // only.
  if (const ZorvActor *p = a->parent) {
    nmlModelSetParent(p->model);
    if ((p->drawFlags & ZORV_DRAW_CAMERA_FADE) && p->cameraFade < 1.0f && !translucent(p->alpha * p->cameraFade))
      return false;
  } else {
    if (f & ZORV_DRAW_LIGHT_SET) {
      sLightSet *set = &a->lightSet;
      if (f & ZORV_DRAW_BUILD_LIGHTS) {
        // The built set is kept apart from lightSet, so the set given to the actor is not
        // overwritten.
        set = &a->builtLightSet;
        zglLightPackBuildByName(set, a->lightPackKey, V(a->centre));
      }
      pxySetLightPtr(set);
      // Point lights in use: the human-model lighting.
      if (set->v[LIGHT_SET_POINT_POS].w > 0.0f) {
        f |= ZORV_DRAW_HUMAN_LIGHTING;
        nmlModelSetHumanModel();
      } else {
        f &= ~ZORV_DRAW_HUMAN_LIGHTING;
      }
    }
    if (f & ZORV_DRAW_DROP_PASS) nmlModelSetDropPass();
    if ((f & ZORV_DRAW_CAMERA_FADE) && a->cameraFade < 1.0f && !translucent(a->alpha * a->cameraFade)) return false;
  }
  fog(a);
  if ((f & ZORV_DRAW_ALPHA) && !translucent(a->alpha, opaque_parts(m))) return false;
  if (f & ZORV_DRAW_SHADOW_MAP) nmlModelSetShadowMapEntry();
  if (f & ZORV_DRAW_SOURCE_PASS) pxySetSourceDrawPass();
  pxySetHideMask(a->nodeHideMask);
  nmlModelSetSortOffset((f32)a->sortOffset);
  const ZglVector at = {a->rootTranslation[0], a->rootTranslation[1] + a->modelHeightOffset, a->rootTranslation[2],
                        1.0f};
  pxySetModelPosition(&at);
  if (a->motionFlags & ZORV_MOTION_SCALED) nmlModelSetTexMapCircle();
  if (f & ZORV_DRAW_FORCE_VISIBLE) pxyRequestForcedVisibility();
  shadow_mode(a, m);
  // Skinning needs a hierarchy and at least one source of body or face animation. An actor failing
  // that test can still be posed by its part matrices.
  if (a->hierarchy && (a->animData || any_table(a) || a->faceAnimData || a->faceAnimTable)) {
    skin(a, m);
    if (a->stateBits & ZORV_ACTOR_DEBUG_COLLISION) ZorvActorRefreshItems(a);
    if (a->pLocalMat) tiMotionUpdateVisibility(&a->motionPack, a->nodeHideMask);
    hierarchy_focus(a);
  } else if (a->pamData) {
    if (!a->motionPack.pPamData) assertFailed("pAct->motionPack.pPamData", kModule, __LINE__);
    if (a->pPartsMat) pxySetPartMatrices(M(a->pPartsMat[0]));
  }
  nmlModelSetTexture((TxyBlock *)a->texture);
  planes_and_focus(a, m);
  submit(a, m);
  return true;
}

// Draws an actor before its children, since each child's matrix and fade draw on its parent. A
// missing or rejected model does not stop the children, but a model given up as fully faded does.
// The depth limit ends the recursion even if the links form a loop.
void draw_tree(ZorvActor *a, int depth) {
  if (depth >= MAX_DEPTH) return;
  // Cleared before the early return, so a skipped actor does not keep an answer from an earlier
  // draw.
  a->drawFlags &= ~ZORV_DRAW_RENDERER_HID;
  // Either bit drops the whole subtree. The one-time bit is cleared even when the actor is also
  // hidden.
  if (a->drawFlags & (ZORV_DRAW_SKIP_ONCE | ZORV_DRAW_HIDDEN)) {
    a->drawFlags &= ~ZORV_DRAW_SKIP_ONCE;
    return;
  }
  ZorvActorPushMatrix(a);
  if (a->motionPack.pGlobalMat && (a->stateBits & ZORV_ACTOR_DEBUG_JOINTS)) {
    if (!a->motionPack.pHrcData) assertFailed("pAct->motionPack.pHrcData", kModule, __LINE__);
    tiDrawJointDrawLists(a, M(a->motionPack.pGlobalMat[0]), M(a->drawMatrix));
    if (a->stateBits & ZORV_ACTOR_DEBUG_COLLISION) ZorvActorRefreshItems(a);
  }
  PxyModel *m = a->model;
  if (m && pxy_model_check(m) && !draw_model(a, m)) return;
  for (ZorvActor *c : a->children)
    if (c) draw_tree(c, depth + 1);
}

bool ground_shadow(const ZorvActor *a) { return a->type == ZORV_SHADOW_DROP_CIRCLE || a->type == ZORV_SHADOW_DROP; }

}  // namespace

extern "C" {

void ZorvActorDisp(void) {
  pxyAbortModel();
  if (ZorvActorPoolCount <= 0 || !ZorvActorActiveTable) return;
  bool ground = false;
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) {
    ZorvActor *a = ZorvActorActiveTable[i];
    // Children are reached through their roots; drawing them from the table too would submit them
    // twice.
    if (!a || a->parent) continue;
    draw_tree(a, 0);
    ground = ground || ground_shadow(a);
  }
  if (!ground) return;
  ACT_DrawShadowBegin();
  // The roots decide whether this pass runs; once it does, every actor in the table is handed
  // over, children included.
  for (s32 i = 0; i < ZorvActorPoolCount; ++i)
    if (ZorvActor *a = ZorvActorActiveTable[i]) ACT_DrawShadow(a);
  ACT_DrawShadowEnd();
}

// Draws one tree by itself, without the ground shadow pass, and uses up the same one-time flags as
// the frame's drawing.
void ZorvActorDrawMotion(ZorvActor *a) {
  if (ACT_OK(a)) draw_tree(a, 0);
}

void ZorvActorRefreshItems(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  const u8 *hrc = (const u8 *)a->motionPack.pHrcData;
  if (hrc && tiZhrCheck(hrc)) {
    ZhrHeader h;
    // The header and record fields are copied out byte by byte, so the hierarchy data needs no
    // particular alignment.
    memcpy(&h, hrc, sizeof h);
    for (u32 i = 0; i < h.collisionCount; ++i) {
      const u8 *rec = hrc + h.collisionOffset + ZHR_COLLISION_SIZE * i;
      f32 radius;
      ZglVector centre;
      memcpy(&radius, rec + 4, 4);
      memcpy(&centre, rec + 32, 16);
      const bool active = (s32)i == a->indices[2];
      tiDrawCollisionDrawObjectRing(&centre, active ? tiDrawJointSelectedColour : tiDrawJointMeshColour, radius);
    }
  }
  // The highlight lasts for one call, even when no ring could be drawn; the index must be set
  // again to show it.
  a->indices[2] = -1;
}

}  // extern "C"
