// The model renderer's state block: the draw record's reset values, the
// setters of the next model and of the frame, the tables' resets, and the
// record a submission copies for a model given no setter at all.
#include "game2/render/pxy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/math/cur_matrix.h"
#include "common/screen/fog.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_flush.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"

namespace {

using namespace zt;

// The tests call one setter or reset at a time and read the outcome straight from the global
// state, mostly through R, an alias of the live draw record. SetUp builds the packet heap and the
// start state before each test, since some setters take heap memory. Two resets matter to the
// order of calls: pxyResetGlobals restores the record for the next model, while the frame flags
// last until pxyClearEntryTable. Models and textures are made as byte strings and copied to fixed
// console addresses, because the code under test takes pointers to them.
constexpr u32 MODEL_AT = 0x01000000;
constexpr u32 TEXTURE_AT = 0x01200000;

// A reference and not a copy, so what a setter writes shows here at once. A test that needs the
// record as it was at one moment has to copy it by value.
PxyDrawRecord &R = pxyState.record;

class PxyStateTest : public testing::Test {
 protected:
  void SetUp() override {
    // The console memory must be there before bytes_at or the packet heap is used. A failed ASSERT
    // in SetUp keeps the test body from running.
    ASSERT_TRUE(console_windows());
    // Read as a start and a size, the heap runs from 0xC00000 to 0x1000000, which is where
    // MODEL_AT begins, so packet data and the placed model do not overlap.
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    pxy_model_reset_for_tests();
    pxy_state_reset_for_tests();
    pxy_construct_state();
  }
};

bool is_identity(const ZglMatrix &m) {
  // The comparison is exact, which suits a matrix that was assigned and not computed. A NaN
  // element differs from both 1 and 0 and so gives false.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

// Every field of the record at its reset value, one row a field.
TEST_F(PxyStateTest, EveryRecordFieldHasItsResetValue) {
  // Dirty the whole record, then reset it.
  memset(&R, 0x5A, sizeof R);
  // These three lie outside the record, so the memset does not reach them. Each gets a value
  // unlike its reset value (7 against 1, 3 against 0, 1 against 0), or a reset that skipped them
  // would pass unseen.
  pxyState.pxyShadowScale = 7.0f;
  pxyState.nmlModelSortOffset = 3.0f;
  pxyState.pxyForcedVisibilityRequested = 1;
  pxyResetGlobals();
  // Doubles let one table hold flags, floats and pointers. A float or a 32-bit integer converts
  // without loss, and so does an address below 2 to the 53rd.
  struct Row {
    const char *field;
    double got, want;
  };
  // The got column is read while the array is built, so the reset has to come before it. The light
  // is the one pointer here that does not reset to null: it must name the default light inside
  // pxyState.
  const Row rows[] = {
      {"nmlRenderStatus", (double)R.nmlRenderStatus, 0},
      {"pxyActiveCameraIndex", (double)R.pxyActiveCameraIndex, 0},
      {"pxyShadowMode", (double)R.pxyShadowMode, 0},
      {"pxyHideMask", (double)(uintptr_t)R.pxyHideMask, 0},
      {"pxyCurrentHeader", (double)(uintptr_t)R.pxyCurrentHeader, 0},
      {"pxyPartRanges", (double)(uintptr_t)R.pxyPartRanges, 0},
      {"pxyParts", (double)(uintptr_t)R.pxyParts, 0},
      {"pxyJointMatrices", (double)(uintptr_t)R.pxyJointMatrices, 0},
      {"pxyTxyBlock", (double)(uintptr_t)R.pxyTxyBlock, 0},
      {"pxyParentHeader", (double)(uintptr_t)R.pxyParentHeader, 0},
      {"pxyReflTransparency", R.pxyReflTransparency, 1},
      {"pxyTransparency", R.pxyTransparency, 1},
      {"pxyCircleShadowScale", R.pxyCircleShadowScale, 1},
      {"pxyShadowAlpha", R.pxyShadowAlpha, 0},
      {"pxyPartMatrices", (double)(uintptr_t)R.pxyPartMatrices, 0},
      {"pxyFocusX", R.pxyFocusX, 0},
      {"pxyFocusY", R.pxyFocusY, 0},
      {"pxyGeometryFogFactors", (double)(uintptr_t)R.pxyGeometryFogFactors, 0},
      {"pxyCurrentLight", (double)(uintptr_t)R.pxyCurrentLight, (double)(uintptr_t)&pxyState.defaultLight},
      {"nmlStencilAlphaData", (double)R.nmlStencilAlphaData, 0},
      {"pxyCurrentShadow", (double)(uintptr_t)R.pxyCurrentShadow, 0},
      {"pxyRenderLevel", (double)R.pxyRenderLevel, 0},
      {"pxyModelScaleMax", R.pxyModelScaleMax, 1},
      {"pxyAnimTime", R.pxyAnimTime, 0},
      {"pxyClipEnabled", (double)R.pxyClipEnabled, 0},
      {"pxyShadowMatrix", (double)(uintptr_t)R.pxyShadowMatrix, 0},
      {"pxyVisibleOverride", (double)R.pxyVisibleOverride, 0},
      {"pxyMotionGlobalMatrices", (double)(uintptr_t)R.pxyMotionGlobalMatrices, 0},
      {"pxyClipPlaneCount", (double)R.pxyClipPlaneCount, 0},
      {"pxyClipPlanes", (double)(uintptr_t)R.pxyClipPlanes, 0},
      {"pxyGlobalMatrices", (double)(uintptr_t)R.pxyGlobalMatrices, 0},
      {"pxyClipPlaneMask", (double)(uintptr_t)R.pxyClipPlaneMask, 0},
      {"pxyShadowHeightLower", R.pxyShadowHeightLower, -1},
      {"pxySecondPartMask", (double)(uintptr_t)R.pxySecondPartMask, 0},
      {"pxyShadowHeightUpper", R.pxyShadowHeightUpper, 0.5},
      {"pxyColorIndexSource", (double)(uintptr_t)R.pxyColorIndexSource, 0},
      {"pxyStateFlags", (double)R.pxyStateFlags, 0},
      {"pxyFadeAlpha", R.pxyFadeAlpha, 1},
      {"pxyModelScale.x", R.pxyModelScale.x, 1},
      {"pxyModelScale.w", R.pxyModelScale.w, 1},
      {"camera visibility 3", (double)R.pxyCameraVisible[3], 0},
      {"pxyColorLimitR", (double)R.pxyColorLimitR, 0xFF0},
      {"pxyColorLimitA", (double)R.pxyColorLimitA, 0xFF0},
      {"pxyFogColor.x", R.pxyFogColor.x, 0},
      {"pxyFogParams.w", R.pxyFogParams.w, 0},
      {"pxyModelPosition.x", R.pxyModelPosition.x, 0},
      {"pxyLatchedActorState", (double)(uintptr_t)R.pxyLatchedActorState, 0},
      {"pxyLatchedSecondState", (double)(uintptr_t)R.pxyLatchedSecondState, 0},
      {"pxyTrackFocusTable[31]", R.pxyTrackFocusTable[31], 0},
      {"pxyShadowScale", pxyState.pxyShadowScale, 1},
      {"nmlModelSortOffset", pxyState.nmlModelSortOffset, 0},
      {"pxyForcedVisibilityRequested", (double)pxyState.pxyForcedVisibilityRequested, 0},
  };
  // EXPECT and not ASSERT, so that one run names all the wrong fields instead of stopping at the
  // first.
  for (const Row &r : rows) EXPECT_EQ(r.got, r.want) << r.field;
  // The 0x5A fill leaves no element at 0 or 1, so these two pass only if the reset wrote all
  // sixteen elements of both matrices.
  EXPECT_TRUE(is_identity(R.nmlModelDrawMatrix));
  EXPECT_TRUE(is_identity(R.nmlModelDrawInverseMatrix));
}

TEST_F(PxyStateTest, AModelWithNoSetterIsRecordedWithTheDefaults) {
  PxyModel *m = (PxyModel *)bytes_at(MODEL_AT);
  const std::string box = pxy_box_model();
  memcpy(m, box.data(), box.size());
  // The level and the shadow are set so that there is something to drop. The checks below for
  // level 0 and shadow mode 0 would fail if pxyAbortModel left either in the record.
  nmlModelSetRenderLevel(PXY_LEVEL_OWN_FOG);
  pxySetShadowMode(2, 0.5f, 0.0f, 2.0f);
  pxyAbortModel();  // a model given up after its setters leaves nothing behind
  // The bind comes after the abort because it fills the header and the table pointers that are
  // compared below. It is an ASSERT since the later checks mean nothing for a model that was not
  // bound.
  ASSERT_TRUE(pxy_record_bind_model(&R, m));
  const PxyDrawRecord copy = R;  // what the submission copies
  EXPECT_EQ(copy.pxyActiveCameraIndex, 0);
  EXPECT_EQ(copy.pxyCurrentLight, &pxyState.defaultLight);
  EXPECT_EQ(copy.pxyModelScale.x, 1.0f);
  EXPECT_EQ(copy.pxyModelScale.y, 1.0f);
  EXPECT_EQ(copy.pxyModelScale.z, 1.0f);
  EXPECT_TRUE(is_identity(copy.nmlModelDrawMatrix));
  EXPECT_EQ(copy.nmlRenderStatus & PXY_STATUS_FOG, 0u) << "no fog";
  EXPECT_EQ(copy.pxyColorLimitR, PXY_NO_FOG);
  EXPECT_EQ(copy.pxyShadowMode, 0) << "no shadow";
  EXPECT_EQ(copy.pxyRenderLevel, 0u);
  EXPECT_EQ(copy.pxyCurrentHeader, m);
  // Offsets in the model count bytes from its own first byte, so both sides are compared as byte
  // pointers. Adding the offset to a PxyModel pointer would step by whole headers.
  EXPECT_EQ((u8 *)copy.pxyParts, (u8 *)m + m->partOffset);
  EXPECT_EQ((u8 *)copy.pxyHeaderTable6C, (u8 *)m + m->nodeOffset);
  EXPECT_EQ((u8 *)copy.pxyPartMatrices, (u8 *)m + m->nodeMatrixOffset) << "the model's own node matrices";
  EXPECT_EQ(copy.pxyJointMatrices, nullptr) << "no joints";
  // The default light is the engine's.
  sLightSet want;
  zglLightSetDefault(&want);
  EXPECT_EQ(memcmp(&pxyState.defaultLight, &want, sizeof want), 0);
  // A refused model binds nothing.
  m->version = 0.05f;
  pxyResetGlobals();
  EXPECT_FALSE(pxy_record_bind_model(&R, m));
  EXPECT_EQ(R.pxyCurrentHeader, nullptr);
}

// The first call is valid and the next two have alphas of 0 and -1. Their height and scale of 9
// are markers: had a refused call written even part of its arguments, a 9 would replace 1.25 or 2.
TEST_F(PxyStateTest, ShadowModeNeedsAPositiveAlpha) {
  pxySetShadowMode(3, 0.5f, 1.25f, 2.0f);
  pxySetShadowMode(1, 0.0f, 9.0f, 9.0f);
  pxySetShadowMode(4, -1.0f, 9.0f, 9.0f);
  EXPECT_EQ(R.pxyShadowMode, 3);
  EXPECT_EQ(R.pxyShadowAlpha, 0.5f);
  EXPECT_EQ(R.pxyShadowPlaneHeight, 1.25f);
  EXPECT_EQ(pxyState.pxyShadowScale, 2.0f);
  EXPECT_EQ(R.nmlRenderStatus & PXY_STATUS_FORCED_VISIBLE, 0u) << "mode 3 is not projected";
  // The record is reset for each mode, since the forced-visible bit raised by mode 1 would
  // otherwise still be up when mode 4 or 5 is checked.
  for (s32 mode : {1, 4, 5}) {
    pxyResetGlobals();
    pxySetShadowMode(mode, 0.25f, 0, 1);
    EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_FORCED_VISIBLE, 0u) << mode;
  }
}

// The second level is added to the first by OR, so a caller can't lower a level by setting another
// one. The frame flag is checked before and after PXY_LEVEL_SEPARATE to show that the two earlier
// levels leave it down.
TEST_F(PxyStateTest, RenderLevelsAccumulate) {
  nmlModelSetRenderLevel(PXY_LEVEL_DEPTH_ONLY);
  nmlModelSetRenderLevel(PXY_LEVEL_FAR_FADE);
  EXPECT_EQ(R.pxyRenderLevel, PXY_LEVEL_DEPTH_ONLY | PXY_LEVEL_FAR_FADE);
  EXPECT_EQ(pxyState.pxyFlags & PXY_FRAME_SEPARATE, 0u);
  nmlModelSetRenderLevel(PXY_LEVEL_SEPARATE);
  EXPECT_NE(pxyState.pxyFlags & PXY_FRAME_SEPARATE, 0u) << "the separate list raises its frame flag";
}

TEST_F(PxyStateTest, TransparenciesAreClampedToOne) {
  struct Case {
    f32 given, kept;
  };
  // One value above the range, one below, one inside and one on the upper bound: 1.5 becomes 1,
  // -0.5 becomes 0, and 0.25 and 1 stay. These are exact in binary, so EXPECT_EQ can be used on
  // the floats.
  const Case cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}};
  for (const Case &c : cases) {
    pxyResetGlobals();
    nmlModelSetTransparency(c.given);
    EXPECT_EQ(R.pxyTransparency, c.kept) << c.given;
    EXPECT_EQ(R.pxyCircleShadowScale, c.kept) << c.given;
    // Read before the reflection setter runs: nmlModelSetTransparency moves the circle shadow
    // scale along with the transparency but must leave the reflection at its reset value of 1.
    EXPECT_EQ(R.pxyReflTransparency, 1.0f) << c.given;
    nmlModelSetReflTransparency(c.given);
    EXPECT_EQ(R.pxyReflTransparency, c.kept) << c.given;
  }
}

// Setters of one bit, on the status word or the frame flags.
TEST_F(PxyStateTest, BitSettersRaiseTheirBits) {
  struct Case {
    const char *name;
    void (*set)();
    u32 status, frame;
  };
  // Each row gives the whole expected word for both places. Two of the setters,
  // pxySetSourceDrawPass and pxySetShadowFirstPass, raise a bit in the status and another in the
  // frame flags.
  const Case cases[] = {
      {"pxySetFogWhite", pxySetFogWhite, PXY_STATUS_FOG_WHITE, 0},
      {"pxyRequestForcedVisibility", pxyRequestForcedVisibility, PXY_STATUS_FORCED_VISIBLE, 0},
      {"nmlModelSetTexProreal", nmlModelSetTexProreal, PXY_STATUS_TEX_PROREAL, 0},
      {"pxySetSourceDrawPass", pxySetSourceDrawPass, PXY_STATUS_SOURCE_PASS, PXY_FRAME_SOURCE_PASS},
      {"pxySetShadowFirstPass", pxySetShadowFirstPass, PXY_STATUS_SHADOW_FIRST, PXY_FRAME_SHADOW_FIRST},
      {"nmlModelSetShadowMapEntry", nmlModelSetShadowMapEntry, PXY_STATUS_SHADOW_MAP_ENTRY, 0},
      {"nmlModelSetHumanModel", nmlModelSetHumanModel, PXY_STATUS_HUMAN, 0},
      {"nmlModelSetDropPass", nmlModelSetDropPass, PXY_STATUS_DROP_PASS, 0},
      {"nmlModelSetTexMapCircle", nmlModelSetTexMapCircle, PXY_STATUS_TEX_MAP_CIRCLE, 0},
      {"pxyRequestTextureCopyPass", pxyRequestTextureCopyPass, 0, PXY_FRAME_TEXTURE_COPY},
      {"pxyRequestOverlayPass", pxyRequestOverlayPass, 0, PXY_FRAME_OVERLAY},
      {"pxySetOverlayAlphaMaskMode", pxySetOverlayAlphaMaskMode, 0, PXY_FRAME_OVERLAY_ALPHA_MASK},
      {"pxySkipOverlayDraw", pxySkipOverlayDraw, 0, PXY_FRAME_SKIP_OVERLAY_DRAW},
      {"pxyRequestFrameClearOnly", pxyRequestFrameClearOnly, 0, PXY_FRAME_CLEAR_ONLY},
      {"pxySetShadowUploadFlag", pxySetShadowUploadFlag, 0, PXY_FRAME_SHADOW_UPLOAD},
      {"pxySetMode4Flag", pxySetMode4Flag, 0, PXY_FRAME_MODE4},
      {"pxySetShadowProjectOff", pxySetShadowProjectOff, 0, PXY_FRAME_SHADOW_PROJECT_OFF},
      {"pxySetSkipTextureUpload", pxySetSkipTextureUpload, 0, PXY_FRAME_SKIP_TEXTURE_UPLOAD},
      {"pxySetBlackFog", pxySetBlackFog, 0, PXY_FRAME_BLACK_FOG},
      {"pxySetTexMapDropAll", pxySetTexMapDropAll, 0, PXY_FRAME_TEX_MAP_DROP_ALL},
      {"pxyEnableFrameMaskPass", pxyEnableFrameMaskPass, 0, PXY_FRAME_FRAME_MASK_PASS},
      {"pxyForceCameraVisibleSet", pxyForceCameraVisibleSet, 0, PXY_FRAME_CAMERA_VISIBLE},
  };
  for (const Case &c : cases) {
    // Both resets are needed between rows: the first clears the record's status, the second the
    // frame flags, which the first leaves alone. The words are then compared whole, so a setter
    // that raises an extra bit fails too.
    pxyResetGlobals();
    pxyClearEntryTable();
    c.set();
    EXPECT_EQ(R.nmlRenderStatus, c.status) << c.name;
    EXPECT_EQ(pxyState.pxyFlags, c.frame) << c.name;
  }
  pxyClearEntryTable();
  // The last row left a frame bit up, hence the clear just before. An argument of 0 raises nothing
  // and any other value tried, here 5, raises the same single bit.
  pxySetMode3Flag(0);
  EXPECT_EQ(pxyState.pxyFlags, 0u);
  pxySetMode3Flag(5);
  EXPECT_EQ(pxyState.pxyFlags, PXY_FRAME_MODE3);
  nmlModelSetZwrite(0);
  nmlModelSetStencil(0);
  EXPECT_EQ(R.nmlRenderStatus & (PXY_STATUS_ZWRITE | PXY_STATUS_STENCIL), 0u);
  nmlModelSetZwrite(1);
  nmlModelSetStencil(2);
  EXPECT_EQ(R.nmlRenderStatus & (PXY_STATUS_ZWRITE | PXY_STATUS_STENCIL), PXY_STATUS_ZWRITE | PXY_STATUS_STENCIL);
  // The value needs 37 bits. Kept in a 32-bit field it would come back as 0x34567890 and the next
  // check would fail.
  nmlModelSetStencilAlpha(0x1234567890ull);
  EXPECT_EQ(R.nmlStencilAlphaData, 0x1234567890ull);
  EXPECT_EQ(R.nmlStencilAlphaRegister[0], 0x42u);
  EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_STENCIL_ALPHA, 0u);
  pxySetAnimTime(12.5f);
  EXPECT_EQ(R.pxyAnimTime, 12.5f);
  EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_ANIM_TIME, 0u);
}

TEST_F(PxyStateTest, FogSettersFillTheParametersAndTheirBits) {
  // The last two arguments are fractions that end up scaled by 255: 0 and 1 give x = 0 and y = 255
  // here, and 0.5 gives 127.5 in the global fog below.
  nmlModelSetFogDist(100, 1100, 0, 1);
  ZglVector want;
  nmlModelFogPara(&want, 100, 1100, 0, 1);
  EXPECT_EQ(memcmp(&R.pxyFogParams, &want, 16), 0);
  EXPECT_EQ(R.pxyFogParams.x, 0.0f) << "far: full fog";
  EXPECT_EQ(R.pxyFogParams.y, 255.0f) << "near: none";
  EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_FOG, 0u);
  nmlModelSetFogCol(10, 20, 30, 40);
  EXPECT_EQ(R.pxyFogColor.z, 30.0f);
  EXPECT_EQ(pxyState.pxyFlags & PXY_FRAME_GLOBAL_FOG, 0u) << "a model's own fog";
  nmlModelSetGlobalFogCol(1, 2, 3, 4);
  nmlModelSetGlobalFogDist(10, 20, 0.5f, 0.5f);
  EXPECT_EQ(pxyState.pxyGlobalFogColor.y, 2.0f);
  EXPECT_EQ(pxyState.pxyGlobalFogPara.x, 127.5f);
  EXPECT_NE(pxyState.pxyFlags & PXY_FRAME_GLOBAL_FOG, 0u);
  // Resetting the record ends a model, not the frame, so the global fog bit has to outlive it.
  // Otherwise the fog would be lost after the first model submitted.
  pxyResetGlobals();
  EXPECT_NE(pxyState.pxyFlags & PXY_FRAME_GLOBAL_FOG, 0u) << "frame-wide until the frame is cleared";
  pxyClearEntryTable();
  EXPECT_EQ(pxyState.pxyFlags, 0u);
}

// The two bodies are alike on purpose: the latch is judged by address alone and neither hook is
// called by the test.
void hook_a(s32, s32) {}
void hook_b(s32, s32) {}

// The hooks go into the two latches in opposite order, so a setter that wrote to the wrong latch
// would be noticed. A later call is dropped while a latch is full, and the reset empties it for
// the next model.
TEST_F(PxyStateTest, TheFirstLatchedHookWinsUntilTheReset) {
  pxyLatchActorState(hook_a);
  pxyLatchActorState(hook_b);
  pxyLatchSecondState(hook_b);
  pxyLatchSecondState(hook_a);
  EXPECT_EQ(R.pxyLatchedActorState, hook_a);
  EXPECT_EQ(R.pxyLatchedSecondState, hook_b);
  pxyResetGlobals();
  pxyLatchActorState(hook_b);
  EXPECT_EQ(R.pxyLatchedActorState, hook_b);
}

// Each instantiation is a function of its own with its own address, which the registration tests
// depend on. A linker that folded identical functions would make them equal, and they would all be
// taken for duplicates of index 0.
template <int N>
void callback(s32) {}

TEST_F(PxyStateTest, SixteenDrawCallbacksAndNoMore) {
  using Fn = PxyCameraCallback;
  const Fn fns[17] = {callback<0>,  callback<1>,  callback<2>,  callback<3>,  callback<4>,  callback<5>,
                      callback<6>,  callback<7>,  callback<8>,  callback<9>,  callback<10>, callback<11>,
                      callback<12>, callback<13>, callback<14>, callback<15>, callback<16>};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pxyRegisterDrawCallback(fns[i]), i);
  // A duplicate gets its old index back even though the table is full, so the search for it has to
  // come before the test for room.
  EXPECT_EQ(pxyRegisterDrawCallback(fns[3]), 3) << "already registered";
  EXPECT_EQ(pxyState.pxyDrawCallbackCount, 16);
  StderrCapture cap;
  // The 16 returned for a refused callback is one past the last index, 15, and names no slot. Two
  // refusals give one message, and neither changes the count or the stored functions.
  EXPECT_EQ(pxyRegisterDrawCallback(fns[16]), 16);
  EXPECT_EQ(pxyRegisterDrawCallback(fns[16]), 16);
  EXPECT_EQ(occurrences(cap.take(), "pxy: all 16 draw callbacks of the frame are taken: one more is not called"), 1u);
  EXPECT_EQ(pxyState.pxyDrawCallbackCount, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pxyState.drawCallbacks[i], fns[i]) << i;
  pxyClearEntryTable();
  EXPECT_EQ(pxyState.pxyDrawCallbackCount, 0);
  EXPECT_EQ(pxyRegisterDrawCallback(fns[16]), 0) << "a new frame";
}

TEST_F(PxyStateTest, ClipPlanesAreTwoAtMost) {
  const ZglVector p0 = {1, 2, 3, 1}, o0 = {0.5f, 0.25f, 7, 8};
  const ZglVector p1 = {4, 5, 6, 1}, o1 = {0.1f, 0.2f, 9, 9};
  // The angle form puts this range in words 2 and 3 of the orientation, so the 7, 8 and 9 given
  // there must not appear. The array keeps two points in entries 0 and 1 and their orientations in
  // entries 2 and 3.
  const f32 range[2] = {-2.0f, 3.0f};
  pxySetClipPlaneWithAngle(&p0, &o0, range);
  pxySetClipPlaneWithAngle(&p1, &o1, range);
  pxySetClipPlaneWithAngle(&p0, &o1, range);  // a third: ignored
  ASSERT_NE(R.pxyClipPlanes, nullptr);
  EXPECT_EQ(R.pxyClipPlaneCount, 2);
  EXPECT_EQ(R.pxyClipPlanes[0].z, 3.0f);
  EXPECT_EQ(R.pxyClipPlanes[1].x, 4.0f);
  EXPECT_EQ(R.pxyClipPlanes[2].x, 0.5f);
  EXPECT_EQ(R.pxyClipPlanes[2].z, -2.0f) << "the range in words 2 and 3";
  EXPECT_EQ(R.pxyClipPlanes[3].w, 3.0f);
  EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_CLIP_ANGLE, 0u);

  pxyResetGlobals();
  // The w of 5 shows that the zero test does not look at the fourth word: the pair still counts as
  // zero and is not added.
  const ZglVector zero = {0, 0, 0, 5};
  pxyAddClipPlanePair(&zero, &zero);
  EXPECT_EQ(R.pxyClipPlaneCount, 0) << "two zero vectors";
  // With one pair the count is 1, yet entries 1 and 3 are filled as well, from the same pair. The
  // next call overwrites them, which is why entry 1 has y = 2 now and y = 5 after p1 is added.
  pxyAddClipPlanePair(&p0, &o0);
  EXPECT_EQ(R.pxyClipPlaneCount, 1);
  EXPECT_EQ(R.pxyClipPlanes[1].y, 2.0f) << "the first plane also stands as the second";
  EXPECT_EQ(R.pxyClipPlanes[3].z, 7.0f) << "words 2 and 3 from the orientation";
  pxyAddClipPlanePair(&p1, &o1);
  pxyAddClipPlanePair(&p0, &o0);
  EXPECT_EQ(R.pxyClipPlaneCount, 2);
  EXPECT_EQ(R.pxyClipPlanes[1].y, 5.0f);
  EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_CLIP_PAIR, 0u);

  pxyResetGlobals();
  int mask = 0;
  // The record keeps the address of the mask, not its contents, so the caller's mask has to live
  // until the model is submitted. This form also raises a render level, which the other two are
  // not checked for.
  pxySetClipPlaneMasked(&p1, &o1, 3, 10, 20, 30, &mask);
  EXPECT_EQ(R.pxyClipPlaneCount, 1);
  EXPECT_EQ(R.pxyClipPlaneMaskedCount, 3);
  EXPECT_EQ(R.pxyClipPlaneMaskedY, 20);
  EXPECT_EQ(R.pxyClipPlaneMask, &mask);
  EXPECT_NE(R.nmlRenderStatus & PXY_STATUS_CLIP_MASKED, 0u);
  EXPECT_NE(R.pxyRenderLevel & PXY_LEVEL_EVERY_CAMERA, 0u);
}

TEST_F(PxyStateTest, ScaleLightsCamerasAndMatrices) {
  // The largest component stands in the middle, so taking x or the last axis for the maximum would
  // give 2 or 3 instead of 5.
  const ZglVector scale = {2, 5, 3, 1};
  nmlModelSetScale(&scale);
  EXPECT_EQ(R.pxyModelScaleMax, 5.0f);
  EXPECT_EQ(R.pxyModelScale.z, 3.0f);
  ZglMatrix m = {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {7, 8, 9, 1}}};
  nmlModelSetDrawMatrix(&m);
  EXPECT_EQ(R.nmlModelDrawMatrix.m[3][1], 8.0f);

  sLightSet set;
  memset(&set, 0, sizeof set);
  set.v[LIGHT_SET_AMBIENT1] = {0.5f, 0.6f, 0.7f, 0};
  pxySetLightCopy(&set);
  ASSERT_NE(R.pxyCurrentLight, &pxyState.defaultLight);
  EXPECT_EQ(R.pxyCurrentLight->v[LIGHT_SET_AMBIENT1].y, 0.6f);
  ZglPacket *p = zglPacketGetCurrent();
  EXPECT_GE((u8 *)R.pxyCurrentLight, p->attrStart) << "in the packet heap";
  // The copy ends exactly at the heap cursor, so it was the latest allocation and took
  // PXY_LIGHT_COPY_QWC quadwords. Being a copy, it is not touched when the default light is
  // replaced below.
  EXPECT_EQ(p->attrCursor - (u8 *)R.pxyCurrentLight, PXY_LIGHT_COPY_QWC * 16);
  pxySetDefaultLight(&set);
  EXPECT_EQ(pxyState.defaultLight.v[LIGHT_SET_AMBIENT1].z, 0.7f);
  pxyResetLightToDefault();
  EXPECT_NE(pxyState.defaultLight.v[LIGHT_SET_AMBIENT1].z, 0.7f);

  pxySetCameraEnable(2, 3);
  pxySetCameraEnable(4, 1);
  // Indices 4 and -1 are given along with a plain one. Afterwards entry 0 must hold 1 and entry 1
  // must still be 0.
  pxySetCameraEnable(-1, 1);
  EXPECT_EQ(pxyCameraEnable[2], 3);
  EXPECT_EQ(pxyCameraEnable[0], 1);
  EXPECT_EQ(pxyCameraEnable[1], 0);
  pxyInitTables();
  EXPECT_EQ(pxyCameraEnable[2], 0);
  // In spite of its name the setter stores a camera index, which is read back from
  // pxyActiveCameraIndex.
  nmlModelSetModel(2);
  EXPECT_EQ(R.pxyActiveCameraIndex, 2);
}

TEST_F(PxyStateTest, AFullPacketHeapKeepsTheLight) {
  ZglPacket *p = zglPacketGetCurrent();
  u8 *const saved = p->attrCursor;
  // The cursor is moved by hand to leave 16 KiB, which is less than the reserve, so the next
  // allocation fails without the heap having to be filled. Both setters must then leave the record
  // as it was: the default light and no planes.
  p->attrCursor = p->bufferStart + p->bufferSize - 0x4000;  // under 32 KiB left
  sLightSet set = {};
  pxySetLightCopy(&set);
  EXPECT_EQ(R.pxyCurrentLight, &pxyState.defaultLight);
  const ZglVector pt = {1, 1, 1, 1}, o = {1, 0, 0, 0};
  pxyAddClipPlanePair(&pt, &o);
  EXPECT_EQ(R.pxyClipPlaneCount, 0);
  p->attrCursor = saved;
}

TEST_F(PxyStateTest, TexturesAreSetOnlyWhenSound) {
  const std::string plain = txy_box_texture();
  memcpy(bytes_at(TEXTURE_AT), plain.data(), plain.size());
  TxyBlock *t = (TxyBlock *)bytes_at(TEXTURE_AT);
  nmlModelSetTexture(t);
  EXPECT_EQ(R.pxyTxyBlock, t);

  // The reset clears the accepted texture first. The null checks that follow then show that the
  // refused pointer was not stored, whatever a refusal does to an older one.
  pxyResetGlobals();
  nmlModelSetTexture((TxyBlock *)bytes_at(TEXTURE_AT + 4));
  EXPECT_EQ(R.pxyTxyBlock, nullptr) << "unaligned";
  nmlModelSetTexture(nullptr);
  EXPECT_EQ(R.pxyTxyBlock, nullptr);

  TxyDesc d;
  d.scrambled = true;
  const std::string scrambled = txy_block(d);
  memcpy(bytes_at(TEXTURE_AT + 0x1000), scrambled.data(), scrambled.size());
  StderrCapture cap;
  // The same block is offered twice and the message must appear once, so the refusal is remembered
  // and a texture set again each frame does not flood the log.
  nmlModelSetTexture((TxyBlock *)bytes_at(TEXTURE_AT + 0x1000));
  nmlModelSetTexture((TxyBlock *)bytes_at(TEXTURE_AT + 0x1000));
  EXPECT_EQ(R.pxyTxyBlock, nullptr) << "no routine unscrambles it";
  EXPECT_EQ(occurrences(cap.take(), "stored scrambled"), 1u);
}

TEST_F(PxyStateTest, TheTablesResetToTheirStart) {
  // Each field gets a value other than its start, so that nmlModelConstruct has something to undo.
  // The starts are not all zero: the translucent cursor goes back to 4096 and the shadow caster
  // mode to 1.
  pxyState.pxyBatchedModelCount = 9;
  pxyState.pxyOpaqueEntryCursor = 40;
  pxyState.pxyTranslucentEntryCursor = 5000;
  pxyState.pxyShadowCasterMode = 2;
  pxyState.slots[2].record = &R;
  pxyState.pxySlotWriteIndex = 3;
  pxyState.tableA.count = 4;
  pxyState.tableB.batch[7].count = 2;
  pxyState.pxySeparateBatchCount = 5;
  pxyState.pxyFirstBatch = &pxyState.tableA.batch[0];
  pxyState.pxyEntryCount = 8;
  pxyState.pxyEntryGroupMask = 0x3F;
  // Cleared by hand first, so the 1 read after pxySetFreezeAnimation can have come only from that
  // call.
  pxyState.pxyFreezeAnimation = 0;
  pxySetFreezeAnimation();
  EXPECT_EQ(pxyState.pxyFreezeAnimation, 1);
  // The colour scale and pxyProfileDrawFlag are globals outside pxyState, so clearing the state
  // block alone would not restore them. They are changed here to show that the constructor covers
  // them too.
  pxySetColorScale(0.5f, 0.5f, 0.5f, 0.5f);
  pxyState.pxyFrameCopyRequested = 1;
  pxyProfileDrawFlag = 1;
  nmlModelConstruct();
  EXPECT_EQ(pxyState.pxyBatchedModelCount, 0);
  EXPECT_EQ(pxyState.pxyOpaqueEntryCursor, 0);
  EXPECT_EQ(pxyState.pxyTranslucentEntryCursor, 4096);
  EXPECT_EQ(pxyState.pxyShadowCasterMode, 1);
  EXPECT_EQ(pxyState.slots[2].record, nullptr);
  EXPECT_EQ(pxyState.pxySlotWriteIndex, 0);
  EXPECT_EQ(pxyState.tableA.count, 0);
  EXPECT_EQ(pxyState.tableB.batch[7].count, 0);
  EXPECT_EQ(pxyState.pxySeparateBatchCount, 0);
  EXPECT_EQ(pxyState.pxyFirstBatch, nullptr);
  EXPECT_EQ(pxyState.pxyEntryCount, 0);
  EXPECT_EQ(pxyState.pxyEntryGroupMask, 0u);
  EXPECT_EQ(pxyState.pxyFreezeAnimation, 0);
  EXPECT_EQ(pxyGlobalColor.x, 1.0f);
  EXPECT_EQ(pxyState.pxyFrameCopyRequested, 0);
  EXPECT_EQ(pxyProfileDrawFlag, 0);
}

}  // namespace
