// The packet builder's per-block calls: matrices and per-part constants,
// material, pixel-test state, GIF tags, textures, reflection, fog and the
// screen rows, each uploaded into VU1 data memory only when it changed.
#include <cmath>
#include <cstring>

#include "game1/engine/camera.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/nml/nml_transform.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"
#include "platform/console/vu1.h"

namespace nml {
// The last pixel-test state sent, 1 to 7; -1 matches none of them, so the next
// nmlPacketAddPixelControl sends its registers again.
s32 s_nPixelTestType = -1;
// Holds either a ZtxTexture or the address of a model's embedded texture block. Only the address
// is compared, so new contents at the same address need nmlPacketClrTextureCache.
const void *s_pCacheTexture;
// Layout, part id and matrix list together are the key that tells nmlPacketAddParts whether the
// part constants in VU1 memory still hold.
const NmlLayout *s_pModelLayout;
s32 s_nModelParts;
const u16 *s_pMatrixCache;
// A copy of the list's first entries, compared by value; it counts only while s_pMatrixCache is
// not null.
u16 s_aMatrixCacheList[NML_MATRIX_CACHED];
const LexModel *s_pModelCache;
// The rotation now at NML_VU1_REFL_ROT: 1 for the unit matrix, 2 for the turning one.
s32 s_nReflRotType = 1;
f32 s_inReflRotY, s_inReflRotX;
// The colour matrix of unlit parts: zero but for a last row of ones, filled in by
// nmlPacketAddTransMicrocodeInit.
ZglMatrix s_inLc0;
}  // namespace nml

namespace {

using namespace nml;

constexpr u32 VIF_FLUSH = vif_code(VIF_CMD_FLUSH);
constexpr u32 PRIM_TME = 0x10, PRIM_FGE = 0x20, PRIM_ABE = 0x40, PRIM_CTXT = 0x200;
constexpr u64 TEST_DEPTH = 0x50000;  // depth greater-or-equal, no alpha test
constexpr u32 TEX1_BILINEAR = 0x60;
constexpr f32 REFL_ROT_STEP = 0.01f;
constexpr u32 PAUSED = 0x1;  // the field state's pause bit

// The three flags let each kind of bad model data be logged once instead of every frame.
struct BlockState {
  bool bad_list_told;
  bool shape_cut_told;
  bool bad_image_told;
  // Scattered quadwords (matrices, shape records) gathered for one upload:
  // as many as the shape area can take of VU1 memory.
  alignas(16) u128 scratch[VU1_MEM_QWORDS];
};
BlockState s;

// The factor is cut to a byte in bits 32 to 39: 64.0 gives 0x4000000068, while 256.0 would wrap to
// 0.
u64 alpha_fix(f32 fix) { return 0x68 | (u64)(nml_f2u(fix) & 0xFF) << 32; }
// Bit 32 is the depth write mask: with mask 1 pixels are still depth tested but leave the Z buffer
// as it is.
u64 zbuf_value(u32 mask) { return (u64)(sRender.z_page | 1u << 24) | (u64)(mask & 1) << 32; }

// The buffer and palette addresses of a part's TEX0 are relative to the
// render state's texture base.
u64 with_texture_base(u64 tex0) {
  // A GS page is 32 blocks. The first term moves the buffer address in the low bits; base * 1024
  // in the upper word is base * 32 at bit 37, where the palette address starts. Base 448 thus adds
  // 14336 blocks to both. Each sum must stay below 16384, or it carries into the next field.
  const u64 base = sRender.tex_page;
  return tex0 + base * 32 + ((base * 1024) << 32);
}

const NmlProReal *projection_of(const NmlLayout *l) {
  // The second projection record wins over the first. The result can be null even with the flag
  // set, so callers test the pointer and not the flag.
  if (!(l->flags & NML_F_PROJECTION)) return nullptr;
  return l->projection2 ? l->projection2 : l->projection;
}

f32 row_length(const f32 *r) { return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]); }

// A part's transparent-parts value, carried by the matrix entry of its id
// with marker bit 0 set.
bool toumei_value(const NmlLayout *l, const LexPart *p, f32 *value) {
  const LexModel *m = l->model;
  // The id indexes the matrix block directly, so it must lie inside the block's 2 * (nodes +
  // joints) matrices.
  if (!l->matrix_block || !m || p->id < 0 || p->id >= 2 * (m->nodes + m->joints)) return false;
  // The value travels in the fourth column, which part_constants zeroes before using the matrix.
  // The marker bit stays in the returned float, where it is only the lowest mantissa bit.
  const u32 bits = pc_f32_bits(l->matrix_block[p->id].m[1][3]);
  if (!(bits & 1)) return false;
  *value = pc_bits_f32(bits);
  return true;
}

// A GS packet of four texture registers: TEXFLUSH, TEX0_1, TEX1_1, CLAMP_1.
void texture_packet(u128 q[5], u64 tex0, u64 tex1, u64 clamp) {
  // The tag counts the four registers after it. TEX0 is passed in relative form, since the texture
  // base is added here.
  q[0] = zgs::ad_tag(4);
  q[1] = zgs::ad(zgs::TEXFLUSH, 0);
  q[2] = zgs::ad(zgs::TEX0_1, with_texture_base(tex0));
  q[3] = zgs::ad(zgs::TEX1_1, tex1);
  q[4] = zgs::ad(zgs::CLAMP_1, clamp);
}

// Replaces only the PRIM field of the part's tag; the loop count, the flags and the register list
// in the second word are kept.
u128 with_prim(const u64 tag[2], u32 prim) {
  return u128{(tag[0] & ~(GIF_TAG_PRIM_MASK << GIF_TAG_PRIM_SHIFT)) | (u64)(prim & GIF_TAG_PRIM_MASK) << GIF_TAG_PRIM_SHIFT,
              tag[1]};
}

// The shape vertices of a shape part at its base, two quadwords each, as
// many as VU1 memory holds from there.
void upload_shape(const LexPart *part, const LexModel *model) {
  // The table holds byte offsets from the model's start, one per shape; the part's own index list
  // then picks records out of that shape.
  const s32 *table = (const s32 *)((const u8 *)model + model->shape_table_offset);
  const u8 *records = (const u8 *)model + table[part->shape_index] + LEX_SHAPE_RECORDS;
  const u16 *index = (const u16 *)((const u8 *)part + part->shape_list_offset);
  const u32 base = part->shape_base;
  // Testing base first keeps the unsigned subtraction from wrapping. A base 20 quadwords before
  // the end of memory leaves room for 10 vertices, and one at or past the end for none. The same
  // limit keeps the gathered records inside the scratch array.
  const u32 room = base < VU1_MEM_QWORDS ? (VU1_MEM_QWORDS - base) / 2 : 0;
  u32 count = part->shape_count;
  if (count > room) {
    if (!s.shape_cut_told) {
      s.shape_cut_told = true;
      pc_log("nml: part \"%.32s\" has %u shape vertices at VU1 %u: %u fit in VU1 memory, the rest are not sent",
             part->name, count, base, room);
    }
    count = room;
  }
  // Records are LEX_SHAPE_RECORD_BYTES apart, but only the first 32 bytes of each, two quadwords,
  // are sent.
  for (u32 i = 0; i < count; ++i) memcpy(&s.scratch[2 * i], records + LEX_SHAPE_RECORD_BYTES * index[i], 32);
  if (count) nml_upload(base, s.scratch, 2 * count);
}

// The constants of a block that the cache did not hold: lighting frame,
// point lights, projector and screen transform.
void part_constants(const LexPart *part, const NmlLayout *l, const sCamera *camera) {
  const ZglMatrix *block = l->matrix_block;
  // List entries count from 1 because 0 ends the list. The caller must have had the list accepted
  // by nml_matrix_list, or this index could leave the block.
  const u32 first = part->matrix_list[0] - 1u;
  ZglMatrix f = block[first];
  // The fourth column of these rows can carry other values, such as the one toumei_value reads,
  // and would spoil both the inverse and the screen transform.
  f.m[0][3] = f.m[1][3] = f.m[2][3] = 0.0f;
  ZglMatrix inv;
  // For skinned and map parts the inverse lies `nodes` matrices further on; nml_matrix_list has
  // checked that this index is inside the block as well.
  if (!(part->flags & LEX_PART_SKINNED) && !(part->material_flags & LEX_MAT_MAP))
    zglMatrixInverse(&inv, &f);
  else
    inv = block[first + (u32)l->model->nodes];  // the inverse stored with the node

  // World to part space.
  _CurSetMatrix(&inv);
  // The product takes a world position through the inverse place first and the part's inverse
  // second. It stays the current matrix for the light directions, the eye and the point lights
  // below.
  _CurMatrixMul(&l->place_inverse);
  const NmlProReal *q = projection_of(l);
  ZglMatrix frame;
  _CurMatrixMul33norm(&frame, q ? &q->light : &l->light_direction);
  ZglVector eye;
  _CurApplyMatrix(&eye, &camera->position);
  if (l->flags & (NML_F_GLOBAL_POINT | NML_F_POINT_LIGHT)) {
    // Stored transposed: column i is light i, and the rows hold the x, y and z of all three
    // lights. The last row stays zero.
    ZglMatrix cols{};
    for (int i = 0; i < 3; ++i) {
      ZglVector p;
      _CurApplyMatrix(&p, &l->point_position[i]);
      cols.m[0][i] = p.x;
      cols.m[1][i] = p.y;
      cols.m[2][i] = p.z;
    }
    nml_upload(NML_VU1_POINT_POSITIONS, &cols, 4);
    nml_upload(NML_VU1_POINT_COLOURS, l->point_colour, 3);
  }
  if (q) {
    ZglMatrix to_projector;  // model space to projector space
    zglMatrixMul(&to_projector, &q->inverse_scaled, &l->place);
    nml_upload(NML_VU1_REFL_ROT, &to_projector, 4);
  }
  // The spare fourth column of the light rows carries a position: the projector's as stored, or
  // the eye in part space.
  const f32 *w = q ? &q->position.x : &eye.x;
  for (int j = 0; j < 3; ++j) frame.m[j][3] = w[j];
  if (q)
    memcpy(frame.m[3], &q->direction, 16);
  else
    memcpy(frame.m[3], &eye, 12), frame.m[3][3] = 0.0f;
  nml_upload(NML_VU1_LIGHTS, &frame, 4);

  // From here the current matrix is the screen transform. The factors act on a vertex in reverse
  // order: part matrix, place, the shadow matrix in a drop pass, then the camera. A texture-map
  // pass puts the shadow matrix in the camera's place.
  _CurSetMatrix((l->flags & NML_F_TEXMAP_PASS) ? &l->shadow : &camera->world_to_clip);
  if (l->flags & NML_F_DROP_PASS) _CurMatrixMul(&l->shadow);
  if (l->flags & NML_F_PLACE) _CurMatrixMul(&l->place);
  _CurMatrixMul(&f);
  ZglMatrix screen;
  nml_cur_get(&screen);
  nml_upload(NML_VU1_SCREEN, &screen, 4);
}

// One embedded image: FLUSH, the transfer registers as DIRECT data, a REF
// of the image's own data.
void embedded_image(const LexImage *h) {
  // The casts turn negative sizes into large ones, so the upper limits below catch them too: -1
  // becomes 65535.
  const u32 width = (u16)h->width, height = (u16)h->height, bw = (u16)h->bw, psm = (u16)h->psm;
  const u32 dbp = sRender.tex_page * zgs::PAGE_BLOCKS + ((u32)h->block & 0xFFFF);
  if (!width || width > 2048 || !height || height > 2048 || bw > 63 || psm > 0x3F || dbp >= zgs::BLOCKS) {
    if (!s.bad_image_told) {
      s.bad_image_told = true;
      pc_log("nml: embedded image of %u x %u (format 0x%x, buffer width %u) at GS block %u is out of range: skipped",
             width, height, psm, bw, dbp);
    }
    return;
  }
  // Without room in the packet the whole image is dropped, registers and data alike.
  Vif1Pk *pk = nml_chain(4 + 12 + 5 * 16);
  if (!pk) return;
  // Waits until VU1 and the GIF have finished, so that the transfer cannot overwrite texels that
  // earlier parts are still drawn with.
  sceVif1PkAddCode(pk, VIF_FLUSH);
  sceVif1PkOpenDirectCode(pk, 0);
  const u128 setup[5] = {
      zgs::ad_tag(4),
      zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, dbp, bw, psm)),
      zgs::ad(zgs::TRXPOS, 0),
      zgs::ad(zgs::TRXREG, zgs::trxreg(width, height)),
      zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL),
  };
  sceVif1PkAddDirectDataN(pk, setup, 5);
  sceVif1PkCloseDirectCode(pk);
  // The pixels are referenced, not copied: the model must stay in memory unchanged until the
  // packet has been sent. The size goes in whole quadwords.
  nml_ref((const u8 *)h + sizeof(LexImage), (u32)h->bytes / 16);
}

void embedded_texture(const u8 *block) {
  const LexTextureBlock *b = (const LexTextureBlock *)block;
  // The offset table follows the block header directly, and its entries count from the start of
  // the block.
  const s32 *offsets = (const s32 *)(block + sizeof(LexTextureBlock));
  for (s32 i = 0; i < b->count; ++i) embedded_image((const LexImage *)(block + offsets[i]));
}

}  // namespace

// Returns the number of matrices in the part's list, or -1 when it is empty or an entry leaves the
// block. The list ends at a 0 entry or after NML_MATRIX_LIST_MAX entries.
s32 nml_matrix_list(const LexPart *part, const LexModel *model) {
  const s32 limit = 2 * (model->nodes + model->joints);
  s32 n = 0;
  for (; n < NML_MATRIX_LIST_MAX && part->matrix_list[n]; ++n)
    if (part->matrix_list[n] > limit) return -1;
  if (n == 0) return -1;
  // These parts also read the stored inverse `nodes` further on. With 3 nodes and 2 joints the
  // limit is 10: entry 8 is valid by itself, but 8 + 3 = 11 is refused.
  if (((part->flags & LEX_PART_SKINNED) || (part->material_flags & LEX_MAT_MAP)) &&
      part->matrix_list[0] + model->nodes > limit)
    return -1;
  return n;
}

extern "C" {

void nmlPacketClrTextureCache(void) { s_pCacheTexture = nullptr; }

// The copied list may stay, because a null s_pMatrixCache alone makes nmlPacketAddParts send the
// constants again.
void nmlPacketClrModelCache(void) {
  s_pModelLayout = nullptr;
  s_nModelParts = 0;
  s_pMatrixCache = nullptr;
}

// Starts the builder afresh: every cache is dropped, so that nothing counts as already uploaded,
// and the reflection rotation moves on one step.
void nmlPacketAddTransMicrocodeInit(void) {
  nml_program_reset();
  s_nPixelTestType = -1;
  s_pModelCache = nullptr;
  nmlPacketClrTextureCache();
  nmlPacketClrModelCache();
  // X swings with the sine of Y, taken before Y advances. A paused game keeps Y, so the reflection
  // stands still.
  s_inReflRotX = zglSin(s_inReflRotY);
  if (!(GameLoopState.flags & PAUSED)) s_inReflRotY += REFL_ROT_STEP;
  ZglMatrix unit;
  zglMatrixUnit(&unit);
  // Upload and s_nReflRotType have to agree, since nmlPacketAddReflRot sends nothing while the
  // kind stays the same.
  nml_upload(NML_VU1_REFL_ROT, &unit, 3);
  s_nReflRotType = 1;
  s_inLc0 = ZglMatrix{};
  for (f32 &c : s_inLc0.m[3]) c = 1.0f;
}

void nmlPacketAddGifTag(const LexPart *part, const NmlLayout *layout, s32 pass) {
  const u32 f = layout->flags;
  u32 prim = gif_tag_prim(part->gif_tag[0]);
  if (pass == 1) prim |= PRIM_ABE;
  if ((f & (NML_F_GLOBAL_FOG | NML_F_LOCAL_FOG)) && !(f & NML_F_FOG_CANCEL)) prim |= PRIM_FGE;
  prim = (part->material_flags & LEX_MAT_TEXTURED) ? prim | PRIM_TME : prim & ~PRIM_TME;
  // A texture-map pass draws plain and, in pass 1, takes back the blending set above. The
  // projection test comes after it, so a projected texture turns texturing on again.
  if (f & NML_F_TEXMAP_PASS) {
    prim &= ~PRIM_TME;
    if (pass == 1) prim &= ~PRIM_ABE;
  }
  if (f & NML_F_PROJECTION) prim |= PRIM_TME;
  const u128 tags[3] = {
      with_prim(part->gif_tag, (prim | PRIM_TME | PRIM_ABE) & ~PRIM_CTXT),  // textured alpha, context 1
      with_prim(part->gif_tag, prim),
      with_prim(part->gif_tag, (prim & ~PRIM_TME) | PRIM_ABE | PRIM_CTXT),  // untextured alpha, context 2
  };
  nml_upload(NML_VU1_GIF_TAGS, tags, 3);
}

// Overwrites only the middle one of the three tags that nmlPacketAddGifTag uploads, with a fixed
// triangle strip in place of the part's own primitive.
void nmlPacketAddGifTagStandard(s32 tme, s32 abe) {
  const u32 prim = zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | (tme ? PRIM_TME : 0) | (abe ? PRIM_ABE : 0);
  const u128 tag = {gif_tag_lo(0, true, GIF_FLG_PACKED, 3, true, prim),
                    GIF_REG_ST | GIF_REG_RGBAQ << 4 | GIF_REG_XYZF2 << 8};
  nml_upload(NML_VU1_GIF_TAGS + 1, &tag, 1);
}

// Sends the texture from the first source that applies: projector, the model's embedded block, the
// layout's texture. Returns 1 when the packet is full, before or after the transfer; an unchanged
// texture costs nothing.
s32 nmlPacketAddTexture(const NmlLayout *layout) {
  ZglPacket *p = zglPacketGetCurrent();
  if (nml_packet_full(p)) return 1;
  const LexModel *m = layout->model;
  if (layout->flags & NML_F_PROJECTION) {
    const NmlProReal *q = projection_of(layout);
    const ZtxTexture *ztx = q ? q->texture : nullptr;
    if (!ztx || ztx == s_pCacheTexture) return 0;
    // Remembered before the usability test, so an unusable texture is not tested again for each
    // part that asks for it in turn.
    s_pCacheTexture = ztx;
    if (nml_ztx_usable(ztx, false)) zglPacketTextureTrans(ztx);
  } else if (m && m->texture_offset >= 1 && (u32)m->texture_offset <= LEX_TEXTURE_MAX) {
    // Keyed by the block's address: models laid out alike share offsets.
    const u8 *block = (const u8 *)m + m->texture_offset;
    if (block == s_pCacheTexture) return 0;
    s_pCacheTexture = block;
    embedded_texture(block);
  } else {
    if (!layout->texture || layout->texture == s_pCacheTexture) return 0;
    s_pCacheTexture = layout->texture;
    zglPacketTextureTrans(layout->texture);
  }
  return nml_packet_full(p) ? 1 : 0;
}

void nmlPacketAddTextureParam(const LexPart *part, const NmlLayout *layout) {
  if (layout->flags & NML_F_PROJECTION) {
    const NmlProReal *q = projection_of(layout);
    if (!q) return;
    nml_gs_pair(zgs::TEXFLUSH, 0);
    // The projector's TEX0 goes out as it stands, while a part's is relative and needs the texture
    // base added.
    nml_gs_pair(zgs::TEX0_1, q->tex0);
    nml_gs_pair(zgs::TEX1_1, TEX1_BILINEAR);
    nml_gs_pair(zgs::CLAMP_1, q->clamp);
  } else if (part->material_flags & LEX_MAT_TEXTURED) {
    nml_gs_pair(zgs::TEXFLUSH, 0);
    nml_gs_pair(zgs::TEX0_1, with_texture_base(part->tex0));
    nml_gs_pair(zgs::TEX1_1, part->tex1);
    nml_gs_pair(zgs::CLAMP_1, part->clamp);
  }
}

void nmlPacketAddPixelTestPacket(u32 reg, u32 v_lo, u32 v_hi, u32 u_lo, u32 u_hi, u32 reg2, u32 w_lo, u32 w_hi,
                                 u32 x_lo, u32 x_hi) {
  const u128 tag = {gif_tag_lo(2, true, GIF_FLG_PACKED, 1), GIF_REG_AD};
  // Two register pairs, each under its own tag: u and x form the first, v and w the second. The
  // parameter order differs from the packet order, so callers need care.
  const u128 q[6] = {
      tag, {(u64)u_hi << 32 | u_lo, reg}, {(u64)x_hi << 32 | x_lo, reg2},
      tag, {(u64)v_hi << 32 | v_lo, reg}, {(u64)w_hi << 32 | w_lo, reg2},
  };
  nml_upload(NML_VU1_KICK_A, q, 6);
}

void nmlPacketAddPixelControl(const LexPart *part, const NmlLayout *layout, s32 window_pass) {
  // One argument carries both the window, in the low bits, and the pass, in the bits of
  // NML_PASS_PREPASS.
  const s32 window = window_pass & (NML_WINDOWS - 1), pass = window_pass & NML_PASS_PREPASS;
  const u32 m = part->material_flags;
  const bool eye = nml_is_eye(part, layout);
  const s32 pairs = layout->parts_alpha_count < 0 ? 0 : layout->parts_alpha_count > NML_PARTS_ALPHA ? NML_PARTS_ALPHA
                                                                                                    : layout->parts_alpha_count;
  // A part's own alpha replaces the layout's; the first entry with a matching id wins.
  s32 a = layout->pixel_alpha;
  for (s32 i = 0; i < pairs; ++i)
    if (layout->parts_alpha[i].id == part->id) {
      a = layout->parts_alpha[i].alpha;
      break;
    }
  // A level of 2 or more means no level of its own: the layout's transparency is used instead, for
  // eyes in every case.
  const f32 b = eye ? 2.0f : layout->refl_transparency;
  const f32 sp = eye ? layout->fog_factor : layout->window_specular[window];
  const bool map = m & LEX_MAT_MAP;
  const s32 f = map ? 127 : a;
  // In these cases the registers can differ although the state number is the same, so the early
  // return below must not apply.
  if (pairs || eye || s_pModelCache != layout->model) s_nPixelTestType = -1;
  s_pModelCache = layout->model;
  const bool both = m & LEX_MAT_BOTH_PASSES;
  // The pass and the part's both-passes flag pick the state: 1 or 4 in the prepass, 2, 3 or 5 in
  // the alpha pass, 6 or 7 otherwise.
  s32 state;
  if (pass == NML_PASS_PREPASS)
    state = both ? 1 : 4;
  else if (pass == NML_PASS_ALPHA)
    state = both ? ((layout->flags & NML_F_TOUMEI) ? 2 : 3) : 5;
  else
    state = both ? 6 : 7;
  if (state == s_nPixelTestType) return;
  s_nPixelTestType = state;

  // 128 is full strength: a level of 0.5 with a window factor of 0.5 gives 32, and a level of 2
  // with transparency 0.75 and factor 1 gives 96.
  const f32 g = 128.0f * (b >= 2.0f ? layout->transparency : b) * sp;
  const u64 layout_alpha = layout->alpha;
  // Puts the arguments in packet order: a1 and a2 go into the first register pair, b1 and b2 into
  // the second.
  auto kicks = [](u32 reg, u64 a1, u64 b1, u32 reg2, u64 a2, u64 b2) {
    nmlPacketAddPixelTestPacket(reg, (u32)b1, (u32)(b1 >> 32), (u32)a1, (u32)(a1 >> 32), reg2, (u32)b2,
                                (u32)(b2 >> 32), (u32)a2, (u32)(a2 >> 32));
  };
  switch (state) {
    case 1:
      // The alpha threshold sits from bit 4 up: for a map part f is 127, which gives 0x507FB.
      nml_gs_pair(zgs::TEST_1, (m & LEX_MAT_PREPASS) ? TEST_DEPTH : 0x5000B + ((u64)f << 4));
      nml_gs_pair(zgs::ALPHA_1, 0x68);
      break;
    case 4:
      nml_gs_pair(zgs::TEST_1, TEST_DEPTH);
      nml_gs_pair(zgs::ALPHA_1, alpha_fix(0));
      kicks(zgs::TEST_1, TEST_DEPTH, TEST_DEPTH, zgs::ALPHA_1, alpha_fix(0), layout_alpha);
      break;
    case 3: {
      const u64 test = 0x50007 + ((u64)f << 4);
      nml_gs_pair(zgs::TEST_1, test);
      nml_gs_pair(GS_REG_ALPHA_2, alpha_fix(g));
      const u64 kicked = map ? test : test | (u64)((u32)a >> 28) << 32;
      kicks(zgs::TEST_1, TEST_DEPTH, kicked, zgs::ALPHA_1, alpha_fix(g), layout_alpha);
      break;
    }
    case 2:
    case 5:
      nml_gs_pair(zgs::TEST_1, TEST_DEPTH);
      nml_gs_pair(GS_REG_ALPHA_2, alpha_fix(g));
      kicks(zgs::TEST_1, TEST_DEPTH, TEST_DEPTH, zgs::ALPHA_1, alpha_fix(g), layout_alpha);
      break;
    case 6: {
      // nmlPacketAddBlockMaterial scales the part's alpha by the same transparency outside the
      // prepass, so the threshold has to shrink with it. With f 100 and transparency 0.5 it is 50,
      // and the test value 0x5032B.
      const u64 test = 0x5000B + ((u64)nml_f2u((f32)f * layout->transparency) << 4);
      nml_gs_pair(zgs::TEST_1, test);
      // The first register pair masks depth writes and the second allows them again, so the mask
      // does not outlast the second one.
      kicks(zgs::TEST_1, 0x50001, test, zgs::ZBUF_1, zbuf_value(1), zbuf_value(0));
      break;
    }
    default:  // 7
      nml_gs_pair(zgs::TEST_1, TEST_DEPTH);
      nml_gs_pair(GS_REG_ALPHA_2, alpha_fix(sp * 128.0f));
      kicks(zgs::TEST_1, TEST_DEPTH, TEST_DEPTH, zgs::ZBUF_1, zbuf_value(1), zbuf_value(0));
      break;
  }
}

void nmlPacketAddReflRot(const LexPart *part) {
  const s32 kind = (part->material_flags & LEX_MAT_ROTATING_REFLECTION) ? 2 : 1;
  // The matrix is the same for all parts of a kind until the next nmlPacketAddTransMicrocodeInit,
  // so it is sent only when the kind changes.
  if (kind == s_nReflRotType) return;
  ZglMatrix m;
  zglMatrixUnit(&m);
  if (kind == 2) {
    ZglMatrix rx;
    zglMatrixRotX(&rx, &m, s_inReflRotX);
    zglMatrixRotY(&m, &rx, s_inReflRotY);  // RotY acts first
  }
  nml_upload(NML_VU1_REFL_ROT, &m, 3);
  s_nReflRotType = kind;
}

void nmlPacketAddReflectParam(const LexPart *part, const NmlLayout *layout) {
  // Two complete five-quadword packets, the part's own texture and then its reflection texture,
  // which VU1 memory holds back to back.
  u128 q[10];
  texture_packet(q, part->tex0, part->tex1, part->clamp);
  texture_packet(q + 5, part->refl_tex0, part->refl_tex1, part->refl_clamp);
  nml_upload(NML_VU1_REFL_TEX, q, 10);
  f32 x = layout->refl_transparency;
  const bool eye = (layout->flags & NML_F_FACE) && nml_name_has(part->name, LEX_NAME_FIELD, "eye");
  if (x >= 2.0f || eye) x = part->material[2][3];  // the part's own level
  // Scaled so that 1.0 becomes 128, and repeated in all four lanes as integers: 0.5 is sent as 64.
  const s32 level = F2I(x * 128.0f);
  const s32 w[4] = {level, level, level, level};
  nml_upload(NML_VU1_REFL_LEVEL, w, 1);
}

void nmlPacketAddFog(NmlLayout *layout, s32 window) {
  window &= NML_WINDOWS - 1;
  // Writes into the layout: a window fog of 1.0 becomes 255 * 16 = 4080. A window whose
  // g_aSubWindow entry is 0 keeps the value already there.
  if (g_aSubWindow[window]) layout->fog_value = (s32)nml_f2u(255.0f * layout->window_fog[window]) * 16;
  nml_upload(NML_VU1_FOG_COLOUR, layout->fog_colour, 1);
  nml_upload(NML_VU1_FOG, &layout->fog, 1);
}

void nmlPacketAddBlockMaterial(const LexPart *part, const NmlLayout *layout, s32 prepass, s32 window) {
  window &= NML_WINDOWS - 1;
  f32 alpha = part->base_alpha;
  // The prepass keeps the base alpha. Otherwise the fades multiply: base 1 with transparency 0.5
  // and a part value of 0.5 gives 0.25.
  if (!prepass) {
    alpha *= layout->transparency;
    f32 v;
    if (toumei_value(layout, part, &v)) alpha *= v;
  }
  f32 mat[5][4];
  memcpy(mat, part->material, sizeof mat);
  mat[0][3] = alpha;
  nml_upload(NML_VU1_MATERIAL, mat, 5);

  // Eyes take the fog factor; other parts take the specular level of the window being drawn, which
  // the layout keeps apart for its own window.
  const f32 sp = nml_is_eye(part, layout) ? layout->fog_factor
                 : window == layout->window ? layout->specular
                                            : layout->window_specular[window];
  // A tolerance of 2 percent, so that rounding in the matrices does not count as scaling: 1.01 is
  // unscaled, 0.97 scaled.
  auto off_unit = [](f32 v) { return v < 0.98f || v > 1.02f; };
  bool scaled = off_unit(layout->scale);
  const s32 n = layout->matrix_block && layout->model ? nml_matrix_list(part, layout->model) : -1;
  if (n > 0) {
    // Only the first row of the first matrix is measured, and for skinned parts that of the
    // second; scaling along other rows alone goes unnoticed.
    scaled = scaled || off_unit(row_length(layout->matrix_block[part->matrix_list[0] - 1].m[0]));
    if ((part->flags & LEX_PART_SKINNED) && n > 1)
      scaled = scaled || off_unit(row_length(layout->matrix_block[part->matrix_list[1] - 1].m[0]));
  }
  const u32 word[4] = {part->material_word, pc_f32_bits(sp), scaled ? 1u : 0u, (u32)(s32)part->kind};
  nml_upload(NML_VU1_MATERIAL_WORD, word, 1);
  // As with the transparent-parts value, bit 0 of the float marks it as set; without the mark 0 is
  // sent.
  const u32 sym = pc_f32_bits(layout->axis_symmetry);
  const u32 symmetry[4] = {0, 0, (sym & 1) ? sym : 0, 0};
  nml_upload(NML_VU1_SYMMETRY, symmetry, 1);

  if (const NmlProReal *q = projection_of(layout)) {
    // Replaces the second material row, so it has to come after the material upload above.
    nml_upload(NML_VU1_MATERIAL + 1, q->uv, 1);
    nml_upload(NML_VU1_COLOURS, &q->colour, 4);
  } else {
    // Works on a copy, so the drop pass does not alter the layout's colours. Level 64 with
    // transparency 0.5 and window fog 1 gives 128 - 32 = 96.
    ZglMatrix c = layout->light_colour;
    if (layout->flags & NML_F_DROP_PASS)
      c.m[3][3] = (f32)(128 - F2I((f32)layout->reflection_level * layout->transparency * layout->window_fog[window]));
    nml_upload(NML_VU1_COLOURS, &c, 4);
  }
  // Comes last on purpose: it overwrites the colours that either branch above has just uploaded.
  if (part->material_flags & LEX_MAT_UNLIT) nml_upload(NML_VU1_COLOURS, &s_inLc0, 4);
}

// Returns 1 only for a full packet. A bad matrix list is logged once and the part gets neither
// shape nor matrices, but the result does not report it.
s32 nmlPacketAddParts(const LexPart *part, const NmlLayout *layout, const sCamera *camera) {
  ZglPacket *p = zglPacketGetCurrent();
  if (nml_packet_full(p)) return 1;
  const LexModel *model = layout->model;
  const ZglMatrix *block = layout->matrix_block;
  const s32 n = block && model ? nml_matrix_list(part, model) : -1;
  if (n < 0) {
    if (!s.bad_list_told) {
      s.bad_list_told = true;
      pc_log("nml: part \"%.32s\"'s matrix list leaves its model's matrix block: no matrices sent", part->name);
    }
    return nml_packet_full(p) ? 1 : 0;
  }
  if ((part->flags & LEX_PART_SHAPE) && part->shape_count) upload_shape(part, model);

  // Compares addresses, ids and list entries, not matrix contents or the camera. When those change
  // under the same layout, nmlPacketClrModelCache must be called first.
  const bool held = s_pMatrixCache && s_pModelLayout == layout && s_nModelParts == part->id &&
                    !memcmp(s_aMatrixCacheList, part->matrix_list, sizeof s_aMatrixCacheList);
  memcpy(s_aMatrixCacheList, part->matrix_list, sizeof s_aMatrixCacheList);
  s_pMatrixCache = part->matrix_list;
  s_pModelLayout = layout;
  s_nModelParts = part->id;

  // The listed matrices lie scattered in the block; gathering them in list order lets one upload
  // place them side by side.
  for (s32 k = 0; k < n; ++k) memcpy(&s.scratch[4 * k], &block[part->matrix_list[k] - 1], sizeof(ZglMatrix));
  nml_upload(NML_VU1_MATRICES, s.scratch, 4 * (u32)n);
  if (!held) part_constants(part, layout, camera);
  return nml_packet_full(p) ? 1 : 0;
}

void nmlPacketAddScreen(const sCamera *camera) {
  // Copies of the camera's rows, so replacing w below leaves the camera itself untouched.
  ZglVector rows[2] = {camera->screen_scale, camera->screen_offset};
  rows[1].w = sRender.tex_page == 448 ? 0.0f : 3.14159265f;
  nml_upload(NML_VU1_CAMERA, rows, 2);
}

void nmlPacketAddScreenClear(void) {
  const u32 w = sRender.width, h = sRender.height;
  // Alpha bit, depth buffer, pixel test and target frame must be set before the sprite, which is
  // drawn with whatever state is current.
  nmlPacketAddGsFBA(0);
  nmlPacketAddGsZbuf(0);
  nmlPacketAddGsPixeltest(0x30000);
  nmlPacketAddGsFrame(sRender.disp_next, 0);
  nml_gs_pair(zgs::RGBAQ, zgs::rgbaq(0, 1.0f));
  nml_gs_pair(zgs::PRIM, zgs::PRIM_SPRITE);
  // Coordinates are in sixteenths of a pixel around the centre 2048. A width of 512 runs from 1536
  // * 16 = 24576 to 2560 * 16 = 40960, twice the width, so the sprite reaches past the screen on
  // both sides.
  nml_gs_pair(GIF_REG_XYZF2, zgs::xyz2((2048 - w) * 16, (2048 - h) * 16, 0));
  nml_gs_pair(GIF_REG_XYZF2, zgs::xyz2((2048 + w) * 16, (2048 + h) * 16, 0));
  nmlPacketAddGsFlushWide();
}

}  // extern "C"

// Also clears the log flags, so that each test can see its own first message.
void nml_block_reset_for_tests(void) {
  s.bad_list_told = s.shape_cut_told = s.bad_image_told = false;
  s_nPixelTestType = -1;
  s_pCacheTexture = nullptr;
  s_pModelCache = nullptr;
  nmlPacketClrModelCache();
  s_nReflRotType = 1;
  s_inReflRotY = s_inReflRotX = 0.0f;
}
