/*
 * Collects 2D rectangles and projected 3D lines in a fixed list, then turns the list into GS
 * packets when the draw system calls back. The setters write into the current slot, the one just
 * past the committed requests, and a draw call adds the geometry and commits it. Offsets must
 * therefore be set before the draws they place, and texture, colour, alpha and UV settings before
 * each single draw. ZrgPaint2DFlush registers _Render, which projects, builds and sends the
 * requests in order, and _Clear, which empties the list. Packets are built in the scratchpad
 * through the ZrgPacket functions.
 */
#include "game1/robot/zrg_paint2d.h"

#include <cmath>
#include <cstring>

#include "game1/engine/render.h"
#include "game1/nml/nml.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_bxx.h"
#include "platform/console/gif_tag.h"
#include "platform/console/vif1_packet.h"

namespace {

const char kFile[] = "../zrg_paint2d.euc";

constexpr u32 kScratch = 0x70000000u, kScratchQwc = 0x4000 / 16;
// In pixels these are 1792 and 1824, that is 2048 - 256 and 2048 - 224, so a 512 x 448 screen lies
// centred on 2048 in primitive space.
constexpr s32 kLeft = 0x7000, kTop = 0x7200;  // the screen's top-left in primitive 1/16 pixels
constexpr u32 kTestAlways = 0x31001, kTestGreater = 0x71001;
constexpr u64 kClamp = 0x3FC003FC000ull;
constexpr s32 kRectZ = 0x40000;

// The caller passes its own line so that the report points at the entry function, not here.
bool paint_ok(const ZrgPaint2D *p, int line) {
  if (p) return true;
  assert_prog("pPaint != NIL", kFile, line);
  return false;
}

// Zero stands for no texture, no blending and an offset at the screen's top-left, so a fresh slot
// draws a flat, opaque shape.
void reset(ZrgPaint2DReq *r) {
  memset(r, 0, sizeof *r);
  for (s32 &c : r->m_anColor) c = 127;
}

// Slots below m_uReqNum are committed; the one at m_uReqNum is still being filled.
ZrgPaint2DReq *current(ZrgPaint2D *p) { return &p->m_aReq[p->m_uReqNum]; }

// Replaces only the base mode. The LINEAR and RESULT flags survive it, and commit carries them on,
// so once set they hold until _Clear.
void set_offset_mode(ZrgPaint2DReq *r, u32 mode) {
  r->m_uOffsetMode = (r->m_uOffsetMode & (ZRG_PAINT2D_OFS_LINEAR | ZRG_PAINT2D_OFS_RESULT)) | mode;
}

// Commits the current request and makes the next slot current; the offset
// settings carry over, everything else applies to one draw.
ZrgPaint2DReq *commit(ZrgPaint2D *p) {
  // The last slot is never committed, because a current slot must remain for the setters to write
  // to. A refused request stays current with its settings, and the next draw call overwrites its
  // geometry.
  if (!(p->m_uReqNum < REQ_MAX - 1)) {
    assert_prog("pPaint->m_uReqNum < REQ_MAX - 1", kFile, __LINE__);
    return nullptr;
  }
  ZrgPaint2DReq *r = current(p);
  ZrgPaint2DReq *next = &p->m_aReq[++p->m_uReqNum];
  reset(next);
  next->m_uOffsetMode = r->m_uOffsetMode;
  memcpy(next->m_anOffset, r->m_anOffset, sizeof r->m_anOffset);
  memcpy(next->m_afPoint, r->m_afPoint, sizeof r->m_afPoint);
  next->m_fForceRadius = r->m_fForceRadius;
  next->m_pResult = r->m_pResult;
  memcpy(next->m_anLinear, r->m_anLinear, sizeof r->m_anLinear);
  return r;
}

// ---- Rendering

struct Vertex {
  s32 x, y, z;
};

// What a geometry step gives: bits 0-1 the primitive (0 none, 1 sprite,
// 2 strip), bit 2 depth-tested.
enum : u32 { KIND_NONE = 0, KIND_SPRITE = 1, KIND_STRIP = 2, KIND_MASK = 3, CODE_DEPTH = 4 };

struct Render : ZrgPacket {
  const RgDrawView *view;
  f32 ratio[2];
  f32 centre[2];  // primitive pixels
};

// Mode 3: the projected point, mirrored when behind the viewer, pulled onto
// the circle round the centre when outside it. 1/16 pixel.
void force_onto_circle(const Render &r, const ZrgPaint2DReq &q, ZrgPaint2DScreen &s, s32 &pulled, f32 *dir) {
  // Everything here is in 1/16 pixel. With a ratio of 1 and a radius of 100 the limit is 1600, so
  // a point 3200 right of the centre lands 1600 right of it, and dir becomes (100, 0) in pixels.
  // Inside the circle dir is a unit vector instead.
  const f32 cx = r.centre[0] * 16, cy = r.centre[1] * 16;
  f32 x = (f32)s.x, y = (f32)s.y;
  // Dividing by a negative w threw the point to the opposite side, so it is turned back through
  // the centre: with cx 32768, x 32000 becomes 33536.
  if (s.w < 0) x = 2 * cx - x, y = 2 * cy - y;
  const f32 dx = x - cx, dy = y - cy, len = sqrtf(dx * dx + dy * dy);
  const f32 limit = q.m_fForceRadius * r.ratio[0] * 16;
  pulled = len > limit;
  if (pulled) {
    x = cx + dx * limit / len, y = cy + dy * limit / len;
    dir[0] = dx * limit / len / 16, dir[1] = dy * limit / len / 16;
  } else {
    dir[0] = len > 0 ? dx / len : 0.0f, dir[1] = len > 0 ? dy / len : 0.0f;
  }
  dir[2] = dir[3] = 0.0f;
  s.x = ZrgPaint2DToInt(x), s.y = ZrgPaint2DToInt(y);
}

// How far the rectangle moves back so that its start (0), middle (1) or end (2) falls on its
// position. For a size of 160 that is 0, 80 or 160; an anchor of 3 is reported and treated as 0.
s32 anchor_shift(u32 anchor, s32 size) {
  switch (anchor) {
    case 0: return 0;
    case 1: return size / 2;
    case 2: return size;
    default: RgError("unknown ZrgPaint2DGeom mode (%x)", kFile, __LINE__, anchor); return 0;
  }
}

// Builds the corners relative to the offset point, turns and stretches them there, and only then
// moves them to the screen, so rotation and aspect leave that point fixed. The order is top-left,
// top-right, bottom-left, bottom-right, which tex_draw relies on.
u32 rect_geom(const Render &r, const ZrgPaint2DReq &q, Vertex *v) {
  s32 ax = kLeft, ay = kTop, pulled = 0;
  f32 dir[4] = {};
  bool visible = true;
  const u32 mode = q.m_uOffsetMode & 7;
  if (mode == ZRG_PAINT2D_OFS_2D) {
    ax += q.m_anOffset[0], ay += q.m_anOffset[1];
  } else if (mode == ZRG_PAINT2D_OFS_3D || mode == ZRG_PAINT2D_OFS_3D_FORCE) {
    ZrgPaint2DScreen s;
    visible = _CalcPosOnScreen(r.view, q.m_afPoint, &s) != 0;
    // The forced mode draws even when the point is outside the view, since showing its direction
    // at the circle still makes sense.
    if (mode == ZRG_PAINT2D_OFS_3D_FORCE) force_onto_circle(r, q, s, pulled, dir), visible = true;
    ax = s.x, ay = s.y;
  }
  s32 dx = ax - kLeft, dy = ay - kTop;
  // Takes the midpoint between the wanted place and m_anLinear, both in 1/16 pixel from the
  // screen's top-left: 1600 with a linear value of 800 gives 1200.
  if (q.m_uOffsetMode & ZRG_PAINT2D_OFS_LINEAR) dx = (dx + q.m_anLinear[0]) / 2, dy = (dy + q.m_anLinear[1]) / 2;
  // Written before the visibility test, so the caller gets a position even when nothing is drawn.
  // m_anPos is the place before the halving and m_anDrawn the one after it. Requests that share a
  // carried-over result overwrite each other, and the last one stands.
  if ((q.m_uOffsetMode & ZRG_PAINT2D_OFS_RESULT) && q.m_pResult) {
    ZrgPaint2DResult *res = q.m_pResult;
    res->m_anPos[0] = ax - kLeft, res->m_anPos[1] = ay - kTop;
    res->m_anDrawn[0] = dx, res->m_anDrawn[1] = dy;
    if (mode == ZRG_PAINT2D_OFS_3D_FORCE) {
      res->m_bPulled = pulled;
      memcpy(res->m_afDir, dir, sizeof dir);
    }
  }
  if (!visible) return KIND_NONE;
  ax = kLeft + dx, ay = kTop + dy;

  f32 w = 16.0f * (f32)q.m_anPos[2], h = 16.0f * (f32)q.m_anPos[3];
  // The UV size is already in 1/16 units, so it is not multiplied again: a picture 32 wide gives
  // 504. Without a usable texture the rectangle's own size stays.
  if ((q.m_uShape & ZRG_PAINT2D_OWN_SIZE) && q.m_pPic && q.m_uTex0) w = (f32)q.m_anUV[2], h = (f32)q.m_anUV[3];
  if (q.m_uShape & ZRG_PAINT2D_SCALE) w *= q.m_fScale, h *= q.m_fScale;
  // The anchor uses the scaled size, so scaling grows the rectangle around its anchor; the
  // position itself is not scaled.
  const f32 x = 16.0f * (f32)q.m_anPos[0] - (f32)anchor_shift(q.m_uShape & 3, ZrgPaint2DToInt(w));
  const f32 y = 16.0f * (f32)q.m_anPos[1] - (f32)anchor_shift((q.m_uShape >> 2) & 3, ZrgPaint2DToInt(h));
  f32 cx[4] = {x, x + w, x, x + w}, cy[4] = {y, y, y + h, y + h};
  u32 kind = KIND_SPRITE;
  // A sprite is given by two corners and stays upright, so a turned rectangle needs all four as a
  // strip. With y pointing down, a positive angle turns clockwise.
  if (q.m_uShape & ZRG_PAINT2D_ROTATE) {
    const f32 c = cosf(q.m_fRot), s = sinf(q.m_fRot);
    for (int i = 0; i < 4; ++i) {
      const f32 px = cx[i], py = cy[i];
      cx[i] = px * c - py * s, cy[i] = px * s + py * c;
    }
    kind = KIND_STRIP;
  }
  if (q.m_uShape & ZRG_PAINT2D_ASPECT) {
    // Bits 23 to 26 of the display setting hold the horizontal magnification less one. A field of
    // 4 gives 54 / 5 = 10.8 and k = 1.136, so heights, and the rectangle's own y position, grow by
    // that factor.
    const u32 magh = (u32)(DispEnv.lib.display >> 23) & 0xF;
    const f32 k = 12.272727f / (54.0f / (f32)(magh + 1));
    for (f32 &t : cy) t *= k;
  }
  for (int i = 0; i < 4; ++i) v[i] = {ZrgPaint2DToInt(cx[i]) + ax, ZrgPaint2DToInt(cy[i]) + ay, kRectZ};
  return kind;
}

// Makes a four-cornered strip along the projected line, as wide at each end as its depth asks.
// There is no clipping: if either end is outside the view, the whole line is dropped.
u32 line_geom(const Render &r, const ZrgPaint2DReq &q, Vertex *v) {
  ZrgPaint2DScreen a, b;
  if (!_CalcPosOnScreen(r.view, q.m_afA, &a) || !_CalcPosOnScreen(r.view, q.m_afB, &b)) return KIND_NONE;
  // Half the width in pixels at one end. It is multiplied by q, which is 1 / w, so the farther end
  // comes out thinner.
  auto half = [&](const ZrgPaint2DScreen &s) {
    const f32 hx = q.m_fHalfWidth * s.q * r.view->m_vScale.x * 0.375f;
    const f32 hy = q.m_fHalfWidth * s.q * r.view->m_vScale.y * 0.375f;
    return sqrtf(hx * hx + hy * hy);
  };
  const f32 dx = (f32)(b.x - a.x) / 16, dy = (f32)(b.y - a.y) / 16, len = sqrtf(dx * dx + dy * dy);
  // The unit normal of the line on screen: a line running right, (10, 0), gives (0, 1). Ends that
  // coincide give a zero normal, so no division by zero occurs and the strip has no area.
  const f32 nx = len > 0 ? -dy / len : 0.0f, ny = len > 0 ? dx / len : 0.0f;
  const f32 la = half(a) * 16, lb = half(b) * 16;
  const s32 nax = ZrgPaint2DToInt(nx * la), nay = ZrgPaint2DToInt(ny * la);
  const s32 nbx = ZrgPaint2DToInt(nx * lb), nby = ZrgPaint2DToInt(ny * lb);
  const Vertex ap = {a.x + nax, a.y + nay, a.z}, am = {a.x - nax, a.y - nay, a.z};
  const Vertex bp = {b.x + nbx, b.y + nby, b.z}, bm = {b.x - nbx, b.y - nby, b.z};
  if (q.m_uShape & 1)
    v[0] = bm, v[1] = ap, v[2] = am, v[3] = bp;
  else
    v[0] = ap, v[1] = am, v[2] = bp, v[3] = bm;
  // Unlike rectangles, which have a fixed z, a line keeps its projected z and is tested against
  // the scene.
  return KIND_STRIP | CODE_DEPTH;
}

// Takes no kind because it always draws the four corners as a strip, which covers upright
// rectangles as well. A zero m_uAlpha leaves blending off, whatever ALPHA_1 still holds from an
// earlier request.
void flat_draw(Render &r, const ZrgPaint2DReq &q, const Vertex *v) {
  if (q.m_uAlpha) ZrgPacketAD1(r, GS_REG_ALPHA_1, q.m_uAlpha);
  static const u32 descs[5] = {GIF_REG_RGBAQ, GIF_REG_XYZ2, GIF_REG_XYZ2, GIF_REG_XYZ2, GIF_REG_XYZ2};
  ZrgPacketOpenPrim(r, 4 | (q.m_uAlpha ? 0x40 : 0), descs, 5);
  ZrgPacketRGBA(r, q.m_anColor);
  for (int i = 0; i < 4; ++i) ZrgPacketXYZ(r, v[i].x, v[i].y, v[i].z);
  ZrgPacketClosePrim(r);
}

void tex_draw(Render &r, const ZrgPaint2DReq &q, const Vertex *v, u32 kind) {
  if (q.m_uAlpha) ZrgPacketAD1(r, GS_REG_ALPHA_1, q.m_uAlpha);
  ZrgPacketAD1(r, GS_REG_TEX0_1, q.m_uTex0);
  s32 ul = q.m_anUV[0], vt = q.m_anUV[1], w = q.m_anUV[2], h = q.m_anUV[3];
  // The offset moves both edges, since the far ones are computed from these below; the size
  // override then replaces the picture's size outright.
  if (q.m_uUVFlag & 1) ul += q.m_anUVOffset[0], vt += q.m_anUVOffset[1];
  if (q.m_uUVFlag & 2) w = q.m_anUVSize[0], h = q.m_anUVSize[1];
  const s32 ur = ul + w, vb = vt + h;
  const u32 prim = 0x110 | (q.m_uAlpha ? 0x40 : 0) | (kind == KIND_SPRITE ? 6 : 4);
  // The sprite needs only opposite corners, hence v[0] and v[3].
  if (kind == KIND_SPRITE) {
    static const u32 descs[5] = {GIF_REG_RGBAQ, GIF_REG_UV, GIF_REG_XYZ2, GIF_REG_UV, GIF_REG_XYZ2};
    ZrgPacketOpenPrim(r, prim, descs, 5);
    ZrgPacketRGBA(r, q.m_anColor);
    ZrgPacketUV(r, ul, vt), ZrgPacketXYZ(r, v[0].x, v[0].y, v[0].z);
    ZrgPacketUV(r, ur, vb), ZrgPacketXYZ(r, v[3].x, v[3].y, v[3].z);
  } else {
    // One descriptor for each quadword written below: a colour, then four UV and position pairs.
    // The list and the writes must stay in step, or the GS reads values as the wrong registers.
    static const u32 descs[9] = {GIF_REG_RGBAQ, GIF_REG_UV, GIF_REG_XYZ2, GIF_REG_UV, GIF_REG_XYZ2,
                                 GIF_REG_UV,    GIF_REG_XYZ2, GIF_REG_UV, GIF_REG_XYZ2};
    ZrgPacketOpenPrim(r, prim, descs, 9);
    ZrgPacketRGBA(r, q.m_anColor);
    ZrgPacketUV(r, ul, vt), ZrgPacketXYZ(r, v[0].x, v[0].y, v[0].z);
    ZrgPacketUV(r, ur, vt), ZrgPacketXYZ(r, v[1].x, v[1].y, v[1].z);
    ZrgPacketUV(r, ul, vb), ZrgPacketXYZ(r, v[2].x, v[2].y, v[2].z);
    ZrgPacketUV(r, ur, vb), ZrgPacketXYZ(r, v[3].x, v[3].y, v[3].z);
  }
  ZrgPacketClosePrim(r);
}

// Read at render time, so a picture and its owner must stay alive until the list has been
// rendered. TEX0, in contrast, was fixed when the texture was chosen.
const void *archive_of(const ZrgPaint2DReq &q) {
  return q.m_pPic && q.m_pPic->m_pOwner && q.m_pPic->m_pOwner->m_pLink ? RgBxxGetZtx(q.m_pPic->m_pOwner) : nullptr;
}

// Leaves the requests in place; emptying the list is left to _Clear.
void _Render(void *pObject, RgDrawStudio *pStudio) {
  auto *p = static_cast<ZrgPaint2D *>(pObject);
  if (!p || !p->m_uReqNum || !pStudio) return;
  const RgDrawView *view = RgDrawStudioGetView(pStudio);
  if (!view) {
    assert_prog("pView != NIL", kFile, __LINE__);
    return;
  }
  Render r;
  r.view = view;
  const s32 *rc = view->m_anRect;
  // Scale and centre of the view's rectangle against a 512 x 448 screen. A rectangle 256 wide
  // gives a ratio of 0.5; the full one, (0, 0, 512, 448), gives the centre (2048, 2048).
  r.ratio[0] = (f32)(rc[2] - rc[0]) / 512, r.ratio[1] = (f32)(rc[3] - rc[1]) / 448;
  r.centre[0] = (f32)(((rc[0] + rc[2]) >> 1) - 256 + 2048), r.centre[1] = (f32)(((rc[1] + rc[3]) >> 1) - 224 + 2048);
  ZrgPacketBegin(r, view->m_anCode[0]);
  // Makes the VIF wait for transfers already under way before the registers below change.
  sceVif1PkAddCode(&r.pk, (u32)VIF_CMD_FLUSHA << VIF_CODE_CMD_SHIFT);
  static const u32 regs[5] = {GS_REG_TEXFLUSH, GS_REG_TEST_1, GS_REG_CLAMP_1, GS_REG_PABE, GS_REG_ALPHA_1};
  // The TEST value must agree with depth = 0 below, because the loop sends TEST only on a change.
  static const u64 values[5] = {0, kTestAlways, kClamp, 0, 0x44};
  ZrgPacketAD(r, regs, values, 5);
  ZrgPacketSend(r);

  const void *archive = nullptr;
  u32 depth = 0;
  for (u32 i = 0; i < p->m_uReqNum; ++i) {
    const ZrgPaint2DReq &q = p->m_aReq[i];
    const void *a = archive_of(q);
    // Uploads only when the archive differs from the previous request's, so draws grouped by
    // archive cost one upload. An untextured request counts as a change: A, flat, A uploads A
    // twice.
    if (a != archive) {
      // Draws already in the packet must go out first, or they would reach the GS after the upload
      // and could sample the new texels.
      ZrgPacketSend(r);
      if (a) {
        nmlModelDirectSendZtx(r.kind, (const ZtxTexture *)a);
        // The GS may still hold texels of the earlier texture in its cache.
        ZrgPacketAD1(r, GS_REG_TEXFLUSH, 0);
      }
      archive = a;
    }
    Vertex v[4];
    const u32 code = q.m_uGeom ? line_geom(r, q, v) : rect_geom(r, q, v);
    const u32 kind = code & KIND_MASK;
    if (!kind) continue;
    if ((code & CODE_DEPTH) != depth) {
      depth = code & CODE_DEPTH;
      ZrgPacketAD1(r, GS_REG_TEST_1, depth ? kTestGreater : kTestAlways);
    }
    // A picture whose TEX0 came out as 0 is drawn as a flat shape in the request's colour.
    if (q.m_uDraw && q.m_uTex0)
      tex_draw(r, q, v, kind);
    else
      flat_draw(r, q, v);
  }
  ZrgPacketSend(r);
}

void _Clear(void *pObject) {
  auto *p = static_cast<ZrgPaint2D *>(pObject);
  // Resetting slot 0 is enough, since commit resets each later slot as it becomes current. It also
  // drops the offset settings, so they do not reach the next list.
  p->m_uReqNum = 0;
  reset(&p->m_aReq[0]);
}

void _DisposeShared(void *p) { DisposeZrgPaint2D_sub(static_cast<ZrgPaint2D *>(p), kFile, __LINE__); }

}  // namespace

// ---- GS packets in the scratchpad

void ZrgPacketBegin(ZrgPacket &r, s32 kind) {
  // The packet memory is one fixed address, so only one ZrgPacket may be under construction at a
  // time.
  r.kind = kind;
  sceVif1PkInit(&r.pk, (void *)(uintptr_t)kScratch);
}

// An empty packet is not sent. The buffer is reused from its start, so this must not be called
// between ZrgPacketOpenPrim and ZrgPacketClosePrim.
void ZrgPacketSend(ZrgPacket &r) {
  const u32 qwc = sceVif1PkSize(&r.pk);
  if (qwc) nmlModelDirectSend(r.kind, r.pk.start, (s32)qwc);
  sceVif1PkReset(&r.pk);
}

// Makes room for n more quadwords: a packet is sent before it would pass
// 896 quadwords, far inside the scratchpad.
void ZrgPacketRoom(ZrgPacket &r, u32 n) {
  static_assert(ZRG_PAINT2D_PACKET_SEND_QWC < kScratchQwc);
  // With 890 quadwords used and 8 wanted, 890 + 8 + 1 passes 896, so the packet goes out first and
  // the new data starts an empty one.
  if (sceVif1PkSize(&r.pk) + n + 1 > ZRG_PAINT2D_PACKET_SEND_QWC) ZrgPacketSend(r);
}

void ZrgPacketAD(ZrgPacket &r, const u32 *regs, const u64 *values, u32 n) {
  // The two extra quadwords are for the DIRECT code and the GIF tag.
  ZrgPacketRoom(r, n + 2);
  sceVif1PkOpenDirectCode(&r.pk, 0);
  sceVif1PkOpenGifTag(&r.pk, u128{gif_tag_lo(0, true, GIF_FLG_PACKED, 1), GIF_REG_AD});
  for (u32 i = 0; i < n; ++i) sceVif1PkAddGsAD(&r.pk, regs[i], values[i]);
  sceVif1PkCloseGifTag(&r.pk);
  sceVif1PkCloseDirectCode(&r.pk);
}

void ZrgPacketAD1(ZrgPacket &r, u32 reg, u64 value) { ZrgPacketAD(r, &reg, &value, 1); }

// Opens a primitive and reserves room for its n quadwords; the caller then writes exactly one for
// each descriptor and closes it.
void ZrgPacketOpenPrim(ZrgPacket &r, u32 prim, const u32 *descs, u32 n) {
  ZrgPacketRoom(r, n + 3);
  sceVif1PkAlign(&r.pk, 3, 3);
  // DIRECTHL waits for an image transfer on PATH3 instead of breaking into it.
  sceVif1PkOpenDirectHLCode(&r.pk, 0);
  u64 hi = 0;
  // Four bits for each register, the first lowest: colour, UV, position, UV, position packs to
  // 0x53531.
  for (u32 i = 0; i < n; ++i) hi |= (u64)descs[i] << (4 * i);
  sceVif1PkOpenGifTag(&r.pk, u128{gif_tag_lo(0, true, GIF_FLG_PACKED, n, true, prim), hi});
}

void ZrgPacketClosePrim(ZrgPacket &r) {
  sceVif1PkCloseGifTag(&r.pk);
  sceVif1PkCloseDirectHLCode(&r.pk);
}

// One PACKED quadword straight into the packet: these are most of its words.
static inline void put4(ZrgPacket &r, u32 a, u32 b, u32 c, u32 d) {
  // Does not check for space; ZrgPacketOpenPrim has already reserved it.
  u32 *w = r.pk.pos;
  w[0] = a, w[1] = b, w[2] = c, w[3] = d;
  r.pk.pos = w + 4;
}
void ZrgPacketRGBA(ZrgPacket &r, const s32 *c) { put4(r, (u32)c[0] & 0xFF, (u32)c[1] & 0xFF, (u32)c[2] & 0xFF, (u32)c[3] & 0xFF); }
// Positions keep their low 16 bits, so one beyond that range wraps: 65540 becomes 4.
void ZrgPacketXYZ(ZrgPacket &r, s32 x, s32 y, s32 z) { put4(r, (u32)x & 0xFFFF, (u32)y & 0xFFFF, (u32)z, 127); }
void ZrgPacketUV(ZrgPacket &r, s32 u, s32 v) {
  // Texture coordinates are limited rather than wrapped, so -8 becomes 0.
  auto lim = [](s32 t) { return (u32)(t < 0 ? 0 : t > 0x3FFF ? 0x3FFF : t); };
  put4(r, lim(u), lim(v), 0, 0);
}

// Returns 0 when the picture has no linked owner or header, which the drawing code takes as no
// texture.
u64 ZrgPaint2DPicTex0(const RgBxxPic *pPic) {
  if (!pPic || !pPic->m_pOwner || !pPic->m_pOwner->m_pLink) return 0;
  const RgBxxHeader *h = RgBxxGetHeader(pPic->m_pOwner);
  if (!h) return 0;
  const ZrgBxxTexFields f = {pPic->m_nBpp,  h->m_auTbw[0], h->m_auTbw[1],   h->m_auTbw[2],
                             h->m_auTbw[3], h->m_uHeight,  pPic->m_uPalette};
  return ZrgBxxPs2Tex0(&f);
}

// Truncates towards zero, gives 0 for a NaN and saturates at the ends, because converting a float
// outside the s32 range is undefined in C++.
s32 ZrgPaint2DToInt(f32 f) {
  if (f != f) return 0;
  if (f >= 2147483648.0f) return 0x7FFFFFFF;
  if (f <= -2147483648.0f) return (s32)0x80000000u;
  return (s32)f;
}

// Projects a point, as a row vector with w = 1, through the view's matrix. x and y come out in
// 1/16 pixel: a clip x of 0.5 over w = 2, scale 512 and offset 2048 give 2176 pixels, stored as
// 34816. The output is filled even when 0 is returned for a point outside the view, and the forced
// offset mode depends on that.
int _CalcPosOnScreen(const RgDrawView *pView, const f32 *pPoint, ZrgPaint2DScreen *pOut) {
  if (!pView) {
    assert_prog("pView != NIL", kFile, __LINE__);
    return 0;
  }
  const ZrgMatrix &m = pView->m_mView;
  f32 c[4];
  for (int j = 0; j < 4; ++j) c[j] = pPoint[0] * m.m[0][j] + pPoint[1] * m.m[1][j] + pPoint[2] * m.m[2][j] + m.m[3][j];
  const f32 aw = fabsf(c[3]);
  int visible = 1;
  for (int j = 0; j < 3; ++j)
    if (!(c[j] >= -aw && c[j] <= aw)) visible = 0;
  // A w of zero would divide by zero; the largest float stands in, and ZrgPaint2DToInt limits what
  // overflows.
  const f32 q = c[3] == 0.0f ? 3.4028235e38f : 1.0f / c[3];
  const f32 sx = c[0] * q * pView->m_vScale.x + pView->m_vOffset.x;
  const f32 sy = c[1] * q * pView->m_vScale.y + pView->m_vOffset.y;
  const f32 sz = c[2] * q * pView->m_vScale.z + pView->m_vOffset.z;
  pOut->x = ZrgPaint2DToInt(sx * 16), pOut->y = ZrgPaint2DToInt(sy * 16), pOut->z = ZrgPaint2DToInt(sz);
  pOut->fz = sz, pOut->q = q, pOut->w = c[3];
  return visible;
}

ZrgPaint2D *CreateZrgPaint2D_sub(const char *pszFile, int nLine) {
  auto *p = (ZrgPaint2D *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgPaint2D), pszFile ? pszFile : kFile, nLine);
  if (!p) return nullptr;
  p->m_nPrio = 3;
  p->m_nDrawID = -2;
  p->m_uReqNum = 0;
  // Only the first slot is prepared; commit prepares the others as they are reached.
  reset(&p->m_aReq[0]);
  memset(p->m_szFile, 0, sizeof p->m_szFile);
  strncpy(p->m_szFile, pszFile ? pszFile : "", sizeof p->m_szFile - 1);
  p->m_nLine = nLine;
  return p;
}

void DisposeZrgPaint2D_sub(ZrgPaint2D *pPaint, const char *pszFile, int nLine) {
  if (!paint_ok(pPaint, __LINE__)) return;
  RgHeapFree(InstanceOfRgHeap(), pPaint, pszFile ? pszFile : kFile, nLine);
}

// Creates the shared painter on first use and registers its disposer. If the allocation fails
// nothing is registered, so the next call tries again.
void *InstanceOfZrgPaint2D(void) {
  if (void *p = RgSingletonIDGet(RG_SID_PAINTER_2D)) return p;
  ZrgPaint2D *p = CreateZrgPaint2D_sub(kFile, __LINE__);
  if (p) RgSingletonIDEntry(RG_SID_PAINTER_2D, p, _DisposeShared);
  return p;
}

// One value for the whole list, read at ZrgPaint2DFlush, so it must be set before that call.
void ZrgPaint2DSetDrawPrio(ZrgPaint2D *pPaint, s32 nPrio) {
  if (paint_ok(pPaint, __LINE__)) pPaint->m_nPrio = nPrio;
}
void ZrgPaint2DSetDrawID(ZrgPaint2D *pPaint, s32 nDrawID) {
  if (paint_ok(pPaint, __LINE__)) pPaint->m_nDrawID = nDrawID;
}

// The offset is in 1/16 pixel from the screen's top-left.
void ZrgPaint2DOffset2D(ZrgPaint2D *pPaint, s32 nX, s32 nY) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  set_offset_mode(r, ZRG_PAINT2D_OFS_2D);
  r->m_anOffset[0] = nX, r->m_anOffset[1] = nY;
}

void ZrgPaint2DOffset2DDot(ZrgPaint2D *pPaint, s32 nX, s32 nY) { ZrgPaint2DOffset2D(pPaint, 16 * nX, 16 * nY); }

// 256 and 224 pixels in 1/16 units, the middle of a 512 x 448 screen.
void ZrgPaint2DOffsetCenter(ZrgPaint2D *pPaint) { ZrgPaint2DOffset2D(pPaint, 4096, 3584); }

// The point is copied now but projected at render time with the view then in use. A null point
// leaves the earlier offset in force.
void ZrgPaint2DOffset3D(ZrgPaint2D *pPaint, const f32 *pPoint) {
  if (!paint_ok(pPaint, __LINE__) || !pPoint) return;
  ZrgPaint2DReq *r = current(pPaint);
  set_offset_mode(r, ZRG_PAINT2D_OFS_3D);
  memcpy(r->m_afPoint, pPoint, sizeof r->m_afPoint);
}

// The radius is in pixels of a 512-wide screen and is scaled to the view's width when rendering.
void ZrgPaint2DOffset3DForce(ZrgPaint2D *pPaint, const f32 *pPoint, f32 fRadius) {
  if (!paint_ok(pPaint, __LINE__) || !pPoint) return;
  ZrgPaint2DReq *r = current(pPaint);
  set_offset_mode(r, ZRG_PAINT2D_OFS_3D_FORCE);
  memcpy(r->m_afPoint, pPoint, sizeof r->m_afPoint);
  r->m_fForceRadius = fRadius;
}

// Only the pointer is kept and _Render writes through it, so the result must outlive the
// rendering. Passing null stops the reporting.
void ZrgPaint2DOffsetResult(ZrgPaint2D *pPaint, ZrgPaint2DResult *pResult) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_uOffsetMode |= ZRG_PAINT2D_OFS_RESULT;
  r->m_pResult = pResult;
}

void ZrgPaint2DOffsetLinear(ZrgPaint2D *pPaint, s32 nX, s32 nY) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_uOffsetMode |= ZRG_PAINT2D_OFS_LINEAR;
  r->m_anLinear[0] = nX, r->m_anLinear[1] = nY;
}

void ZrgPaint2DUseTexture(ZrgPaint2D *pPaint, const RgBxxPic *pPic) {
  if (!paint_ok(pPaint, __LINE__)) return;
  if (!pPic) {
    assert_prog("pPic != NIL", kFile, __LINE__);
    return;
  }
  ZrgPaint2DReq *r = current(pPaint);
  r->m_pPic = pPic;
  r->m_uDraw = 1;
  r->m_uTex0 = ZrgPaint2DPicTex0(pPic);
  const s32 pw = pPic->m_nRight - pPic->m_nLeft, ph = pPic->m_nBottom - pPic->m_nTop;
  // Starts at the centre of the first texel and ends at the picture's far edge: a left of 64 and a
  // width of 32 give 1032 and 504, which add up to 1536, or 96 texels.
  r->m_anUV[0] = 16 * pPic->m_nLeft + 8, r->m_anUV[1] = 16 * pPic->m_nTop + 8;
  r->m_anUV[2] = 16 * pw - 8, r->m_anUV[3] = 16 * ph - 8;
}

void ZrgPaint2DColor(ZrgPaint2D *pPaint, const s32 *pColor) {
  if (!paint_ok(pPaint, __LINE__) || !pColor) return;
  memcpy(current(pPaint)->m_anColor, pColor, sizeof current(pPaint)->m_anColor);
}

// Mode 0 does blend; it is mode 4 and the unlisted modes that give 0, which turns blending off.
void ZrgPaint2DAlpha(ZrgPaint2D *pPaint, s32 nMode) {
  if (!paint_ok(pPaint, __LINE__)) return;
  u64 a = 0;
  switch (nMode) {
    case 0: a = 0x44; break;
    case 1: a = 0x68 | (128ull << 32); break;
    case 2: a = 0x62 | (96ull << 32); break;
    case 3: a = 0x48; break;
    case 5: a = 0x42; break;
    default: a = 0; break;
  }
  current(pPaint)->m_uAlpha = a;
}

void ZrgPaint2DSetUVOffset(ZrgPaint2D *pPaint, s32 nU, s32 nV) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_anUVOffset[0] = 16 * nU, r->m_anUVOffset[1] = 16 * nV;
  r->m_uUVFlag |= 1;
}

// Whole texels, replacing the picture's size without the half-texel reduction of
// ZrgPaint2DUseTexture.
void ZrgPaint2DSetUVSize(ZrgPaint2D *pPaint, s32 nW, s32 nH) {
  if (!paint_ok(pPaint, __LINE__)) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_anUVSize[0] = 16 * nW, r->m_anUVSize[1] = 16 * nH;
  r->m_uUVFlag |= 2;
}

void InitZrgPaint2DRect(ZrgPaint2DRect *pRect, u32 uMode) {
  if (!pRect) return;
  memset(pRect, 0, sizeof *pRect);
  pRect->m_uMode = uMode;
  // With a scale of 1, a mode that asks for scaling keeps its size until the caller sets another.
  pRect->m_fScale = 1.0f;
}

void InitZrgPaint2DLine3D(ZrgPaint2DLine3D *pLine, s32 nUnused, f32 fWidth) {
  (void)nUnused;
  if (!pLine) return;
  memset(pLine, 0, sizeof *pLine);
  pLine->m_fWidth = fWidth;
}

void ZrgPaint2DDrawRect(ZrgPaint2D *pPaint, const ZrgPaint2DRect *pRect) {
  if (!paint_ok(pPaint, __LINE__) || !pRect) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_uGeom = 0;
  r->m_uShape = pRect->m_uMode;
  r->m_anPos[0] = pRect->m_nX, r->m_anPos[1] = pRect->m_nY, r->m_anPos[2] = pRect->m_nW, r->m_anPos[3] = pRect->m_nH;
  r->m_fScale = pRect->m_fScale, r->m_fRot = pRect->m_fRot;
  // After this the next slot is current with only the offset settings kept, so texture, colour and
  // alpha must be set again for the next draw.
  commit(pPaint);
}

void ZrgPaint2DDrawXYWH(ZrgPaint2D *pPaint, u32 uMode, s32 nX, s32 nY, s32 nW, s32 nH) {
  ZrgPaint2DRect r;
  InitZrgPaint2DRect(&r, uMode);
  r.m_nX = nX, r.m_nY = nY, r.m_nW = nW, r.m_nH = nH;
  ZrgPaint2DDrawRect(pPaint, &r);
}

// Lines are placed by their two 3D end points alone; the offset settings do not move them but
// still pass on to the next request.
void ZrgPaint2DDrawLine(ZrgPaint2D *pPaint, const ZrgPaint2DLine3D *pLine) {
  if (!paint_ok(pPaint, __LINE__) || !pLine) return;
  ZrgPaint2DReq *r = current(pPaint);
  r->m_uGeom = 1;
  r->m_uShape = pLine->m_uFlag;
  memcpy(r->m_afA, pLine->m_afA, sizeof r->m_afA);
  memcpy(r->m_afB, pLine->m_afB, sizeof r->m_afB);
  r->m_fHalfWidth = pLine->m_fWidth / 2;
  commit(pPaint);
}

void ZrgPaint2DFlush(void *pPaint) {
  auto *p = static_cast<ZrgPaint2D *>(pPaint);
  if (!paint_ok(p, __LINE__)) return;
  // The painter itself is handed over, not a copy of its requests, so it must stay alive until the
  // callbacks have run.
  RgDrawReq(InstanceOfRgDraw(), p, _Render, _Clear, p->m_nPrio, p->m_nDrawID);
}
