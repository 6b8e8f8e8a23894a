// Tracks: cursors with key-to-key loops, the samplers, bad keys from effect
// data; the particles' motion step; the table arc tangent.
#include "game2/effect/sef_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/capture.h"

namespace {

// Frame value of the key that closes a track. The key lists below finish with one, except the row
// that leaves it out to see how the walk copes.
constexpr u16 END = SEF_TRACK_END;

// The three components are x, 2x and 3x, so a sampler that mixes up its axes shows: half way from
// 0 to 1 must give 0.5, 1 and 1.5.
SefVectorKey vkey(u16 frame, s8 next, f32 x) { return {x, x * 2.0f, x * 3.0f, frame, next, 0}; }
SefFloatKey fkey(u16 frame, s16 next, f32 v) { return {frame, next, v}; }

// The track only points into the vector's storage, so the vector has to outlive the track and must
// not grow while the track is in use. A temporary vector passed here would leave the track
// dangling.
template <typename K>
SefTrack track_of(const std::vector<K> &keys) {
  return {keys.data(), (s32)keys.size()};
}

// sefTrackTimeStep is global and the cursor test raises it to 100, so it is put back to one frame
// before each test.
struct EffectTracks : testing::Test {
  void SetUp() override { sefTrackTimeStep = 1.0f; }
};

// Traced for row one: 9.5 + 1 = 10.5 reaches key 1 at frame 10, whose next key is 0, so the time
// becomes key 0's frame and the extra 0.5 is dropped. Moving on keeps the extra: 19.5 + 1 reaches
// key 2 and stays 20.5.
TEST_F(EffectTracks, CursorsWalkKeysAndLoopToTheLoopKeysOwnFrame) {
  static const struct {
    const char *what;
    f32 time;
    s16 key;
    f32 step;
    s16 wantKey;
    f32 wantTime;
  } cases[] = {
      {"reaching key 1 loops to key 0 at its frame", 9.5f, 0, 1.0f, 0, 0.0f},
      {"before key 1 the key stays", 8.0f, 0, 1.0f, 0, 9.0f},
      {"a negative next byte moves on", 19.5f, 1, 1.0f, 2, 20.5f},
      {"at the end key the key stays", 30.0f, 3, 1.0f, 3, 31.0f},
      {"past frame 1,024 nothing is passed", 1023.5f, 2, 1.0f, 2, 1024.5f},
      {"one key a step however large", 5.0f, 1, 100.0f, 2, 105.0f},
  };
  // Both key types get the same frames and next keys, so one table of expectations holds for the
  // vector and the float walk.
  const std::vector<SefVectorKey> keys = {vkey(0, -1, 0), vkey(10, 0, 1), vkey(20, -1, 2), vkey(END, -1, 0)};
  const std::vector<SefFloatKey> fkeys = {fkey(0, -1, 0), fkey(10, 0, 1), fkey(20, -1, 2), fkey(END, -1, 0)};
  const SefTrack vt = track_of(keys), ft = track_of(fkeys);
  for (const auto &c : cases) {
    sefTrackTimeStep = c.step;
    SefTrackCursor v = {c.key, 0, c.time}, f = {c.key, 0, c.time};
    EXPECT_EQ(sefAdvanceVectorTrackCursor(&vt, &v), c.wantKey) << c.what;
    EXPECT_EQ(v.key, c.wantKey) << c.what;
    EXPECT_FLOAT_EQ(v.time, c.wantTime) << c.what;
    EXPECT_EQ(sefAdvanceTrackCursor(&ft, &f), c.wantKey) << c.what;
    EXPECT_FLOAT_EQ(f.time, c.wantTime) << c.what;
  }
}

TEST_F(EffectTracks, SamplersBlendHoldOneKeyTracksAndEqualFrames) {
  // One key plus the end key: untouched, 0.
  const std::vector<SefVectorKey> one = {vkey(0, -1, 5), vkey(END, -1, 0)};
  const SefTrack ot = track_of(one);
  // The value starts at 7, 8, 9 with w 0, so a write by the sampler would show. Returning 0 tells
  // the caller that nothing was sampled and the time did not move.
  SefVectorCursor c = {{0, 0, 3.0f}, {}, {7, 8, 9, 0}};
  EXPECT_EQ(sefLerpVector(&ot, &c), 0);
  EXPECT_EQ(c.value.x, 7.0f);
  EXPECT_EQ(c.value.w, 0.0f);
  EXPECT_EQ(c.cursor.time, 3.0f);  // not advanced

  // Keys 0 and 10 (x 0 and 1): time 4 + 1 blends half way.
  const std::vector<SefVectorKey> two = {vkey(0, -1, 0), vkey(10, -1, 1), vkey(END, -1, 0)};
  const SefTrack tt = track_of(two);
  c = {{0, 0, 4.0f}, {}, {}};
  // The time advances before the blend: 4 + 1 = 5 of 10 frames gives a weight of 0.5. A successful
  // sample also sets w to 1.
  EXPECT_EQ(sefLerpVector(&tt, &c), 1);
  EXPECT_FLOAT_EQ(c.value.x, 0.5f);
  EXPECT_FLOAT_EQ(c.value.y, 1.0f);
  EXPECT_FLOAT_EQ(c.value.z, 1.5f);
  EXPECT_EQ(c.value.w, 1.0f);

  // Two keys of one frame: the value stays as it was (no division by 0).
  const std::vector<SefVectorKey> same = {vkey(10, -1, 0), vkey(10, -1, 1), vkey(END, -1, 0)};
  const SefTrack st = track_of(same);
  // The time only gets to 6, short of frame 10, so the cursor stays between two keys whose span is
  // 0. The call still returns 1, which means a return of 1 does not promise a new value.
  c = {{0, 0, 5.0f}, {}, {7, 8, 9, 1}};
  EXPECT_EQ(sefLerpVector(&st, &c), 1);
  EXPECT_EQ(c.value.x, 7.0f);
  const std::vector<SefFloatKey> fsame = {fkey(10, -1, 0), fkey(10, -1, 100), fkey(END, -1, 0)};
  const SefTrack fst = track_of(fsame);
  SefFloatCursor f = {{0, 0, 5.0f}, 42.0f};
  EXPECT_EQ(sefSampleTrack(&fst, &f), 42.0f);

  // Float blend, its truncation and the step values of an integer track.
  const std::vector<SefFloatKey> fk = {fkey(0, -1, 0), fkey(10, -1, 99), fkey(END, -1, 0)};
  const SefTrack ft = track_of(fk);
  f = {{0, 0, 4.0f}, 0};
  EXPECT_FLOAT_EQ(sefSampleTrack(&ft, &f), 49.5f);
  // The cursor is set up afresh because the call above advanced it. Here 49.5 is cut to 49 and
  // stored in the cursor's integer sample, not in the float value.
  f = {{0, 0, 4.0f}, 0};
  sefSampleTrackTruncated(&ft, &f);
  EXPECT_EQ(f.cursor.sample, 49);
  f = {{1, 77, 12.0f}, 0};  // next to the end key: nothing
  sefSampleTrackTruncated(&ft, &f);
  EXPECT_EQ(f.cursor.sample, 77);
  const std::vector<SefFloatKey> oneF = {fkey(0, -1, 6.5f), fkey(END, -1, 0)};
  const SefTrack oft = track_of(oneF);
  // Unlike the vector sampler, the float sampler gives a one-key track's own value, 6.5, instead
  // of leaving the old one.
  f = {{0, 0, 0}, 0};
  EXPECT_EQ(sefSampleTrack(&oft, &f), 6.5f);

  // An integer track keeps an s16 in the first two bytes of the key's float field. memcpy puts the
  // bytes there without a conversion to float and without breaking the aliasing rules.
  SefFloatKey ints[3] = {fkey(0, -1, 0), fkey(3, -1, 0), fkey(END, -1, 0)};
  const s16 a = 11, b = -4;
  memcpy(&ints[0].value, &a, 2);
  memcpy(&ints[1].value, &b, 2);
  const SefTrack it = {ints, 3};
  f = {{0, 0, 0}, 0};
  // The three calls bring the time to 1, 2 and 3. The value holds at 11 and then jumps to -4 at
  // key 1's frame; a blend would already have left 11 on the first call.
  EXPECT_EQ(sefProgressInt(&it, &f), 11);
  EXPECT_EQ(sefProgressInt(&it, &f), 11);
  EXPECT_EQ(sefProgressInt(&it, &f), -4);  // frame 3 reached
}

TEST_F(EffectTracks, ColoursAreTheBlendTimesTheBaseClampedAt255) {
  const std::vector<SefVectorKey> k = {{0.5f, 2.0f, 0.0f, 0, -1, 0}, {0.5f, 4.0f, 1.0f, 10, -1, 0}, vkey(END, -1, 0)};
  const SefTrack t = track_of(k);
  // Time 4 + 1 is half way, so the factors are 0.5, 3 and 0.5. Against the base that gives 100,
  // 300 cut to 255, and 64.
  SefVectorCursor c = {{0, 0, 4.0f}, {}, {}};
  const s32 base[3] = {200, 100, 128};
  s32 out[3] = {-1, -1, -1};
  sefSampleColorTrack(&t, &c, base, out);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 255);  // 3 x 100
  EXPECT_EQ(out[2], 64);
  const std::vector<SefVectorKey> one = {vkey(0, -1, 1), vkey(END, -1, 0)};
  const SefTrack ot = track_of(one);
  // With a single key the sampler leaves the output alone and does not fall back to the base
  // colour, so a caller needs a usable colour in it beforehand.
  s32 kept[3] = {1, 2, 3};
  sefSampleColorTrack(&ot, &c, base, kept);
  EXPECT_EQ(kept[2], 3);
}

TEST_F(EffectTracks, KeysFromEffectDataThatLeaveTheTrackStopAtTheLastGoodKey) {
  static const struct {
    const char *what;
    std::vector<SefFloatKey> keys;
    s32 count;  // keys inside the item
    s16 key;
    f32 time;
    s16 wantKey;
    f32 wantTime;
    bool logs;
  } cases[] = {
      {"a loop to key 9 of a 3-key track", {fkey(0, -1, 0), fkey(10, 9, 1), fkey(END, -1, 0)}, 3, 0, 9.5f, 0,
       10.0f, true},
      {"no end key inside the item", {fkey(0, -1, 0), fkey(10, -1, 1)}, 2, 1, 30.0f, 1, 31.0f, true},
      {"a cursor outside the track", {fkey(0, -1, 0), fkey(10, -1, 1), fkey(END, -1, 0)}, 3, 40, 0.0f, 0, 1.0f,
       true},
      // A key naming itself restarts at its own frame and the walk goes on.
      {"a key looping onto itself", {fkey(0, -1, 0), fkey(10, 1, 1), fkey(20, -1, 2), fkey(END, -1, 0)}, 4, 0,
       9.5f, 1, 10.0f, false},
  };
  for (const auto &c : cases) {
    // The capture has to start before the sample call and be taken before the checks, so that the
    // text searched comes from this row alone.
    zt::StderrCapture cap;
    const SefTrack t = {c.keys.data(), c.count};
    SefFloatCursor f = {{c.key, 0, c.time}, 0};
    sefSampleTrack(&t, &f);
    const std::string err = cap.take();
    EXPECT_EQ(f.cursor.key, c.wantKey) << c.what;
    EXPECT_FLOAT_EQ(f.cursor.time, c.wantTime) << c.what;
    EXPECT_TRUE(std::isfinite(f.value)) << c.what;
    // Compared both ways: the damaged tracks must report, and the key that loops onto itself must
    // stay silent because that is valid data.
    EXPECT_EQ(err.find("stops at its last good key") != std::string::npos, c.logs) << c.what << err;
  }
  // A self loop keeps walking: ten frames later key 2 is reached.
  const std::vector<SefFloatKey> self = {fkey(0, -1, 0), fkey(10, 1, 1), fkey(20, -1, 2), fkey(END, -1, 0)};
  const SefTrack st = track_of(self);
  // The first call lands on key 1 and sets the time to 10. The next ten bring it to 20, which is
  // key 2's frame, hence eleven calls. A next key is followed on arrival only, otherwise key 1
  // would hold the cursor for good.
  SefFloatCursor f = {{0, 0, 9.5f}, 0};
  for (int i = 0; i < 11; ++i) sefSampleTrack(&st, &f);
  EXPECT_EQ(f.cursor.key, 2);
  // Offsets past the item give no keys; a track's keys end with the item.
  alignas(16) u8 item[64] = {};
  // The count is the whole keys between the offset and the item's end: (64 - 16) / 16 = 3, and (64
  // - 20) / 8 = 5.5 drops the partial key to give 5. An offset equal to the size gives none.
  EXPECT_EQ(sef_track_in_item(item, sizeof item, 64, 16).count, 0);
  EXPECT_EQ(sef_track_in_item(item, sizeof item, 16, 16).count, 3);
  EXPECT_EQ(sef_track_in_item(item, sizeof item, 20, 8).count, 5);
}

TEST(EffectTrackAtan, TheTableAnglesRunFromMinusHalfPiToThreeHalvesPi) {
  constexpr double PI = 3.14159265358979323846;
  // Has to run before the lookups below, which depend on the filled table. Entry i holds the arc
  // tangent of i / 1024, so 512 stands for a ratio of 0.5 and 1024 for 1.
  sefAtanTableInit();
  EXPECT_EQ(sefAtanTable.t[0], 0.0f);
  EXPECT_EQ(sefAtanTable.t[1024], (f32)(PI / 4));
  EXPECT_EQ(sefAtanTable.t[512], (f32)std::atan(0.5));
  // Angles with a negative x continue past pi instead of wrapping: (-1, -1) gives 5 pi / 4, where
  // std::atan2 would give -3 pi / 4. Code that compares these angles has to allow for that range.
  static const struct {
    f32 y, x;
    double want;
  } cases[] = {
      {0, 0, 0},          {1, 0, PI / 2},           {-3, 0, -PI / 2},        {0, 2, 0},
      {0, -2, PI},        {1, 1, PI / 4},           {-1, -1, 5 * PI / 4},    {1, -1, 3 * PI / 4},
      {-1, 1, -PI / 4},   {1, 2, std::atan(0.5)},   {2, 1, PI / 2 - std::atan(0.5)},
      {2, -1, PI / 2 + std::atan(0.5)},              {-2, -1, 3 * PI / 2 - std::atan(0.5)},
      {3e38f, 1e38f, PI / 2 - std::atan(1.0 / 3)},  // no overflow in the quotient
  };
  // Neighbouring table entries differ by at most 1 / 1024, about 0.00098, because the arc
  // tangent's slope is at most 1. The tolerance therefore covers a lookup that picks a nearby
  // entry without interpolating.
  for (const auto &c : cases) EXPECT_NEAR(srsAtan2(c.y, c.x), c.want, 2e-3) << c.y << ", " << c.x;
  EXPECT_EQ(srsAtan2(-1, -1), (f32)(3.14159265358979f + (f32)(PI / 4)));
  EXPECT_EQ(srsAtan2(1, 1), (f32)(PI / 4));  // exact, not six decimals
}

// Zeroing leaves the flags, age, speed and gravity off, so a test sets just what it studies. The
// step of 1 makes one call one whole frame, and the identity frame leaves directions unturned.
SefParticleMotion falling(f32 y, f32 fall, f32 bounce) {
  SefParticleMotion p = {};
  p.position = {0, y, 0, 1};
  p.fallVelocity = {0, fall, 0, 0};
  p.step = 1.0f;
  p.bounce = bounce;
  p.directionFrame = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  return p;
}

// Row two: 0.5 - 1 ends below the floor, so y is set to 0 and the fall of -1 becomes +0.5, 50
// percent of its size. With gravity 100 the velocity changes by -1 before the point moves, so y is
// 9 after the first frame, not 10.
TEST(EffectParticleMotion, GravityFloorAndBounce) {
  static const struct {
    const char *what;
    f32 y, fall, bounce, gravity;
    u32 instanceFlags;
    f32 wantY, wantFall;
    bool landed;
  } cases[] = {
      {"bounce 0 falls through the floor", 0.5f, -1.0f, 0, 0, 0, -0.5f, -1.0f, false},
      {"bounce 50 lands and goes up at half speed", 0.5f, -1.0f, 50, 0, 0, 0.0f, 0.5f, true},
      {"above the floor no bounce", 3.0f, -1.0f, 50, 0, 0, 2.0f, -1.0f, false},
      {"gravity once a whole frame", 10.0f, 0.0f, 0, 100, 0, 9.0f, -1.0f, false},
      {"constant fall moves the point", 10.0f, 0.0f, 0, 100, SEF_MOTION_CONSTANT_FALL, 9.0f, 0.0f, false},
  };
  for (const auto &c : cases) {
    SefParticleMotion p = falling(c.y, c.fall, c.bounce);
    p.motionFactor = c.gravity;
    p.instanceFlags = c.instanceFlags;
    sefMoveParticle(&p, 0, 100, 0);
    EXPECT_FLOAT_EQ(p.position.y, c.wantY) << c.what;
    EXPECT_FLOAT_EQ(p.fallVelocity.y, c.wantFall) << c.what;
    EXPECT_EQ((p.flags & SEF_PARTICLE_LANDED) != 0, c.landed) << c.what;
    EXPECT_FLOAT_EQ(p.age, 1.0f) << c.what;
  }
  // The first landing carries the step's speed into the bounce; a landed
  // particle has no speed of its own.
  SefParticleMotion p = falling(0.5f, -1.0f, 50);
  // In the landing step the speed still moves x to 2, and 50 percent of it goes into the bounce
  // velocity as 1. The second step adds only that 1, which gives 3.
  p.speed = 2.0f;
  p.direction = {1, 0, 0, 1};
  sefMoveParticle(&p, 0, 100, 0);
  EXPECT_FLOAT_EQ(p.fallVelocity.x, 1.0f);
  EXPECT_FLOAT_EQ(p.position.x, 2.0f);
  sefMoveParticle(&p, 0, 100, 0);
  EXPECT_FLOAT_EQ(p.speedVelocity.x, 0.0f);
  EXPECT_FLOAT_EQ(p.position.x, 3.0f);  // only the bounce's drift
}

// The particle is at the origin with the target 10 ahead on +Z. The towards and from flags ignore
// the given direction; speed and spread add up, 1.5 + 0.5 = 2. The w in the wanted vectors is not
// compared.
TEST(EffectParticleMotion, SpeedFollowsTheDirectionRules) {
  static const struct {
    const char *what;
    s32 code;
    u32 instanceFlags;
    f32 speed, spread;
    ZglVector direction, want;
  } cases[] = {
      {"no speed: nothing", 40, 0, 0, 0, {0, 0, 1, 1}, {0, 0, 0, 1}},
      {"towards the target", 40, SEF_MOTION_TOWARDS_TARGET, 1.5f, 0.5f, {1, 0, 0, 1}, {0, 0, 2, 1}},
      {"away from the target", 40, SEF_MOTION_FROM_TARGET, 2, 0, {1, 0, 0, 1}, {0, 0, -2, 1}},
      {"facing the target: +Z turned at it", 40, 0, 2, 0, {0, 0, 1, 1}, {0, 0, 2, 1}},
      {"a world code keeps d", 3, 0, 2, 0, {1, 0, 0, 1}, {2, 0, 0, 1}},
  };
  for (const auto &c : cases) {
    SefParticleMotion p = falling(0, 0, 0);
    p.target = {0, 0, 10, 1};
    p.instanceFlags = c.instanceFlags;
    p.speed = c.speed, p.speedSpread = c.spread;
    p.direction = c.direction;
    ZglVector v;
    EXPECT_EQ(sefGetSpeed(&v, &p, c.code, 0), 1) << c.what;
    EXPECT_NEAR(v.x, c.want.x, 1e-5) << c.what;
    EXPECT_NEAR(v.y, c.want.y, 1e-5) << c.what;
    EXPECT_NEAR(v.z, c.want.z, 1e-5) << c.what;
  }
  // The target set to the side: the frame turns +Z to +X.
  SefParticleMotion p = falling(0, 0, 0);
  p.target = {5, 0, 0, 1};
  p.speed = 1;
  p.direction = {0, 0, 1, 1};
  ZglVector v;
  sefGetSpeed(&v, &p, 40, 0);
  EXPECT_NEAR(v.x, 1.0f, 1e-5);
  EXPECT_NEAR(v.z, 0.0f, 1e-5);
  // Once set, a negative speed counts as its size along the same frame.
  p.speed = -3;
  sefGetSpeed(&v, &p, 40, 0);
  EXPECT_NEAR(v.x, 3.0f, 1e-5);
}

TEST(EffectParticleMotion, PathsRunFromTheStartToTheTargetAndLinkedParticlesLead) {
  // A path of keys along +Z, one unit long: at its last key the particle
  // stands on the target, whatever way the target lies.
  const MMathHermiteKey keys[] = {{0, 0, 0, 0, 0}, {0, 0, 0.5f, 5, 0}, {0, 0, 1, 10, 0}, {0, 0, 0, MMATH_KEY_END, 0}};
  static const struct {
    const char *what;
    ZglVector start, target;
  } paths[] = {
      {"ahead", {0, 0, 0, 1}, {0, 0, 6, 1}},
      {"behind, off the origin", {1, 0, 0, 1}, {1, 0, -4, 1}},
      {"to the side and up", {0, 1, 0, 1}, {3, 5, 0, 1}},
  };
  for (const auto &c : paths) {
    SefParticleMotion p = falling(0, 0, 0);
    p.position = c.start;
    p.start = c.start, p.target = c.target;
    p.pathKeys = keys, p.pathKeyCount = 4;
    p.speed = 99;  // not used on a path
    // The step raises the age to 10, the last real key's frame, where the path's z is 1 and so
    // covers the whole distance from start to target.
    p.age = 9.0f;
    sefMoveParticle(&p, 40, 100, 0);
    EXPECT_NEAR(p.position.x, c.target.x, 1e-4) << c.what;
    EXPECT_NEAR(p.position.y, c.target.y, 1e-4) << c.what;
    EXPECT_NEAR(p.position.z, c.target.z, 1e-4) << c.what;
    // On a path this holds the full offset from the start, not one frame's movement: for the
    // target behind it is -4.
    EXPECT_NEAR(p.speedVelocity.z, c.target.z - c.start.z, 1e-4) << c.what;
  }
  // Code 16: along the linked particle's velocity with flag 0x400, against
  // it with 0x800; without either the frame follows it and d is none.
  static const struct {
    u32 flags;
    f32 wantX;
  } linked[] = {{SEF_MOTION_TOWARDS_TARGET, 2}, {SEF_MOTION_FROM_TARGET, -2}, {0, 0}};
  const ZglVector lead = {4, 0, 0, 1};
  for (const auto &c : linked) {
    SefParticleMotion p = falling(0, 0, 0);
    // The particle keeps a pointer, so the vector has to live as long as the particle uses it. Its
    // length of 4 does not count: the result is 2 long, the particle's own speed.
    p.linkedVelocity = &lead;
    p.instanceFlags = c.flags;
    p.speed = 2;
    p.direction = {0, 0, 1, 1};
    ZglVector v;
    sefGetSpeed(&v, &p, 16, 0);
    EXPECT_NEAR(v.x, c.wantX, 1e-5) << c.flags;
    EXPECT_NEAR(v.z, 0.0f, 1e-5) << c.flags;
  }
}

TEST(EffectParticleMotion, DifferencesAndFractions) {
  const ZglVector a = {0, 0, 4, 1}, b = {0, 3, 0, 1};
  ZglVector n;
  // The flag selects a - b = (0, -3, 4), which divided by its length 5 gives -0.6 and 0.8. Without
  // the flag the difference is taken the other way round.
  sefNormalizeDifference(&n, &a, &b, SEF_MOTION_TOWARDS_TARGET);
  EXPECT_FLOAT_EQ(n.y, -0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
  sefNormalizeDifference(&n, &a, &b, 0);
  EXPECT_FLOAT_EQ(n.y, 0.6f);
  EXPECT_EQ(n.w, 1.0f);
  ZglVector v = {1.25f, -1.25f, 0.5f, 0};
  const ZglVector add = {0.5f, -0.5f, 0.5f, 0};
  // Only the fraction of each sum stays, with its sign: 1.75 becomes 0.75, -1.75 becomes -0.75,
  // and exactly 1 becomes 0.
  sefAddVectorFraction(&v, &add);
  EXPECT_FLOAT_EQ(v.x, 0.75f);
  EXPECT_FLOAT_EQ(v.y, -0.75f);
  EXPECT_FLOAT_EQ(v.z, 0.0f);
  ZglVector out = {};
  sefLerpPositionXyz(&out, &a, &b);
  EXPECT_EQ(out.z, 4.0f);
}

}  // namespace
