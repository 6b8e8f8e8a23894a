// The battle's hand-built 2D packets over the shared blocks of
// common/battle/gr.h: the puts of lines, flat quads and textured quads (UV
// and STQ), 2D or projected through this program's camera, the send into
// the frame packet, GS-memory copies between the three frame buffers, and the
// projection of a battle object's position to the screen.
//
// Screen pixel (x, y) of the 512 x 448 frame is GS coordinate
// (0x7000 + 16x, 0x7200 + 16y). The packet holds at most GR_GP_QWC
// quadwords: a put that would pass it is dropped (logged once a frame) and
// a close patches only what was written.
#pragma once
#include <cstddef>

#include "common/battle/gr.h"
#include "game1/battle/battle_obj.h"
#include "game1/effect/battle_view.h"
#include "game1/engine/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr u32 GR_ADC = 0x8000;  // the flags word's outside-the-view bit

// A GS-memory copy: BITBLTBUF as four halfwords (source base in 64-word
// units, source width in 64-pixel units with the format in its upper byte,
// the same for the destination), TRXPOS (source x, y, destination x, y),
// the rectangle's width and height.
struct sGrVramCopy {
  u16 sbp, sbw, dbp, dbw;
  u16 sx, sy, dx, dy;
  u16 w, h;
};
static_assert(sizeof(sGrVramCopy) == 20);

extern "C" {
// The frame buffers in 2,048-word units, ended by 0xFFFFF; in 64-word
// units; a whole-frame copy's template.
extern const u32 fb[4];
extern const u16 grFrameBaseTable[3];
extern const sGrVramCopy grVramCopyParams;

// A null matrix: positions are screen pixels; else 3D points projected
// through it. The STQ form always projects.
void grPutF2(sGrGp *gp, const sGrPolyF2 *line, const ZglMatrix *m);
void grPutF4(sGrGp *gp, const sGrPolyF4 *quad, const ZglMatrix *m);
void grPutFT4(sGrGp *gp, const sGrPolyFT4 *quad, const ZglMatrix *m);
void grPutFT4STQ(sGrGp *gp, const sGrPolyFT4 *quad, const ZglMatrix *m);

// The send bound to the shared packet: a FLUSH and a DIRECTHL block of
// the current frame packet.
void grPacketSendFrame(const u128 *q, u32 qwc);

void grVramCopy(const sGrVramCopy *request);
void grVramCopyFBtoFB(s32 src, s32 dst);
u32 grFBAdrGet(s32 i);
s32 grBBIdxGet(void);
s32 grDBIdxGet(s32 *other, s32 *draw);

// The projection-view matrix of camera 0 of the current studio.
const ZglMatrix *grWorldMatGet(void);
void grRotMatrix(ZglMatrix *result, const ZglMatrix *src, const ZglVector *angles);
void grCalcMatrix(const sObjWork *object, ZglMatrix *result);
// Writes {16x, 16y, z, flags & GR_ADC}; returns 1/w.
f32 grRotTransPers(u128 *xyz, const ZglMatrix *m, const ZglVector *p, u32 *flags);
// The screen pixel of the object's origin: 1, or 0 (outputs untouched)
// outside the view.
s32 grBBCalc(const sObjWork *object, s32 *x, s32 *y);
}

