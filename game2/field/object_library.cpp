/*
 * Prepares one resource arena inside the system heap and builds single actors from resource ids.
 * oLibInit sets up the heap, takes a block from it and gives the block to the resource loader, and
 * oLibExit undoes this in the opposite order. An object goes from its id to a loaded file set,
 * then to a free actor, whose fields are filled from the header words of the set.
 */
#include "game2/field/object_library.h"

#include "game2/field/assert.h"
#include "game2/field/file_sets.h"
#include "game2/field/resource.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

namespace {
constexpr const char *kFile = "../oLib.euc";
void *at(u32 address) { return (void *)(uintptr_t)address; }
}  // namespace

extern "C" {

void *oLibHandle;

void oLibInit(void) {
  InitRgHeap(InstanceOfRgHeapById(RG_HEAP_ID_SYSTEM), at(OLIB_HEAP_BASE), OLIB_HEAP_BYTES);
  oLibHandle = RgHeapAllocById(RG_HEAP_ID_SYSTEM, OLIB_BLOCK_BYTES, kFile, 118);
  if (!oLibHandle) {
    pc_log("olib: heap 4 gave no block of %#x bytes: no arena", (unsigned)OLIB_BLOCK_BYTES);
    return;
  }
  // The arena is 0x10 bytes smaller than the block: 0x800010 are taken, 0x800000 handed over.
  GameResourceInit((u32)(uintptr_t)oLibHandle, OLIB_ARENA_BYTES);
}

void oLibExit(void) {
  // The resource system lets go of the arena before the block beneath it is freed.
  GameResourceReset();
  if (oLibHandle) RgHeapFree(oLibHandle, kFile, 134);
  oLibHandle = nullptr;
}

void oLibLoadObject(ZorvActor **slot, s32 id) {
  if (!slot) return;
  *slot = nullptr;
  u32 set = 0;
  // -2 (no block fits) leaves no set either.
  if (GameResLoadID(id, &set, nullptr, nullptr) < 0 || !set) {
    assertFailed("GameResLoadID(Id, &SrcData, NULL, NULL) != -1", kFile, 157);
    return;
  }
  ZorvActor *a = ZorvActorAlloc();
  if (!a) {
    pc_log("olib: no free actor for resource %#x", (unsigned)id);
    return;
  }
  *slot = a;
  a->resourceId = id;
  zorv_actor_take_set(a, set);
  a->type = 1;
  ZorvActorAllocMatrices(a);
  tiMRStateSetBlendFrames(&a->motionPack.stateA, 0);
  ZorvActorSetMode(a, 0);
  tiMRStateSetBlendFrames(&a->motionPack.stateB, 0);
  ZorvActorSetSelector(a, 0);
}
}

void zorv_actor_take_set(ZorvActor *a, u32 set) {
  if (!a || !set) return;
  const u32 *w = (const u32 *)at(set);
  a->model = (PxyModel *)at(w[ZGL_SET_PXY]);
  a->texture = at(w[ZGL_SET_TXY]);
  a->hierarchy = at(w[ZGL_SET_ZHR]);
  a->pointData = at(w[ZGL_SET_EPF]);
  a->animData = at(w[ZGL_SET_ZAP]);
  // The set's motion file is an animation table: slot 0's, whose entries
  // the modes play.
  a->animTables[0] = a->animData;
}
