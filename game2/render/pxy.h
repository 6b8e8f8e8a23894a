// The pxy model renderer's state: the block `pxyState` (default light set,
// the draw record the setters fill for the next model, the frame state,
// batch lists and tables, the slot ring, the direct-entry queue), the global
// draw-entry table, and the resets and setters game code calls before it
// submits a model. The submission copies the draw record and resets it.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/engine/light.h"
#include "game2/render/pxy_model.h"
#include "platform/console/types.h"

// Status bits of `nmlRenderStatus`.
enum : u32 {
  PXY_STATUS_FOG = 0x1,
  PXY_STATUS_FORCED_VISIBLE = 0x2,
  PXY_STATUS_STENCIL = 0x4,
  PXY_STATUS_ZWRITE = 0x8,
  PXY_STATUS_CULLED = 0x10,
  PXY_STATUS_LIGHT_VERTICAL = 0x20,
  PXY_STATUS_HUMAN = 0x40,
  PXY_STATUS_STENCIL_ALPHA = 0x80,
  PXY_STATUS_ANIM_TIME = 0x100,
  PXY_STATUS_FOG_WHITE = 0x400,
  PXY_STATUS_TEX_PROREAL = 0x800,
  PXY_STATUS_CLIP_ANGLE = 0x2000,
  PXY_STATUS_CLIP_PAIR = 0x4000,
  PXY_STATUS_CLIP_MASKED = 0x8000,
  PXY_STATUS_SHADOW_MAP_ENTRY = 0x10000,
  PXY_STATUS_SOURCE_PASS = 0x20000,
  PXY_STATUS_SHADOW_FIRST = 0x40000,
  PXY_STATUS_DROP_PASS = 0x80000,
  PXY_STATUS_TEX_MAP_CIRCLE = 0x200000,
};

// Render-level bits of `pxyRenderLevel`.
enum : u32 {
  PXY_LEVEL_EVERY_CAMERA = 0x8,
  PXY_LEVEL_DEPTH_ONLY = 0x10,
  PXY_LEVEL_SEPARATE = 0x40,
  PXY_LEVEL_SHADOW_CASTER = 0x80,
  PXY_LEVEL_OWN_FOG = 0x100,
  PXY_LEVEL_NEAR_FADE = 0x800,
  PXY_LEVEL_FAR_FADE = 0x1000,
};

// Frame flags of `pxyFlags`.
enum : u32 {
  PXY_FRAME_REFLECTION_PENDING = 0x1,
  PXY_FRAME_TEXTURE_COPY = 0x2,
  PXY_FRAME_GLOW_PENDING = 0x4,
  PXY_FRAME_OVERLAY = 0x8,
  PXY_FRAME_MODE3 = 0x10,
  PXY_FRAME_GLOBAL_FOG = 0x20,
  PXY_FRAME_SKIP_TEXTURE_UPLOAD = 0x40,
  PXY_FRAME_BLACK_FOG = 0x80,
  PXY_FRAME_SEPARATE = 0x100,
  PXY_FRAME_SKIP_OVERLAY_DRAW = 0x200,
  PXY_FRAME_TEX_MAP_DROP_ALL = 0x400,
  PXY_FRAME_FRAME_MASK_PASS = 0x800,
  PXY_FRAME_CAMERA_VISIBLE = 0x1000,
  PXY_FRAME_OVERLAY_ALPHA_MASK = 0x2000,
  PXY_FRAME_CLEAR_ONLY = 0x4000,
  PXY_FRAME_SOURCE_PASS = 0x8000,
  PXY_FRAME_SHADOW_UPLOAD = 0x20000,
  PXY_FRAME_SHADOW_PROJECT_OFF = 0x40000,
  PXY_FRAME_MODE4 = 0x80000,
  PXY_FRAME_SHADOW_FIRST = 0x100000,
};

constexpr s32 PXY_CAMERAS = 4;
constexpr s32 PXY_DRAW_CALLBACKS = 16;
constexpr s32 PXY_BATCHES = 256;
constexpr s32 PXY_OVERLAY_BATCHES = 32, PXY_SHADOW_BATCHES = 64, PXY_SEPARATE_BATCHES = 96;
constexpr s32 PXY_SLOTS = 4;
constexpr s32 PXY_DIRECT_ENTRIES = 3048;
constexpr s32 PXY_DRAW_ENTRIES = 6656, PXY_TRANSLUCENT_ENTRY_FIRST = 4096;
constexpr s32 PXY_TRACK_OUTPUTS = 32;
constexpr s32 PXY_CLIP_PLANES = 2, PXY_CLIP_BLOCK_QWC = 5;
constexpr s32 PXY_LIGHT_COPY_QWC = 25;
constexpr s32 PXY_NO_FOG = 0xFF0;  // 255 x 16

typedef void (*PxyDrawHook)(s32 camera, s32 pass);
typedef void (*PxyCameraCallback)(s32 camera);

struct PxyWeightGroupState {
  f32 largestWeight;
  s32 largestChannel;
  s32 channelCount;
};

// The per-model draw record: 42 quadwords.
struct alignas(16) PxyDrawRecord {
  u32 nmlRenderStatus;
  s32 pxyActiveCameraIndex;
  s32 pxyShadowMode;
  u32 *pxyHideMask;
  PxyModel *pxyCurrentHeader;
  PxyPartRanges *pxyPartRanges;
  void *pxyHeaderTable58;
  PxyNode *pxyHeaderTable6C;
  PxyPart *pxyParts;
  ZglMatrix *pxyDefaultPartMatrices;
  ZglMatrix *pxyDefaultJointMatrices;
  ZglMatrix *pxyJointMatrices;
  ZglMatrix *pxyHeaderTable64;
  u8 *pxyPartVisibilityFlags;
  TxyBlock *pxyTxyBlock;
  PxyGeometry *pxyHeaderTable3C;
  PxyModel *pxyParentHeader;
  f32 pxyReflTransparency;
  f32 pxyTransparency;
  f32 pxyCircleShadowScale;
  PxyCountTable *pxyHeaderTable74;
  u32 *pxyHeaderTable78;
  f32 pxyShadowAlpha;
  ZglMatrix *pxyPartMatrices;
  f32 pxyFocusX, pxyFocusY;
  s32 *pxyGeometryFogFactors;
  sLightSet *pxyCurrentLight;
  u64 nmlStencilAlphaData;
  u32 nmlStencilAlphaRegister[2];
  void *pxyCurrentShadow;
  u32 pxyRenderLevel;
  f32 pxyModelScaleMax;
  f32 pxyAnimTime;
  s32 pxyClipEnabled;
  f32 pxyShadowPlaneHeight;
  ZglMatrix *pxyShadowMatrix;
  u32 pxyVisibleOverride;
  ZglMatrix *pxyMotionGlobalMatrices;
  s16 pxyClipPlaneCount, pxyClipPlaneMaskedCount;
  ZglVector *pxyClipPlanes;
  ZglMatrix *pxyGlobalMatrices;
  s32 pxyClipPlaneMaskedX;
  void *pxyClipPlaneMask;
  s32 pxyClipPlaneMaskedY, pxyClipPlaneMaskedZ;
  f32 pxyShadowHeightLower;
  void *pxySecondPartMask;
  f32 pxyShadowHeightUpper;
  f32 pxyFadeMetric;
  const u8 *pxyColorIndexSource;
  u32 pxyStateFlags;
  f32 pxyFadeAlpha;
  ZglMatrix nmlModelDrawMatrix;  // translation y: the shadow offset
  ZglMatrix nmlModelDrawInverseMatrix;
  ZglVector pxyModelScale;
  s32 pxyCameraVisible[PXY_CAMERAS];
  s32 pxyColorLimitR, pxyColorLimitG, pxyColorLimitB, pxyColorLimitA;
  ZglVector pxyFogColor;
  ZglVector pxyFogParams;
  ZglVector pxyModelPosition;  // w: the scaled bounding radius at submission
  PxyDrawHook pxyLatchedActorState;
  PxyDrawHook pxyLatchedSecondState;
  f32 pxyTrackFocusTable[PXY_TRACK_OUTPUTS];
  PxyWeightGroupState pxyWeightGroups[PXY_MAX_GROUPS];
  u32 reserved[10];
};
static_assert(sizeof(PxyDrawRecord) == 42 * 16);
static_assert(offsetof(PxyDrawRecord, pxyCurrentHeader) == 16);
static_assert(offsetof(PxyDrawRecord, pxyParentHeader) == 64);
static_assert(offsetof(PxyDrawRecord, pxyReflTransparency) == 68);
static_assert(offsetof(PxyDrawRecord, pxyCurrentLight) == 108);
static_assert(offsetof(PxyDrawRecord, nmlStencilAlphaData) == 112);
static_assert(offsetof(PxyDrawRecord, pxyRenderLevel) == 132);
static_assert(offsetof(PxyDrawRecord, pxyClipPlaneCount) == 164);
static_assert(offsetof(PxyDrawRecord, pxyFadeAlpha) == 216);
static_assert(offsetof(PxyDrawRecord, nmlModelDrawMatrix) == 224);
static_assert(offsetof(PxyDrawRecord, pxyModelScale) == 352);
static_assert(offsetof(PxyDrawRecord, pxyColorLimitR) == 384);
static_assert(offsetof(PxyDrawRecord, pxyModelPosition) == 432);
static_assert(offsetof(PxyDrawRecord, pxyTrackFocusTable) == 456);
static_assert(offsetof(PxyDrawRecord, pxyWeightGroups) == 584);

struct PxyBatch {
  s16 first;  // in pxyDrawEntryTable
  s16 count;
  f32 distance;
  u32 flags;
  PxyDrawRecord *record;
  s16 prev, next;
  PxyBatch *pair;
};
static_assert(sizeof(PxyBatch) == 24);

struct PxyBatchTable {
  PxyBatch batch[PXY_BATCHES];
  s32 head, tail, count;
};

struct PxySlot {
  PxyDrawRecord *record;
  s32 indexA, indexB;
};
static_assert(sizeof(PxySlot) == 12);

struct PxyDirectEntry {
  void *data;
  u16 size;  // quadwords
  u8 group;
  u8 camera;
  void *state;
  u8 kind;  // 1: through the GS direct queue
  u8 unused[3];
};
static_assert(sizeof(PxyDirectEntry) == 16);

struct PxyDrawEntry {
  PxyPart *part;
  PxyDrawRecord *record;
};
static_assert(sizeof(PxyDrawEntry) == 8);

struct alignas(16) PxyState {
  sLightSet defaultLight;
  PxyDrawRecord record;
  // The frame state.
  s32 pxyOverlayBatchCount, pxyShadowBatchCount, pxySeparateBatchCount;
  s32 pxySlotWriteIndex;
  PxyBatch *pxyFirstBatch;
  f32 nmlModelSortOffset;
  s32 pxyBatchedModelCount;
  s32 pxyFreezeAnimation;
  u32 pxyFlags;
  s32 pxyDrawCallbackCount;
  s32 pxyAlphaCorrectionFlag;
  PxyCameraCallback pxyDrawCallback;
  s32 pxyForcedVisibilityRequested;
  s32 pxyShadowCasterMode;
  s32 pxyCurrentCamera;
  s32 pxyDrawPass;
  void *pxyActiveCamera;
  u32 pxyEntryGroupMask;
  s32 pxyEntryCount;
  s32 pxyFrameCopyRequested;
  s32 pxyFlushSubmitCount;
  f32 pxyPacketFillPercent, pxyPacketBufferPercent;
  s32 pxyFlushDoneFlag;
  s32 pxyOpaqueEntryCursor;
  s32 pxyTranslucentEntryCursor;
  f32 pxyOpaqueEntryUsagePercent, pxyTranslucentEntryUsagePercent;
  f32 pxyShadowScale;
  s32 pxyModelHiddenFlag;
  PxyBatch *pxyLastBatch;
  s32 pxyKwb2B04LightFlag;
  PxyCameraCallback drawCallbacks[PXY_DRAW_CALLBACKS];
  ZglVector pxyBoundSphere;
  ZglVector pxyGlobalFogColor, pxyGlobalFogPara;
  PxyBatch *overlayBatches[PXY_OVERLAY_BATCHES];
  PxyBatch *shadowBatches[PXY_SHADOW_BATCHES];
  PxyBatch *separateBatches[PXY_SEPARATE_BATCHES];
  // Batch tables, slots, the direct-entry queue.
  PxyBatchTable tableA, tableB;
  PxySlot slots[PXY_SLOTS];
  PxyDirectEntry pxyEntryQueue[PXY_DIRECT_ENTRIES];
};
static_assert(offsetof(PxyState, record) == 384);
static_assert(offsetof(PxyState, pxyOverlayBatchCount) == 384 + 672);
static_assert(offsetof(PxyState, pxyBoundSphere) % 16 == 0);

extern "C" {
extern PxyState pxyState;
extern PxyDrawEntry pxyDrawEntryTable[PXY_DRAW_ENTRIES];
// The colour every model's lighting is scaled by (reset each frame).
extern ZglVector pxyGlobalColor;
extern s32 pxyCameraEnable[PXY_CAMERAS];
extern s32 pxyProfileDrawFlag;

void pxyResetGlobals(void);
void pxyAbortModel(void);
void pxyResetCounters(void);
void pxyInitCounters(void);
void pxyResetSlots(void);
void pxyInitSlots(void);
void pxyResetBatchTables(void);
void pxyInitBatchTables(void);
void pxyClearEntryTable(void);
void pxyInitTables(void);

void pxySetStateFlag(void);
void pxySetColorIndexSource(const u8 *receivers);
void pxySetFogWhite(void);
void pxySetDefaultLight(const sLightSet *light);
PxyState *pxyGetState(void);
void pxyResetLightToDefault(void);
void pxySetShadowCasterMode(s32 mode);
void pxySetFocus(f32 x, f32 y);
void pxyRequestTextureCopyPass(void);
void pxyRequestOverlayPass(void);
void pxySetOverlayAlphaMaskMode(void);
void pxySkipOverlayDraw(void);
void pxyRequestFrameClearOnly(void);
void pxySetShadowUploadFlag(void);
void pxyRequestForcedVisibility(void);
void pxySetMode3Flag(s32 on);
void pxySetMode4Flag(void);
void pxySetShadowProjectOff(void);
void pxySetSkipTextureUpload(void);
void pxySetBlackFog(void);
void nmlModelSetTexProreal(void);
void pxySetSourceDrawPass(void);
void nmlModelSetClip(s32 on);
void pxySetAnimTime(f32 time);
void pxySetShadowFirstPass(void);
void nmlModelSetShadowMapEntry(void);
void pxySetFreezeAnimation(void);
void pxyLatchActorState(PxyDrawHook hook);
void pxyLatchSecondState(PxyDrawHook hook);
// The slot used or found; 16 when all are taken by others (logged once).
s32 pxyRegisterDrawCallback(PxyCameraCallback fn);
void pxySetDrawCallback(PxyCameraCallback fn);
// Cameras outside 0-3 are ignored.
void pxySetCameraEnable(s32 camera, s32 enable);
void nmlModelSetRenderLevel(u32 bits);
// Ignored when alpha is 0 or less.
void pxySetShadowMode(s32 mode, f32 alpha, f32 groundHeight, f32 scale);
void pxySetShadowHeightRange(f32 upper, f32 lower);
void pxySetJointMatrices(ZglMatrix *joints, ZglMatrix *globals);
void pxySetMotionGlobalMatrices(ZglMatrix *globals);
void pxySetPartMatrices(ZglMatrix *matrices);
void nmlModelSetFogCol(f32 r, f32 g, f32 b, f32 a);
void nmlModelSetFogDist(f32 near, f32 far, f32 nearAmount, f32 farAmount);
void nmlModelSetGlobalFogDist(f32 near, f32 far, f32 nearAmount, f32 farAmount);
void nmlModelSetGlobalFogCol(f32 r, f32 g, f32 b, f32 a);
void nmlModelSetSortOffset(f32 offset);
void pxySetColorScale(f32 r, f32 g, f32 b, f32 a);
void pxySetHideMask(u32 *mask);
void pxySetSecondPartMask(void *mask);
// A block that is unaligned, null, without "txy", scrambled with no known
// routine or failing its check is not set.
void nmlModelSetTexture(TxyBlock *block);
void pxySetModelPosition(const ZglVector *position);
void nmlModelSetParent(PxyModel *parent);
void nmlModelSetScale(const ZglVector *scale);
void nmlModelSetZwrite(s32 on);
void nmlModelSetTransparency(f32 value);
void nmlModelSetReflTransparency(f32 value);
void nmlModelSetStencil(s32 on);
void pxySetLightPtr(sLightSet *light);
// Copies the set into the packet heap; with the heap full the light stays.
void pxySetLightCopy(const sLightSet *light);
void nmlModelSetHumanModel(void);
void nmlModelSetStencilAlpha(u64 alpha);
void nmlModelSetDropPass(void);
void nmlModelSetTexMapCircle(void);
void nmlModelSetModel(s32 camera);
ZglVector *pxyGetBoundSphere(void);
s32 pxyIsModelHidden(void);
void pxySetTexMapDropAll(void);
void pxyEnableFrameMaskPass(void);
void pxyForceCameraVisibleSet(void);
u32 pxyGlowPendingGet(void);
u32 pxyWaterReflectionPendingGet(void);
void nmlModelSetDrawMatrix(const ZglMatrix *matrix);
// Clip planes: at most two a model; a third is ignored. The block lives in
// the packet heap; with the heap full the plane is not kept.
void pxySetClipPlaneWithAngle(const ZglVector *point, const ZglVector *orientation, const f32 range[2]);
void pxyAddClipPlanePair(const ZglVector *point, const ZglVector *orientation);
void pxySetClipPlaneMasked(const ZglVector *point, const ZglVector *orientation, s32 maskedCount, s32 x, s32 y, s32 z,
                           void *mask);
}

// The construction's state part: profile drawing off, the slots, counters,
// tables and batch tables reset, no frame copy requested.
void pxy_construct_state(void);
// The model's table addresses into the draw record (the submission's
// reading of its offsets); false, nothing changed, for a refused model.
bool pxy_record_bind_model(PxyDrawRecord *record, PxyModel *model);
// Forgets the once-only notes.
void pxy_state_reset_for_tests(void);
