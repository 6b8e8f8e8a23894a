// Projected textures and model shadows: completing a projection record for
// the next entry, the drop shadow's matrix and pass, the circle texture, its
// palette and the drop circle. The circle and texture shadow set-ups, their
// passes and the receivers are a least form until they land.
#include <cmath>
#include <cstring>

#include "game1/actors/model_filter.h"
#include "game1/engine/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/nml/nml_transform.h"
#include "platform/core/log.h"
#include "platform/device/ps2_tags.h"

namespace {

// CLAMP: wrap modes in bits 0-1 (u) and 2-3 (v), then the u and v ranges.
constexpr u32 CLAMP_REGION = 2, CLAMP_REPEAT = 3;
u64 clamp_reg(u32 wms, u32 wmt, u32 minu, u32 maxu, u32 minv, u32 maxv) {
  return (u64)wms | (u64)wmt << 2 | (u64)(minu & 0x3FF) << 4 | (u64)(maxu & 0x3FF) << 14 | (u64)(minv & 0x3FF) << 24 |
         (u64)(maxv & 0x3FF) << 34;
}

// Block k of a group in the pass direction, with its layout copy.
const LexPart *group_block(const NmlGroup &g, s32 direction, s32 k, NmlLayout **layout) {
  const s32 i = direction >= 0 ? g.first + k : g.first + g.count - 1 - k;
  if (i < 1 || i >= NML_BLOCKS || nml::s_aBlockLayout[i] >= nml::s_nModel || !nml::s_apBlock[i]) return nullptr;
  *layout = nml::s_apModelLayout[nml::s_aBlockLayout[i]];
  return *layout ? nml::s_apBlock[i] : nullptr;
}

// A GS image transfer into GS memory at `block`, copied into the packet.
void transfer_head(u32 block, u32 psm, u32 w, u32 h) {
  alignas(16) const u128 head[6] = {
      u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, 5) << 32},
      zgs::ad_tag(4),
      zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, block, 1, psm)),
      zgs::ad(zgs::TRXPOS, 0),
      zgs::ad(zgs::TRXREG, zgs::trxreg(w, h)),
      zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL),
  };
  if (const void *copy = nmlPacketSetAttributeData16N(head, 6)) nmlPacketDirectData(copy, 6);
}

}  // namespace

extern "C" void nmlModelSetProreal(NmlProReal *q) {
  const f32 x = (f32)q->region[0], y = (f32)q->region[1], w = (f32)q->region[2], h = (f32)q->region[3];
  // Projector space scaled to texels of the region, then inverted.
  const ZglVector scale = {w / 64.0f * q->u_scale, h / 64.0f * q->v_scale, 1.0f, 1.0f};
  ZglMatrix p;
  zglMatrixScale(&p, &q->projector, &scale);
  const ZglVector far = {0.0f, 0.0f, 1000.0f, 1.0f};
  zglVectorMulMat(&q->far_point, &p, &far);
  ZglVector dir = {q->far_point.x - p.m[3][0], q->far_point.y - p.m[3][1], q->far_point.z - p.m[3][2], 0.0f};
  zglVectorNormal(&q->direction, &dir);
  zglMatrixInverse(&q->inverse_scaled, &p);

  f32 size = 1024.0f;
  const u32 base = (u32)(u16)q->tex_base << 5;
  if (q->psm == 19 || q->psm == 20) {
    const u32 lo = base + (q->psm == 19 ? 0x69340000u : 0x69440000u);
    const u32 hi = ((base + (u32)q->palette_offset) << 5) + 0x20000006u;
    q->tex0 = (u64)hi << 32 | lo;
  } else if (q->psm == 0) {
    q->tex0 = (u64)0x20000006u << 32 | (base + 0x64020000u);
    size = 512.0f;
  }
  const u32 rx = (u32)q->region[0], ry = (u32)q->region[1], rw = (u32)q->region[2], rh = (u32)q->region[3];
  const u32 u0 = q->u_flip ? rx + rw - 1 : rx, u1 = q->u_flip ? rx : rx + rw - 1;
  const u32 v0 = q->v_flip ? ry + rh - 1 : ry, v1 = q->v_flip ? ry : ry + rh - 1;
  q->clamp =
      clamp_reg(q->u_flip ? CLAMP_REPEAT : CLAMP_REGION, q->v_flip ? CLAMP_REPEAT : CLAMP_REGION, u0, u1, v0, v1);

  const f32 ustep = w / size, vstep = -h / 512.0f;
  q->uv[0] = x / size + ustep / 2.0f;
  q->uv[1] = ustep;
  q->uv[2] = y / 512.0f - vstep / 2.0f;
  q->uv[3] = vstep;

  memcpy(q->colour.m[0], &q->unlit_colour, 16);
  memset(q->colour.m[1], 0, 32);
  memcpy(q->colour.m[3], &q->colour_white, 16);
  memcpy(q->light.m[0], &q->direction, 16);
  q->in_use = 0;
  nml::s_inLayout.flags |= NML_F_PROJECTION;
  nml::s_inProReal = *q;
}

extern "C" {
alignas(16) u128 s_aCircleShadow[2 + NML_CIRCLE_TEXELS / 16];
alignas(16) u128 pc_circleShadowClutBlock[2 + 64];
}

namespace {

constexpr u32 CIRCLE_SIZE = 64;
constexpr f32 circleRadiusScale = 0.4f;

// The drop shadow: the model flattened onto height h + 0.005, slid along
// the light by its height above h.
void drop_setup(NmlLayout &l) {
  f32 sx, sz;
  if (nml::s_nShadowVec) {
    sx = nml::s_inShadowVec.x, sz = nml::s_inShadowVec.z;
  } else {
    // The first light's direction: column 0 of the light matrix.
    sx = l.light_direction.m[0][0], sz = l.light_direction.m[2][0];
  }
  const f32 h = l.shadow_height_on ? l.shadow_height : l.place.m[3][1];
  zglMatrixUnit(&l.shadow);
  l.shadow.m[1][0] = -sx / 1.5f;
  l.shadow.m[1][1] = 0.0f;
  l.shadow.m[1][2] = -sz / 1.5f;
  l.shadow.m[3][0] = h * sx / 1.5f;
  l.shadow.m[3][1] = h + 0.005f;
  l.shadow.m[3][2] = h * sz / 1.5f;
}

}  // namespace

void nml_circle_build(void) {
  u8 *texels = (u8 *)&s_aCircleShadow[2];
  s_aCircleShadow[0] = u128{0, (u64)vif_code(VIF_CMD_DIRECT, 0, 1 + NML_CIRCLE_TEXELS / 16) << 32};
  s_aCircleShadow[1] = u128{gif_tag_lo(NML_CIRCLE_TEXELS / 16, true, GIF_FLG_IMAGE, 0), 0};
  for (u32 y = 0; y < CIRCLE_SIZE; ++y)
    for (u32 x = 0; x < CIRCLE_SIZE; ++x) {
      const f32 dx = (f32)x - 32.0f, dy = (f32)y - 32.0f, d = sqrtf(dx * dx + dy * dy);
      const f32 b = d <= 1.0f ? 0.0f : (d <= 32.0f ? (d - 1.0f) / 31.0f : 1.0f);
      texels[y * CIRCLE_SIZE + x] = (u8)(s32)((1.0f - b) * 14.0f);
    }
  pc_circleShadowClutBlock[0] = u128{0, (u64)vif_code(VIF_CMD_DIRECT, 0, 65) << 32};
  pc_circleShadowClutBlock[1] = u128{gif_tag_lo(64, true, GIF_FLG_IMAGE, 0), 0};
  memset(&pc_circleShadowClutBlock[2], 0, 64 * 16);
  set_circle_shadow_ratio(30);
}

extern "C" void set_circle_shadow_ratio(s32 ratio) {
  u32 *clut = (u32 *)&pc_circleShadowClutBlock[2];
  for (s32 i = 0; i < 16; ++i) {
    s32 a = (s32)(128.0f - (f32)i * (f32)ratio / 16.0f);
    a = a < 0 ? 0 : (a > 255 ? 255 : a);
    clut[i < 8 ? i : i + 8] = (u32)a << 24;
  }
}

void nml_shadow_entry_setup(void) {
  NmlLayout &l = nml::s_inLayout;
  if (l.flags & NML_F_DROP) {
    drop_setup(l);
    return;
  }
  PC_STUB("nml", "circle and texture shadow set-up of an entry");
}

extern "C" {

s32 nmlModelRenderDrop(NmlGroup *g, s32 direction, const sCamera *cam, s32 window) {
  if (!g || !cam) return 0;
  nmlFilterSetFrameAlphaClear();
  nmlPacketGsInit();
  nmlPacketAddGsFBA(1);
  nmlPacketAddGsZbuf(1);
  nmlPacketAddGsAlpha(0x89);
  // Only where the alpha bit is still 0: overlapping triangles darken once.
  nmlPacketAddGsPixeltest(0x54000);
  nmlPacketAddGsFlush();
  nmlPacketAddGifTagStandard(0, 1);
  if (nml::s_nAnotherStudio) nmlPacketAddScreen(cam);
  for (s32 k = 0; k < g->count; ++k) {
    NmlLayout *l = nullptr;
    const LexPart *part = group_block(*g, direction, k, &l);
    if (!part || (l->flags & NML_F_FACE)) continue;
    l->flags |= NML_F_DROP_PASS;
    nmlPacketAddTransMicrocode(part, l);
    nmlPacketAddBlockMaterial(part, l, 0, window);
    const s32 full = nmlPacketAddParts(part, l, cam);
    if (!full) nmlPacketAddExecProg(part, l, 0, 0);
    l->flags &= ~NML_F_DROP_PASS;
    if (full) return 1;
  }
  return nml_packet_full(zglPacketGetCurrent()) ? 1 : 0;
}

s32 nmlModelRenderTexture(NmlGroup *, s32, s32) {
  PC_STUB("nml", "nmlModelRenderTexture");
  return 0;
}

s32 nmlModelRenderCircle(NmlGroup *, s32, s32) {
  PC_STUB("nml", "nmlModelRenderCircle");
  return 0;
}

s32 nmlModelRenderDropCircle(NmlGroup *g, s32 direction, const sCamera *cam) {
  if (!g || !cam) return 0;
  NmlLayout *l = nullptr;
  for (s32 k = 0; k < g->count; ++k) {
    NmlLayout *at = nullptr;
    if (!group_block(*g, direction, k, &at)) continue;
    l = at;
    if (!(at->flags & NML_F_FACE)) break;
  }
  if (!l) return 0;
  set_circle_shadow_ratio((s32)((f32)l->reflection_level * l->transparency));
  nmlPacketSendCircleTexture(s_aCircleShadow, pc_circleShadowClutBlock);
  nmlPacketMakeCircleTexture(l, cam);
  return nml_packet_full(zglPacketGetCurrent()) ? 1 : 0;
}

void nmlPacketSendCircleTexture(const u128 *texture, const u128 *palette) {
  const u32 base = (u32)sRender.tex_page * zgs::PAGE_BLOCKS;
  nmlPacketAddWaitMicrocode();
  transfer_head(base, 0x13, 64, 64);
  nmlPacketDirectData(texture, 2 + NML_CIRCLE_TEXELS / 16);
  transfer_head(base + 128, 0x00, 16, 16);
  if (const void *copy = nmlPacketSetAttributeData16N(palette, 66)) nmlPacketDirectData(copy, 66);
}

void nmlPacketMakeCircleTexture(const NmlLayout *l, const sCamera *cam) {
  const f32 y = (l->shadow_height_on ? l->shadow_height : l->place.m[3][1]) + 0.005f;
  const f32 r = l->depth_radius * circleRadiusScale;
  const f32 corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  nml_cur_camera(cam);
  const u32 base = (u32)sRender.tex_page * zgs::PAGE_BLOCKS;
  nmlPacketGsInit();
  nml_gs_pair(zgs::TEXFLUSH, 0);
  nml_gs_pair(zgs::TEX0_1, zgs::tex0(base, 1, 0x13, 6, 6, 1, 0, base + 128, 0, 1));
  nml_gs_pair(zgs::TEX1_1, 0x60);
  nml_gs_pair(zgs::TEST_1, 0x71001);
  nml_gs_pair(zgs::CLAMP_1, 0);
  nml_gs_pair(zgs::ALPHA_1, 0x89);
  nml_gs_pair(zgs::PRIM, 0x54);
  bool outside = false;
  for (int k = 0; k < 4; ++k) {
    const ZglVector p = {l->position.x + corner[k][0] * r, y, l->position.z + corner[k][1] * r, 1.0f};
    ZglVector c;
    _CurApplyMatrix(&c, &p);
    s32 out[4];
    outside = outside || _CurRotTransPersClip(out, &p) != 0;
    const f32 q = c.w != 0.0f ? 1.0f / c.w : 3.4028235e38f;
    const f32 s = corner[k][0] > 0 ? 1.0f : 0.0f, t = corner[k][1] > 0 ? 1.0f : 0.0f;
    nml_gs_pair(zgs::RGBAQ, zgs::rgbaq(0x80808080u, q));
    nml_gs_pair(0x02, (u64)pc_f32_bits(s * q) | (u64)pc_f32_bits(t * q) << 32);
    nml_gs_pair(outside ? 0x0Cu : 0x04u,
                (u64)((u32)out[0] & 0xFFFF) | (u64)((u32)out[1] & 0xFFFF) << 16 | (u64)((u32)out[2] & 0xFFFFFF) << 32);
  }
  nmlPacketAddGsFlushWide();
}

}  // extern "C"
