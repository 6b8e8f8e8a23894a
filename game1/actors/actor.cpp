// The actor table, its matrix heap, resources and the per-frame passes.
#include "game1/actors/actor.h"

#include <cstring>

#include "game1/actors/actor_internal.h"
#include "game1/actors/actors_internal.h"
#include "game1/actors/hair.h"
#include "game1/actors/look.h"
#include "game1/actors/wind.h"
#include "game1/engine/db.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/types.h"

extern "C" {
sActor actor[ACT_COUNT];
alignas(16) u8 actMatrix[0xC0000];
sRsrcPool matrixHeap;
sRsrcBlock matrixHeapBlock[64];
sRsrcPool *actMatrixHeap;
}

namespace {

constexpr u32 FAMILY_MASK = 0xF000;
constexpr int FACE_KIND = 1;

void shadow_default(sActor *a) {
  a->shadow_type = 1;
  a->shadow_size = 80;
}

// The memset drops matrix pointers without releasing their blocks, so this belongs after
// ACT_matrixInit has emptied the heap, as in ACT_init.
void reset_slot(sActor *a, int slot) {
  memset(a, 0, sizeof *a);
  a->slot = (u8)slot;
  a->flags = ACT_F_SHADOW;
  a->pixel_alpha = 117;
  a->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  a->position.w = 1.0f;
  a->world_position.w = 1.0f;
  a->flag_window = -1;
  a->attached_at = -1;
  UnduParamInit(&a->ground);
  a->look_kind = 1;
  a->look.body_weight = 1.0f;
  a->look.eye_weight = 1.0f;
  a->shadow_map_level = 1.0f;
  EXM_InitMovedHair(a);
  JNT_initProducer(&a->producer);
}

// Forgets every link of an actor whose slot is being reused or freed: its
// children must not keep a parent that is gone.
void unlink_all(sActor *a) {
  if (a->parent) ACT_resetParent(a, a->parent);
  // The loop takes children[0] each time and relies on ACT_resetParent to lower child_count and
  // move the next child up. A null first child ends it, and the lines below clear what is left.
  while (a->child_count > 0) {
    sActor *c = a->children[0];
    if (!c) break;
    ACT_resetParent(c, a);
  }
  a->child_count = 0;
  for (sActor *&c : a->children) c = nullptr;
}

}  // namespace

void act_release_matrices(sActor *a) {
  // The matrices and poses lie in one block, so all four pointers must go with it; ACT_DrawShadow
  // takes null matrices as nothing to draw.
  RSRC_inactiveSource(actMatrixHeap, a);
  a->matrices = a->previous = nullptr;
  a->pose[0] = a->pose[1] = nullptr;
}

bool act_joints_ok(const void *j) {
  // The order matters: the range is checked before the magic is read, so a stray pointer is not
  // followed.
  return j && act_in_ram(j, sizeof(JntData)) && ((const JntData *)j)->magic == JNT_MAGIC;
}

bool act_model_ok(const LexModel *m) {
  return m && act_in_ram(m, sizeof(LexModel)) && (m->magic & LEX_MAGIC_MASK) == LEX_MAGIC;
}

bool act_model_named(const LexModel *m, const char *text) {
  if (!act_model_ok(m)) return false;
  // The name may fill its field without a terminator, hence strnlen. An 8-character name and a
  // 3-character text are compared at offsets 0 to 5; an empty text matches any valid model.
  const size_t n = strnlen(m->name, LEX_NAME_BYTES), k = strlen(text);
  for (size_t i = 0; i + k <= n; ++i)
    if (memcmp(m->name + i, text, k) == 0) return true;
  return false;
}

extern "C" {

void ACT_matrixInit(void) {
  memset(matrixHeapBlock, 0, sizeof matrixHeapBlock);
  matrixHeap = sRsrcPool{actMatrix, actMatrix, (s32)sizeof actMatrix, matrixHeapBlock, 0, 64, {}};
  actMatrixHeap = &matrixHeap;
}

void ACT_init(void) {
  ACT_matrixInit();
  for (int i = 0; i < ACT_COUNT; ++i) reset_slot(&actor[i], i);
  EXM_InitWind();
}

// Slot -1 takes the lowest free slot, -2 the highest, and any other value names a slot, live or
// not; a full table or a bad slot gives null. The word packs kind above id: 0x10003 is kind 1, id
// 3. Fields not set here, such as model, joints and packs, keep what the slot held.
sActor *ACT_create(int slot, int word) {
  if (slot == -1) {
    for (slot = 0; slot < ACT_COUNT && actor[slot].id; ++slot) {
    }
  } else if (slot == -2) {
    for (slot = ACT_COUNT - 1; slot >= 0 && actor[slot].id; --slot) {
    }
  }
  if (slot < 0 || slot >= ACT_COUNT) return nullptr;
  sActor *a = &actor[slot];
  if (a->id) {
    // Overwriting a live actor: its blocks and links go first.
    act_release_matrices(a);
    unlink_all(a);
  }
  a->kind = (u8)(word >> 16);
  a->flags = ACT_F_SHADOW;
  a->slot = (u8)slot;
  a->id = (u16)word;
  a->child_count = 0;
  for (sActor *&c : a->children) c = nullptr;
  a->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  a->parent = nullptr;
  a->pre_draw = nullptr;
  if ((word & FAMILY_MASK) == 0) {
    a->shadow_type = 4;
    a->shadow_size = 16;
  } else {
    shadow_default(a);
  }
  a->talk_script = a->touch_script = 0;
  a->radius = 0.35f;
  EXM_InitMovedHair(a);
  a->recorded = nullptr;
  return a;
}

void ACT_dispose(sActor *a) { ACT_dispose2(a, 0); }

// Clearing id is what frees the slot. A non-zero keep leaves the model, texture, joints and packs
// in place for the slot's next user.
void ACT_dispose2(sActor *a, int keep) {
  if (!a) return;
  act_release_matrices(a);
  unlink_all(a);
  a->id = 0;
  a->update = nullptr;
  a->pre_draw = nullptr;
  a->flags = 0;
  if (!keep) {
    a->model = nullptr;
    a->texture = 0;
    a->joints = nullptr;
    for (void *&p : a->packs) p = nullptr;
  }
}

void ACT_initScene(void) {
  for (sActor &a : actor) {
    act_release_matrices(&a);
    // Links are cleared directly, without ACT_resetParent, because every actor in the table loses
    // its own in this same pass.
    a.parent = nullptr;
    a.child_count = 0;
    for (sActor *&c : a.children) c = nullptr;
    a.attach_count = 0;
    a.attached_at = -1;
    memset(a.attach_used, 0, sizeof a.attach_used);
    a.flags = ACT_F_SHADOW;
    shadow_default(&a);
    a.ground_switch = 0;
    a.id = 0;
    a.update = nullptr;
    a.pre_draw = nullptr;
    a.position.w = 1.0f;
    a.frame_move.w = 0.0f;
    a.push.w = 0.0f;
    UnduParamInit(&a.ground);
  }
}

// A negative n means the skeleton's joint count, or 1 without valid joint data. The result is the
// count, not success: when the heap is full it is still n, with matrices left null. Zero returns
// early and keeps the old block.
int ACT_allocMatrix(sActor *a, int n) {
  if (n < 0) n = act_joints_ok(a->joints) ? ((const JntData *)a->joints)->total : 1;
  if (!actMatrixHeap) return -1;
  if (n <= 0) return n;
  // One block an actor: the one it had goes back first.
  rsrc_release(actMatrixHeap, a->matrices);
  a->matrices = a->previous = nullptr;
  a->pose[0] = a->pose[1] = nullptr;
  const bool face = a->kind == FACE_KIND;
  // Each joint takes 64 bytes for the current and 64 for the previous matrix, and a face adds two
  // 32-byte poses. For 20 joints that is 2560 bytes, or 3840 for a face, with the poses at 2560
  // and 3200. The kind must therefore be set before this runs.
  const u32 size = 128u * (u32)n + (face ? 64u * (u32)n : 0u);
  u8 *block = (u8 *)RSRC_alloc(actMatrixHeap, size, a);
  if (!block) return n;
  a->matrices = (ZglMatrix *)block;
  a->previous = (ZglMatrix *)(block + 64u * (u32)n);
  if (face) {
    a->pose[0] = (JntPose *)(block + 128u * (u32)n);
    a->pose[1] = (JntPose *)(block + 160u * (u32)n);
  }
  ACT_resetMatrix(a);
  return n;
}

ZglMatrix *ACT_allocBlock(const void *owner, int count) {
  if (count <= 0) return nullptr;
  return (ZglMatrix *)RSRC_alloc(actMatrixHeap, 64u * (u32)count, owner);
}

void ACT_loadResource(sActor *a, int id) {
  const u32 low = (u32)id & 0xFFFFFFu;
  void *rec = RES_loadFile(-1, RES_KIND_MODEL, low, nullptr);
  // Ids without a kind byte fall back to the base of their group of 256: 0x0123 tries 0x0100.
  if (!rec && ((u32)id & 0xFF0000u) == 0) rec = RES_loadFile(-1, RES_KIND_MODEL, low & ~0xFFu, nullptr);
  if (rec && act_in_ram(rec, 12)) {
    const u32 *w = (const u32 *)rec;
    a->model = (LexModel *)(uintptr_t)w[0];
    a->texture = w[1];
    a->joints = (const void *)(uintptr_t)w[2];
  } else {
    a->model = nullptr;
    a->texture = 0;
    a->joints = nullptr;
  }
  // The joints must be in place by now, since -1 takes the matrix count from them.
  ACT_allocMatrix(a, -1);
  ACT_setModelWrapper(a);
  // Only ids below 0x1000 go on to get a face. The face's own id has 0x10000 added, so the nested
  // call returns here and the recursion stops after one level.
  if ((u32)id & 0xFFF000u) return;
  if ((s16)a->id < 0x700) {
    sActor *face = ACT_create(-2, id + 0x10000);
    if (face) {
      ACT_loadResource(face, id + 0x10000);
      if (face->model) {
        face->shadow_type = 0;
        face->flags &= ~ACT_F_SHADOW;
        ACT_initMotion(face);
        ACT_setRelation(face, a, 0x8200, 1);
      } else {
        ACT_dispose2(face, 1);
      }
    }
  }
  ACT_setHumanHand(a, 0);
  if (!a->joints) {
    a->shadow_type = 0;
    a->flags &= ~ACT_F_SHADOW;
  }
}

void ACT_loadMotion(sActor *a, int file, int disc) {
  // The unsigned comparison rejects negative file numbers too.
  if ((u32)file > 0xFFFF) return;
  const u32 family = a->id & FAMILY_MASK;
  if (family == 0x5000 || family == 0x6000) {
    a->packs[0] = nullptr;
    ACT_setMotion(a, 0x8000);
    return;
  }
  if (disc == 2) disc = 1;
  if (GameLoopState.sceneId & GAME_SCENE_EVENT) {
    a->packs[0] = nullptr;
  } else {
    void *pack = RES_loadFile(-1, RES_KIND_MOTION, ((u32)disc << 24) | (u32)file, nullptr);
    // The key holds the disc above the file, so disc 1 and file 0x12 make 0x1000012. A pack that
    // is not found is replaced by file 1 of disc 1.
    if (!pack) pack = RES_loadFile(-1, RES_KIND_MOTION, 0x1000001u, nullptr);
    a->packs[0] = pack;
  }
  ACT_setMotion(a, 0x8000);
}

// A null actor puts the pack in that slot of the whole table, free actors included.
void ACT_initExMotion(sActor *a, int slot, void *pack) {
  if (slot < 0 || slot > 7) return;
  if (a) {
    a->packs[slot] = pack;
    return;
  }
  for (sActor &x : actor) x.packs[slot] = pack;
}

void ACT_update(void) {
  zglStudioFlushActiveCamera();
  DB_reset(8, 8);
  // An actor that a callback creates in a later slot is updated in this same pass if it has an
  // update by then. Look targets are handled once the callbacks are done.
  for (sActor &a : actor)
    if (a.id && a.update) a.update(&a);
  LOOK_target_doit();
}

void ACT_pauseUpdate(void) {
  zglStudioFlushActiveCamera();
  for (sActor &a : actor) a.anim.flags |= ANM_PAUSED;
  for (sActor &a : actor)
    if (a.id && !(a.flags & ACT_F_HIDDEN)) ACT_updateMotionPause(&a);
  // The flag is cleared on the whole table, so a pause set elsewhere does not outlast this call.
  for (sActor &a : actor) a.anim.flags &= ~ANM_PAUSED;
}

void ACT_draw(void) {
  EXM_StepShakeWind();
  ACT_info();
  for (sActor &a : actor)
    if (a.id) ACT_modelDraw(&a);
}

void ACT_info(void) {}
void ACT_initMTNResource(void) {}
void ACT_resourceInit(void) {}

}  // extern "C"

u64 actor_slots_in_use(void) {
  // One bit per slot must fit the u64: live actors in slots 0 and 3 give 0x9.
  static_assert(ACT_COUNT == 64);
  return slot_mask_of(actor, [](const sActor &a) { return a.id != 0; });
}
