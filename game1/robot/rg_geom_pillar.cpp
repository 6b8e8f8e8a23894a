#include "game1/robot/rg_geom_pillar.h"

#include "game1/robot/rg_error.h"

namespace {
const char kFile[] = "../rg_geom_pillar.euc";
}  // namespace

RgGeomPillar *CreateRgGeomPillar(void) {
  RgGeomPillar *p = CreateRgGeomTray();
  if (p) p->m_inGeom.m_nType = RG_GEOM_TYPE_PILLAR;
  return p;
}

void InitRgGeomPillar(RgGeomPillar *pPillar) {
  if (!pPillar) {
    assert_prog("pPillar != NIL", kFile, __LINE__);
    return;
  }
  InitRgGeomTray(pPillar);
  pPillar->m_inGeom.m_nType = RG_GEOM_TYPE_PILLAR;
}
