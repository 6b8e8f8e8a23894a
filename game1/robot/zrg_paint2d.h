// The 2D painter: rectangles collected during a frame and handed to the
// draw system at the flush. First form until it lands: requests are kept as
// the real painter keeps them; drawing them is noted, not done.
#pragma once
#include "platform/core/types.h"

struct RgBxxPic;
struct RgDrawStudio;

enum : u32 { REQ_MAX = 256, ZRG_PAINT2D_OWN_SIZE = 0x20 };

struct ZrgPaint2DRect {
  u32 m_uMode;
  u32 m_auUnused[3];
  s32 m_nX, m_nY, m_nW, m_nH;  // pixels
  f32 m_fScale, m_fRot;
};

struct ZrgPaint2DReq {
  u32 m_uShape;              // the rectangle's mode
  s32 m_anPos[4];            // x, y, w, h
  f32 m_fScale, m_fRot;
  u32 m_uOffsetMode;         // 0 none, 1 2D
  s32 m_anOffset[2];         // 1/16 pixel
  const RgBxxPic *m_pPic;
  s32 m_anColor[4];          // r, g, b, a; 127 each by default
  u64 m_uAlpha;              // ALPHA register; 0 no blending
  u32 m_uUVFlag;             // bit 0 offset, bit 1 size
  s32 m_anUVOffset[2];       // 1/16 texel
  s32 m_anUVSize[2];
};

struct ZrgPaint2D {
  s32 m_nPrio;
  s32 m_nDrawID;
  ZrgPaint2DReq m_aReq[REQ_MAX];
  u32 m_uReqNum;
  char m_szFile[64];
  s32 m_nLine;
};

void *InstanceOfZrgPaint2D(void);
ZrgPaint2D *CreateZrgPaint2D_sub(const char *pszFile, int nLine);
void DisposeZrgPaint2D_sub(ZrgPaint2D *pPaint, const char *pszFile, int nLine);
void ZrgPaint2DSetDrawPrio(ZrgPaint2D *pPaint, s32 nPrio);
void ZrgPaint2DSetDrawID(ZrgPaint2D *pPaint, s32 nDrawID);
void ZrgPaint2DOffset2D(ZrgPaint2D *pPaint, s32 nX, s32 nY);
void ZrgPaint2DUseTexture(ZrgPaint2D *pPaint, const RgBxxPic *pPic);
void ZrgPaint2DColor(ZrgPaint2D *pPaint, const s32 *pColor);
void ZrgPaint2DAlpha(ZrgPaint2D *pPaint, s32 nMode);
void ZrgPaint2DSetUVOffset(ZrgPaint2D *pPaint, s32 nU, s32 nV);
void ZrgPaint2DSetUVSize(ZrgPaint2D *pPaint, s32 nW, s32 nH);
void InitZrgPaint2DRect(ZrgPaint2DRect *pRect, u32 uMode);
void ZrgPaint2DDrawRect(ZrgPaint2D *pPaint, const ZrgPaint2DRect *pRect);
void ZrgPaint2DDrawXYWH(ZrgPaint2D *pPaint, u32 uMode, s32 nX, s32 nY, s32 nW, s32 nH);
// Hands the requests to the draw system, which empties them after drawing.
void ZrgPaint2DFlush(void *pPaint);
