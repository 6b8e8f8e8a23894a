#include "game1/actors/act_shadow.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game1/actors/actor_internal.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/stage/sound_banks.h"
#include "game1/stage/undu.h"
#include "game1/world/enemy_table.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"

namespace {

using namespace zgs;

constexpr u32 XYZ2_REG = 0x05, AD = 0x0E, RGBAQ_REG = 0x01, ST_REG = 0x02;
constexpr u64 ZBUF_FROZEN = 0x131000000ull, ZBUF_RESTORED = 0x31000000ull;
constexpr u64 TEST_MARK = 0x71001, TEST_COLOUR = 0x53001;
constexpr u64 CLAMP_SCREEN = 0x6FC007FC00Aull;
constexpr u64 ALPHA_SRC = 0x44;
constexpr u32 DIRECT_SEND = 1, DIRECT_REFERENCE = 2;
constexpr f32 NO_GROUND = -1000.0f;

u64 darken_test(u32 size) { return 0x70009u + (u64)size * 16u; }
u64 fixed_blend(u32 size) { return 0x64u | (u64)size << 32; }
u32 draw_base() { return sRender.disp_next; }
u64 frame_texture() { return (u64)6 << 32 | (u64)(draw_base() * 32u + 0x64020000u); }
u64 frame_reg(u32 mask) { return (u64)mask << 32 | (u64)(draw_base() + 0x80000u); }

// One VIF block for a direct send: FLUSH and DIRECT, then a GIF packet.
struct Packet {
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
  void send() {
    q[0] = u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, n - 1) << 32};
    nmlModelDirectSend(DIRECT_SEND, q, (s32)n);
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

void ad_packet(std::initializer_list<std::pair<u32, u64>> writes) {
  Packet p;
  p.ad_tag((u32)writes.size());
  for (const auto &w : writes) p.ad(w.first, w.second);
  p.send();
}

// The TEXFLUSH of the volumes, referenced from here.
alignas(16) const u128 texflush_packet[3] = {
    u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, 2) << 32},
    zgs::ad_tag(1),
    zgs::ad(TEXFLUSH, 0),
};

const u8 volume_faces[14][4] = {
    {4, 0, 1, 6},   {1, 6, 7, 2},  {7, 2, 3, 5},  {12, 9, 8, 15}, {8, 15, 14, 11}, {14, 11, 10, 13}, {0, 4, 8, 12},
    {4, 1, 12, 9},  {1, 7, 9, 15}, {7, 3, 15, 11}, {3, 5, 11, 13}, {5, 2, 13, 10}, {2, 6, 10, 14}, {6, 0, 14, 8},
};

// Footstep frames {walk first, walk second, run first, run second} by leader 1-6.
const u8 footstep_frames[6][4] = {{2, 16, 1, 12}, {2, 16, 1, 12}, {2, 16, 1, 12},
                                  {2, 15, 1, 12}, {2, 16, 1, 12}, {2, 16, 1, 12}};

// The foot blobs' angle, long-point length and shadow height of one actor.
struct BlobCall {
  f32 theta, length, height;
};

struct ShadowState {
  ActShadowWork work;
  s32 first;  // first vertex of the volume being drawn
  BlobCall blob;
  const sActor *blob_actor;
};
ShadowState s;

// The definitions' buffers: eight free rows holding an empty definition,
// and the default of ids below 0x1000 (records {joint, a, b}, each chain
// closed by {255, offset, axis}, the definition by 255).
struct ShadowDefinitions {
  u8 free_rows[ACT_SHADOW_FREE_ROWS][ACT_SHADOW_DEFINITION];
  u8 common[ACT_SHADOW_DEFINITION];
};
ShadowDefinitions defs = {
    {{0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}, {0xFF}},
    {
        13, 8, 10, 26, 5, 7, 27, 3, 5, 30, 3, 5, 33, 3, 5, 255, 10,  0,  //
        13, 8, 10, 16, 5, 7, 17, 3, 5, 20, 3, 5, 23, 3, 5, 255, 10,  0,  //
        36, 8, 10, 39, 6, 8, 42, 8, 10, 45, 3, 5, 48, 8, 10, 255, 231, 1,  // -25
        51, 3, 5,  63, 3, 5, 66, 4, 6, 68, 3, 5, 72, 4, 6,  255, 15,  0,  //
        51, 3, 5,  54, 4, 6, 56, 3, 5, 60, 4, 6, 255, 15, 0,               //
        255,
    },
};


// The first camera of the current studio that the studio thread moves.
s32 shadow_camera() {
  for (s32 i = 0; i < STUDIO_CAMERAS; ++i)
    if (pCurrentStudio && pCurrentStudio->camera[i].active == 1) return i;
  return -1;
}

bool valid(const ZglScreenVertex &v) { return (u32)v.x <= 0xFFFF && (u32)v.y <= 0xFFFF && v.z >= 0; }

int joint_count(const sActor *a) { return act_joints_ok(a->joints) ? ((const JntData *)a->joints)->total : 0; }

f32 shadow_height(const sActor *a) {
  return (a->ground.height == NO_GROUND ? a->position.y : a->ground.height) + 0.02f;
}

// A joint's world position: its model-space translation through the root.
ZglVector joint_world(const sActor *a, const ZglMatrix &joint) {
  ZglMatrix root;
  MATRIX_convert4(&root, &a->matrices[0]);
  const ZglVector t = {joint.m[3][0], joint.m[3][1], joint.m[3][2], 1.0f};
  ZglVector w;
  zglVectorMulMat(&w, &root, &t);
  w.w = 1.0f;
  return w;
}

void soft_disc(sActor *a, s32 cam) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  m.m[3][0] = a->position.x, m.m[3][1] = shadow_height(a), m.m[3][2] = a->position.z;
  zglMatrixRotY(&m, &m, a->rotation[1]);
  const f32 r = a->radius, d = 0.7f * r;
  const f32 pts[16][2] = {{0, 0}, {0, r},  {d, d},   {r, 0},  {d, -d}, {0, -r}, {0, -r}, {0, 0},
                          {0, 0}, {0, -r}, {-d, -d}, {-r, 0}, {-d, d}, {0, r},  {0, r},  {0, 0}};
  ZglVector src[16];
  for (int i = 0; i < 16; ++i) src[i] = {pts[i][0], 0.0f, pts[i][1], 1.0f};
  ZglScreenVertex v[16];
  zglRotTransPersN(v, &m, src, 16, cam);
  for (const ZglScreenVertex &x : v)
    if (!valid(x)) return;
  ad_packet({{ZBUF_1, ZBUF_FROZEN}, {TEST_1, TEST_COLOUR}, {ALPHA_1, ALPHA_SRC}});
  for (int f = 0; f < 2; ++f) {
    Packet p;
    p.tag(1, 0, FAN_REGS, true, 0x4D);
    for (int i = 0; i < 8; ++i) {
      const ZglScreenVertex &x = v[8 * f + i];
      p.rgba(0, 0, 0, (i == 0 || i == 7) ? a->shadow_size : 0u);
      p.xyz(x.x, x.y, (u32)x.z, i < 2);
    }
    p.send();
  }
  ad_packet({{ZBUF_1, ZBUF_RESTORED}});
}


void foot_blobs(sActor *a, s32 cam) {
  const ZglVector &L = a->light_direction;
  const f32 across = 1.0f - L.y * L.y;
  // A light a little steeper than vertical has no length under it.
  const f32 o = across > 0.0f ? fmaxf(0.15f, 0.5f * sqrtf(across)) : 0.15f;
  s.blob = {zglAtan2(-L.x, -L.z), o, shadow_height(a)};
  s.work.camera = cam;
  const int joints = joint_count(a);
  for (int j : {30, 20})
    if (j < joints) DrawBlobbeShadowSub(&s.work, &a->matrices[j]);
}


// The face marks of the 14 faces as screen windings.
s32 face_mark(const ZglScreenVertex *v, const u8 *f) {
  const ZglScreenVertex &a = v[f[0]], &b = v[f[1]], &c = v[f[2]];
  const s32 cross = (s32)((u32)a.x * (u32)b.y + (u32)b.x * (u32)c.y + (u32)c.x * (u32)a.y - (u32)c.x * (u32)b.y -
                          (u32)a.x * (u32)c.y - (u32)b.x * (u32)a.y);
  return (f32)cross < 0.0f ? 2 : 1;
}

void volume_begin(u32 size) {
  ad_packet({{ALPHA_1, fixed_blend(size)}, {TEX0_1, frame_texture()}, {TEX1_1, 0}});
}

// Projects a batch and draws its volumes of 16 vertices each.
void draw_batch(ActShadowWork &w, s32 volumes) {
  const s32 n = 16 * volumes;
  zglRotTransPersN(w.screen, nullptr, w.source, n, w.camera);
  bool any = false;
  for (s32 i = 0; i < n; ++i) {
    if (!valid(w.screen[i]))
      w.screen[i].q = 0.0f;
    else
      any = true;
  }
  if (!any) return;
  for (s32 k = 0; k < volumes; ++k) {
    if (!DrawDropShadowSubChk(&w, volume_faces, 16 * k, 14)) continue;
    DrawDropShadowSubBack(&w, 14, 0);
    nmlModelDirectSend(DIRECT_REFERENCE, texflush_packet, 3);
    DrawDropShadowSubFront(&w, 14);
    DrawDropShadowSubBack(&w, 14, 0x80);
  }
}

bool body_volume(sActor *a) {
  ActShadowWork &w = s.work;
  const f32 x = a->position.x, z = a->position.z, r = a->radius, d = 0.7f * r, h = shadow_height(a);
  const f32 ring[8][2] = {{x + d, z + d}, {x - d, z + d}, {x + d, z - d}, {x - d, z - d},
                          {x, z + r},     {x, z - r},     {x + r, z},     {x - r, z}};
  for (int k = 0; k < 8; ++k) {
    w.source[k] = {ring[k][0], h + 0.2f, ring[k][1], 1.0f};
    w.source[k + 8] = {ring[k][0], h - 0.5f, ring[k][1], 1.0f};
  }
  zglRotTransPersN(w.screen, nullptr, w.source, 16, w.camera);
  bool any = false;
  for (int i = 0; i < 16; ++i) {
    if (!valid(w.screen[i]))
      w.screen[i].q = 0.0f;
    else
      any = true;
  }
  if (!any || !DrawDropShadowSubChk(&w, volume_faces, 0, 14)) return false;
  DrawDropShadowSubBack(&w, 14, 0);
  nmlModelDirectSend(DIRECT_REFERENCE, texflush_packet, 3);
  DrawDropShadowSubFront(&w, 14);
  DrawDropShadowSubBack(&w, 14, 0x80);
  return true;
}

const u8 *definition_for(u16 id) {
  for (const ActShadowDefine &row : DropShadowDefineTable) {
    if (!row.definition) return nullptr;
    if ((id & (u16)row.mask) == row.id) return row.definition;
  }
  return nullptr;
}

void bone_volumes(sActor *a) {
  ActShadowWork &w = s.work;
  const u8 *def = definition_for(a->id);
  if (!def || def[0] == 0xFF) return;
  const ZglVector &L = a->light_direction;
  const f32 hg = (a->ground.height == NO_GROUND ? a->position.y : a->ground.height) - 0.5f;
  const int joints = joint_count(a);
  auto ground = [&](const ZglVector &p) {
    const f32 dy = p.y - hg;
    return ZglVector{p.x - dy * L.x, hg, p.z - dy * L.z, 1.0f};
  };
  int at = 0;
  while (at < ACT_SHADOW_DEFINITION && def[at] != 0xFF) {
    // One chain: records up to its end record, at most eight drawn.
    int records[ACT_SHADOW_CHAIN_MAX + 1], count = 0, end = -1;
    for (int r = at; r + 3 <= ACT_SHADOW_DEFINITION; r += 3) {
      if (def[r] == 0xFF) {
        end = r;
        break;
      }
      if (count <= ACT_SHADOW_CHAIN_MAX) records[count++] = r;
    }
    if (end < 0) return;  // a chain without its end: the rest is not read
    const int segs = count > ACT_SHADOW_CHAIN_MAX ? ACT_SHADOW_CHAIN_MAX : count;
    s32 volumes = 0;
    for (int k = 0; k < segs; ++k) {
      const s8 *rec = (const s8 *)&def[records[k]];
      const int jp = rec[0];
      if (jp < 0 || jp >= joints) continue;
      const ZglVector P = joint_world(a, a->matrices[jp]);
      ZglVector Q;
      if (k + 1 < count) {
        const int jq = (s8)def[records[k + 1]];
        if (jq < 0 || jq >= joints) continue;
        Q = joint_world(a, a->matrices[jq]);
      } else {
        const s8 *e = (const s8 *)&def[end];
        const int axis = e[2];
        if (axis < 0 || axis > 2) continue;
        ZglVector off = {0, 0, 0, 1.0f};
        (&off.x)[axis] = (f32)e[1] / 100.0f;
        ZglMatrix m;
        zglMatrixTrans(&m, &a->matrices[jp], &off);
        Q = joint_world(a, m);
      }
      ZglVector D = {Q.x - P.x, Q.y - P.y, Q.z - P.z, 0.0f}, N;
      zglVectorOuter(&N, &D, &L);
      const f32 dl = sqrtf(D.x * D.x + D.y * D.y + D.z * D.z), nl = sqrtf(N.x * N.x + N.y * N.y + N.z * N.z);
      if (dl <= 0.0f || nl <= 0.0f) continue;  // no outline to draw
      const f32 wa = (f32)rec[1] / 100.0f, wb = (f32)rec[2] / 100.0f;
      const ZglVector Na = {N.x * wa / nl, N.y * wa / nl, N.z * wa / nl, 0}, Nb = {N.x * wb / nl, N.y * wb / nl, N.z * wb / nl, 0};
      const ZglVector Da = {D.x * wa / dl, D.y * wa / dl, D.z * wa / dl, 0};
      const ZglVector C = {(P.x + Q.x) / 2, (P.y + Q.y) / 2, (P.z + Q.z) / 2, 1};
      auto add = [](const ZglVector &p, const ZglVector &v, f32 k) {
        return ZglVector{p.x + v.x * k, p.y + v.y * k, p.z + v.z * k, 1.0f};
      };
      ZglVector *t = &w.source[16 * volumes];
      t[0] = add(P, Na, 1), t[1] = add(P, Na, -1), t[2] = add(Q, Na, 1), t[3] = add(Q, Na, -1);
      t[4] = add(P, Da, -1), t[5] = add(Q, Da, 1), t[6] = add(C, Nb, 1), t[7] = add(C, Nb, -1);
      for (int v = 0; v < 8; ++v) t[v + 8] = ground(t[v]);
      ++volumes;
    }
    if (volumes) draw_batch(w, volumes);
    at = end + 3;
  }
}

void record_light(sActor *a) {
  const sLightSet *set = (a->flags & ACT_F_OWN_LIGHTS) ? &a->lights : zglStudioGetLight2();
  if (set) a->light_direction = set->parallel[0].direction;
}

}  // namespace

extern "C" {

ActShadowDefine DropShadowDefineTable[ACT_SHADOW_ROWS] = {
    {0, 0xFFFF, defs.free_rows[0]}, {0, 0xFFFF, defs.free_rows[1]}, {0, 0xFFFF, defs.free_rows[2]},
    {0, 0xFFFF, defs.free_rows[3]}, {0, 0xFFFF, defs.free_rows[4]}, {0, 0xFFFF, defs.free_rows[5]},
    {0, 0xFFFF, defs.free_rows[6]}, {0, 0xFFFF, defs.free_rows[7]}, {(s16)0xF000, 0, defs.common},
    {0, 0, nullptr},
};

void ACT_DrawShadowBegin(void) {
  Packet p;
  p.tag(1, 8, regs({AD, AD, AD, AD, RGBAQ_REG, XYZ2_REG, XYZ2_REG, AD}), true, PRIM_SPRITE);
  p.ad(ZBUF_1, ZBUF_FROZEN);
  p.ad(TEST_1, TEST_MARK);
  p.ad(CLAMP_1, CLAMP_SCREEN);
  p.ad(FRAME_1, frame_reg(0x00FFFFFFu));
  p.rgba(0, 0, 0, 0x80);
  p.xyz(0x6FF8, 0x71F7, 0xF00000);
  p.xyz(0x8FF8, 0x8DF7, 0xF00000);
  p.ad(FRAME_1, frame_reg(0));
  p.send();
}

void ACT_DrawShadowEnd(void) { ad_packet({{ZBUF_1, ZBUF_RESTORED}}); }

void ACT_DrawShadowInit(void) {}

s32 ACT_DrawShadow(sActor *a) {
  if (!a || (a->flags & ACT_F_SKIPPED) || !a->matrices) return 0;
  const s32 cam = shadow_camera();
  const u8 type = a->shadow_type;
  s.work.camera = cam;
  s.work.size = a->shadow_size;
  if (cam >= 0) {
    if (type == 1 || type > 10) {
      soft_disc(a, cam);
    } else if (type == 2) {
      s.blob_actor = a;
      foot_blobs(a, cam);
    } else if (type == 3) {
      volume_begin(a->shadow_size);
      if (body_volume(a)) ad_packet({{FRAME_1, frame_reg(0)}});
    } else if (type == 4) {
      volume_begin(a->shadow_size);
      bone_volumes(a);
      ad_packet({{FRAME_1, frame_reg(0)}});
    }
  }
  record_light(a);
  if (const s32 sound = act_footstep_sound(a)) zglSoundEffectNormalID(sound, 0);
  return 0;
}

void DrawBlobbeShadowSub(ActShadowWork *w, const ZglMatrix *joint) {
  const sActor *a = s.blob_actor;
  if (!a) return;
  const ZglVector c = joint_world(a, *joint);
  zglMatrixStackPushUnit();
  zglMatrixStackTrans(&c);
  zglMatrixStackRotY(s.blob.theta);
  const ZglVector pts[5] = {{0, 0, 0, 1}, {-0.1f, 0, 0, 1}, {0, 0, -0.15f, 1}, {0.1f, 0, 0, 1}, {0, 0, s.blob.length, 1}};
  ZglVector world[5];
  for (int i = 0; i < 5; ++i) zglMatrixStackMulVector(&world[i], &pts[i]);
  zglMatrixStackPop(1);
  ZglScreenVertex v[5];
  zglRotTransPersN(v, nullptr, world, 5, w->camera);
  for (const ZglScreenVertex &x : v)
    if (!valid(x)) return;
  const f32 y = joint->m[3][1];
  f32 k = (0.05f - (y - s.blob.height - 0.13f)) * 20.0f;
  k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
  const u32 alpha = (u32)F2I(96.0f * k);
  Packet p;
  p.tag(1, 0, regs({AD, AD, AD, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, AD}), true, 0x4D);
  p.ad(ZBUF_1, ZBUF_FROZEN);
  p.ad(TEST_1, TEST_COLOUR);
  p.ad(ALPHA_1, ALPHA_SRC);
  for (int i : {0, 1, 2, 3, 4, 1}) {
    p.rgba(0, 0, 0, i == 0 ? alpha : 0u);
    p.xyz(v[i].x, v[i].y, (u32)v[i].z);
  }
  p.ad(ZBUF_1, ZBUF_RESTORED);
  p.send();
}

s32 DrawDropShadowSubChk(ActShadowWork *w, const u8 (*faces)[4], s32 first, s32 count) {
  if (first < 0 || first + 16 > 16 * ACT_SHADOW_CHAIN_MAX || count < 0 || count > 14) return 0;
  const ZglScreenVertex *v = w->screen + first;
  s32 sum = 0;
  for (s32 f = 0; f < count; ++f) {
    for (int k = 0; k < 4; ++k)
      if (v[faces[f][k]].q == 0.0f) return 0;
    w->marks[f] = (u8)face_mark(v, faces[f]);
    sum += w->marks[f];
  }
  s.first = first;
  return sum;
}

void DrawDropShadowSubBack(ActShadowWork *w, s32 count, u32 alpha) {
  const ZglScreenVertex *v = w->screen + s.first;
  for (s32 f = 0; f < count && f < 14; ++f) {
    if (w->marks[f] != 1) continue;
    Packet p;
    p.tag(1, 7, regs({AD, AD, RGBAQ_REG, XYZ2_REG, XYZ2_REG, XYZ2_REG, XYZ2_REG}), true, PRIM_TRISTRIP);
    p.ad(TEST_1, TEST_MARK);
    p.ad(FRAME_1, frame_reg(0x7FFFFFFFu));
    p.rgba(0, 0, 0, alpha);
    for (int k = 0; k < 4; ++k) {
      const ZglScreenVertex &x = v[volume_faces[f][k]];
      p.xyz(x.x, x.y, (u32)x.z);
    }
    p.send();
  }
}

void DrawDropShadowSubFront(ActShadowWork *w, s32 count) {
  const ZglScreenVertex *v = w->screen + s.first;
  for (s32 f = 0; f < count && f < 14; ++f) {
    if (w->marks[f] != 2) continue;
    Packet p;
    // RGBAQ as an A+D write: it carries Q = 1 so that S and T address the
    // frame at the vertex's own place.
    p.tag(1, 11, regs({AD, AD, AD, ST_REG, XYZ2_REG, ST_REG, XYZ2_REG, ST_REG, XYZ2_REG, ST_REG, XYZ2_REG}), true,
          0x54);
    p.ad(TEST_1, darken_test(w->size));
    p.ad(FRAME_1, frame_reg(0));
    p.ad(RGBAQ, rgbaq(w->size << 24, 1.0f));
    for (int k = 0; k < 4; ++k) {
      const ZglScreenVertex &x = v[volume_faces[f][k]];
      p.st((f32)(x.x - 0x6FF8) / 8192.0f, (f32)(x.y - 0x71F7) / 8192.0f);
      p.xyz(x.x, x.y, (u32)x.z);
    }
    p.send();
  }
}

}  // extern "C"

s32 act_footstep_sound(sActor *a) {
  if ((a->id & 0xF000) || !(a->flags & ACT_F_FOOTSTEPS) || a->id < 1 || a->id > 6) return 0;
  if (a != GameLoopState.player && (a->slot >= ENEPC_COUNT || !enepc[a->slot].command)) return 0;
  const s32 last = a->footstep_frame;
  a->footstep_frame = 99;
  const u16 motion = a->anim.motion;
  if ((motion != 1 && motion != 3) || (a->anim.flags & 0x2)) return 0;
  s32 leader = PartyDataGet()->leader_id;
  if (leader < 1 || leader > 6) leader = 1;
  const u8 *t = footstep_frames[leader - 1] + (motion == 3 ? 2 : 0);
  const s32 A = t[0], B = t[1];
  const s32 cur = F2I(a->anim.time / 0.033333335f);
  const bool ca = last < A && (cur >= A || cur < last);
  const bool cb = last < B && (cur >= B || cur < last);
  a->footstep_frame = (s16)cur;
  if (!ca && !cb) return 0;
  s32 n = (cb ? 2 : 1) + (motion == 3 ? 2 : 0);
  if (a == GameLoopState.player) {
    sUnduParam q;
    UnduParamInit(&q);
    q.mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_MESH_GROUP + 3, UNDU_ENTRY);
    q.flags = UNDU_BELOW_ONLY | UNDU_BAND;
    ZglVector at = a->position;
    UnduCheck(&at, nullptr, &q);
    const u32 g = (q.attr[0] & 0xFF00u) - 0x2300u;
    if (g <= 0x300u) n += (s32)(g / 64u);
    return 0x20000 + n;
  }
  const s32 bank = RES_GetEnemySeBank(a->id);
  if (bank == -1) return 0;
  return bank + n;
}
