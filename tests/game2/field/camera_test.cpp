// The field's game camera over a fixture map with a camera-area layer and
// a camera surface: areas under the player, follow and fixed views, the
// obstacle searches against the surface's edge, angle limits, transitions,
// tracks, shakes, anchors, and the slot tables kept across a battle.
#include "game2/field/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "common/math/scalar.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_collision.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 SURFACE_Y = 3.0f, SURFACE_Z_END = 10.0f, HIGH_SURFACE_Y = 6.0f;
constexpr s32 OUTSIDE_ATTRIBUTE = 40;  // the cell at x 0, z 15

// Ground and the area layer of 16 x 16 unit cells (attribute 0 for x < 8,
// 2 beyond: areas 1 and 3); the camera surface at y 3 over z 0-10, and
// member 1 at y 6.
zt::Undu2Block camera_map(bool withArea, bool withSurface) {
  zt::Undu2Block b;
  zt::Undu2Group ground;
  ground.meshes.emplace_back();
  zt::undu2_add_cells(ground.meshes[0], 0, 0, 1, 16, 16, [](int, int) { return 0.0f; }, [](int, int) { return 0; });
  b.groups.push_back(ground);
  if (withArea) {
    zt::Undu2Group area;
    area.key = CAMERA_AREA_KEY;
    area.meshes.emplace_back();
    zt::undu2_add_cells(area.meshes[0], 0, 0, 1, 16, 16, [](int, int) { return 0.0f; },
                        [](int x, int z) { return x == 0 && z == 15 ? OUTSIDE_ATTRIBUTE : x < 8 ? 0 : 2; });
    b.groups.push_back(area);
  }
  if (withSurface) {
    zt::Undu2Group surface;
    surface.key = CAMERA_SURFACE_KEY;
    surface.meshes.resize(2);
    zt::undu2_add_cells(surface.meshes[0], 0, 0, 1, 16, 10, [](int, int) { return SURFACE_Y; },
                        [](int, int) { return 0; });
    surface.meshes[1].id = 1;
    zt::undu2_add_cells(surface.meshes[1], 0, 0, 1, 16, 16, [](int, int) { return HIGH_SURFACE_Y; },
                        [](int, int) { return 0; });
    b.groups.push_back(surface);
  }
  return b;
}

ZglVector V(const f32 *v) { return {v[0], v[1], v[2], 1.0f}; }
f32 dist(const ZglVector &a, const ZglVector &b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
f32 wrap(f32 a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

struct Camera : testing::Test {
  std::unique_ptr<u32[]> block;
  ZorvActor *player = nullptr;
  CameraBlock &b = cameraBlock();

  void load(const zt::Undu2Block &map) {
    const std::string bytes = zt::undu2_block(map);
    block.reset(new u32[(bytes.size() + 3) / 4]);
    memcpy(block.get(), bytes.data(), bytes.size());
    mapLoadBlock(block.get(), (u32)bytes.size());
  }
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglRenderSetReso(1);
    zglStudioInit();
    memset(&gameWork, 0, sizeof gameWork);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    camera_reset_for_tests();
    const f32 seed = 0.1f;  // the engine's own seed
    s32 seedBits;
    memcpy(&seedBits, &seed, 4);
    zglFSrand(seedBits);
    load(camera_map(true, true));
    uwamonoCurrentIndex = uwamono_take_record();
    ASSERT_EQ(uwamonoCurrentIndex, 0);
    player = uwamonoRecords[0].actor = ZorvActorAlloc();
    ASSERT_NE(player, nullptr);
    place(4, 4);
    GameCameraReset();
  }
  void TearDown() override {
    mapLoadBlock(nullptr, 0);
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    camera_reset_for_tests();
  }
  void place(f32 x, f32 z) {
    player->position[0] = x, player->position[1] = 0, player->position[2] = z, player->position[3] = 1;
  }
  sCamera &studio() { return *zglStudioGetCamera2(0); }
  // Every slot a follow view onto the camera surface with these angles.
  void follow_everywhere(f32 pitch = -kPi / 8, f32 yaw = 0.0f, f32 distance = 5.0f, u8 obstacle = 0) {
    for (CameraCfSlot &s : cameraCfSlots) {
      s.mode = 0;
      s.surfaceId = 0;
      s.setup.angles[0] = pitch, s.setup.angles[1] = yaw, s.setup.angles[3] = distance;
      s.setup.obstacleMode = obstacle;
    }
  }
  // Walks the player there a quarter unit a frame, as a player walks.
  void walk(f32 x, f32 z) {
    for (;;) {
      const f32 dx = x - player->position[0], dz = z - player->position[2], d = std::hypot(dx, dz);
      if (d <= 0.25f) break;
      place(player->position[0] + dx / d * 0.25f, player->position[2] + dz / d * 0.25f);
      frames(1);
    }
    place(x, z);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) cameraUpdateFrame();
  }
  ZglVector eye() { return V(b.live.camera); }
  ZglVector look() { return V(b.live.reference); }
};

TEST_F(Camera, BlockDefaultsAfterReset) {
  EXPECT_EQ(b.flags, CAMERA_FLAG_RESTART | CAMERA_FLAG_SURFACE);
  EXPECT_EQ(b.live.anchor, -1);
  EXPECT_EQ(b.live.joint, -1);
  EXPECT_EQ(b.live.rangeMode, 1);
  EXPECT_FLOAT_EQ(b.live.offset[1], 1.2f);
  EXPECT_FLOAT_EQ(b.live.camera[1], 3.0f);
  EXPECT_FLOAT_EQ(b.live.camera[2], 10.0f);
  EXPECT_FLOAT_EQ(b.live.angles[3], 5.0f);
  EXPECT_EQ(b.surfaceId, -1);
  EXPECT_EQ(studio().travelMode, CAMERA_STUDIO_TYPE);
  for (const CameraTransition &t : cameraSlotTable) EXPECT_TRUE(t.from == -1 && t.to == -1);
  for (const CameraCfSlot &s : cameraCfSlots) EXPECT_EQ(s.surfaceId, -1);
}

// The area is the attribute under the player plus 1; values beyond the 32
// slots are area 0, and a map without the layer stays in area 0.
TEST_F(Camera, AreaUnderThePlayer) {
  struct Case {
    bool layer;
    f32 x, z;
    s32 area;
  } cases[] = {
      {true, 4, 4, 1}, {true, 12, 4, 3}, {true, 0.5f, 15.5f, 0}, {false, 4, 4, 0}, {false, 12, 4, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " " << c.x << " " << c.z);
    load(camera_map(c.layer, true));
    place(4, 4);
    GameCameraReset();
    frames(1);
    walk(c.x, c.z);
    EXPECT_EQ(b.area, c.area);
  }
}

// Follow: the reference over the player, the camera on its orbit, and the
// studio camera looking straight at the reference.
TEST_F(Camera, FollowLooksAtThePlayer) {
  load(camera_map(true, false));
  GameCameraReset();
  follow_everywhere(-kPi / 8, 0.5f, 5.0f);
  frames(2);
  const ZglVector r = look(), c = eye();
  EXPECT_NEAR(r.x, 4.0f, 1e-4);
  EXPECT_NEAR(r.y, 1.2f, 1e-4);
  EXPECT_NEAR(r.z, 4.0f, 1e-4);
  EXPECT_NEAR(dist(r, c), 5.0f, 1e-3);
  EXPECT_GT(c.y, r.y);  // a negative pitch is above
  EXPECT_NEAR(wrap(b.live.angles[1]), 0.5f, 1e-4);
  sCamera &s = studio();
  EXPECT_NEAR(dist(V(&s.shootPlace.x), c), 0.0f, 1e-5);
  // The reference lies on the view axis, in front of the eye.
  const ZglMatrix &m = s.viewMatrix;
  const f32 vx = r.x * m.m[0][0] + r.y * m.m[1][0] + r.z * m.m[2][0] + m.m[3][0];
  const f32 vy = r.x * m.m[0][1] + r.y * m.m[1][1] + r.z * m.m[2][1] + m.m[3][1];
  const f32 vz = r.x * m.m[0][2] + r.y * m.m[1][2] + r.z * m.m[2][2] + m.m[3][2];
  EXPECT_NEAR(vx, 0.0f, 1e-3);
  EXPECT_NEAR(vy, 0.0f, 1e-3);
  EXPECT_NEAR(std::fabs(vz), 5.0f, 1e-3);
  // The player walks: the view goes with it.
  place(6, 2);
  frames(1);
  EXPECT_NEAR(look().x, 6.0f, 1e-4);
  EXPECT_NEAR(look().z, 2.0f, 1e-4);
  EXPECT_NEAR(dist(look(), eye()), 5.0f, 1e-3);
}

// The obstacle searches keep the camera on the surface and short of its
// far edge at z 10, where the wanted orbit would pass it.
TEST_F(Camera, ObstacleSearchesStayOnTheSurface) {
  struct Case {
    u8 obstacle;
    f32 playerZ;
  } cases[] = {{0, 2}, {0, 7}, {1, 2}, {1, 7}, {0x21, 2}, {0x21, 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << (int)c.obstacle << " z " << c.playerZ);
    camera_reset_for_tests();
    GameCameraReset();
    follow_everywhere(-kPi / 8, 0.0f, 5.0f, c.obstacle);
    place(4, c.playerZ);
    frames(3);
    const ZglVector e = eye();
    EXPECT_NEAR(e.y, SURFACE_Y, 0.06f);
    EXPECT_LE(e.z, SURFACE_Z_END + 0.01f);
    EXPECT_GT(e.z, c.playerZ);
    EXPECT_NEAR(e.x, 4.0f, 0.05f);  // in the plane of the sight line, not slid off along the edge
    // The accepted probe is where the camera went.
    EXPECT_NEAR(dist(camera_probe_position_for_tests(), e), 0.0f, 1e-4);
  }
}

// Another camera-surface member, and a member the map lacks (the first).
TEST_F(Camera, SurfaceMembers) {
  struct Case {
    s8 id;
    f32 y;
    s8 stored;
  } cases[] = {{1, HIGH_SURFACE_Y, 1}, {0, SURFACE_Y, 0}, {7, SURFACE_Y, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE((int)c.id);
    camera_reset_for_tests();
    GameCameraReset();
    follow_everywhere(-kPi / 4, 0.0f, 8.0f);
    for (CameraCfSlot &s : cameraCfSlots) s.surfaceId = c.id;
    frames(3);
    EXPECT_EQ(b.surfaceId, c.stored);
    EXPECT_NEAR(eye().y, c.y, 0.06f);
  }
}

// Limits are compared after wrapping into 0..2 pi; (-2 pi, 2 pi) holds
// every yaw. A clamped yaw keeps the camera and turns the reference.
TEST_F(Camera, YawLimits) {
  struct Case {
    f32 min, max, yaw;
    bool clamps;
    f32 want;
  } cases[] = {
      {-2 * kPi, 2 * kPi, 0.0f, false, 0.0f},   {-2 * kPi, 2 * kPi, 3.0f, false, 3.0f},
      {-2 * kPi, 2 * kPi, 6.0f, false, 6.0f},   {-0.5f, 0.5f, 2 * kPi - 0.2f, false, 2 * kPi - 0.2f},
      {-0.5f, 0.5f, 1.0f, true, 0.5f},          {-0.5f, 0.5f, 2 * kPi - 1.0f, true, -0.5f},
      {0.25f, 0.75f, 0.5f, false, 0.5f},
  };
  load(camera_map(true, false));
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " " << c.yaw);
    GameCameraReset();
    follow_everywhere(-0.3f, c.yaw, 5.0f);
    for (CameraCfSlot &s : cameraCfSlots) s.setup.limits[2] = c.min, s.setup.limits[3] = c.max;
    frames(2);
    const ZglVector player = {4.0f, 1.2f, 4.0f, 1.0f};
    if (c.clamps) {
      EXPECT_NEAR(b.live.angles[1], c.want, 1e-4);
      EXPECT_GT(dist(look(), player), 0.1f);
      // The eye stays where the orbit put it, now looking along the limit.
      const ZglVector around = {player.x + 5 * std::cos(0.3f) * std::sin(c.yaw), 0, 0, 0};
      EXPECT_NEAR(eye().x, around.x, 1e-3);
      CameraAngles a;
      const ZglVector r = look(), e = eye();
      cameraAnglesBetween(&r, &e, &a);
      EXPECT_NEAR(wrap(a.yaw), wrap(c.want), 1e-3);
    } else {
      EXPECT_NEAR(wrap(b.live.angles[1]), wrap(c.want), 1e-4);
      EXPECT_LT(dist(look(), player), 1e-4);
    }
  }
}

struct Transition : Camera {
  // Slots 1 and 3 anchored on the player's record, the second entered
  // with a 30-frame transition.
  void SetUp() override {
    Camera::SetUp();
    load(camera_map(true, false));
    GameCameraReset();
    follow_everywhere();
    for (CameraCfSlot &s : cameraCfSlots) s.setup.anchor = 0;
    cameraSlotSetup(&cameraCfSlots[3].transition, 0, 0, 30);
    frames(2);
    ASSERT_EQ(b.area, 1);
    ASSERT_EQ(b.live.anchor, 0);
  }
};

// The Part's edge cases of an area change, as one table.
TEST_F(Transition, AreaChanges) {
  struct Case {
    const char *what;
    bool skip;       // byte 214 set
    bool locked;     // slot 3 has a lock
    bool clamped;    // slot 3's limits move the reference
    u8 rangeMode;
    f32 refFrames, camFrames;  // durations after the change
  } cases[] = {
      {"same anchor: the reference goes at once", false, false, false, 1, 0, 30},
      {"a lock keeps the reference's transition", false, true, false, 1, 30, 30},
      {"without range mode it is kept", false, false, false, 0, 30, 30},
      {"a clamp keeps it", false, false, true, 1, 30, 30},
      {"byte 214: no transition", true, false, false, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CameraSetup &s3 = cameraCfSlots[3].setup;
    s3.lock[1] = c.locked;
    s3.camera[1] = 2.0f;
    s3.rangeMode = c.rangeMode;
    if (c.clamped) s3.limits[2] = 0.5f, s3.limits[3] = 1.0f;
    walk(7.9f, 4);
    ASSERT_EQ(b.area, 1);
    b.skipTransition = c.skip;
    walk(8.1f, 4);
    ASSERT_EQ(b.area, 3);
    EXPECT_EQ(b.previousArea, 1);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].duration, c.refFrames);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].duration, c.camFrames);
    EXPECT_EQ(b.skipTransition, 0);
    if (c.locked) {
      EXPECT_FLOAT_EQ(b.targetCamera[1], 2.0f);  // the slot's own camera height
    }
    if (c.skip) {
      EXPECT_NEAR(look().x, 8.1f, 1e-4);  // the new view at once
    }
  }
}

// A registered transition for (from, to) is taken over the slot's own; a
// lookup with one side -1 finds the free entry (-1, -1).
TEST_F(Transition, EntriesAndLookups) {
  CameraTransition &e = cameraSlotTable[0];
  e.from = 1, e.to = 3, e.rangeMode = 0;
  cameraSlotSetup(&e.track, 0, 0, 12);
  struct Look {
    s32 from, to;
    const CameraTransition *want;
  } looks[] = {{1, 3, &cameraSlotTable[0]}, {3, -1, &cameraSlotTable[1]}, {-1, 5, &cameraSlotTable[1]},
               {3, 1, nullptr}};
  for (const Look &l : looks) EXPECT_EQ(cameraSlotFind(l.from, l.to), l.want) << l.from << " " << l.to;
  walk(8.1f, 4);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].duration, 12.0f);
  EXPECT_EQ(b.live.rangeMode, 0);
}

// Tracks in the view-only update: eases, the pause, a 0-frame track.
struct Tracks : Camera {
  void SetUp() override {
    Camera::SetUp();
    b.flags = CAMERA_FLAG_VIEW_ONLY;
    b.live.reference[0] = b.live.reference[1] = b.live.reference[2] = 0.0f;
    b.live.camera[0] = 0, b.live.camera[1] = 2, b.live.camera[2] = 8;
  }
  void move_reference(s32 ease, s32 frames) {
    cameraApplySlots(1, 0, ease, frames);
    b.targetReference[0] = 10.0f;
  }
};

TEST_F(Tracks, EasesAlongTheReferenceTrack) {
  struct Case {
    s32 ease;
    f32 half;  // the share of the way after 5 of 10 frames
  } cases[] = {{0, 0.5f}, {1, 0.5f}, {2, 0.25f}, {3, 0.75f}, {9, 0.5f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ease);
    b.live.reference[0] = 0.0f;
    move_reference(c.ease, 10);
    frames(5);
    EXPECT_NEAR(b.live.reference[0], 10.0f * c.half, 1e-4);
    EXPECT_LT(b.tracks[CAMERA_TRACK_REF].progress, 1.0f);
    frames(5);
    EXPECT_NEAR(b.live.reference[0], 10.0f, 1e-4);
    frames(1);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].progress, 1.0f);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].duration, 0.0f);
  }
  // Quartic in-out a quarter of the way: 0.5 (0.5)^4.
  b.live.reference[0] = 0.0f;
  move_reference(1, 8);
  frames(2);
  EXPECT_NEAR(b.live.reference[0], 10.0f * 0.5f * 0.0625f, 1e-4);
}

// While the game is paused the tracks stand still; the waves still step.
TEST_F(Tracks, PauseHoldsTracksNotWaves) {
  move_reference(0, 10);
  b.shakeFlags = CAMERA_SHAKE_YAW;
  b.waves[0] = {0.1f, 0.0f, 8, 0, 100, 100};
  gameWork.flags |= GAME_FLAG_PAUSE;
  frames(3);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].elapsed, 0.0f);
  EXPECT_FLOAT_EQ(b.live.reference[0], 0.0f);
  EXPECT_EQ(b.waves[0].phase, 3);
  gameWork.flags &= ~GAME_FLAG_PAUSE;
  frames(3);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].elapsed, 3.0f);
  EXPECT_NEAR(b.live.reference[0], 3.0f, 1e-4);
}

// A track of 0 frames (or fewer) is complete at once and idle after the
// next advance.
TEST_F(Tracks, ZeroFrameTrackCompletes) {
  for (s32 n : {0, -5}) {
    SCOPED_TRACE(n);
    cameraApplySlots(2, 0, 0, n);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].progress, 1.0f);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].duration, 0.0f);
    EXPECT_FALSE(b.flags & CAMERA_FLAG_TRACKS);
    frames(1);
    EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_CAM].progress, 1.0f);
  }
  // A mask of 0 restarts the running tracks only.
  cameraApplySlots(4, 0, 0, 10);
  cameraApplySlots(0, 0, 0, 20);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_PERS].duration, 20.0f);
  EXPECT_FLOAT_EQ(b.tracks[CAMERA_TRACK_REF].duration, 0.0f);
}

// Waves act in the view-only update; the field update clears the shake
// flags first, so there the view is the plain one.
TEST_F(Tracks, WavesOnlyInTheViewOnlyUpdate) {
  for (bool viewOnly : {true, false}) {
    SCOPED_TRACE(viewOnly);
    GameCameraReset();
    load(camera_map(true, false));
    follow_everywhere();
    frames(2);
    if (viewOnly) b.flags |= CAMERA_FLAG_VIEW_ONLY;
    b.shakeFlags = CAMERA_SHAKE_YAW;
    b.waves[0] = {0.2f, 0.0f, 8, 0, 50, 50};
    frames(1);
    CameraAngles a;
    const ZglVector r = look(), e = eye();
    cameraAnglesBetween(&r, &e, &a);
    const f32 shown = studio().shootAngle.y - a.yaw;
    if (viewOnly) {
      EXPECT_NEAR(std::fabs(shown), 0.1f, 1e-4);  // phase 1 of 8: a quarter up the ramp
      EXPECT_EQ(b.shakeFlags, CAMERA_SHAKE_YAW);
    } else {
      EXPECT_NEAR(shown, 0.0f, 1e-5);
      EXPECT_EQ(b.shakeFlags, 0);
    }
  }
}

// A period below 2 acts as 2; the decay ends the wave and clears its bit.
TEST_F(Tracks, ShortWavesAndTheirEnd) {
  for (u16 period : {0, 1}) {
    SCOPED_TRACE(period);
    b.shakeFlags = CAMERA_SHAKE_PITCH | CAMERA_SHAKE_BANK;
    b.waves[1] = {0.3f, 0.1f, period, 0, 0, 3};
    b.waves[2] = {0.3f, 0.1f, period, 0, 0, 3};
    for (int i = 0; i < 3; ++i) {
      frames(1);
      EXPECT_TRUE(std::isfinite(studio().shootAngle.x));
      EXPECT_TRUE(std::isfinite(studio().shootAngle.z));
    }
    EXPECT_EQ(b.shakeFlags, 0);
  }
}

// The sway moves the shown angles a little and stays small.
TEST_F(Tracks, SwayStaysSmall) {
  b.shakeFlags = CAMERA_SHAKE_SWAY;
  f32 most = 0.0f;
  for (int i = 0; i < 300; ++i) {
    frames(1);
    most = std::fmax(most, std::fabs(b.sway[0]));
  }
  EXPECT_GT(most, 0.0f);
  EXPECT_LT(most, 0.05f);
}

// Fixed views: the slot's camera and reference over the area layer, the
// reference on an anchor with the live offset.
TEST_F(Camera, FixedView) {
  load(camera_map(true, false));
  GameCameraReset();
  for (CameraCfSlot &s : cameraCfSlots) {
    s.mode = 1;
    s.setup.camera[0] = 1, s.setup.camera[1] = 5, s.setup.camera[2] = 1;
    s.setup.reference[0] = 2, s.setup.reference[1] = 0, s.setup.reference[2] = 3;
  }
  frames(2);
  EXPECT_NEAR(dist(eye(), {1, 5, 1, 1}), 0.0f, 1e-5);
  EXPECT_NEAR(dist(look(), {2, 0, 3, 1}), 0.0f, 1e-5);
  EXPECT_NEAR(b.live.angles[3], std::sqrt(1.0f + 25.0f + 4.0f), 1e-4);
  for (CameraCfSlot &s : cameraCfSlots) s.setup.anchor = 0;
  walk(12, 4);  // into area 3, now anchored on the player
  EXPECT_NEAR(dist(look(), {12, 1.2f, 4, 1}), 0.0f, 1e-4);
  EXPECT_NEAR(dist(eye(), {1, 5, 1, 1}), 0.0f, 1e-5);
}

// Anchors: a field object's actor, a live actor's address; anything else
// is no anchor, said once.
TEST_F(Camera, Anchors) {
  ZorvActor *other = ZorvActorAlloc();
  ASSERT_NE(other, nullptr);
  other->position[0] = 7, other->position[1] = 1, other->position[2] = 2;
  ZorvActor *freed = ZorvActorAlloc();
  ZorvActorRelease(freed);
  const s32 otherAt = (s32)(uintptr_t)other;
  struct Case {
    s32 anchor;
    bool live;
    f32 x;
  } cases[] = {{-1, false, 0},
               {0, true, 4},
               {otherAt, true, 7},
               {otherAt + 4, false, 0},
               {(s32)(uintptr_t)freed, false, 0},
               {0x00123450, false, 0},
               {300, false, 0},
               {4095, false, 0}};
  zt::StderrCapture cap;
  for (const Case &c : cases) {
    ZglVector p;
    EXPECT_EQ(cameraAnchorGet(c.anchor, -1, &p), c.live ? 1 : 0) << std::hex << c.anchor;
    EXPECT_FLOAT_EQ(p.x, c.x);
  }
  EXPECT_EQ(zt::times_said(cap.take(), "names no live actor: no anchor"), 1u);
  // A rotating offset turns with the actor's yaw.
  other->rotation[1] = kPi / 2;
  ZglVector p = {0, 0, 0, 1};
  const f32 offset[4] = {0, 0, 1, 1.0f};
  cameraApplyAnchorOffset(otherAt, offset, &p);
  EXPECT_NEAR(std::fabs(p.x), 1.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
}

// A save whose anchor word holds an address that names no live actor reads
// as none after the load; a live one stays.
TEST_F(Camera, StaleAnchorAfterLoad) {
  ZorvActor *a = ZorvActorAlloc();
  struct Case {
    s32 anchor, want;
  } cases[] = {{(s32)(uintptr_t)a, (s32)(uintptr_t)a}, {(s32)(uintptr_t)a + 16, -1}, {0x7FFF0000, -1}, {3, 3}};
  for (const Case &c : cases) {
    b.live.anchor = c.anchor;
    camera_check_anchors();
    EXPECT_EQ(b.live.anchor, c.want) << std::hex << c.anchor;
  }
}

// The slot tables and the area member kept across a battle come back byte
// for byte, and the view with them.
TEST_F(Camera, PushAndPopKeepTheCamera) {
  follow_everywhere(-0.4f, 1.0f, 6.0f);
  cameraSlotSetup(&cameraCfSlots[5].transition, 1, 2, 40);
  cameraSlotTable[2].from = 4, cameraSlotTable[2].to = 6;
  frames(3);
  const ZglVector eyeBefore = eye(), lookBefore = look();
  CameraCfSlot slots[CAMERA_SLOTS];
  CameraTransition table[CAMERA_TRANSITIONS];
  memcpy(slots, cameraCfSlots, sizeof slots);
  memcpy(table, cameraSlotTable, sizeof table);
  GameCameraStateSave();
  memset(cameraCfSlots, 0x33, sizeof cameraCfSlots);
  memset(cameraSlotTable, 0x44, sizeof cameraSlotTable);
  gameWork.flags |= GAME_FLAG_EXIT_ZONE;
  GameCameraStateRestore();
  EXPECT_EQ(memcmp(slots, cameraCfSlots, sizeof slots), 0);
  EXPECT_EQ(memcmp(table, cameraSlotTable, sizeof table), 0);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_EXIT_ZONE);
  EXPECT_NEAR(dist(eye(), eyeBefore), 0.0f, 1e-5);
  EXPECT_NEAR(dist(look(), lookBefore), 0.0f, 1e-5);
}

// The update's switches: off, the exit zone holds the view, a new map
// resets the studio camera and restarts; another studio camera type is
// not driven.
TEST_F(Camera, Switches) {
  follow_everywhere();
  frames(2);
  const ZglVector held = eye();
  place(6, 2);
  struct Case {
    const char *what;
    u16 cameraFlags;
    u32 gameFlags;
    s32 studioType;
    bool moves;
  } cases[] = {{"off", CAMERA_FLAG_OFF, 0, 4, false},
               {"exit zone", 0, GAME_FLAG_EXIT_ZONE, 4, false},
               {"another type", 0, 0, 2, false},
               {"map placing", 0, GAME_FLAG_MAP_PLACING, 4, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    b.flags |= c.cameraFlags;
    gameWork.flags |= c.gameFlags;
    studio().travelMode = c.studioType;
    frames(1);
    EXPECT_NEAR(dist(eye(), held), 0.0f, 1e-5);
    b.flags &= (u16)~c.cameraFlags;
    gameWork.flags &= ~c.gameFlags;
    studio().travelMode = CAMERA_STUDIO_TYPE;
  }
  EXPECT_TRUE(b.flags & CAMERA_FLAG_RESTART);
  frames(2);
  EXPECT_NEAR(look().x, 6.0f, 1e-4);
}

// The field log's part names the eye, the look-at point and the area.
TEST_F(Camera, LogText) {
  follow_everywhere();
  frames(2);
  char line[160];
  camera_log_text(line, sizeof line);
  char want[160];
  snprintf(want, sizeof want, "camera eye (%.3f, %.3f, %.3f) look-at (4.000, 1.200, 4.000) area 1", b.live.camera[0],
           b.live.camera[1], b.live.camera[2]);
  EXPECT_STREQ(line, want);
}

}  // namespace
