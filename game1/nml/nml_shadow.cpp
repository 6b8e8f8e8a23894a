// Model shadows and projected textures: completing a projection record, the
// entry's set-ups of the four shadows, the circle texture and its palette,
// and the passes of the flush with their receivers.
#include <cmath>
#include <cstring>

#include "common/screen/circle_shadow.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/nml/model_filter.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/nml/nml_transform.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

namespace {

// CLAMP: wrap modes in bits 0-1 (u) and 2-3 (v), then the u and v ranges.
constexpr u32 CLAMP_REGION = 2, CLAMP_REPEAT = 3;
u64 clamp_reg(u32 wms, u32 wmt, u32 minu, u32 maxu, u32 minv, u32 maxv) {
  return (u64)wms | (u64)wmt << 2 | (u64)(minu & 0x3FF) << 4 | (u64)(maxu & 0x3FF) << 14 | (u64)(minv & 0x3FF) << 24 |
         (u64)(maxv & 0x3FF) << 34;
}

// Block k of a group in the pass direction, with its layout copy.
const LexPart *group_block(const NmlGroup &g, s32 direction, s32 k, NmlLayout **layout) {
  // With first 10 and count 3, a negative direction gives 12, 11, 10 for k = 0, 1, 2. Null tells
  // the caller to skip that k and go on, not to stop.
  const s32 i = direction >= 0 ? g.first + k : g.first + g.count - 1 - k;
  if (i < 1 || i >= NML_BLOCKS || nml::s_aBlockLayout[i] >= nml::s_nModel || !nml::s_apBlock[i]) return nullptr;
  *layout = nml::s_apModelLayout[nml::s_aBlockLayout[i]];
  return *layout ? nml::s_apBlock[i] : nullptr;
}

// A GS image transfer into GS memory at `block`, copied into the packet.
void transfer_head(u32 block, u32 psm, u32 w, u32 h) {
  // The DIRECT count of 5 covers the A+D tag and its four registers. The array lives on the stack
  // and a REF would outlast it, so it is copied into the packet. The image data must be appended
  // right after.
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

// Derives the matrices, TEX0, CLAMP and uv values of a record whose projector, region, scales, psm
// and colours are already filled in. The result is written to the caller's record and then copied
// to the shared s_inProReal, and the entry is flagged as projected.
extern "C" void nmlModelSetProreal(NmlProReal *q) {
  // The scale is the region's size in world units. For the circle, 64 / 64 * (1 / k) undoes the 64
  // * k pixels a unit that circle_setup draws with.
  const f32 x = (f32)q->region[0], y = (f32)q->region[1], w = (f32)q->region[2], h = (f32)q->region[3];
  // Projector space scaled to texels of the region, then inverted.
  const ZglVector scale = {w / 64.0f * q->u_scale, h / 64.0f * q->v_scale, 1.0f, 1.0f};
  ZglMatrix p;
  zglMatrixScale(&p, &q->projector, &scale);
  const ZglVector far = {0.0f, 0.0f, 1000.0f, 1.0f};
  zglVectorMulMat(&q->far_point, &p, &far);
  // The far point contains the projector's translation, so subtracting row 3 leaves 1000 times its
  // scaled z axis, which is then normalised.
  ZglVector dir = {q->far_point.x - p.m[3][0], q->far_point.y - p.m[3][1], q->far_point.z - p.m[3][2], 0.0f};
  zglVectorNormal(&q->direction, &dir);
  zglMatrixInverse(&q->inverse_scaled, &p);

  f32 size = 1024.0f;
  // A page is 32 blocks, so page 10 becomes block 320.
  const u32 base = (u32)(u16)q->tex_base << 5;
  if (q->psm == 19 || q->psm == 20) {
    const u32 lo = base + (q->psm == 19 ? 0x69340000u : 0x69440000u);
    // The palette's block address starts at bit 5 of the upper word. With base 320 and an offset
    // of 128 it is 448, and the palette must have been uploaded to that block.
    const u32 hi = ((base + (u32)q->palette_offset) << 5) + 0x20000006u;
    q->tex0 = (u64)hi << 32 | lo;
  } else if (q->psm == 0) {
    q->tex0 = (u64)0x20000006u << 32 | (base + 0x64020000u);
    // The divisor for u is the texture width that TEX0 declares, 1024 for the indexed formats and
    // 512 here. Any other psm leaves tex0 as the caller set it.
    size = 512.0f;
  }
  const u32 rx = (u32)q->region[0], ry = (u32)q->region[1], rw = (u32)q->region[2], rh = (u32)q->region[3];
  // A flipped axis uses region repeat, where the GS takes the first field as a mask and the second
  // as bits to set. For x = 0 and width 256 that is (u & 255) | 0, which needs a power-of-two
  // width and an aligned start.
  const u32 u0 = q->u_flip ? rx + rw - 1 : rx, u1 = q->u_flip ? rx : rx + rw - 1;
  const u32 v0 = q->v_flip ? ry + rh - 1 : ry, v1 = q->v_flip ? ry : ry + rh - 1;
  q->clamp =
      clamp_reg(q->u_flip ? CLAMP_REPEAT : CLAMP_REGION, q->v_flip ? CLAMP_REPEAT : CLAMP_REGION, u0, u1, v0, v1);

  const f32 ustep = w / size, vstep = -h / 512.0f;
  // The offsets are the region's centre and the steps its full extent. A 256 x 224 region at 0,0
  // with psm 0 gives 0.25 and 0.5 for u, 0.21875 and -0.4375 for v, so v runs the other way.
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
  // Copied last so that the shared record holds every derived field. complete() relies on this and
  // edits the copy afterwards.
  nml::s_inProReal = *q;
}

extern "C" {
alignas(16) u128 s_aCircleShadow[2 + NML_CIRCLE_TEXELS / 16];
alignas(16) u128 pc_circleShadowClutBlock[2 + 64];
}

namespace {

constexpr f32 circleRadiusScale = 0.4f;

// The drop shadow: the model flattened onto height h + 0.005, slid along
// the light by its height above h.
void drop_setup(NmlLayout &l) {
  f32 sx, sz;
  // A shadow vector set for the entry takes precedence over its light.
  if (nml::s_nShadowVec) {
    sx = nml::s_inShadowVec.x, sz = nml::s_inShadowVec.z;
  } else {
    // The first light's direction: column 0 of the light matrix.
    sx = l.light_direction.m[0][0], sz = l.light_direction.m[2][0];
  }
  const f32 h = l.shadow_height_on ? l.shadow_height : l.place.m[3][1];
  zglMatrixUnit(&l.shadow);
  // A point at height y moves by (h - y) * sx / 1.5 in x and likewise in z, as under a light with
  // a fixed rise of 1.5. With h = 0, sx = 0.6 and y = 3 the shift is -1.2, and a point at height h
  // stays where it is.
  l.shadow.m[1][0] = -sx / 1.5f;
  l.shadow.m[1][1] = 0.0f;
  l.shadow.m[1][2] = -sz / 1.5f;
  l.shadow.m[3][0] = h * sx / 1.5f;
  // The small lift keeps the flattened model out of the plane of a floor that lies at h.
  l.shadow.m[3][1] = h + 0.005f;
  l.shadow.m[3][2] = h * sz / 1.5f;
}

constexpr f32 HALF_PI = 1.5707964f;
constexpr f32 textureTransparencyMin = 0.001f;
constexpr f32 circleViewLimitMin = 0.001f;

// m := m x S(sx, sy, sz), then translated by (tx, ty, 0) after it.
void scale_then_move(ZglMatrix &m, f32 sx, f32 sy, f32 sz, f32 tx, f32 ty) {
  for (auto &row : m.m) row[0] *= sx, row[1] *= sy, row[2] *= sz;
  // Only row 3 takes the move, which is right for a matrix whose fourth column is 0, 0, 0, 1, as
  // the inverted projectors here have.
  m.m[3][0] += tx * m.m[3][3];
  m.m[3][1] += ty * m.m[3][3];
}

// Completes the entry's record and keeps it for the copy, without turning
// the entry into a projected one.
NmlProReal &complete(NmlProReal &q) {
  // This call sets NML_F_PROJECTION and fills the shared copy. The flag is then taken off again,
  // so the entry casts a shadow without being drawn as projected itself.
  nmlModelSetProreal(&q);
  NmlProReal &r = nml::s_inProReal;
  r.in_use = 1;
  r.direction.x = -r.direction.x, r.direction.y = -r.direction.y, r.direction.z = -r.direction.z;
  // Row 0 was copied before the direction was turned round, so it has to be written again.
  memcpy(r.light.m[0], &r.direction, 16);
  nml::s_inLayout.flags &= ~NML_F_PROJECTION;
  return r;
}

// Sets the inputs nmlModelSetProreal reads, apart from the projector, so it must run before
// complete(). The alpha value makes the GS multiply the frame's colour by source alpha / 128: 128
// leaves a pixel alone and less darkens it.
void record_common(NmlProReal &q, s32 w, s32 h, s16 psm, s32 palette, f32 uv_scale) {
  q.alpha = 0x89;
  q.region[0] = q.region[1] = 0;
  q.region[2] = w, q.region[3] = h;
  q.psm = psm;
  q.tex_base = (s16)sRender.tex_page;
  q.palette_offset = palette;
  q.u_scale = q.v_scale = uv_scale;
  q.unlit_colour = {0, 0, 0, 1};
  q.colour_white = {1, 1, 1, 1};
  q.texture = nullptr;
}

void circle_setup(NmlLayout &l) {
  const f32 radius = l.position.w;
  // Written as a negation so that a NaN is refused along with zero and negative sizes, before the
  // division below.
  if (!(radius > 0.0f)) {
    l.flags &= ~NML_F_CIRCLE;  // a model without size casts no circle
    return;
  }
  const f32 k = 1.0f / (0.9f * radius);
  alignas(16) NmlProReal q = {};
  zglMatrixUnit(&q.projector);
  // The projector sits one unit above the model's centre and is turned a quarter circle about x to
  // look along the vertical.
  q.projector.m[3][0] = l.position.x, q.projector.m[3][1] = l.position.y + 1.0f, q.projector.m[3][2] = l.position.z;
  zglMatrixRotX(&q.projector, &q.projector, HALF_PI);
  zglMatrixInverse(&l.shadow, &q.projector);
  // For a width of 640 the x centre is 2048 - 288 = 1760. That is 32 pixels in from 2048 - 320, so
  // the 64 pixel picture lies against the left edge of a screen centred on 2048.
  scale_then_move(l.shadow, 64.0f * k, -64.0f * k, 8000.0f, 2048.0f - ((f32)sRender.width - 64.0f) / 2.0f,
                  2048.0f - ((f32)sRender.height - 64.0f) / 2.0f);
  record_common(q, 64, 64, 19, 128, 1.0f / k);
  NmlProReal &r = complete(q);
  r.light.m[0][0] = 0.0f, r.light.m[1][0] = 1.0f, r.light.m[2][0] = 0.0f;
  const ZglVector &p = l.position;
  const f32 half = l.texmap_value * 0.8f / k;
  f32 bottom = p.y - (l.texmap_value * radius + 0.5f);
  // With centre height 1, radius 1 and texmap_value 1 the bottom is -0.5. A model placed at -2
  // lowers it to -2.5, so the box still reaches the ground under the model.
  if (l.place.m[3][1] < bottom) bottom = l.place.m[3][1] - 0.5f;
  r.position = p;
  r.box_min = {p.x - half, bottom, p.z - half, radius};
  r.box_max = {p.x + half, p.y, p.z + half, radius};
}

void texture_setup(NmlLayout &l) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(l.window);
  const f32 place_y = l.place.m[3][1];
  // The shadow is dropped only when both the centre and the placement are more than 5 units above
  // the camera, or when the window has no camera.
  if (!cam || !(l.position.y <= cam->position.y + 5.0f || place_y <= cam->position.y + 5.0f)) {
    l.flags &= ~NML_F_TEXMAP;
    return;
  }
  const f32 radius = l.position.w;
  const ZglVector pos = {l.position.x, l.position.y - 0.2f, l.position.z, radius};
  // The factor is at most 1 and shrinks the picture for large models or a centre far from the
  // placement. A radius of 1.936 gives 0.5, so 64 pixels a unit instead of 128.
  const f32 s = 0.968f / fmaxf(0.968f, fmaxf(radius, fabsf(pos.y - place_y)));
  const f32 lx = nml::s_nShadowVec ? nml::s_inShadowVec.x : l.light_direction.m[0][0];
  const f32 lz = nml::s_nShadowVec ? nml::s_inShadowVec.z : l.light_direction.m[2][0];
  const f32 horizontal = sqrtf(lx * lx + lz * lz);
  const f32 yaw = zglAtan2(lx, -lz), pitch = zglAtan2(1.5f, horizontal);
  const f32 ll = sqrtf(lx * lx + 1.5f * 1.5f + lz * lz);
  alignas(16) NmlProReal q = {};
  zglMatrixUnit(&q.projector);
  // The projector stands 3 units from the model along the normalised light, whose vertical part is
  // the same 1.5 that drop_setup uses.
  q.projector.m[3][0] = pos.x + lx / ll * 3.0f;
  q.projector.m[3][1] = pos.y + 1.5f / ll * 3.0f;
  q.projector.m[3][2] = pos.z + lz / ll * 3.0f;
  zglMatrixRotY(&q.projector, &q.projector, -yaw);
  zglMatrixRotX(&q.projector, &q.projector, pitch);
  zglMatrixRotZ(&q.projector, &q.projector, HALF_PI);
  zglMatrixInverse(&l.shadow, &q.projector);
  scale_then_move(l.shadow, 128.0f * s, -128.0f * s, 8000.0f, 2045.5f - ((f32)sRender.width - 256.0f) / 2.0f,
                  2046.0f - ((f32)sRender.height - 224.0f) / 2.0f);
  // The region's 256 texels at 128 * s pixels a unit span 2 / s units, and this scale makes
  // nmlModelSetProreal arrive at the same figure.
  record_common(q, 256, 224, 0, 0, 64.0f / (128.0f * s));
  NmlProReal &r = complete(q);
  r.position = pos;
  const f32 hx = l.texmap_value * 0.8f, hy = l.texmap_value * radius;
  r.box_min = {pos.x - hx, pos.y - hy, pos.z - hx, radius};
  r.box_max = {pos.x + hx, pos.y + hy, pos.z + hx, radius};
  // Stretched toward the side the shadow falls.
  if (horizontal > 0.0f) {
    // With lx = 0.6, lz = 0.8 and s = 0.5 this gives dx = -1.2 and dz = -1.6, so both minimum
    // sides move outward. The test above avoids dividing by zero under a vertical light.
    const f32 dx = -lx / horizontal / s, dz = -lz / horizontal / s;
    (dx > 0.0f ? r.box_max.x : r.box_min.x) += dx;
    (dz > 0.0f ? r.box_max.z : r.box_min.z) += dz;
  }
  if (r.box_min.y > place_y) r.box_min.y = place_y - 0.5f;
  if ((l.texmap_mode & 0x40000) && r.box_min.y > 0.0f) r.box_min.y = -0.2f;
}

// Whether a block of a receiving group takes the caster's projection.
bool receives(const NmlLayout &caster, const NmlProReal &q, const NmlLayout &l, const LexPart &part, bool map) {
  // Groups other than the map were already tested as a whole by nmlModelRenderProreal.
  if (!map) return true;
  // A caster that lists its receiving parts bypasses the box: only those ids take the shadow,
  // wherever they are.
  if (caster.map_shadow_count > 0) {
    for (s32 i = 0; i < caster.map_shadow_count && i < NML_MAP_SHADOW_PARTS; ++i)
      if (caster.map_shadow_parts[i] == part.id) return true;
    return false;
  }
  const LexModel *m = l.model;
  // The centre is offset by the placement's translation alone, without its rotation. Without a
  // model the placement itself is tested.
  const ZglVector b = {l.place.m[3][0] + (m ? m->centre[0] : 0.0f), l.place.m[3][1] + (m ? m->centre[1] : 0.0f),
                       l.place.m[3][2] + (m ? m->centre[2] : 0.0f), 1.0f};
  return b.x >= q.box_min.x && b.x <= q.box_max.x && b.y >= q.box_min.y && b.y <= q.box_max.y &&
         b.z >= q.box_min.z && b.z <= q.box_max.z;
}

}  // namespace

void nml_circle_build(void) {
  circle_shadow_image(s_aCircleShadow, 14.0f);
  circle_shadow_clut(pc_circleShadowClutBlock);
  // The palette block must exist first, since this rewrites the entries inside it.
  set_circle_shadow_ratio(30);
}

extern "C" void set_circle_shadow_ratio(s32 ratio) {
  u32 *clut = circle_shadow_clut_entries(pc_circleShadowClutBlock);
  for (u32 i = 0; i < 16; ++i) {
    // Entry i loses i * ratio / 16 from 128, so a larger ratio makes a darker shadow. With 30,
    // entry 0 stays 128 and entry 15 is 128 - 28.125, cut to 99, about 77 percent brightness. A
    // ratio of 200 would give -59 there and is held at 0.
    s32 a = (s32)(128.0f - (f32)i * (f32)ratio / 16.0f);
    a = a < 0 ? 0 : (a > 255 ? 255 : a);
    clut[circle_shadow_clut_slot(i)] = (u32)a << 24;
  }
}

// Works on the shared incoming layout, so its placement, position, light and shadow settings must
// be filled in first. One shadow is set up per entry, with drop before circle before texture, and
// the last two may clear their own flag.
void nml_shadow_entry_setup(void) {
  NmlLayout &l = nml::s_inLayout;
  if (l.flags & NML_F_DROP)
    drop_setup(l);
  else if (l.flags & NML_F_CIRCLE)
    circle_setup(l);
  else if (l.flags & NML_F_TEXMAP)
    texture_setup(l);
}

extern "C" {

s32 nmlModelRenderDrop(NmlGroup *g, s32 direction, const sCamera *cam, s32 window) {
  if (!g || !cam) return 0;
  // The alpha bits must be 0 before the pass. FBA then sets the bit of each pixel drawn, and that
  // is what makes the test below reject a second triangle there.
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
    // The flag marks the layout for the builder calls of this pass only. It comes off before the
    // full packet is reported, so an early return does not leave it set.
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

// Draws the model into the texture page and then projects that picture onto the receivers. The
// picture must be finished before nmlModelRenderProreal samples it.
s32 nmlModelRenderTexture(NmlGroup *g, s32 direction, s32 window) {
  if (!g || !g->layout || !(g->layout->texture_visibility > textureTransparencyMin)) return 0;
  const sCamera *cam = zglStudioSelectGetActiveCamera(window);
  if (!cam) return 0;
  const u32 tex = sRender.tex_page;
  nmlPacketGsInit();
  // Drawing is redirected to the texture page here. nmlModelRenderProreal points FRAME at the
  // display buffer itself for each group that receives.
  nmlPacketAddGsFrame(tex, 0);
  nmlPacketAddGsZbuf(1);
  nmlPacketAddGsFBA(0);
  nmlPacketAddGsFlush();
  nmlFilterSetTexClear();
  nmlPacketGsInit();
  nmlPacketAddGsPixeltest(0x31001);
  nmlPacketAddGsScissor(zgs::scissor(0, 511, 0, 223));
  nmlPacketAddGsFlush();
  nmlPacketAddGifTagStandard(0, 0);
  NmlLayout *first = nullptr;
  for (s32 k = 0; k < g->count; ++k) {
    NmlLayout *l = nullptr;
    const LexPart *part = group_block(*g, direction, k, &l);
    if (!part || (l->flags & NML_F_FACE)) continue;
    l->flags |= NML_F_TEXMAP_PASS;
    nmlPacketAddTransMicrocode(part, l);
    nmlPacketAddBlockMaterial(part, l, 0, window);
    const s32 full = nmlPacketAddParts(part, l, cam);
    if (!full) nmlPacketAddExecProg(part, l, 0, 0);
    l->flags &= ~NML_F_TEXMAP_PASS;
    if (full) return 1;
    // The first block drawn supplies the layout, and so the projection record, for the whole
    // group.
    if (!first) first = l;
  }
  if (first) nmlFilterSetTexFillDraw(tex, first);
  nmlPacketGsInit();
  // The receivers are drawn on the full screen, so the 512 x 224 limit must be lifted before the
  // projection.
  nmlPacketAddGsScissor(zgs::scissor(0, sRender.width - 1u, 0, sRender.height - 1u));
  nmlPacketAddGsFlush();
  return first ? nmlModelRenderProreal(first, window) : 0;
}

s32 nmlModelRenderCircle(NmlGroup *g, s32 direction, s32 window) {
  if (!g || !g->layout || !(g->layout->texture_visibility > circleViewLimitMin)) return 0;
  NmlLayout *caster = nullptr;
  for (s32 k = 0; k < g->count && !caster; ++k) {
    NmlLayout *l = nullptr;
    // Only a layout is needed, since the picture is the prebuilt circle and not the model. A group
    // made up solely of face blocks casts nothing.
    if (group_block(*g, direction, k, &l) && !(l->flags & NML_F_FACE)) caster = l;
  }
  if (!caster) return 0;
  // A reflection level of 60 at transparency 0.5 gives a ratio of 30, so the circle fades with its
  // model.
  set_circle_shadow_ratio((s32)((f32)caster->reflection_level * caster->transparency));
  nmlPacketSendCircleTexture(s_aCircleShadow, pc_circleShadowClutBlock);
  return nmlModelRenderProreal(caster, window);
}

// Draws the receiving groups a second time with the caster's projection as their texture. Only the
// non-alpha groups are searched, and the caster's own group is passed over. Returns 1 as soon as
// the packet is full, leaving the remaining receivers undone.
s32 nmlModelRenderProreal(NmlLayout *caster, s32 window) {
  const NmlProReal *q = caster ? caster->projection : nullptr;
  const sCamera *cam = zglStudioSelectGetActiveCamera(window);
  if (!q || !cam) return 0;
  for (s32 gi = 0; gi < nml::s_nNonAlphaGroup; ++gi) {
    const NmlGroup &g = nml::s_aNonAlphaGroup[gi];
    const NmlLayout *gl = g.layout;
    if (!gl || gl == caster || g.count <= 0) continue;
    const bool map = gl->flags & NML_F_MAP;
    // Bit 0 of the mode allows map groups as receivers and bit 1 all others.
    if (!(caster->texmap_mode & (map ? 0x1 : 0x2))) continue;
    if (!map) {
      const ZglVector &p = gl->position;
      if (p.x < q->box_min.x || p.x > q->box_max.x || p.z < q->box_min.z || p.z > q->box_max.z) continue;
      // Keeps receivers on one side of the caster. With the caster at the origin and direction.x =
      // 0.5, a model at x = 2 gives -1 and is skipped, while one at x = -2 gives 1 and is drawn.
      const f32 dx = q->position.x - p.x, dz = q->position.z - p.z;
      if (dx * q->direction.x + dz * q->direction.z < 0.0f) continue;
    }
    // Must come before the state list, because its result picks the pixel test. The two values
    // differ in bits 14 and 15: 0x5D001 also demands that the frame's alpha bit be 1.
    const s32 crossing = nmlFilterSetVolumeCubeRender(&q->box_min, &q->box_max);
    nmlPacketGsInit();
    // The texture page may just have been rewritten, so the GS must drop the texels it has cached.
    nml_gs_pair(zgs::TEXFLUSH, 0);
    nmlPacketAddGsZbuf(1);
    nmlPacketAddGsFrame(sRender.disp_next, 0);
    nmlPacketAddGsPixeltest((crossing || (caster->texmap_mode & 0x40000)) ? 0x51001 : 0x5D001);
    nmlPacketAddGsAlpha(q->alpha);
    nmlPacketAddGsFlush();
    nmlPacketAddGifTagStandard(1, 1);
    for (s32 k = 0; k < g.count; ++k) {
      NmlLayout *l = nullptr;
      const LexPart *part = group_block(g, 1, k, &l);
      if (!part || (l->flags & NML_F_FACE) || !receives(*caster, *q, *l, *part, map)) continue;
      // The receiver's layout is borrowed for this draw. Flags and projection are put back before
      // the full check, so the early return leaves it as it was.
      const u32 flags = l->flags;
      NmlProReal *const saved = l->projection2;
      l->flags |= NML_F_PROJECTION;
      l->projection2 = (NmlProReal *)q;
      nmlPacketAddTransMicrocode(part, l);
      s32 full = nmlPacketAddTexture(l);
      if (!full) {
        nmlPacketAddTextureParam(part, l);
        nmlPacketAddBlockMaterial(part, l, 0, window);
        full = nmlPacketAddParts(part, l, cam);
      }
      if (!full) nmlPacketAddExecProg(part, l, 1, 0);
      l->flags = flags;
      l->projection2 = saved;
      if (full) return 1;
    }
  }
  return 0;
}

s32 nmlModelRenderDropCircle(NmlGroup *g, s32 direction, const sCamera *cam) {
  if (!g || !cam) return 0;
  NmlLayout *l = nullptr;
  for (s32 k = 0; k < g->count; ++k) {
    NmlLayout *at = nullptr;
    if (!group_block(*g, direction, k, &at)) continue;
    // The last valid block is kept even if it is a face block, so a group with nothing else still
    // gets its circle. nmlModelRenderCircle gives up in that case.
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
  // Draws already queued may still sample the page that is about to be overwritten.
  nmlPacketAddWaitMicrocode();
  transfer_head(base, 0x13, 64, 64);
  nmlPacketDirectData(texture, 2 + NML_CIRCLE_TEXELS / 16);
  transfer_head(base + 128, 0x00, 16, 16);
  // The palette is copied because set_circle_shadow_ratio rewrites it for the next caster before
  // this packet is sent. The texture above does not change between casters and is referenced in
  // place.
  if (const void *copy = nmlPacketSetAttributeData16N(palette, 66)) nmlPacketDirectData(copy, 66);
}

void nmlPacketMakeCircleTexture(const NmlLayout *l, const sCamera *cam) {
  const f32 y = (l->shadow_height_on ? l->shadow_height : l->place.m[3][1]) + 0.005f;
  // A depth radius of 2 gives 0.8, so the square spans 1.6 units on the ground around the model.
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
  // A textured, blended triangle strip: the corner table's zigzag order makes its four points a
  // square.
  nml_gs_pair(zgs::PRIM, 0x54);
  bool outside = false;
  for (int k = 0; k < 4; ++k) {
    const ZglVector p = {l->position.x + corner[k][0] * r, y, l->position.z + corner[k][1] * r, 1.0f};
    ZglVector c;
    _CurApplyMatrix(&c, &p);
    s32 out[4];
    outside = outside || _CurRotTransPersClip(out, &p) != 0;
    // The GS divides s and t by q for each pixel, so both are multiplied by 1 / w here to keep the
    // circle right in perspective. A w of zero takes the largest float instead of dividing.
    const f32 q = c.w != 0.0f ? 1.0f / c.w : 3.4028235e38f;
    const f32 s = corner[k][0] > 0 ? 1.0f : 0.0f, t = corner[k][1] > 0 ? 1.0f : 0.0f;
    nml_gs_pair(zgs::RGBAQ, zgs::rgbaq(0x80808080u, q));
    nml_gs_pair(0x02, (u64)pc_f32_bits(s * q) | (u64)pc_f32_bits(t * q) << 32);
    nml_gs_pair(outside ? 0x0Cu : 0x04u,
                (u64)((u32)out[0] & 0xFFFF) | (u64)((u32)out[1] & 0xFFFF) << 16 | (u64)((u32)out[2] & 0xFFFFFF) << 32);
  }
  // The 7 state pairs and 3 for each of 4 corners make 19, which would fit at 981 too. The wide
  // flush leaves the constants there alone and overwrites matrices instead.
  nmlPacketAddGsFlushWide();
}

}  // extern "C"
