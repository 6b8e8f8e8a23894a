// Geometry elements: the head every physics element of the robot game
// begins with (kind, owner, status bits, event flag, pass-time and destruct
// methods), and the game's fixed frame time.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Kind codes (also the collision job table's row and column).
enum : s32 {
  RG_GEOM_TYPE_NONE = -1,
  RG_GEOM_TYPE_POINT = 0,
  RG_GEOM_TYPE_BALL = 1,
  RG_GEOM_TYPE_ROBOT = 2,
  RG_GEOM_TYPE_POLY = 3,
  RG_GEOM_TYPE_TRAY = 4,
  RG_GEOM_TYPE_PILLAR = 5,
};

// Status bits.
enum : u32 {
  RG_GEOM_STATUS_ACTIVE = 0x01,
  RG_GEOM_STATUS_GRAVITY = 0x02,
  RG_GEOM_STATUS_MOVE_RESIST = 0x04,
  RG_GEOM_STATUS_ROT_RESIST = 0x08,
  RG_GEOM_STATUS_CORRECT = 0x10,
};

struct RgGeom;
typedef void (*RgGeomPassTimeFunc)(RgGeom *pGeom, f32 fTime);
typedef void (*RgGeomDestructFunc)(RgGeom *pGeom);

struct RgGeom {
  s32 m_nType;
  void *m_pParent;
  u32 m_uStatus;
  s32 m_bEvent;
  RgGeomPassTimeFunc m_pPassTime;
  RgGeomDestructFunc m_pDestruct;
};
static_assert(sizeof(RgGeom) == 24);
static_assert(offsetof(RgGeom, m_uStatus) == 8);
static_assert(offsetof(RgGeom, m_pDestruct) == 20);

void RgGeomInit(RgGeom *pGeom);
// The destruct method, then the memory back to the normal heap.
void RgGeomFree(RgGeom *pGeom);
// Clears the event flag; steps an active element by its method.
void RgGeomPassTime(RgGeom *pGeom, f32 fTime);
void RgGeomSetParent(RgGeom *pGeom, void *pParent);
void *RgGeomGetParent(const RgGeom *pGeom);
void RgGeomSetType(RgGeom *pGeom, s32 nType);
s32 RgGeomGetType(const RgGeom *pGeom);
void RgGeomSetPassTimeMeshod(RgGeom *pGeom, RgGeomPassTimeFunc pFunc);
void RgGeomSetDestructMethod(RgGeom *pGeom, RgGeomDestructFunc pFunc);
void RgGeomSetStatus(RgGeom *pGeom, u32 uBits);
void RgGeomResetStatus(RgGeom *pGeom, u32 uBits);
u32 RgGeomGetStatus(const RgGeom *pGeom);
s32 RgGeomGetEventFlag(const RgGeom *pGeom);
// The collision job's mark of a reported hit.
void RgGeomSetEventFlag(RgGeom *pGeom);

f32 RgGetFrameTime(void);  // 1/30 s
