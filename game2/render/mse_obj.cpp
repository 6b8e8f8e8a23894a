#include "game2/render/mse_obj.h"

#include <cstdint>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/image_mapper.h"
#include "game2/engine/camera.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/field/resource.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
MSeObj *MSeObjPool = nullptr;
s32 MSeObjCount = 0;
u16 MSeObjReady = 0;
MSeHook MSeMode1Hook = nullptr, MSeMode2Hook = nullptr;
MEfCamParamsRecord MEfCamParams;
}

namespace {

// The frame packets' range of main memory.
constexpr u32 PACKETS_START = 0xC00000, PACKETS_END = 0x1000000;

bool overlaps(u32 a, u32 a_end, u32 b, u32 b_end) { return a < b_end && b < a_end; }

// The arena block the pool holds while it lives (the arena's top, which
// the pool's fixed range lies in): anonymous, named by its address.
constexpr s32 POOL_OWNER = GAME_RES_OWNER_ANON | (s32)((MSE_OBJ_POOL_ADDR >> 8) & 0xFFFFF);
bool poolTookBlock = false;  // given back at the shutdown, never another's

s32 pool_block() {
  const s32 i = game_res_block_holding(MSE_OBJ_POOL_ADDR);
  const GameResBlock &b = gameResBlockTable[i];
  return i > 0 && b.owner == POOL_OWNER && b.address == MSE_OBJ_POOL_ADDR && (u32)b.size == MSE_OBJ_POOL_BYTES ? i
                                                                                                            : 0;
}

// The pool's range made a block of its own out of the free arena block
// holding it, so no read or buffer is placed over it; false when a block in
// use reaches into the range.
bool pool_block_take() {
  if (pool_block()) return true;
  const u32 start = MSE_OBJ_POOL_ADDR, end = start + MSE_OBJ_POOL_BYTES;
  const s32 i = game_res_block_holding(start);
  if (i < 1) return false;
  const GameResBlock &b = gameResBlockTable[i];
  if (b.owner != GAME_RES_OWNER_FREE || b.address + (u32)b.size < end) return false;
  s32 at = i;
  if (b.address < start) {
    GameResBlockAssign(i, GAME_RES_OWNER_FREE, (s32)(start - b.address));  // the free part below stays free
    at = i + 1;
  }
  const GameResBlock &p = gameResBlockTable[at];
  if (p.address != start || p.owner != GAME_RES_OWNER_FREE) return false;  // no record left to split with
  GameResBlockAssign(at, POOL_OWNER, (s32)MSE_OBJ_POOL_BYTES);
  poolTookBlock = pool_block() != 0;
  return poolTookBlock;
}

// Whether the pool's fixed range is main memory no one else uses: outside
// the frame packets, and outside the resource arena or a block of it that
// the pool now holds.
bool pool_range_free() {
  const u32 start = MSE_OBJ_POOL_ADDR, end = start + MSE_OBJ_POOL_BYTES;
  if (!pc_window_mapped(start, MSE_OBJ_POOL_BYTES)) return false;
  if (overlaps(start, end, PACKETS_START, PACKETS_END)) return false;
  const GameResBlock &arena = gameResBlockTable[0];
  if (arena.address == 0 || arena.size <= 0 || !overlaps(start, end, arena.address, arena.address + (u32)arena.size))
    return true;
  return pool_block_take();
}

void fill_camera_params() {
  sCamera *cam = zglStudioGetCamera2(0);
  MEfCamParamsRecord &p = MEfCamParams;
  p.camera = (u32)(uintptr_t)cam;
  p.clipMatrix = cam->clipMatrix;
  p.shootAngle = cam->shootAngle;
  MMathRotateMatrixYXZ(&p.rotation, nullptr, &p.shootAngle);
}

void free_now(MSeObj &o) {
  o.flags = 0;
  --MSeObjCount;
}

// Runs one of the object's procedures; false when its address has no
// function (the code map says so once), and the object is then freed.
bool call(MSeObj &o, u32 proc) {
  if (proc == 0) return true;
  auto fn = (MSeObjProcFn)pc_code_ptr(pc_ovl_current, proc);
  if (!fn) {
    free_now(o);
    return false;
  }
  fn(&o);
  return true;
}

}  // namespace

extern "C" {

void MSeObjInit(void) {
  MSeObjPool = nullptr;
  MSeObjReady = 0;
  MSeObjCount = 0;
  MSeMode1Hook = MSeMode2Hook = nullptr;
  if (!pool_range_free()) {
    assertFailed("MSeObjPool lies in free main memory", "MSeObj", __LINE__);
    pc_log("mse: the effect object pool at %#x (%u bytes) is not free main memory; no effect objects",
           (unsigned)MSE_OBJ_POOL_ADDR, (unsigned)MSE_OBJ_POOL_BYTES);
    return;
  }
  MSeObjPool = (MSeObj *)(uintptr_t)MSE_OBJ_POOL_ADDR;
  memset(MSeObjPool, 0, MSE_OBJ_POOL_BYTES);
  MSeObjReady = 1;
}

void MSeObjShutdown(void) {
  MSeObjReady = 0;
  MSeObjCount = 0;
  MSeObjPool = nullptr;
  const s32 i = poolTookBlock ? pool_block() : 0;
  if (i) GameResBlockFree(i);
  poolTookBlock = false;
}

MSeObj *MSeObjAlloc(void) {
  if (!(MSeObjReady & 1) || MSeObjCount > MSE_OBJ_COUNT - 1) return nullptr;
  for (s32 i = 0; i < MSE_OBJ_COUNT; ++i) {
    MSeObj &o = MSeObjPool[i];
    if (o.flags & MSE_OBJ_LIVE) continue;
    o.mapperId = 0;
    o.flags = MSE_OBJ_LIVE;
    o.phaseProc = o.extraProc = o.drawProc = o.stepProc = 0;
    ++MSeObjCount;
    return &o;
  }
  return nullptr;
}

MSeObj *MSeObjRequestFree(MSeObj *obj) {
  if (obj) obj->flags |= MSE_OBJ_FREE_ASKED;
  return obj;
}

void MSeObjProc(s32 pass) {
  if (!(MSeObjReady & 1)) return;
  if (pass < 0 || pass > 3) {
    MOutputDebugStringWarn("MSeObjProc: Invalid type [%d]", (int)pass);
    return;
  }
  if (pass == 0) fill_camera_params();
  s32 mapper = 0;
  if (pass == 2) svForceImageMapper(0);
  // The live objects in pool order, up to the last one counted at entry
  // (a count of 0 walks the whole pool).
  s32 n = MSeObjCount;
  for (s32 i = 0; i < MSE_OBJ_COUNT; ++i) {
    MSeObj &o = MSeObjPool[i];
    if (!(o.flags & MSE_OBJ_LIVE)) continue;
    switch (pass) {
      case 0: call(o, o.phaseProc); break;
      case 1: call(o, o.extraProc); break;
      case 2:
        if (o.drawProc) {
          if (o.mapperId != 0 && o.mapperId != mapper) {
            svForceImageMapper(o.mapperId);
            mapper = o.mapperId;
          }
          call(o, o.drawProc);
        }
        break;
      default:
        if (call(o, o.stepProc) && (o.flags & MSE_OBJ_FREE_ASKED)) free_now(o);
        break;
    }
    if (n == 1) break;
    --n;
  }
  if (pass == 1 && MSeMode1Hook) MSeMode1Hook();
  if (pass == 2 && MSeMode2Hook) MSeMode2Hook();
}

MSeHook MSeSetMode1Hook(MSeHook hook) { return MSeMode1Hook = hook; }
MSeHook MSeSetMode2Hook(MSeHook hook) { return MSeMode2Hook = hook; }

}  // extern "C"
