/*
 * Draws screen-effect records as 2D passes over the screen buffers, by three routes. The packet
 * handlers build a list of GS register writes in the scratchpad and send it as one transfer. The
 * queue handlers begin the GS queue with the record's own header, add vertices and flush. The
 * direct sprite routines write into the current packet and take plain arguments instead of a
 * record. Movement lives in the global angles, phases and radius below, which carry over from one
 * draw to the next, so drawing a record twice in a frame also moves its effect twice. Some
 * handlers hold that movement while recordUpdatePaused is set, others do not look at it.
 */
#include "game2/cutscene/screen_effect_draw.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "common/math/math.h"
#include "common/math/scalar.h"
#include "common/screen/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game2/cutscene/screen_effect.h"
#include "game2/effect/draw_scene.h"
#include "game2/engine/render.h"
#include "game2/render/gif_state.h"
#include "game2/render/gs_queue.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
// Degrees, kept in 0 to 360 by screenBlurDraw: from 0 it runs 92, 184, 276, then 368 becomes 7.
s32 recordAngle;
s32 recordTunnelRadius = 380;
// Degrees and degrees per draw. Six unpaused draws take the angle from -1.37 to about -0.95, where
// it has passed -1 and the velocity is set to zero, so the turn stays there.
f32 recordWarpAngle = -1.37f, recordWarpVelocity = 0.07f;
f32 quadOrbitPhaseA, quadOrbitPhaseB;
f32 ringWaveAngle;
u32 randomSeed;
f32 orbitRingPhase;
f32 quadWobblePhase;
}

namespace {

constexpr f32 DEG = 0.017453289f;
// The middle of the 512 x 448 screen lands on 2048, 2048: 1792 + 256 and 1824 + 224.
constexpr f32 OX = 1792.0f, OY = 1824.0f;  // the screen's place in GS space
constexpr s32 MESH_MAX = RECORD_GRID_MAX;  // grid size bound of the meshes

f32 sin_deg(f32 a) { return std::sin(a * DEG); }
f32 cos_deg(f32 a) { return std::cos(a * DEG); }

ZglVector at(f32 x, f32 y, const ScreenEffectRecord *r) {
  ZglVector v;
  setPointFromRecord(&v, x, y, r);
  return v;
}
GsTexCoord tex(f32 u, f32 v) { return GsTexCoord{u, v}; }

// The second remainder brings negative values into 0 to 127 as well: -3 gives 125. The result can
// then be shifted into the alpha byte without spilling.
s32 wrap128(s32 v) { return ((v % 128) + 128) % 128; }

// ---- the packet family

// Screen pixels to 12.4 GS units.
u32 gx(f32 x) { return u32(F2I((x + OX) * 16.0f)); }
u32 gy(f32 y) { return u32(F2I((y + OY) * 16.0f)); }
// Texture coordinates take no screen origin, unlike gx and gy: texel 256 is 4096.
u32 tx(f32 u) { return u32(F2I(u * 16.0f)); }

// Must equal the number of writes in ScratchPacket::prologue, because the handlers add it into the
// counts they declare.
constexpr u32 PROLOGUE_REGS = 7;
constexpr u64 PRIM_SPRITE_UV = 0x15E, PRIM_FAN_UV = 0x15D, PRIM_STRIP_UV = 0x15C;

// One GIF packet of `regs` A+D writes in the scratchpad, sent as one direct
// transfer; a packet that would not fit is refused before any write.
class ScratchPacket {
 public:
  // `regs` goes into the tag before any register is written, so it must match the ad() calls that
  // follow; change a handler's drawing and its count must change too. The extra quadword is the
  // tag itself. When the packet is too large the builder gets no room and ok() stays false, which
  // the handlers test before drawing.
  ScratchPacket(const char *who, u32 regs)
      : b_((u128 *)(uintptr_t)GS_QUEUE_ADDRESS, regs + 1 <= SCREEN_EFFECT_PACKET_QWC ? SCREEN_EFFECT_PACKET_QWC : 0) {
    if (regs + 1 > SCREEN_EFFECT_PACKET_QWC) {
      pc_log("effect: %s: a packet of %u quadwords does not fit the scratchpad: not drawn", who, regs + 1);
      return;
    }
    ok_ = true;
    b_.ad_tag(regs);
  }
  bool ok() const { return ok_; }
  // TEXFLUSH, depth test, filter, TEXA, blend, the source and buffer 0 as target.
  void prologue(s32 source) {
    ad(zgs::TEXFLUSH, 0);
    ad(zgs::TEST_1, 0x50000);
    ad(zgs::TEX1_1, 0);
    ad(zgs::TEXA, 0);
    ad(zgs::ALPHA_1, 0x44);
    ad(zgs::TEX0_1, gsMakeTex0(source, 0));
    ad(zgs::FRAME_1, gsMakeFrame(0));
  }
  void ad(u32 reg, u64 v) { b_.ad(reg, v); }
  void uv(f32 u, f32 v) { ad(zgs::UV, zgs::uv(tx(u), tx(v))); }
  // Passing GS_REG_XYZ3 as `reg` places a vertex without drawing a triangle, which lets a fan jump
  // to a new starting point.
  void xyz(f32 x, f32 y, u32 z, u32 reg = zgs::XYZ2) { ad(reg, zgs::xyz2(gx(x), gy(y), z)); }
  // The prologue and a textured fan's first vertex, the middle of the screen.
  void fan(s32 source, u32 rgba, u32 depth) {
    // Costs the prologue's seven writes plus four more, which the callers include in their counts.
    // Every later rim vertex makes a triangle with this centre until PRIM is written again.
    prologue(source);
    ad(zgs::PRIM, PRIM_FAN_UV);
    ad(zgs::RGBAQ, rgba);
    uv(256, 224);
    xyz(256, 224, depth);
  }
  void send(ZglPacket *packet) {
    if (!ok_) return;
    // Nothing kept means the writes overran the room, so the packet is dropped whole instead of
    // being sent cut short.
    if (b_.kept() == 0) {
      pc_log("effect: a screen-effect packet came out longer than it was counted: not sent");
      return;
    }
    zgl_packet_add_direct(packet, b_.data(), b_.kept());
  }

 private:
  ZglGifBuild b_;
  bool ok_ = false;
};

// ---- the queue family

struct Quad {
  ZglVector p[4];  // strip order: top left, top right, bottom left, bottom right
  GsTexCoord t[4];
};

// Texture coordinates equal the screen position, so an unmoved quad copies its source pixel for
// pixel. Effects come from moving the corners afterwards while the coordinates stay.
Quad rect(f32 x0, f32 y0, f32 x1, f32 y1, const ScreenEffectRecord *z) {
  return Quad{{at(x0, y0, z), at(x1, y0, z), at(x0, y1, z), at(x1, y1, z)},
              {tex(x0, y0), tex(x1, y0), tex(x0, y1), tex(x1, y1)}};
}

// Angles are in degrees. With ax and ay zero the x and y matrices stay units and what is left is a
// plain turn in the screen plane, as quadDrawRotating uses it.
ZglMatrix rotation(f32 ax, f32 ay, f32 az) {
  ZglMatrix x, y, z, xy, out;
  zglMatrixUnit(&x), zglMatrixUnit(&y), zglMatrixUnit(&z);
  const f32 cx = cos_deg(ax), sx = sin_deg(ax), cy = cos_deg(ay), sy = sin_deg(ay), cz = cos_deg(az), sz = sin_deg(az);
  x.m[1][1] = cx, x.m[1][2] = sx, x.m[2][1] = -sx, x.m[2][2] = cx;
  y.m[0][0] = cy, y.m[0][2] = -sy, y.m[2][0] = sy, y.m[2][2] = cy;
  z.m[0][0] = cz, z.m[0][1] = sz, z.m[1][0] = -sz, z.m[1][1] = cz;
  zglMatrixMul(&xy, &x, &y);
  zglMatrixMul(&out, &z, &xy);
  return out;
}

// The quad's corners turned by `m` about (px, py); the texture stays.
void turn(Quad &q, const ZglMatrix &m, f32 px, f32 py) {
  // Just x and y are written back, so depth is kept and there is no perspective. A tilt about the
  // x axis therefore shows as squashing: at 60 degrees the height is halved.
  for (ZglVector &p : q.p) {
    const f32 v[4] = {p.x - px, p.y - py, 0.0f, 1.0f};
    f32 o[4];
    cmn_row_times(o, v, m.m);
    p.x = o[0] + px, p.y = o[1] + py;
  }
}

// The running queue's corners as a strip of two triangles.
void add_quad(ZglPacket *packet, const Quad &q, const GsDrawContext *c) {
  gsQueueAddTexturedQuad(packet, q.p, q.t, c);
}

// A kicking vertex completes a primitive, a plain one is just loaded. The first two vertices of a
// strip and the first corner of a sprite go in plain.
void add_vertex(ZglPacket *packet, const ZglVector &p, const GsTexCoord &t, bool kick, const GsDrawContext *c) {
  if (kick)
    gsQueueAddTexturedKickVertex(packet, &p, &t, c);
  else
    gsQueueAddTexturedVertex(packet, &p, &t);
}

// A displaced mesh point: its place, its texture coordinate and its colour.
struct MeshPoint {
  ZglVector p;
  GsTexCoord t;
  u32 colour;
};

// Row pairs of a mesh of (n + 1) x (n + 1) points as strips: each row's
// first pair plain, its following pairs drawing, colours sent when asked.
// With `strip_per_row` each row is a strip of its own, begun and flushed.
template <typename Point>
void draw_mesh(ZglPacket *packet, ScreenEffectRecord *r, s32 passes, s32 n, f32 x0, f32 y0, f32 cw, f32 rh,
               bool colours, bool strip_per_row, Point point) {
  const GsDrawContext *c = record_context(r);
  // Static, so the buffers are shared by successive calls with the same point type. They hold
  // MESH_MAX + 1 points per row, which is why callers must pass mesh_size_ok first.
  static MeshPoint row[2][MESH_MAX + 1];
  for (s32 pass = 0; pass < passes; ++pass) {
    if (!strip_per_row) gsQueueBeginTriStrip(c);
    // The top row is worked out once, and each lower row is later copied up to serve as the next
    // upper row. `point` thus runs once per mesh point and pass, 121 times for n = 10, and
    // neighbouring rows share the very same displaced points; calling it again for a random mesh
    // would tear the rows apart.
    for (s32 j = 0; j <= n; ++j) row[0][j] = point(x0 + f32(j) * cw, y0);
    for (s32 k = 0; k < n; ++k) {
      const f32 yb = y0 + f32(k + 1) * rh;
      for (s32 j = 0; j <= n; ++j) row[1][j] = point(x0 + f32(j) * cw, yb);
      if (strip_per_row) gsQueueBeginTriStrip(c);
      // Upper and lower points alternate, so n = 10 sends 22 vertices and draws 20 triangles. When
      // one strip spans all rows, the plain pair at j = 0 is what prevents triangles running from
      // the end of one row to the start of the next.
      for (s32 j = 0; j <= n; ++j) {
        for (s32 e = 0; e < 2; ++e) {
          const MeshPoint &m = row[e][j];
          if (colours) gsQueueAddColor(packet, m.colour, c);
          add_vertex(packet, m.p, m.t, j > 0, c);
        }
      }
      if (strip_per_row) gsQueueFlush(packet);
      for (s32 j = 0; j <= n; ++j) row[0][j] = row[1][j];
    }
    if (!strip_per_row) gsQueueFlush(packet);
  }
}

// A size of zero or less is skipped silently, while one above the bound is logged once. Both keep
// draw_mesh inside its row buffers and the callers' divisions by n off zero.
bool mesh_size_ok(s32 n) {
  if (n <= 0) return false;
  if (n > MESH_MAX) {
    PC_LOG_ONCE("effect: a screen-effect mesh of %d x %d cells is larger than %d x %d: not drawn", (int)n, (int)n,
                (int)MESH_MAX, (int)MESH_MAX);
    return false;
  }
  return true;
}

bool paused() { return recordUpdatePaused != 0; }

// A sprite of w x h texels of the texture area into buffer 0 through the GS
// state packet, blended by `alpha_1`, at the far depth.
void direct_sprite(s32 x, s32 y, s32 w, s32 h, u32 psm, u32 cbp, u64 alpha_1, u32 rgba) {
  gif_state_block(zglPacketGetCurrent(), [&] {
    gif_state_reg(zgs::TEXFLUSH, 0);
    gif_state_reg(zgs::FRAME_1, gsMakeFrame(0));
    // The last argument asks for a palette load, which just the 8-bit format needs; the 32-bit
    // sprite leaves the loaded palette alone.
    gif_state_reg(zgs::TEX0_1, zgs::tex0(u32(sRender.sRenderTextureBase) * 32, 8, psm, 9, 9, 1, 0, cbp, 0, psm == zgs::PSMT8));
    gif_state_reg(zgs::ALPHA_1, alpha_1);
    gif_state_reg(zgs::RGBAQ, rgba);
    gif_state_sprite(0x156, x, y, x + w, y + h, 0, 0, w, h, 0xFFFFFF);
  });
}

// The fade band: Cs x As + Cd, an untextured Gouraud blended strip.
constexpr u64 FADE_BAND_ALPHA = 0x48, FADE_BAND_PRIM = 0x4C;
constexpr u32 FADE_BAND_STOPS = 4;
// Its stops fall on half pixels, so x is rounded into 12.4 as given.
u32 fade_band_x(f32 x) { return u32(F2I((x + f32(gifStateOriginX)) * 16.0f)); }

}  // namespace

extern "C" {

// ---- small routines of the handlers

void setPointFromRecord(ZglVector *point, f32 x, f32 y, const ScreenEffectRecord *r) {
  *point = ZglVector{x, y, f32(r->depth), 1.0f};
}

// t is not clamped: from 0 to 10 at t = 1.5 gives 15. gridDrawCells depends on this for cells
// beyond its radius.
f32 recordLerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
// Goes straight through the numbers, not the short way round: halfway from 350 to 10 is 180.
f32 angleLerp(f32 a, f32 b, f32 t) { return recordLerp(a, b, t); }

// One wrap, the queue's: a value more than a turn away stays outside.
f32 angleWrap360Copy(f32 angle) { return zglWrapDegrees(angle); }
void angleWrap360(f32 *angle) { *angle = angleWrap360Copy(*angle); }

// Both rims return the same colour, so ringStripDraw's ring is evenly tinted.
u32 recordRingInnerColor(void) { return 0x40808080; }
u32 recordRingOuterColor(void) { return 0x40808080; }
void recordStepRing(ScreenEffectRecord *) {}

// ---- packet handlers

void screenBlurDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 stage = w[1], param = w[2];
  const u32 depth = u32(w[3]);
  if (!paused() && stage == 2) {
    recordAngle += 92;
    if (recordAngle > 360) recordAngle -= 361;
  }
  u32 colour = 0;
  s32 size = 0;
  // Stage 1 takes `param` as the alpha with a fixed inset of 5; stages 0 and 2 take it as the
  // inset. Stage 2's alpha swings between 75 and 85 with the angle. Another stage leaves colour
  // and inset at zero.
  if (stage == 1) colour = (u32(param) << 24) + 0x808080, size = 5;
  if (stage == 2) colour = u32(wrap128(80 + s32(5.0f * sin_deg(f32(recordAngle))))) << 24 | 0x808080, size = param;
  if (stage == 0) colour = 0x40808080, size = param;
  // Seven prologue writes, PRIM and five per sprite: 13 for one sprite, 18 for two.
  ScratchPacket p("screenBlurDraw", stage == 2 ? 18 : 13);
  if (!p.ok()) return;
  p.prologue(1);
  p.ad(zgs::PRIM, PRIM_SPRITE_UV);
  const f32 s = f32(size);
  // The texture is inset by s on each side but drawn over the full screen, which enlarges it: s =
  // 5 stretches 502 x 438 texels to 512 x 448.
  const auto sprite = [&](u32 rgba) {
    p.ad(zgs::RGBAQ, rgba);
    p.uv(s, s);
    p.xyz(0, 0, depth);
    p.uv(512 - s, 448 - s);
    p.xyz(512, 448, depth);
  };
  sprite(colour);
  if (stage == 2) {
    // The second layer follows the cosine where the first follows the sine, so their strengths do
    // not peak together.
    sprite(u32(wrap128(80 + s32(5.0f * cos_deg(f32(recordAngle))))) << 24 | 0x808080);
  }
  p.send(packet);
}

void tunnelFanDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const u32 depth = u32(w[2]);
  if (!paused()) {
    // Above 405 the radius drops by 25, exactly the spacing of the discs, so the jump does not
    // show: at 410 it becomes 385, and the next disc out is again at 410.
    recordTunnelRadius += w[1];
    while (recordTunnelRadius > 405) recordTunnelRadius -= 25;
  }
  const s32 start = recordTunnelRadius;
  // One disc every 25 pixels while the radius is below 620: a start of 380 gives 239 / 25 + 1 = 10
  // discs, 380 to 605. A smaller start means more discs and a longer packet, which may then be
  // refused.
  const s32 discs = start < 620 ? (619 - start) / 25 + 1 : 0;
  ScratchPacket p("tunnelFanDraw", PROLOGUE_REGS + 5 + u32(discs) * 18);
  if (!p.ok()) return;
  // The centre has no alpha and the rim has 0x23, so each disc fades in outwards. All discs share
  // this one centre.
  p.fan(1, 0x00808080, depth);
  p.ad(zgs::RGBAQ, 0x23808080);
  for (s32 i = 0; i < discs; ++i) {
    // The sampling radius stops at 224, half the screen height, so the outer discs stretch the
    // picture's rim instead of reading past it.
    const f32 radius = f32(start + 25 * i), u = radius < 224 ? radius : 224;
    for (s32 k = 0; k <= 8; ++k) {
      const f32 c = cos_deg(f32(45 * k)), s = sin_deg(f32(45 * k));
      p.uv(256 + u * c, 224 + u * s);
      // The ninth point repeats the first and closes the octagon. Point 0 is placed without
      // drawing, otherwise a triangle would join the previous disc's last point to this one.
      p.xyz(256 + radius * c, 224 + radius * s, depth, k == 0 ? GS_REG_XYZ3 : zgs::XYZ2);
    }
  }
  p.send(packet);
}

void screenSpreadFanDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 c = w[1];
  const u32 depth = u32(w[2]);
  const s32 c8 = c >> 3, c2 = c >> 1;
  // Each row is a texture position followed by the screen position it is pushed to. Edge middles
  // move out by c / 8, corners by c along one axis and c / 2 along the other, which adds a slight
  // swirl. With c = 16 the right middle goes to x = 514 and the bottom right corner to (528, 456).
  const s32 edge[8][4] = {
      {512, 224, 512 + c8, 224},     {512, 448, 512 + c, 448 + c2}, {256, 448, 256, 448 + c8},
      {0, 448, -c2, 448 + c},        {0, 224, -c8, 224},            {0, 0, -c, -c2},
      {256, 0, 256, -c8},            {512, 0, 512 + c2, -c},
  };
  ScratchPacket p("screenSpreadFanDraw", 45);
  if (!p.ok()) return;
  p.fan(2, 0x40808080, depth);
  // Seventeen rim points make sixteen triangles, two full laps of the eight, so the blended
  // picture is laid down twice. The count of 45 is 11 for the opening and 17 x 2 here.
  for (s32 i = 0; i < 17; ++i) {
    const s32 *e = edge[i % 8];
    p.uv(f32(e[0]), f32(e[1]));
    p.xyz(f32(e[2]), f32(e[3]), depth);
  }
  p.send(packet);
}

void screenWarpDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const u32 depth = u32(w[2]);
  if (!paused()) {
    recordWarpAngle += recordWarpVelocity;
    // Tests the direction first, so the turn ends on passing -1 whichever side it came from.
    if ((recordWarpVelocity > 0 && recordWarpAngle > -1.0f) || (recordWarpVelocity < 0 && recordWarpAngle < -1.0f))
      recordWarpVelocity = 0;
  }
  ScratchPacket p("screenWarpDraw", PROLOGUE_REGS + 10);
  if (!p.ok()) return;
  p.prologue(1);
  p.ad(zgs::PRIM, PRIM_FAN_UV);
  p.ad(zgs::RGBAQ, u64(u32(w[1]) << 24 | 0x808080));
  const f32 c = cos_deg(recordWarpAngle), s = sin_deg(recordWarpAngle);
  static const f32 corners[4][2] = {{0, 0}, {512, 0}, {512, 448}, {0, 448}};
  for (const auto &k : corners) {
    const f32 dx = k[0] - 256, dy = k[1] - 224;
    // The texture keeps the unturned corner while the position turns about the screen's middle, so
    // the whole picture tilts. At -1.37 degrees the corner (0, 0) lands near (-5, 6).
    p.uv(k[0], k[1]);
    p.xyz(256 + dx * c - dy * s, 224 + dx * s + dy * c, depth);
  }
  p.send(packet);
}

void ringStripDraw(ScreenEffectRecord *, ZglPacket *packet) {
  ScratchPacket p("ringStripDraw", PROLOGUE_REGS + 1 + 21 * 6);
  if (!p.ok()) return;
  p.prologue(1);
  p.ad(zgs::PRIM, PRIM_STRIP_UV);
  // Steps of 18 degrees give 21 pairs, the last at 360 closing the ring. The inner rim samples
  // where it is drawn, but the outer samples radius 300 and is drawn at 350, which pulls the
  // picture outwards.
  for (s32 a = 0; a <= 360; a += 18) {
    const f32 c = cos_deg(f32(a)), s = sin_deg(f32(a));
    p.ad(zgs::RGBAQ, recordRingInnerColor());
    p.uv(256 + 150 * c, 224 + 150 * s);
    p.xyz(256 + 150 * c, 224 + 150 * s, 0x7FFFFFFF);
    p.ad(zgs::RGBAQ, recordRingOuterColor());
    p.uv(256 + 300 * c, 224 + 300 * s);
    p.xyz(256 + 350 * c, 224 + 350 * s, 0x7FFFFFFF);
  }
  p.send(packet);
}

// ---- queue handlers

void screenTextureDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  // Works on a local copy so the bank's record keeps its words; the source is the one value taken
  // from it.
  ScreenEffectRecord copy{};
  copy.handler = 20;
  copy.target = 2, copy.source = r->source, copy.colour = 0x80FFFFFF, copy.depth = 0x7FFFFFFF;
  copy.count = 1, copy.textured = 1, copy.blend = 0;
  const s32 full[8] = {0, 0, 512, 448, 0, 0, 512, 448};
  for (s32 i = 0; i < 8; ++i) copy.param[i] = full[i];
  spriteBatchDraw(&copy, packet);
}

void randomCellsDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 gw = recordGridWidth, gh = recordGridHeight;
  // Keeps the remainders and divisions below off zero and the cells inside the fixed array.
  if (gw < 1 || gh < 1 || gw > RECORD_GRID_MAX || gh > RECORD_GRID_MAX) return;
  const s32 cells = gw * gh;
  s32 wanted = r->param[0];
  wanted = wanted < 0 ? 0 : wanted > cells ? cells : wanted;
  // Rows are RECORD_GRID_MAX cells apart whatever the grid's width, so each index must use that
  // stride. Lit cells stay from draw to draw, and an unchanged wanted count leaves the pattern
  // still.
  u8 *lit = recordGridCells;
  s32 n = 0;
  for (s32 row = 0; row < gh; ++row)
    for (s32 col = 0; col < gw; ++col) n += lit[row * RECORD_GRID_MAX + col] != 0;
  // Random picks, then a scan once they stop finding cells: every frame ends with the count wanted.
  for (s32 tries = 64 * cells; n != wanted && tries > 0; --tries) {
    const s32 col = s32(zglSRand() & 0xFFFF) % gw, row = s32(zglSRand() & 0xFFFF) % gh;
    u8 &cell = lit[row * RECORD_GRID_MAX + col];
    // Acts when the cell can help: an empty one while too few are lit, a lit one while too many
    // are. The cell must be set before n changes, as both read the same comparison.
    if ((n < wanted) == (cell == 0)) cell = n < wanted, n += n < wanted ? 1 : -1;
  }
  for (s32 i = 0; n != wanted && i < cells; ++i) {
    u8 &cell = lit[(i / gw) * RECORD_GRID_MAX + i % gw];
    if ((n < wanted) == (cell == 0)) cell = n < wanted, n += n < wanted ? 1 : -1;
  }
  if (n == 0) return;
  const GsDrawContext *c = record_context(r);
  gsQueueBeginSprites(c);
  for (s32 pass = 0; pass < r->count; ++pass)
    for (s32 row = 0; row < gh; ++row)
      for (s32 col = 0; col < gw; ++col) {
        if (!lit[row * RECORD_GRID_MAX + col]) continue;
        // Multiplying before dividing makes neighbours share an edge and the last cell reach the
        // screen's edge: at 15 columns the first ends at 34 and the last at 512.
        const f32 x0 = f32(col * 512 / gw), y0 = f32(row * 448 / gh);
        const f32 x1 = f32((col + 1) * 512 / gw), y1 = f32((row + 1) * 448 / gh);
        add_vertex(packet, at(x0, y0, r), tex(x0, y0), false, c);
        add_vertex(packet, at(x1, y1, r), tex(x1, y1), true, c);
      }
  gsQueueFlush(packet);
}

void recordDrawStrip(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const f32 top = f32(w[10]), left = f32(w[11]), right = f32(w[12]), bottom = f32(w[13]);
  // Word 14 picks the gradient's direction. The first two vertices take word 8's colour and the
  // last two word 9's, so zero puts the left edge first and non-zero the top edge.
  const bool across = w[14] == 0;
  const GsDrawContext *c = record_context(r);
  const GsTexCoord none = tex(0, 0);
  for (s32 i = 0; i < r->count; ++i) {
    gsQueueBeginTriStrip(c);
    gsQueueAddColor(packet, u32(w[8]), c);
    add_vertex(packet, at(left, top, r), none, false, c);
    add_vertex(packet, across ? at(left, bottom, r) : at(right, top, r), none, false, c);
    gsQueueAddColor(packet, u32(w[9]), c);
    add_vertex(packet, across ? at(right, top, r) : at(left, bottom, r), none, true, c);
    add_vertex(packet, at(right, bottom, r), none, true, c);
    gsQueueFlush(packet);
  }
}

void recordDrawTurnColumns(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 columns = w[13], rows = w[14];
  const f32 y0 = f32(w[9]), xs = f32(w[10]), xe = f32(w[11]), y1 = f32(w[12]);
  const f32 endAngle = f32(w[15]), startAngle = f32(w[20]), most = f32(w[23]);
  // Equal left and right edges are refused because the angle below divides by their distance.
  if (columns <= 0 || rows <= 0 || columns > RECORD_GRID_MAX || rows > RECORD_GRID_MAX || w[11] == w[10]) return;
  const f32 width = f32((w[11] - w[10]) / columns), height = f32((w[12] - w[9]) / rows);
  const GsDrawContext *c = record_context(r);
  gsQueueBeginTriStrip(c);
  for (s32 pass = 0; pass < r->count; ++pass)
    for (s32 i = 0; i < columns; ++i) {
      const f32 x = xs + f32(i) * width, far = x + width;
      // The angle is read at the column's right edge. Below zero the column is drawn flat at full
      // height, from zero to `most` it is cut into turned tiles, and above `most` it is not drawn.
      // From 90 to -90 over ten columns, the first has 72 and the sixth -18.
      const f32 a = angleLerp(startAngle, endAngle, (far - xs) / (xe - xs));
      if (a < 0) {
        add_quad(packet, rect(x, y0, x + width, y1, r), c);
        continue;
      }
      if (a > most) continue;
      gsQueueAddColor(packet, zglColorLerp(0x80FFFFFF, u32(w[8]), most != 0 ? a / most : 0), c);
      const ZglMatrix m = rotation(a, a, a);
      for (s32 k = 0; k < rows; ++k) {
        const f32 top = y0 + f32(k) * height;
        Quad q = rect(x, top, x + width, top + height, r);
        // Each tile turns about its own top left corner plus words 18 and 19, carrying its piece
        // of the picture along.
        turn(q, m, x + f32(w[18]), top + f32(w[19]));
        add_quad(packet, q, c);
      }
    }
  gsQueueFlush(packet);
}

void orbitDrawRing(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  // Moves on at each call, before n is checked and whether or not updates are paused.
  orbitRingPhase += f32(w[13]);
  const s32 n = w[14];
  if (n <= 0 || n > 365) return;
  const f32 cx = f32(w[9]), cy = f32(w[10]), outer = f32(w[12]), amp = f32(w[15]);
  const bool two = w[8] != 0;
  const GsDrawContext *c = record_context(r);
  const f32 step = 365.0f / f32(n);
  for (s32 ring = 0; ring < r->count; ++ring) {
    gsQueueBeginTriStrip(c);
    f32 phase = orbitRingPhase;
    bool first = true;
    // The steps add up to 365, past the full turn, and positions from 360 on are drawn at angle 0
    // to close the ring: n = 5 gives 0, 73, 146, 219, 292 and 0. The bound of 368 leaves room for
    // rounding in the sum.
    for (f32 s = 0; s <= 368.0f; s += step, phase += 40.0f) {
      const f32 a = s >= 360.0f ? 0.0f : s;
      // The inner rim waves about word 11 by up to word 15, moving 40 degrees per step, so one
      // wave takes nine steps. The outer rim keeps its radius.
      const f32 inner = f32(F2I(sin_deg(phase) * amp + f32(w[11])));
      const f32 ca = cos_deg(a), sa = sin_deg(a);
      if (two) gsQueueAddColor(packet, r->colour, c);
      add_vertex(packet, at(cx + inner * ca, cy + inner * sa, r), tex(cx + inner * ca, cy + inner * sa), !first, c);
      if (two) gsQueueAddColor(packet, u32(w[8]), c);
      add_vertex(packet, at(cx + outer * ca, cy + outer * sa, r), tex(cx + outer * ca, cy + outer * sa), !first, c);
      first = false;
    }
    gsQueueFlush(packet);
  }
}

void quadDrawPreset(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  Quad q;
  // The flag in word 8 selects the corners, and words 12 to 15 give the texture's top, left, right
  // and bottom. It is drawn once, whatever the record's count.
  gsQuadHalfScreenFill(w[8] != 0, q.p);
  q.t[0] = tex(f32(w[13]), f32(w[12])), q.t[1] = tex(f32(w[14]), f32(w[12]));
  q.t[2] = tex(f32(w[13]), f32(w[15])), q.t[3] = tex(f32(w[14]), f32(w[15]));
  gsQueueBeginTriStrip(record_context(r));
  add_quad(packet, q, record_context(r));
  gsQueueFlush(packet);
}

void quadDrawPresetUv(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  ZglVector diamond[4];
  // The reverse of quadDrawPreset: the filled corners become texture coordinates, and words 8 to
  // 11 give the screen rectangle.
  gsQuadHalfScreenFill(w[12] != 0, diamond);
  Quad q = rect(f32(w[9]), f32(w[8]), f32(w[10]), f32(w[11]), r);
  for (s32 i = 0; i < 4; ++i) q.t[i] = tex(diamond[i].x, diamond[i].y);
  gsQueueBeginTriStrip(record_context(r));
  add_quad(packet, q, record_context(r));
  gsQueueFlush(packet);
}

void circleDrawSegments(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 angles = w[20], circles = w[17];
  // Also keeps 360 / angles below from dividing by zero.
  if (angles > 14 || angles <= 0 || circles < 0 || circles > RECORD_GRID_MAX) return;
  const GsDrawContext *c = record_context(r);
  const auto sprite = [&](f32 x, f32 y) {
    add_vertex(packet, at(x + f32(w[9]), y + f32(w[8]), r), tex(f32(w[13]), f32(w[12])), false, c);
    add_vertex(packet, at(x + f32(w[10]), y + f32(w[11]), r), tex(f32(w[14]), f32(w[15])), true, c);
  };
  gsQueueBeginSprites(c);
  for (s32 k = 0; k < r->count; ++k) {
    if (!w[21]) sprite(0, 0);
    for (s32 i = 0; i < circles; ++i) {
      // The blend starts at the record's colour and stops short of word 18: four circles use 0,
      // 0.25, 0.5 and 0.75.
      if (w[18]) gsQueueAddColor(packet, zglColorLerp(r->colour, u32(w[18]), f32(i) / f32(circles)), c);
      const f32 radius = f32(w[16] * (i + 1));
      for (s32 j = 0; j < angles; ++j) {
        // The spacing is in whole degrees: 8 sprites stand 45 apart, 14 stand 25 apart with a
        // wider last gap of 35.
        const f32 a = f32(w[19] + j * (360 / angles));
        sprite(radius * cos_deg(a), radius * sin_deg(a));
      }
    }
  }
  gsQueueFlush(packet);
}

void gridDrawCells(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 columns = w[13], rows = w[14];
  if (columns <= 0 || rows <= 0 || columns > RECORD_GRID_MAX || rows > RECORD_GRID_MAX) return;
  const s32 cw = (w[11] - w[10]) / columns, ch = (w[12] - w[9]) / rows;
  const f32 r2 = f32(w[17]) * f32(w[17]);
  const f32 least = f32(w[26]), most = f32(w[27]);
  const bool two = w[8] != 0;
  const GsDrawContext *c = record_context(r);
  gsQueueBeginTriStrip(c);
  for (s32 row = 0; row < rows; ++row)
    for (s32 col = 0; col < columns; ++col) {
      const f32 x = f32(w[10] + col * cw), y = f32(w[9] + row * ch);
      const f32 dx = x - f32(w[15]), dy = y - f32(w[16]);
      // Squared distance over squared radius, so halfway out t is 0.25, not 0.5. Outside the
      // radius t exceeds 1 and the angles run on past their end values; word 28 reverses the
      // direction.
      f32 t = r2 > 0 ? (dx * dx + dy * dy) / r2 : 0.0f;
      if (w[28]) t = 1.0f - t;
      f32 angle[3];
      for (s32 a = 0; a < 3; ++a) angle[a] = angleLerp(f32(w[18 + a]), f32(w[21 + a]), t);
      Quad q = rect(x, y, x + f32(cw), y + f32(ch), r);
      // The first angle alone decides: above `most` the cell is left out, below `least` it lies
      // flat in the record's colour, and between them it is turned and tinted.
      if (angle[0] > most) continue;
      if (angle[0] < least) {
        if (two) gsQueueAddColor(packet, r->colour, c);
      } else {
        if (two) gsQueueAddColor(packet, zglColorLerp(r->colour, u32(w[8]), most != least ? angle[0] / (most - least) : 0), c);
        turn(q, rotation(angle[0], angle[1], angle[2]), x + f32(w[24]), y + f32(w[25]));
      }
      for (s32 k = 0; k < r->count; ++k) add_quad(packet, q, c);
    }
  gsQueueFlush(packet);
}

void recordSetAlphaFlags(ScreenEffectRecord *r, ZglPacket *) {
  const s32 *w = words(r);
  // Draws nothing. Word 1 switches between passing words 3 and 2, in that order, and clearing
  // both.
  if (w[1])
    gsQueueSetAlphaFlags(w[3], w[2]);
  else
    gsQueueSetAlphaFlags(0, 0);
}

void quadDrawRotating(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  quadWobblePhase += f32(w[20]);
  const f32 grow = f32(w[16]);
  const f32 mx = cos_deg(quadWobblePhase) * f32(w[17]), my = sin_deg(quadWobblePhase) * f32(w[18]);
  // `grow` widens the quad on each side, so 10 adds 20 to its width, and the drift follows an
  // ellipse with words 17 and 18 as radii.
  Quad q = rect(f32(w[9]) - grow + mx, f32(w[8]) - grow + my, f32(w[10]) + grow + mx, f32(w[11]) + grow + my, r);
  q.t[0] = tex(f32(w[13]), f32(w[12])), q.t[1] = tex(f32(w[14]), f32(w[12]));
  q.t[2] = tex(f32(w[13]), f32(w[15])), q.t[3] = tex(f32(w[14]), f32(w[15]));
  // Turned after the drift about a fixed point, so the pivot does not move with the quad.
  turn(q, rotation(0, 0, f32(w[19])), f32(w[21]), f32(w[22]));
  const GsDrawContext *c = record_context(r);
  gsQueueBeginTriStrip(c);
  for (s32 k = 0; k < r->count; ++k) add_quad(packet, q, c);
  gsQueueFlush(packet);
}

void pointGridDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 n = w[16];
  // The seed is held while paused, and the paused branch below builds its offsets from it.
  if (!paused()) randomSeed = zglSRand() & 0xFFFF;
  if (!mesh_size_ok(n) || r->count <= 0) return;
  const s32 y0 = w[8], x0 = w[9], x1 = w[10], y1 = w[11];
  const s32 xRange = w[12], xBase = w[13], yRange = w[14], yBase = w[15];
  GsTexCoord last = tex(0, 0);
  const auto point = [&](f32 x, f32 y) {
    s32 rx, ry;
    if (paused()) {
      rx = F2I(20.0f * last.v / last.u + f32(randomSeed));
      ry = F2I(20.0f * last.u / last.v + f32(randomSeed));
    } else {
      rx = s32(zglSRand() & 0xFFFF);
      ry = s32(zglSRand() & 0xFFFF);
    }
    // When not paused, the offset runs from base to base + range - 1: base -8 with range 16 gives
    // -8 to 7. A range of zero or less leaves the base alone and avoids a remainder by zero.
    const f32 dx = f32(xBase + (xRange > 0 ? rx % xRange : 0)), dy = f32(yBase + (yRange > 0 ? ry % yRange : 0));
    last = tex(x, y);
    // The texture coordinate keeps the undisturbed grid place, so moving the point distorts the
    // picture.
    return MeshPoint{at(x + dx, y + dy, r), tex(x, y), r->colour};
  };
  draw_mesh(packet, r, r->count, n, f32(x0), f32(y0), f32((x1 - x0) / n), f32((y1 - y0) / n), false, false, point);
}

void quadOrbitGridDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 n = w[19];
  if (!paused()) {
    // The phases move before the size check, so a refused mesh still advances them.
    quadOrbitPhaseA = angleWrap360Copy(quadOrbitPhaseA + f32(w[15]));
    quadOrbitPhaseB = angleWrap360Copy(quadOrbitPhaseB + f32(w[18]));
  }
  if (!mesh_size_ok(n) || r->count <= 0) return;
  const f32 y0 = f32(w[9]), x0 = f32(w[10]);
  const f32 xAmp = f32(w[13]), xFreq = f32(w[14]), yAmp = f32(w[16]), yFreq = f32(w[17]);
  const u32 a = r->colour, b = u32(w[8]);
  const auto point = [&](f32 x, f32 y) {
    // Height sets the sideways shift and horizontal place the vertical one, giving two crossing
    // waves. Frequencies are tenths of a degree per pixel: 20 is 2 degrees, a wave of 180 pixels.
    const f32 g = f32(F2I(yFreq * 0.1f * (y - y0) + quadOrbitPhaseB));
    const f32 l = f32(F2I(xFreq * 0.1f * (x - x0) + quadOrbitPhaseA));
    const f32 result = cos_deg(g) * xAmp + cos_deg(l) * yAmp;
    const f32 sum = xAmp + yAmp;
    // `sum` is the largest shift two positive amplitudes can reach, so the ratio stays within 1:
    // amplitudes 6 and 4 with cosines 0.5 and 0 give 0.3. Troughs keep the record's colour.
    const u32 colour = b && result > 0 && sum != 0 ? zglColorLerp(a, b, result / sum) : a;
    return MeshPoint{at(x + cos_deg(g) * xAmp, y + cos_deg(l) * yAmp, r), tex(x, y), colour};
  };
  draw_mesh(packet, r, r->count, n, x0, y0, f32((w[11] - w[10]) / n), f32((w[12] - w[9]) / n), b != 0, false, point);
}

void ringWaveGridDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  const s32 *w = words(r);
  const s32 n = w[20];
  if (n <= 0) return;
  if (!paused()) ringWaveAngle = angleWrap360Copy(ringWaveAngle + f32(w[19]));
  if (r->count <= 0 || !mesh_size_ok(n)) return;
  const f32 cx = f32(w[13]), cy = f32(w[14]);
  const f32 r1 = f32(w[15]) * f32(w[15]), r2 = f32(w[16]) * f32(w[16]);
  const f32 waves = f32(w[17]), amp = f32(w[18]);
  const u32 a = r->colour, b = u32(w[8]);
  const auto point = [&](f32 x, f32 y) {
    const f32 d2 = (y - cy) * (y - cy) + (x - cx) * (x - cx);
    // Points outside the band between the two radii do not move. Inside, progress goes by squared
    // distance, and each unit of `waves` is half a sine: for radii 100 and 200, a squared distance
    // of 25000 is halfway, which with waves = 2 adds 180 degrees.
    f32 result = 0;
    // Equal radii make a band of no width: the point stays where it is.
    if (r2 > r1 && d2 >= r1 && d2 <= r2) result = sin_deg(ringWaveAngle + (d2 - r1) / (r2 - r1) * 180.0f * waves) * amp;
    const u32 colour = result > 0 && amp != 0 ? zglColorLerp(a, b, std::fabs(result / amp)) : a;
    // Subtracted because screen y grows downwards, so a positive wave lifts the point.
    return MeshPoint{at(x, y - result, r), tex(x, y), colour};
  };
  draw_mesh(packet, r, r->count, n, f32(w[10]), f32(w[9]), f32((w[11] - w[10]) / n), f32((w[12] - w[9]) / n), b != 0,
            true, point);
}

// ---- direct sprites

void renderSprite(s32 x, s32 y, s32 w, s32 h, s32 alpha) {
  // Alpha goes into the blend register's fixed factor, above bit 32, and the mask keeps it to its
  // eight bits. 0x80 is full strength, 0x40 half.
  direct_sprite(x, y, w, h, zgs::PSMCT32, 0, 0x64 | u64(u32(alpha) & 0xFF) << 32, 0x80808080);
}

void renderSpriteClut(s32 x, s32 y, s32 w, s32 h, s32 clut) {
  // The palette place is halved into GS blocks: 0 gives 0x1C00 and 2 gives 0x1C01, while 1 rounds
  // down to the same block as 0.
  direct_sprite(x, y, w, h, zgs::PSMT8, u32(clut + 0x3800) * 32 / 64, 0x54, 0x80808080);
}

void renderSpriteClutAlpha(s32 x, s32 y, s32 w, s32 h, s32 clut, s32 alpha) {
  // Here the strength travels in the vertex colour's top byte, not in the blend register.
  direct_sprite(x, y, w, h, zgs::PSMT8, u32(clut + 0x3800) * 32 / 64, 0x44, u32(alpha) << 24 | 0x808080);
}

// The band's three given stretches, each one additive Gouraud strip from y0
// to y1: rising from transparent, flat in the colour, falling to transparent.
void renderFadeBand(s32 x0, s32 y0, s32 x1, s32 y1, u32 colour) {
  // x0 is used just for the middle; the band's left end is set from there. For 100 to 200 the
  // stops are 124.5, 146.5, 152.5 and 199.5.
  const f32 middle = f32(x0 + x1) / 2.0f;
  // Same colour with zero alpha, so the additive blend adds nothing at the outer stops and the hue
  // does not shift along the fade.
  const u32 clear = colour & 0x00FFFFFF;
  const struct {
    f32 x;
    u32 rgba;
  } stops[FADE_BAND_STOPS] = {{middle - 25.5f, clear}, {middle - 3.5f, colour}, {middle + 2.5f, colour}, {f32(x1) - 0.5f, clear}};
  gif_state_block(zglPacketGetCurrent(), [&] {
    gif_state_reg(zgs::FRAME_1, gsMakeFrame(0));
    gif_state_reg(zgs::ALPHA_1, FADE_BAND_ALPHA);
    for (u32 i = 0; i + 1 < FADE_BAND_STOPS; ++i) {
      // Writing PRIM again starts a new strip, so each of the three stretches sends its own four
      // vertices and the inner stops are sent twice.
      gif_state_reg(zgs::PRIM, FADE_BAND_PRIM);
      for (u32 k = i; k <= i + 1; ++k)
        for (s32 y : {y0, y1}) {
          gif_state_reg(zgs::RGBAQ, stops[k].rgba);
          gif_state_reg(GS_REG_XYZF2, zgs::xyz2(fade_band_x(stops[k].x), gif_state_y(y), 0xFFFFFF));
        }
    }
  });
}

}  // extern "C"

// Must repeat the starting values given at the definitions above; a new animated global needs a
// line here too, or its state leaks from one test into the next.
void screen_effect_draw_reset_for_tests() {
  recordAngle = 0;
  recordTunnelRadius = 380;
  recordWarpAngle = -1.37f, recordWarpVelocity = 0.07f;
  quadOrbitPhaseA = quadOrbitPhaseB = 0;
  ringWaveAngle = 0;
  randomSeed = 0;
  orbitRingPhase = 0;
  quadWobblePhase = 0;
}
