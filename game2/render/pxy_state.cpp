/*
 * Gathers the settings for the next model and the requests for the current frame in one global
 * state object. Setters store values in the draw record or raise bits in the frame flags, and
 * nothing is drawn here. pxyResetGlobals replaces the whole record, so a model's settings have to
 * come after it; pxyClearEntryTable drops the frame flags, so frame requests have to come after
 * that. pxy_record_bind_model then fills a record's table pointers from a model, keeping the joint
 * and part matrices a caller has already set.
 */
#include <cstring>

#include "common/math/cur_matrix.h"
#include "common/screen/fog.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/log.h"

extern "C" {
PxyState pxyState;
PxyDrawEntry pxyDrawEntryTable[PXY_DRAW_ENTRIES];
ZglVector pxyGlobalColor = {1.0f, 1.0f, 1.0f, 1.0f};
s32 pxyCameraEnable[PXY_CAMERAS] = {1, 0, 0, 0};
s32 pxyProfileDrawFlag;
}

namespace {

// Address of the GS register that holds the alpha blend setting of context 1.
constexpr u32 ALPHA_1 = 0x42;

// Kept outside pxyState so that the frame and model resets do not clear it: the message about full
// callbacks is logged once, not every frame.
struct Notes {
  bool callbacks_full_told;
};
Notes notes;

// A reference, not a copy: assigning to R as a whole overwrites the record inside pxyState.
PxyDrawRecord &R = pxyState.record;
PxyState &S = pxyState;

constexpr ZglMatrix IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

void status(u32 bits) { R.nmlRenderStatus |= bits; }
void frame(u32 bits) { S.pxyFlags |= bits; }

// Ignores w, so (0, 0, 0, 1) counts as zero.
bool all_zero(const ZglVector *v) { return v->x == 0.0f && v->y == 0.0f && v->z == 0.0f; }

// -0.5 gives 0 and 1.5 gives 1. A NaN fails both comparisons and comes back unchanged.
f32 unit_clamp(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// The clip-plane block, taken from the packet heap on a model's first plane.
ZglVector *clip_block() {
  // The pointer stays in the record, so the planes of one model share a block. A failed allocation
  // leaves it null and the next call tries again.
  if (!R.pxyClipPlanes) R.pxyClipPlanes = (ZglVector *)nmlPacketSetAttributeAlloc16N(PXY_CLIP_BLOCK_QWC - 1);
  return R.pxyClipPlanes;
}

// Plane n: its point, and its orientation with words 2 and 3 as given.
bool store_plane(s32 n, const ZglVector *point, const ZglVector *orientation, f32 w2, f32 w3) {
  // Points lie at b[0] and b[1], orientations at b[2] and b[3]: plane 1 uses b[1] and b[3]. On
  // false nothing was written, and callers leave the plane count and status bits as they were.
  ZglVector *b = clip_block();
  if (!b) return false;
  b[n] = *point;
  b[n + 2] = {orientation->x, orientation->y, w2, w3};
  return true;
}

}  // namespace

extern "C" {

// Starts from an empty record, then sets the fields whose neutral value is not zero, such as
// scales and transparencies of 1. The last three lines clear per-model settings that live in the
// state beside the record.
void pxyResetGlobals(void) {
  R = PxyDrawRecord{};
  R.nmlModelDrawMatrix = IDENTITY;
  R.nmlModelDrawInverseMatrix = IDENTITY;
  R.pxyReflTransparency = R.pxyTransparency = R.pxyCircleShadowScale = 1.0f;
  R.pxyModelScale = {1.0f, 1.0f, 1.0f, 1.0f};
  R.pxyModelScaleMax = 1.0f;
  R.pxyFadeAlpha = 1.0f;
  R.pxyColorLimitR = R.pxyColorLimitG = R.pxyColorLimitB = R.pxyColorLimitA = PXY_NO_FOG;
  R.pxyShadowHeightUpper = 0.5f;
  R.pxyShadowHeightLower = -1.0f;
  // Points at the shared default light rather than copying it, so a later pxySetDefaultLight also
  // shows through this record.
  R.pxyCurrentLight = &S.defaultLight;
  S.pxyShadowScale = 1.0f;
  S.nmlModelSortOffset = 0.0f;
  S.pxyForcedVisibilityRequested = 0;
}

// Drops the settings gathered for the model. Frame flags it has already raised stay up.
void pxyAbortModel(void) { pxyResetGlobals(); }

void pxyResetCounters(void) {
  pxyResetGlobals();
  S.pxyBatchedModelCount = 0;
  S.pxyShadowCasterMode = 1;
  S.pxyOpaqueEntryCursor = 0;
  S.pxyTranslucentEntryCursor = PXY_TRANSLUCENT_ENTRY_FIRST;
  S.pxyKwb2B04LightFlag = 0;
}
void pxyInitCounters(void) { pxyResetCounters(); }

void pxyResetSlots(void) {
  S.pxySlotWriteIndex = 0;
  for (PxySlot &slot : S.slots) slot.record = nullptr;
}
void pxyInitSlots(void) { pxyResetSlots(); }

void pxyResetBatchTables(void) {
  S.tableA = PxyBatchTable{};
  S.tableB = PxyBatchTable{};
  S.pxyOverlayBatchCount = S.pxyShadowBatchCount = S.pxySeparateBatchCount = 0;
  S.pxyFirstBatch = S.pxyLastBatch = nullptr;
}
void pxyInitBatchTables(void) { pxyResetBatchTables(); }

// Ends the requests of a frame: flags, callbacks and the colour scale. Camera enables and the
// global fog values are left alone; only the fog's flag bit goes.
void pxyClearEntryTable(void) {
  pxyGlobalColor = {1.0f, 1.0f, 1.0f, 1.0f};
  S.pxyEntryCount = 0;
  S.pxyEntryGroupMask = 0;
  S.pxyFreezeAnimation = 0;
  // Every slot has to be null, because pxyRegisterDrawCallback takes the first null slot as the
  // end of the list.
  for (PxyCameraCallback &cb : S.drawCallbacks) cb = nullptr;
  S.pxyDrawCallbackCount = 0;
  S.pxyFlags = 0;
  S.pxyDrawCallback = nullptr;
}

// Also undoes pxySetCameraEnable, leaving only camera 0 on.
void pxyInitTables(void) {
  static const s32 first_only[PXY_CAMERAS] = {1, 0, 0, 0};
  memcpy(pxyCameraEnable, first_only, sizeof pxyCameraEnable);
  zglLightSetDefault(&S.defaultLight);
  S.pxyOpaqueEntryUsagePercent = S.pxyTranslucentEntryUsagePercent = 0.0f;
  pxyClearEntryTable();
}

void pxySetStateFlag(void) { R.pxyStateFlags |= 1u; }
void pxySetColorIndexSource(const u8 *receivers) { R.pxyColorIndexSource = receivers; }
void pxySetFogWhite(void) { status(PXY_STATUS_FOG_WHITE); }
void pxySetDefaultLight(const sLightSet *light) {
  if (light) S.defaultLight = *light;
}
PxyState *pxyGetState(void) { return &pxyState; }
void pxyResetLightToDefault(void) { zglLightSetDefault(&S.defaultLight); }
void pxySetShadowCasterMode(s32 mode) { S.pxyShadowCasterMode = mode; }
void pxySetFocus(f32 x, f32 y) { R.pxyFocusX = x, R.pxyFocusY = y; }
void pxyRequestTextureCopyPass(void) { frame(PXY_FRAME_TEXTURE_COPY); }
void pxyRequestOverlayPass(void) { frame(PXY_FRAME_OVERLAY); }
void pxySetOverlayAlphaMaskMode(void) { frame(PXY_FRAME_OVERLAY_ALPHA_MASK); }
void pxySkipOverlayDraw(void) { frame(PXY_FRAME_SKIP_OVERLAY_DRAW); }
void pxyRequestFrameClearOnly(void) { frame(PXY_FRAME_CLEAR_ONLY); }
void pxySetShadowUploadFlag(void) { frame(PXY_FRAME_SHADOW_UPLOAD); }
void pxyRequestForcedVisibility(void) {
  status(PXY_STATUS_FORCED_VISIBLE);
  S.pxyForcedVisibilityRequested = 1;
}
// Can only raise the bit: passing 0 does not take back an earlier request. nmlModelSetZwrite and
// nmlModelSetStencil treat their argument the same way.
void pxySetMode3Flag(s32 on) {
  if (on) frame(PXY_FRAME_MODE3);
}
void pxySetMode4Flag(void) { frame(PXY_FRAME_MODE4); }
void pxySetShadowProjectOff(void) { frame(PXY_FRAME_SHADOW_PROJECT_OFF); }
void pxySetSkipTextureUpload(void) { frame(PXY_FRAME_SKIP_TEXTURE_UPLOAD); }
void pxySetBlackFog(void) { frame(PXY_FRAME_BLACK_FOG); }
void nmlModelSetTexProreal(void) { status(PXY_STATUS_TEX_PROREAL); }
// The record bit marks this model, while the frame bit outlasts the record's reset and tells that
// some model asked for the pass.
void pxySetSourceDrawPass(void) {
  status(PXY_STATUS_SOURCE_PASS);
  frame(PXY_FRAME_SOURCE_PASS);
}
void nmlModelSetClip(s32 on) { R.pxyClipEnabled = on; }
void pxySetAnimTime(f32 time) {
  R.pxyAnimTime = time;
  status(PXY_STATUS_ANIM_TIME);
}
void pxySetShadowFirstPass(void) {
  status(PXY_STATUS_SHADOW_FIRST);
  frame(PXY_FRAME_SHADOW_FIRST);
}
void nmlModelSetShadowMapEntry(void) { status(PXY_STATUS_SHADOW_MAP_ENTRY); }
void pxySetFreezeAnimation(void) { S.pxyFreezeAnimation = 1; }

// The first hook wins: later calls change nothing until the record is reset.
void pxyLatchActorState(PxyDrawHook hook) {
  if (!R.pxyLatchedActorState) R.pxyLatchedActorState = hook;
}
void pxyLatchSecondState(PxyDrawHook hook) {
  if (!R.pxyLatchedSecondState) R.pxyLatchedSecondState = hook;
}

// Returns the slot of the callback, or PXY_DRAW_CALLBACKS when the table is full, which is not a
// valid index. Slots fill from the front without gaps. With A and B registered, B again returns 1
// and adds nothing, while C goes to slot 2 and the count becomes 3.
s32 pxyRegisterDrawCallback(PxyCameraCallback fn) {
  for (s32 i = 0; i < PXY_DRAW_CALLBACKS; ++i) {
    if (S.drawCallbacks[i] == fn) return i;
    if (!S.drawCallbacks[i]) {
      S.drawCallbacks[i] = fn;
      ++S.pxyDrawCallbackCount;
      return i;
    }
  }
  if (!notes.callbacks_full_told) {
    notes.callbacks_full_told = true;
    pc_log("pxy: all 16 draw callbacks of the frame are taken: one more is not called");
  }
  return PXY_DRAW_CALLBACKS;
}

void pxySetDrawCallback(PxyCameraCallback fn) { S.pxyDrawCallback = fn; }

void pxySetCameraEnable(s32 camera, s32 enable) {
  if (camera >= 0 && camera < PXY_CAMERAS) pxyCameraEnable[camera] = enable;
}

// Bits add up over calls. The separate level also raises a frame bit, which stays after this
// record is reset.
void nmlModelSetRenderLevel(u32 bits) {
  R.pxyRenderLevel |= bits;
  if (bits & PXY_LEVEL_SEPARATE) frame(PXY_FRAME_SEPARATE);
}

// An alpha of zero, below zero or NaN is ignored as a whole, so a mode, height and scale set
// earlier stay in force.
void pxySetShadowMode(s32 mode, f32 alpha, f32 groundHeight, f32 scale) {
  if (!(alpha > 0.0f)) return;
  R.pxyShadowMode = mode;
  R.pxyShadowAlpha = alpha;
  R.pxyShadowPlaneHeight = groundHeight;
  S.pxyShadowScale = scale;
  if (mode == 1 || mode == 4 || mode == 5) status(PXY_STATUS_FORCED_VISIBLE);
}

void pxySetShadowHeightRange(f32 upper, f32 lower) {
  R.pxyShadowHeightUpper = upper;
  R.pxyShadowHeightLower = lower;
}
// Only the pointers are kept, so the arrays have to stay valid for as long as the record is used.
void pxySetJointMatrices(ZglMatrix *joints, ZglMatrix *globals) {
  R.pxyJointMatrices = joints;
  R.pxyGlobalMatrices = globals;
}
void pxySetMotionGlobalMatrices(ZglMatrix *globals) { R.pxyMotionGlobalMatrices = globals; }
void pxySetPartMatrices(ZglMatrix *matrices) { R.pxyPartMatrices = matrices; }

void nmlModelSetFogCol(f32 r, f32 g, f32 b, f32 a) {
  R.pxyFogColor = {r, g, b, a};
  status(PXY_STATUS_FOG);
}
// Colour and distance raise the same bit. Setting just one turns fog on with whatever the record
// holds for the other.
void nmlModelSetFogDist(f32 near, f32 far, f32 nearAmount, f32 farAmount) {
  nmlModelFogPara(&R.pxyFogParams, near, far, nearAmount, farAmount);
  status(PXY_STATUS_FOG);
}
void nmlModelSetGlobalFogDist(f32 near, f32 far, f32 nearAmount, f32 farAmount) {
  nmlModelFogPara(&S.pxyGlobalFogPara, near, far, nearAmount, farAmount);
  frame(PXY_FRAME_GLOBAL_FOG);
}
void nmlModelSetGlobalFogCol(f32 r, f32 g, f32 b, f32 a) {
  S.pxyGlobalFogColor = {r, g, b, a};
  frame(PXY_FRAME_GLOBAL_FOG);
}
void nmlModelSetSortOffset(f32 offset) { S.nmlModelSortOffset = offset; }
void pxySetColorScale(f32 r, f32 g, f32 b, f32 a) { pxyGlobalColor = {r, g, b, a}; }
void pxySetHideMask(u32 *mask) { R.pxyHideMask = mask; }
void pxySetSecondPartMask(void *mask) { R.pxySecondPartMask = mask; }

void nmlModelSetTexture(TxyBlock *block) {
  // Null, unaligned or no "txy": nothing. A scrambled block is unscrambled
  // once in place (the bit then cleared); every block is checked once.
  if (!pxy_texture_check(block)) return;
  R.pxyTxyBlock = block;
}

void pxySetModelPosition(const ZglVector *position) { R.pxyModelPosition = *position; }
void nmlModelSetParent(PxyModel *parent) { R.pxyParentHeader = parent; }
// The largest of x, y and z is kept beside the scale: (1, 3, 2) gives 3. w takes no part.
void nmlModelSetScale(const ZglVector *scale) {
  R.pxyModelScale = *scale;
  f32 m = scale->x;
  if (scale->y > m) m = scale->y;
  if (scale->z > m) m = scale->z;
  R.pxyModelScaleMax = m;
}
void nmlModelSetZwrite(s32 on) {
  if (on) status(PXY_STATUS_ZWRITE);
}
// The circle shadow's scale takes the same clamped value, so the blob follows the model's
// transparency.
void nmlModelSetTransparency(f32 value) { R.pxyTransparency = R.pxyCircleShadowScale = unit_clamp(value); }
void nmlModelSetReflTransparency(f32 value) { R.pxyReflTransparency = unit_clamp(value); }
void nmlModelSetStencil(s32 on) {
  if (on) status(PXY_STATUS_STENCIL);
}
// Keeps the caller's pointer, so later changes to that light reach the record. pxySetLightCopy
// freezes the values at the time of the call instead.
void pxySetLightPtr(sLightSet *light) { R.pxyCurrentLight = light; }
void pxySetLightCopy(const sLightSet *light) {
  if (!light) return;
  auto *copy = (sLightSet *)nmlPacketSetAttributeAlloc16N(PXY_LIGHT_COPY_QWC - 1);
  // When the packet heap has no room, the light chosen before stays current.
  if (!copy) return;
  *copy = *light;
  R.pxyCurrentLight = copy;
}
void nmlModelSetHumanModel(void) { status(PXY_STATUS_HUMAN); }
void nmlModelSetStencilAlpha(u64 alpha) {
  R.nmlStencilAlphaData = alpha;
  R.nmlStencilAlphaRegister[0] = ALPHA_1;
  R.nmlStencilAlphaRegister[1] = 0;
  status(PXY_STATUS_STENCIL_ALPHA);
}
void nmlModelSetDropPass(void) { status(PXY_STATUS_DROP_PASS); }
void nmlModelSetTexMapCircle(void) { status(PXY_STATUS_TEX_MAP_CIRCLE); }
void nmlModelSetModel(s32 camera) { R.pxyActiveCameraIndex = camera; }
ZglVector *pxyGetBoundSphere(void) { return &S.pxyBoundSphere; }
s32 pxyIsModelHidden(void) { return S.pxyModelHiddenFlag; }
void pxySetTexMapDropAll(void) { frame(PXY_FRAME_TEX_MAP_DROP_ALL); }
void pxyEnableFrameMaskPass(void) { frame(PXY_FRAME_FRAME_MASK_PASS); }
void pxyForceCameraVisibleSet(void) { frame(PXY_FRAME_CAMERA_VISIBLE); }
// Gives the masked bit itself, not 1, so test it against zero.
u32 pxyGlowPendingGet(void) { return S.pxyFlags & PXY_FRAME_GLOW_PENDING; }
u32 pxyWaterReflectionPendingGet(void) { return S.pxyFlags & PXY_FRAME_REFLECTION_PENDING; }
void nmlModelSetDrawMatrix(const ZglMatrix *matrix) { R.nmlModelDrawMatrix = *matrix; }

// Words 2 and 3 of the orientation carry the range in place of its z and w. The count rises only
// after the plane is stored, so it never covers an unwritten plane.
void pxySetClipPlaneWithAngle(const ZglVector *point, const ZglVector *orientation, const f32 range[2]) {
  const s16 n = R.pxyClipPlaneCount;
  if (n >= PXY_CLIP_PLANES || !store_plane(n, point, orientation, range[0], range[1])) return;
  R.pxyClipPlaneCount = (s16)(n + 1);
  status(PXY_STATUS_CLIP_ANGLE);
}

void pxyAddClipPlanePair(const ZglVector *point, const ZglVector *orientation) {
  // Skipped only when both vectors are zero: a plane through the origin has a zero point but still
  // a usable orientation.
  if (all_zero(point) && all_zero(orientation)) return;
  const s16 n = R.pxyClipPlaneCount;
  if (n >= PXY_CLIP_PLANES || !store_plane(n, point, orientation, orientation->z, orientation->w)) return;
  // The first plane stands for the pair until a second one comes.
  if (n == 0) store_plane(1, point, orientation, orientation->z, orientation->w);
  // The count is 1 after the first call even though both planes are filled, so the second call
  // takes n = 1 and overwrites the duplicate.
  R.pxyClipPlaneCount = (s16)(n + 1);
  status(PXY_STATUS_CLIP_PAIR);
}

void pxySetClipPlaneMasked(const ZglVector *point, const ZglVector *orientation, s32 maskedCount, s32 x, s32 y, s32 z,
                           void *mask) {
  if (all_zero(point) && all_zero(orientation)) return;
  // Writes plane 0 whatever the count was, then sets the count to 1, so this plane replaces those
  // set before it.
  if (!store_plane(0, point, orientation, orientation->z, orientation->w)) return;
  R.pxyClipPlaneCount = 1;
  R.pxyClipPlaneMaskedCount = (s16)maskedCount;
  R.pxyClipPlaneMaskedX = x;
  R.pxyClipPlaneMaskedY = y;
  R.pxyClipPlaneMaskedZ = z;
  R.pxyClipPlaneMask = mask;
  status(PXY_STATUS_CLIP_MASKED);
  R.pxyRenderLevel |= PXY_LEVEL_EVERY_CAMERA;
}

}  // extern "C"

// pxyResetCounters points the record at the default light before pxyInitTables fills it. That
// order works because the record holds its address, not its values.
void pxy_construct_state(void) {
  pxyProfileDrawFlag = 0;
  pxyResetSlots();
  pxyResetCounters();
  pxyInitTables();
  pxyResetBatchTables();
  S.pxyFrameCopyRequested = 0;
}

// On false the record is untouched, since the tables are gathered in a local first.
bool pxy_record_bind_model(PxyDrawRecord *record, PxyModel *model) {
  PxyModelTables t;
  if (!record || !pxy_model_tables(model, &t)) return false;
  record->pxyCurrentHeader = model;
  record->pxyPartRanges = t.partRanges;
  record->pxyHeaderTable58 = t.table58;
  record->pxyHeaderTable6C = t.nodes;
  record->pxyParts = t.parts;
  record->pxyDefaultPartMatrices = t.nodeMatrices;
  record->pxyDefaultJointMatrices = t.defaultJointMatrices;
  record->pxyHeaderTable64 = t.jointMatrices;
  record->pxyHeaderTable3C = t.geometry;
  record->pxyHeaderTable74 = t.trackTable;
  record->pxyHeaderTable78 = t.trackList;
  // The caller's matrices win; else the model's own.
  if (!record->pxyJointMatrices && model->jointCount > 0) record->pxyJointMatrices = t.defaultJointMatrices;
  if (!record->pxyPartMatrices) record->pxyPartMatrices = t.nodeMatrices;
  return true;
}

// Rearms the log message only; pxyState keeps its contents.
void pxy_state_reset_for_tests(void) { notes = {}; }
