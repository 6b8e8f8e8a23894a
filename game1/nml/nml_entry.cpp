// Model entry: completes the draw state, copies it and the model's matrices
// into the frame packet and files every visible part as a block of the
// opaque or the transparent stack, counted in a group that the flush draws
// as one: opaque groups in entry order, transparent ones far to near. A
// model linked to the parent entered just before it joins the parent's groups.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game1/engine/studio.h"
#include "game1/nml/culling.h"
#include "game1/nml/model_clip.h"
#include "game1/nml/model_filter.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/nml/nml_transform.h"
#include "platform/console/log.h"

namespace {

using namespace nml;

NmlLayout &L = s_inLayout;

constexpr f32 calcSampleThreshold = 0.01f;
constexpr f32 entryClipWidthScale = 1.3f;
constexpr f32 entryPartsClipScale = 1.2f;
constexpr f32 stealthDepthScale = 0.019f;
constexpr f32 shapeWeightEpsilon = 0.001f;
// Shape periods in frames by the part's period index.
constexpr s32 s_aShapeMathPara[10] = {4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
// Size on screen (Part of the depth measure): specular fades between the
// first two, textures between the next two, near faces below the last.
constexpr f32 SPECULAR_NEAR = 62582.0f, SPECULAR_SPAN = 84941.0f, SPECULAR_FAR = 147523.0f;
constexpr f32 TEXTURE_NEAR = 10000.0f, TEXTURE_FAR = 20000.0f, FACE_NEAR = 32582.0f;
constexpr f32 MAP_KEY_POINT = 10000.0f;  // a map model is keyed by its distance to this point
constexpr f32 BIG_MODEL_RADIUS = 10.0f;
constexpr u32 SCRATCHPAD = 0x70000000;
constexpr s32 LAST_BLOCK_INDEX = NML_BLOCKS - 1;
// A block is pushed while the stacks hold fewer than 4,094 (index 0 unused).
constexpr s32 STACKS_FULL = NML_BLOCKS_HELD + 1;

struct EntryState {
  bool bad_list_told;
};
EntryState s;

bool mirrored(const NmlLayout &l) { return pc_f32_bits(l.axis_symmetry) & 1u; }
bool model_name_has(const LexModel *m, const char *what) { return nml_name_has(m->name, LEX_NAME_BYTES, what); }

// p as a point (w 1) through m.
ZglVector apply(const ZglMatrix &m, const f32 *p) {
  ZglVector r;
  for (int i = 0; i < 4; ++i) (&r.x)[i] = p[0] * m.m[0][i] + p[1] * m.m[1][i] + p[2] * m.m[2][i] + m.m[3][i];
  return r;
}

const ZglMatrix *matrix_at(const LexModel *m, s32 offset) {
  return (const ZglMatrix *)((const u8 *)m + offset);
}

// Matrices of weighted joint j: its skin and reference matrices.
ZglVector joint_position(const ZglMatrix *block, const LexModel *m, s32 j) {
  ZglVector v;
  _WeightToGlobalVec(&v, &block[2 * m->nodes + j], &block[2 * m->nodes + m->joints + j]);
  return v;
}

NmlParentEntry *find_parent(const LexModel *parent) {
  for (s32 i = s_nParentBuf - 1; i >= 0; --i) {
    NmlParentEntry &r = s_aParentBuf[i];
    if (r.layout && r.layout->model == parent) return &r;
  }
  return nullptr;
}

bool part_hidden(const LexPart *p) {
  for (s32 k = 0; k <= s_nDispVisible && k < NML_HIDDEN_IDS; ++k)
    if (p->id == (s_aDispVisible[k] & 0xFF)) return true;
  return (p->flags & (LEX_PART_HIDDEN | LEX_PART_HIDDEN_SET)) != 0;
}

bool in_map_last(s32 id) {
  for (s32 k = 0; k < s_nMapLast && k < NML_MAP_LAST; ++k)
    if (s_aMapLast[k] == id) return true;
  return false;
}

bool matrix_list_ok(const LexPart *p, const LexModel *m) {
  if (nml_matrix_list(p, m) >= 0) return true;
  if (!s.bad_list_told) {
    s.bad_list_told = true;
    pc_log("nml: model \"%.48s\" part \"%.32s\": its matrix list leaves the model's %d matrices; the part is not drawn",
           m->name, p->name, 2 * (m->nodes + m->joints));
  }
  return false;
}

void scroll(LexPart *p) {
  f32 *t = p->material[4];  // u offset, v offset, u speed, v speed
  if (t[2] == 0.0f && t[3] == 0.0f) return;
  t[0] += t[2];
  t[1] += t[3];
  if (t[0] >= 0.5f)
    t[0] -= 0.5f;
  else if (t[0] <= -0.5f)
    t[0] += 0.5f;
  if (t[1] >= 1.0f)
    t[1] -= 1.0f;
  else if (t[1] <= -1.0f)
    t[1] += 1.0f;
}

void colour(LexPart *p) {
  if (!s_aMatName[0])
    memcpy(p->material[3], &L.mul_colour, 16);
  else if (strncmp(p->material_name, s_aMatName, LEX_NAME_FIELD) == 0)
    memcpy(p->material[3], &s_inMulColor, 16);
}

// Shape modes other than 0 (there and back) and 1 (saw) get no slot.
void shape(const LexPart *p) {
  if ((p->kind != 2 && p->kind != 3) || p->id < 0 || s_nShapeId < 0 || s_nShapeId >= NML_SHAPES) return;
  for (s32 k = 0; k < s_nShapeId; ++k)
    if (s_aShapeId[k] == p->id) return;
  if (p->shape_period < 0 || p->shape_period > 9 || (p->shape_mode != 0 && p->shape_mode != 1)) return;
  const s32 period = s_aShapeMathPara[p->shape_period];
  const s32 t = (period - 1) & s_nCount;
  const f32 max = (f32)p->shape_max;
  f32 w = p->shape_mode == 0 ? (f32)(t < period - t ? t : period - t) / (f32)(period / 2) * max : (f32)t / (f32)period * max;
  if (w >= max) w = max - shapeWeightEpsilon;
  s_aShapeId[s_nShapeId] = p->id;
  s_aShapeWeight[s_nShapeId++] = w;
}

f32 clip_scale(f32 d) { return (d - SPECULAR_NEAR) / SPECULAR_SPAN; }

// Specular strength and texture visibility by the model's size on screen.
void size_on_screen(const LexModel *model, f32 radius) {
  f32 d = std::fabs(deapth_for_studio(L.window, &L.position, radius));
  f32 last = d;
  if (L.render_level & NML_RL_SPECULAR_OFF) {
    L.specular = 0.0f;
    for (f32 &w : L.window_specular) w = 0.0f;
  } else {
    if (!(L.render_level & NML_RL_KEEP_SPECULAR)) {
      if (d < SPECULAR_NEAR)
        L.render_level |= NML_RL_SPECULAR_OFF;
      else if (d < SPECULAR_FAR)
        L.specular *= clip_scale(d);
      if (model->radius > BIG_MODEL_RADIUS) {
        L.specular = 1.0f;
        L.render_level &= ~NML_RL_SPECULAR_OFF;
      }
    }
    if (d < TEXTURE_NEAR)
      L.texture_visibility = 0.0f;
    else if (d < TEXTURE_FAR)
      L.texture_visibility *= (d - TEXTURE_NEAR) / (TEXTURE_FAR - TEXTURE_NEAR);
    if (L.refl_transparency <= 0.0f) L.render_level |= NML_RL_NO_REFLECTION;
    if (L.render_level & NML_RL_NO_REFLECTION) L.refl_transparency = 0.0f;
    if (L.render_level & (NML_RL_SPECULAR_OFF | NML_RL_SPECULAR_OFF_CALLER)) {
      L.specular = 0.0f;
      L.render_level |= NML_RL_SPECULAR_OFF;
    }
    L.window_specular[L.window] = L.specular;
    for (s32 w = 0; w < NML_WINDOWS; ++w) {
      if (w == L.window || !g_aSubWindow[w]) continue;
      last = std::fabs(deapth_for_studio(w, &L.position, radius));
      if (last < SPECULAR_NEAR)
        L.window_specular[w] = 0.0f;
      else if (last < SPECULAR_FAR)
        L.window_specular[w] *= clip_scale(last);
    }
  }
  if ((L.flags & (NML_F_FACE | NML_F_HUMAN)) && last < FACE_NEAR) L.render_level |= NML_RL_NEAR_FACE;
}

// Where this entry counts its blocks of one kind: the parent's newest group,
// a group of its own, or (a child without a parent record) none.
struct Kind {
  NmlGroup *table;
  s32 *open;
  bool into_parent;  // the parent had blocks of this kind already
  bool opens;        // the entry may open its own group
  s32 own;           // blocks counted in the entry's own record
};

void count_block(Kind &k, NmlParentEntry *parent, NmlParentEntry *own, s32 NmlParentEntry::*counter) {
  if (k.into_parent) {
    if (*k.open > 0) ++k.table[*k.open - 1].count;
  } else {
    ++k.table[*k.open].count;
    ++k.own;
    if (parent) ++(parent->*counter);
  }
  if (own) ++(own->*counter);
}

bool push(const LexPart *p, bool alpha) {
  if (s_nBlocks + s_nBlocksAlpha >= STACKS_FULL) return false;
  const s32 at = alpha ? LAST_BLOCK_INDEX - s_nBlocksAlpha++ : s_nBlocks++;
  s_apBlock[at] = p;
  s_aBlockLayout[at] = (u16)s_nModel;
  return true;
}

// A face model's blocks first in its parent's alpha group: they draw first.
// The group runs down from `first`; the child's blocks, pushed last, hold
// its lowest indexes, so the two runs swap places.
void face_first(const NmlGroup &g, s32 child) {
  const s32 low = g.first - g.count + 1;
  if (child <= 0 || child >= g.count || low < 1) return;
  std::rotate(s_apBlock + low, s_apBlock + low + child, s_apBlock + g.first + 1);
  std::rotate(s_aBlockLayout + low, s_aBlockLayout + low + child, s_aBlockLayout + g.first + 1);
}

// Steps 22-25: matrices, clip bytes, projection record and the layout copy
// into the packet; null when the packet has no room.
NmlLayout *copy_into_packet(LexModel *model, bool matrices_in_place) {
  const s32 matrices = 2 * (model->nodes + model->joints);
  L.matrix_block = matrices_in_place ? lex_matrices(model)
                                     : (ZglMatrix *)nmlPacketSetAttributeData64N(lex_matrices(model), matrices);
  if (!L.matrix_block) return nullptr;
  L.clip_bytes = (u8 *)nmlPacketSetAttributeAlloc16N((model->parts + 15) / 16);
  if (!L.clip_bytes) return nullptr;
  memset(L.clip_bytes, 0, (size_t)(model->parts + 15) / 16 * 16);
  L.projection = nullptr;  // read only under the flags that copy it
  if (L.flags & (NML_F_CIRCLE | NML_F_TEXMAP | NML_F_PROJECTION)) {
    L.projection = (NmlProReal *)nmlPacketSetAttributeData16N(&s_inProReal, sizeof(NmlProReal) / 16);
    if (!L.projection) return nullptr;
  }
  L.projection2 = nullptr;
  NmlLayout *copy = (NmlLayout *)nmlPacketSetAttributeData16N(&L, sizeof(NmlLayout) / 16);
  if (!copy) return nullptr;
  s_apModelLayout[s_nModel] = copy;
  if (s_inMapHandle.flag) s_inMapHandle.layout = copy;
  return copy;
}

void open_records(NmlLayout *copy) {
  u32 status;
  set_group_status(copy, &status);
  if (s_nAlphaGroup < NML_GROUPS_OPEN)
    s_aAlphaGroup[s_nAlphaGroup] = {(s16)(LAST_BLOCK_INDEX - s_nBlocksAlpha), 0, 0.0f, status, copy};
  if (s_nNonAlphaGroup < NML_GROUPS_OPEN) s_aNonAlphaGroup[s_nNonAlphaGroup] = {(s16)s_nBlocks, 0, 0.0f, status, copy};
}

void open_alpha_group(const LexModel *model, const NmlLayout *copy) {
  if (s_nAlphaGroup >= NML_GROUPS_OPEN) return;
  const ZglVector map_point = {MAP_KEY_POINT, MAP_KEY_POINT, MAP_KEY_POINT, 1.0f};
  AlphaGroupSortEntry((lex_part(model, 0)->material_flags & LEX_MAT_MAP) ? &map_point : &copy->position);
  ++s_nAlphaGroup;
}

void open_opaque_group() {
  if (s_nNonAlphaGroup < NML_GROUPS_OPEN) ++s_nNonAlphaGroup;
}

// Every weighted joint's world position into the scratchpad, then each
// part's clip byte: rigid parts by their centre, skinned ones by their joints.
void clip_parts(const LexModel *model, NmlLayout *copy) {
  const ZglMatrix *block = copy->matrix_block;
  ZglVector *joints = (ZglVector *)(uintptr_t)SCRATCHPAD;
  for (s32 j = 0; j < model->joints; ++j) {
    ZglVector v = joint_position(block, model, j);
    if (mirrored(*copy)) v.y = -v.y;
    joints[j] = apply(copy->place, &v.x);
  }
  for (s32 i = 0; i < model->parts; ++i) {
    const LexPart *p = lex_part(model, i);
    if (nml_matrix_list(p, model) < 0) continue;
    if (!(p->flags & LEX_PART_SKINNED)) {
      const ZglVector node = apply(block[p->matrix_list[0] - 1], p->centre);
      ZglVector c = apply(copy->place, &node.x);
      c.w = p->radius;
      copy->clip_bytes[i] = (u8)nmlModelCalcClip(&c);
      continue;
    }
    bool tested = false, all_out = true;
    for (s32 k = 1; k < NML_MATRIX_LIST_MAX && p->matrix_list[k] && all_out; ++k) {
      const s32 j = p->matrix_list[k] - 1 - 2 * model->nodes;
      if (j < 0 || j >= model->joints) continue;
      tested = true;
      const ZglVector sphere = {joints[j].x, joints[j].y, joints[j].z, p->radius * entryPartsClipScale};
      if (!nmlModelCalcClipNoCulling(&sphere)) all_out = false;
    }
    if (tested && all_out) copy->clip_bytes[i] = 1;
  }
}

// Step 26: shape weights and transparent-parts values into the matrix
// entries of their part ids.
void mark_matrices(const LexModel *model, NmlLayout *copy) {
  const s32 matrices = 2 * (model->nodes + model->joints);
  for (s32 k = 0; k < s_nShapeId && k < NML_SHAPES; ++k) {
    if (s_aShapeWeight[k] < 0.0f) s_aShapeWeight[k] = 0.0f;
    if (s_aShapeId[k] >= 0 && s_aShapeId[k] < matrices) copy->matrix_block[s_aShapeId[k]].m[2][3] = s_aShapeWeight[k];
  }
  for (s32 k = 0; k < s_nToumei && k < NML_TOUMEI; ++k)
    if (s_aToumeiId[k] >= 0 && s_aToumeiId[k] < matrices)
      copy->matrix_block[s_aToumeiId[k]].m[1][3] = pc_bits_f32(pc_f32_bits(s_aToumei[k]) | 1u);
}

// Whether a part goes to the alpha stack, and whether it stops there.
struct Filing {
  bool alpha, opaque;
};
Filing filing_of(const LexPart *p, const NmlLayout *copy) {
  const u32 m = p->material_flags;
  const bool whole = copy->flags & NML_F_TOUMEI;
  const bool listed = is_parts_transparency(p);
  Filing f;
  const bool alpha_filed = !((copy->render_level & NML_RL_NEAR_FACE) && !whole);
  f.alpha = alpha_filed && ((m & (LEX_MAT_TRANSPARENT | LEX_MAT_BOTH_PASSES)) || whole || listed);
  f.opaque = !(m & LEX_MAT_TRANSPARENT) && !whole &&
             !((m & LEX_MAT_TRANSPARENT_ONLY) && (m & LEX_MAT_BOTH_PASSES)) && !listed;
  return f;
}

bool any_map_alpha_group() {
  for (s32 g = 0; g < s_nAlphaGroup; ++g)
    if (s_aAlphaGroup[g].status & 0x10) return true;
  return false;
}

void finish_entry() {
  if (any_map_alpha_group()) s_nMapAlphaEntry = 1;
  nmlModelClear();
}

void full_entry(LexModel *model) {
  if (nmlModelLexDataCheck(model) || s_nModel >= NML_MODELS || s_nBlocksAlpha + s_nBlocks + model->parts > NML_BLOCKS_HELD)
    return;
  NmlParentEntry *parent = s_nParent ? find_parent(s_nParent) : nullptr;
  sCamera *cam = zglStudioSelectGetActiveCamera(L.window);
  if (!cam) return;

  L.model = model;
  L.model_index = s_nModel;
  L.map_shadow_count = s_nMapShadowParts;
  if ((L.flags & NML_F_GLOBAL_FOG) && !(L.flags & NML_F_LOCAL_FOG)) {
    memcpy(L.fog_colour, &s_inGblFogCol, 16);
    L.fog = s_inGblFogPara;
  }
  if ((L.flags & NML_F_GLOBAL_POINT) && !(L.flags & NML_F_POINT_LIGHT)) {
    memcpy(L.point_position, s_inGblPointP, sizeof L.point_position);
    memcpy(L.point_colour, s_inGblPointC, sizeof L.point_colour);
  }
  if (parent)
    L.flags |= parent->layout->flags & (NML_F_TEXMAP | NML_F_CIRCLE);
  else
    s_fSortOffset = s_fSortOffsetEntry;
  nmlModelAskNonLinearCamera();
  const bool face_name = model_name_has(model, "_face");
  if (face_name) L.flags |= NML_F_FACE;
  zglCullingMapLastCheck();

  for (s32 i = 0; i < model->parts; ++i) {
    LexPart *p = lex_part(model, i);
    if (!s_nPause) scroll(p);
    colour(p);
    shape(p);
  }
  NmlParentEntry *own = s_nParent ? nullptr : parent_buf_entry(&L);

  // World position and radius.
  const bool skinned = model->joints != 0;
  ZglVector pos;
  if (skinned) {
    ZglVector c;
    _WeightToGlobalVec(&c, matrix_at(model, model->centre_skin_offset), matrix_at(model, model->centre_ref_offset));
    if (mirrored(L)) c.y = -c.y;
    L.reference = parent ? parent->layout->reference : c;
    pos = apply(L.place, &c.x);
  } else {
    pos = apply(L.place, model->centre);
  }
  L.position = {pos.x, pos.y, pos.z, model->radius};
  L.depth_radius = parent ? parent->layout->model->radius : model->radius;
  // A boss whose lower body may sink: judged by joint 31's position.
  constexpr s32 BOSS_JOINT = 31;
  if (model_name_has(model, "boss_030") && model->joints > BOSS_JOINT) {
    const ZglVector j = joint_position(lex_matrices(model), model, BOSS_JOINT);
    if (apply(L.place, &j.x).y < 0.0f) L.depth_radius = 0.25f * model->radius;
  }
  if (L.position.w < calcSampleThreshold) L.position.w = 1.0f;
  const f32 row0 = std::sqrt(L.place.m[0][0] * L.place.m[0][0] + L.place.m[0][1] * L.place.m[0][1] +
                             L.place.m[0][2] * L.place.m[0][2]);
  L.position.w = (row0 > 1.0f ? row0 : 1.0f) * L.scale * L.position.w;

  // Stealth filter.
  if ((L.filter_kind & 0x2) && !parent) {
    nml_cur_camera(cam);
    s32 projected[4];
    _CurRotTransPersClip(projected, &L.position);
    const f32 depth_scale = (f32)projected[2] * stealthDepthScale / std::tan(cam->fov * 0.5f);
    for (s32 n = 0; n < (skinned ? 10 : 1); ++n) nmlFilterStealthMake(n, cam, &L, depth_scale);
  } else {
    L.filter_kind &= ~0x2;
  }

  // Whole-model clipping of skinned models.
  if (s_nClip != 1 && skinned) {
    const ZglVector sphere = {L.position.x, L.position.y, L.position.z, L.position.w * entryClipWidthScale};
    if (!g_aSubWindow[1] && !g_aSubWindow[2] && !g_aSubWindow[3]) {
      if (nmlModelCalcClipStudio(&sphere, 0)) {
        L.window_clipped[0] = 1;
        L.flags |= NML_F_CLIPPED;
      }
    } else {
      bool tested = false, all = true;
      for (s32 w = 0; w < NML_WINDOWS; ++w) {
        if (!g_aSubWindow[w]) continue;
        tested = true;
        L.window_clipped[w] = nmlModelCalcClipStudio(&sphere, w);
        if (!L.window_clipped[w]) all = false;
      }
      if (tested && all) L.flags |= NML_F_CLIPPED;
    }
  }
  if ((L.render_level & NML_RL_ZOVURU) && (L.filter_kind & 0x1)) {
    s_nUseZovuru = 1;
    L.filter_kind |= 0x4;
  }

  // Fog at the model's position.
  if (L.flags & (NML_F_LOCAL_FOG | NML_F_GLOBAL_FOG)) {
    const u32 f = nmlModelGetFogParaStudio(&L.position, L.window);
    const f32 factor = (f32)f / 255.0f;
    L.window_fog[L.window] = factor;
    L.fog_factor = factor;
    L.specular *= factor;
    L.window_specular[L.window] *= factor;
    L.fog_value = (s32)(f * 16);
    for (s32 w = 1; w < NML_WINDOWS; ++w)
      if (w != L.window && g_aSubWindow[w]) L.window_fog[w] = (f32)nmlModelGetFogParaStudio(&L.position, w) / 255.0f;
  }
  L.texture_visibility = 1.0f;
  f32 radius = L.position.w;
  if (!face_name && s_nParent) {
    if (parent)
      radius = parent->layout->model->radius;
    else if (!nmlModelLexDataCheck(s_nParent))
      radius = s_nParent->radius;
  }
  size_on_screen(model, radius);
  if ((L.flags & (NML_F_DROP | NML_F_CIRCLE | NML_F_TEXMAP)) && !s_nParent) nml_shadow_entry_setup();
  zglMatrixReverse(&L.light_direction, &L.light_direction);

  NmlLayout *copy = copy_into_packet(model, s_inMapHandle.flag != 0);
  if (!copy) return;
  if (own) own->layout = copy;
  mark_matrices(model, copy);
  if (s_nClip != 1 && skinned && !(copy->flags & NML_F_FACE) && (copy->render_level & NML_RL_CLIP_PARTS))
    clip_parts(model, copy);

  open_records(copy);
  Kind alpha = {s_aAlphaGroup, &s_nAlphaGroup, parent && parent->alpha > 0, !s_nParent || parent, 0};
  Kind opaque = {s_aNonAlphaGroup, &s_nNonAlphaGroup, parent && parent->opaque > 0, !s_nParent || parent, 0};
  s32 child_alpha = 0;  // this entry's blocks in its parent's alpha group
  for (s32 i = 0; i < model->parts; ++i) {
    const LexPart *p = lex_part(model, i);
    if (!matrix_list_ok(p, model)) continue;
    if (s_nClip != 1) {
      u8 &clip = copy->clip_bytes[i];
      if ((p->material_flags & LEX_MAT_MAP) || s_nMapClip) {
        const ZglVector sphere = {p->centre[0], p->centre[1], p->centre[2], p->radius};
        clip |= (u8)nmlModelCalcClipMat2AllCam(&sphere, &copy->matrix_block[p->matrix_list[0] - 1], &copy->place);
        if (clip & 0x80) continue;
      } else if (clip) {
        continue;
      }
    }
    if (part_hidden(p)) continue;
    if (s_nBlocks + s_nBlocksAlpha >= STACKS_FULL) break;
    const Filing f = filing_of(p, copy);
    if (f.alpha) {
      if (s_pMapLast == model && in_map_last(p->id)) {
        if (s_nBlocksAlphaLast < NML_LAST_BLOCKS) {
          s_apBlockLast[s_nBlocksAlphaLast] = p;
          s_aBlockLayoutLast[s_nBlocksAlphaLast++] = (u16)s_nModel;
        }
      } else if (push(p, true)) {
        count_block(alpha, parent, own, &NmlParentEntry::alpha);
        if (alpha.into_parent) ++child_alpha;
      }
    }
    if (f.opaque && push(p, false)) count_block(opaque, parent, own, &NmlParentEntry::opaque);
  }
  if ((copy->flags & NML_F_FACE) && alpha.into_parent && s_nAlphaGroup > 0)
    face_first(s_aAlphaGroup[s_nAlphaGroup - 1], child_alpha);

  ++s_nModel;
  if (alpha.opens && alpha.own) open_alpha_group(model, copy);
  if (opaque.opens && opaque.own) open_opaque_group();
}

// The effect and card entries: no test of the camera, no clipping, fog,
// scrolling, shape animation, filters or parent records. Their parts take
// the multiply colour (or the material override) as in the full entry, so
// that a card fades and tints like any model.
void reduced_entry(LexModel *model, bool card) {
  if (!nml_lex_structure_ok(model) || s_nModel >= NML_MODELS ||
      s_nBlocksAlpha + s_nBlocks + model->parts > NML_BLOCKS_HELD)
    return;
  for (s32 i = 0; i < model->parts; ++i) colour(lex_part(model, i));
  L.model = model;
  L.model_index = s_nModel;
  L.map_shadow_count = s_nMapShadowParts;
  s_fSortOffset = s_fSortOffsetEntry;
  const ZglVector pos = apply(L.place, model->centre);
  L.position = {pos.x, pos.y, pos.z, model->radius};
  L.texture_visibility = 1.0f;
  L.specular = 0.0f;
  L.window_specular[L.window] = 0.0f;
  if (card) {
    L.render_level |= NML_RL_SPECULAR_OFF;
    zglMatrixReverse(&L.light_direction, &L.light_direction);
  }
  NmlLayout *copy = copy_into_packet(model, false);
  if (!copy) return;
  open_records(copy);
  // Opaque blocks of an effect model with a parent join the newest opaque
  // group; with none open it counts them in its own.
  Kind alpha = {s_aAlphaGroup, &s_nAlphaGroup, false, true, 0};
  Kind opaque = {s_aNonAlphaGroup, &s_nNonAlphaGroup, s_nParent && s_nNonAlphaGroup > 0, true, 0};
  bool any_alpha = false, any_opaque = false;
  for (s32 i = 0; i < model->parts; ++i) {
    const LexPart *p = lex_part(model, i);
    if (!matrix_list_ok(p, model)) continue;
    if (s_nBlocks + s_nBlocksAlpha >= STACKS_FULL) break;
    const Filing f = filing_of(p, copy);
    if (f.alpha && push(p, true)) {
      count_block(alpha, nullptr, nullptr, &NmlParentEntry::alpha);
      any_alpha = true;
    }
    if (f.opaque && push(p, false)) {
      count_block(opaque, nullptr, nullptr, &NmlParentEntry::opaque);
      any_opaque = true;
    }
  }
  ++s_nModel;
  if (any_alpha) open_alpha_group(model, copy);
  if (any_opaque) open_opaque_group();
}

}  // namespace

extern "C" {

void AlphaGroupSortEntry(const ZglVector *position) {
  f32 key = 0.0f;
  if (sCamera *cam = zglStudioSelectGetActiveCamera(L.window)) {
    const f32 dx = cam->position.x - position->x, dy = cam->position.y - position->y,
              dz = cam->position.z - position->z;
    key = dx * dx + dy * dy + dz * dz;
  }
  s_aAlphaGroup[s_nAlphaGroup < NML_GROUPS ? s_nAlphaGroup : NML_GROUPS - 1].key = key + s_fSortOffset;
}

NmlParentEntry *parent_buf_entry(NmlLayout *) {
  if (s_nParentBuf >= NML_PARENTS) return nullptr;
  NmlParentEntry *r = &s_aParentBuf[s_nParentBuf++];
  *r = NmlParentEntry{nullptr, 0, 0};
  return r;
}

void set_group_status(const NmlLayout *layout, u32 *status) {
  static const struct {
    u32 flag, bit;
  } map[] = {
      {NML_F_TEXMAP, 0x1},  {NML_F_STENCIL, 0x2}, {NML_F_LOCAL_FOG, 0x4}, {NML_F_PROJECTION, 0x8},
      {NML_F_MAP, 0x10},    {NML_F_TOUMEI, 0x20}, {NML_F_CLIPPED, 0x40},  {NML_F_DROP, 0x80},
      {NML_F_CIRCLE, 0x100}, {NML_F_DROP_CIRCLE, 0x200}, {NML_F_ZWRITE, 0x400},
  };
  u32 v = 0;
  for (const auto &m : map)
    if (layout->flags & m.flag) v |= m.bit;
  *status = v;
}

s32 is_parts_transparency(const LexPart *part) {
  for (s32 k = 0; k < s_nToumei && k < NML_TOUMEI; ++k)
    if (s_aToumeiId[k] == part->id) return 1;
  return 0;
}

void nmlModelEntry(LexModel *model) {
  nmlPacketSetCurrent();
  full_entry(model);
  finish_entry();
}

void nmlModelEntryEffect(LexModel *model) {
  nmlPacketSetCurrent();
  reduced_entry(model, false);
  finish_entry();
}

void nmlModelEntryCard(LexModel *card) {
  nmlPacketSetCurrent();
  reduced_entry(card, true);
  finish_entry();
}

}  // extern "C"

void nml_entry_reset_for_tests(void) { s = EntryState{}; }
