// Light packs: registration and its checks of a pack that carries no size,
// curve sampling and evaluation, the light set built for a point with each
// kind's colour rule and the ranked parallel slots, the default lights, and
// the module's vector and matrix utilities.
#include "game2/engine/light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game2/render/pxy_keys.h"
#include "game2/render/pxy.h"
#include "platform/console/vu0.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/light_pack.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// Writes made-up light packs into emulated console memory and runs the engine's light code on
// them. A pack built by lxy_pack goes through place to a console address, is registered, evaluated
// at a time so that its channels land in its records, and then turned into a light set for a
// point. The tests of the single colour functions skip that path and pass a record straight in.
// The pack table and the emulated VU0 are shared state, so the fixture resets both before each
// test. Several tests fill a light set with a byte pattern first, to tell a vector left alone from
// one written as zero.
constexpr u32 PACK_AT = 0x01800000;  // inside the resource arena
constexpr u32 BLOCK_END = 0x02000000;

// The pack's bytes at a console address.
void *place(const std::string &bytes, u32 at = PACK_AT) {
  // No size check is made: the caller keeps the address plus the length at or below BLOCK_END.
  // Whatever pack lay at the address is overwritten, so a test that needs two packs at once passes
  // distinct addresses.
  memcpy(bytes_at(at), bytes.data(), bytes.size());
  return bytes_at(at);
}

class Game2Light : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    // Packs registered by an earlier test would still hold table entries and reference counts, and
    // the counts expected below start from an empty table.
    zgl_light_reset_for_tests();
    memset(&pc_vu0, 0, sizeof pc_vu0);
    // On the VU, VF0 is the constant (0, 0, 0, 1). The memset has just cleared its w, and code
    // that takes 1 from there would compute with 0.
    pc_vu0.vf[0][3] = 1.0f;
  }
};

const ZglVector ORIGIN = {0, 0, 0, 1};

// Takes the size before the rotation, unlike lxy_light, so that lights without a rotation can
// leave the last argument out.
LxyLight light(s32 kind, std::array<float, 3> pos, std::array<float, 3> size, std::array<float, 4> colour,
               std::array<float, 3> rot = {0, 0, 0}) {
  return lxy_light(kind, pos, rot, size, colour);
}

// The kind is accepted only so that a call reads like light(); it is not stored, since the test
// picks the colour function itself. Fields not set here, such as cone and falloff, stay zero until
// the test fills them in.
sLightRecord record(s32, std::array<float, 3> pos, std::array<float, 3> size, std::array<float, 4> colour,
                    std::array<float, 3> rot = {0, 0, 0}) {
  sLightRecord r = {};
  r.position = {pos[0], pos[1], pos[2], 1};
  r.rotation = {rot[0], rot[1], rot[2], 0};
  r.size = {size[0], size[1], size[2], 0};
  r.colour = {colour[0], colour[1], colour[2], colour[3]};
  r.intensity = 1;
  return r;
}

TEST_F(Game2Light, RegisterCountsReferencesAndTheTableHoldsSixteen) {
  void *pack = place(lxy_room_pack());
  EXPECT_EQ(zglLightPackRegister(pack), 1);
  EXPECT_EQ(zglLightPackRegister(pack), 2);
  // Register returns the new reference count, but release does not return what is left: it gives 0
  // while references remain, 1 when the last one goes and the entry is freed, and 0 again for a
  // pack that is not in the table.
  EXPECT_EQ(zglLightPackRelease(pack), 0);
  EXPECT_EQ(zglLightPackRelease(pack), 1);
  EXPECT_EQ(zglLightPackRelease(pack), 0) << "no longer registered";
  EXPECT_EQ(zglLightPackRegister(nullptr), 0);
  EXPECT_EQ(zglLightPackRelease(nullptr), 0);
  // The address is free again after the releases above, so the spoiled copy can only be refused
  // for its first byte.
  std::string no_magic = lxy_room_pack();
  no_magic[0] = 'L';
  EXPECT_EQ(zglLightPackRegister(place(no_magic)), 0);

  const std::string one = lxy_pack("P", {light(1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1, 1})});
  // Rounds the size up to a multiple of 16 so that the packs laid end to end stay aligned: a size
  // of 100 would give a stride of 112.
  const u32 stride = ((u32)one.size() + 15) & ~15u;
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(zglLightPackRegister(place(one, PACK_AT + i * stride)), 1) << i;
  EXPECT_EQ(zglLightPackRegister(place(one, PACK_AT + 16 * stride)), 0) << "a seventeenth is refused";
  // Entry 3 is freed from the middle of the table. The seventeenth pack's bytes are still in place
  // from the refused attempt, so it is registered without another copy and has to land in entry 3,
  // not at the end.
  EXPECT_EQ(zglLightPackRelease(bytes_at(PACK_AT + 3 * stride)), 1);
  EXPECT_EQ(zglLightPackRegister(bytes_at(PACK_AT + 16 * stride)), 1) << "into the freed entry";
  EXPECT_EQ(zglLightPackTable[3].pack, bytes_at(PACK_AT + 16 * stride));
}

// A pack broken one way: its bytes changed after writing, and where it lies.
struct BadPack {
  const char *what;
  // Edits the finished bytes, using the layout for offsets that depend on the pack's contents.
  std::function<void(std::string &, const LxyLayout &)> spoil;
  // A part of the log line that names the check expected to refuse the pack, so a refusal for
  // another reason fails the test.
  const char *why;
  // Puts the pack against BLOCK_END, where reading too far leaves the block instead of finding
  // more memory.
  bool at_block_end = false;
};

// Overwrites a 32-bit word at a byte offset through memcpy, so the offset need not be aligned. The
// four bytes must lie inside the string.
void put(std::string &b, size_t at, u32 v) { memcpy(&b[at], &v, 4); }

TEST_F(Game2Light, PacksReachingOutsideTheirMemoryAreRefusedWithALogLine) {
  // The words at 48 and 60 are the light count and the offset of the records. 257 is one over the
  // limit, while 200 passes it and fails only because 200 records of 80 bytes need 16,000 bytes
  // and the block ends sooner. 0x7FFFFFF0 is a multiple of 16, so its distance and not its
  // alignment is at fault. 20,000 keys of 16 bytes take 320,000 bytes, which would fit in the 8
  // MiB up to BLOCK_END, yet are still refused.
  const BadPack cases[] = {
      {"257 lights", [](std::string &b, const LxyLayout &) { put(b, 48, 257); }, "more than 256 lights"},
      {"records far away", [](std::string &b, const LxyLayout &) { put(b, 60, 0x7FFFFFF0); }, "light records"},
      {"unaligned records", [](std::string &b, const LxyLayout &l) { put(b, 60, l.records + 4); }, "light records"},
      {"a descriptor far away", [](std::string &b, const LxyLayout &) { put(b, 240, 0xFFFFFF00); }, "channels or curves"},
      {"a curve of a billion keys",
       [](std::string &b, const LxyLayout &l) { put(b, l.curves[0], 1000000000); }, "channels or curves"},
      {"a curve of 20,000 keys in the block",
       [](std::string &b, const LxyLayout &l) { put(b, l.curves[0], 20000); }, "channels or curves"},
      {"the count past the end of memory", [](std::string &b, const LxyLayout &) { put(b, 48, 200); },
       "light records", true},
      {"truncated at the block's end", [](std::string &b, const LxyLayout &) { b.resize(b.size() - 32); },
       "channels or curves", true},
  };
  for (const BadPack &c : cases) {
    zgl_light_reset_for_tests();
    LxyLayout layout;
    std::string b = lxy_pack("BROKEN", lxy_room_lights(), &layout);
    c.spoil(b, layout);
    // Rounding down keeps the pack on a 16-byte boundary, so it is not refused for its own
    // alignment. Up to 15 bytes can remain between its end and BLOCK_END.
    const u32 at = c.at_block_end ? (BLOCK_END - (u32)b.size()) & ~15u : PACK_AT;
    // Whatever lies past a truncated pack is not the pack's.
    memset(bytes_at(at), 0xEE, BLOCK_END - at);
    void *pack = place(b, at);
    StderrCapture err;
    EXPECT_EQ(zglLightPackRegister(pack), 0) << c.what;
    // A refused pack must be harmless to the later calls too: evaluating it, building from its
    // address and looking up its name all run here, and the 0x11 pattern shows whether one of them
    // wrote to the set.
    sLightSet set;
    memset(&set, 0x11, sizeof set);
    zglLightPackEvaluate(pack, 10);
    zglLightPackBuildLightSet(pack, &set, &ORIGIN);
    zglLightPackBuildByName(&set, "BROKEN", &ORIGIN);
    const std::string said = err.take();
    EXPECT_NE(said.find("light: the light pack \"BROKEN\" at 0x"), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << c.what << ": " << said;
    // Compares the first float of the set with its last, so only the two ends of the 24 vectors
    // are looked at; the bit check that follows ties both to the pattern.
    EXPECT_EQ(set.v[0].x, set.v[23].w) << c.what << ": the set is not touched";
    u32 word;
    memcpy(&word, &set.v[0].x, 4);
    EXPECT_EQ(word, 0x11111111u) << c.what;
  }
}

TEST_F(Game2Light, APackEndingExactlyAtTheBlockEndIsWhole) {
  const std::string b = lxy_room_pack();
  void *pack = place(b, BLOCK_END - (u32)b.size());
  // BLOCK_END is a multiple of 16, so this holds just when the pack's size is one as well.
  ASSERT_EQ((uintptr_t)pack % 16, 0u);
  EXPECT_EQ(zglLightPackRegister(pack), 1);
  // Checked to the end of the last light's stream, short of the padding.
  EXPECT_LE(zglLightPackTable[0].bytes, (u32)b.size());
  // The recorded extent may stop short of the file's size by the final padding, which is under 16
  // bytes.
  EXPECT_GT(zglLightPackTable[0].bytes, (u32)b.size() - 16);
}

TEST_F(Game2Light, CurvesAreSampledInTicksInsideTheirFrames) {
  LxyLayout layout;
  std::vector<LxyLight> lights = lxy_room_lights();
  // Light 2 is the point light whose record is watched below. The channel after its intensity
  // belongs to the record's spare field.
  lights[2].ch[LXY_INTENSITY + 1].code = (LxyCode)9;  // no code of the format: the channel is left
  void *pack = place(lxy_pack("ROOM", lights, &layout));
  ASSERT_EQ(zglLightPackRegister(pack), 1);
  sLightRecord *point = (sLightRecord *)bytes_at(PACK_AT + layout.records + 2 * 80);
  // Set after registration and before the first evaluation, so the values can survive only if
  // evaluating does not write these two fields.
  point->spare = 7.5f;
  point->rotation.w = -2.0f;  // code 0 leaves it too
  const u32 curve = PACK_AT + layout.curves[0];
  struct Case {
    f32 time;
    s32 ticks;
    f32 red;
  } cases[] = {
      {-5, 0, 0},             // before the first frame: the first
      {30, 30 * 256, 0.45f},  // half way, flat tangents
      {30.5f, 30 * 256 + 128, 0.0f},
      {75, 75 * 256, 0.9f},
      {500, 90 * 256, 0.9f},  // past the last
  };
  for (const Case &c : cases) {
    // The time is clamped to the curve's frames and stored in the stream as 256 ticks a frame, 16
    // bytes into the curve: 30.5 gives 7,808, and 500 is held at frame 90, 23,040. The red listed
    // for 30.5 is a placeholder and is not compared.
    zglLightPackEvaluate(pack, c.time);
    s32 ticks;
    memcpy(&ticks, bytes_at(curve + 16), 4);
    EXPECT_EQ(ticks, c.ticks) << c.time;
    if (c.time != 30.5f) {
      EXPECT_NEAR(point->colour.x, c.red, 1e-6) << c.time;
    }
  }
  // The other channels: constants, zeros and ones as written.
  expect_vector_eq(point->position, {0, 2, 0, 1});
  EXPECT_EQ(point->colour.y, 0.5f);
  EXPECT_EQ(point->intensity, 1.0f);
  EXPECT_EQ(point->spare, 7.5f);
  EXPECT_EQ(point->rotation.w, -2.0f);

  // Evaluate-all reaches every registered pack; the stream moves past a curve.
  memset(bytes_at(PACK_AT + layout.records + 2 * 80), 0, 80);
  // The record was just cleared, so the 0.9 can only come from this call.
  zglLightPackEvaluateAll(60);
  EXPECT_EQ(point->colour.x, 0.9f);
  u8 *s = bytes_at(curve);
  // The stream pointer is passed by address and moved on: three 16-byte units precede the keys and
  // this curve has two, so it advances by 80 bytes to whatever follows.
  zglLightPackSampleCurve(&s, 0);
  EXPECT_EQ(s, bytes_at(curve + (3 + 2) * 16));
}

TEST_F(Game2Light, KeysHoldAtTheirEndsInterpolateAsHermiteAndStepOnTheMarkedBit) {
  const PxyKey keys[3] = {{0, 1, 0, 0}, {10, 3, 0.5f, 0}, {20, 2, 0, 0}};
  // Before the first key and after the last the end values hold, with no extrapolation. No keys
  // give 0, and a single key gives its value at any time.
  EXPECT_EQ(pxyInterpolateKeys(3, keys, -1, 0), 1.0f);
  EXPECT_EQ(pxyInterpolateKeys(3, keys, 25, 0), 2.0f);
  EXPECT_EQ(pxyInterpolateKeys(0, keys, 5, 0), 0.0f);
  EXPECT_EQ(pxyInterpolateKeys(1, keys, 5, 0), 1.0f);
  // u = 0.5: 1 + (-2)(0.25)(1 - 3) + 5 (-0.5)(0.5 x 0.5 + (-0.5) x 0) = 1.375.
  EXPECT_FLOAT_EQ(pxyInterpolateKeys(3, keys, 5, 0), 1.375f);
  PxyKey stepped[2] = {{0, 1, 0, 0}, {10, 3, 0, 0}};
  u32 bits;
  memcpy(&bits, &stepped[0].value, 4);
  // The lowest bit of the key's value is the mark: 1.0, 0x3F800000, becomes 0x3F800001, a change
  // too small to matter as a number. It is set through an integer copy because the float's bits
  // are meant.
  bits |= 1;
  memcpy(&stepped[0].value, &bits, 4);
  // The mark alone does not make a step. With 0.2 as the last argument the first key's value is
  // held, while with 0.1 the same keys are interpolated, to about 2 at the middle.
  EXPECT_EQ(pxyInterpolateKeys(2, stepped, 5, 0.2f), stepped[0].value);
  EXPECT_NE(pxyInterpolateKeys(2, stepped, 5, 0.1f), stepped[0].value);
}

TEST_F(Game2Light, PointLightColourFallsOffBetweenItsRadii) {
  ZglVector c;
  // Size x is the inner radius and y the outer. With both at 2 the width of the falloff is zero,
  // so dividing by it must be avoided.
  const sLightRecord same = record(3, {0, 0, 0}, {2, 2, 0}, {0.8f, 0.4f, 0.2f, 1});
  const ZglVector p1 = {1.5f, 0, 0, 1};
  ASSERT_EQ(zglLightPointColor(&c, &same, &p1), 1) << "inner = outer: inside, undivided";
  expect_vector_eq(c, {0.8f, 0.4f, 0.2f, 1});
  const sLightRecord soft = record(3, {0, 0, 0}, {1, 3, 0}, {0.8f, 0.4f, 0.2f, 1});
  const ZglVector p2 = {0, 2, 0, 1}, p3 = {0, 0, 3, 1};
  // Distance 2 between radii 1 and 3 gives (3 - 2) / (3 - 1) = 0.5, and the factor scales w along
  // with the colour.
  ASSERT_EQ(zglLightPointColor(&c, &soft, &p2), 1);
  expect_vector_near(c, {0.4f, 0.2f, 0.1f, 0.5f}, 1e-6);
  EXPECT_EQ(zglLightPointColor(&c, &soft, &p3), 0) << "at the outer radius: outside";
}

TEST_F(Game2Light, BoxLightHasASoftEdgeAndReachesAlongItsNegativeZ) {
  const sLightRecord box = record(4, {0, 0, 0}, {2, 2, 2}, {0.8f, 0.6f, 0.4f, 1});
  ZglVector c, d;
  // The box is 2 to each side of its axis: x = 1.5 is in the soft edge and gets half the colour,
  // 2.5 is outside. Depth does not weaken the light, as z = -50 still gets all of it, but z = 1
  // lies behind it.
  const ZglVector half_in = {1.5f, 0, -1, 1}, deep = {0, 0, -50, 1}, above = {0, 0, 1, 1}, beside = {2.5f, 0, -1, 1};
  ASSERT_EQ(zglLightBoxColor(&c, &d, &box, &half_in), 1);
  expect_vector_near(c, {0.4f, 0.3f, 0.2f, 0.5f}, 1e-6);
  expect_vector_near(d, {0, 0, 1, 0}, 1e-6);
  ASSERT_EQ(zglLightBoxColor(&c, &d, &box, &deep), 1);
  expect_vector_near(c, {0.8f, 0.6f, 0.4f, 1}, 1e-6);
  EXPECT_EQ(zglLightBoxColor(&c, &d, &box, &above), 0);
  EXPECT_EQ(zglLightBoxColor(&c, &d, &box, &beside), 0);
  // Moved and turned, it carries its direction.
  const sLightRecord turned = record(4, {5, 0, 0}, {2, 2, 2}, {1, 1, 1, 1}, {0, 1.5707964f, 0});
  const ZglVector ahead = {3, 0, 0, 1};  // its local -Z, turned onto -X
  ASSERT_EQ(zglLightBoxColor(&c, &d, &turned, &ahead), 1);
  // Only the axis is checked and not its sign, so either direction along X passes.
  EXPECT_NEAR(std::fabs(d.x), 1, 1e-6);
  EXPECT_NEAR(d.z, 0, 1e-6);
  // The same record moved (as an evaluation moves it) lights from its new place.
  sLightRecord moving = box;
  // Lighting once from the old place comes first on purpose: anything the function derives from
  // the record and keeps must not outlive a change of position or size. After the move the point
  // is 10 off the axis, outside a size of 2 but inside one of 20.
  ASSERT_EQ(zglLightBoxColor(&c, &d, &moving, &deep), 1);
  moving.position.x = 10;
  EXPECT_EQ(zglLightBoxColor(&c, &d, &moving, &deep), 0);
  const ZglVector deep_there = {10, 0, -50, 1};
  EXPECT_EQ(zglLightBoxColor(&c, &d, &moving, &deep_there), 1);
  moving.size.x = 20;
  EXPECT_EQ(zglLightBoxColor(&c, &d, &moving, &deep), 1) << "and with its new size";
}

TEST_F(Game2Light, SpotLightFadesInItsFalloffAndPointsBackAtTheLight) {
  // Pointing down from (0, 5, 0): its axis (0, 0, -1) turned a quarter about X.
  sLightRecord spot = record(6, {0, 5, 0}, {0, 0, 0}, {1, 1, 1, 1}, {-1.5707964f, 0, 0});
  // The cone is the full angle and the falloff is negative, running inwards from the edge: full
  // light up to 0.5 - 0.2 = 0.3 radians, then fading to nothing at 0.5.
  spot.cone = 1.0f;  // half angle 0.5
  spot.falloff = -0.2f;
  ZglVector c, d;
  const ZglVector below = {0, 0, 0, 1};
  ASSERT_EQ(zglLightSpotColor(&c, &d, &spot, &below), 1);
  expect_vector_near(c, {1, 1, 1, 1}, 1e-5);
  expect_vector_near(d, {0, 1, 0, 0}, 1e-5);
  const f32 a = 0.45f;  // in the falloff: (0.5 - 0.45) / 0.2
  // The light hangs 5 above the plane y = 0, so a point 5 tan(a) to the side is seen at the angle
  // a from the axis.
  const ZglVector edge = {5 * std::tan(a), 0, 0, 1};
  ASSERT_EQ(zglLightSpotColor(&c, &d, &spot, &edge), 1);
  EXPECT_NEAR(c.x, 0.25f, 1e-4);
  const ZglVector outside = {5 * std::tan(0.55f), 0, 0, 1};
  EXPECT_EQ(zglLightSpotColor(&c, &d, &spot, &outside), 0);
}

TEST_F(Game2Light, CylinderLightCoversItsSideAndCaps) {
  const sLightRecord cyl = record(7, {0, 0, 0}, {1, 2, 3}, {1, 0.5f, 0.25f, 1});  // r 1, R 2, half-height 3
  ZglVector c, d;
  // The cap point is half a unit above the half-height of 3 and is still lit, so the reach goes
  // past the ends. The directions point from the lit point back towards the cylinder: -X for the
  // one beside the axis, -Y for the one above.
  const ZglVector near_axis = {0.5f, 1, 0, 1}, mid = {1.5f, 0, 0, 1}, out = {2.5f, 0, 0, 1}, cap = {0, 3.5f, 0, 1};
  ASSERT_EQ(zglLightCylinderColor(&c, &d, &cyl, &near_axis), 1);
  expect_vector_near(c, {1, 0.5f, 0.25f, 1}, 1e-6);
  expect_vector_near(d, {-1, 0, 0, 0}, 1e-6);
  ASSERT_EQ(zglLightCylinderColor(&c, &d, &cyl, &mid), 1);
  EXPECT_NEAR(c.x, 0.5f, 1e-5);  // half way from r to R
  EXPECT_EQ(zglLightCylinderColor(&c, &d, &cyl, &out), 0);
  ASSERT_EQ(zglLightCylinderColor(&c, &d, &cyl, &cap), 1);
  expect_vector_near(d, {0, -1, 0, 0}, 1e-5);
}

TEST_F(Game2Light, SlotsKeepTheSixBrightestAndAStrictlyBrighterOneReplacesTheWeakest) {
  sLightSlots slots = {};
  const ZglVector grey = {0.5f, 0.5f, 0.5f, 1}, up = {0, 2, 0, 0}, none = {0, 0, 0, 0};
  // The seventh is as bright as the others and so must be dropped. Its zero direction gives it
  // away if it were kept, since that is stored as (0, 0, 1) and not as up.
  for (int i = 0; i < 7; ++i) zglLightSlotsInsert(&slots, &grey, i == 6 ? &none : &up);
  for (int i = 0; i < 6; ++i) {
    // The w of a stored colour is its brightness, the largest of its three components, and
    // replaces the 1 passed in. Directions are stored at unit length.
    expect_vector_eq(slots.colour[i], {0.5f, 0.5f, 0.5f, 0.5f});
    expect_vector_eq(slots.direction[i], {0, 1, 0, 0});
  }
  const ZglVector bright = {0.2f, 0.9f, 0.1f, 1};
  zglLightSlotsInsert(&slots, &bright, &none);
  expect_vector_eq(slots.colour[0], {0.2f, 0.9f, 0.1f, 0.9f});
  expect_vector_eq(slots.direction[0], {0, 0, 1, 0});  // a zero direction
  // Slot 0 now holds 0.9, so the weakest is the first of the five left at 0.5.
  EXPECT_EQ(slots.weakest, 1);
}

// Takes a pack all the way to a light set. Evaluation has to come before the build, which reads
// the records the channels are written to. EXPECT is used because ASSERT needs a function
// returning void.
sLightSet build(const std::vector<LxyLight> &lights, const ZglVector &point, f32 time = 0) {
  void *pack = place(lxy_pack("SET", lights));
  EXPECT_EQ(zglLightPackRegister(pack), 1);
  zglLightPackEvaluate(pack, time);
  sLightSet set;
  memset(&set, 0x22, sizeof set);
  zglLightPackBuildLightSet(pack, &set, &point);
  return set;
}

TEST_F(Game2Light, BuildFillsAmbientParallelPointAndSpecialLights) {
  std::vector<LxyLight> lights = {
      light(1, {0, 0, 0}, {0, 0, 0}, {0.1f, 0.2f, 0.3f, 1}),
      light(3, {0, 1, 0}, {2, 2, 0}, {0.5f, 0.5f, 0.5f, 1}),  // adds to both ambients
      light(8, {0, 0, 0}, {0, 0, 0}, {0.3f, 0.3f, 0.3f, 1}),  // along (0, 0, 1)
      light(9, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.6f, 0.7f, 1}),
      light(11, {0, 0, 4}, {0, 0, 0}, {0, 0, 0, 0}),
      light(17, {0, 0, 0}, {0, 0, 0}, {9, 9, 9, 9}),  // no kind of the first pass
      light(19, {1, 2, 3}, {0, 0, 0}, {0.01f, 0.02f, 0.03f, 0}),
      light(20, {0, 5, 0}, {0, 10, 0}, {0.8f, 0.8f, 0.8f, 1}),  // from above, brighter
      light(99, {0, 0, 0}, {0, 0, 0}, {9, 9, 9, 9}),
  };
  // Doubles the ambient light. Its (0.2, 0.4, 0.6, 2) and the point light's full (0.5, 0.5, 0.5,
  // 1), at distance 1 inside the inner radius 2, add up to the (0.7, 0.9, 1.1, 3) expected below.
  lights[0].ch[LXY_INTENSITY].code = LxyCode::Constant;
  lights[0].ch[LXY_INTENSITY].value = 2;
  const sLightSet s = build(lights, ORIGIN);
  expect_vector_near(s.v[LIGHT_SET_AMBIENT1], {0.7f, 0.9f, 1.1f, 3}, 1e-6);
  expect_vector_eq(s.v[LIGHT_SET_AMBIENT2], s.v[LIGHT_SET_AMBIENT1]);
  // Slot 0 the directional, slot 1 the point light from above (0.8 x 0.5).
  expect_vector_near(s.v[0], {0, 0, 1, 0}, 1e-6);
  // Directions start at vector 0 and their colours at vector 7. The brightness kept in w while
  // ranking does not reach the set, where w is 0.
  expect_vector_near(s.v[7], {0.3f, 0.3f, 0.3f, 0}, 1e-6);
  expect_vector_near(s.v[1], {0, 1, 0, 0}, 1e-6);
  expect_vector_near(s.v[8], {0.4f, 0.4f, 0.4f, 0}, 1e-6);
  // Unused parallel slots are written as zero, unlike the point slots further down.
  expect_vector_eq(s.v[2], {0, 0, 0, 0});
  expect_vector_eq(s.v[12], {0, 0, 0, 0});
  expect_vector_near(s.v[LIGHT_SET_SPECIAL], {0, 0, 1, 1}, 1e-6);
  expect_vector_eq(s.v[16], {0, 0, 0, 0});
  expect_vector_eq(s.v[LIGHT_SET_POINT_POS], {1, 2, 3, 1});
  // The point light's colour is scaled by 128, so 0.01 becomes 1.28, while its position is copied
  // with w = 1.
  expect_vector_near(s.v[LIGHT_SET_POINT_COLOUR], {1.28f, 2.56f, 3.84f, 0}, 1e-5);
  u32 word;
  memcpy(&word, &s.v[LIGHT_SET_POINT_POS + 1], 4);
  EXPECT_EQ(word, 0x22222222u) << "unused point slots keep what they held";
  ASSERT_NE(zglLightPackCacheGet(), nullptr);
  // The light of kind 9 adds nothing to the set's ambients; its colour goes to the cache and to
  // pxyGlobalColor.
  expect_vector_eq(*zglLightPackCacheGet(), {0.5f, 0.6f, 0.7f, 1});
  expect_vector_eq(pxyGlobalColor, {0.5f, 0.6f, 0.7f, 1});
  zglLightPackCacheInvalidate();
  EXPECT_EQ(zglLightPackCacheGet(), nullptr);
}

TEST_F(Game2Light, TheFirstPassStopsAtTheFirstLightOfTheSecond) {
  // The order in the pack decides: the kind 19 light ends the first pass, so the kind 3 light
  // after it is not added, though it would reach the origin.
  const sLightSet s = build({light(19, {1, 1, 1}, {0, 0, 0}, {1, 1, 1, 1}),
                             light(3, {0, 0, 0}, {5, 5, 0}, {0.5f, 0.5f, 0.5f, 1})},
                            ORIGIN);
  expect_vector_eq(s.v[LIGHT_SET_AMBIENT1], {0, 0, 0, 0});
  expect_vector_eq(s.v[LIGHT_SET_POINT_POS], {1, 1, 1, 1});
}

TEST_F(Game2Light, ByNameUsesTheFirstMatchWithinThe32ByteFieldAndLeavesTheSetOtherwise) {
  std::string a = lxy_pack("HALL", {light(1, {0, 0, 0}, {0, 0, 0}, {0.25f, 0.25f, 0.25f, 1})});
  std::string b = lxy_pack("HALL", {light(1, {0, 0, 0}, {0, 0, 0}, {0.75f, 0.75f, 0.75f, 1})});
  // A name filling its whole field, unterminated.
  std::string c = lxy_pack("", {light(1, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1})});
  memset(&c[16], 'N', 32);
  // The name field runs from byte 16 to 47. With no zero in it, a comparison that does not stop at
  // 32 bytes would go on into the count.
  c[48] = 1;  // the count right after it
  ASSERT_EQ(zglLightPackRegister(place(a)), 1);
  ASSERT_EQ(zglLightPackRegister(place(b, PACK_AT + 0x1000)), 1);
  ASSERT_EQ(zglLightPackRegister(place(c, PACK_AT + 0x2000)), 1);
  zglLightPackEvaluateAll(0);
  sLightSet s;
  zglLightPackBuildByName(&s, "HALL", &ORIGIN);
  // Both packs called HALL are registered; 0.25 shows that the earlier entry wins.
  EXPECT_EQ(s.v[LIGHT_SET_AMBIENT1].x, 0.25f);
  zglLightPackBuildByName(&s, std::string(32, 'N').c_str(), &ORIGIN);
  EXPECT_EQ(s.v[LIGHT_SET_AMBIENT1].x, 0.5f);
  zglLightPackBuildByName(&s, (std::string(32, 'N') + "LONGER").c_str(), &ORIGIN);
  EXPECT_EQ(s.v[LIGHT_SET_AMBIENT1].x, 0.5f) << "only the field's 32 bytes count";
  memset(&s, 0x44, sizeof s);
  // The flag is cleared even when no pack has the name, so a failed lookup still has this effect.
  zglLightColorScaleValid = 1;
  zglLightPackBuildByName(&s, "NONE", &ORIGIN);
  u32 word;
  memcpy(&word, &s.v[13], 4);
  EXPECT_EQ(word, 0x44444444u) << "no match: untouched";
  EXPECT_EQ(zglLightColorScaleValid, 0);
}

TEST_F(Game2Light, DefaultLightsAreBuiltOnceAndClearKeepsThePointLights) {
  sLightSet s;
  memset(&s, 0x66, sizeof s);
  zglLightColorScaleValid = 1;
  zglLightSetDefault(&s);
  EXPECT_EQ(zglLightColorScaleValid, 0);
  expect_vector_eq(s.v[7], {0.8f, 0.8f, 0.8f, 0});
  expect_vector_eq(s.v[8], {0.5f, 0.5f, 0.5f, 0});
  expect_vector_eq(s.v[13], {0.25f, 0.25f, 0.25f, 0});
  expect_vector_eq(s.v[14], {0.25f, 0.25f, 0.25f, 0});
  expect_vector_eq(s.v[10], {0, 0, 0, 0});
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(s.v[i].x * s.v[i].x + s.v[i].y * s.v[i].y + s.v[i].z * s.v[i].z, 1, 1e-5) << i;
  // (pi / 2, 0): (0, 0, 1) turned a quarter about X.
  expect_vector_near(s.v[3], {0, -1, 0, 1}, 1e-6);
  expect_vector_eq(s.v[4], s.v[3]);
  for (int i = 18; i < 24; ++i) expect_vector_eq(s.v[i], {0, 0, 0, 0});
  sLightSet again;
  // The second set is not initialised, so equal bytes mean that both calls write all 24 vectors
  // and give the same result.
  zglStudioLightReset(&again);
  EXPECT_EQ(memcmp(&s, &again, sizeof s), 0);

  memset(&s, 0x66, sizeof s);
  zglLightSetClear(&s);
  // Vectors 0 to 17 are zeroed; the point lights from 18 on keep the pattern.
  for (int i = 0; i < 18; ++i) expect_vector_eq(s.v[i], {0, 0, 0, 0});
  u32 word;
  memcpy(&word, &s.v[18], 4);
  EXPECT_EQ(word, 0x66666666u);
}

TEST_F(Game2Light, VectorAndMatrixUtilities) {
  const ZglVector a = {1, 2, 3, 4}, b = {0.5f, 4, -1, 10};
  ZglVector d;
  // Spoils VF0 on purpose: the routines put (0, 0, 0, 1) back, which is checked after the three
  // calls.
  pc_vu0.vf[0][0] = 7;
  // The plain subtraction covers w, 4 - 10 = -6, while the XYZ forms take w from the first
  // operand.
  expect_vector_eq(*zglVectorSub(&d, &a, &b), {0.5f, -2, 4, -6});
  expect_vector_eq(*zglVectorAddXYZ(&d, &a, &b), {1.5f, 6, 2, 4});
  expect_vector_eq(*zglVectorSubXYZ_001AF3F0(&d, &a, &b), {0.5f, -2, 4, 4});
  EXPECT_EQ(pc_vu0.vf[0][0], 0.0f);
  EXPECT_EQ(pc_vu0.vf[0][3], 1.0f);
  expect_vector_eq(*zglVectorCopy(&d, &a), a);
  expect_vector_eq(*zglVectorZero(&d), {0, 0, 0, 0});

  ZglMatrix m = numbered_matrix();
  // Despite its name this transposes, and source and destination are the same matrix, so the
  // elements must be read before they are overwritten.
  zglMatrixReverseInPlace(&m, &m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], (f32)(10 * c + r));
  // The lengths 2, 3 and 4 differ to show that the axes are normalised; they are negated as well.
  const ZglVector x = {2, 0, 0, 0}, y = {0, 0, 3, 0}, z = {0, -4, 0, 0};
  zglMatrixFromAxes(&m, &x, &y, &z);
  // Rows (-1, 0, 0), (0, 0, -1), (0, 1, 0), transposed.
  expect_matrix_eq(m, matrix_of({{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}));

  StderrCapture err;
  zglVu1ReadFloatRegisters();
  const std::string said = err.take();
  // One line is expected for each of the 32 float registers, and VI01 is left at 0x400.
  EXPECT_EQ(times_said(said, "untranslated inline asm reached: src/main/zgl_matrix_axes:23"), 32u) << said;
  EXPECT_EQ(pc_vu0.ctrl[1], 1024u);
}

}  // namespace
