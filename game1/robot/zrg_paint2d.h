// The 2D painter: rectangles and screen-space lines collected during a frame
// and, when the draw system renders the frame, sent as GS primitives through
// the model renderer's direct sends. Positions are 1/16 pixel on a 512 x 448
// screen; they can be plain, offset, or anchored to a projected 3D point
// (mode 3 keeps markers of off-screen targets on a circle round the centre).
#pragma once
#include <cstddef>

#include "platform/console/types.h"
#include "platform/console/vif1_packet.h"

struct RgBxxPic;
struct RgDrawStudio;
struct RgDrawView;

enum : u32 {
  REQ_MAX = 256,
  // Rectangle modes: anchors in bits 0-1 (x) and 2-3 (y): 0 edge, 1 centre, 2 far edge.
  ZRG_PAINT2D_OWN_SIZE = 0x20,  // the picture's size instead of the rectangle's
  ZRG_PAINT2D_SCALE = 0x40,
  ZRG_PAINT2D_ROTATE = 0x80,
  ZRG_PAINT2D_ASPECT = 0x100,  // y scaled by the display's horizontal magnification
  // Offset modes, and the bits kept beside them.
  ZRG_PAINT2D_OFS_NONE = 0,
  ZRG_PAINT2D_OFS_2D = 1,
  ZRG_PAINT2D_OFS_3D = 2,
  ZRG_PAINT2D_OFS_3D_FORCE = 3,
  ZRG_PAINT2D_OFS_LINEAR = 0x8,
  ZRG_PAINT2D_OFS_RESULT = 0x10,
  ZRG_PAINT2D_PACKET_SEND_QWC = 896,
};

struct ZrgPaint2DRect {
  u32 m_uMode;
  u32 m_auUnused[3];
  s32 m_nX, m_nY, m_nW, m_nH;  // pixels
  f32 m_fScale, m_fRot;
};
static_assert(sizeof(ZrgPaint2DRect) == 40);

struct ZrgPaint2DLine3D {
  u32 m_uFlag;  // bit 0: the strip starts at end B
  f32 m_afA[4], m_afB[4];
  f32 m_fWidth;
};

// Written at the flush for requests drawn with a result record.
struct ZrgPaint2DResult {
  s32 m_anPos[2];    // the anchor, 1/16 pixel from the screen's top-left
  s32 m_anDrawn[2];  // the anchor drawn (differs when linear)
  s32 m_bPulled;     // mode 3: pulled onto its circle
  s32 m_anUnused[3];
  f32 m_afDir[4];    // mode 3: from the screen centre
};
static_assert(sizeof(ZrgPaint2DResult) == 48);
static_assert(offsetof(ZrgPaint2DResult, m_afDir) == 32);

struct ZrgPaint2DReq {
  u32 m_uGeom;    // 0 rectangle, 1 line
  u32 m_uDraw;    // 0 flat, 1 textured
  u32 m_uShape;   // rectangle mode or line flags
  s32 m_anPos[4]; // rectangle x, y, w, h
  f32 m_afA[4], m_afB[4];  // line ends
  f32 m_fScale, m_fRot;
  f32 m_fHalfWidth;
  u32 m_uOffsetMode;
  s32 m_anOffset[2];       // 2D, 1/16 pixel
  f32 m_afPoint[4];        // 3D
  f32 m_fForceRadius;
  ZrgPaint2DResult *m_pResult;
  s32 m_anLinear[2];
  const RgBxxPic *m_pPic;
  s32 m_anColor[4];        // r, g, b, a; 127 each by default
  u64 m_uAlpha;            // ALPHA register; 0 no blending
  u64 m_uTex0;
  s32 m_anUV[4];           // u, v, w, h in 1/16 texel
  u32 m_uUVFlag;           // bit 0 offset, bit 1 size
  s32 m_anUVOffset[2];     // 1/16 texel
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
void ZrgPaint2DOffset2DDot(ZrgPaint2D *pPaint, s32 nX, s32 nY);
void ZrgPaint2DOffsetCenter(ZrgPaint2D *pPaint);
// Anchored to the projected point; nothing drawn outside the view volume.
void ZrgPaint2DOffset3D(ZrgPaint2D *pPaint, const f32 *pPoint);
// Anchored to the projected point kept within radius of the screen centre.
void ZrgPaint2DOffset3DForce(ZrgPaint2D *pPaint, const f32 *pPoint, f32 fRadius);
void ZrgPaint2DOffsetResult(ZrgPaint2D *pPaint, ZrgPaint2DResult *pResult);
// The drawn anchor becomes the mean of the anchor and this point.
void ZrgPaint2DOffsetLinear(ZrgPaint2D *pPaint, s32 nX, s32 nY);
void ZrgPaint2DUseTexture(ZrgPaint2D *pPaint, const RgBxxPic *pPic);
void ZrgPaint2DColor(ZrgPaint2D *pPaint, const s32 *pColor);
// 0 blend, 1 add, 2 subtract 96/128, 3 add by alpha, 5 subtract by alpha, else none.
void ZrgPaint2DAlpha(ZrgPaint2D *pPaint, s32 nMode);
void ZrgPaint2DSetUVOffset(ZrgPaint2D *pPaint, s32 nU, s32 nV);
void ZrgPaint2DSetUVSize(ZrgPaint2D *pPaint, s32 nW, s32 nH);
void InitZrgPaint2DRect(ZrgPaint2DRect *pRect, u32 uMode);
void InitZrgPaint2DLine3D(ZrgPaint2DLine3D *pLine, s32 nUnused, f32 fWidth);
void ZrgPaint2DDrawRect(ZrgPaint2D *pPaint, const ZrgPaint2DRect *pRect);
void ZrgPaint2DDrawXYWH(ZrgPaint2D *pPaint, u32 uMode, s32 nX, s32 nY, s32 nW, s32 nH);
void ZrgPaint2DDrawLine(ZrgPaint2D *pPaint, const ZrgPaint2DLine3D *pLine);
// Hands the requests to the draw system, which empties them after drawing.
void ZrgPaint2DFlush(void *pPaint);

// Clip-space projection shared with the particle driver: 1 when the point
// is inside the view volume. Screen x, y are in 1/16 pixel, z in GS depth
// units (saturated; NaN gives 0); q is 1/w.
struct ZrgPaint2DScreen {
  s32 x, y, z;
  f32 fz, q, w;
};
int _CalcPosOnScreen(const RgDrawView *pView, const f32 *pPoint, ZrgPaint2DScreen *pOut);
// The TEX0 register of a pack picture; 0 for one without a pack.
u64 ZrgPaint2DPicTex0(const RgBxxPic *pPic);
// A float to an integer, saturating at the 32-bit bounds; NaN gives 0.
s32 ZrgPaint2DToInt(f32 f);

// GS packets built in the scratchpad and handed to the model renderer as
// direct sends of one kind; the painter and the particle driver share them.
struct ZrgPacket {
  Vif1Pk pk;
  s32 kind;
};
void ZrgPacketBegin(ZrgPacket &r, s32 kind);
void ZrgPacketSend(ZrgPacket &r);  // what is built so far, if anything
void ZrgPacketRoom(ZrgPacket &r, u32 n);
void ZrgPacketAD(ZrgPacket &r, const u32 *regs, const u64 *values, u32 n);
void ZrgPacketAD1(ZrgPacket &r, u32 reg, u64 value);
// A primitive of one loop of these register descriptors (PRE with prim).
void ZrgPacketOpenPrim(ZrgPacket &r, u32 prim, const u32 *descs, u32 n);
void ZrgPacketClosePrim(ZrgPacket &r);
void ZrgPacketRGBA(ZrgPacket &r, const s32 *c);
void ZrgPacketXYZ(ZrgPacket &r, s32 x, s32 y, s32 z);
void ZrgPacketUV(ZrgPacket &r, s32 u, s32 v);  // each limited to 0..0x3FFF
