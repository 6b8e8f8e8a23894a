/*
 * Manages a fixed pool of actor records, the matrix and dynamics sets they own, and the links
 * between parents and children. ZorvActorPoolInit comes first; ZorvActorAlloc then hands out a
 * record, the caller fills in its model and hierarchy, and ZorvActorAllocMatrices sizes the sets
 * from them. Attaching to a joint needs the parent's sets, since the child keeps a pointer into
 * them. ZorvActorRelease undoes all of this and returns the record to the pool. The pool, the
 * active table and the heap are shared global state.
 */
#include "game2/motion/zorv_actor.h"

#include <cstdlib>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game2/field/assert.h"
#include "game2/field/rg_heap.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

extern "C" {
ZorvActor *ZorvActorPool;
// As many entries as the pool has records, lying right behind them in the same buffer. Released
// actors leave null gaps, so readers must test each entry.
ZorvActor **ZorvActorActiveTable;
s32 ZorvActorPoolCount;
s32 ZorvActorHoldFlag;
}

namespace {

const char kModule[] = "zorvActor";

// Sized for the records and then the active table, the layout ZorvActorPoolInit lays over it.
alignas(16) u8 zorvActorPoolBuffer[sizeof(ZorvActor) * ZORV_ACTOR_POOL_DEFAULT +
                                   sizeof(ZorvActor *) * ZORV_ACTOR_POOL_DEFAULT];
alignas(16) u8 zorvActorHeapBuffer[ZORV_ACTOR_HEAP_BYTES];

// Yields the condition, so a failed check is reported and the caller can still choose to return or
// carry on.
#define ACT_ASSERT(cond, text) ((cond) ? true : (assertFailed(text, kModule, __LINE__), false))

bool in_use(const ZorvActor *a) { return a && (a->stateBits & ZORV_ACTOR_IN_USE); }

// Clears the caller's pointer as well, so freeing twice does nothing the second time.
void free_block(void *&p) {
  if (p) RgHeapFree(p, kModule, __LINE__);
  p = nullptr;
}

// A typed pointer cannot bind to free_block's void pointer reference, hence the copy; the caller's
// own pointer is then cleared here.
template <class T>
void free_set(T *&p) {
  void *v = p;
  free_block(v);
  p = nullptr;
}

template <class T>
T *alloc_set(u32 count, u32 each, int line) {
  // The heap's answer is passed on as it is; callers test for null before recording a node count.
  return (T *)RgHeapAllocById(ZORV_ACTOR_HEAP_ID, (s32)(count * each), kModule, line);
}

const ZhrHeader *hrc_of(const ZorvActor *a) { return (const ZhrHeader *)a->hierarchy; }

// No script of the game sets a field character's ground-shadow type: the
// tables' "actor_shadow" rows name one by resource id, taken when the
// actor's matrices are made.
void listed_shadow_type(ZorvActor *a) {
  s32 type = 0;
  // Without a row the type the actor already has stays.
  if (!table_row_number("actor_shadow", a->resourceId, &type)) return;
  if (type < 0 || type > 255) {
    PC_LOG_ONCE("actor: actor_shadow row %#x gives type %d, outside 0-255: not taken", (unsigned)a->resourceId, (int)type);
    return;
  }
  a->type = (u32)type;
}

// The model nodes a part name is searched in: the second model first.
s32 change_part(ZorvActor *actor, const char *name, bool hide) {
  if (!actor || !name || !actor->model) return 0;
  PxyModelTables t;
  if (!pxy_model_tables(actor->model, &t)) return 0;
  // Each model has its own hide mask. A name found in the second model changes that mask alone,
  // even if the first model has the same name.
  u32 *mask = actor->secondHideMask;
  s32 i = t.secondModel ? pxyFindEntryIndex(t.secondModel, name) : -1;
  if (i < 0) {
    mask = actor->nodeHideMask;
    i = pxyFindEntryIndex(actor->model, name);
  }
  // The masks cover 256 nodes, 32 to a word: index 37 is bit 5 of word 1. A higher index would
  // write past them.
  if (i < 0 || i >= 256) return 0;
  if (hide)
    mask[i >> 5] |= 1u << (i & 31);
  else
    mask[i >> 5] &= ~(1u << (i & 31));
  return 1;
}

bool attach_checks(const ZorvActor *parent, const ZorvActor *child) {
  // Both records must be live and the child without a parent, so a child never sits in two child
  // lists. Moving one means releasing it first.
  return in_use(parent) && in_use(child) && !child->parent;
}

s32 first_free_child(const ZorvActor *parent) {
  for (s32 i = 0; i < ZORV_ACTOR_CHILDREN; ++i)
    if (!parent->children[i]) return i;
  return -1;
}

}  // namespace

extern "C" {

void ZorvActorPoolInitDefault(void) { ZorvActorPoolInit(zorvActorPoolBuffer, ZORV_ACTOR_POOL_DEFAULT); }


// Lays count records and then the active table over buffer, and returns the first byte behind both
// so a caller can go on using the rest. The buffer must hold both arrays. Actors from an earlier
// pool are not released one by one: their heap is set up anew, which makes their old set pointers
// meaningless.
void *ZorvActorPoolInit(void *buffer, s32 count) {
  if (!ACT_ASSERT(buffer, "pBuffer") || !ACT_ASSERT(count >= 0, "count >= 0")) return buffer;
  ZorvActorPool = (ZorvActor *)buffer;
  ZorvActorPoolCount = count;
  ZorvActorActiveTable = (ZorvActor **)(ZorvActorPool + count);
  for (s32 i = 0; i < count; ++i) ZorvActorInit(&ZorvActorPool[i]);
  memset(ZorvActorActiveTable, 0, sizeof(ZorvActor *) * (u32)count);
  ZorvActorInitHeap(zorvActorHeapBuffer, sizeof zorvActorHeapBuffer);
  ZorvActorHoldFlag = 0;
  return ZorvActorActiveTable + count;
}

void ZorvActorInitHeap(void *buffer, u32 size) {
  InitRgHeap(InstanceOfRgHeapById(ZORV_ACTOR_HEAP_ID), buffer, size);
}

// Overwrites the record without freeing anything, so owned sets must be freed before this call, as
// ZorvActorRelease does. Zeroing stateBits is also what marks the record free.
void ZorvActorInit(ZorvActor *a) {
  if (!a) return;
  memset((void *)a, 0, sizeof *a);
  // The -1 values mean none, as 0 would be a real index; they have to follow the memset.
  a->indices[0] = a->indices[1] = a->indices[2] = -1;
  a->shadowSize = 0.2f;
  a->type = 0;
  a->reservedFloat = 0.3f;
  a->requestedMode = -1;
  a->parentSlot = -1;
  a->defaultShadowHeightRange[0] = 0.5f;
  a->defaultShadowHeightRange[1] = -1.0f;
  a->position[3] = a->pivot[3] = 1.0f;
  a->alpha = 1.0f;
  for (f32 &s : a->scale) s = 1.0f;
  a->animTimeStep = a->sweepSpeed = a->sweepLength = a->sweepZ = a->shadowIntensity = 1.0f;
  memset(a->shadowReceivers, 255, sizeof a->shadowReceivers);
  tiMRPackageInit(&a->motionPack);
  tiMRPackageSetAnimData(&a->motionPack, nullptr);
  // All bits on: every node takes part in the sweep until a caller narrows the mask.
  memset(a->sweepNodeMask, 0xFF, sizeof a->sweepNodeMask);
  zglLightSetDefault(&a->lightSet);
  UnduParamInit(&a->ground);
}

ZorvActor *ZorvActorAlloc(void) {
  if (ZorvActorPoolCount <= 0 || !ZorvActorPool) return nullptr;
  ZorvActor *a = nullptr;
  // First free record in pool order; a full pool gives null.
  for (s32 i = 0; i < ZorvActorPoolCount && !a; ++i)
    if (!(ZorvActorPool[i].stateBits & ZORV_ACTOR_IN_USE)) a = &ZorvActorPool[i];
  if (!a) return nullptr;
  ZorvActorInit(a);
  // Set after the init, which would wipe the bit again.
  a->stateBits = ZORV_ACTOR_IN_USE;
  // The table has an entry per record, so a free record implies a gap here. Gaps are filled from
  // the front, so table order may differ from pool order.
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) {
    if (!ZorvActorActiveTable[i]) {
      ZorvActorActiveTable[i] = a;
      break;
    }
  }
  a->motionFlags |= ZORV_MOTION_RESET_CHANNELS;
  if (pc_env_flag("ZORV_PC_LOG_ACTORS")) pc_log("actor: %d allocated", (int)(a - ZorvActorPool));
  return a;
}

ZorvActor *ZorvActorPoolGet(s32 index) {
  if (index < 0 || index >= ZorvActorPoolCount) return nullptr;
  return &ZorvActorPool[index];
}

s32 ZorvActorGetPoolCount(void) { return ZorvActorPoolCount; }

void ZorvActorRelease(ZorvActor *a) {
  if (!ACT_ASSERT(a, "pAct")) return;
  // Freed first, while the record still holds the pointers that ZorvActorInit will zero.
  free_set(a->pLocalMat);
  free_set(a->pGlobalMat);
  free_set(a->pBlendMat);
  free_set(a->pPartsMat);
  free_set(a->pDynamics);
  bool bRelease = false;
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) {
    if (ZorvActorActiveTable[i] == a) {
      ZorvActorActiveTable[i] = nullptr;
      bRelease = true;
      break;
    }
  }
  // A record missing from the table is reported, but the links and the record are still cleaned
  // up.
  ACT_ASSERT(bRelease, "bRelease");
  // The parent's entry has to go, or it would point at a record that may be handed out again as
  // another actor.
  if (ZorvActor *p = a->parent)
    for (ZorvActor *&c : p->children)
      if (c == a) c = nullptr;
  // The children become roots; none may keep reading a matrix of this
  // record's freed sets.
  for (ZorvActor *c : a->children) {
    if (!c) continue;
    c->parent = nullptr;
    c->linkMatrix = nullptr;
  }
  // Also drops the in-use bit, so the record can be allocated again from here on.
  ZorvActorInit(a);
}

void ZorvActorReleaseAll(void) {
  // Releasing clears just that actor's own table entry, so going on through the table by index is
  // sound.
  for (s32 i = 0; i < ZorvActorPoolCount; ++i)
    if (ZorvActor *a = ZorvActorActiveTable[i]) ZorvActorRelease(a);
}

void ZorvActorSetFlagAll(u32 bits) {
  // Bits are only added, and only to records in use; an actor allocated later starts without them.
  for (s32 i = 0; i < ZorvActorPoolCount; ++i)
    if (ZorvActorPool[i].stateBits & ZORV_ACTOR_IN_USE) ZorvActorPool[i].drawFlags |= bits;
}

void ZorvActorSetHoldFlag(void) { ZorvActorHoldFlag = 1; }
void ZorvActorClearHoldFlag(void) { ZorvActorHoldFlag = 0; }

// Rebuilds the sets from the actor's present hierarchy and model, so it can be called again after
// they change. Children hung on a joint hold a pointer into the old pGlobalMat, so they belong
// attached after this call. The result is 1 on every path; whether sets exist shows in the
// pointers and node counts.
s32 ZorvActorAllocMatrices(ZorvActor *a) {
  if (!ACT_ASSERT(a, "pAct")) return 1;
  free_set(a->pLocalMat);
  free_set(a->pGlobalMat);
  free_set(a->pBlendMat);
  free_set(a->pDynamics);
  // Zeroed along with the sets, because joint attachment checks its node against matrixNodes; a
  // stale count would let an index through.
  a->matrixNodes = a->dynamicsNodes = 0;
  listed_shadow_type(a);
  // A hierarchy the package refuses is not used for sizes either.
  if (a->hierarchy && !tiZhrCheck(a->hierarchy)) a->hierarchy = nullptr;
  if (const ZhrHeader *h = hrc_of(a)) {
    const u32 nodes = h->numTransform;
    if (h->dynamicsCount != 0) {
      a->pDynamics = alloc_set<TiDynamicsNode>(h->dynamicsCount, sizeof(TiDynamicsNode), __LINE__);
      ACT_ASSERT(a->pDynamics, "pAct->pDynamics != NIL");
    }
    a->pLocalMat = alloc_set<ZorvMatrix>(nodes, sizeof(ZorvMatrix), __LINE__);
    ACT_ASSERT(a->pLocalMat, "pAct->pLocalMat != NIL");
    a->pGlobalMat = alloc_set<ZorvMatrix>(nodes, sizeof(ZorvMatrix), __LINE__);
    ACT_ASSERT(a->pGlobalMat, "pAct->pGlobalMat != NIL");
    a->pBlendMat = alloc_set<ZorvMatrix>(nodes, sizeof(ZorvMatrix), __LINE__);
    ACT_ASSERT(a->pBlendMat, "pAct->pBlendMat != NIL");
    // A set that failed leaves the actor without skeleton: the others go too.
    if (!a->pLocalMat || !a->pGlobalMat || !a->pBlendMat) {
      free_set(a->pLocalMat);
      free_set(a->pGlobalMat);
      free_set(a->pBlendMat);
    } else {
      a->matrixNodes = nodes;
    }
    if (a->pDynamics) a->dynamicsNodes = h->dynamicsCount;
    TiMRPackage *m = &a->motionPack;
    // The pack is initialised before the pointers go in, and has to be filled again on each
    // rebuild because the old sets are freed.
    tiMRPackageInit(m);
    tiMRPackageSetLocalMat(m, a->pLocalMat);
    tiMRPackageSetGlobalMat(m, a->pGlobalMat);
    tiMRPackageSetBlendMat(m, a->pBlendMat);
    tiMRPackageSetHrcData(m, a->hierarchy);
    tiMRPackageSetAnimData(m, a->animData);
    tiMRPackageSetAnimTable(m, a->animTables[0]);
    tiMRPackageSetFaceAnimData(m, a->faceAnimData);
    tiMRPackageSetFaceAnimTable(m, a->faceAnimTable);
    tiMRPackageSetEntryTableC(m, a->pointData);
    tiMRPackageFillNodes(m, a->pDynamics);
    ZorvActorSetMode(a, 0);
    ZorvActorSetSelector(a, 0);
  }
  // Parts animation needs one matrix per model node instead of a skeleton. For an actor with both
  // kinds of data this branch runs last and initialises the pack again.
  if (a->pamData && a->model) {
    free_set(a->pPartsMat);
    a->partsMatrixNodes = 0;
    // A model the check refuses counts as having no nodes, which leaves pPartsMat null.
    const s32 nodes = pxy_model_check(a->model) ? a->model->nodeCount : 0;
    if (nodes > 0) {
      a->pPartsMat = alloc_set<ZorvMatrix>((u32)nodes, sizeof(ZorvMatrix), __LINE__);
      ACT_ASSERT(a->pPartsMat, "pAct->pPartsMat");
      if (a->pPartsMat) a->partsMatrixNodes = (u32)nodes;
    }
    tiMRPackageInit(&a->motionPack);
    tiMRPackageSetPartsMat(&a->motionPack, a->pPartsMat);
    tiMRPackageSetClampRange(&a->motionPack, a->pamData);
  }
  return 1;
}

// Links both records but gives the child no matrix to follow; ZorvActorAppendChildOnJoint does
// that. Fails with nothing changed when the child list is full.
s32 ZorvActorAttachChild(ZorvActor *parent, ZorvActor *child) {
  if (!attach_checks(parent, child)) return 0;
  const s32 i = first_free_child(parent);
  if (i < 0) return 0;
  parent->children[i] = child;
  child->parent = parent;
  return 1;
}

s32 ZorvActorAttachAtSlot(ZorvActor *parent, ZorvActor *child, s32 slot) {
  if (!parent || !child || slot < 0) return 0;
  child->parentSlot = slot;
  ZorvActorAttachChild(parent, child);
  return 1;
}

s32 ZorvActorAppendChildOnJoint(ZorvActor *parent, ZorvActor *child, s32 node) {
  if (!attach_checks(parent, child)) return 0;
  const s32 i = first_free_child(parent);
  if (i < 0) return 0;
  // A node the parent's sets were not sized for hangs on none.
  if (node >= 0 && (!parent->pGlobalMat || (u32)node >= parent->matrixNodes)) return 0;
  parent->children[i] = child;
  // Points into the parent's own set, so it holds only as long as that set does. A negative node
  // attaches the child without a matrix.
  child->linkMatrix = node >= 0 ? (const ZorvMatrix *)&parent->pGlobalMat[node] : nullptr;
  child->parent = parent;
  return 1;
}

s32 ZorvActorAttachChildToJoint(ZorvActor *parent, ZorvActor *child, s32 locator) {
  if (!parent || !parent->hierarchy) return 0;
  const ZhrHeader *h = hrc_of(parent);
  s32 position = -1;
  // Below version 2.4 the locator argument is itself the position in the list; from 2.4 on it is
  // an id looked up in the locator records, the first match winning.
  if (h->version < 2.4f) {
    if (locator >= 0 && (u32)locator < h->locatorCount) position = locator;
  } else {
    const u8 *recs = (const u8 *)h + h->locatorOffset;
    for (u32 i = 0; i < h->locatorCount && position < 0; ++i) {
      s32 id;
      memcpy(&id, recs + ZHR_LOCATOR_SIZE * i + ZHR_LOCATOR_ID_OFFSET, 4);
      if (id == locator) position = (s32)i;
    }
  }
  if (position < 0) return 0;
  // Locators come last in the solvers' node order, after the group-3 joints.
  const s32 node = (s32)(h->jointCount + h->group2Count + h->group3Count + h->faceCount + h->dynamicsCount) + position;
  return ZorvActorAppendChildOnJoint(parent, child, node);
}

s32 ZorvActorReleaseChild(ZorvActor *parent, ZorvActor *child) {
  if (!in_use(parent) || !in_use(child) || !child->parent) return 0;
  // Clears both directions of the link. The child stays allocated, and the entry can be reused by
  // the next attach; 0 means the child hangs on another parent.
  for (ZorvActor *&c : parent->children) {
    if (c != child) continue;
    c = nullptr;
    child->parentSlot = -1;
    child->parent = nullptr;
    child->linkMatrix = nullptr;
    return 1;
  }
  return 0;
}

s32 ZorvActorFindPart(const ZorvActor *actor, const char *name) {
  if (!actor || !name || !actor->model) return -1;
  // Looks in the first model only, unlike hiding and showing, so a part of the second model gives
  // no index here.
  return pxyFindEntryIndex(actor->model, name);
}

s32 ZorvActorHidePart(ZorvActor *actor, const char *name) { return change_part(actor, name, true); }
s32 ZorvActorShowPart(ZorvActor *actor, const char *name) { return change_part(actor, name, false); }

s32 ZorvActorGetSlotRange(const ZorvActor *actor, s32 slot, s32 entry, s32 *start, s32 *end) {
  // Does the table and entry checks, so the lookup below cannot yield null. Either output pointer
  // may be null.
  if (!zorvActorSlotRangeValid(actor, slot, entry)) return 0;
  const ZacHeader *anim = tiAnimTableEntry(actor->animTables[slot], entry);
  if (start) *start = (s32)anim->startFrame;
  if (end) *end = (s32)anim->endFrame;
  return 1;
}

s32 zorvActorSlotRangeValid(const ZorvActor *actor, s32 slot, s32 entry) {
  if (!actor || slot < 0 || slot >= ZORV_ACTOR_ANIM_SLOTS) return 0;
  const void *table = actor->animTables[slot];
  if (!table || !tiAnimTableCheck(table)) return 0;
  const ZacHeader *anim = tiAnimTableEntry(table, entry);
  // A single-frame animation, with end equal to start, is valid; an entry running backwards is
  // not.
  return anim && anim->endFrame >= anim->startFrame ? 1 : 0;
}

void ZorvActorSetInitCode(ZorvActor *actor, s32 joint) {
  // The value lands in the motion pack as its aim joint.
  if (ACT_ASSERT(actor, "pAct")) actor->motionPack.aimJoint = joint;
}

void ZorvActorSetState(ZorvActor *actor, ZorvActorHook hook) {
  // Replaces the actor's one preDraw hook; an earlier hook is not chained.
  if (ACT_ASSERT(actor, "pAct")) actor->preDraw = hook;
}

}  // extern "C"

// Leaves the module as before its first init: allocation gives null until a pool is set up again.
// The heap buffer is not touched.
void zorv_actor_reset_for_tests(void) {
  ZorvActorPool = nullptr;
  ZorvActorActiveTable = nullptr;
  ZorvActorPoolCount = 0;
  ZorvActorHoldFlag = 0;
  memset(zorvActorPoolBuffer, 0, sizeof zorvActorPoolBuffer);
}
