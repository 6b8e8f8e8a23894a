// Particle drawing. Each quad is transformed, clipped and projected on its
// own straight into the scratch packet: a quad with a corner outside the
// clip volume is not kept, so the next one is written over it; the packet
// is sent every 64 quads and at the end of a line.
#include "game1/effect/sef_draw_particle.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

#include "game1/engine/mmath.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_draw.h"
#include "common/screen/gs_reg.h"
#include "game1/nml/nml.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

extern "C" {
// Indexed by the particle's blend, 0 to 3, and written whole to ALPHA_1.
const u64 _sefSpriteAlpha[4] = {0x44, 0x48, 0x42 | 128ull << 32, 0x6A};
// One entry fewer than for sprites, so svDrawModel must bring blend 3 into range. The upper half
// is left empty for the particle's alpha, which is ORed in there.
const u64 _sefModelAlpha[3] = {0x64, 0x68, 0x62};
}

namespace {

constexpr u32 QUAD_PRIM = 0x54;  // triangle strip, flat, textured, blended, STQ
// Pixels per unit of position and of half size in the 2D layer: position x 5 lies 50 pixels right
// of the centre, and a half width of 0.2 at scale 1 spans 20 pixels to each side.
constexpr f32 SPRITE_UNIT = 10.0f, SPRITE_SIZE = 100.0f;
constexpr s32 SCREEN_CX = 256, SCREEN_CY = 224, GS_X0 = 1792, GS_Y0 = 1824;
// The GS treats alpha 128 as 1.0, and the model tint uses the same scale.
constexpr s32 FULL_ALPHA = 128;
constexpr f32 MODEL_SORT_OFFSET = -5.0f;
constexpr s32 MODEL_RENDER_STATUS = 0x100;

// Packs GIF register descriptors four bits each, the first in the lowest bits as the GIF reads
// them: AD, AD, RGBAQ gives 0x1EE. Sixteen fit in the 64 bits.
constexpr u64 regs(std::initializer_list<u32> r) {
  u64 v = 0;
  u32 i = 0;
  for (u32 x : r) v |= (u64)x << (4 * i++);
  return v;
}
constexpr u32 AD = GIF_REG_AD, RGBAQ = GIF_REG_RGBAQ, ST = GIF_REG_ST, XYZ2 = GIF_REG_XYZ2;
// A+D TEX0, A+D ALPHA, RGBAQ, then ST, XYZ2 per corner.
constexpr u64 BILLBOARD_REGS = regs({AD, AD, RGBAQ, ST, XYZ2, ST, XYZ2, ST, XYZ2, ST, XYZ2});
// A+D TEX0, A+D ALPHA, then ST, RGBAQ, XYZ2 per corner.
constexpr u64 ORIENTED_REGS = regs({AD, AD, ST, RGBAQ, XYZ2, ST, RGBAQ, XYZ2, ST, RGBAQ, XYZ2, ST, RGBAQ, XYZ2});
// The register count must match the list above: 3 leading registers and 4 corners of 2 make 11.
// With the tag a billboard takes 12 quadwords.
constexpr u64 BILLBOARD_TAG = gif_tag_lo(1, true, GIF_FLG_PACKED, 11, true, QUAD_PRIM);
// Here 2 leading registers and 4 corners of 3 make 14, so 15 quadwords with the tag. A full batch
// of 64 such quads is 960, which fits the 1,024 of the scratchpad.
constexpr u64 ORIENTED_TAG = gif_tag_lo(1, true, GIF_FLG_PACKED, 14, true, QUAD_PRIM);

// Texture coordinates of corners 0-3.
const f32 CORNER_ST[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

struct DrawLog {
  bool untextured = false;
};
DrawLog dl;


struct Colour {
  s32 r, g, b, a;
};
Colour colour_of(const SefParticle &p) {
  return {mmath_f2i(p.drawColour[0]), mmath_f2i(p.drawColour[1]), mmath_f2i(p.drawColour[2]),
          mmath_f2i(p.drawColour[3])};
}

// The quad's texture; a quad whose image never reached GS memory is not drawn.
bool textured(const SefParticle &p) {
  if (p.tex.image) return true;
  if (!dl.untextured) {
    dl.untextured = true;
    pc_log("effect: a particle quad has no image in GS memory: not drawn");
  }
  return false;
}

// v = a.x K0 + a.y K1 + a.z K2 + K3: a corner in clip space.
ZglVector corner(const ZglMatrix &k, f32 x, f32 y, f32 z) {
  ZglVector c;
  // The x, y, z and w fields are walked as four floats in a row, so their order in ZglVector
  // matters.
  for (int i = 0; i < 4; ++i) (&c.x)[i] = x * k.m[0][i] + y * k.m[1][i] + z * k.m[2][i] + k.m[3][i];
  return c;
}

bool inside(const ZglVector &c) {
  // The bounds themselves count as inside: with w 10, an x of 10 passes and 10.1 fails.
  const f32 w = std::fabs(c.w);
  return !(w < c.x || c.x < -w || w < c.y || c.y < -w || w < c.z || c.z < -w);
}

// Rows r0-r3 each through the clip matrix.
ZglMatrix through_clip(const ZglVector (&rows)[4]) {
  // Joining placement and clip matrix once lets each of the four corners go to clip space in a
  // single step.
  ZglMatrix k;
  for (int r = 0; r < 4; ++r) MMathApplyMatrix((ZglVector *)k.m[r], &_svClipMatrix, &rows[r]);
  return k;
}

// The screen point of a clip-space corner with perspective factor q, as
// XYZ2 data.
u128 screen_xyz(const ZglVector &c, f32 q) {
  const f32 x = mmath_mul(c.x, q) * _svScreenScale.x + _svScreenOffset.x;
  const f32 y = mmath_mul(c.y, q) * _svScreenScale.y + _svScreenOffset.y;
  const f32 z = mmath_mul(c.z, q) * _svScreenScale.z + _svScreenOffset.z;
  // X and y get the four fraction bits of GS positions, z stays a plain integer. The screen offset
  // is already in GS pixels, so GS_X0 and GS_Y0 are not added here.
  return sgs_words((u32)mmath_f2i((double)x * 16.0), (u32)mmath_f2i((double)y * 16.0), (u32)mmath_f2i(z), 0);
}

// The particle rotation with its position as the translation, each row
// times a component of `size`.
ZglMatrix placed(const SefParticle &p, const ZglVector &position, const ZglVector &size) {
  ZglMatrix m = p.world;
  // The translation is written before the scaling, so size.w multiplies the position too; a w
  // other than 1 would move the quad.
  m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z, m.m[3][3] = 1.0f;
  MMathScaleMatrix(&m, &m, &size);
  return m;
}

// The quad's three leading quadwords: its tag, TEX0 and ALPHA.
void head(u128 *q, const SefParticle &p, u64 tag, u64 regs) {
  q[0] = sgs_quad(tag, regs);
  q[1] = sgs_quad(p.tex.tex0, zgs::TEX0_1);
  // The mask keeps the index within the four table entries.
  q[2] = sgs_quad(_sefSpriteAlpha[p.blend & 3], zgs::ALPHA_1);
}

// Counts a quad down; the packet goes at 0.
void count_down(s32 &left) {
  if (--left > 0) return;
  // The send also rewinds the packet, so the next quad is written from the start again.
  SGsSendPacket(&_packet);
  left = SEF_QUADS_PER_SEND;
}

void draw_quad(const SefParticle &p, const ZglVector &position, const ZglVector &size, u16 plane, s32 &left) {
  // A plane flag selects a quad lying in the particle's own axes; no flag gives one that faces the
  // camera. Only kept quads are counted, since a refused one leaves nothing in the packet.
  const s32 kept = plane ? sefDrawParticle2(&p, &position, &size, plane, &_packet)
                         : sefDrawParticle(&p, &position, &size, &_packet);
  if (kept) count_down(left);
}

}  // namespace

extern "C" {

void sefDrawParticleList(SefEmitter *line) {
  if (!line) return;
  const bool is2d = sef_line_is_2d(*line);
  // Each line belongs either to the 2D pass or to the other two. A 2D line met too early is
  // counted, which is what later lets svDrawScheduler2D run; a 3D line met in the 2D pass is
  // passed over.
  if ((_draw3D == SEF_PASS_2D) != is2d) {
    if (is2d) sef_count_line(true);
    return;
  }
  sef_count_line(false);
  const u16 plane = sef_line_plane_flags(*line);
  SGsInitGifPacket(&_packet);
  s32 left = SEF_QUADS_PER_SEND;
  for (s16 index : line->list) {
    const SefParticle *p = index < 0 ? nullptr : sevGetPtAllocator(index);
    if (!p || mmath_f2i(p->drawColour[3]) == 0) continue;
    const s16 kind = p->tex.kind;
    if (_draw3D == SEF_PASS_2D) {
      if (kind == SEF_DRAW_QUAD && sefDrawParticle2D(p, &_packet)) count_down(left);
    } else if (_draw3D == SEF_PASS_3D) {
      if (kind == SEF_DRAW_MODEL) {
        const ZglMatrix m = placed(*p, p->position, p->drawScale);
        svDrawModel(p, &m);
      }
    } else if (kind == SEF_DRAW_QUAD) {
      draw_quad(*p, p->position, p->drawScale, plane, left);
    }
  }
  // Sends the last, partly filled batch, so the packet is empty when the next effect's depth test
  // is written.
  SGsSendPacket(&_packet);
}

// Draws a line inside a moving frame: the caller's frame for all particles or, with own matrices,
// one built from each particle's parent matrix.
void sefDrawParticleListCf(SefEmitter *line, const SefDrawPrm *prm, const EffectScheduler *s, s32 ownMatrices) {
  if (!line || !prm || !s) return;
  const bool follow = ownMatrices || (s->flags & SEF_F_OWN_MATRIX);
  SGsInitGifPacket(&_packet);
  s32 left = SEF_QUADS_PER_SEND;
  for (s16 index : line->list) {
    const SefParticle *p = index < 0 ? nullptr : sevGetPtAllocator(index);
    if (!p) continue;
    // Copied for each particle, because the own-matrix case replaces both values.
    ZglMatrix frame = prm->frame;
    f32 scale = prm->scale;
    if (follow) {
      MMathMulMatrix(&frame, &s->world, &p->parent);
      scale = s->scale.x;  // the draw scale carries the particle's own
    }
    if (_draw3D == SEF_PASS_3D) {
      if (p->tex.kind != SEF_DRAW_MODEL) continue;
      ZglMatrix r = p->world, m;
      // The position is taken out of the rotation because the translation below applies it through
      // the frame; left in, it would count twice.
      r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f, r.m[3][3] = 1.0f;
      MMathTranslateMatrix(&m, &frame, &p->position);
      MMathMulMatrix(&m, &m, &r);
      // Scaling comes last so that it acts along the model's own axes and leaves its position
      // alone.
      MMathScaleMatrix(&m, &m, &p->drawScale);
      svDrawModel(p, &m);
      continue;
    }
    if (p->tex.kind != SEF_DRAW_QUAD || mmath_f2i(p->drawColour[3]) <= 0) continue;
    ZglVector at;
    MMathApplyMatrix(&at, &frame, &p->position);
    // Only the position went through the frame, so the quad's size must take the scale here. W
    // stays as it is, since it multiplies the position in the drawers.
    const ZglVector size = {p->drawScale.x * scale, p->drawScale.y * scale, p->drawScale.z * scale, p->drawScale.w};
    draw_quad(*p, at, size, prm->plane, left);
  }
  SGsSendPacket(&_packet);
}

s32 sefDrawParticle(const SefParticle *p, const ZglVector *position, const ZglVector *size, SGsPacket *packet) {
  // The quad is written through a bare pointer, so the room for all of it is checked beforehand.
  if (!textured(*p) || !sgs_room(packet, SEF_BILLBOARD_QWC)) return 0;
  // The first two rows are the camera's right and up axes from the inverse view, turned by the
  // particle's z angle: at angle 0 they are the axes themselves, at 90 degrees row 0 is the old
  // row 1.
  const f32 c = std::cos(p->angles.z), s = std::sin(p->angles.z);
  const f32(&b)[4][4] = _invView.m;
  ZglVector rows[4];
  for (int i = 0; i < 3; ++i) {
    (&rows[0].x)[i] = c * b[0][i] + s * b[1][i];
    (&rows[1].x)[i] = c * b[1][i] - s * b[0][i];
    (&rows[2].x)[i] = b[2][i];
  }
  rows[0].w = rows[1].w = rows[2].w = 0.0f;
  rows[3] = {position->x, position->y, position->z, 1.0f};
  for (int i = 0; i < 4; ++i) {
    const f32 k = (&size->x)[i];
    rows[i] = {rows[i].x * k, rows[i].y * k, rows[i].z * k, rows[i].w * k};
  }
  const ZglMatrix k = through_clip(rows);
  // Here tex.u and tex.v are half the width and height around the offset, not texture coordinates;
  // those come from CORNER_ST.
  const f32 ox = p->offset.x, oy = p->offset.y, oz = p->offset.z, hw = p->tex.u, hh = p->tex.v;
  const ZglVector v[4] = {corner(k, ox - hw, oy + hh, oz), corner(k, ox + hw, oy + hh, oz),
                          corner(k, ox - hw, oy - hh, oz), corner(k, ox + hw, oy - hh, oz)};
  for (const ZglVector &x : v)
    if (!inside(x)) return 0;
  // The quad is parallel to the view plane, so its corners share one depth and one factor serves
  // all four. The texture coordinates can then keep a q of 1.
  const f32 q = mmath_recip(v[0].w);
  u128 *out = packet->buffer + packet->count;
  head(out, *p, BILLBOARD_TAG, BILLBOARD_REGS);
  const Colour col = colour_of(*p);
  out[3] = sgs_words((u32)col.r, (u32)col.g, (u32)col.b, (u32)col.a);
  for (int i = 0; i < 4; ++i) {
    out[4 + 2 * i] = sgs_floats(CORNER_ST[i][0], CORNER_ST[i][1], 1.0f, 0.0f);
    out[5 + 2 * i] = screen_xyz(v[i], q);
  }
  packet->tag = packet->count;
  // Until the count moves, the quad is not part of the packet.
  packet->count += SEF_BILLBOARD_QWC;
  return 1;
}

s32 sefDrawParticle2(const SefParticle *p, const ZglVector *position, const ZglVector *size, u16 plane,
                     SGsPacket *packet) {
  const f32 ox = p->offset.x, oy = p->offset.y, oz = p->offset.z, hw = p->tex.u, hh = p->tex.v;
  f32 c[4][3];
  // The flags are tried in the order XY, XZ, YZ and the first one set wins. All three build the
  // corners in the order of CORNER_ST.
  if (plane & SEF_PLANE_XY) {
    const f32 t[4][3] = {{ox - hw, oy + hh, oz}, {ox + hw, oy + hh, oz}, {ox - hw, oy - hh, oz}, {ox + hw, oy - hh, oz}};
    memcpy(c, t, sizeof c);
  } else if (plane & SEF_PLANE_XZ) {
    const f32 t[4][3] = {{ox - hw, oy, oz + hh}, {ox + hw, oy, oz + hh}, {ox - hw, oy, oz - hh}, {ox + hw, oy, oz - hh}};
    memcpy(c, t, sizeof c);
  } else if (plane & SEF_PLANE_YZ) {
    const f32 t[4][3] = {{ox, oy - hw, oz + hh}, {ox, oy + hw, oz + hh}, {ox, oy - hw, oz - hh}, {ox, oy + hw, oz - hh}};
    memcpy(c, t, sizeof c);
  } else {
    return 0;
  }
  if (!textured(*p) || !sgs_room(packet, SEF_ORIENTED_QWC)) return 0;
  const ZglMatrix own = placed(*p, *position, *size);
  const ZglVector rows[4] = {*(const ZglVector *)own.m[0], *(const ZglVector *)own.m[1], *(const ZglVector *)own.m[2],
                             *(const ZglVector *)own.m[3]};
  const ZglMatrix k = through_clip(rows);
  ZglVector v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = corner(k, c[i][0], c[i][1], c[i][2]);
    if (!inside(v[i])) return 0;
  }
  u128 *out = packet->buffer + packet->count;
  head(out, *p, ORIENTED_TAG, ORIENTED_REGS);
  const Colour col = colour_of(*p);
  for (int i = 0; i < 4; ++i) {
    // A tilted quad has a different depth at each corner, so each needs its own factor.
    const f32 q = mmath_recip(v[i].w);
    // S and t are multiplied by q for perspective-correct texturing: w 2 gives q 0.5, and corner 3
    // becomes 0.5, 0.5, 0.5. The GIF holds this q until the RGBAQ that follows, so ST must come
    // before the colour.
    out[3 + 3 * i] = sgs_floats(mmath_mul(CORNER_ST[i][0], q), mmath_mul(CORNER_ST[i][1], q), q, 0.0f);
    out[4 + 3 * i] = sgs_words((u32)col.r, (u32)col.g, (u32)col.b, (u32)col.a);
    out[5 + 3 * i] = screen_xyz(v[i], q);
  }
  packet->tag = packet->count;
  packet->count += SEF_ORIENTED_QWC;
  return 1;
}

s32 sefDrawParticle2D(const SefParticle *p, SGsPacket *packet) {
  if (!textured(*p) || !sgs_room(packet, SEF_BILLBOARD_QWC)) return 0;
  // No camera and no clip test take part: the position is scaled straight to pixels around the
  // screen centre.
  const f32 cx = SPRITE_UNIT * p->position.x + SCREEN_CX, cy = SPRITE_UNIT * p->position.y + SCREEN_CY;
  const f32 sx = p->drawScale.x, sy = p->drawScale.y;
  const f32 hw = sx * p->tex.u * SPRITE_SIZE, hh = sy * p->tex.v * SPRITE_SIZE;
  const f32 ox = sx * p->offset.x, oy = sy * p->offset.y;
  const f32 c = std::cos(p->angles.z), s = std::sin(p->angles.z);
  // Screen y grows downwards, so the upper corners take -hh here, where the 3D drawers use +hh.
  const f32 at[4][2] = {{ox - hw, oy - hh}, {ox + hw, oy - hh}, {ox - hw, oy + hh}, {ox + hw, oy + hh}};
  u128 *out = packet->buffer + packet->count;
  head(out, *p, BILLBOARD_TAG, BILLBOARD_REGS);
  const Colour col = colour_of(*p);
  out[3] = sgs_words((u32)col.r, (u32)col.g, (u32)col.b, (u32)col.a);
  for (int i = 0; i < 4; ++i) {
    // The offset is already in the corners, so the sprite turns about its position and not about
    // its own middle.
    const f32 x = at[i][0] * c - at[i][1] * s + cx, y = at[i][0] * s + at[i][1] * c + cy;
    out[4 + 2 * i] = sgs_floats(CORNER_ST[i][0], CORNER_ST[i][1], 1.0f, 0.0f);
    // Converting to whole pixels before the factor 16 leaves the fraction bits 0. All sprites
    // share one depth value.
    out[5 + 2 * i] = sgs_words((u32)(mmath_f2i(x) + GS_X0) * 16u, (u32)(mmath_f2i(y) + GS_Y0) * 16u, SEF_SPRITE_Z, 0);
  }
  packet->tag = packet->count;
  packet->count += SEF_BILLBOARD_QWC;
  return 1;
}

void svDrawModel(const SefParticle *p, const ZglMatrix *m) {
  const Colour col = colour_of(*p);
  // Blend 3 has no model form: such models draw as blend 0.
  const u32 blend = p->blend < 3 ? p->blend : 0;
  // A model with blend 0 and alpha 128 is opaque and skips the sort offset and the translucent
  // settings.
  const bool blended = blend != 0 || col.a != FULL_ALPHA;
  // The particle's alpha goes into the fixed alpha field of the GS ALPHA value, which starts at
  // bit 32 and is eight bits wide.
  const u64 alpha = _sefModelAlpha[blend] | (u64)(u8)col.a << 32;
  if (blended) nmlModelSetSortOffset(MODEL_SORT_OFFSET);
  nmlModelSetFogCancel();
  // Blend 0 keeps the directional light colours; the other blends get ambient only, so their
  // brightness does not depend on the light's direction.
  ZglMatrix light = blend == 0 ? _defMatLcMod : _defMatLc;
  // The particle colour takes the place of the ambient row: 128 gives 1.0 and 64 gives 0.5. Alpha
  // stays on its scale of 128.
  light.m[3][0] = (f32)col.r / FULL_ALPHA;
  light.m[3][1] = (f32)col.g / FULL_ALPHA;
  light.m[3][2] = (f32)col.b / FULL_ALPHA;
  light.m[3][3] = (f32)col.a;
  nmlModelSetLight(&light, &_defMatLn);
  nmlModelSetSpecularOff(1);
  if (p->tex.flag & 1) nmlModelSetRenderStatus(MODEL_RENDER_STATUS);
  if (blended) {
    nmlModelSetToumei(1);
    nmlModelSetAlpha(alpha);
  }
  // For models, tex.palette holds a texture to set on the model and tex.image the model itself,
  // unlike for quads.
  if (p->tex.palette) nmlModelSetTexture((const ZtxTexture *)p->tex.palette);
  nmlModelSetClip(1);
  nmlModelSetPlace(m);
  nmlModelEntryEffect((LexModel *)p->tex.image);
}

}  // extern "C"

void sef_count_line(bool is2d) {
  // The slot indexes _imageLineCount, so one out of range is dropped before anything is counted.
  if (_nowImage < 0 || _nowImage >= SV_MAPPERS) return;
  if (is2d) {
    ++_nEffect2D;
    ++_imageLineCount[_nowImage].lines2D;
  } else if (_draw3D == SEF_PASS_NORMAL) {
    ++_imageLineCount[_nowImage].lines3D;
  }
}
