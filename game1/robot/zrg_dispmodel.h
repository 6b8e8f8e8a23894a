// The robot game's display model over the engine's model renderer: a model
// and its texture out of a link pack, drawn through the draw system.
#pragma once
#include "game1/robot/rg_dispmodel.h"
#include "platform/console/types.h"

struct LexModel;
struct ZtxTexture;
struct RgDrawStudio;

struct ZrgDispModelImpl {
  RgDispModel common;
  const ZtxTexture *m_pTex;
  LexModel *m_pModel;
};

// The pack's name + ".lex" model and name + ".ztx" texture (else the first
// ".ztx"); null without either. The data stay the caller's.
RgDispModel *CreateZrgDispModelImpl(const void *pLinkData, u32 uSize, const char *pszName);
// Draws the model into the studio: see-through below 0.95, nothing at 0 or
// less; fog from the studio with mode 1, map clipping with mode 8.
void ZrgDispModelDraw(void *pObject, RgDrawStudio *pStudio);
