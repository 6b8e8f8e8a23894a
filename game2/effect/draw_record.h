// Record drawing: the particles of one line instance become effect
// microprogram records in the draw list (sprites of the 2D and 3D passes,
// one of fourteen draw modes from the line's flags), or model submissions
// in the record pass.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct SefLineData;
struct SefParticle;
struct SefFrameDescriptor;
struct sLightSet;

constexpr u16 SV_KIND_SPRITE = 4, SV_KIND_MODEL = 6;
constexpr u16 SV_FRAME_UNIT = 0x10;       // descriptor flag: unit scale
constexpr u16 SV_FIRST_HIDDEN = 0x10;     // first-frame flag: shown only with scene flag 2
constexpr u16 SV_FIRST_PAIR = 0x4000;     // first-frame flag: a second image layer
constexpr u32 SV_SCENE_SHOW_HIDDEN = 0x2;
constexpr u64 SV_MASK_TEST = 0x31003, SV_MASK_ALPHA = 0x4A;
constexpr s32 SV_POINT_3D = 8;

// Entry scaling of one line: the scale about an entity's position.
struct alignas(16) SvEntryScale {
  ZglMatrix matrix;
  ZglVector position;
  f32 scale;  // 1.0: none
  s32 flags;
};

// What the scene draw sets for the record whose lines are drawn.
struct SvRecordState {
  const ZglMatrix *matrix;  // the record's own matrix; null when not placed
  ZglVector scale;          // the record's scale vector
  const ZglVector *tint;    // null: none
  void *owner, *attachment, *second;  // the entities of entry scaling
  s32 key;
  s32 hasOwnerRows;         // the owner's rows are an extra matrix for models
  ZglMatrix ownerRows;
};

extern "C" {
extern SvRecordState svRecord;
extern ZglMatrix svViewMatrix;
extern ZglMatrix svEffectCameraMatrices[4];
extern ZglMatrix sefCameraMatrix;
extern u32 svSceneFlags;
extern u32 svItemDrawFlags;
extern s32 svFogValue;
extern SvEntryScale svEntryScale;
extern s32 svEntryScaling;
extern sLightSet svEffectLightSet;
extern const u64 svAlphaTestTable[4];
extern const u64 svPairAlphaTable[4];
extern const u64 svStencilTable[3];

void svDrawImageItem(SefLineData *line, s32 order);
void svDrawListAppendPart(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled);
void svDrawListAppendStatePair(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled);
void svDrawListAppendSpriteRecord(SefParticle *p, u64 alpha);
void svDrawListAppendSpriteRecordPair(SefParticle *p, u64 alpha);
void svDrawListAppendSlot(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled);
void svDrawListAppendRecordBPair(SefParticle *p, const ZglVector *position, const ZglVector *scale,
                                 s32 recordScaled);
void svDrawListAppendRecordA(SefParticle *p, const ZglVector *position, const ZglVector *scale, s32 recordScaled);
void svDrawListAppendRecordAPair(SefParticle *p, const ZglVector *position, const ZglVector *scale,
                                 s32 recordScaled);
void svBuildItemMatrix(ZglMatrix *out, const ZglVector *position, const SefParticle *p, s32 recordScaled,
                       s32 billboard);
void svSetModelRenderState(SefParticle *p, const ZglMatrix *matrix, s32 order);
void sefInitPartTransform(SvEntryScale *record, s32 flags, void *first, void *second, void *third);
void svInitItemDrawKind(SvEntryScale *record, const SefLineData *line, void *first, void *second, void *third);
}

// b, then a (MMathMulMatrix's order) as a value.
ZglMatrix sv_mul(const ZglMatrix &a, const ZglMatrix &b);

// The line's fields as the drawing reads them.
u16 sv_line_point_code(const SefLineData *line);
u16 sv_line_kind_flags(const SefLineData *line);
u16 sv_line_alpha_index(const SefLineData *line);
s32 sv_line_part_index(const SefLineData *line);
// The 2D pass's draw mode of sprite kind flags, polygon flag (item draw
// flag 1) and pair flag; the plane mode goes to `plane` (5, 7, 9, 11; 0 for
// camera-facing sprites).
s32 sv_item_draw_mode(u16 kindFlags, bool polygon, bool pair, s32 *plane);
// The particle colour after the tint (null: unchanged).
void sv_modulate_colour(s32 out[4], const s32 colour[4], const ZglVector *tint);
// A particle's drawn colour: the record's tint, or black under engine flag 2
// for alpha index 0.
void sv_particle_colour(s32 out[4], const SefParticle *p);
// A particle's alpha index (0 past the four blends).
u32 sv_particle_alpha_index(const SefParticle *p);
// The particle's scale and pivot offset applied to `m` by the line's rule.
void sv_apply_pivot_rule(ZglMatrix *m, const SefParticle *p);
// Depth-sorted drawing: a new line's mode, template and draw state (the
// template sent again only when it changes; `first` forgets the last one)
// and its open batch; then one sprite particle's record of that mode.
void sv_draw_sorted_line(SefLineData *line, bool first);
void sv_draw_sorted_particle(SefParticle *p);
// Tests: forget the once-only notes.
void sv_draw_record_reset_for_tests(void);
