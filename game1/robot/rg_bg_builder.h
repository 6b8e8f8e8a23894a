// The stage builder: one named stage of "rg_bg.info" made into background
// objects (a model each, a tray or pillar box in the stage group when the
// name has a collision entry), with the stage's light and fog.
#pragma once
#include "game1/robot/rg_light.h"
#include "platform/console/types.h"

struct RgGeomGroup;
struct RgFileSysData;
struct RgReadText;
struct RgSimpleDB;

enum : s32 { RG_BG_COLI_TRAY = 0, RG_BG_COLI_PILLAR = 1 };
enum : s32 { RG_BG_COLI_CAPA = 64, RG_BG_COLI_NAME_CAPA = 64 };

// One "tray", "box" or "posbox" entry of a DATA paragraph.
struct RgBgColiEntry {
  s32 m_nKind;  // RG_BG_COLI_TRAY or RG_BG_COLI_PILLAR
  f32 m_fHalfX;
  f32 m_fHalfZ;
  f32 m_fOffsetX;  // box centre relative to the object
  f32 m_fOffsetZ;
};
static_assert(sizeof(RgBgColiEntry) == 20);

struct RgBgBuilder {
  RgGeomGroup *m_pGroup;       // receives the boxes
  RgFileSysData *m_pLoadData;  // the stage's model pack, or none
  RgLight m_inLight;
  RgSimpleDB *m_pColiDB;  // collision entries by name
};

RgBgBuilder *CreateRgBgBuilder(RgGeomGroup *pGroup);
// The load data and the objects made stay.
void DisposeRgBgBuilder(RgBgBuilder *pBuilder);
// Makes the objects of stage pszBgName; logs "complete BG <name>" at the end.
void RgBgBuilderBuildFromText(RgBgBuilder *pBuilder, RgReadText *pReader, const char *pszBgName);
// The stage's model pack (one reference, kept by the battle), or none.
RgFileSysData *RgBgBuilderGetLoadData(RgBgBuilder *pBuilder);
void RgBgBuilderGetLight(RgBgBuilder *pBuilder, RgLight *pGetBuf);
