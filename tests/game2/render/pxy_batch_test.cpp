// The per-model work before parts are listed (tracks, weight groups,
// bounds, size metric, camera and part visibility, fog) and the queues the
// flush walks (the sorted batch list and the direct-send list).
#include "game2/render/pxy_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/math/cur_matrix.h"
#include "game2/engine/studio.h"
#include "game2/render/culling.h"
#include "game2/render/pxy_flush.h"
#include "game2/render/transform.h"
#include "platform/core/log.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"

namespace {

using namespace zt;

// Console addresses: every model image is placed at the first and direct-send data at the second,
// 0x300000 bytes apart, so a model and the data written beside it do not overlap.
constexpr u32 MODEL_AT = 0x01000000;
constexpr u32 DATA_AT = 0x01300000;

// Both names refer to the one global state, so what a test writes here is what the code under test
// reads. Nothing is local to a test, which is why the fixture resets it before each one.
PxyState &S = pxyState;
PxyDrawRecord &R = pxyState.record;

// Each call puts its model at the same address, so the pointer from an earlier call then shows the
// new model's bytes. The model bookkeeping is reset before the copy for the same reason.
PxyModel *place(const std::string &bytes) {
  pxy_model_reset_for_tests();
  memcpy(bytes_at(MODEL_AT), bytes.data(), bytes.size());
  return (PxyModel *)bytes_at(MODEL_AT);
}

// The offset sits in the fourth row, m[3][0] to m[3][2], as in the engine's matrices; the flat
// node matrices further down have it at elements 12 to 14.
ZglMatrix translation(f32 x, f32 y, f32 z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

class PxyBatchTest : public testing::Test {
 protected:
  sCamera cam;
  // The order matters: nothing else is worth doing if the rig cannot be reset, and the ASSERT
  // leaves the method then. The camera is only prepared here and the studios' cameras are all
  // switched off, so a test has no camera until it calls place_camera.
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    zglCullingMapInit();
    studio_camera_at_origin(cam);
    cam.active = 1;
    no_cameras();
    pxy_model_reset_for_tests();
    pxy_batch_reset_for_tests();
    pc_log_reset();
    pxy_construct_state();
  }
  // The studios are global and outlive the test, so a camera left active would be seen by whatever
  // runs next.
  void TearDown() override { no_cameras(); }
  static void no_cameras() {
    for (sStudio &s : asStudioSource)
      for (sCamera &c : s.camera) c.active = 0;
  }
  // Camera c (its own studio) sees what `cam` sees, enabled.
  void place_camera(s32 c) {
    // The camera is copied, so a test that changes `cam` afterwards has to place it again for the
    // studio to see the change.
    asStudioSource[c].camera[0] = cam;
    pxySetCameraEnable(c, 1);
  }
};

// --- keys and tracks ---

TEST(PxyKeys, ATwoKeyListAtItsSecondKeysTimeGivesItsValue) {
  // A key starts with its time and its value. Times before the first key or after the last hold
  // the end value: -3 gives 4 and 99 gives 6, while 5 lies half way and gives 5.
  const PxyKey keys[2] = {{0, 4, 0, 0}, {10, 6, 0, 0}};
  struct Case {
    f32 t, want;
  } cases[] = {{10, 6}, {-3, 4}, {0, 4}, {5, 5}, {99, 6}};
  for (const Case &c : cases) EXPECT_FLOAT_EQ(pxyInterpolateKeys(2, keys, c.t, 0.0f), c.want) << c.t;
}

// The track's time is in 256ths of a frame; `want` is the value expected in the output table after
// one evaluation.
struct TrackCase {
  const char *what;
  PxyTrackDesc track;
  f32 want;
};

// Keys at frames 0 and 10, flat slopes: the midpoint is the mean.
PxyTrackDesc keyed(u8 mode, f32 a, f32 b, s32 time, s32 first = 0, s32 last = 10) {
  PxyTrackDesc t;
  t.first = first, t.last = last, t.time = time, t.mode = mode;
  t.keys = {{0, a, 0, 0}, {10, b, 0, 0}};
  return t;
}

// Mode 0 takes off 8 while the value is above 8: 10 becomes 2, and 16 becomes 8 and stops, as 8 is
// not above 8. Mode 1 adds 8 while below -8: -19, -11, -3. Mode 2 adds a half when the fraction is
// past the half: 1.75 becomes 2.25 and 1.25 stays.
TEST_F(PxyBatchTest, TracksAdvanceAFrameAndFoldTheirValueByMode) {
  // Each track's time moves one frame (256) before it is read.
  const TrackCase cases[] = {
      {"mode 3 unchanged", keyed(3, 0, 20, 4 * 256), 10},
      {"mode 0 above 8 loses eights", keyed(0, 0, 20, 4 * 256), 2},
      {"mode 0 at 16 stops at 8", keyed(0, 16, 16, 0), 8},
      {"mode 1 below -8 gains eights", keyed(1, -19, -19, 0), -3},
      {"mode 1 within the range", keyed(1, -7.5f, -7.5f, 0), -7.5f},
      {"mode 2 half up", keyed(2, 1.75f, 1.75f, 0), 2.25f},
      {"mode 2 below the half", keyed(2, 1.25f, 1.25f, 0), 1.25f},
      {"time past the last frame loops", keyed(3, 0, 20, 11 * 256), 2.08f},  // frame 2
      {"fraction of a frame", keyed(3, 0, 20, 4 * 256 + 128), 11.495f},   // frame 5.5
      {"first and last equal hold the first key", keyed(3, 7, 9, 5 * 256, 3, 3), 7},
  };
  for (const TrackCase &c : cases) {
    PxyModelDesc d;
    d.track_threshold = 0.0f;
    d.tracks = {c.track};
    PxyLayout layout;
    PxyModel *m = place(pxy_model(d, &layout));
    pxyResetGlobals();
    pxyEvaluateTracks(m);
    // Track 0 writes entry 1: a track's output is one past its index. The NaN check matters most
    // for the case with equal first and last frames, whose range has no length to divide by.
    EXPECT_NEAR(R.pxyTrackFocusTable[1], c.want, 1e-4f) << c.what;
    EXPECT_FALSE(std::isnan(R.pxyTrackFocusTable[1])) << c.what;
    const PxyTrack *k = (const PxyTrack *)bytes_at(MODEL_AT + layout.tracks[0]);
    // The stored time is not wrapped, only the frame that is read: the looping case stores 12 *
    // 256 though its value comes from frame 2. Weight groups differ and store the wrapped time.
    EXPECT_EQ(k->time, c.track.time + 256) << c.what;
  }
}

// For tracks of focus kind 1 the mode picks the source instead of a fold: mode 0 takes the focus
// x, mode 1 the focus y, and mode 2 writes nothing. Their own keys, all 1, must not appear in the
// outputs.
TEST_F(PxyBatchTest, FocusTracksFrozenTimeAndTheAnimationTime) {
  PxyModelDesc d;
  d.track_threshold = 0.0f;
  PxyTrackDesc fx = keyed(0, 1, 1, 0), fy = keyed(1, 1, 1, 0), fz = keyed(2, 1, 1, 0), skip = keyed(0, 1, 1, 0);
  fx.focus_kind = fy.focus_kind = fz.focus_kind = 1;
  skip.focus_kind = 2;
  d.tracks = {fx, fy, fz, skip, keyed(3, 0, 20, 4 * 256)};
  PxyLayout layout;
  PxyModel *m = place(pxy_model(d, &layout));
  pxySetFocus(3.5f, -2.5f);
  // 42 marks the two entries that must stay untouched, so a write of zero would show as well.
  R.pxyTrackFocusTable[3] = R.pxyTrackFocusTable[4] = 42;
  pxySetFreezeAnimation();
  pxyEvaluateTracks(m);
  EXPECT_EQ(R.pxyTrackFocusTable[1], 3.5f);
  EXPECT_EQ(R.pxyTrackFocusTable[2], -2.5f);
  EXPECT_EQ(R.pxyTrackFocusTable[3], 42) << "a focus track of mode 2 leaves its output";
  EXPECT_EQ(R.pxyTrackFocusTable[4], 42) << "focus kind 2 is skipped";
  // Without the freeze the track would move to frame 5 and give 10. At frame 4 the share is 0.48 -
  // 0.128 = 0.352, and 0.352 * 20 = 7.04.
  EXPECT_NEAR(R.pxyTrackFocusTable[5], 7.04f, 1e-4f) << "frozen: read at frame 4";
  for (s32 i = 0; i < 5; ++i)
    EXPECT_EQ(((const PxyTrack *)bytes_at(MODEL_AT + layout.tracks[i]))->time, d.tracks[i].time) << i;

  // The freeze has to be lifted first, or the track's stored time would stay at frame 4 and the
  // check for 5 * 256 below would fail.
  S.pxyFreezeAnimation = 0;
  pxySetAnimTime(5.0f);
  pxyEvaluateTracks(m);
  EXPECT_FLOAT_EQ(R.pxyTrackFocusTable[5], 10) << "status 0x100 reads at the animation time";
  EXPECT_EQ(((const PxyTrack *)bytes_at(MODEL_AT + layout.tracks[4]))->time, 5 * 256) << "but still advances";
}

// A weight group's bytes: {channel count, first, last, time}, the channel
// offsets, the disabled byte at 0x8C; each channel 32 bytes and its keys.
struct GroupDesc {
  // The number of constants sets the number of channels. `keys` may be shorter, in which case the
  // remaining channels have no keys and use their constant; key lists beyond the constants are
  // ignored.
  s32 first = 0, last = 4, time = 0;
  bool disabled = false;
  std::vector<std::vector<PxyKey>> keys;  // empty: the constant
  std::vector<f32> constants;
};

// The model with weight groups appended after its tables (flag 0x10).
PxyModel *place_with_groups(const std::vector<GroupDesc> &groups, std::vector<u32> *group_at = nullptr) {
  // Everything is built by offsets into the string, not pointers, because each resize may move its
  // bytes. The order is table, group list, then each group followed by its channels, with every
  // piece starting on a 16-byte boundary.
  std::string b = pxy_model(PxyModelDesc{});
  auto pad = [&] { b.resize((b.size() + 15) & ~size_t(15), '\0'); };
  auto put = [&](u32 at, const void *v) { memcpy(&b[at], v, 4); };
  pad();
  const u32 table = (u32)b.size();
  b.resize(b.size() + 16, '\0');
  const f32 threshold = 0.0f;
  const s32 count = (s32)groups.size();
  put(table, &threshold);
  put(table + 4, &count);
  const u32 list = (u32)b.size();
  // The list takes 4 bytes per group, rounded up to whole 16-byte rows: four groups need 16 bytes,
  // five need 32.
  b.resize(b.size() + 16 * ((groups.size() * 4 + 15) / 16), '\0');
  for (size_t g = 0; g < groups.size(); ++g) {
    const GroupDesc &G = groups[g];
    pad();
    const u32 at = (u32)b.size();
    // The offsets handed back count from the start of the model, so a caller adds MODEL_AT to
    // reach a group in console memory.
    if (group_at) group_at->push_back(at);
    put(list + 4 * (u32)g, &at);
    b.resize(b.size() + PXY_GROUP_BYTES, '\0');
    const s32 n = (s32)G.constants.size();
    put(at, &n);
    put(at + 4, &G.first);
    put(at + 8, &G.last);
    put(at + 12, &G.time);
    b[at + PXY_GROUP_DISABLED] = G.disabled ? 1 : 0;
    for (s32 j = 0; j < n; ++j) {
      pad();
      const u32 ch = (u32)b.size();
      // Channel offsets start 16 bytes into the group and, with the disabled byte at 0x8C, there
      // is room for 31. One more would be written over that byte.
      put(at + 16 + 4 * (u32)j, &ch);
      const std::vector<PxyKey> keys = j < (s32)G.keys.size() ? G.keys[j] : std::vector<PxyKey>{};
      b.resize(b.size() + 32 + 16 * keys.size(), '\0');
      const s32 kc = (s32)keys.size();
      put(ch, &kc);
      // The constant is written even for a channel with keys; the key count decides which of the
      // two is used, as the 0.0 beside the keyed channel in the test below shows.
      put(ch + 0x14, &G.constants[j]);
      if (kc) memcpy(&b[ch + 32], keys.data(), 16 * keys.size());
    }
  }
  pad();
  // The span is taken after the last padding, so it covers all that was appended. The flags are
  // read, extended and written back to keep the bits the base model already has.
  u32 flags, span = (u32)b.size();
  memcpy(&flags, &b[PXY_AT_FLAGS], 4);
  flags |= PXY_MODEL_WEIGHT_GROUPS;
  put(PXY_AT_FLAGS, &flags);
  put(PXY_AT_SPAN, &span);
  put(0xC8, &table);
  put(0xCC, &list);
  return place(b);
}

// The second group goes from frame 4 to 5, past its last frame 4, and wraps to 5 - 4 = 1. Its
// keyed channel is then half way from 0 to 2, which is 1.0 and beats the constant 0.5 of channel
// 0.
TEST_F(PxyBatchTest, WeightGroupsGiveTheirLargestChannelAndWrapTheirTime) {
  GroupDesc constants;
  constants.constants = {0.3f, 0.7f, 0.7f, 0.1f};
  GroupDesc keyed_wrap;
  keyed_wrap.time = 4 * 256;  // one frame on: 5 > 4 wraps to frame 1
  keyed_wrap.constants = {0.5f, 0.0f};
  keyed_wrap.keys = {{}, {{0, 0, 0, 0}, {2, 2, 0, 0}}};
  GroupDesc disabled;
  disabled.disabled = true;
  disabled.constants = {0.9f};
  GroupDesc empty;
  std::vector<u32> at;
  PxyModel *m = place_with_groups({constants, keyed_wrap, disabled, empty}, &at);
  // The groups were appended by hand, so the model's own check must accept the layout before any
  // result means something.
  ASSERT_TRUE(pxy_model_check(m));
  // The fives tell two cases apart: the disabled group leaves its state as it was, while the group
  // without channels is evaluated and writes zeros over them.
  R.pxyWeightGroups[2] = {5, 5, 5};
  R.pxyWeightGroups[3] = {5, 5, 5};
  pxyEvaluateTracks(m);
  const PxyWeightGroupState *g = R.pxyWeightGroups;
  EXPECT_FLOAT_EQ(g[0].largestWeight, 0.7f);
  EXPECT_EQ(g[0].largestChannel, 1) << "a later equal channel does not win";
  EXPECT_EQ(g[0].channelCount, 4);
  EXPECT_FLOAT_EQ(g[1].largestWeight, 1.0f) << "the keyed channel at frame 1";
  EXPECT_EQ(g[1].largestChannel, 1);
  EXPECT_EQ(((const PxyWeightGroup *)bytes_at(MODEL_AT + at[1]))->time, 256);
  EXPECT_EQ(g[2].largestWeight, 5) << "a disabled group is left";
  EXPECT_EQ(((const PxyWeightGroup *)bytes_at(MODEL_AT + at[2]))->time, 0);
  EXPECT_EQ(g[3].largestWeight, 0);
  EXPECT_EQ(g[3].largestChannel, 0);
  EXPECT_EQ(g[3].channelCount, 0);
}

// --- bounds, size metric ---

TEST_F(PxyBatchTest, BoundsPlaceTheScaledSphereAndLiftTheShadowHeights) {
  PxyModelDesc d;
  d.centre[0] = 1, d.centre[1] = 2, d.centre[2] = 3;
  d.radius = 2;
  PxyModel *m = place(pxy_model(d));
  const ZglVector scale = {3, 1, 2, 1};
  nmlModelSetScale(&scale);
  ZglMatrix draw = translation(10, 20, 30);
  draw.m[0][0] = 3, draw.m[1][1] = 3, draw.m[2][2] = 3;
  nmlModelSetDrawMatrix(&draw);
  pxySetShadowHeightRange(0.5f, -1.0f);
  pxyCalcModelBounds(m);
  // The centre (1, 2, 3) goes through the draw matrix: 3 * 1 + 10, 3 * 2 + 20, 3 * 3 + 30. The
  // radius 2 is multiplied by the largest of the three scales, 3, giving 6.
  const ZglVector want = {13, 26, 39, 6};
  for (const ZglVector *v : {&R.pxyModelPosition, &S.pxyBoundSphere}) {
    EXPECT_FLOAT_EQ(v->x, want.x);
    EXPECT_FLOAT_EQ(v->y, want.y);
    EXPECT_FLOAT_EQ(v->z, want.z);
    EXPECT_FLOAT_EQ(v->w, want.w);
  }
  // The range is given as upper then lower, and both are added to the draw matrix's height of 20,
  // not to the sphere's centre at 26: 20 - 1 = 19 and 20 + 0.5 = 20.5.
  EXPECT_FLOAT_EQ(R.pxyShadowHeightLower, 19);
  EXPECT_FLOAT_EQ(R.pxyShadowHeightUpper, 20.5f);
  EXPECT_EQ(R.pxyFadeMetric, 0) << "no camera";

  // With joint matrices the caller's position, unscaled, is the centre.
  pxyResetGlobals();
  nmlModelSetScale(&scale);
  static ZglMatrix joints[1];
  pxySetJointMatrices(joints, nullptr);
  const ZglVector at = {6, 9, 12, 1};
  // The position is divided by the largest scale and then goes through the draw matrix, which
  // scales it back: (6, 9, 12) / 3 = (2, 3, 4), then 3 * 2 + 10 = 16, 3 * 3 + 20 = 29 and 3 * 4 +
  // 30 = 42. The model's own centre plays no part.
  pxySetModelPosition(&at);
  nmlModelSetDrawMatrix(&draw);
  pxyCalcModelBounds(m);
  EXPECT_FLOAT_EQ(R.pxyModelPosition.x, 16);
  EXPECT_FLOAT_EQ(R.pxyModelPosition.y, 29);
  EXPECT_FLOAT_EQ(R.pxyModelPosition.z, 42);
}

TEST_F(PxyBatchTest, TheSizeMetricIsScreenDepthTimesRadiusOverTheHalfAngle) {
  const ZglVector ahead = {0, 0, -20, 1};
  EXPECT_EQ(pxyCalcFadeMetric(0, &ahead, 1), 0) << "no camera";
  place_camera(0);
  // The test projects the point itself to get the screen depth the metric is built on, so the
  // current matrix and the viewport values must be set before the transform.
  _CurMatrixSet(&cam.clipMatrix);
  _CurSetViewScaleTrans(&cam.viewportScale, &cam.viewportOffset);
  s32 screen[4];
  _CurRotTransPersClipScreen(screen, &ahead);
  ASSERT_GT(screen[2], 0);
  const f32 one = pxyCalcFadeMetric(0, &ahead, 1);
  EXPECT_FLOAT_EQ(one, (f32)screen[2] / std::tan(0.5f * cam.fov));
  EXPECT_FLOAT_EQ(pxyCalcFadeMetric(0, &ahead, 3), 3 * one);
  const ZglVector nearer = {0, 0, -5, 1};
  // Screen depth grows towards the camera here, which is why the nearer point has the larger
  // metric at the same radius.
  EXPECT_GT(pxyCalcFadeMetric(0, &nearer, 1), one) << "larger when nearer";
  // A negative radius is the simple way to a negative product; such a result is replaced by the
  // fixed value for things behind.
  EXPECT_EQ(pxyCalcFadeMetric(0, &ahead, -1), PXY_FADE_METRIC_BEHIND) << "a negative result";
  EXPECT_EQ(pxyCalcFadeMetric(1, &ahead, 1), 0) << "studio 1 has no camera";
}

// --- visibility ---

struct VisCase {
  const char *what;
  ZglVector sphere;
  // The four words go to different places: `status` and `level` to the draw record, `frame` to the
  // global flags, and `model_flags` to the model header.
  u32 status, level, frame, model_flags;
  bool joint_ahead;
  s32 want_visible;
  u32 want_status;  // bits 0x10 and 0x2 of the result
};

// Two results are checked apart: whether camera 0 lists the model, and whether the status marks it
// culled (0x10). They can disagree, as with a forced model behind the camera, which is listed and
// culled at once.
TEST_F(PxyBatchTest, CameraVisibilityMarksUnseenModelsCulled) {
  place_camera(0);
  const ZglVector ahead = {0, 0, -20, 1}, behind = {0, 0, 20, 1};
  const VisCase cases[] = {
      {"ahead", ahead, 0, 0, 0, 0, false, 1, 0},
      {"behind", behind, 0, 0, 0, 0, false, 0, 0x10},
      {"behind, forced: listed for the shadow, still culled", behind, 0x2, 0, 0, 0, false, 1, 0x12},
      {"ahead, forced", ahead, 0x2, 0, 0, 0, false, 1, 0x2},
      {"every camera level", behind, 0, 0x8, 0, 0, false, 1, 0},
      {"node-matrix status", behind, 0x800, 0, 0, 0, false, 1, 0},
      {"status 0x200000", behind, 0x200000, 0, 0, 0, false, 1, 0},
      {"frame flag 0x1000", behind, 0, 0, 0x1000, 0, false, 1, 0},
      {"model flag 0x80", behind, 0, 0, 0, 0x80, false, 1, 0},
      {"shadow caster with a joint in view", behind, 0, 0x80, 0, 0, true, 1, 0},
      {"shadow caster, joints behind", behind, 0, 0x80, 0, 0, false, 0, 0x10},
      {"shadow caster in frame flag 0x10", behind, 0, 0x80, 0x10, 0, true, 0, 0x10},
  };
  PxyModelDesc d;
  d.joints = 2;
  PxyModel *m = place(pxy_model(d));
  static ZglMatrix globals[2];
  for (const VisCase &c : cases) {
    // Each case starts from cleared globals, since the culled bit set by one case would otherwise
    // show in the next. All inputs are therefore written again after this call.
    pxyResetGlobals();
    S.pxyFlags = c.frame;
    m->flags = c.model_flags;
    R.pxyCurrentHeader = m;
    R.nmlRenderStatus = c.status;
    R.pxyRenderLevel = c.level;
    globals[0] = translation(0, 0, 30);
    // Joint 0 is behind the camera in every case, so only joint 1 decides whether a shadow caster
    // has a joint in view: z = -15 is ahead, 40 is behind.
    globals[1] = translation(0, 0, c.joint_ahead ? -15.0f : 40.0f);
    R.pxyGlobalMatrices = globals;
    S.pxyBoundSphere = c.sphere;
    // 7 is a value the calculation does not produce, so finding it afterwards shows that the entry
    // of a camera that is not enabled was never written.
    R.pxyCameraVisible[1] = 7;
    pxyCalcCameraVisibility();
    EXPECT_EQ(R.pxyCameraVisible[0], c.want_visible) << c.what;
    // The mask leaves out input bits such as 0x800 and 0x200000, which are still in the status but
    // are not what the case is about.
    EXPECT_EQ(R.nmlRenderStatus & 0x12u, c.want_status) << c.what;
    EXPECT_EQ(pxyIsModelHidden(), (c.want_status & 0x10) ? 1 : 0) << c.what;
    EXPECT_EQ(R.pxyCameraVisible[1], 7) << c.what << ": camera 1 is not enabled";
  }
}

// A request made through the function differs from setting status bit 0x2 by hand as in the cases
// above: the model ahead is still listed but becomes culled, unless the override is set before the
// visibility is calculated.
TEST_F(PxyBatchTest, ForcedVisibilityWithoutAnOverrideHidesASeenModel) {
  place_camera(0);
  PxyModel *m = place(pxy_model(PxyModelDesc{}));
  R.pxyCurrentHeader = m;
  S.pxyBoundSphere = {0, 0, -20, 1};
  pxyRequestForcedVisibility();
  pxyCalcCameraVisibility();
  EXPECT_EQ(R.pxyCameraVisible[0], 1);
  EXPECT_TRUE(R.nmlRenderStatus & PXY_STATUS_CULLED);
  pxyResetGlobals();
  R.pxyCurrentHeader = m;
  S.pxyBoundSphere = {0, 0, -20, 1};
  pxyRequestForcedVisibility();
  R.pxyVisibleOverride = 1;
  pxyCalcCameraVisibility();
  EXPECT_FALSE(R.nmlRenderStatus & PXY_STATUS_CULLED);
}

// Bit c of a part's byte stands for camera c. Cameras 0 and 1 are placed, so a part in view gets
// 0x3; the every-camera level sets all four bits, even for cameras that are not enabled and parts
// out of view.
TEST_F(PxyBatchTest, PartVisibilitySetsACameraBitPerPartSeen) {
  place_camera(0);
  place_camera(1);
  PxyModelDesc d;
  d.nodes = {PxyNodeDesc{"root"}, PxyNodeDesc{"away"}};
  d.node_matrices = {pxy_identity(), pxy_identity()};
  d.node_matrices[1][12] = 500;  // node 1 moves its parts out of view
  d.parts.assign(4, PxyPartDesc{});
  d.parts[1].sphere[0] = 500;  // out of view
  // This flag makes the part count as seen though its sphere is as far off as that of part 2,
  // which has no flag and gets 0.
  d.parts[1].flags = PXY_PART_SEEN_20;
  d.parts[2].sphere[0] = 500;
  // Part 3 is in view by its own sphere. Only when the model's flag brings the node matrices in
  // does node 1 move it 500 aside, so its byte changes from 0x3 to 0.
  d.parts[3].node = 1;
  struct Case {
    const char *what;
    u32 model_flags, level;
    u8 want[4];
  } cases[] = {
      {"rigid", 0, 0, {0x3, 0x3, 0, 0x3}},
      {"node matrices", PXY_MODEL_ALL_CAMERAS, 0, {0x3, 0x3, 0, 0}},
      {"every camera level", 0, PXY_LEVEL_EVERY_CAMERA, {0xF, 0xF, 0xF, 0xF}},
  };
  for (const Case &c : cases) {
    PxyModel *m = place(pxy_model(d));
    m->flags |= c.model_flags;
    pxyResetGlobals();
    ASSERT_TRUE(pxy_record_bind_model(&R, m));
    u8 bytes[4] = {};
    // The test supplies the visibility bytes itself, one per part and cleared, so a part no camera
    // sees reads 0.
    R.pxyPartVisibilityFlags = bytes;
    R.pxyRenderLevel = c.level;
    const ZglMatrix draw = translation(0, 0, -20);
    nmlModelSetDrawMatrix(&draw);
    pxyCalcPartVisibility(m);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(bytes[p], c.want[p]) << c.what << " part " << p;
  }
}

// --- fog ---

TEST_F(PxyBatchTest, FogValuesAtNearAndFarMatchTheParameters) {
  const ZglVector at_near = {0, 0, -10, 1}, at_far = {0, 0, -100, 1}, behind = {0, 0, 10, 1};
  // The last two numbers are fog amounts and the levels run the other way: (1 - 0.25) * 255 =
  // 191.25 and (1 - 0.75) * 255 = 63.75. A lower level means thicker fog, and 255 means none.
  nmlModelSetFogDist(10, 100, 0.25f, 0.75f);  // near level 191.25, far 63.75
  EXPECT_EQ(nmlModelGetFogParaStudio(&at_near, 0), 255u) << "no camera";
  place_camera(0);
  EXPECT_NEAR((f32)nmlModelGetFogParaStudio(&at_near, 0), R.pxyFogParams.y, 1.0f);
  EXPECT_NEAR((f32)nmlModelGetFogParaStudio(&at_far, 0), R.pxyFogParams.x, 1.0f);
  const ZglVector between = {0, 0, -30, 1};
  const u32 mid = nmlModelGetFogParaStudio(&between, 0);
  // Only the bounds are checked, since the level need not fall evenly with distance.
  EXPECT_LT(mid, 191u);
  EXPECT_GT(mid, 63u);
  EXPECT_EQ(nmlModelGetFogParaStudio(&behind, 0), 191u) << "behind the eye: the near level";
}

TEST_F(PxyBatchTest, FogFactorsFillTheCameraWordsAndTheNodeFactors) {
  place_camera(0);
  PxyModelDesc d;
  d.nodes = {PxyNodeDesc{"root"}, PxyNodeDesc{"far"}};
  d.node_matrices = {pxy_identity(), pxy_identity()};
  // Element 14 is the z offset. With the sphere's centre at -10 this puts node 1 at -100, the far
  // distance set below.
  d.node_matrices[1][14] = -90;
  PxyModel *m = place(pxy_model(d));
  ASSERT_TRUE(pxy_record_bind_model(&R, m));
  S.pxyBoundSphere = {0, 0, -10, 1};
  pxyCalcFogFactors(m);
  EXPECT_EQ(R.pxyColorLimitR, PXY_NO_FOG) << "no fog status: nothing";

  // One factor per node and camera, node by node: node 1's factor for camera 0 is at index
  // PXY_CAMERAS. Entry 1 belongs to camera 1, which is not enabled, and keeps its zero.
  s32 factors[2 * PXY_CAMERAS] = {};
  R.pxyGeometryFogFactors = factors;
  nmlModelSetFogDist(10, 100, 0, 1);
  pxyCalcFogFactors(m);
  // The stored words are the fog level times 16, so full clearness is near 255 * 16. The R word is
  // camera 0's and the G word camera 1's.
  EXPECT_EQ(R.pxyColorLimitR, (s32)nmlModelGetFogParaStudio(&S.pxyBoundSphere, 0) * 16);
  EXPECT_GT(R.pxyColorLimitR, 250 * 16);
  EXPECT_EQ(R.pxyColorLimitG, PXY_NO_FOG) << "camera 1 is not enabled";
  EXPECT_EQ(factors[0], R.pxyColorLimitR) << "node 0 sits at the centre";
  EXPECT_LT(factors[PXY_CAMERAS], 5 * 16) << "node 1 at the far distance";
  EXPECT_EQ(factors[1], 0);

  pxySetFogWhite();
  pxyCalcFogFactors(m);
  EXPECT_EQ(R.pxyColorLimitR, 0xA00);
}

// --- the batch queue ---

struct Submitted {
  // The queue keeps pointers, from batch to record and from record to header, so a Submitted must
  // stay in place for as long as the test walks the lists.
  PxyModel header{};
  PxyDrawRecord record{};
};

// Fills batch a as a submission does and queues it.
PxySlot queue(Submitted &s, f32 distance, bool basic = false, u32 batch_flags = 0) {
  s.record.pxyCurrentHeader = &s.header;
  // The queue call takes the batch at index `count`, so it has to be filled first. When the table
  // is full there is no such batch; the guard avoids a write past its end and leaves the refusal
  // to the queue call.
  if (S.tableA.count < PXY_BATCHES) {
    PxyBatch &b = S.tableA.batch[S.tableA.count];
    b.distance = distance;
    b.flags = batch_flags;
    b.record = &s.record;
  }
  PxySlot slot{};
  (basic ? pxyQueueBatchBasic : pxyQueueBatch)(&slot, &s.record);
  return slot;
}

// Walks the list from the head and checks on the way that each back link names the batch before
// it, -1 for the first, and that the first and last pointers and the tail agree with the walk.
std::vector<s32> sorted_order() {
  std::vector<s32> out;
  s16 prev = -1;
  // The size limit ends the walk if the links form a ring: it stops at 257 entries, more than the
  // table holds, and the comparison in the test then fails.
  for (s32 e = S.tableA.head; S.pxyFirstBatch && e >= 0 && out.size() <= 256; e = S.tableA.batch[e].next) {
    EXPECT_EQ(S.tableA.batch[e].prev, prev) << "batch " << e;
    prev = (s16)e;
    out.push_back(e);
  }
  if (!out.empty()) {
    EXPECT_EQ(S.pxyFirstBatch, &S.tableA.batch[out.front()]);
    EXPECT_EQ(S.pxyLastBatch, &S.tableA.batch[out.back()]);
    EXPECT_EQ(S.tableA.tail, out.back());
  }
  return out;
}

// The two 9s come first as batches 1 and 4, then the 5s as 0, 2 and 5, then the 1 as batch 3.
TEST_F(PxyBatchTest, BatchesRunFarthestFirstAndEqualDistancesInSubmissionOrder) {
  Submitted s[6];
  const f32 distance[6] = {5, 9, 5, 1, 9, 5};
  for (int i = 0; i < 6; ++i) {
    const PxySlot slot = queue(s[i], distance[i]);
    EXPECT_EQ(slot.record, &s[i].record);
    EXPECT_EQ(slot.indexA, i);
    EXPECT_EQ(slot.indexB, i);
  }
  EXPECT_EQ(sorted_order(), (std::vector<s32>{1, 4, 0, 2, 5, 3}));
  EXPECT_EQ(S.tableA.count, 6);
  EXPECT_EQ(S.tableB.count, 6);
}

// Batches 1 and 3 ignore their distances, 1 and 2, and each goes in front of all that is queued,
// so the later one leads. The others follow by distance: 9, 7, 5.
TEST_F(PxyBatchTest, DepthOnlyModelsGoToTheFrontLatestFirst) {
  Submitted s[5];
  s[1].record.pxyRenderLevel = s[3].record.pxyRenderLevel = PXY_LEVEL_DEPTH_ONLY;
  const f32 distance[5] = {5, 1, 9, 2, 7};
  for (int i = 0; i < 5; ++i) queue(s[i], distance[i]);
  EXPECT_EQ(sorted_order(), (std::vector<s32>{3, 1, 2, 4, 0}));
}

TEST_F(PxyBatchTest, OverlaySeparateAndShadowBatchesGoToTheirLists) {
  Submitted overlay, part_cull, separate, shadowed, plain;
  overlay.header.flags = PXY_MODEL_OVERLAY;
  part_cull.header.flags = PXY_MODEL_PART_CULL;
  shadowed.record.pxyShadowMode = 2;
  queue(overlay, 3);
  queue(part_cull, 3);
  // The separate list is chosen by a flag on the batch itself, while the overlay list is chosen by
  // the model header and the shadow list by the record.
  queue(separate, 3, false, 0x100000);
  queue(shadowed, 3);
  queue(plain, 4);
  EXPECT_EQ(S.pxyOverlayBatchCount, 2);
  EXPECT_EQ(S.overlayBatches[0], &S.tableA.batch[0]);
  EXPECT_EQ(S.overlayBatches[1], &S.tableA.batch[1]);
  EXPECT_EQ(S.pxySeparateBatchCount, 1);
  EXPECT_EQ(S.separateBatches[0], &S.tableA.batch[2]);
  EXPECT_EQ(S.pxyShadowBatchCount, 1);
  EXPECT_EQ(S.shadowBatches[0], &S.tableA.batch[3]);
  EXPECT_EQ(sorted_order(), (std::vector<s32>{4, 3})) << "only the shadowed and plain ones are sorted";
  EXPECT_EQ(S.tableA.count, 5);

  pxyQueueBatch(nullptr, &plain.record);
  EXPECT_EQ(S.tableA.count, 5) << "a null slot: a child joined its parent";
}

// Neither the distance nor the model's overlay flag counts here: 1, 9, 5, 9 stay in the order they
// were queued.
TEST_F(PxyBatchTest, TheBasicQueueAppendsInSubmissionOrder) {
  Submitted s[4];
  s[0].header.flags = PXY_MODEL_OVERLAY;  // no lists here
  const f32 distance[4] = {1, 9, 5, 9};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(queue(s[i], distance[i], true).indexA, i);
  EXPECT_EQ(sorted_order(), (std::vector<s32>{0, 1, 2, 3}));
  EXPECT_EQ(S.pxyOverlayBatchCount, 0);
}

TEST_F(PxyBatchTest, TheTwoHundredFiftySeventhBatchIsNotQueued) {
  std::vector<Submitted> s(PXY_BATCHES + 1);
  StderrCapture log;
  for (s32 i = 0; i < PXY_BATCHES; ++i) queue(s[i], (f32)(i % 7));
  EXPECT_EQ(sorted_order().size(), (size_t)PXY_BATCHES);
  // At distance 100 this batch would lead the sorted list if it were taken. The slot's null record
  // is how the caller learns that it was refused.
  PxySlot slot = queue(s[PXY_BATCHES], 100);
  EXPECT_EQ(slot.record, nullptr);
  EXPECT_EQ(S.tableA.count, PXY_BATCHES);
  EXPECT_EQ(times_said(log.take(), "pxy: the batch tables are full"), 1u);
}

// --- the direct-send list ---

const u128 *source(u32 at, u32 quadwords, u32 seed) {
  // The words count up from `seed`, so a copy can be compared with its source and any word shows
  // where it came from.
  u32 *w = words_at(at);
  for (u32 i = 0; i < 4 * quadwords; ++i) w[i] = seed + i;
  return (const u128 *)w;
}

// The code holds three things: kind = code / 12, group = (code % 12) / 2, and its lowest bit,
// which says whether the data is kept in place. For 23 that is kind 1, remainder 11, group 5. The
// call returns the group's bit.
TEST_F(PxyBatchTest, DirectEntriesTakeGroupAndKindFromTheirCode) {
  struct Case {
    s32 code;
    u8 group, kind;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {5, 2, 0}, {7, 3, 0}, {11, 5, 0}, {13, 0, 1}, {23, 5, 1}, {24, 0, 2}};
  u32 mask = 0;
  for (const Case &c : cases) {
    EXPECT_EQ(nmlModelDirectSendFlagged(c.code, source(DATA_AT, 1, 0), 1, 2), 1u << c.group) << c.code;
    const PxyDirectEntry &e = S.pxyEntryQueue[S.pxyEntryCount - 1];
    EXPECT_EQ(e.group, c.group) << c.code;
    EXPECT_EQ(e.kind, c.kind) << c.code;
    EXPECT_EQ(e.camera, 2u);
    mask |= 1u << c.group;
  }
  EXPECT_EQ(S.pxyEntryGroupMask, mask);
}

TEST_F(PxyBatchTest, AnEvenCodeCopiesTheDataAnOddOneKeepsIt) {
  const u128 *data = source(DATA_AT, 3, 100);
  // Codes 4 and 5 are both group 2 and differ only in the lowest bit. An entry that is kept needs
  // its data unchanged until it is played; a copied one does not.
  nmlModelDirectSendWithState(4, data, 3, (void *)7);
  nmlModelDirectSend(5, data, 3);
  ASSERT_EQ(S.pxyEntryCount, 2);
  const PxyDirectEntry &copied = S.pxyEntryQueue[0], &kept = S.pxyEntryQueue[1];
  EXPECT_NE(copied.data, (const void *)data);
  EXPECT_EQ(memcmp(copied.data, data, 48), 0);
  EXPECT_EQ(copied.state, (void *)7);
  EXPECT_EQ(kept.data, (const void *)data);
  EXPECT_EQ(kept.size, 3u);
  EXPECT_EQ(kept.state, nullptr);
  u32 *w = words_at(DATA_AT);
  w[0] = 0xDEAD;
  EXPECT_EQ(((const u32 *)copied.data)[0], 100u) << "the copy is its own";
}

TEST_F(PxyBatchTest, MoreThan3048DirectEntriesAreDroppedAndCounted) {
  const u128 *data = source(DATA_AT, 1, 0);
  StderrCapture log;
  // Code 1 is odd, so no data is copied and the entry limit is what the loop reaches. Code 3 below
  // belongs to group 1, whose bit would show in the mask if a refused entry still set it.
  for (s32 i = 0; i < PXY_DIRECT_ENTRIES; ++i) ASSERT_EQ(nmlModelDirectSend(1, data, 1), 1u) << i;
  EXPECT_EQ(pxy_direct_entries_dropped(), 0u);
  EXPECT_EQ(nmlModelDirectSend(3, data, 1), 0u);
  EXPECT_EQ(nmlModelDirectSend(3, data, 1), 0u);
  EXPECT_EQ(S.pxyEntryCount, PXY_DIRECT_ENTRIES);
  EXPECT_EQ(pxy_direct_entries_dropped(), 2u);
  EXPECT_EQ(S.pxyEntryGroupMask, 1u) << "the dropped group-1 entries left no bit";
  // Two entries were refused but the message comes once; the counter gives the real number.
  EXPECT_EQ(times_said(log.take(), "pxy: a direct entry is dropped: the list holds 3048"), 1u);
  pxyClearEntryTable();
  EXPECT_EQ(nmlModelDirectSend(3, data, 1), 2u) << "room again after the frame's emptying";
}

TEST_F(PxyBatchTest, BadOrLateDirectEntriesAreNotKept) {
  const u128 *data = source(DATA_AT, 1, 0);
  EXPECT_EQ(nmlModelDirectSend(1, nullptr, 1), 0u);
  EXPECT_EQ(nmlModelDirectSend(1, data, 0), 0u);
  EXPECT_EQ(nmlModelDirectSend(-1, data, 1), 0u);
  // The size goes into a 16-bit quadword count, so 0x10000 is the first value that does not fit.
  EXPECT_EQ(nmlModelDirectSend(1, data, 0x10000), 0u);
  EXPECT_EQ(pxy_direct_entries_dropped(), 4u);
  // This check comes after the drop count is read, so the count of 4 covers just the four bad
  // calls above.
  S.pxyFlushDoneFlag = 1;
  EXPECT_EQ(nmlModelDirectSend(1, data, 1), 0u) << "after the frame's flush";
  S.pxyFlushDoneFlag = 0;
  EXPECT_EQ(S.pxyEntryCount, 0);
}

// Codes 5, 7 and 5 give groups 2, 3 and 2, so playing group 2 must refer to the first and third
// data and pass over the second.
TEST_F(PxyBatchTest, PlayingAGroupRefersToItsEntriesInQueueOrder) {
  const u128 *a = source(DATA_AT, 2, 0), *b = source(DATA_AT + 0x100, 1, 0), *c = source(DATA_AT + 0x200, 1, 0);
  nmlModelDirectSendWithState(5, a, 2, (void *)0x33);
  nmlModelDirectSend(7, b, 1);  // group 3
  nmlModelDirectSend(5, c, 1);
  const u32 *mark = pxy_rig_mark();
  pxyPlayEntryGroup(2);
  std::vector<u32> refs;
  for (const VifEvent &e : pxy_rig_events_since(mark))
    if (e.kind == VifEvent::REF) {
      refs.push_back(e.addr);
      EXPECT_EQ(e.qwc, e.addr == DATA_AT ? 2u : 1u);
    }
  EXPECT_EQ(refs, (std::vector<u32>{DATA_AT, DATA_AT + 0x200}));
  // A tag is four words: two of DMA tag and two of VIF code. The state pointer is carried as a
  // plain number in the last of them.
  EXPECT_EQ(mark[3], 0x33u) << "the state is the REF's second VIF code";

  mark = pxy_rig_mark();
  pxyPlayEntryGroup(4);
  EXPECT_TRUE(pxy_rig_events_since(mark).empty()) << "no group-4 entries";
}

TEST_F(PxyBatchTest, TheFilteredPlayTakesOneCameraAndSendsKindOneThroughTheQueue) {
  // A kind-1 entry: a tag row, then A+D rows {value, register}.
  u32 *w = words_at(DATA_AT);
  // The first row is the tag and stays zero. In each later row the value is in the low half and
  // the register number in the third word, so w[4] goes to the register named in w[6].
  memset(w, 0, 48);
  w[4] = 0x44, w[6] = zgs::ALPHA_1;
  w[8] = 0x55, w[10] = zgs::TEST_1;
  const u128 *rows = (const u128 *)w, *other = source(DATA_AT + 0x100, 1, 0);
  // The size of 3 counts the tag row too, although only the two rows after it become register
  // writes.
  nmlModelDirectSendFlagged(13, rows, 3, 1);   // group 0, kind 1, camera 1
  nmlModelDirectSendFlagged(1, other, 1, 0);   // group 0, camera 0
  nmlModelDirectSendFlagged(1, other, 1, 1);   // group 0, camera 1
  const u32 *mark = pxy_rig_mark();
  pxyPlayEntryGroupFiltered(0, 1);
  const std::vector<VifEvent> ev = pxy_rig_events_since(mark);
  const std::vector<PxyQueue> q = pxy_rig_queues(ev);
  ASSERT_EQ(q.size(), 1u);
  ASSERT_GE(q[0].writes.size(), 2u);
  EXPECT_EQ(q[0].writes[0], (std::pair<u32, u64>{zgs::ALPHA_1, 0x44}));
  EXPECT_EQ(q[0].writes[1], (std::pair<u32, u64>{zgs::TEST_1, 0x55}));
  size_t plain = 0;
  // The plain entries for cameras 0 and 1 share one address, so a single reference means that one
  // of them was left out.
  for (const VifEvent &e : ev) plain += e.kind == VifEvent::REF && e.addr == DATA_AT + 0x100;
  EXPECT_EQ(plain, 1u) << "camera 0's entry is left out";
}

// Code 11 is group 5 and code 9 is group 4. Both use the same data, so exactly one reference
// proves that the hook plays group 5 alone.
TEST_F(PxyBatchTest, GroupFiveIsPlayedFromTheFinalPacketHook) {
  nmlModelConstruct();
  EXPECT_EQ(pxyEntryGroupHooks, &pxyEntryGroupHook);
  const u128 *data = source(DATA_AT, 1, 0);
  nmlModelDirectSend(11, data, 1);
  nmlModelDirectSend(9, data, 1);  // group 4
  const u32 *mark = pxy_rig_mark();
  pxyEntryGroupHooks(zglPacketGetCurrent());
  size_t refs = 0;
  for (const VifEvent &e : pxy_rig_events_since(mark)) refs += e.kind == VifEvent::REF && e.addr == DATA_AT;
  EXPECT_EQ(refs, 1u);
}

}  // namespace
