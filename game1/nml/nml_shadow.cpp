// Projected textures: completing a projection record for the next entry.
// The shadow set-ups of an entry and the shadow passes of the flush are a
// least form until they land: no shadow is drawn.
#include <cstring>

#include "game1/nml/nml_internal.h"
#include "platform/core/log.h"

namespace {

// CLAMP: wrap modes in bits 0-1 (u) and 2-3 (v), then the u and v ranges.
constexpr u32 CLAMP_REGION = 2, CLAMP_REPEAT = 3;
u64 clamp_reg(u32 wms, u32 wmt, u32 minu, u32 maxu, u32 minv, u32 maxv) {
  return (u64)wms | (u64)wmt << 2 | (u64)(minu & 0x3FF) << 4 | (u64)(maxu & 0x3FF) << 14 | (u64)(minv & 0x3FF) << 24 |
         (u64)(maxv & 0x3FF) << 34;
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

void nml_shadow_entry_setup(void) { PC_STUB("nml", "shadow set-up of an entry"); }

extern "C" {

s32 nmlModelRenderDrop(NmlGroup *, s32, const sCamera *, s32) {
  PC_STUB("nml", "nmlModelRenderDrop");
  return 0;
}

s32 nmlModelRenderTexture(NmlGroup *, s32, s32) {
  PC_STUB("nml", "nmlModelRenderTexture");
  return 0;
}

s32 nmlModelRenderCircle(NmlGroup *, s32, s32) {
  PC_STUB("nml", "nmlModelRenderCircle");
  return 0;
}

s32 nmlModelRenderDropCircle(NmlGroup *, s32, const sCamera *) {
  PC_STUB("nml", "nmlModelRenderDropCircle");
  return 0;
}

}  // extern "C"
