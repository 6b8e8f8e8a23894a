// The battle effect objects: a fixed pool of 127 objects of 2,048 bytes in
// console main memory, each with four pass procedures the effect's creator
// installs (console code addresses), run once a frame in passes 0 and 1
// (the 3D effect draw) and 2 and 3 (the 2D effect draw). A free asked for
// takes effect at the end of the object's next pass 3.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

constexpr u32 MSE_OBJ_POOL_ADDR = 0x01FB0000;
constexpr s32 MSE_OBJ_COUNT = 127;
constexpr u32 MSE_OBJ_SIZE = 2048;
constexpr u32 MSE_OBJ_POOL_BYTES = MSE_OBJ_COUNT * MSE_OBJ_SIZE;  // 260,096
constexpr u16 MSE_OBJ_LIVE = 0x0001, MSE_OBJ_FREE_ASKED = 0x0100;

struct MSeObj {
  u16 flags;
  u16 unused;
  s32 mapperId;  // image list while the object draws; 0 none
  // Console code addresses of procedure(object), 0 unset: passes 0-3.
  u32 phaseProc;
  u32 extraProc;
  u32 drawProc;
  u32 stepProc;
  u8 work[MSE_OBJ_SIZE - 24];  // the creator's
};
static_assert(sizeof(MSeObj) == MSE_OBJ_SIZE);
static_assert(offsetof(MSeObj, mapperId) == 4);
static_assert(offsetof(MSeObj, stepProc) == 20);

// The effect camera data pass 0 fills from camera 0 of the current studio.
struct alignas(16) MEfCamParamsRecord {
  u32 camera;  // console address of the camera record
  u32 unused0[3];
  ZglMatrix clipMatrix;
  ZglVector shootAngle;
  ZglMatrix rotation;  // R_Z(roll) R_X(pitch) R_Y(yaw)
  u8 unused1[32];
};
static_assert(sizeof(MEfCamParamsRecord) == 192);
static_assert(offsetof(MEfCamParamsRecord, clipMatrix) == 16);
static_assert(offsetof(MEfCamParamsRecord, shootAngle) == 80);
static_assert(offsetof(MEfCamParamsRecord, rotation) == 96);

typedef void (*MSeObjProcFn)(MSeObj *obj);
typedef void (*MSeHook)(void);

extern "C" {
extern MSeObj *MSeObjPool;  // null until MSeObjInit
extern s32 MSeObjCount;
extern u16 MSeObjReady;  // bit 0: usable
extern MSeHook MSeMode1Hook, MSeMode2Hook;
extern MEfCamParamsRecord MEfCamParams;

// Creates the pool (cleared) when its range is in main memory and clear
// of the frame packets and the resource arena; reported and left unusable
// otherwise.
void MSeObjInit(void);
void MSeObjShutdown(void);
// A free object (flags live, no procedures, mapper 0; its work area as it
// was), or null when the pool is full.
MSeObj *MSeObjAlloc(void);
MSeObj *MSeObjRequestFree(MSeObj *obj);
// Pass 0-3 over the live objects; another pass number is warned about.
void MSeObjProc(s32 pass);
MSeHook MSeSetMode1Hook(MSeHook hook);
MSeHook MSeSetMode2Hook(MSeHook hook);
}
