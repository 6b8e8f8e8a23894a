// The model system: the draw state and its setters, the draw list's tables,
// direct sends, part visibility and the frame's end.
#include <cstring>

#include "common/screen/fog.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml_fade.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
// One value per window. Construct and init restore 2, 0, 0, 0; nmlModelClear leaves the values
// alone.
s32 g_aSubWindow[4] = {2, 0, 0, 0};
}

namespace nml {

// The current draw state: the setters below write into it, and nmlModelClear returns most of it to
// defaults.
NmlLayout s_inLayout;
NmlProReal s_inProReal;

NmlLayout *s_apModelLayout[NML_MODELS];
s32 s_nModel;
const LexPart *s_apBlock[NML_BLOCKS];
u16 s_aBlockLayout[NML_BLOCKS];
s32 s_nBlocks = 1;
s32 s_nBlocksAlpha;
NmlGroup s_aNonAlphaGroup[NML_GROUPS];
NmlGroup s_aAlphaGroup[NML_GROUPS];
s32 s_nNonAlphaGroup;
s32 s_nAlphaGroup;
NmlDirect s_aDirect[NML_DIRECTS];
s32 s_nDirect;
NmlParentEntry s_aParentBuf[NML_PARENTS];
s32 s_nParentBuf;
const LexPart *s_apBlockLast[NML_LAST_BLOCKS];
u16 s_aBlockLayoutLast[NML_LAST_BLOCKS];
s32 s_nBlocksAlphaLast;

// Ids and weights are parallel arrays that share one count, as are the toumei ids and values
// below.
s32 s_aShapeId[NML_SHAPES];
f32 s_aShapeWeight[NML_SHAPES];
s32 s_nShapeId;
s32 s_aToumeiId[NML_TOUMEI];
f32 s_aToumei[NML_TOUMEI];
s32 s_nToumei;
u16 s_aDispVisible[NML_HIDDEN_IDS];
// This is the index of the last hidden id, not a count: -1 means an empty list, and adding an id
// increments it first.
s32 s_nDispVisible = -1;
char s_aMatName[32];
ZglVector s_inMulColor;
const LexModel *s_nParent;
s32 s_nClip;
s32 s_nMapClip;
ZglVector s_inShadowVec;
s32 s_nShadowVec;
s32 s_nMapShadowParts;
f32 s_fSortOffsetEntry;
f32 s_fSortOffset;

ZglVector s_inGblFogCol;
ZglVector s_inGblFogPara;
ZglVector s_inGblPointP[4];
ZglVector s_inGblPointC[4];
s32 s_nEffectWrite = 1;
s32 s_nCount;
ZglMatrix s_inGblPlace;
ZglVector s_inGblPos;
s32 s_aMapLast[NML_MAP_LAST];
const LexModel *s_pMapLast;
s32 s_nMapLast;
NmlMapHandle s_inMapHandle;
ZglVector s_inMainCameraPos;
ZglVector s_inMainCameraAng;
s32 s_nMainCameraWarp;
s32 s_nAnotherStudio;
s32 s_nUseStealth;
s32 s_nUseZovuru;
s32 s_nMapAlphaEntry;

s32 s_nPause;
s32 s_nMenu;
s32 s_nFrameLockOff;
s32 s_nPacketSignal;

}  // namespace nml

namespace {

using namespace nml;

// An alias, not a copy: each write through it changes the shared s_inLayout at once.
NmlLayout &L = s_inLayout;

// Refusals of direct sends, each kind of fault logged once.
struct ModelState {
  // These latches are cleared only by nml_model_reset_for_tests, so neither nmlModelInit nor a new
  // frame makes a message appear again.
  bool bad_kind_told;
  bool bad_ref_told;
  bool bad_image_told;
};
ModelState s;

constexpr s32 DEFAULT_PIXEL_ALPHA = 117;
constexpr u64 DEFAULT_ALPHA = 0x44;
// Where the direct send's texture uploads start in GS memory (page 448).
constexpr u32 DIRECT_TEXTURE_BLOCK = 0x3800;

// A NaN fails both comparisons and comes back unchanged.
f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }
s32 clampi(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// This can only raise a flag. A setter called with 0 leaves an earlier 1 in force; nmlModelClear
// drops the flags outside NML_F_KEPT.
void set_flag(s32 on, u32 flag) {
  if (on) L.flags |= flag;
}

// Scales the three colour components, so 1.0 becomes 128.0, and passes w through as it is.
ZglVector times128(const ZglVector &c) { return {c.x * 128.0f, c.y * 128.0f, c.z * 128.0f, c.w}; }

// Only the counts are reset. The tables keep their old entries, which mean nothing until a new
// entry overwrites them.
void empty_draw_list() {
  // The block count restarts at 1, as in its initialiser, while the other counts restart at 0.
  s_nBlocks = 1;
  s_nBlocksAlpha = 0;
  s_nModel = 0;
  s_nDirect = 0;
  s_nBlocksAlphaLast = 0;
  s_nNonAlphaGroup = 0;
  s_nAlphaGroup = 0;
  s_nParentBuf = 0;
}

// What nmlModelConstruct and nmlModelInit share.
void reset_model_system() {
  empty_draw_list();
  // All flags must go here, because the nmlModelClear call at the end keeps those in NML_F_KEPT.
  L.flags = 0;
  s_inGblFogCol = {};
  for (ZglVector &c : s_inGblPointC) c = {};
  g_aSubWindow[0] = 2;
  g_aSubWindow[1] = g_aSubWindow[2] = g_aSubWindow[3] = 0;
  s_nEffectWrite = 1;
  s_nMapLast = 0;
  s_pMapLast = nullptr;
  // nmlModelClear does not touch the texfunc, so a function set once stays through clears until
  // this reset.
  L.texfunc = nullptr;
  s_inMapHandle = {};
  s_nMainCameraWarp = 0;
  s_nPacketSignal = 0;
  s_nFrameLockOff = 0;
  s_nAnotherStudio = s_nUseStealth = s_nUseZovuru = s_nMapAlphaEntry = 0;
  nmlModelClear();
}

// Looks at part 0 alone. Callers run nmlModelLexDataCheck first, which guarantees at least one
// part.
bool is_map_model(const LexModel *m) { return (lex_part(m, 0)->material_flags & LEX_MAT_MAP) != 0; }

// The bits are written into the model's own part record, so they outlast nmlModelClear and hold
// until another call changes them.
void set_hidden(LexPart *p, s32 show) {
  if (show)
    p->flags &= ~LEX_PART_HIDDEN_SET;
  else
    p->flags |= LEX_PART_HIDDEN_SET;
}

// Direct sends are closed while the packet signal is up as well as when the table is full.
bool direct_open() { return !s_nPacketSignal && s_nDirect < NML_DIRECTS; }

bool kind_ok(s32 kind) {
  if (kind >= 1 && kind <= 12) return true;
  if (!s.bad_kind_told) {
    s.bad_kind_told = true;
    pc_log("nml: direct send of kind %d (kinds are 1-12): nothing queued", kind);
  }
  return false;
}

// Kinds pair up into passes: 1 and 2 give pass 1, 11 and 12 give pass 6.
u16 pass_of(s32 kind) { return (u16)((kind + 1) / 2); }

// A block the flush will reference: it must be where DMA reads.
bool referable(const void *data, s32 qwc) {
  // The count is widened before multiplying so that the byte length cannot overflow 32 bits.
  // Callers have already refused counts of zero or less.
  if (!((uintptr_t)data & 15) && nml_readable(data, 16 * (u64)qwc)) return true;
  if (!s.bad_ref_told) {
    s.bad_ref_told = true;
    pc_log("nml: direct send of %d quadwords at 0x%08x lies outside console memory or off a quadword: not queued", qwc,
           (u32)(uintptr_t)data);
  }
  return false;
}

// The six-quadword head of one ZTX image's transfer: VIF codes ending in
// DIRECT, then the GIF tag and the four transfer registers.
bool ztx_head(u128 head[6], const ZtxImage &e) {
  const u32 width = e.width_word & 0xFFFF;
  // The upper half of the word is the buffer width in units of 64 pixels. When it is zero the
  // width is rounded up instead: 100 pixels give (100 + 63) / 64 = 2.
  const u32 bw = e.width_word > 0xFFFF ? e.width_word >> 16 : (width + 63) / 64;
  // A GS block is 64 words, so an offset of 4096 words is 64 blocks and lands at 0x3840.
  const u64 block = (u64)e.gs_words / 64 + DIRECT_TEXTURE_BLOCK;
  // The buffer width field of BITBLTBUF has six bits, hence the limit of 63. The quadword limit
  // also lets the caller narrow the count to 16 bits.
  if (!width || width > 2048 || !e.height || e.height > 2048 || !bw || bw > 63 || block >= zgs::BLOCKS || !e.qwc ||
      e.qwc > DMA_TAG_QWC_MASK)
    return false;
  // FLUSH makes the VIF wait for the running microprogram and earlier GIF transfers. The 5 in
  // DIRECT covers the GIF tag and four registers only; the caller queues the image data as a
  // separate entry.
  head[0] = u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, 5) << 32};
  head[1] = zgs::ad_tag(4);
  head[2] = zgs::ad(GS_REG_BITBLTBUF, zgs::bitbltbuf(0, 0, 0, (u32)block, bw, 0));
  head[3] = zgs::ad(GS_REG_TRXPOS, 0);
  head[4] = zgs::ad(GS_REG_TRXREG, zgs::trxreg(width, e.height));
  // Writing TRXDIR starts the transfer, so it has to follow the three registers that describe it.
  head[5] = zgs::ad(GS_REG_TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
  return true;
}

// Name comparisons of the visibility call: 1 begins with, 2 equals, 3 contains.
bool name_matches(const char *field, const char *name, s32 match) {
  // A name may fill its whole field without a terminator, so it is copied to a buffer one byte
  // longer before string functions see it.
  char part[LEX_NAME_FIELD + 1];
  memcpy(part, field, LEX_NAME_FIELD);
  part[LEX_NAME_FIELD] = 0;
  switch (match) {
    case 1:
      // An empty name has length 0 and so matches every part here, as it does in the contains
      // case.
      return strncmp(part, name, strlen(name)) == 0;
    case 2:
      return strcmp(part, name) == 0;
    case 3:
      return strstr(part, name) != nullptr;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

// Can be called again: the state is reset each time, but the circle is built only on the first
// call.
void nmlModelConstruct(void) {
  reset_model_system();
  static bool circle_built;
  if (!circle_built) nml_circle_build();
  circle_built = true;
  nml_fade_construct();
}

void nmlModelInit(void) {
  reset_model_system();
  nml_fade_init();
}

// Restores the per-model defaults. The draw list, the global fog and point light values and the
// map-last list stay as they are.
void nmlModelClear(void) {
  // Studio 0 has to be selected before its light is fetched, since the default light matrices are
  // taken from there.
  zglStudioChange(0);
  sLightSet *lights = zglStudioGetLight2();
  zglLightCalcMatrix(lights);
  L.light_colour = lights->colour_matrix;
  L.light_direction = lights->light_matrix;
  // The outgoing place and position are saved before the lines below reset them. A second clear in
  // a row therefore saves the unit matrix and a zero position.
  s_inGblPlace = L.place;
  s_inGblPos = L.position;
  zglMatrixUnit(&L.place);
  zglMatrixUnit(&L.place_inverse);
  for (ZglVector &c : L.point_colour) c = {};
  L.position = {};
  L.mul_colour = {1.0f, 1.0f, 1.0f, 1.0f};
  L.reference = {};
  L.transparency = 1.0f;
  // The setter clamps to 0..1, so 2.0 can only be this default and marks a value that was not set.
  L.refl_transparency = 2.0f;
  L.specular = 1.0f;
  L.scale = 1.0f;
  L.axis_symmetry = 0.0f;
  L.filter_kind = 0;
  L.pixel_alpha = DEFAULT_PIXEL_ALPHA;
  L.joint_matrix = nullptr;
  L.texture = nullptr;
  L.alpha = DEFAULT_ALPHA;
  L.flags &= NML_F_KEPT;
  L.texmap_mode = 0;
  L.texmap_value = 1.0f;
  L.window = 0;
  L.stealth[0] = nullptr;
  L.shadow_height_on = 0;
  L.render_level = 0;
  L.parts_alpha_count = 0;
  L.clip_bytes = nullptr;
  L.fog_factor = 1.0f;
  L.transparency_copy = 1.0f;
  L.depth_radius = 0.0f;
  L.stealth_count = 0;
  for (int w = 0; w < NML_WINDOWS; ++w) {
    L.window_fog[w] = 1.0f;
    L.window_specular[w] = 1.0f;
    L.window_clipped[w] = 0;
  }
  s_inProReal.texture = nullptr;
  s_inMapHandle.flag = 0;
  s_nDispVisible = -1;
  s_aMatName[0] = 0;
  s_nMapClip = 0;
  s_nShapeId = 0;
  s_nClip = 0;
  s_nParent = nullptr;
  s_fSortOffsetEntry = 0.0f;
  s_nMapShadowParts = 0;
  s_nShadowVec = 0;
  s_nToumei = 0;
}

void nmlModelFlushClear(void) {
  // Raising the signal closes direct sends, see direct_open; reset_model_system lowers it again.
  s_nPacketSignal = 1;
  empty_draw_list();
  s_nAnotherStudio = 0;
  s_nUseStealth = 0;
  s_nUseZovuru = 0;
  s_nMapAlphaEntry = 0;
  s_nFrameLockOff = 0;
  s_inMapHandle.layout = nullptr;
  s_nMainCameraWarp = 0;
  // Without an active camera the position and angles of the previous one are kept.
  if (sCamera *cam = zglStudioSelectGetActiveCamera(0)) {
    s_inMainCameraPos = cam->position;
    s_inMainCameraAng = cam->angles;
  }
  nmlModelClear();
}

void nmlModelSetLight(const ZglMatrix *colour, const ZglMatrix *direction) {
  L.light_colour = *colour;
  L.light_direction = *direction;
  L.flags |= NML_F_LIGHT;
}

// The inverse is stored along with the matrix; code that changes one must change the other.
void nmlModelSetPlace(const ZglMatrix *place) {
  L.place = *place;
  zglMatrixInverse(&L.place_inverse, place);
  L.flags |= NML_F_PLACE;
}

// Only the pointer is kept, so the caller's matrices must stay valid for as long as the draw state
// refers to them.
void nmlModelSetMatrix(ZglMatrix *joints) { L.joint_matrix = joints; }

void nmlModelSetTexture(const ZtxTexture *ztx) {
  // A refused texture, null included, leaves the previously set one in place.
  if (nml_ztx_usable(ztx, false)) L.texture = ztx;
}

void nmlModelSetTexfunc(void *fn) { L.texfunc = fn; }
void nmlModelSetTexOffset(void) {}
void nmlModelSetMulColor(const ZglVector *rgba) { L.mul_colour = *rgba; }

void nmlModelSetMatOffset(const char *material, const ZglVector *rgba) {
  // Names are cut to 31 characters, which leaves room for the terminator in the 32-byte buffer.
  size_t n = material ? strnlen(material, sizeof s_aMatName - 1) : 0;
  memcpy(s_aMatName, material, n);
  s_aMatName[n] = 0;
  s_inMulColor = *rgba;
}

// Keeps one factor, the largest axis but at least 1: (0.5, 2, 1) gives 2, and (0.5, 0.5, 0.5)
// gives 1.
void nmlModelSetScale(const ZglVector *scale) {
  f32 m = scale->x;
  if (scale->y > m) m = scale->y;
  if (scale->z > m) m = scale->z;
  L.scale = m < 1.0f ? 1.0f : m;
}

void nmlModelSetAlpha(u64 alpha) { L.alpha = alpha; }

void nmlModelSetTransparency(f32 t) {
  L.transparency = clampf(t, 0.0f, 1.0f);
  L.transparency_copy = L.transparency;
}

void nmlModelSetReflTransparency(f32 t) { L.refl_transparency = clampf(t, 0.0f, 1.0f); }

// Limits the value to 1..127: 0 becomes 1 and 200 becomes 127.
void nmlModelSetPixelAlpha(s32 alpha) { L.pixel_alpha = alpha <= 0 ? 1 : alpha >= 128 ? 127 : alpha; }

// Once the table is full, further parts are dropped without a message.
void nmlModelSetPartsPixelAlpha(s32 part, s32 alpha) {
  if (L.parts_alpha_count < 0 || L.parts_alpha_count >= NML_PARTS_ALPHA) return;
  L.parts_alpha[L.parts_alpha_count++] = {(s16)clampi(alpha, 1, 127), (s16)part};
}

// The marker bit switches mirroring on; the entry mirrors y about 0 whatever
// the value.
void nmlModelSetAxisSymmetry(f32 value) { L.axis_symmetry = pc_bits_f32(pc_f32_bits(value) | 1u); }

void nmlModelSetParent(const LexModel *parent) { s_nParent = parent; }

// The status is compared as a whole value, not as bits: 768 sets neither flag. Two calls, with 256
// and 512, set both.
void nmlModelSetRenderStatus(s32 status) {
  if (status == 256) L.flags |= NML_F_STATUS_256;
  if (status == 512) L.flags |= NML_F_STATUS_512;
}

// Bits accumulate over calls and go back to 0 in nmlModelClear.
void nmlModelSetRenderLevel(u32 bits) { L.render_level |= bits; }
void nmlModelSetSpecularOff(s32 on) {
  if (on) L.render_level |= NML_RL_SPECULAR_OFF;
}

void nmlModelSetShapeId(s32 part, f32 weight) {
  if (s_nShapeId < 0 || s_nShapeId >= NML_SHAPES) return;
  s_aShapeId[s_nShapeId] = part;
  s_aShapeWeight[s_nShapeId++] = weight;
}

void nmlModelSetToumeiParts(s32 part, f32 value) {
  if (s_nToumei < 0 || s_nToumei >= NML_TOUMEI) return;
  s_aToumeiId[s_nToumei] = part;
  s_aToumei[s_nToumei++] = value;
}

void nmlModelSetToumei(s32 on) { set_flag(on, NML_F_TOUMEI); }
void nmlModelSetStencil(s32 on) { set_flag(on, NML_F_STENCIL); }
void nmlModelSetZwrite(s32 on) { set_flag(on, NML_F_ZWRITE); }
void nmlModelSetFaceModel(s32 on) { set_flag(on, NML_F_FACE); }
void nmlModelSetHumanModel(s32 on) { set_flag(on, NML_F_HUMAN); }
void nmlModelSetMapClip(s32 on) { s_nMapClip = on; }
void nmlModelSetClip(s32 mode) { s_nClip = mode; }

void nmlModelSetFilter(s32 kind, f32 strength, f32 param) {
  L.filter_kind = kind;
  L.filter_strength = clampf(strength, 0.0f, 128.0f);
  L.filter_param = param;
  // A kind without bit 0x2 leaves the earlier decision standing. nmlModelClear does not reset it;
  // nmlModelFlushClear does.
  if (kind & 0x2) s_nUseStealth = !(GameLoopState.mode == 2 && SCRIPT_getCfTime() < 2);
}

void nmlModelSetFogCol(const ZglVector *rgba) {
  memcpy(L.fog_colour, rgba, 16);
  L.flags |= NML_F_LOCAL_FOG;
}

// Either the colour or the distance call switches local fog on. The half that was not set keeps
// its last value, because nmlModelClear resets neither.
void nmlModelSetFogDist(f32 near, f32 far, f32 near_amount, f32 far_amount) {
  nmlModelFogPara(&L.fog, near, far, near_amount, far_amount);
  L.flags |= NML_F_LOCAL_FOG;
}

void nmlModelSetGlobalFogCol(const ZglVector *rgba) {
  s_inGblFogCol = *rgba;
  L.flags |= NML_F_GLOBAL_FOG;
}

void nmlModelSetGlobalFogDist(f32 near, f32 far, f32 near_amount, f32 far_amount) {
  nmlModelFogPara(&s_inGblFogPara, near, far, near_amount, far_amount);
  L.flags |= NML_F_GLOBAL_FOG;
}

// Only the flag is dropped; the stored colour and distances remain and apply again once either
// global setter raises it.
void nmlModelSetGlobalFogReset(void) { L.flags &= ~NML_F_GLOBAL_FOG; }
void nmlModelSetFogCancel(void) { L.flags |= NML_F_FOG_CANCEL; }

void nmlModelSetPointLight(s32 index, const ZglVector *position, const ZglVector *colour) {
  // The unsigned cast turns a negative index into a huge one, so this single test admits just 0, 1
  // and 2.
  if ((u32)index > 2) return;
  L.point_position[index] = *position;
  L.point_colour[index] = times128(*colour);
  L.flags |= NML_F_POINT_LIGHT;
}

void nmlModelSetGlobalPointLight(s32 index, const ZglVector *position, const ZglVector *colour) {
  if ((u32)index > 2) return;
  s_inGblPointP[index] = *position;
  s_inGblPointC[index] = times128(*colour);
  L.flags |= NML_F_GLOBAL_POINT;
}

void nmlModelSetGlobalPointLightCol(s32 index, const ZglVector *colour) {
  if ((u32)index > 2) return;
  s_inGblPointC[index] = times128(*colour);
  L.flags |= NML_F_GLOBAL_POINT;
}

void nmlModelSetGlobalPointLightPos(s32 index, const ZglVector *position) {
  if ((u32)index > 2) return;
  s_inGblPointP[index] = *position;
  L.flags |= NML_F_GLOBAL_POINT;
}

// Colours are zeroed but positions are kept, so setting a colour alone afterwards lights from the
// old position.
void nmlModelSetGlobalPointLightReset(void) {
  L.flags &= ~NML_F_GLOBAL_POINT;
  for (ZglVector &c : s_inGblPointC) c = {};
}

void nmlModelSetShadowHeight(f32 height) {
  L.shadow_height_on = 1;
  L.shadow_height = height;
}

void nmlModelSetShadowVec(const ZglVector *direction) {
  s_inShadowVec = *direction;
  s_nShadowVec = 1;
}

void nmlModelSetShadowMapId(void) {}

void nmlModelSetTexMap(s32 mode, s32 level, f32 value) {
  L.texmap_mode = mode;
  L.reflection_level = clampi(level, 0, 128);
  L.texmap_value = value;
  const u32 m = (u32)mode;
  u32 flag = NML_F_TEXMAP;
  // The first match wins: 0x10001 gives drop, 0x20001 circle, 0x30000 drop-circle, and other
  // modes, 0 included, plain texture mapping.
  if ((m & 0x10001) == 0x10001)
    flag = NML_F_DROP;
  else if ((m & 0x20001) == 0x20001)
    flag = NML_F_CIRCLE;
  else if ((m & 0x30000) == 0x30000)
    flag = NML_F_DROP_CIRCLE;
  // The four flags exclude each other, so the old choice is cleared before the new one is set.
  L.flags = (L.flags & ~(NML_F_DROP | NML_F_CIRCLE | NML_F_DROP_CIRCLE | NML_F_TEXMAP)) | flag;
}

void nmlModelSetTexProreal(void) { L.flags |= NML_F_PROJECTION; }

// Unlike the shadow map entry below, this also raises the map handle's flag, which nmlModelClear
// lowers again.
void nmlModelSetMapEntry(void) {
  L.flags |= NML_F_MAP;
  s_inMapHandle.flag = 1;
}

void nmlModelSetShadowMapEntry(void) { L.flags |= NML_F_MAP; }

// The list lives in the layout but its count is a separate variable, which nmlModelClear returns
// to 0.
void nmlModelSetMapShadowParts(s32 part) {
  if (s_nMapShadowParts < 0 || s_nMapShadowParts >= NML_MAP_SHADOW_PARTS) return;
  L.map_shadow_parts[s_nMapShadowParts++] = (s16)part;
}

void nmlModelSetMapLastEntry(const LexModel *model, s32 part) {
  // One model serves the whole list: the latest call replaces it, even when the list has no room
  // for the part.
  s_pMapLast = model;
  if (s_nMapLast < 0 || s_nMapLast >= NML_MAP_LAST) return;
  s_aMapLast[s_nMapLast++] = part;
}

void nmlModelSetMapLastInit(void) { s_nMapLast = 0; }

void nmlModelSetWindow(s32 window) {
  if ((u32)window < NML_WINDOWS) L.window = window;
}

void nmlModelUseSubWindow(s32 window, s32 value) {
  if ((u32)window < NML_WINDOWS) g_aSubWindow[window] = value;
}

void nmlModelSetSortOffset(f32 offset) { s_fSortOffsetEntry = offset; }
void nmlModelSetEffectWrite(s32 value) { s_nEffectWrite = value; }

void nmlModelInitPartsVisible(LexModel *model, s32 show) {
  // The check returns nonzero for a refused model, null included, and it must come first because
  // the loop follows the model's own offsets.
  if (nmlModelLexDataCheck(model)) return;
  for (s32 i = 0; i < model->parts; ++i) set_hidden(lex_part(model, i), show);
}

void nmlModelSetPartsVisible(LexModel *model, s32 part, s32 show) {
  // The part is an id bounded by the node count, not an index into the part records.
  if (nmlModelLexDataCheck(model) || part < 0 || part >= model->nodes) return;
  if (is_map_model(model)) {
    // Several records can carry the same id, so the loop goes on after a match.
    for (s32 i = 0; i < model->parts; ++i)
      if (LexPart *p = lex_part(model, i); p->id == part) set_hidden(p, show);
    return;
  }
  // Other models are not modified: the id joins a hidden list that lasts until nmlModelClear.
  // Asking to show a part does not take an id off that list.
  if (!show && s_nDispVisible + 1 < NML_HIDDEN_IDS) s_aDispVisible[++s_nDispVisible] = (u16)part;
}

void nmlModelSetNameVisible(LexModel *model, const char *name, s32 show, s32 match) {
  if (!name || nmlModelLexDataCheck(model) || !is_map_model(model)) return;
  for (s32 i = 0; i < model->parts; ++i)
    if (LexPart *p = lex_part(model, i); name_matches(p->name, name, match)) set_hidden(p, show);
}

void nmlModelDirectSend(s32 kind, const void *data, s32 qwc) {
  if (!direct_open() || !kind_ok(kind) || !data || qwc <= 0 || qwc > (s32)DMA_TAG_QWC_MASK) return;
  const void *at = data;
  // Odd kinds are copied, so the caller may reuse its buffer at once. Even kinds are referenced,
  // so their data must stay unchanged until they have been sent.
  if (kind & 1) {
    at = nmlPacketSetAttributeData16N(data, qwc);
    if (!at) return;
  } else if (!referable(data, qwc)) {
    return;
  }
  s_aDirect[s_nDirect++] = {at, (u16)qwc, pass_of(kind)};
}

// Each image: its transfer head copied at once, its data referenced, both
// in the pass of the kind given.
void nmlModelDirectSendZtx(s32 kind, const ZtxTexture *ztx) {
  if (!direct_open() || !kind_ok(kind) || !nml_ztx_usable(ztx, true)) return;
  const u8 *base = (const u8 *)ztx;
  const ZtxImage *table = (const ZtxImage *)(base + ztx->table_offset);
  for (s32 i = 0; i < ztx->count; ++i) {
    // Each image needs two entries. Testing for both beforehand keeps a head from being queued
    // without its data; images queued earlier stay queued.
    if (s_nPacketSignal || s_nDirect + 2 > NML_DIRECTS) return;
    u128 head[6];
    if (!ztx_head(head, table[i])) {
      if (!s.bad_image_told) {
        s.bad_image_told = true;
        pc_log("nml: ZTX texture at 0x%08x image %d (%u x %u, %u quadwords) is out of range: skipped",
               (u32)(uintptr_t)ztx, i, table[i].width_word & 0xFFFF, table[i].height, table[i].qwc);
      }
      // An image out of range is left out alone, and the rest of the texture is still sent.
      continue;
    }
    const void *copy = nmlPacketSetAttributeData16N(head, 6);
    if (!copy) return;
    s_aDirect[s_nDirect++] = {copy, 6, pass_of(kind)};
    // The image data are read in place whether the kind is odd or even, so the texture must stay
    // loaded until the transfer.
    s_aDirect[s_nDirect++] = {base + table[i].data_offset, (u16)table[i].qwc, pass_of(kind)};
  }
}

}  // extern "C"

void nml_model_reset_for_tests(void) { s = ModelState{}; }
