/*
 * Draws shadows in two ways: soft black fans, and closed volumes that darken the surfaces lying
 * inside them. For volumes, shadow_column or shadow_bone_volumes fills w.source with sixteen
 * points each, shadow_draw_volumes projects them, and each face's mark decides which pass draws
 * it. The passes communicate through the frame's alpha, so shadow_begin and shadow_volume_header
 * must come before them, shadow_volume_tail and shadow_end after. The fans set their own state and
 * turn depth writes back on, so one drawn between shadow_begin and shadow_end ends the freeze
 * early.
 */
#include "common/screen/shadow_volume.h"

#include <cmath>
#include <initializer_list>

#include "common/math/scalar.h"
#include "common/screen/gs_reg.h"

namespace {

using namespace zgs;

constexpr u32 XYZ2_REG = 0x05, AD = 0x0E, RGBAQ_REG = 0x01, ST_REG = 0x02;
// The two differ only in bit 32, ZBUF's write mask: drawing still tests depth but leaves it
// unchanged.
constexpr u64 ZBUF_FROZEN = 0x131000000ull, ZBUF_RESTORED = 0x31000000ull;
// TEST_MARK is alpha test never, frame-only writes on failure, and depth greater: a pixel in front
// of the scene changes the frame but not the depth.
constexpr u64 TEST_MARK = 0x71001, TEST_COLOUR = 0x53001;
constexpr u64 CLAMP_SCREEN = 0x6FC007FC00Aull;
constexpr u64 ALPHA_SRC = 0x44;
constexpr s32 SCREEN_X0 = 0x6FF8, SCREEN_Y0 = 0x71F7;  // the picture's corner, 12.4

// Passes where alpha equals size (the reference starts at bit 4) and depth is greater: 0x60 gives
// 0x70609. A size above 255 would spill into the next field.
u64 darken_test(u32 size) { return 0x70009u + (u64)size * 16u; }
u64 fixed_blend(u32 size) { return 0x64u | (u64)size << 32; }
u64 frame_texture(u32 base) { return (u64)6 << 32 | (u64)(base * 32u + 0x64020000u); }
u64 frame_reg(const ShadowVolumeSink &k, u32 mask) { return (u64)mask << 32 | (u64)(k.frame_base() + 0x80000u); }

// One VIF block for a direct send: FLUSH and DIRECT, then a GIF packet.
struct Packet {
  // q[0] is reserved for the VIF codes. Callers must stay within 24 quadwords; the longest packets
  // here, the fans, use 18.
  alignas(16) u128 q[24];
  u32 n = 1;
  void tag(u32 nloop, u32 nreg, u64 regs, bool pre = false, u32 prim = 0) {
    q[n++] = u128{gif_tag_lo(nloop, true, GIF_FLG_PACKED, nreg & 0xF, pre, prim), regs};
  }
  void ad_tag(u32 count) { q[n++] = zgs::ad_tag(count); }
  void ad(u32 reg, u64 v) { q[n++] = zgs::ad(reg, v); }
  void rgba(u32 r, u32 g, u32 b, u32 a) { q[n++] = u128{(u64)r | (u64)g << 32, (u64)b | (u64)a << 32}; }
  void xyz(s32 x, s32 y, u32 z, bool no_kick = false) {
    q[n++] = u128{(u64)(u32)(x & 0xFFFF) | (u64)(u32)(y & 0xFFFF) << 32, (u64)z | (u64)(no_kick ? 0x8000u : 0u) << 32};
  }
  void st(f32 s, f32 t) { q[n++] = u128{(u64)pc_f32_bits(s) | (u64)pc_f32_bits(t) << 32, (u64)pc_f32_bits(1.0f)}; }
  void send(const ShadowVolumeSink &k) {
    q[0] = u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, n - 1) << 32};
    k.send(k.send_code, q, (s32)n);
  }
};

// Register descriptors of a packed tag, four bits each from the first.
constexpr u64 regs(std::initializer_list<u32> r) {
  u64 v = 0;
  int i = 0;
  for (u32 x : r) v |= (u64)x << (4 * i++);
  return v;
}
// Sixteen registers alternating RGBAQ and XYZ2.
constexpr u64 FAN_REGS = 0x5151515151515151ull;

void ad_packet(const ShadowVolumeSink &k, std::initializer_list<std::pair<u32, u64>> writes) {
  Packet p;
  p.ad_tag((u32)writes.size());
  for (const auto &w : writes) p.ad(w.first, w.second);
  p.send(k);
}

// The TEXFLUSH between the passes, referenced where it lies.
alignas(16) const u128 texflush_packet[3] = {
    u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, 2) << 32},
    zgs::ad_tag(1),
    zgs::ad(TEXFLUSH, 0),
};

// Twice the signed area of the first three corners tells which way the face turns: (0,0), (16,0),
// (0,16) give 256, so mark 1, as does a zero area. Unsigned products wrap instead of overflowing.
s32 face_mark(const ZglScreenVertex *v, const u8 *f) {
  const ZglScreenVertex &a = v[f[0]], &b = v[f[1]], &c = v[f[2]];
  const s32 cross = (s32)((u32)a.x * (u32)b.y + (u32)b.x * (u32)c.y + (u32)c.x * (u32)a.y - (u32)c.x * (u32)b.y -
                          (u32)a.x * (u32)c.y - (u32)b.x * (u32)a.y);
  return (f32)cross < 0.0f ? 2 : 1;
}

// Projects n points and marks those not seen (q 0): whether any is seen.
bool project_marked(ActShadowWork &w, s32 n) {
  w.sink->project(w.screen, nullptr, w.source, n, w.camera);
  bool any = false;
  for (s32 i = 0; i < n; ++i) {
    if (!shadow_seen(w.screen[i]))
      w.screen[i].q = 0.0f;
    else
      any = true;
  }
  return any;
}

// The first pass clears the top alpha bit where mark 1 faces lie in front of the scene. The flush
// lets the second pass read that alpha as texture: mark 2 faces in front darken pixels still at
// 0x80, as 0x80 x size / 128 equals size, and these lie inside the volume. They then store size as
// their alpha: with 0x40, an overlapping volume gets 0x40 x 0x40 / 128 = 0x20, fails the test and
// does not darken twice. The last pass sets the cleared bits again for the next volume.
bool draw_volume(ActShadowWork &w, s32 first) {
  if (!DrawDropShadowSubChk(&w, shadow_volume_quads, first, ACT_SHADOW_QUADS)) return false;
  DrawDropShadowSubBack(&w, ACT_SHADOW_QUADS, 0);
  w.sink->send(w.sink->reference_code, texflush_packet, 3);
  DrawDropShadowSubFront(&w, ACT_SHADOW_QUADS);
  DrawDropShadowSubBack(&w, ACT_SHADOW_QUADS, 0x80);
  return true;
}

ZglVector joint_world(const ZglMatrix &world, const ZglMatrix &joint) {
  const ZglVector t = {joint.m[3][0], joint.m[3][1], joint.m[3][2], 1.0f};
  ZglVector w;
  zglVectorMulMat(&w, &world, &t);
  w.w = 1.0f;
  return w;
}

}  // namespace

// Three quads cap the upper ring, three the lower, and eight join them; point i + 8 is the lower
// partner of point i. Corners are in strip order, and face_mark depends on their winding.
const u8 shadow_volume_quads[ACT_SHADOW_QUADS][4] = {
    {4, 0, 1, 6},   {1, 6, 7, 2},  {7, 2, 3, 5},  {12, 9, 8, 15}, {8, 15, 14, 11}, {14, 11, 10, 13}, {0, 4, 8, 12},
    {4, 1, 12, 9},  {1, 7, 9, 15}, {7, 3, 15, 11}, {3, 5, 11, 13}, {5, 2, 13, 10}, {2, 6, 10, 14}, {6, 0, 14, 8},
};

extern "C" {

const u8 shadowCirclePointFlags[8] = {2, 3, 1, 1, 1, 1, 1, 0};

// Returns 0 to refuse a volume: a bad range, or a corner whose q is 0, as project_marked leaves
// unseen points. On refusal w->first keeps its old value, though some marks may be new.
s32 DrawDropShadowSubChk(ActShadowWork *w, const u8 (*faces)[4], s32 first, s32 count) {
  if (first < 0 || first + 16 > 16 * ACT_SHADOW_CHAIN_MAX || count < 0 || count > ACT_SHADOW_QUADS) return 0;
  const ZglScreenVertex *v = w->screen + first;
  s32 sum = 0;
  for (s32 f = 0; f < count; ++f) {
    for (int k = 0; k < 4; ++k)
      if (faces[f][k] >= 16 || v[faces[f][k]].q == 0.0f) return 0;
    w->marks[f] = (u8)face_mark(v, faces[f]);
    sum += w->marks[f];
  }
  for (s32 f = count; f < ACT_SHADOW_QUADS; ++f) w->marks[f] = 0;
  w->first = first;
  return sum;
}

// Marks index shadow_volume_quads here and in DrawDropShadowSubFront, so the check must have run
// on that same table. The mask leaves only alpha's top bit writable: alpha 0 clears it, 0x80 sets
// it.
void DrawDropShadowSubBack(ActShadowWork *w, s32 count, u32 alpha) {
  const ZglScreenVertex *v = w->screen + w->first;
  for (s32 f = 0; f < count && f < ACT_SHADOW_QUADS; ++f) {
    if (w->marks[f] != 1) continue;
    Packet p;
    p.tag(1, 7, regs({AD, AD, RGBAQ_REG, XYZ2_REG, XYZ2_REG, XYZ2_REG, XYZ2_REG}), true, PRIM_TRISTRIP);
    p.ad(TEST_1, TEST_MARK);
    p.ad(FRAME_1, frame_reg(*w->sink, 0x7FFFFFFFu));
    p.rgba(0, 0, 0, alpha);
    for (int k = 0; k < 4; ++k) {
      const ZglScreenVertex &x = v[shadow_volume_quads[f][k]];
      p.xyz(x.x, x.y, (u32)x.z);
    }
    p.send(*w->sink);
  }
}

void DrawDropShadowSubFront(ActShadowWork *w, s32 count) {
  const ZglScreenVertex *v = w->screen + w->first;
  for (s32 f = 0; f < count && f < ACT_SHADOW_QUADS; ++f) {
    if (w->marks[f] != 2) continue;
    Packet p;
    // RGBAQ as an A+D write: it carries Q = 1 so that S and T address the
    // frame at the vertex's own place.
    p.tag(1, 11, regs({AD, AD, AD, ST_REG, XYZ2_REG, ST_REG, XYZ2_REG, ST_REG, XYZ2_REG, ST_REG, XYZ2_REG}), true,
          0x54);
    p.ad(TEST_1, darken_test(w->size));
    p.ad(FRAME_1, frame_reg(*w->sink, 0));
    p.ad(RGBAQ, rgbaq(w->size << 24, 1.0f));
    for (int k = 0; k < 4; ++k) {
      const ZglScreenVertex &x = v[shadow_volume_quads[f][k]];
      p.st((f32)(x.x - SCREEN_X0) / 8192.0f, (f32)(x.y - SCREEN_Y0) / 8192.0f);
      p.xyz(x.x, x.y, (u32)x.z);
    }
    p.send(*w->sink);
  }
}

}  // extern "C"

// Sets alpha to 0x80 over the picture with colour masked, the start value the volume passes rely
// on. The last write unmasks the frame; depth writes stay off until shadow_end.
void shadow_begin(const ShadowVolumeSink &k) {
  Packet p;
  p.tag(1, 8, regs({AD, AD, AD, AD, RGBAQ_REG, XYZ2_REG, XYZ2_REG, AD}), true, PRIM_SPRITE);
  p.ad(ZBUF_1, ZBUF_FROZEN);
  p.ad(TEST_1, TEST_MARK);
  p.ad(CLAMP_1, CLAMP_SCREEN);
  p.ad(FRAME_1, frame_reg(k, 0x00FFFFFFu));
  p.rgba(0, 0, 0, 0x80);
  p.xyz(SCREEN_X0, SCREEN_Y0, 0xF00000);
  p.xyz(0x8FF8, 0x8DF7, 0xF00000);
  p.ad(FRAME_1, frame_reg(k, 0));
  p.send(k);
}

void shadow_end(const ShadowVolumeSink &k) { ad_packet(k, {{ZBUF_1, ZBUF_RESTORED}}); }

void shadow_circle(const ActShadowWork &w, const ZglMatrix &place, f32 r, u32 alpha) {
  const ShadowVolumeSink &k = *w.sink;
  const f32 d = 0.7f * r;
  const f32 pts[16][2] = {{0, 0}, {0, r},  {d, d},   {r, 0},  {d, -d}, {0, -r}, {0, -r}, {0, 0},
                          {0, 0}, {0, -r}, {-d, -d}, {-r, 0}, {-d, d}, {0, r},  {0, r},  {0, 0}};
  ZglVector src[16];
  for (int i = 0; i < 16; ++i) src[i] = {pts[i][0], 0.0f, pts[i][1], 1.0f};
  ZglScreenVertex v[16];
  k.project(v, &place, src, 16, w.camera);
  for (const ZglScreenVertex &x : v)
    if (!shadow_seen(x)) return;
  ad_packet(k, {{ZBUF_1, ZBUF_FROZEN}, {TEST_1, TEST_COLOUR}, {ALPHA_1, ALPHA_SRC}});
  for (int f = 0; f < 2; ++f) {
    Packet p;
    p.tag(1, 0, FAN_REGS, true, 0x4D);
    // Per half: the centre opaque, the rim clear; the first two vertices
    // only set up the fan.
    for (int i = 0; i < 8; ++i) {
      const ZglScreenVertex &x = v[8 * f + i];
      const u8 flag = shadowCirclePointFlags[i];
      p.rgba(0, 0, 0, (flag & 1) ? 0u : alpha);
      p.xyz(x.x, x.y, (u32)x.z, (flag & 2) != 0);
    }
    p.send(k);
  }
  ad_packet(k, {{ZBUF_1, ZBUF_RESTORED}});
}

ShadowFootLight shadow_foot_light(const ZglVector &L) {
  // For a unit L this is the squared horizontal part: y 0.8 leaves 0.36, so the length is 0.5 x
  // 0.6 = 0.3.
  const f32 across = 1.0f - L.y * L.y;
  // A light a little steeper than vertical has no length under it.
  const f32 o = across > 0.0f ? fmaxf(0.15f, 0.5f * sqrtf(across)) : 0.15f;
  return {zglAtan2(-L.x, -L.z), o};
}

u32 shadow_foot_alpha(f32 y, f32 ground_y) {
  // Full up to a height of 0.13 above the ground, gone from 0.18: at 0.155 k is 0.5 and the alpha
  // 48.
  f32 k = (0.05f - (y - ground_y - 0.13f)) * 20.0f;
  k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
  return (u32)F2I(96.0f * k);
}

void shadow_foot(const ActShadowWork &w, const ZglVector &c, const ShadowFootLight &light, f32 joint_y, f32 ground_y) {
  const ShadowVolumeSink &k = *w.sink;
  zglMatrixStackPushUnit();
  zglMatrixStackTrans(&c);
  zglMatrixStackRotY(light.theta);
  const ZglVector pts[5] = {{0, 0, 0, 1}, {-0.1f, 0, 0, 1}, {0, 0, -0.15f, 1}, {0.1f, 0, 0, 1}, {0, 0, light.length, 1}};
  ZglVector world[5];
  for (int i = 0; i < 5; ++i) zglMatrixStackMulVector(&world[i], &pts[i]);
  zglMatrixStackPop(1);
  ZglScreenVertex v[5];
  k.project(v, nullptr, world, 5, w.camera);
  for (const ZglScreenVertex &x : v)
    if (!shadow_seen(x)) return;
  const u32 alpha = shadow_foot_alpha(joint_y, ground_y);
  Packet p;
  p.tag(1, 0, regs({AD, AD, AD, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, AD}), true, 0x4D);
  p.ad(ZBUF_1, ZBUF_FROZEN);
  p.ad(TEST_1, TEST_COLOUR);
  p.ad(ALPHA_1, ALPHA_SRC);
  // Point 1 comes again to close the fan, which also brings the loop to exactly sixteen registers.
  for (int i : {0, 1, 2, 3, 4, 1}) {
    p.rgba(0, 0, 0, i == 0 ? alpha : 0u);
    p.xyz(v[i].x, v[i].y, (u32)v[i].z);
  }
  p.ad(ZBUF_1, ZBUF_RESTORED);
  p.send(k);
}

void shadow_volume_header(const ShadowVolumeSink &k, u32 size) {
  // The frame is bound as its own texture, so the darkening pass can test the alpha the marking
  // pass wrote.
  ad_packet(k, {{ALPHA_1, fixed_blend(size)}, {TEX0_1, frame_texture(k.frame_base())}, {TEX1_1, 0}});
}

// The last marking pass leaves all but the top alpha bit masked; this makes the whole frame
// writable again.
void shadow_volume_tail(const ShadowVolumeSink &k) { ad_packet(k, {{FRAME_1, frame_reg(k, 0)}}); }

// Returns -1 for a bad count, no volumes or no point seen; otherwise the number drawn, which can
// be 0, as one unseen corner skips its whole volume.
s32 shadow_draw_volumes(ActShadowWork &w, s32 volumes) {
  if (volumes < 0 || volumes > ACT_SHADOW_CHAIN_MAX) return -1;
  if (!project_marked(w, 16 * volumes)) return -1;
  s32 drawn = 0;
  for (s32 v = 0; v < volumes; ++v) drawn += draw_volume(w, 16 * v) ? 1 : 0;
  return drawn;
}

void shadow_column(ActShadowWork &w, f32 x, f32 base, f32 z, f32 r) {
  const f32 d = 0.7f * r;
  const f32 ring[8][2] = {{x + d, z + d}, {x - d, z + d}, {x + d, z - d}, {x - d, z - d},
                          {x, z + r},     {x, z - r},     {x + r, z},     {x - r, z}};
  for (int k = 0; k < 8; ++k) {
    w.source[k] = {ring[k][0], base + 0.2f, ring[k][1], 1.0f};
    w.source[k + 8] = {ring[k][0], base - 0.5f, ring[k][1], 1.0f};
  }
}

void shadow_bone_volumes(ActShadowWork &w, const u8 *def, u32 def_bytes, const ZglMatrix &world,
                         const ZglMatrix *joints, int joint_count, const ZglVector &L, f32 hg) {
  if (!def || !joints) return;
  const u32 bytes = def_bytes < (u32)ACT_SHADOW_DEFINITION ? def_bytes : (u32)ACT_SHADOW_DEFINITION;
  // The lower ring slides along the light down to the ground line.
  auto ground = [&](const ZglVector &p) {
    // The shift is the height times L: a point 2 above hg with L.x 0.5 moves 1 toward -x.
    const f32 dy = p.y - hg;
    return ZglVector{p.x - dy * L.x, hg, p.z - dy * L.z, 1.0f};
  };
  u32 at = 0;
  // Records are three bytes: a joint and two signed widths in hundredths. 0xFF ends a chain, or
  // the whole list when it stands where a chain would begin.
  while (at < bytes && def[at] != 0xFF) {
    // One chain: records up to its end record, at most eight drawn.
    u32 records[ACT_SHADOW_CHAIN_MAX + 1];
    int count = 0;
    s64 end = -1;
    for (u32 r = at; r + 3 <= bytes; r += 3) {
      if (def[r] == 0xFF) {
        end = r;
        break;
      }
      // One record beyond the limit is kept so that the last drawn segment still finds its second
      // joint.
      if (count <= ACT_SHADOW_CHAIN_MAX) records[count++] = r;
    }
    if (end < 0) return;  // a chain without its end: the rest is not read
    const int segs = count > ACT_SHADOW_CHAIN_MAX ? ACT_SHADOW_CHAIN_MAX : count;
    s32 volumes = 0;
    for (int k = 0; k < segs; ++k) {
      const u8 *rec = &def[records[k]];
      const int jp = rec[0];
      if (jp >= joint_count) continue;
      const ZglVector P = joint_world(world, joints[jp]);
      ZglVector Q;
      if (k + 1 < count) {
        const int jq = def[records[k + 1]];
        if (jq >= joint_count) continue;
        Q = joint_world(world, joints[jq]);
      } else {
        // The chain's last segment ends at an offset held in the end record: 20 and axis 0 give an
        // offset of 0.20 in x.
        const s8 *e = (const s8 *)&def[end];
        const int axis = e[2];
        if (axis < 0 || axis > 2) continue;
        ZglVector off = {0, 0, 0, 1.0f};
        (&off.x)[axis] = (f32)e[1] / 100.0f;
        ZglMatrix m;
        zglMatrixTrans(&m, &joints[jp], &off);
        Q = joint_world(world, m);
      }
      ZglVector D = {Q.x - P.x, Q.y - P.y, Q.z - P.z, 0.0f}, N;
      // N is square to both bone and light, so the outline lies broadside to the light; a bone
      // along the light gives N no length and is skipped.
      cmn_vector_outer(&N, &D, &L);
      const f32 dl = sqrtf(D.x * D.x + D.y * D.y + D.z * D.z), nl = sqrtf(N.x * N.x + N.y * N.y + N.z * N.z);
      if (dl <= 0.0f || nl <= 0.0f) continue;  // no outline to draw
      const f32 wa = (f32)(s8)rec[1] / 100.0f, wb = (f32)(s8)rec[2] / 100.0f;
      const ZglVector Na = {N.x * wa / nl, N.y * wa / nl, N.z * wa / nl, 0}, Nb = {N.x * wb / nl, N.y * wb / nl, N.z * wb / nl, 0};
      const ZglVector Da = {D.x * wa / dl, D.y * wa / dl, D.z * wa / dl, 0};
      const ZglVector C = {(P.x + Q.x) / 2, (P.y + Q.y) / 2, (P.z + Q.z) / 2, 1};
      auto add = [](const ZglVector &p, const ZglVector &v, f32 s) {
        return ZglVector{p.x + v.x * s, p.y + v.y * s, p.z + v.z * s, 1.0f};
      };
      // wa sets the half width at both joints and how far the ends reach past them, wb the half
      // width at the middle.
      ZglVector *t = &w.source[16 * volumes];
      t[0] = add(P, Na, 1), t[1] = add(P, Na, -1), t[2] = add(Q, Na, 1), t[3] = add(Q, Na, -1);
      t[4] = add(P, Da, -1), t[5] = add(Q, Da, 1), t[6] = add(C, Nb, 1), t[7] = add(C, Nb, -1);
      for (int v = 0; v < 8; ++v) t[v + 8] = ground(t[v]);
      ++volumes;
    }
    if (volumes) shadow_draw_volumes(w, volumes);
    at = (u32)end + 3;
  }
}
