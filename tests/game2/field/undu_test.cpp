// The second game's ground: the block's checks and relocation, header
// look-ups, the scan trees, and the ground query's moves, walls, candidates,
// pushes and rescues on the fixture blocks, against a brute-force
// reference on random meshes.
#include "game2/field/undu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "game2/field/elevator.h"
#include "game2/field/game_work.h"
#include "support/capture.h"
#include "support/game2_collision.h"

namespace {

namespace u2 = zt::undu2;

// The corrupt-block test counts this text in stderr, expecting it once for a refused load and not
// at all for a good one, so it must match the loader's wording.
constexpr const char REFUSED[] = "undu: collision block refused";

// A block in a buffer of exactly its size (a sanitizer build sees any read past it).
struct Held {
  // Held as words so the block starts 4-aligned, which the loader's offsets rely on.
  std::unique_ptr<u32[]> words;
  u32 size = 0;
  void *data() { return words.get(); }
};
// Copies the bytes, so the loader's relocation writes never reach the caller's string. The
// allocation is rounded up to whole words while size keeps the byte count: 3 bytes get one word
// and size 3.
Held hold(const std::string &bytes) {
  Held h;
  h.size = (u32)bytes.size();
  h.words.reset(new u32[(bytes.size() + 3) / 4]);
  memcpy(h.words.get(), bytes.data(), bytes.size());
  return h;
}

// Overwrites four bytes in host order at any alignment. There is no bounds check: at + 4 must not
// exceed the string's size.
void put32(std::string &s, u32 at, u32 v) { memcpy(&s[at], &v, 4); }
void put16(std::string &s, u32 at, u16 v) { memcpy(&s[at], &v, 2); }

// Loads the fixture block before each test and unloads it after. The loaded map points into the
// buffer held here, so the buffer must stay alive as long as queries are made.
struct Ground : testing::Test {
  Held block;
  // Byte offsets from the start of the last block built by load(); add them to block.data() to get
  // the addresses the look-ups should return.
  zt::Undu2Layout layout;

  // The assignment frees the previous buffer while the map may still point into it, so nothing may
  // query between these two steps.
  void load(const zt::Undu2Block &b) {
    block = hold(zt::undu2_block(b, &layout));
    mapLoadBlock(block.data(), block.size);
  }
  // Elevator heights start at 0 here; the active mask is cleared by the load itself. A test that
  // wants an elevator must therefore set the mask after this has run.
  void SetUp() override {
    gameWork.flags = 0;
    memset(elvRecords, 0, sizeof elvRecords);
    load(zt::undu2_fixture());
    ASSERT_NE(UnduDataGetHeader(UNDU_KEY_GROUND, -1), nullptr);
  }
  // Unloading comes first, while the buffer is still there; the block member is only destroyed
  // after this returns.
  void TearDown() override {
    mapLoadBlock(nullptr, 0);
    memset(elvRecords, 0, sizeof elvRecords);
    elvActiveMask = 0;
  }
  // Default parameters with the given flags. With a null mesh the tests expect the answers of the
  // block's first ground mesh; pass a mesh to ask another one.
  static sUnduParam query(u16 flags, void *mesh = nullptr) {
    sUnduParam q;
    UnduParamInit(&q);
    q.flags = flags;
    q.mesh = mesh;
    return q;
  }
};

TEST_F(Ground, ParamDefaults) {
  sUnduParam q;
  // Filled with a pattern first, so a field the initialiser skips shows up as garbage instead of
  // passing as a zero.
  memset(&q, 0x5A, sizeof q);
  UnduParamInit(&q);
  EXPECT_EQ(q.current, nullptr);
  EXPECT_EQ(q.mesh, nullptr);
  EXPECT_EQ(q.flags, 0);
  EXPECT_EQ(q.passes, 16);
  EXPECT_EQ(q.steps, 16);
  EXPECT_EQ(q.lost, 0);
  EXPECT_EQ(q.wallGroup, 255);
  EXPECT_EQ(q.stepHeight, 1.0f);
  EXPECT_EQ(q.height, -1000.0f);
  EXPECT_EQ(q.work, 0x70000000u);
  EXPECT_EQ(q.radius, 0.5f);
  // Mask 0 with value 1 makes no neighbour a wall. Setting only the value to 0 turns all of them
  // into walls, which a case in Queries uses.
  EXPECT_EQ(q.wallMask, 0);
  EXPECT_EQ(q.wallValue, 1);
}

TEST_F(Ground, HeadersByKeyAndIdAfterRelocation) {
  const u8 *b = (const u8 *)block.data();
  EXPECT_EQ(b[0], 0x83) << "relocated";
  struct Case {
    s32 key, id;
    // Indices into layout.entry. An id of -1 asks for the key's first entry, whatever its own id
    // is.
    int group, entry;  // -1: none
  } cases[] = {
      {0x100, -1, 0, 0}, {0x100, 0, 0, 0}, {0x100, 1, 0, 1},     {0x100, 2, -1, -1},
      {0xB00, 5, 1, 0},  {0xA00, -1, 2, 0}, {0x300, -1, 3, 0},   {0x300, 0, -1, -1},  // raw entries have no id
      {0x700, -1, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << " " << c.id);
    // The look-up must return the address inside the loaded buffer itself, not a copy.
    const void *want = c.group < 0 ? nullptr : b + layout.entry[c.group][c.entry];
    EXPECT_EQ(UnduDataGetHeader(c.key, c.id), want);
  }
  // The mesh's inner offsets became addresses.
  const UnduMesh *m = (const UnduMesh *)UnduDataGetHeader(0x100, 1);
  // The comparison is made on the low 32 bits of the address, as the cast shows.
  EXPECT_EQ(m->vertices, (u32)(uintptr_t)(b + layout.mesh[0][1].vertices));
  EXPECT_EQ(m->attributes, (u32)(uintptr_t)(b + layout.mesh[0][1].attributes));
  // Taken again as it stands.
  mapLoadBlock(block.data(), block.size);
  // A second load of the same buffer must not add the base again, or the vertex address would move
  // by a whole block address.
  EXPECT_EQ(UnduDataGetHeader(0x100, 1), m);
  EXPECT_EQ(m->vertices, (u32)(uintptr_t)(b + layout.mesh[0][1].vertices));
}

// Both masks and one area's word are given wrong values first, so the checks can only pass if the
// load writes them.
TEST_F(Ground, LoadSetsKeepOffAreasOnAndClearsElevatorMasks) {
  elvActiveMask = 0xFF;
  elvNoOutMask = 0xFF;
  elvKeepOffFlags[5] = 0;
  mapLoadBlock(block.data(), block.size);
  EXPECT_EQ(elvActiveMask, 0);
  EXPECT_EQ(elvNoOutMask, 0);
  // The word is the entry's address with bit 0 as the on switch. The bit is free because entries
  // are 4-aligned. Areas without an entry hold just the 1.
  EXPECT_EQ(elvKeepOffFlags[5], (u32)(uintptr_t)UnduDataGetHeader(0xB00, 5) | 1u);
  for (int a : {0, 1, 4, 6, 31}) EXPECT_EQ(elvKeepOffFlags[a], 1u) << a;
}

// Queries on the walking fixture: a body placed at `from` (a query without
// a move), then the move.
TEST_F(Ground, Queries) {
  // One row is one fresh body: it is placed at from, then moved or queried again, and want, x and
  // z are the height and position after that second query.
  struct Case {
    const char *name;
    // Used for the second query only. On the wall at x = 6, mode 3 stops at 5.999. Mode 2 keeps
    // only the part of the move along the wall and applies it from the start: (1, 1) becomes (0,
    // 1), so (5.5, 6.7) ends at (5.5, 7.7).
    u16 flags;
    ZglVector from;
    ZglVector move;  // x 99: no move
    f32 want;
    // For the keep-off rows the near edge is x = 4 and the radius 0.5. A body at 4.3 or 3.8 ends
    // at 4 - 0.5 = 3.5, while 3.4 is already 0.6 away and stays.
    f32 x, z;
    // Runs after the block is loaded and before the body is placed, so its changes hold for both
    // queries.
    std::function<void(sUnduParam &)> setup = nullptr;
    s32 attribute = -1;  // -1: not checked
  } cases[] = {
      {"mode 3 stops 0.001 short of a boundary", 3, {0.5f, 0, 4.3f, 1}, {-1, 0, 0, 0}, 0, 0.001f, 4.3f},
      {"mode 3 stops short of a boundary along z", 3, {0.5f, 0, 0.3f, 1}, {0, 0, -2, 0}, 0, 0.5f, 0.001f},
      {"mode 2 slides 0 on a perpendicular wall", 2, {5.5f, 0, 7.3f, 1}, {1, 0, 0, 0}, 0, 5.5f, 7.3f},
      {"mode 2 slides along a wall met at 45 degrees", 2, {5.5f, 0, 6.7f, 1}, {1, 0, 1, 0}, 0, 5.5f, 7.7f},
      {"a walk out of steps refuses the move", 3, {0.3f, 0, 0.4f, 1}, {5, 0, 0, 0}, -1000, 0.3f, 0.4f,
       [](sUnduParam &q) { q.steps = 2; }},
      {"slide passes run out: the body stays with its last height", 2, {5.5f, 0, 6.7f, 1}, {1, 0, 1, 0}, 0, 5.5f, 6.7f,
       [](sUnduParam &q) { q.passes = 1; }},
      {"mode 1 moves with -1000 off the mesh", 1, {0.5f, 0, 4.3f, 1}, {-1, 0, 0, 0}, -1000, -0.5f, 4.3f},
      {"mode 3 inside the mesh moves freely", 3, {0.3f, 0, 0.4f, 1}, {2.0f, 0, 1.0f, 0}, 0, 2.3f, 1.4f},
      {"a group 0 wall stops every body", 3, {5.5f, 0, 7.3f, 1}, {1, 0, 0, 0}, 0, 5.999f, 7.3f},
      {"a group 1 wall lets other bodies pass", 3, {5.5f, 0, 1.3f, 1}, {1, 0, 0, 0}, 0, 6.5f, 1.3f},
      {"a group 1 wall stops a body of group 1", 3, {5.5f, 0, 1.3f, 1}, {1, 0, 0, 0}, 0, 5.999f, 1.3f,
       [](sUnduParam &q) { q.wallGroup = 1; }},
      {"a probe walks through walls", 3 | UNDU_FLAG_PROBE, {5.5f, 0, 7.3f, 1}, {1, 0, 0, 0}, 0, 6.5f, 7.3f},
      {"a wall mask makes any neighbour a wall", 3, {0.2f, 0, 4.2f, 1}, {1, 0, 0, 0}, 0, 0.799f, 4.2f,
       [](sUnduParam &q) { q.wallValue = 0; }},
      {"a step up is taken", 3, {2.5f, 0, 6.3f, 1}, {-1, 0, 0, 0}, u2::STEP_Y, 1.5f, 6.3f},
      {"an inactive elevator floor is a wall", 3, {2.5f, 0, 0.3f, 1}, {1, 0, 0, 0}, 0, 2.999f, 0.3f},
      {"an active elevator floor within 0.5 is floor", 3, {2.5f, 0, 0.3f, 1}, {1, 0, 0, 0}, 0.2f, 3.5f, 0.3f,
       [](sUnduParam &) {
         // Bit 0 of the mask goes with record 0, whose current[1] is the floor's height. The row
         // expects exactly that height, 0.2, as the answer.
         elvActiveMask = 1;
         elvRecords[0].current[1] = 0.2f;
       },
       u2::ELEVATOR1},
      {"an active elevator floor far above is a wall", 3, {2.5f, 0, 0.3f, 1}, {1, 0, 0, 0}, 0, 2.999f, 0.3f,
       [](sUnduParam &) {
         // The same elevator at 3.0 is too far above a body at 0, so the body stops 0.001 short of
         // x = 3.
         elvActiveMask = 1;
         elvRecords[0].current[1] = 3.0f;
       }},
      {"attribute 520 is a plain floor", 3, {2.5f, 0, 2.3f, 1}, {1, 0, 0, 0}, 0, 3.5f, 2.3f,
       [](sUnduParam &) {
         // All elevators are active at 7.0, so an attribute wrongly taken for an elevator's would
         // give height 7 or a wall instead of the plain 0.
         elvActiveMask = 0xFF;
         for (ElvRecord &e : elvRecords) e.current[1] = 7.0f;
       },
       u2::HIGH_FLOOR},
      {"attribute 4 is never ground", 0, {1.2f, 0.3f, 1.2f, 1}, {99, 0, 0, 0}, 0, 1.2f, 1.2f, nullptr, 0},
      {"a zero move stays", 3, {0.5f, 0, 0.5f, 1}, {0, 0, 0, 0}, 0, 0.5f, 0.5f},
      {"keep-off: inside pushed across the nearest edge by the radius", 0, {4.3f, 0, 5, 1}, {99, 0, 0, 0}, 0, 3.5f, 5},
      {"keep-off: outside pushed to the radius", 0, {3.8f, 0, 5, 1}, {99, 0, 0, 0}, 0, 3.5f, 5},
      {"keep-off: beyond the radius untouched", 0, {3.4f, 0, 5, 1}, {99, 0, 0, 0}, 0, 3.4f, 5},
      {"keep-off: out of its height range untouched", 0, {4.3f, 11, 5, 1}, {99, 0, 0, 0}, 0, 4.3f, 5},
      {"keep-off: a probe is not pushed", UNDU_FLAG_PROBE, {4.3f, 0, 5, 1}, {99, 0, 0, 0}, 0, 4.3f, 5},
      {"radius push off a boundary", 3 | UNDU_FLAG_PUSH, {0.7f, 0, 4.5f, 1}, {-0.5f, 0, 0, 0}, 0, 0.5f, 4.5f},
      {"the first candidate is taken above stepHeight", 0, {2.2f, 0, 0.2f, 1}, {99, 0, 0, 0}, 1.5f, 2.2f, 0.2f,
       [](sUnduParam &q) { q.mesh = UnduDataGetHeader(0x100, u2::LAYERS_MESH_ID); }},
      {"a later candidate above stepHeight is refused", 0, {0.2f, 0, 0.2f, 1}, {99, 0, 0, 0}, -3.0f, 0.2f, 0.2f,
       [](sUnduParam &q) { q.mesh = UnduDataGetHeader(0x100, u2::LAYERS_MESH_ID); }},
      {"a later candidate within stepHeight and nearer is taken", 0, {0.2f, 1.0f, 0.2f, 1}, {99, 0, 0, 0}, 1.5f, 0.2f,
       0.2f, [](sUnduParam &q) { q.mesh = UnduDataGetHeader(0x100, u2::LAYERS_MESH_ID); }},
      {"an upright triangle is no ground", 0, {4.2f, 0, 0.5f, 1}, {99, 0, 0, 0}, -1000, 4.2f, 0.5f,
       [](sUnduParam &q) { q.mesh = UnduDataGetHeader(0x100, u2::LAYERS_MESH_ID); }},
      {"a triangle at a point is no ground", 0, {6, 1, 0.5f, 1}, {99, 0, 0, 0}, -1000, 6, 0.5f,
       [](sUnduParam &q) { q.mesh = UnduDataGetHeader(0x100, u2::LAYERS_MESH_ID); }},
      {"the light-area mesh gives its attribute", 0, {0.5f, 0, 0.5f, 1}, {99, 0, 0, 0}, 0, 0.5f, 0.5f,
       [](sUnduParam &q) { q.mesh = UnduDataGetHeader(0xA00, -1); }, u2::LIGHT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading for each row clears the elevator state a previous setup left behind.
    TearDown();
    SetUp();
    // Placing is done with flags 0, so the row's own mode cannot influence where the body starts.
    // It also leaves the starting triangle in q.current for the move to walk from.
    sUnduParam q = query(0);
    if (c.setup) c.setup(q);
    ZglVector p = c.from;
    const f32 placed = UnduCheck(&p, nullptr, &q);
    q.flags = c.flags;
    f32 got = placed;
    if (c.move.x != 99) {
      ASSERT_NE(q.current, nullptr) << "placed";
      const ZglVector m = c.move;
      got = UnduCheck(&p, &m, &q);
    } else {
      // Placing may already have pushed the body: with flags 0 the keep-off area moves 4.3 to 3.5.
      // Without going back to from, the probe row could not show that a probe stays at 4.3.
      p = c.from;
      got = UnduCheck(&p, nullptr, &q);
    }
    EXPECT_NEAR(got, c.want, 1e-4f);
    EXPECT_EQ(q.height, got);
    // The tolerance is well below the 0.001 gap, so stopping short of an edge is told apart from
    // stopping on it.
    EXPECT_NEAR(p.x, c.x, 2e-4f);
    EXPECT_NEAR(p.z, c.z, 2e-4f);
    if (c.attribute >= 0) EXPECT_EQ(q.attribute, c.attribute);
    // No ground also means no kept triangle, so the next query has to search afresh.
    if (got == -1000.0f) EXPECT_EQ(q.current, nullptr);
  }
}

TEST_F(Ground, AStopRecordsItsEdgeAndTheNextQueryStartsClean) {
  sUnduParam q = query(3);
  ZglVector p = {0.5f, 0, 4.3f, 1};
  UnduCheck(&p, nullptr, &q);
  // A move with a word 0x7FFFFFFF is no move.
  ZglVector none = {-1, 0, 0, 0};
  // These bits are a NaN as a float. They are copied in whole so that the exact pattern arrives; x
  // still holds a real -1, which must be ignored too.
  const u32 mark = 0x7FFFFFFF;
  memcpy(&none.z, &mark, 4);
  UnduCheck(&p, &none, &q);
  EXPECT_EQ(p.x, 0.5f);
  const ZglVector left = {-1, 0, 0, 0}, right = {0.2f, 0, 0, 0};
  // Stops at x = 0.001 by the boundary at 0. The next move of 0.2 therefore ends at 0.201, and its
  // result must no longer carry the edge bit.
  UnduCheck(&p, &left, &q);
  EXPECT_NE(q.result & UNDU_RESULT_EDGE, 0);
  UnduCheck(&p, &right, &q);
  EXPECT_EQ(q.result & UNDU_RESULT_EDGE, 0);
  EXPECT_NEAR(p.x, 0.201f, 1e-4f);
  q.flags |= UNDU_FLAG_SLIDING;
  UnduCheck(&p, &right, &q);
  EXPECT_FALSE(q.flags & UNDU_FLAG_SLIDING) << "cleared by every query";
}

// Misses are counted in q.lost and the body is left alone while the count climbs to 61; the 62nd
// query moves it onto the mesh and returns that ground's height.
TEST_F(Ground, ATrackedBodyIsSnappedAfter61Misses) {
  sUnduParam q = query(3 | UNDU_FLAG_TRACK);
  ZglVector p = {-5, 0, -5, 1};
  for (int i = 1; i <= 61; ++i) {
    EXPECT_EQ(UnduCheck(&p, nullptr, &q), -1000.0f) << i;
    ASSERT_EQ(p.x, -5.0f) << "query " << i << " leaves it";
  }
  EXPECT_EQ(q.lost, 61);
  EXPECT_EQ(UnduCheck(&p, nullptr, &q), 0.0f);
  // The centre of the first cell's first triangle.
  EXPECT_NEAR(p.x, 1 / 3.0f, 1e-5f);
  EXPECT_NEAR(p.z, 1 / 3.0f, 1e-5f);
  EXPECT_NE(q.current, nullptr);
  // The first query that finds ground again sets the count back to 0.
  UnduCheck(&p, nullptr, &q);
  EXPECT_EQ(q.lost, 0);
  // Without tracking a lost body stays lost.
  sUnduParam free = query(3);
  ZglVector f = {-5, 0, -5, 1};
  for (int i = 0; i < 70; ++i) UnduCheck(&f, nullptr, &free);
  EXPECT_EQ(f.x, -5.0f);
  EXPECT_EQ(free.lost, 0);
}

// Snapping moves a body to a triangle's centre even when it already stands on the mesh. At 7.9,
// 7.9 the corners are 8, 7 and 8 on one axis, so the centre is 23 / 3 = 7.667. The height is left
// to the caller, and 0 is returned when no block is loaded.
TEST_F(Ground, SnapAndBind) {
  sUnduParam q = query(0);
  ZglVector p = {7.9f, 3, 7.9f, 1};
  EXPECT_EQ(mapBindAndSnapObject(&p, &q), 1);
  EXPECT_NEAR(p.x, 7 + 2 / 3.0f, 1e-5f);
  EXPECT_NEAR(p.z, 7 + 2 / 3.0f, 1e-5f);
  EXPECT_EQ(p.y, 3.0f);
  mapLoadBlock(nullptr, 0);
  EXPECT_EQ(mapBindAndSnapObject(&p, &q), 0);
}

TEST_F(Ground, KeptTrianglesOfAnotherMapAreForgotten) {
  sUnduParam q = query(3);
  ZglVector p = {0.5f, 0, 0.5f, 1};
  UnduCheck(&p, nullptr, &q);
  ASSERT_NE(q.current, nullptr);
  // A kept pointer must be checked against real triangle starts before it is walked from. This one
  // fails, so the query searches again and the move still goes through to 1.5.
  q.current = (u8 *)q.current + 4;  // not a triangle's start
  const ZglVector m = {1, 0, 0, 0};
  EXPECT_EQ(UnduCheck(&p, &m, &q), 0.0f);
  EXPECT_NEAR(p.x, 1.5f, 1e-5f);
  sUnduParam stale = query(3);
  // An address outside the block is not followed: the answer is 0 and the body stays.
  stale.mesh = &q;  // no mesh of this block
  ZglVector s = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(UnduCheck(&s, &m, &stale), 0.0f);
  EXPECT_EQ(s.x, 0.5f) << "a query on no mesh moves nothing";
}

// With no block at all the whole move is added, y included, and the height is 0. This differs from
// a refused block, where the body does not move.
TEST_F(Ground, WithoutABlockBodiesMoveFreely) {
  mapLoadBlock(nullptr, 0);
  EXPECT_EQ(UnduDataGetHeader(0x100, -1), nullptr);
  sUnduParam q = query(3);
  ZglVector p = {1, 2, 3, 1};
  const ZglVector m = {1, 1, 1, 0};
  EXPECT_EQ(UnduCheck(&p, &m, &q), 0.0f);
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, 3.0f);
  EXPECT_EQ(p.z, 4.0f);
  EXPECT_EQ(q.height, 0.0f);
}

// A height by the same rules over every triangle in order.
f32 reference(const zt::Undu2Mesh &m, f32 x, f32 y, f32 z, f32 step) {
  f32 best = -1000.0f;
  bool have = false;
  for (int t = 0; t < (int)m.tris.size(); ++t) {
    if (m.tris[t].attribute == 4 || !zt::undu2_inside(m, t, x, z)) continue;
    const f32 h = zt::undu2_plane(m, t, x, z);
    // The comparison includes equality, so on a tie the earlier triangle stays.
    if (have && std::fabs(best - y) <= std::fabs(h - y)) continue;
    if (have && h > y + step) continue;
    best = h, have = true;
  }
  return best;
}

// A slot belongs to a mesh when it points at the triangle table directly behind that mesh's
// header. Unused slots hold null.
bool has_tree(const void *mesh) {
  for (const MapScanSlot &s : mapRegisteredSlots)
    if (s.triangles && s.triangles == (const UnduTriangle *)((const UnduMesh *)mesh + 1)) return true;
  return false;
}

// The counts lie on both sides of the 3072-triangle limit for a tree.
TEST_F(Ground, TheLargeMeshIsSearchedWithoutATreeAndAnswersTheSame) {
  for (int count : {3000, 3100}) {
    SCOPED_TRACE(count);
    const zt::Undu2Block b = zt::undu2_large(count);
    load(b);
    void *mesh = UnduDataGetHeader(0x100, -1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(((const UnduMesh *)mesh)->triangles, count);
    EXPECT_EQ(has_tree(mesh), count <= 3072);
    std::mt19937 rng(count);
    std::uniform_real_distribution<f32> x(-1, 51), z(-1, 33);
    for (int i = 0; i < 400; ++i) {
      // A new query for each point has no kept triangle, so each one is a full search rather than
      // a short walk.
      sUnduParam q = query(0);
      ZglVector p = {x(rng), 0, z(rng), 1};
      const f32 want = reference(b.groups[0].meshes[0], p.x, p.y, p.z, 1.0f);
      ASSERT_NEAR(UnduCheck(&p, nullptr, &q), want, 1e-3f) << p.x << " " << p.z;
    }
  }
}

TEST_F(Ground, TreesListEveryTriangleOnce) {
  // Four meshes get trees; a fifth does not.
  zt::Undu2Block b;
  b.groups.push_back({0x100, 0, {}, {}});
  for (int i = 0; i < 5; ++i) {
    zt::Undu2Mesh m = zt::undu2_random_grid(10 + i, 12, 9);
    m.id = (u16)i;
    b.groups[0].meshes.push_back(m);
  }
  load(b);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(has_tree(UnduDataGetHeader(0x100, i)), i < 4) << i;
  // Walk every tree: each triangle listed once.
  for (const MapScanSlot &s : mapRegisteredSlots) {
    // Four trees are expected and all slots are checked, so none may be empty.
    ASSERT_NE(s.root, nullptr);
    // 12 by 9 cells of two triangles each, 216 counters.
    std::vector<int> seen(12 * 9 * 2);
    std::function<void(const MapScanNode *)> visit = [&](const MapScanNode *n) {
      // A node's triangle indices follow its header directly, count of them.
      const u16 *list = (const u16 *)(n + 1);
      for (int i = 0; i < n->count; ++i) {
        ASSERT_LT(list[i], seen.size());
        ++seen[list[i]];
      }
      EXPECT_TRUE(n->axis == 0 || n->axis == 2);
      // Children are offsets into the pool, and 0 means there is none.
      if (n->upper) visit((const MapScanNode *)(mapScanPool + n->upper));
      if (n->lower) visit((const MapScanNode *)(mapScanPool + n->lower));
    };
    visit(s.root);
    for (size_t t = 0; t < seen.size(); ++t) EXPECT_EQ(seen[t], 1) << t;
  }
}

TEST_F(Ground, TreesThatDoNotFitThePoolAreNotBuilt) {
  // Meshes that each need most of the pool: only the first fits.
  zt::Undu2Block b;
  b.groups.push_back({0x100, 0, {}, {}});
  for (int i = 0; i < 3; ++i) {
    // 60 by 25 cells give 3,000 triangles, under the limit of 3072, so it is the pool's space and
    // not the mesh's size that keeps a tree from being built.
    zt::Undu2Mesh m = zt::undu2_random_grid(30 + i, 60, 25);  // 3,000 triangles
    m.id = (u16)i;
    b.groups[0].meshes.push_back(m);
  }
  zt::StderrCapture cap;
  load(b);
  const std::string log = cap.take();
  int trees = 0;
  for (int i = 0; i < 3; ++i) trees += has_tree(UnduDataGetHeader(0x100, i));
  EXPECT_GE(trees, 1);
  EXPECT_LT(trees, 3);
  // One message for each mesh left without a tree, so the log and the slots must agree.
  EXPECT_EQ(zt::times_said(log, "its scan tree does not fit the pool"), (size_t)(3 - trees));
  // The ones without answer the same.
  for (int i = 0; i < 3; ++i) {
    // The mesh is named here because a default query would not reach the later ones.
    sUnduParam q = query(0, UnduDataGetHeader(0x100, i));
    ZglVector p = {31.3f, 0, 12.7f, 1};
    EXPECT_NEAR(UnduCheck(&p, nullptr, &q), reference(b.groups[0].meshes[i], 31.3f, 0, 12.7f, 1), 1e-3f);
  }
}

// Random walks on random meshes agree with the reference, with and without trees.
TEST_F(Ground, RandomWalksAgreeWithTheReference) {
  constexpr int N = 20;
  for (u32 seed = 1; seed <= 4; ++seed)
    for (bool trees : {true, false}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (trees ? " trees" : " no trees"));
      zt::Undu2Block b;
      b.groups.push_back({0x100, 0, {zt::undu2_random_grid(seed, N, N)}, {}});
      const zt::Undu2Mesh &mesh = b.groups[0].meshes[0];
      load(b);
      // Must come after the load, which registers the trees. With the slots cleared, queries fall
      // back to the triangle table.
      if (!trees) memset(mapRegisteredSlots, 0, sizeof mapRegisteredSlots);
      EXPECT_EQ(has_tree(UnduDataGetHeader(0x100, -1)), trees);
      std::mt19937 rng(seed * 7);
      std::uniform_real_distribution<f32> unit(0, 1);
      sUnduParam q = query(3);
      q.stepHeight = 100;  // a hilly mesh: every step taken
      ZglVector p = {N / 2.0f + 0.1f, 0, N / 2.0f + 0.2f, 1};
      // The caller carries the height: storing it lets the next query choose its candidate from
      // where the body really stands.
      p.y = UnduCheck(&p, nullptr, &q);
      ASSERT_NEAR(p.y, reference(mesh, p.x, 0, p.z, 100), 1e-3f);
      for (int i = 0; i < 300; ++i) {
        // A random direction and a length under 0.9.
        const f32 a = unit(rng) * 6.2831853f, len = 0.9f * unit(rng);
        const ZglVector m = {std::sin(a) * len, 0, std::cos(a) * len, 0};
        const f32 tx = p.x + m.x, tz = p.z + m.z;
        const f32 h = UnduCheck(&p, &m, &q);
        ASSERT_NE(h, -1000.0f) << "step " << i;
        // The end point is only predictable when the target is inside the mesh. Near the border
        // mode 3 stops short, so there only the range checks below apply.
        if (tx > 0.01f && tx < N - 0.01f && tz > 0.01f && tz < N - 0.01f) {
          ASSERT_NEAR(p.x, tx, 1e-4f) << "step " << i;
          ASSERT_NEAR(p.z, tz, 1e-4f) << "step " << i;
        }
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LE(p.x, (f32)N);
        ASSERT_GE(p.z, 0.0f);
        ASSERT_LE(p.z, (f32)N);
        // Compared before p.y is updated, because the query chose its candidate with the old
        // height.
        ASSERT_NEAR(h, reference(mesh, p.x, p.y, p.z, 100), 2e-3f) << "step " << i;
        p.y = h;
      }
      // Queries without a move anywhere, inside and outside.
      std::uniform_real_distribution<f32> any(-2, N + 2);
      for (int i = 0; i < 200; ++i) {
        sUnduParam fresh = query(0);
        ZglVector at = {any(rng), 0, any(rng), 1};
        ASSERT_NEAR(UnduCheck(&at, nullptr, &fresh), reference(mesh, at.x, 0, at.z, 1), 1e-3f);
      }
    }
}

// A full search answers what the scan triangle by triangle answers (the
// tree's path, or the whole table): the same height, triangle and
// attribute, on jittered and on axis-aligned grids (points on the trees'
// split lines, on edges and corners), with and without trees, and on
// stacked layers where the order of the tests picks the candidate.
TEST_F(Ground, FullSearchesAnswerAsTheScanDoes) {
  // Five sloping layers over 4 by 4 cells of size 2, so a point can have several candidates. Cells
  // with i + j = 4 get attribute 4 and are holes in all layers; the others carry their column i.
  auto stacked = [] {
    zt::Undu2Mesh m;
    for (f32 y : {-2.0f, 0.0f, 0.6f, 1.4f, 3.0f})
      zt::undu2_add_cells(m, 0, 0, 2, 4, 4, [y](int i, int j) { return y + 0.1f * (f32)(i + j); },
                          [](int i, int j) { return (i + j) % 5 == 4 ? 4 : i; });
    return m;
  };
  // Cell borders fall on whole numbers from -8 to 8, and each cell has its own attribute, so a
  // wrong cell shows even where the heights agree. Cell 0, 4 gets attribute 4 and is no ground.
  auto aligned = [] {
    zt::Undu2Mesh m;
    zt::undu2_add_cells(m, -8, -8, 1, 16, 16, [](int i, int) { return i < 8 ? 0.0f : -0.25f; },
                        [](int i, int j) { return i * 16 + j; });
    return m;
  };
  const struct {
    const char *name;
    zt::Undu2Mesh mesh;
    bool trees;
    int lo, hi;  // the mesh's x-z extent
  } cases[] = {
      {"jittered, tree", zt::undu2_random_grid(5, 24, 17), true, 0, 24},
      {"jittered, table", zt::undu2_random_grid(6, 24, 17), false, 0, 24},
      {"aligned, tree", aligned(), true, -8, 8},
      {"aligned, table", aligned(), false, -8, 8},
      {"stacked, tree", stacked(), true, 0, 8},
      {"stacked, table", stacked(), false, 0, 8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    zt::Undu2Block b;
    b.groups.push_back({0x100, 0, {c.mesh}, {}});
    load(b);
    if (!c.trees) memset(mapRegisteredSlots, 0, sizeof mapRegisteredSlots);
    void *mesh = UnduDataGetHeader(0x100, -1);
    ASSERT_EQ(has_tree(mesh), c.trees);
    std::vector<ZglVector> points;
    std::mt19937 rng(77);
    std::uniform_real_distribution<f32> any((f32)c.lo - 2, (f32)c.hi + 2), y(-3, 4);
    for (int i = 0; i < 600; ++i) points.push_back({any(rng), y(rng), any(rng), 1});
    // Whole-number corners and the midpoints between them, with one extra ring outside. For -8 to
    // 8 this is 19 * 19 * 2 = 722 points.
    for (int i = c.lo - 1; i <= c.hi + 1; ++i)
      for (int j = c.lo - 1; j <= c.hi + 1; ++j)
        points.push_back({(f32)i, y(rng), (f32)j, 1}), points.push_back({i + 0.5f, y(rng), (f32)j, 1});
    size_t grounded = 0;
    for (const ZglVector &at : points) {
      sUnduParam a = query(0), w = query(0);
      a.stepHeight = w.stepHeight = 0.5f;
      ZglVector pa = at, pw = at;
      // The switch is global and must be off again before the second query, or the scan would be
      // compared with itself.
      undu_plain_search_for_tests(true);
      const f32 want = UnduCheck(&pw, nullptr, &w);
      undu_plain_search_for_tests(false);
      const f32 got = UnduCheck(&pa, nullptr, &a);
      // Exact equality is meant here: both ways must end at the same triangle, so the height may
      // not differ even by rounding.
      ASSERT_EQ(got, want) << at.x << " " << at.y << " " << at.z;
      ASSERT_EQ(a.current, w.current) << at.x << " " << at.y << " " << at.z;
      ASSERT_EQ(a.attribute, w.attribute);
      grounded += want != UNDU_NO_GROUND;
    }
    // Guards against a test that passes because nearly all points miss, or because none do.
    EXPECT_GT(grounded, points.size() / 4) << "most points have ground";
    EXPECT_LT(grounded, points.size()) << "some have none";
  }
}

// Corrupt blocks: one line, no ground, nothing read outside the block.
TEST_F(Ground, CorruptBlocksAreRefused) {
  const zt::Undu2Block fixture = zt::undu2_fixture();
  zt::Undu2Layout l;
  const std::string good = zt::undu2_block(fixture, &l);
  // The rows below edit at fixed offsets from here: the triangle count at 0, the vertex offset at
  // 4, and from 16 the first triangle, with its attribute row at 0, a neighbour at 2, a vertex
  // index at 8 and a gradient row at 14.
  const u32 mesh0 = l.entry[0][0];
  struct Case {
    const char *name;
    std::function<void(std::string &)> spoil;
  } cases[] = {
      {"a group offset past the end", [&](std::string &s) { put32(s, 4, (u32)s.size() + 16); }},
      {"a group offset not 4-aligned", [&](std::string &s) { put32(s, 4, l.group[0] + 2); }},
      {"an entry count past the end", [&](std::string &s) { s[l.group[3] + 2] = (char)200; }},
      {"a vertex offset past the end", [&](std::string &s) { put32(s, mesh0 + 4, (u32)s.size() + 4); }},
      {"a triangle count past the end", [&](std::string &s) { put16(s, mesh0, 0xFFFF); }},
      {"a neighbour past the count", [&](std::string &s) { put16(s, mesh0 + 16 + 2, 200); }},
      {"vertex index 0xFFF0", [&](std::string &s) { put16(s, mesh0 + 16 + 8, 0xFFF0); }},
      {"an attribute row past the table", [&](std::string &s) { put16(s, mesh0 + 16, 0x7FFF); }},
      {"a gradient row past the end", [&](std::string &s) { put16(s, mesh0 + 16 + 14, 0xFFFF); }},
      {"a vertex that is not a number", [&](std::string &s) { put32(s, l.mesh[0][0].vertices, 0x7FC00000); }},
      {"cut short", [&](std::string &s) { s.resize(s.size() - 40); }},
      {"a header alone", [&](std::string &s) { s.resize(3); }},
      {"version 2", [&](std::string &s) { s[0] = 2; }},
      {"relocated before, with offsets", [&](std::string &s) { s[0] = (char)0x83; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row spoils its own copy of the unloaded bytes, so the damage does not add up and the
    // offsets are still offsets.
    std::string bytes = good;
    c.spoil(bytes);
    Held h = hold(bytes);
    zt::StderrCapture err;
    zt::StdoutCapture out;
    mapLoadBlock(h.data(), h.size);
    const std::string said = err.take(), printed = out.take();
    // A block gets one line however many of its parts are bad.
    EXPECT_EQ(zt::times_said(said, REFUSED), 1u) << said;
    if (std::string(c.name) == "version 2")
      EXPECT_EQ(zt::times_said(printed, "====\xcc\xa4\xc3\xce"), 1u) << "the game's own line";
    // The fixture loaded by SetUp must be gone too: a refused load does not fall back to the block
    // before it.
    EXPECT_EQ(UnduDataGetHeader(0x100, -1), nullptr);
    sUnduParam q = query(3);
    ZglVector p = {0.5f, 0, 0.5f, 1};
    const ZglVector m = {1, 0, 0, 0};
    // The answer is 0 and not -1000, the same height as with no block, but the move is dropped.
    EXPECT_EQ(UnduCheck(&p, &m, &q), 0.0f);
    EXPECT_EQ(p.x, 0.5f) << "a refused block moves nothing";
    EXPECT_EQ(q.current, nullptr);
  }
  // The good block still loads after them.
  Held ok = hold(good);
  zt::StderrCapture err;
  mapLoadBlock(ok.data(), ok.size);
  EXPECT_EQ(zt::times_said(err.take(), REFUSED), 0u);
  EXPECT_NE(UnduDataGetHeader(0x100, -1), nullptr);
}

// Two groups naming one mesh: its offsets are relocated once.
TEST_F(Ground, ASharedEntryIsRelocatedOnce) {
  zt::Undu2Layout l;
  std::string bytes = zt::undu2_block(zt::undu2_fixture(), &l);
  // The group's first entry offset sits 4 bytes into it. Relocating the shared mesh once per group
  // would add the base twice to its inner offsets, and the query below would read the wrong place.
  put32(bytes, l.group[2] + 4, l.entry[0][0]);  // the light group's entry -> ground mesh 0
  Held h = hold(bytes);
  mapLoadBlock(h.data(), h.size);
  ASSERT_EQ(UnduDataGetHeader(0xA00, -1), UnduDataGetHeader(0x100, 0));
  sUnduParam q = query(0);
  ZglVector p = {2.5f, 0, 6.5f, 1};
  EXPECT_EQ(UnduCheck(&p, nullptr, &q), 0.0f);
}

// The heading is measured from +z towards +x. The loop stays inside -pi to pi, where the angle
// would jump, and the length of 3 shows that the vector need not be normalised.
TEST(GroundHeading, MatchesAtan2) {
  for (f32 a = -3.1f; a < 3.14f; a += 0.05f) {
    const ZglVector v = {3 * std::sin(a), 0, 3 * std::cos(a), 0};
    EXPECT_NEAR(mapHeadingXZ(&v), std::atan2(v.x, v.z), 2e-6f) << a;
  }
  // With z = 0 there is no ratio x / z to work from: x alone decides between plus and minus pi /
  // 2, and a zero vector gives 0.
  const ZglVector zero = {0, 0, 0, 0}, east = {2, 0, 0, 0}, west = {-2, 0, 0, 0};
  EXPECT_EQ(mapHeadingXZ(&zero), 0.0f);
  EXPECT_FLOAT_EQ(mapHeadingXZ(&east), 1.5707963f);
  EXPECT_FLOAT_EQ(mapHeadingXZ(&west), -1.5707963f);
}

}  // namespace
