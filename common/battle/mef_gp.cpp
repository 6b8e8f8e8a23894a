/*
 * Builds GIF packets for battle effects in a caller's buffer or the scratchpad, then hands them to
 * the VIF1 chain. A tag is opened, grown loop by loop and closed; closing is what moves the write
 * position on and counts the quadwords, so a packet must be closed before it is sent. Quads,
 * strips and smoke puffs are projected through the caller's view and written by that same path.
 * Each MGsGP holds its own position, while the frame binding and the drop count are shared by all
 * packets.
 */
#include "common/battle/mef_gp.h"

#include <cstdint>
#include <cstring>

#include "common/math/scalar.h"
#include "platform/console/log.h"

const f32 McEfSTQtbl[4][3] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
// The angles run 0, 90, 270, 180 degrees. Strip triangles are then (0, 90, 270) and (90, 270,
// 180), which fill the square; plain circular order would overlap them. McEfSTQtbl pairs with this
// order by index.
const f32 mefVertex2CornerTable[4] = {0.0f, 3.1415927f / 2.0f, 3.0f * 3.1415927f / 2.0f, 3.1415927f};

namespace {

constexpr u64 TEST = 0x5000D, ZBUF = 0x131000000ull, ALPHA = 0x48;

// Shared by every packet. Neither mef_gp_init nor mef_gp_send resets it, so dropped keeps growing
// across frames.
struct GpState {
  MefGpBinding binding{};
  u32 toldFrame = 0xFFFFFFFFu;
  bool told = false;
  u32 dropped = 0;
};
GpState gs;

u32 frame_now() { return gs.binding.frame ? gs.binding.frame() : 0; }

// Raises the loop count inside its own bit field, so that a carry cannot spill into the tag's
// other bits.
u64 tag_nloop_add(u128 *tag) {
  const u64 n = gif_tag_nloop(tag->lo) + 1u;
  tag->lo = (tag->lo & ~GIF_TAG_NLOOP_MASK) | (n & GIF_TAG_NLOOP_MASK);
  return n;
}

ZglVector apply(const ZglMatrix &m, f32 x, f32 y, f32 z) {
  ZglVector out;
  mmath_apply(&out.x, m, x, y, z, 1.0f);
  return out;
}

// Copies the facing matrix and replaces its translation row with the centre, so corners can be
// given as offsets around zero. Without a facing matrix the quad lies in the world's x-y plane.
ZglMatrix facing_at(const MefGpView &view, const ZglVector *centre) {
  ZglMatrix m = view.facing ? *view.facing : ZglMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  m.m[3][0] = centre->x, m.m[3][1] = centre->y, m.m[3][2] = centre->z, m.m[3][3] = 1.0f;
  return m;
}

// With no projection all four corners count as clipped, so a caller testing for non-zero drops the
// quad.
s32 project4(const MefGpView &view, MIVector *out, const ZglVector *points) {
  s32 clipped = 0;
  for (int k = 0; k < 4; ++k) {
    if (!view.project) {
      out[k] = {0, 0, 0, (s32)MEF_NO_KICK};
      ++clipped;
      continue;
    }
    if (view.project(&out[k], &points[k])) ++clipped;
  }
  return clipped;
}

f32 trig(u32 entry, f32 x) { return cmn_vu0_trig(entry, x, false); }

}  // namespace

void mef_gp_bind(const MefGpBinding &binding) { gs.binding = binding; }

void mef_gp_init(MGsGP *gp, u128 *buffer, u32 capacity) {
  // With a null buffer the capacity argument is ignored.
  gp->start = buffer ? buffer : reinterpret_cast<u128 *>((uintptr_t)MEF_GP_SCRATCHPAD);
  gp->capacity = buffer ? capacity : MEF_GP_SCRATCHPAD_QWC;
  gp->p = gp->start;
  gp->written = 0;
  gp->nreg = 0;
}

// written leaves out a tag that is still open, so qwc must cover that tag and its loops as well.
// With no frame function bound the frame number stays 0, and the message appears once instead of
// once a frame.
bool mef_gp_room(const MGsGP *gp, u32 qwc) {
  if (gp->written + qwc <= gp->capacity) return true;
  ++gs.dropped;
  const u32 now = frame_now();
  if (!gs.told || gs.toldFrame != now) {
    gs.told = true;
    gs.toldFrame = now;
    pc_log("battle: move-effect packet full at %u of %u quadwords: primitives dropped this frame", gp->written,
           gp->capacity);
  }
  return false;
}

bool mef_gp_open(MGsGP *gp, u32 prim, u64 regs, u32 nreg) {
  // A tag left open is closed first, since the new one would otherwise overwrite it at the same p.
  if (gp->nreg) mef_gp_close(gp);
  if (!mef_gp_room(gp, 1)) return false;
  const bool pre = prim != ~0u;
  *gp->p = {gif_tag_lo(0, true, GIF_FLG_PACKED, nreg, pre, pre ? prim : 0), regs};
  gp->nreg = nreg;
  return true;
}

// Grows the tag's count and returns the place of the new loop; the caller must fill all nreg
// quadwords. With three registers and one loop present, it asks room for 1 + 2 x 3 = 7 quadwords
// and returns p + 4. p itself stays on the tag until the close.
u128 *mef_gp_loop(MGsGP *gp) {
  if (!gp->nreg) return nullptr;
  const u32 loops = gif_tag_nloop(gp->p->lo);
  if (!mef_gp_room(gp, 1 + (loops + 1) * gp->nreg)) return nullptr;
  tag_nloop_add(gp->p);
  return gp->p + 1 + loops * gp->nreg;
}

// A tag without loops still takes its one quadword. Closing twice does nothing, because nreg is
// already 0.
void mef_gp_close(MGsGP *gp) {
  if (!gp->nreg) return;
  const u32 qwc = 1 + gif_tag_nloop(gp->p->lo) * gp->nreg;
  gp->p += qwc;
  gp->written += qwc;
  gp->nreg = 0;
}

// Each register is one address-and-data loop, so a full block takes 6 quadwords, or 4 when
// untextured.
void mef_gp_settings(MGsGP *gp, const MefGpSettings &s) {
  const u64 regs[5][2] = {{s.test, GS_REG_TEST_1},
                          {MEF_GP_TEX1, GS_REG_TEX1_1},
                          {MEF_GP_CLAMP, GS_REG_CLAMP_1},
                          {s.zbuf, GS_REG_ZBUF_1},
                          {s.alpha, GS_REG_ALPHA_1}};
  if (!mef_gp_open(gp, ~0u, GIF_REG_AD, 1)) return;
  for (const auto &r : regs) {
    if (!s.textured && (r[1] == GS_REG_TEX1_1 || r[1] == GS_REG_CLAMP_1)) continue;
    if (u128 *q = mef_gp_loop(gp)) *q = {r[0], r[1]};
  }
  mef_gp_close(gp);
}

void mef_gp_env(MGsGP *gp, bool textured) { mef_gp_settings(gp, {TEST, textured, ZBUF, ALPHA}); }

void mef_gp_tex0(MGsGP *gp, u64 tex0) {
  if (!mef_gp_open(gp, ~0u, GIF_REG_AD, 1)) return;
  if (u128 *q = mef_gp_loop(gp)) *q = {tex0, GS_REG_TEX0_1};
  mef_gp_close(gp);
}

void mef_gp_sprite(MGsGP *gp, const MIVector *corners, u8 r, u8 g, u8 b, u8 a) {
  mef_gp_quad(gp, corners, MEF_PRIM_SPRITE, r, g, b, a);
}

void mef_gp_quad(MGsGP *gp, const MIVector *corners, u32 prim, u8 r, u8 g, u8 b, u8 a) {
  // The whole quad or nothing: a tag with fewer corners would draw a part.
  if (!mef_gp_room(gp, 1 + 4 * 3)) return;
  if (!mef_gp_open(gp, prim, MEF_REGS_SPRITE, 3)) return;
  const u128 colour = mef_rgba(r, g, b, a);
  for (int k = 0; k < 4; ++k) {
    u128 *q = mef_gp_loop(gp);
    if (!q) break;
    // The order follows MEF_REGS_SPRITE. XYZ2 comes last because writing it kicks the vertex,
    // which takes the coordinates and colour set before it. In PACKED mode the Q given with ST is
    // the one RGBAQ passes on.
    const f32 stq[4] = {McEfSTQtbl[k][0], McEfSTQtbl[k][1], McEfSTQtbl[k][2], 0.0f};
    memcpy(&q[0], stq, sizeof q[0]);
    q[1] = colour;
    memcpy(&q[2], &corners[k], sizeof q[2]);
  }
  mef_gp_close(gp);
}

s32 mef_gp_make4vertex(const MefGpView &view, MIVector *out, const ZglVector *centre, f32 half) {
  const ZglMatrix m = facing_at(view, centre);
  const ZglVector p[4] = {apply(m, half, half, 0.0f), apply(m, half, -half, 0.0f), apply(m, -half, half, 0.0f),
                          apply(m, -half, -half, 0.0f)};
  return project4(view, out, p);
}

s32 mef_gp_make4vertex2(const MefGpView &view, MIVector *out, const ZglVector *centre, f32 size, f32 angle,
                        f32 reach) {
  const ZglMatrix m = facing_at(view, centre);
  // The distance from centre to corner. Size 2 with reach 0.7071 gives about 1.414, a square of
  // side 2.
  const f32 d = reach * size;
  ZglVector p[4];
  for (int k = 0; k < 4; ++k) {
    const f32 a = angle + mefVertex2CornerTable[k];
    p[k] = apply(m, d * trig(CMN_VU0_COS, a), d * trig(CMN_VU0_SIN, a), 0.0f);
  }
  return project4(view, out, p);
}

// Builds a matrix that turns the x-y plane to face along the line and sits at origin, then places
// a polar point in that plane.
void mef_gp_scatter_xy(const MefGpRandom &random, ZglVector *out, const ZglVector *target, const ZglVector *origin,
                       f32 radius) {
  ZglVector angles;
  random.angle(&angles, origin, target);
  ZglMatrix m;
  MMathRotateMatrixYX(&m, nullptr, &angles);
  m.m[3][0] = origin->x, m.m[3][1] = origin->y, m.m[3][2] = origin->z, m.m[3][3] = 1.0f;
  // The angle is drawn before the distance; swapping the two calls would change the results for
  // the same random sequence. The distance is even along the radius, so points gather towards the
  // centre.
  const f32 phi = random.twoPi();
  const f32 r = random.unit() * radius;
  *out = apply(m, r * trig(CMN_VU0_COS, phi), r * trig(CMN_VU0_SIN, phi), 0.0f);
}

void mef_gp_send(MGsGP *gp, Vif1Pk *pk, MefGpTagRule rule) {
  if (gp->written && pk) {
    sceVif1PkCnt(pk, 0);
    // Makes VIF1 wait for the running VU1 program and earlier GIF transfers before this data goes
    // out.
    sceVif1PkAddCode(pk, 0x11000000u);  // FLUSH
    sceVif1PkOpenDirectHLCode(pk, 0);
    sceVif1PkAddDirectDataN(pk, gp->start, (int)gp->written);
    sceVif1PkCloseDirectHLCode(pk);
    if (rule == MefGpTagRule::Terminate) sceVif1PkTerminate(pk);
  }
  // The record is emptied with or without a pk; start and capacity stay for the next packet.
  gp->p = gp->start;
  gp->written = 0;
  gp->nreg = 0;
}

// Must be called in strip order, as the countdown carries over between calls. With hold 2, a
// clipped point sets it to 2, the next two visible points get MEF_NO_KICK, and the third keeps the
// w its projection gave. Another clipped point starts the count again.
u128 MefGpStrip::vertex(const ZglVector &p) {
  MIVector v = {0, 0, 0, (s32)MEF_NO_KICK};
  const bool clipped = view_.project ? view_.project(&v, &p) != 0 : true;
  if (clipped) {
    countdown_ = hold_;
  } else if (countdown_ > 0) {
    --countdown_;
    v.w = (s32)MEF_NO_KICK;
  }
  u128 q;
  memcpy(&q, &v, sizeof q);
  return q;
}

// Once open, this adds to whatever tag gp has open, so nothing else may write to gp before end().
u128 *MefGpStrip::loop() {
  if (!open_) {
    if (!mef_gp_open(gp_, prim_, regs_, nreg_)) return nullptr;
    open_ = true;
  }
  return mef_gp_loop(gp_);
}

void MefGpStrip::end() {
  if (!open_) return;
  mef_gp_close(gp_);
  open_ = false;
}

void mef_smoke_shift(const MefSmokeRing &ring) {
  if (ring.rows < 1 || ring.puffs < 1) return;
  const size_t rest = (size_t)(ring.rows - 1), row = (size_t)ring.puffs;
  // Source and target overlap, hence memmove. With 4 rows of 3 puffs, 3 flags and 9 puffs move
  // down and the oldest row is overwritten. Row 0 keeps its old puffs, but its cleared flag hides
  // them.
  memmove(&ring.flags[1], &ring.flags[0], sizeof(s16) * rest);
  memmove(&ring.puff[row], &ring.puff[0], sizeof(ZglVector) * rest * row);
  memmove(&ring.angle[row], &ring.angle[0], sizeof(f32) * rest * row);
  ring.flags[0] = 0;
}

// Writes row 0 in place, so mef_smoke_shift has to run first or the newest row is lost.
void mef_smoke_record(const MefSmokeRing &ring, s32 puffs, const ZglVector &current, const ZglVector &previous,
                      const ZglMatrix &frame, const MefSmokeRandom &random) {
  if (ring.rows < 1) return;
  if (puffs > ring.puffs) puffs = ring.puffs;
  ring.flags[0] = 1;
  for (s32 k = 0; k < puffs; ++k) {
    ZglVector p;
    // Four puffs sit at 0, 0.25, 0.5 and 0.75; the end point at 1 is left out.
    MMathVectorInterpolation(&p, &current, &previous, (f32)k / (f32)puffs);
    const f32 dx = random.unit() * 0.06f - 0.03f;
    const f32 dy = random.unit() * 0.06f - 0.03f;
    for (int i = 0; i < 3; ++i) (&p.x)[i] += dx * frame.m[0][i] + dy * frame.m[1][i];
    ring.puff[k] = p;
    ring.angle[k] = random.twoPi();
  }
}

void mef_smoke_draw(const MefGpView &view, MGsGP *gp, const MefSmokeRing &ring, s32 puffs, const MefSmokeLook &look) {
  if (puffs > ring.puffs) puffs = ring.puffs;
  for (s32 i = 0; i < ring.rows; ++i) {
    if (!ring.flags[i]) continue;
    for (s32 k = 0; k < puffs; ++k) {
      // The stride is the ring's own row length, even when fewer puffs are drawn: row 2, puff 1 of
      // a 6-puff ring is entry 13.
      const s32 at = i * ring.puffs + k;
      MIVector corners[4];
      if (mef_gp_make4vertex2(view, corners, &ring.puff[at], look.size[i], ring.angle[at], look.reach)) continue;
      const u64 tex = look.tex0 ? look.tex0(look.context, i, k) : 0;
      if (tex) {
        // TEX0 has to precede its sprite, since the GS draws with the register's current value. A
        // textured puff costs 2 + 13 = 15 quadwords, so an empty scratchpad packet takes 68.
        mef_gp_tex0(gp, tex);
        mef_gp_sprite(gp, corners, look.r, look.g, look.b, look.alpha[i]);
      } else if (look.untextured) {
        mef_gp_quad(gp, corners, MEF_PRIM_QUAD_FLAT, look.r, look.g, look.b, look.alpha[i]);
      }
    }
  }
}

u32 mef_gp_dropped(void) { return gs.dropped; }
