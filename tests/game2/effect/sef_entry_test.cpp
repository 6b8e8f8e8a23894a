// Effect entries: the actors effects refer to, their joints and flags, the
// stepped request's frames, point codes, random ranges and effect light rows.
#include "game2/effect/sef_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_light.h"
#include "game2/effect/sef_random.h"
#include "game2/effect/sef_start.h"
#include "game2/effect/sef_track.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

// Places inside the console memory windows where SetUp() writes the skeleton and point files that
// the actors share.
constexpr u32 HRC_AT = 0x01400000, POINTS_AT = 0x01410000;
// Enough for the 25 actors of the full-table test, which needs one more than the table's 24
// entries.
constexpr s32 POOL = 26;

alignas(16) u8 pool_buffer[POOL * (sizeof(ZorvActor) + sizeof(void *)) + 64];
// Node matrices shared by all actors. SetUp() makes each an identity, so a joint's world position
// depends only on its own point and the actor's matrix.
alignas(16) f32 globals[8][4][4];

// The translation sits in the fourth row, so points multiply as row vectors. Later checks read
// m[3][x] for positions.
ZglMatrix moved(f32 x, f32 y, f32 z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

// Sets up an actor pool, empty effect tables and one set of joint points. Tests place actors with
// actor(), tie them to scheduler records with record() and collect them with step(), or register
// them directly.
struct EffectEntries : testing::Test {
  void SetUp() override {
    // The windows must be mapped before the file bytes are written through bytes_at().
    ASSERT_TRUE(zt::console_windows());
    ZorvActorPoolInit(pool_buffer, POOL);
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    memset(&sefEntryTable, 0, sizeof sefEntryTable);
    memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
    memset(&sefRequestBuffer, 0, sizeof sefRequestBuffer);
    sefCurrentRecord = nullptr;
    sefVectorMode = 0;
    sefPointMotionFlag = 0;
    _sefBattleMode = 0;
    sefGateOwnerZeroFlag = 0;
    for (auto &g : globals) g[0][0] = g[1][1] = g[2][2] = g[3][3] = 1.0f;
    zt::ZhrDesc d;
    memcpy(zt::bytes_at(HRC_AT), zt::zhr_file(d).data(), zt::zhr_file(d).size());
    // Joint j at (j, 2, 0) of node 0, joint 0 at (0, 3, 0); joint 5 at the origin.
    std::vector<zt::EpfPoint> points;
    // The points are spread so that a result identifies its joint: x is the joint number. Joint 0
    // is higher, for the scale check, and joint 5 lies at the origin, which is treated as a
    // special case.
    for (u32 j = 0; j < 32; ++j) {
      zt::EpfPoint p;
      p.id = j;
      p.pos[0] = (float)j, p.pos[1] = j == 0 ? 3.0f : 2.0f;
      if (j == 5) p.pos[0] = p.pos[1] = 0.0f;
      points.push_back(p);
    }
    const std::string epf = zt::epf_file(1.1f, points);
    memcpy(zt::bytes_at(POINTS_AT), epf.data(), epf.size());
  }

  // Places pool actor `i` at `world`. With joints, joint 2 of an actor moved to x = 10 lies at
  // (12, 2, 0); with `joints` false it gets no skeleton or points.
  ZorvActor *actor(s32 i, const ZglMatrix &world, bool joints = true) {
    ZorvActor *a = ZorvActorPoolGet(i);
    memcpy(a->drawMatrix, &world, sizeof world);
    if (joints) {
      tiMRPackageSetHrcData(&a->motionPack, zt::bytes_at(HRC_AT));
      tiMRPackageSetGlobalMat(&a->motionPack, globals);
      tiMRPackageSetEntryTableC(&a->motionPack, zt::bytes_at(POINTS_AT));
    }
    return a;
  }

  // The rebuild collects the actors first, then the transforms fill in their points; in the other
  // order new entries would have none.
  void step() {
    sefRebuildEntryTable();
    sefUpdateEntryTransforms();
  }
};

// Ties the objects to record `i`. The table is static because the record keeps the pointer after
// the call returns.
EffectScheduler &record(s32 i, void *owner, void *second, void *attachment, void *w3 = nullptr) {
  EffectScheduler &r = pcSefScheduler[i];
  static const u8 table[16] = {};
  r.table = table;
  r.owner = owner, r.secondActor = second, r.attachment = attachment, r.model = w3;
  return r;
}

TEST_F(EffectEntries, PointCodesResolveAgainstTheRequestsObjectsAndJoints) {
  ZorvActor *owner = actor(0, moved(10, 0, 0));
  ZorvActor *second = actor(1, moved(0, 0, 0));
  ZorvActor *word3 = actor(2, moved(0, 0, 100));
  record(0, owner, second, second, word3);
  step();
  // Three entries, not four: the second actor is also the attachment and is entered once.
  ASSERT_EQ(sefEntryTable.count, 3);
  sefLoadRequestBuffer(owner, second, second, word3, nullptr, nullptr, nullptr, 0);
  sefEntryTable.groupCentre = {4, 5, 6, 1};
  // A base code names an object's matrix, and base + 1 + j names its joint j. The owner's base is
  // 64, so 67 is its joint 2; 262 is joint 5 from base 256, and 297 is joint 40, beyond the 32
  // joints that exist.
  static const struct {
    const char *what;
    s32 code;
    ZglVector offset;
    ZglVector want;
    bool logs;
  } cases[] = {
      {"owner matrix", 64, {0, 0, 0, 1}, {10, 0, 0, 1}, false},
      {"owner matrix and offset", 64, {1, 0, 0, 1}, {11, 0, 0, 1}, false},
      {"97 reads as the owner", 97, {0, 0, 0, 1}, {10, 0, 0, 1}, false},
      {"owner joint 2", 67, {0, 0, 0, 1}, {12, 2, 0, 1}, false},
      {"owner joint 2 and offset", 67, {0, 1, 0, 1}, {12, 3, 0, 1}, false},
      {"word 4 joint 2 without word 4: word 3's", 2051, {0, 0, 0, 1}, {2, 2, 100, 1}, false},
      {"word 3 joint 2", 1027, {0, 0, 0, 1}, {2, 2, 100, 1}, false},
      {"a joint at the origin lies far below", 262, {0, 0, 0, 1}, {0, SEF_ZERO_JOINT_Y, 0, 1}, false},
      {"word 5 is none: origin plus offset", 4098, {1, 0, 0, 1}, {1, 0, 0, 1}, false},
      {"joint 40 of the second actor: none", 297, {0, 2, 0, 1}, {0, 2, 0, 1}, true},
      {"a world position", 5, {3, 4, 5, 1}, {3, 4, 5, 1}, false},
      {"above 8,191: the origin", 9000, {3, 4, 5, 1}, {0, 0, 0, 1}, false},
      {"the group centre", 32, {0, 0, 0, 1}, {4, 5, 6, 1}, false},
      {"attachment on the ground", 162, {0, 0, 0, 1}, {0, 0, 0, 1}, false},
  };
  for (const auto &c : cases) {
    // A fresh capture for each case ties the "has no point" message to the code that caused it.
    zt::StderrCapture cap;
    ZglVector out;
    sefGetPosition(&out, &c.offset, c.code);
    const std::string err = cap.take();
    EXPECT_FLOAT_EQ(out.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(out.y, c.want.y) << c.what;
    EXPECT_FLOAT_EQ(out.z, c.want.z) << c.what;
    EXPECT_EQ(out.w, 1.0f) << c.what;
    EXPECT_EQ(err.find("has no point") != std::string::npos, c.logs) << c.what << err;
  }
  // Local joint points in vector mode, plus the offset.
  sefVectorMode = 1;
  ZglVector out;
  const ZglVector up = {0, 1, 0, 1};
  // Gives joint 2's own point (2, 2, 0) plus the offset, without the owner's x of 10 that the same
  // code added above.
  sefGetPosition(&out, &up, 67);
  EXPECT_FLOAT_EQ(out.x, 2.0f);
  EXPECT_FLOAT_EQ(out.y, 3.0f);
  // Scale: half joint 0's height; the part matrix of word 4 falls back too.
  EXPECT_FLOAT_EQ(sefGetEntryScale(owner), 1.5f);
  ZglMatrix m;
  // Word 4 is not set, so the matrix comes from word 3's actor at z = 100.
  sefGetPartMatrix(&m, 2051);
  EXPECT_FLOAT_EQ(m.m[3][2], 100.0f);
}

TEST_F(EffectEntries, TheTableHoldsTwentyFourActorsFlagsAndPresentJoints) {
  std::vector<ZorvActor *> actors;
  // Actor i stands at x = i, so an x value shows whose point was read. Actor 3 has no joints.
  for (s32 i = 0; i < 25; ++i) actors.push_back(actor(i, moved((f32)i, 0, 0), i != 3));
  for (s32 i = 0; i < 24; ++i) EXPECT_EQ(sefRegisterEntry(actors[i], SEF_ENTRY_ACTOR), i);
  EXPECT_EQ(sefRegisterEntry(actors[5], SEF_ENTRY_ACTOR), 5);  // found, not added
  // The result for a full table is the entry count, one past the last valid index, so a caller
  // must check it before using it as an index.
  EXPECT_EQ(sefRegisterEntry(actors[24], SEF_ENTRY_ACTOR), SEF_ENTRIES);
  EXPECT_EQ(sefFindEntryById(actors[24]), nullptr);
  sefUpdateEntryTransforms();

  // Null and unregistered actors both read as flags 8. Bit 0 is not in it, so such an actor never
  // counts as hit.
  EXPECT_EQ(sefGetEntryFlags(nullptr), 8u);
  EXPECT_EQ(sefGetEntryFlags(actors[24]), 8u);
  sefOrEntryFlags(actors[2], 0x3);
  sefOrEntryFlags(actors[24], 0x3);  // nothing to change
  EXPECT_EQ(sefGetEntryFlags(actors[2]), 3u);
  EXPECT_EQ(sefIsHitActor(actors[2]), 1);
  EXPECT_EQ(sefEntryHasFlag2(actors[2]), 1);
  sefClearEntryFlags(actors[2], 0x1);
  EXPECT_EQ(sefIsHitActor(actors[2]), 0);
  EXPECT_EQ(sefIsHitActor(nullptr), 0);  // 8 has no bit 0

  // A 25th actor's points are the origin plus the offset.
  sefLoadRequestBuffer(actors[24], nullptr, actors[1], nullptr, nullptr, nullptr, nullptr, 0);
  ZglVector out;
  const ZglVector off = {1, 2, 3, 1};
  sefGetPosition(&out, &off, 66);
  EXPECT_FLOAT_EQ(out.x, 1.0f);
  EXPECT_FLOAT_EQ(out.z, 3.0f);
  // Asking for a joint of an actor without joints marks it asked, absent.
  sefLoadRequestBuffer(actors[0], nullptr, actors[3], nullptr, nullptr, nullptr, nullptr, 0);
  // The last argument picks the object: 0 is the attachment, actor 3, which has no joints, and 1
  // is the owner, actor 0, whose joint 7 is at x = 7.
  EXPECT_EQ(sefGetKindSlotVector(&out, nullptr, 7, 0), 0);
  EXPECT_EQ(sefFindEntryById(actors[3])->present[7], SEF_JOINT_ASKED);
  EXPECT_EQ(sefGetKindSlotVector(&out, nullptr, 7, 1), 1);
  EXPECT_FLOAT_EQ(out.x, 7.0f);
  EXPECT_EQ(sefGetKindSlotVector(&out, nullptr, 32, 1), 0);  // joints 0-31 only
  // Actor 4 stands at x = 4 and joint 6 adds 6, which makes 10.
  EXPECT_EQ(sefCopyRecordSlotVector(&out, actors[4], 6), 1);
  EXPECT_FLOAT_EQ(out.x, 10.0f);
  EXPECT_EQ(sefGetLinkedFlag(7), 1);
  // A word slot without entry gives the identity, an actor slot nothing.
  ZglMatrix m = moved(9, 9, 9);
  sefGetKindMatrix(&m, nullptr, 1, 3);
  EXPECT_EQ(m.m[3][0], 0.0f);
  // Reset to 9 so that an untouched matrix can be told from one overwritten with the identity.
  m = moved(9, 9, 9);
  sefGetKindMatrix(&m, nullptr, 1, 5);
  EXPECT_EQ(m.m[3][0], 9.0f);

  // The step's rebuild: used records' objects, marked owners skipped.
  record(0, actors[7], nullptr, actors[8]);
  // The marked flag says that the owner is no actor, so the rebuild must leave actor 9 out.
  record(1, actors[9], nullptr, nullptr).flags = SEF_FLAG_MARKED_OWNER;
  step();
  EXPECT_EQ(sefEntryTable.count, 2);
  EXPECT_EQ(sefFindEntryById(actors[8])->kind, SEF_ENTRY_ATTACHMENT);
  EXPECT_EQ(sefFindEntryById(actors[9]), nullptr);
  // The flags set on actor 2 went with its entry: no record refers to it, so it reads as
  // unregistered again.
  EXPECT_EQ(sefGetEntryFlags(actors[2]), 8u);
}

// The owner here is a map object without an entry. Its state decides whether a matrix is used at
// all, and a named matrix takes precedence over its own.
TEST_F(EffectEntries, AMarkedOwnersMatrixComesFromTheMapObject) {
  static UwamonoRecord object;
  memset(&object, 0, sizeof object);
  object.matrix = moved(1, 2, 3);
  static ZglMatrix elsewhere = moved(7, 8, 9);
  static const struct {
    const char *what;
    u8 state;
    ZglMatrix *source;
    f32 wantY;
  } cases[] = {
      {"inactive: far below", 0, nullptr, SEF_INACTIVE_OWNER_Y},
      {"active: its own matrix", 6, nullptr, 2.0f},
      {"active: the matrix it names", 6, &elsewhere, 8.0f},
  };
  for (const auto &c : cases) {
    object.state = c.state;
    object.matrixSource = c.source;
    // The final 1 marks the owner as a map object; the other tests pass 0 for actors.
    sefLoadRequestBuffer(&object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
    ZglVector out;
    sefGetPosition(&out, nullptr, 64);
    EXPECT_FLOAT_EQ(out.y, c.wantY) << c.what;
    // The entry stays null, so the position must have come from the object itself.
    EXPECT_EQ(sefRequestFrames.entries[SEF_SLOT_OWNER], nullptr) << c.what;
  }
}

TEST_F(EffectEntries, RangesDrawFromTheNoiseTableAndTheGenerator) {
  sefNoiseInit();
  static const struct {
    const char *what;
    s32 type;
    ZglVector range;
    bool origin;
  } zero[] = {
      {"sphere of radius 0", 1, {0, 5, 5, 1}, true},
      {"random sphere of radius 0", 0, {0, 5, 5, 1}, true},
      {"unknown type", 9, {3, 3, 3, 1}, true},
  };
  for (const auto &c : zero) {
    // Filled with 9 so that a component the call failed to write would show.
    ZglVector out = {9, 9, 9, 9};
    sefGetOfsRange(&out, &c.range, c.type);
    EXPECT_EQ(out.x, 0.0f) << c.what;
    EXPECT_EQ(out.y, 0.0f) << c.what;
    EXPECT_EQ(out.w, 1.0f) << c.what;
  }
  // Type 0, x 2: a radius of 2 x the generator's first number, along the
  // normalised noise vector at the cursor.
  sefRandSeed = SEF_RAND_SEED_START;
  // With the seed and the cursor both reset, the next draw uses the generator's first number and
  // the first three noise values, which the expected vector is built from.
  sefNoiseTable.cursor = 0;
  const f32 *n = sefNoiseTable.values;
  const f32 len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The radius is 0.9029541015625 x 2 = 1.805908203125.
  const f32 r = 0.9029541015625f * 2.0f;
  const ZglVector range = {2, 0, 0, 1};
  ZglVector out;
  sefGetOfsRange(&out, &range, 0);
  EXPECT_FLOAT_EQ(out.x, n[0] / len * r);
  EXPECT_FLOAT_EQ(out.y, n[1] / len * r);
  EXPECT_FLOAT_EQ(out.z, n[2] / len * r);
  // Started at the opposite ends of the range, so that the first draw replaces both.
  f32 least = 2, most = 0;
  for (int i = 0; i < 200; ++i) {
    sefGetOfsRange(&out, &range, 0);
    const f32 d = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    least = std::min(least, d), most = std::max(most, d);
  }
  EXPECT_LE(most, 2.0f + 1e-5f);
  EXPECT_LT(least, 0.5f);  // radii spread over 0-2
  EXPECT_GT(most, 1.5f);
  // Boxes: centred, from the ground up, from the ground down.
  const ZglVector box = {4, 2, 6, 1};
  for (int i = 0; i < 50; ++i) {
    // The box gives full extents. Type 2 centres it, so y = 2 means -1 to 1, while types 4 and 3
    // put the whole height above or below the ground; z = 6 gives -3 to 3.
    sefGetOfsRange(&out, &box, 2);
    EXPECT_LE(std::fabs(out.y), 1.0f);
    sefGetOfsRange(&out, &box, 4);
    EXPECT_GE(out.y, 0.0f);
    EXPECT_LE(out.y, 2.0f);
    sefGetOfsRange(&out, &box, 3);
    EXPECT_LE(out.y, 0.0f);
    EXPECT_LE(std::fabs(out.z), 3.0f);
  }
  // A circle of radius 3 stood up about X by 90 degrees lies in y-x.
  const ZglVector ring = {3, 90, 0, 1};
  sefGetOfsRange(&out, &ring, 5);
  EXPECT_NEAR(out.z, 0.0f, 1e-5);
  EXPECT_NEAR(std::sqrt(out.x * out.x + out.y * out.y), 3.0f, 1e-5);
  // In type 6, x is the radius and y the height above the ground, so y runs from 0 to 2.
  const ZglVector disc = {3, 2, 0, 1};
  sefGetOfsRange(&out, &disc, 6);
  EXPECT_GE(out.y, 0.0f);
  EXPECT_LE(out.y, 2.0f);
}

// Light that reaches an actor is stored as rows in its entry. sefRefreshEntryRows() then copies
// three of them into the actor's light set and sets its draw bit.
TEST_F(EffectEntries, SixteenLightRowsAnEntryAndThreeReachTheActor) {
  _sefBattleMode = 1;
  ZorvActor *a = actor(0, moved(0, 0, 0));
  sefRegisterEntry(a, SEF_ENTRY_ACTOR);
  sefUpdateEntryTransforms();
  // Each vector holds its own index, so that a slot restored from the active set can be recognised
  // later.
  for (s32 k = 0; k < 24; ++k) sefActiveLightSet.v[k] = {(f32)k, 0, 0, 0};
  const ZglVector joint3 = sefFindEntryById(a)->worldPoint[3];
  ASSERT_FLOAT_EQ(joint3.x, 3.0f);
  const ZglVector colour = {128, 64, 0, 0};
  // Fifty units from joint 3 with a reach of 10, so no row may be taken.
  const ZglVector far = {joint3.x + 50, joint3.y, joint3.z, 1};
  sefAccumulateEntryInfluence(&far, &colour, 10);  // out of reach
  EXPECT_EQ(sefFindEntryById(a)->rowsUsed, 0);
  // Ten rows from other records' light, then seven from the record whose
  // owner the actor is: 16 rows in all, the 17th dropped.
  for (s32 i = 0; i < 17; ++i) {
    // The first ten rows have no current record and count as foreign. From the eleventh on, the
    // current record has this actor as its owner, which marks the rows as its own.
    sefCurrentRecord = i < 10 ? nullptr : &record(0, a, nullptr, nullptr);
    const ZglVector p = {joint3.x + 0.1f * (f32)i, joint3.y, joint3.z, 1};
    sefAccumulateEntryInfluence(&p, &colour, 10);
  }
  SefEntry &e = *sefFindEntryById(a);
  // All ten foreign rows and the first six of its own fit.
  EXPECT_EQ(e.rowsUsed, 16);
  EXPECT_FLOAT_EQ(e.lightColour[0].x, 1.0f);  // (100 - 0) / 100 / 128 x 128
  EXPECT_EQ(e.rowCounters[9], 0);
  EXPECT_EQ(e.rowCounters[10], 1);
  sefRefreshEntryRows();
  EXPECT_NE(a->drawFlags & ZORV_DRAW_LIGHT_SET, 0u);
  // Offsets go to slots 3-5 and colours to 10-12. Rows 10, 11 and 12 are chosen although 0 to 9
  // came first, because they belong to the actor's own record.
  for (s32 s = 0; s < 3; ++s) {
    EXPECT_FLOAT_EQ(a->lightSet.v[3 + s].x, e.lightOffset[10 + s].x) << s;  // the record's own rows first
    EXPECT_FLOAT_EQ(a->lightSet.v[10 + s].x, e.lightColour[10 + s].x) << s;
  }
  // Next step without rows: the slots back from the active set, the bit off.
  sefResetEntryFlags();
  sefRefreshEntryRows();
  EXPECT_EQ(a->drawFlags & ZORV_DRAW_LIGHT_SET, 0u);
  EXPECT_FLOAT_EQ(a->lightSet.v[4].x, 4.0f);
  EXPECT_FLOAT_EQ(a->lightSet.v[11].x, 11.0f);
}

TEST_F(EffectEntries, DirectionFramesTurnTheForwardAxis) {
  ZglMatrix m;
  const ZglVector none = {0, 0, 0, 1}, side = {3, 0, 0, 1};
  // A zero vector has no direction, so the call returns 0 and no frame may be used.
  EXPECT_EQ(sefSetSlotDirectionDefault(&m, &none), 0);
  // The length of 3 must not matter: the turned axis still has length 1.
  ASSERT_EQ(sefSetSlotDirectionDefault(&m, &side), 1);
  ZglVector out;
  sefApplyMatrixVector(&out, &m, &sefDirectionAxes[0]);
  EXPECT_NEAR(out.x, 1.0f, 1e-5);
  EXPECT_NEAR(out.z, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(out.w, 1.0f);  // w x (0, 0, 0, 1)
  // The difference is (0, 0, -5), which gives the direction (0, 0, -1).
  const ZglVector from = {1, 0, 1, 1}, to = {1, 0, -4, 1};
  ASSERT_EQ(sefSetSlotDirectionBetweenDefault(&m, &from, &to), 1);
  sefApplyMatrixVector(&out, &m, &sefDirectionAxes[0]);
  EXPECT_NEAR(out.z, -1.0f, 1e-5);
  // The attachment's rotation turns a part vector; no object leaves it.
  ZorvActor *a = actor(0, {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 5, 5, 1}}}, false);
  sefLoadRequestBuffer(nullptr, nullptr, a, nullptr, nullptr, nullptr, nullptr, 0);
  // Only the rotation applies: the actor's position of 5, 5, 5 is not added, and w passes through
  // as 7.
  const ZglVector x = {1, 0, 0, 7};
  sefApplyPartTransform(&out, &x, 128);
  EXPECT_FLOAT_EQ(out.z, -1.0f);
  EXPECT_FLOAT_EQ(out.w, 7.0f);
  // Code 256 means the second actor, which is null here, so the vector comes out unchanged.
  sefApplyPartTransform(&out, &x, 256);
  EXPECT_FLOAT_EQ(out.x, 1.0f);
}

TEST_F(EffectEntries, PartsOfAParticleAndItsPlacing) {
  // Turned a quarter about Y (+X to -Z), scaled 2, 3, 4, at (10, 0, 0).
  SefParticleFrame p = {};
  p.matrix = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
  p.scale = {2, 3, 4, 1};
  p.position = {10, 0, 0, 1};
  // Both parts have the same offset, so any difference comes from the part index. Turned, it
  // becomes (0, 0, -1); part 1 is also scaled by 2 and lands at z = -2.
  const ZglVector parts[2] = {{1, 0, 0, 1}, {1, 0, 0, 1}};
  p.partOffsets = parts, p.partCount = 2;
  static const struct {
    const char *what;
    s32 part;
    bool offset;
    ZglVector want;
  } cases[] = {
      {"the particle itself", -1, false, {10, 0, 0, 1}},
      {"part 0: moved before the scaling", 0, false, {10, 0, -1, 1}},
      {"part 1: moved after it", 1, false, {10, 0, -2, 1}},
      {"an offset through the scaled frame", -1, true, {10, 3, 0, 1}},
      {"a part past the list: none", 5, false, {10, 0, 0, 1}},
  };
  const ZglVector up = {0, 1, 0, 1};
  for (const auto &c : cases) {
    ZglVector out;
    sefTransformPartPoint(&p, &out, c.part, c.offset ? &up : nullptr);
    EXPECT_NEAR(out.x, c.want.x, 1e-5) << c.what;
    EXPECT_NEAR(out.y, c.want.y, 1e-5) << c.what;
    EXPECT_NEAR(out.z, c.want.z, 1e-5) << c.what;
  }
  // Placing through the global transform: the position scaled, then moved
  // by its matrix; the result is its factor.
  SefParticleFrame q = {};
  q.matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  q.position = {1, 2, 3, 1};
  ZglVector out;
  // With the global transform inactive, the position passes unchanged and the factor is 1.
  EXPECT_EQ(sefPlacePart(&q, &out, -1), 1.0f);
  EXPECT_FLOAT_EQ(out.z, 3.0f);
  // (1, 2, 3) scaled by 2 is (2, 4, 6), and the matrix then adds 100 to y, giving 104. Adding
  // before scaling would give 204.
  sefGlobalTransform = {moved(0, 100, 0), {2, 2, 2, 1}, 0.5f, 1};
  EXPECT_EQ(sefPlacePart(&q, &out, -1), 0.5f);
  EXPECT_FLOAT_EQ(out.x, 2.0f);
  EXPECT_FLOAT_EQ(out.y, 104.0f);
  // The transform is global, so it is switched off before anything else uses it.
  sefGlobalTransform.active = 0;
  // Mode 0 turns about Z by the two angles' sum and keeps the place.
  q.zTurn[0] = 1.0f, q.zTurn[1] = 0.5707963f;
  // The angles add up to 1.5707963, a quarter turn. The translation left by sefPlacePart() must
  // survive it.
  sefSetTransformRotation(&q, 0);
  EXPECT_NEAR(q.matrix.m[0][1], 1.0f, 1e-5);  // +X turned onto +Y
  EXPECT_FLOAT_EQ(q.matrix.m[3][1], 104.0f);
  // Mode 1 with a random start rotation: that rotation, then the angles.
  q.flags = SEF_PARTICLE_RANDOM_START;
  q.startRotation = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
  // Zero angles add no turn, so the result shows the start rotation alone. With the flag cleared
  // below, the same call gives the identity.
  q.angles = {0, 0, 0, 1};
  sefSetTransformRotation(&q, 1);
  EXPECT_NEAR(q.matrix.m[0][2], -1.0f, 1e-5);
  q.flags = 0;
  sefSetTransformRotation(&q, 1);
  EXPECT_NEAR(q.matrix.m[0][0], 1.0f, 1e-5);
}

TEST_F(EffectEntries, AParticlesOrientationFollowsItsCodes) {
  // The owner is turned a quarter about Y, so its +Z points along +X. The cases that take the
  // owner's frame expect that direction.
  ZorvActor *owner = actor(0, {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}});
  sefRegisterEntry(owner, SEF_ENTRY_ACTOR);
  sefUpdateEntryTransforms();
  sefLoadRequestBuffer(owner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  const ZglVector lead = {0, 3, 0, 1};
  static const struct {
    const char *what;
    s32 d, r;
    u32 flags;
    ZglVector wantZ;  // where the particle's +Z points
  } cases[] = {
      {"towards its target (33)", 33, 0, 0, {1, 0, 0, 0}},
      {"along its motion (rotation 8,192)", 0, 8192, 0, {0, 0, -1, 0}},
      {"the owner's frame (64, 64)", 64, 64, 0, {1, 0, 0, 0}},
      {"the owner's joint 2 frame (0x3000)", 2, 0x3000, 0, {1, 0, 0, 0}},
      {"along the linked particle (16)", 16, 0, 0, {0, 1, 0, 0}},
      {"no turn below 32", 5, 0, 0, {0, 0, 1, 0}},
  };
  for (const auto &c : cases) {
    SefParticleFrame p = {};
    p.rotation = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The z of 7 must still be there afterwards: orienting may replace only the rotation.
    p.matrix = moved(0, 0, 7);
    SefParticleMotion m = {};
    // Target, velocity and linked velocity point along +X, -Z and +Y, so the resulting axis shows
    // which of them the codes selected.
    m.target = {4, 0, 0, 1};
    m.speedVelocity = {0, 0, -2, 1};
    m.linkedVelocity = &lead;
    sefCalcLocalMatrix(&p, &m, c.d, c.r, c.flags);
    EXPECT_NEAR(p.matrix.m[2][0], c.wantZ.x, 1e-3) << c.what;
    EXPECT_NEAR(p.matrix.m[2][1], c.wantZ.y, 1e-3) << c.what;
    EXPECT_NEAR(p.matrix.m[2][2], c.wantZ.z, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(p.matrix.m[3][2], 7.0f) << c.what;
    // The mark is set even when the codes ask for no turn.
    EXPECT_NE(p.flags & SEF_PARTICLE_ORIENTED, 0u) << c.what;
  }
  // Once oriented, the next step keeps it unless it turns.
  SefParticleFrame p = {};
  p.rotation = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  SefParticleMotion m = {};
  m.target = {4, 0, 0, 1};
  sefCalcLocalMatrix(&p, &m, 33, 0, 0);
  m.target = {0, 0, -4, 1};
  // The target has moved to -Z, but the particle is already marked as oriented, so its +Z stays on
  // +X.
  sefCalcLocalMatrix(&p, &m, 33, 0, 0);
  EXPECT_NEAR(p.matrix.m[2][0], 1.0f, 1e-3);
  // Flag value 2 lifts that hold and aims it at the new target.
  sefCalcLocalMatrix(&p, &m, 33, 0, 2);  // turning
  EXPECT_NEAR(p.matrix.m[2][2], -1.0f, 1e-3);
}

}  // namespace
