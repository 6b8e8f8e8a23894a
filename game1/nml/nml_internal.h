// The model renderer's shared records and state: the draw state, the draw
// list, the per-entry lists and the frame-wide switches that the setters,
// the entries, the flush and the packet builder share. Renderer-private.
#pragma once
#include <cstddef>

#include "game1/engine/camera.h"
#include "game1/engine/packet.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"

// Projection record: a texture projected along a projector onto receivers.
struct alignas(16) NmlProReal {
  ZglMatrix projector;  // projector space to world
  ZglMatrix inverse_scaled;
  ZglMatrix light;   // in place of the layout's light directions while projected
  ZglMatrix colour;  // to VU1 977 while projected
  s32 region[4];     // x, y, width, height in texels
  s16 u_flip, v_flip, psm, tex_base;
  s32 palette_offset;  // blocks after the texture
  s32 in_use;
  f32 u_scale, v_scale;
  u32 spare18[2];
  u64 tex0, clamp;
  f32 uv[4];  // u offset, u step, v offset, v step (to VU1 969)
  ZglVector far_point;
  ZglVector direction;
  ZglVector unlit_colour;
  ZglVector colour_white;
  ZglVector position;  // projector position and radius
  ZglVector box_min;   // receiving box, w the radius
  ZglVector box_max;
  const ZtxTexture *texture;
  u32 spare28;
  u64 alpha;  // GS ALPHA of the receiver pass
  u32 spare29[4];
};
static_assert(offsetof(NmlProReal, region) == 16 * 16);
static_assert(offsetof(NmlProReal, tex0) == 19 * 16);
static_assert(offsetof(NmlProReal, uv) == 20 * 16);
static_assert(offsetof(NmlProReal, direction) == 22 * 16);
static_assert(offsetof(NmlProReal, position) == 25 * 16);
static_assert(offsetof(NmlProReal, texture) == 28 * 16);
static_assert(sizeof(NmlProReal) == 30 * 16);

struct NmlPartsAlpha {
  s16 alpha;  // 1..127
  s16 id;
};

// The draw state: 50 quadword rows, copied whole into the frame packet at
// entry; several rows go to VU1 unchanged, so the layout is fixed.
struct alignas(16) NmlLayout {
  ZglMatrix light_colour;       // rows 0-3
  ZglMatrix light_direction;    // 4-7; transposed in place by the entry
  ZglMatrix place;              // 8-11: model space to world
  ZglMatrix place_inverse;      // 12-15
  ZglVector point_position[4];  // 16-19, three used
  ZglVector point_colour[4];    // 20-23, already times 128
  ZglMatrix shadow;             // 24-27
  f32 fog_colour[3];            // 28: R, G, B 0..255
  s32 fog_value;                //     fog value x 16, written at entry
  ZglVector fog;                // 29: near value, far value, offset, scale
  f32 filter_strength;          // 30: 0..128
  f32 filter_param;
  u32 spare30[2];
  ZglVector position;     // 31: world centre, w the world radius
  ZglVector mul_colour;   // 32
  ZglVector reference;    // 33: for the parent link
  f32 transparency;       // 34
  f32 refl_transparency;  // 2.0: not set
  f32 specular;           // of the entry's window
  f32 scale;
  f32 axis_symmetry;  // 35: lowest mantissa bit set while mirroring
  s32 filter_kind;
  s32 pixel_alpha;  // 1..127
  ZglMatrix *joint_matrix;
  const ZtxTexture *texture;  // 36
  void *texfunc;
  u64 alpha;  // GS ALPHA
  u32 flags;  // 37
  const LexModel *model;
  ZglMatrix *matrix_block;  // in the packet
  s32 model_index;
  NmlProReal *projection;  // 38: in the packet
  NmlProReal *projection2;
  s32 texmap_mode;
  f32 texture_visibility;
  s32 reflection_level;  // 39: 0..128
  f32 texmap_value;
  s32 map_shadow_count;
  s32 window;         // 0..3
  void *stealth[10];  // 40-42
  s32 shadow_height_on;
  f32 shadow_height;
  u32 render_level;  // 43
  s32 parts_alpha_count;
  u8 *clip_bytes;
  f32 fog_factor;
  f32 transparency_copy;  // 44
  f32 depth_radius;
  s32 stealth_count;
  u32 spare44;
  NmlPartsAlpha parts_alpha[4];  // 45
  s16 map_shadow_parts[8];       // 46
  f32 window_fog[4];             // 47
  f32 window_specular[4];        // 48
  s32 window_clipped[4];         // 49
};
#define NML_ROW(field, row) static_assert(offsetof(NmlLayout, field) == (row)*16)
NML_ROW(light_colour, 0);
NML_ROW(light_direction, 4);
NML_ROW(place, 8);
NML_ROW(place_inverse, 12);
NML_ROW(point_position, 16);
NML_ROW(point_colour, 20);
NML_ROW(shadow, 24);
NML_ROW(fog_colour, 28);
NML_ROW(fog, 29);
NML_ROW(filter_strength, 30);
NML_ROW(position, 31);
NML_ROW(mul_colour, 32);
NML_ROW(reference, 33);
NML_ROW(transparency, 34);
NML_ROW(axis_symmetry, 35);
NML_ROW(texture, 36);
NML_ROW(flags, 37);
NML_ROW(projection, 38);
NML_ROW(reflection_level, 39);
NML_ROW(stealth, 40);
NML_ROW(render_level, 43);
NML_ROW(transparency_copy, 44);
NML_ROW(parts_alpha, 45);
NML_ROW(map_shadow_parts, 46);
NML_ROW(window_fog, 47);
NML_ROW(window_specular, 48);
NML_ROW(window_clipped, 49);
#undef NML_ROW
static_assert(offsetof(NmlLayout, fog_value) == 28 * 16 + 12);
static_assert(offsetof(NmlLayout, pixel_alpha) == 35 * 16 + 8);
static_assert(offsetof(NmlLayout, alpha) == 36 * 16 + 8);
static_assert(offsetof(NmlLayout, model) == 37 * 16 + 4);
static_assert(offsetof(NmlLayout, shadow_height_on) == 42 * 16 + 8);
static_assert(offsetof(NmlLayout, clip_bytes) == 43 * 16 + 8);
static_assert(sizeof(NmlLayout) == 800);

// Layout flags (row 37). The top byte outlives nmlModelClear.
enum : u32 {
  NML_F_PLACE = 0x1,
  NML_F_LOCAL_FOG = 0x2,
  NML_F_STENCIL = 0x4,
  NML_F_ZWRITE = 0x8,
  NML_F_LIGHT = 0x10,
  NML_F_TOUMEI = 0x20,
  NML_F_HUMAN = 0x40,
  NML_F_STATUS_256 = 0x100,
  NML_F_STATUS_512 = 0x200,
  NML_F_PROJECTION = 0x800,
  NML_F_POINT_LIGHT = 0x1000,
  NML_F_FOG_CANCEL = 0x2000,
  NML_F_TEXMAP = 0x4000,
  NML_F_TEXMAP_PASS = 0x8000,
  NML_F_MAP = 0x10000,
  NML_F_CLIPPED = 0x20000,
  NML_F_DROP = 0x40000,
  NML_F_DROP_PASS = 0x80000,
  NML_F_FACE = 0x100000,
  NML_F_CIRCLE = 0x200000,
  NML_F_DROP_CIRCLE = 0x400000,
  NML_F_GLOBAL_FOG = 0x1000000,
  NML_F_GLOBAL_POINT = 0x2000000,
  NML_F_KEPT = 0xFF000000u,
};

// Render-level bits (row 43).
enum : u32 {
  NML_RL_SPECULAR_A = 0x1,
  NML_RL_SPECULAR_OFF = 0x2,
  NML_RL_ONE_PASS = 0x4,
  NML_RL_NO_REFLECTION = 0x10,
  NML_RL_KEEP_SPECULAR = 0x20,
  NML_RL_SPECULAR_OFF_CALLER = 0x100,
  NML_RL_CLIP_PARTS = 0x200,
  NML_RL_ZOVURU = 0x400,
  NML_RL_NEAR_FACE = 0x800,
};

// Draw-list limits.
constexpr int NML_MODELS = 512;
constexpr int NML_BLOCKS = 4096;  // index 0 unused; opaque up from 1, alpha down from 4095
constexpr int NML_BLOCKS_HELD = 4094;
constexpr int NML_GROUPS = 512;
constexpr int NML_GROUPS_OPEN = 511;
constexpr int NML_DIRECTS = 5500;
constexpr int NML_PARENTS = 512;
constexpr int NML_LAST_BLOCKS = 32;
constexpr int NML_SHAPES = 32;
constexpr int NML_TOUMEI = 16;
constexpr int NML_PARTS_ALPHA = 4;
constexpr int NML_MAP_SHADOW_PARTS = 8;
constexpr int NML_MAP_LAST = 12;
constexpr int NML_HIDDEN_IDS = 1024;
constexpr int NML_WINDOWS = 4;
constexpr int NML_MATRIX_CACHED = 31;   // matrix-list entries the constants cache compares
constexpr int NML_MATRIX_LIST_MAX = 48; // what the list field holds: the last ends at VU1 923

struct NmlGroup {
  s16 first;
  s16 count;
  f32 key;  // alpha groups only
  u32 status;
  NmlLayout *layout;
};
static_assert(sizeof(NmlGroup) == 16);

struct NmlDirect {
  const void *data;
  u16 qwc;
  u16 pass;  // 1-6
};
static_assert(sizeof(NmlDirect) == 8);

struct NmlParentEntry {
  NmlLayout *layout;
  s32 opaque;
  s32 alpha;
};

struct NmlMapHandle {
  s32 flag;  // the next entry is the map
  NmlLayout *layout;
};

// The renderer's state by the names the renderer's code uses; namespace nml
// keeps it off the program's global symbols.
namespace nml {

extern NmlLayout s_inLayout;
extern NmlProReal s_inProReal;

// Draw list.
extern NmlLayout *s_apModelLayout[NML_MODELS];
extern s32 s_nModel;
extern const LexPart *s_apBlock[NML_BLOCKS];
extern u16 s_aBlockLayout[NML_BLOCKS];
extern s32 s_nBlocks;
extern s32 s_nBlocksAlpha;
extern NmlGroup s_aNonAlphaGroup[NML_GROUPS];
extern NmlGroup s_aAlphaGroup[NML_GROUPS];
extern s32 s_nNonAlphaGroup;
extern s32 s_nAlphaGroup;
extern NmlDirect s_aDirect[NML_DIRECTS];
extern s32 s_nDirect;
extern NmlParentEntry s_aParentBuf[NML_PARENTS];
extern s32 s_nParentBuf;
extern const LexPart *s_apBlockLast[NML_LAST_BLOCKS];
extern u16 s_aBlockLayoutLast[NML_LAST_BLOCKS];
extern s32 s_nBlocksAlphaLast;

// Per-entry lists.
extern s32 s_aShapeId[NML_SHAPES];
extern f32 s_aShapeWeight[NML_SHAPES];
extern s32 s_nShapeId;
extern s32 s_aToumeiId[NML_TOUMEI];
extern f32 s_aToumei[NML_TOUMEI];
extern s32 s_nToumei;
extern u16 s_aDispVisible[NML_HIDDEN_IDS];
extern s32 s_nDispVisible;  // index of the last id, -1 when empty
extern char s_aMatName[32];
extern ZglVector s_inMulColor;
extern const LexModel *s_nParent;
extern s32 s_nClip;  // 1: no clipping at all
extern s32 s_nMapClip;
extern ZglVector s_inShadowVec;
extern s32 s_nShadowVec;
extern s32 s_nMapShadowParts;
extern f32 s_fSortOffsetEntry;
extern f32 s_fSortOffset;

// Frame-wide state.
extern ZglVector s_inGblFogCol;
extern ZglVector s_inGblFogPara;
extern ZglVector s_inGblPointP[4];
extern ZglVector s_inGblPointC[4];
extern s32 s_nEffectWrite;
extern s32 s_nCount;
extern ZglMatrix s_inGblPlace;
extern ZglVector s_inGblPos;
extern s32 s_aMapLast[NML_MAP_LAST];
extern const LexModel *s_pMapLast;
extern s32 s_nMapLast;
extern NmlMapHandle s_inMapHandle;
extern ZglVector s_inMainCameraPos;
extern ZglVector s_inMainCameraAng;
extern s32 s_nMainCameraWarp;  // 0 untested this frame, 1 steady, 2 jumped
extern s32 s_nAnotherStudio;
extern s32 s_nUseStealth;
extern s32 s_nUseZovuru;
extern s32 s_nMapAlphaEntry;

// Signals of the game flow and the render step.
extern s32 s_nPause;
extern s32 s_nMenu;
extern s32 s_nFrameLockOff;
extern s32 s_nPacketSignal;  // raised by nmlModelFlushClear until the packet change

// Packet builder: the microprogram resident in VU1 code memory (1-7), -1
// before the first flush, and what it keeps so that only changes are sent.
extern s32 s_nProgType;
extern s32 s_nPixelTestType;        // 1-7, -1 unknown
extern const void *s_pCacheTexture;  // texture (or embedded block) uploaded last
extern const NmlLayout *s_pModelLayout;
extern s32 s_nModelParts;                          // part id of the constants sent last
extern const u16 *s_pMatrixCache;                  // null: no constants held
extern u16 s_aMatrixCacheList[NML_MATRIX_CACHED];  // the list they were sent for
extern const LexModel *s_pModelCache;
extern s32 s_nReflRotType;  // 1 unit, 2 rotating
extern f32 s_inReflRotY, s_inReflRotX;
extern ZglMatrix s_inLc0;

// Flush switches: the frame mask of non-stencil groups, render cancel.
extern u32 s_nStencilVal;
extern s32 s_nRenderCancel;
extern s32 s_nRenderCancelOld;

}  // namespace nml

// Whether `bytes` from `p` lie wholly in console main memory (0x200000 up
// to 0x2000000) or in one loaded segment of the program image.
bool nml_readable(const void *p, u64 bytes);
// The ZTX test; with `need_image`, at least one image. Refusals other than
// null are logged once per texture.
bool nml_ztx_usable(const ZtxTexture *ztx, bool need_image);
// What of the lex model test keeps reads in bounds (no magic or name test):
// the reduced entries' test.
bool nml_lex_structure_ok(const LexModel *model);
// Forgets which refused direct sends were logged.
void nml_model_reset_for_tests(void);
// Forgets which refused models and textures were logged.
void nml_lex_reset_for_tests(void);
// The GS list empty, its overflow note unsaid, no program resident.
void nml_packet_reset_for_tests(void);
// The packet-full rule: attribute bytes + chain bytes + the 64 KiB reserve
// reach the 2 MiB buffer.
bool nml_packet_full(const ZglPacket *p);

// The chain of the current packet with a CNT open for VIF codes, or null
// when `bytes` more do not fit (logged once a frame).
Vif1Pk *nml_chain(u32 bytes);
// n quadwords uploaded at VU1 `addr` (UNPACK V4-32, cycle 1/1); false when
// they do not fit.
bool nml_upload(u32 addr, const void *src, u32 n);
// One VIF code, or a REF of n quadwords in pieces a DMA tag carries.
bool nml_code(u32 code);
bool nml_ref(const void *data, u32 n);
// One pair appended to the GS register list.
void nml_gs_pair(u32 reg, u64 value);

// Entries of a part's matrix list up to its 0 (at most 48), or -1 when the
// list is empty or an index leaves the model's matrix block of 2 (N + J);
// for a skinned or map part the inverse N entries after the first as well.
s32 nml_matrix_list(const LexPart *part, const LexModel *model);
// Whether the NUL-terminated (or field-long) name holds `what`.
bool nml_name_has(const char *field, u32 field_bytes, const char *what);
// A face model's "lenz" or "eye" part: lit as if specular and reflection were on.
bool nml_is_eye(const LexPart *part, const NmlLayout *layout);
// Makes program `type` (1-7) resident: a REF of its packet when it changes,
// the normal table for programs 3 and 5.
void nml_program_resident(s32 type);
// Whether program `type`'s size record fits its packet (the disc's data).
bool nml_program_usable(s32 type);
// Program 2 sent whatever was resident (flush start).
void nml_program_reset(void);
// The entry's helpers: the sort key of the newest alpha group record, the
// next parent record (null when 512 are taken), a group's status bits from
// a layout copy's flags, and whether a part is in the entry's
// transparent-parts list.
extern "C" {
void AlphaGroupSortEntry(const ZglVector *position);
NmlParentEntry *parent_buf_entry(NmlLayout *layout);
void set_group_status(const NmlLayout *layout, u32 *status);
s32 is_parts_transparency(const LexPart *part);
}

// Shadows and projections: an entry's set-up (drop, circle and texture
// shadows), and the flush's special passes; each pass returns 1 when the
// frame packet became full. `direction` +1 walks a group forwards.
void nml_shadow_entry_setup(void);
// The circle-shadow texture (64 x 64 texels of 8 bits) and its palette,
// each behind its two-quadword transfer head; built once by the construct.
constexpr u32 NML_CIRCLE_TEXELS = 64 * 64;
extern "C" {
extern u128 s_aCircleShadow[2 + NML_CIRCLE_TEXELS / 16];
extern u128 pc_circleShadowClutBlock[2 + 64];
// Palette entries 0-15: colour 0, alpha 128 - i x ratio / 16.
void set_circle_shadow_ratio(s32 ratio);
void nmlPacketSendCircleTexture(const u128 *texture, const u128 *palette);
void nmlPacketMakeCircleTexture(const NmlLayout *layout, const sCamera *camera);
}
void nml_circle_build(void);
extern "C" {
s32 nmlModelRenderDrop(NmlGroup *group, s32 direction, const sCamera *camera, s32 window);
s32 nmlModelRenderTexture(NmlGroup *group, s32 direction, s32 window);
s32 nmlModelRenderCircle(NmlGroup *group, s32 direction, s32 window);
s32 nmlModelRenderDropCircle(NmlGroup *group, s32 direction, const sCamera *camera);
// Redraws the receivers of the caster's projection; 1 when full.
s32 nmlModelRenderProreal(NmlLayout *caster, s32 window);
}
// The back buffer shown at full strength this frame (its models are cancelled),
// and its step in the flush.
bool nml_back_buffer_covers(void);
void nml_back_buffer_step(void);
// The builder's caches and once-only notes forgotten.
void nml_block_reset_for_tests(void);
void nml_ucode_reset_for_tests(void);
void nml_entry_reset_for_tests(void);
void nml_flush_reset_for_tests(void);

// Float to unsigned as the renderer converts: NaN and negatives 0, too large
// the largest value.
inline u32 nml_f2u(f32 v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 4294967296.0f) return 0xFFFFFFFFu;
  return (u32)v;
}
