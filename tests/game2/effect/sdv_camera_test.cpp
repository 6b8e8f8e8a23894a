// The effect camera: the weighted choice of a camera set, the battle-only
// schedule, the transition lengths handed to the game camera and the
// angle helpers.
#include "game2/effect/sdv_camera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game2/effect/sdv_seq.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_start.h"
#include "game2/field/camera.h"

namespace {

// The tests follow an effect camera from the weighted draw of a set, through the table pointers
// that the draw puts in a schedule, to the stepping of those tables, where a due key writes the
// shared camera block. The scheduler works on process-wide state, so the fixture clears the hit
// signal, the request and the camera block before a test and puts the old battle mode back after
// it. Battle mode is on by default because the schedule stands still without it.
struct EffectCamera : testing::Test {
  void SetUp() override {
    saved = _sefBattleMode;
    _sefBattleMode = 1;
    _hitSignal = 0;
    sefRequestBuffer = {};
    memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
    memset(&cameraBlock(), 0, sizeof(CameraBlock));
  }
  void TearDown() override { _sefBattleMode = saved; }
  s16 saved = 0;
};

// The weights are summed in list order and the first set whose running sum exceeds the draw wins.
// With 30, 30, 40 the sums are 30, 60, 100, so a draw of 65 gives index 2; with only 30, 30 it
// lies past the total and gives -1.
TEST_F(EffectCamera, WeightsPickASetWithinTheFirstHundred) {
  static const struct {
    const char *what;
    // Weights are stored unsigned but count as signed: -50 is held as 0xFFCE, and read as 65486 it
    // would win every draw. Short lists are padded to four pairs, as far as the pick reads.
    std::vector<u16> list;  // (offset, weight) pairs
    s32 draw, want;
  } cases[] = {
      {"30, 30, 40 with 65", {10, 30, 20, 30, 30, 40, 0, 0}, 65, 2},
      {"30, 30 with 65", {10, 30, 20, 30, 0, 0, 0, 0}, 65, -1},
      {"30, 30 with 59", {10, 30, 20, 30, 0, 0, 0, 0}, 59, 1},
      {"a negative weight counts 0", {10, u16(-50), 20, 30, 0, 0, 0, 0}, 10, 1},
      {"sum above 100", {10, 80, 20, 80, 0, 0, 0, 0}, 99, 1},
      {"a null offset is passed over", {0, 50, 20, 50, 0, 0, 0, 0}, 10, 1},
      {"0xFFFF is none", {0xFFFF, 100, 0, 0, 0, 0, 0, 0}, 10, -1},
      {"only four pairs", {10, 0, 20, 0, 30, 0, 40, 0, 50, 100}, 10, -1},
  };
  for (const auto &c : cases) EXPECT_EQ(sdv_camera_pick(c.list.data(), c.draw), c.want) << c.what;
}

// Effect data in one block: the key list, one camera set and its tables;
// offsets in 2-byte units from the block's start.
struct CameraData {
  std::vector<s16> words = std::vector<s16>(256, 0);
  const void *tag() const { return words.data(); }
  // There is no bounds check, so `at` plus the row length must stay within the 256 words. The
  // vector keeps its size, which keeps pointers into it valid.
  void put(s32 at, std::vector<s16> w) { std::copy(w.begin(), w.end(), words.begin() + at); }
};

TEST_F(EffectCamera, SelectionUsesTheLibraryDrawAndFillsTheTables) {
  CameraData d;
  d.put(0, {10, 50, 20, 50, 0, 0, 0, 0});  // two sets
  d.put(10, {40, 0, 0, 0});               // set 0: eye table only
  d.put(20, {0, 60, -1, 70});           // set 1: target and parameters
  srand(11);
  const s32 draw = rand() % 100;
  // Seeding again rewinds the generator, so the selection draws the same number that was just
  // read. The sequence differs between C libraries, hence the two branches below.
  srand(11);
  SdvCameraSchedule s = {};
  // A nonzero start value shows that choosing a set clears the mark.
  s.mark = 1;
  const u16 *set = sdvSelectCamera(&s, d.tag(), reinterpret_cast<const u16 *>(&d.words[0]));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(s.mark, 0);
  if (draw < 50) {
    EXPECT_EQ(set, reinterpret_cast<const u16 *>(&d.words[10]));
    EXPECT_EQ(s.eye.table, &d.words[40]);
    EXPECT_EQ(s.target.table, nullptr);
  } else {
    EXPECT_EQ(set, reinterpret_cast<const u16 *>(&d.words[20]));
    EXPECT_EQ(s.eye.table, nullptr);
    EXPECT_EQ(s.target.table, &d.words[60]);
    EXPECT_EQ(s.angle.table, nullptr) << "0xFFFF is no table";
    EXPECT_EQ(s.param.table, &d.words[70]);
  }
  // No list: nothing changes.
  SdvCameraSchedule same = s;
  EXPECT_EQ(sdvSelectCamera(&same, d.tag(), nullptr), nullptr);
  EXPECT_EQ(same.set, s.set);
}

// An eye table (rows of 8): key, transition bytes, mode, scale switch,
// offset u, v, w, point selector 0 (the offset itself).
std::vector<s16> eye_row(s16 key, s16 x) { return {key, 0x0102, 0, 0, x, 0, 0, 0}; }

// A transition lasts from the fired key to the next one: 40 - 10 gives 30 frames. A hit key has no
// known frame and a key one frame on leaves no time to move, so both give duration 0 and no end
// point.
TEST_F(EffectCamera, TransitionsRunToTheNextKeyButNotToAHitKey) {
  static const struct {
    const char *what;
    s16 second;       // the second row's key
    f32 duration;     // the eye slot's transition
    bool moved;       // the end eye is the second row's point
  } cases[] = {
      {"keys 10 and 40", 40, 30.0f, true},
      {"a hit key follows", 0x1028, 0.0f, false},
      {"the next key one frame on", 11, 0.0f, false},
  };
  for (const auto &c : cases) {
    // SetUp runs once for the whole table. Without this, the end eye of 5.0 from the first case
    // would fail the 0.0 expected in the others.
    memset(&cameraBlock(), 0, sizeof(CameraBlock));
    std::vector<s16> t = eye_row(10, 100), r2 = eye_row(c.second, 500);
    t.insert(t.end(), r2.begin(), r2.end());
    std::vector<s16> end = eye_row(SDV_SEQ_END, 0);
    t.insert(t.end(), end.begin(), end.end());
    SdvCameraSchedule s = {};
    s.set = reinterpret_cast<const u16 *>(t.data());
    s.eye = {0, t.data()};
    for (s32 f = 0; f < 10; ++f) EXPECT_EQ(sdvScheduleCamera(&s, f), 0) << c.what;
    EXPECT_EQ(s.eye.index, 0) << c.what;
    EXPECT_EQ(sdvScheduleCamera(&s, 10), 1) << c.what << ": the first key fired";
    // Offsets are in hundredths: 100 in the row becomes 1.0, and 500 becomes 5.0.
    EXPECT_FLOAT_EQ(cameraBlock().live.camera[0], 1.0f) << c.what;
    EXPECT_EQ(cameraBlock().tracks[CAMERA_TRACK_CAM].duration, c.duration) << c.what;
    EXPECT_EQ(cameraBlock().targetCamera[0], c.moved ? 5.0f : 0.0f) << c.what;
    if (c.moved) {
      // The word 0x0102 splits into ease 2 from its low byte and interpolation 1 from its high
      // byte.
      EXPECT_EQ(cameraBlock().tracks[CAMERA_TRACK_CAM].ease, 2) << "the transition bytes";
      EXPECT_EQ(cameraBlock().tracks[CAMERA_TRACK_CAM].interp, 1);
      EXPECT_EQ(cameraBlock().flags & CAMERA_FLAG_TRACKS, 0);
    }
  }
}

TEST_F(EffectCamera, OutsideBattleNothingAdvances) {
  std::vector<s16> t = eye_row(0, 100), end = eye_row(SDV_SEQ_END, 0);
  t.insert(t.end(), end.begin(), end.end());
  SdvCameraSchedule s = {};
  s.set = reinterpret_cast<const u16 *>(t.data());
  s.eye = {0, t.data()};
  _sefBattleMode = 0;
  for (s32 f = 0; f < 5; ++f) EXPECT_EQ(sdvScheduleCamera(&s, f), 0);
  EXPECT_EQ(s.eye.index, 0);
  EXPECT_EQ(cameraBlock().live.camera[0], 0.0f);
  _sefBattleMode = 1;
  // Key 0 fires on frame 5 because a key is due from its frame onward, so one held up outside
  // battle is not lost.
  EXPECT_EQ(sdvScheduleCamera(&s, 5), 1);
  EXPECT_EQ(s.eye.index, 1);
  SdvCameraSchedule none = {};
  none.eye = {0, t.data()};
  EXPECT_EQ(sdvScheduleCamera(&none, 5), 0) << "no chosen set";
  EXPECT_EQ(sdvScheduleCamera(nullptr, 5), 0);
}

TEST_F(EffectCamera, ParameterKeysFillTheMaskedBlocks) {
  // Mask 0b101, amplitude 20 degrees, values 3, 4, 5; then a negative mask.
  std::vector<s16> t = {0, 5, 20, 3, 4, 5, 1, -1, 90, 9, 9, 9, SDV_SEQ_END, 0, 0, 0, 0, 0};
  SdvCameraSub sub = {0, t.data()};
  // The return value is the index of the row reached, not its key.
  EXPECT_EQ(sdvProgressPrm(SDV_CAMERA_PARAM, &sub, SDV_CAMERA_PARAM_ROW, 0), 0);
  const CameraBlock &b = cameraBlock();
  EXPECT_EQ(b.shakeFlags, 5);
  // Degrees become radians and are scaled by 0.05: 20 degrees gives about 0.01745. The decay is
  // that amplitude spread over the row's last value, 5 frames, about 0.00349 a frame.
  EXPECT_NEAR(b.waves[0].amplitude, 20 * 0.017453292f * 0.05f, 1e-6f);
  EXPECT_NEAR(b.waves[0].decay, b.waves[0].amplitude / 5, 1e-6f);
  EXPECT_EQ(b.waves[0].period, 3);
  EXPECT_EQ(b.waves[2].decayFrames, 5);
  EXPECT_EQ(b.waves[1].amplitude, 0.0f) << "bit 1 clear";
  // The row still counts as reached and the cursor moves on; only its values are dropped.
  EXPECT_EQ(sdvProgressPrm(SDV_CAMERA_PARAM, &sub, SDV_CAMERA_PARAM_ROW, 1), 1);
  EXPECT_EQ(b.shakeFlags, 5) << "a negative mask is ignored";
  EXPECT_EQ(sdvProgressPrm(SDV_CAMERA_PARAM, &sub, SDV_CAMERA_PARAM_ROW, 2), SDV_SEQ_END);
}

// The nearest angle is the target shifted by a full turn when that is closer, so the result may
// leave the range of one turn: 6.2 seen from 0.1 becomes 6.2 - 6.283 = -0.083. Wrapping does the
// opposite and brings an angle into 0 to 2 pi, by several turns if needed: -7.0 + 12.566 = 5.566.
TEST_F(EffectCamera, AnglesWrapIntoOneTurnAndTakeTheNearWay) {
  static const struct {
    f32 target, current, want;
  } nearest[] = {
      {0.1f, 6.2f, 6.383f},   // forward across 2 pi
      {6.2f, 0.1f, -0.0832f},  // back across 0
      {1.0f, 0.5f, 1.0f},
      {0.5f, 0.5f, 0.5f},
  };
  for (const auto &c : nearest) EXPECT_NEAR(sdvNearestAngle(c.target, c.current), c.want, 2e-3f) << c.target;
  static const struct {
    f32 a, want;
  } wrap[] = {{-0.5f, 5.783f}, {0.5f, 0.5f}, {7.0f, 0.7168f}, {-7.0f, 5.5664f}};
  for (const auto &c : wrap) EXPECT_NEAR(sdvWrapAngle(c.a), c.want, 2e-3f) << c.a;
}

}  // namespace
