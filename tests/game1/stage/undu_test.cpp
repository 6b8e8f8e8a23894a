// The collision block and the ground queries: relocation of the three
// layout kinds, header look-ups, the queries as one table on fixture
// meshes, random walks against a brute-force scan, and blocks that must be
// refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/collision_data.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

using zt::ColMesh;
using zt::CollisionData;
using zt::CollisionLayout;

// Offsets and relocated addresses are both 32-bit words, so one reader serves before and after
// relocation.
u32 word_at(const u8 *b, u32 at) {
  u32 v;
  memcpy(&v, b + at, 4);
  return v;
}

// A relocated block stores addresses in 32 bits, so this value is the real address only for a
// buffer low enough in memory.
u32 address(const void *p) { return (u32)(uintptr_t)p; }

// Triangle records are 24 bytes long, and the mesh holds the address of the first one. That is
// true only after relocation; before it the field is an offset into the block.
const UnduTri *tri_of(const UnduMesh *m, int i) { return (const UnduTri *)(uintptr_t)(m->triangles + 24u * (u32)i); }

// A block with every part: two ground meshes (ids 7 and 7 again, then 9),
// a camera mesh of id 3, point groups 0-2 and mesh groups 0-3.
CollisionData full_block(int kind = 2) {
  // Two meshes share id 7 so that a look-up by id has to choose, and group 0 of the points and
  // group 1 of the meshes are empty so that an absent array occurs. Point group 1 numbers its
  // points from 100. Kinds below 2 get no mesh groups.
  CollisionData d;
  d.kind = kind;
  ColMesh a = ur::flat(0, 0, 1, 2, 1, 0.0f), b = ur::flat(0, 0, 1, 1, 1, 5.0f), c = ur::flat(0, 0, 1, 1, 1, 2.0f);
  a.id = 7, b.id = 7, c.id = 9;
  a.attributes = {{{0x11, 0x22}}};
  ColMesh cam = ur::flat(-1, -1, 2, 1, 1, 0.0f);
  cam.id = 3;
  d.ground = {a, b, c};
  d.camera = {cam};
  d.groups.resize(3);
  d.groups[1].first_id = 100;
  d.groups[1].points = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
  d.groups[2].points = {{{9, 9, 9, 9}}};
  if (kind == 2) d.mesh_groups = {{c}, {}, {a, b}, {cam}};
  return d;
}

class Undu : public ::testing::Test {
 protected:
  // The current block and the loop state are global. Each test starts and ends without a block and
  // with the flags at 0, so that none is left pointing into a buffer that is gone.
  void SetUp() override {
    UnduInit(nullptr);
    GameLoopState.flags = 0;
  }
  void TearDown() override {
    UnduInit(nullptr);
    GameLoopState.flags = 0;
  }
};

TEST_F(Undu, RelocationOfEachKindAndTwiceUnchanged) {
  for (int kind = 0; kind <= 2; ++kind) {
    SCOPED_TRACE(kind);
    CollisionLayout l;
    const std::string bytes = zt::collision_block(full_block(kind), &l);
    zt::ColBuffer buf(bytes);
    const u8 *b = buf.bytes();
    const u32 base = address(b);
    ASSERT_TRUE(undu_init_sized(buf.data(), buf.size()));
    // The top bit of the kind byte records that the block has been relocated. This mark is what
    // keeps a second pass from adding the base again.
    EXPECT_EQ(b[0], 0x80 | kind);
    EXPECT_EQ(CurrentColiHead, buf.data());
    EXPECT_EQ(word_at(b, 4), base + l.ground_table);
    EXPECT_EQ(word_at(b, 8), base + l.camera_table);
    EXPECT_EQ(word_at(b, 12), base + l.group_table);
    for (size_t i = 0; i < l.ground.size(); ++i) {
      // Relocation turns each offset into base + offset. An offset of 0 means an absent table and
      // has to stay 0, since base + 0 would look like a table at the head of the block.
      const zt::ColMeshLayout &m = l.ground[i];
      const u32 off = kind == 0 ? 0 : base;  // kind 0 keeps its headers as they are
      EXPECT_EQ(word_at(b, m.header + 4), off + m.vertices);
      EXPECT_EQ(word_at(b, m.header + 12), off + m.triangles);
      EXPECT_EQ(word_at(b, m.header + 16), m.attributes ? off + m.attributes : 0u) << "absent stays 0";
    }
    // Point groups are relocated by kind 2 only.
    EXPECT_EQ(word_at(b, l.group_table + 8 + 4), (kind == 2 ? base : 0) + l.point_arrays[1]);
    if (kind == 2) {
      // Entries of the group list are 8 bytes long with the array word at 4, so group 2's array
      // word lies at 2 * 8 + 4. Its meshes must be relocated in turn, which the normals of the
      // second one show.
      EXPECT_EQ(word_at(b, 16), base + l.group_list);
      EXPECT_EQ(word_at(b, l.group_list + 2 * 8 + 4), base + l.group_arrays[2]);
      EXPECT_EQ(word_at(b, l.group_meshes[2][1].header + 8), base + l.group_meshes[2][1].normals);
      EXPECT_EQ(word_at(b, l.group_list + 8 + 4), 0u) << "an empty group's absent array";
    }
    // The bytes are kept after the first pass. If either call below relocated again, the words
    // would be off by one more base.
    const std::vector<u8> once(b, b + buf.size());
    EXPECT_TRUE(undu_init_sized(buf.data(), buf.size()));
    UnduInit(nullptr);
    UnduInit(buf.data());
    EXPECT_EQ(CurrentColiHead, buf.data()) << "made current again after a map change";
    EXPECT_EQ(std::vector<u8>(b, b + buf.size()), once) << "a relocated block is only made current";
  }
}

TEST_F(Undu, HeadersByEntryAndId) {
  CollisionLayout l;
  // The layout is filled while the block is built, before the constructor relocates it. Its
  // offsets stay valid because relocation moves nothing.
  ur::Current map(zt::collision_block(full_block(), &l));
  ASSERT_TRUE(map.ok);
  const u32 base = address(map.buffer().data());
  auto at = [base](u32 off) { return (const void *)(uintptr_t)(base + off); };
  struct Case {
    u32 code, index;
    const void *want;
  };
  // The code's upper part selects the class (0 ground, 1 camera, 2 point groups, 3 mesh groups)
  // and its low byte the group. An index with 0x8000 set is an entry number; any other is an id.
  // Points are 16 bytes long, so in group 1 entry 0x8001 and id 100 + 1 both give the array's
  // start + 16, while 99 and 102 lie outside its two points.
  const Case cases[] = {
      {0x000, 0x8000, at(l.ground[0].header)},
      {0x000, 0x8002, at(l.ground[2].header)},
      {0x000, 0x8003, nullptr},  // 0x8000 + count
      {0x000, 7, at(l.ground[0].header)},  // the first of two with id 7
      {0x000, 9, at(l.ground[2].header)},
      {0x000, 8, nullptr},
      {0x100, 3, at(l.camera[0].header)},
      {0x100, 0x8001, nullptr},
      {0x201, 0x8001, at(l.point_arrays[1] + 16)},
      {0x201, 100, at(l.point_arrays[1])},  // ids from the group's first id
      {0x201, 101, at(l.point_arrays[1] + 16)},
      {0x201, 102, nullptr},
      {0x201, 99, nullptr},
      {0x202, 0, at(l.point_arrays[2])},
      {0x203, 0x8000, nullptr},  // no group 3
      {0x300, 9, at(l.group_meshes[0][0].header)},
      {0x302, 0x8001, at(l.group_meshes[2][1].header)},
      {0x301, 0x8000, nullptr},  // an empty group
      {0x303, 3, at(l.group_meshes[3][0].header)},
      {0x304, 0x8000, nullptr},  // past the list's end
      {0x400, 0x8000, nullptr},
  };
  for (const Case &c : cases)
    EXPECT_EQ(UnduDataGetHeader(c.code, c.index), c.want) << std::hex << c.code << " " << c.index;
  UnduInit(nullptr);
  EXPECT_EQ(UnduDataGetHeader(0, 0x8000), nullptr) << "no block";
  ur::Current kind1(full_block(1));
  ASSERT_TRUE(kind1.ok);
  EXPECT_EQ(UnduDataGetHeader(0, 0x8000), nullptr) << "only kind 2 is searched";
}

// ---- The queries as one table.
enum Fixture {
  NONE,       // no block
  TWO_CELLS,  // 2 x 1 cells of 1 m at 0 from (0, 0)
  RUN,        // 8 x 1 cells at 0
  SLOPE,      // 2 x 2 cells, height x / 2
  WALLED,     // 4 x 4 cells at 0, cells x 2-4 attribute 1 (wall bit 0)
  HIGH_FIRST,  // over (0, 0)-(1, 1): a floor at 3.0, then one at 0.5
  LOW_FIRST,   // the same floors the other way round
  LIFTS,      // three cells: moving floors of index 3, 0 and 9
  AT_TWO,     // 1 x 1 cell at 2.0
};

// Each cell is split into two triangles and cells are added along x first, so cell n of the first
// row owns triangles 2n and 2n + 1. The expected triangle numbers in the query table rely on that
// order.
ColMesh fixture_mesh(Fixture f) {
  ColMesh m;
  switch (f) {
    // NONE shares the mesh of TWO_CELLS: a block is built all the same, and the test then drops
    // it.
    case NONE:
    case TWO_CELLS: return ur::flat(0, 0, 1, 2, 1, 0.0f);
    case RUN: return ur::flat(0, 0, 1, 8, 1, 0.0f);
    case SLOPE: zt::add_grid(m, 0, 0, 1, 2, 2, [](float x, float) { return x / 2; }); return m;
    case WALLED:
      // The last argument of add_flat is an index into this table, so the cells from x = 2 on
      // carry attribute 1 and the others 0.
      m.attributes = {{{0, 0}}, {{1, 0}}};
      zt::add_flat(m, 0, 0, 1, 2, 4, 0.0f, 0);
      zt::add_flat(m, 2, 0, 1, 2, 4, 0.0f, 1);
      return m;
    case HIGH_FIRST:
    case LOW_FIRST: {
      const float first = f == HIGH_FIRST ? 3.0f : 0.5f, second = f == HIGH_FIRST ? 0.5f : 3.0f;
      zt::add_flat(m, 0, 0, 1, 1, 1, first);
      zt::add_flat(m, 0, 0, 1, 1, 1, second);
      // Marking every edge as an outer one leaves no way from triangle to triangle, so only the
      // order of the table decides which floor is found.
      for (ColMesh::Tri &t : m.tris) t.neighbour[0] = t.neighbour[1] = t.neighbour[2] = zt::COL_OUTER;
      return m;
    }
    case LIFTS:
      // 0x4000 marks a moving floor and bits 8 and up hold its elevator index, counted from 1.
      // Index 3 reads elevatorHeight[2]. Indexes 0 and 9 name no elevator, so those cells keep
      // their own height of 1.0.
      m.attributes = {{{0x4000 | 3 << 8, 0}}, {{0x4000, 0}}, {{0x4000 | 9 << 8, 0}}};
      for (u32 i = 0; i < 3; ++i) zt::add_flat(m, (float)i, 0, 1, 1, 1, 1.0f, i);
      return m;
    case AT_TWO: return ur::flat(0, 0, 1, 1, 1, 2.0f);
  }
  return m;
}

struct QueryCase {
  const char *what;
  Fixture mesh;
  u16 flags;
  f32 tolerance;
  // The first limits how a blocked move may slide and the second how many triangles a walk may
  // pass through. A slide limit of 0 leaves the point at its last place and height.
  u8 slide, hop;
  ZglVector at;
  bool moves;
  ZglVector move;
  // These are the results: the height returned and the position afterwards. With an eps of 0 they
  // must match exactly.
  f32 height, x, z;
  f32 eps;
  int tri;  // the triangle found, -1 none, -2 not checked
};

constexpr f32 NO = UNDU_NO_GROUND;
constexpr u16 SLIDE = UNDU_EDGE_SLIDE, CLAMP = UNDU_EDGE_CLAMP, FOLLOW = UNDU_EDGE_FOLLOW;

const QueryCase kQueries[] = {
    {"a point on a shared edge: the first in the table", TWO_CELLS, 0, 1, 16, 16, {1, 0, 0.5f, 1}, false, {}, 0, 1, 0.5f, 0, 0},
    {"a walk across a shared edge", TWO_CELLS, 0, 1, 16, 16, {0.5f, 0, 0.25f, 1}, true, {1, 0, 0, 0}, 0, 1.5f, 0.25f, 0, 2},
    {"overlapping floors, the high one met first stays", HIGH_FIRST, 0, 1, 16, 16, {0.7f, 1, 0.2f, 1}, false, {}, 3.0f, 0.7f, 0.2f, 0, 0},
    {"overlapping floors, the low one met first stays", LOW_FIRST, 0, 1, 16, 16, {0.7f, 1, 0.2f, 1}, false, {}, 0.5f, 0.7f, 0.2f, 0, 0},
    {"a wall slides a slanted move along it", WALLED, SLIDE | 0x100, 1, 16, 16, {0.5f, 0, 1, 1}, true, {2, 0, 1, 0}, 0, 0.5f, 2, 1e-5f, -2},
    {"a move straight at the wall stays", WALLED, SLIDE | 0x100, 1, 16, 16, {0.5f, 0, 1.25f, 1}, true, {2, 0, 0, 0}, 0, 0.5f, 1.25f, 1e-5f, -2},
    {"the wall class off: attribute 1 is floor", WALLED, SLIDE, 1, 16, 16, {0.5f, 0, 1.25f, 1}, true, {2, 0, 0, 0}, 0, 2.5f, 1.25f, 0, -2},
    {"clamp: 0.001 short of the edge, at its height", SLOPE, CLAMP, 1, 16, 16, {1.5f, 0, 0.4f, 1}, true, {1, 0, 0.5f, 0},
     0.999553f, 1.999106f, 0.649553f, 2e-5f, 2},
    {"slide limit 0: the last height and place", SLOPE, SLIDE, 1, 0, 16, {1.5f, 0, 0.4f, 1}, true, {1, 0, 0, 0}, 0.75f, 1.5f, 0.4f, 1e-6f, 2},
    {"a walk past the hop limit has no ground", RUN, 0, 1, 16, 2, {0.5f, 0, 0.25f, 1}, true, {6, 0, 0, 0}, NO, 0.5f, 0.25f, 0, -1},
    {"the same walk within the limit", RUN, 0, 1, 16, 16, {0.5f, 0, 0.25f, 1}, true, {6, 0, 0, 0}, 0, 6.5f, 0.25f, 0, -2},
    {"edge mode 1 off the mesh: the position follows", TWO_CELLS, FOLLOW, 1, 16, 16, {0.5f, 0, 0.25f, 1}, true, {5, 0, 0, 0}, NO, 5.5f, 0.25f, 0, -1},
    {"edge mode 0 off the mesh: the position stays", TWO_CELLS, 0, 1, 16, 16, {0.5f, 0, 0.25f, 1}, true, {5, 0, 0, 0}, NO, 0.5f, 0.25f, 0, -1},
    {"a moving floor reads its elevator", LIFTS, UNDU_MOVING_FLOORS, 1, 16, 16, {0.5f, 0, 0.25f, 1}, false, {}, 4.5f, 0.5f, 0.25f, 0, 0},
    {"moving floors off: the triangle's height", LIFTS, 0, 1, 16, 16, {0.5f, 0, 0.25f, 1}, false, {}, 1.0f, 0.5f, 0.25f, 0, 0},
    {"moving floor index 0: its own height", LIFTS, UNDU_MOVING_FLOORS, 1, 16, 16, {1.5f, 0, 0.25f, 1}, false, {}, 1.0f, 1.5f, 0.25f, 0, 2},
    {"moving floor index 9: its own height", LIFTS, UNDU_MOVING_FLOORS, 1, 16, 16, {2.5f, 0, 0.25f, 1}, false, {}, 1.0f, 2.5f, 0.25f, 0, 4},
    {"band: a floor out of the band is refused", AT_TWO, UNDU_BAND, 1, 16, 16, {0.5f, 0, 0.25f, 1}, false, {}, NO, 0.5f, 0.25f, 0, -1},
    {"band: a floor within it is taken", AT_TWO, UNDU_BAND, 1, 16, 16, {0.5f, 1.5f, 0.25f, 1}, false, {}, 2.0f, 0.5f, 0.25f, 0, 0},
    {"below only: a floor over the step height is refused", AT_TWO, UNDU_BELOW_ONLY, 1, 16, 16, {0.5f, 0, 0.25f, 1}, false, {}, NO, 0.5f, 0.25f, 0, -1},
    {"below only: a floor under it is taken", AT_TWO, UNDU_BELOW_ONLY, 1, 16, 16, {0.5f, 2.5f, 0.25f, 1}, false, {}, 2.0f, 0.5f, 0.25f, 0, 0},
    {"vertical containment: too far below the top", SLOPE, UNDU_VERTICAL | UNDU_BELOW_ONLY, 0.5f, 16, 16, {1.5f, 0.4f, 0.4f, 1}, false, {}, NO, 1.5f, 0.4f, 0, -1},
    {"vertical containment: high enough", SLOPE, UNDU_VERTICAL | UNDU_BELOW_ONLY, 0.5f, 16, 16, {1.5f, 0.6f, 0.4f, 1}, false, {}, 0.75f, 1.5f, 0.4f, 1e-6f, 2},
    {"no block: 0.0 and nothing moves", NONE, 0, 1, 16, 16, {0.5f, 3, 0.25f, 1}, true, {5, 0, 0, 0}, 0, 0.5f, 0.25f, 0, -1},
};

TEST_F(Undu, QueriesOnFixtureMeshes) {
  // This is the elevator of the moving floor with index 3. The height 4.5 differs from the mesh's
  // own 1.0, so the result shows which was read.
  GameLoopState.elevatorHeight[2] = 4.5f;
  for (const QueryCase &c : kQueries) {
    SCOPED_TRACE(c.what);
    ur::Current map(ur::one_mesh(fixture_mesh(c.mesh)));
    ASSERT_TRUE(map.ok);
    // The block is dropped after the check that it was accepted, so this row runs with none
    // current.
    if (c.mesh == NONE) UnduInit(nullptr);
    sUnduParam q;
    UnduParamInit(&q);
    // UnduParamInit comes first because it sets every default; the row's fields then replace some
    // of them.
    q.flags = c.flags;
    q.tolerance = c.tolerance;
    q.slide_limit = c.slide;
    q.hop_limit = c.hop;
    ZglVector p = c.at;
    const f32 h = UnduCheck(&p, c.moves ? &c.move : nullptr, &q);
    EXPECT_NEAR(h, c.height, c.eps);
    EXPECT_NEAR(p.x, c.x, c.eps);
    EXPECT_NEAR(p.z, c.z, c.eps);
    // Without a block the parameter block's height is not compared, only the value returned.
    if (c.mesh != NONE) {
      EXPECT_EQ(q.height, h);
    }
    // The request for a single scan must be gone after any query, whether it was set or not.
    EXPECT_EQ(q.flags & UNDU_SCAN_ONCE, 0);
    const UnduMesh *m = (const UnduMesh *)UnduDataGetHeader(0, UNDU_ENTRY);
    if (c.tri == -1) {
      EXPECT_EQ(q.tri, nullptr);
    } else if (c.tri >= 0) {
      EXPECT_EQ(q.tri, tri_of(m, c.tri));
    }
  }
  // The fixture resets only the flags of the loop state, so the elevator height is put back here.
  GameLoopState.elevatorHeight[2] = 0.0f;
}

TEST_F(Undu, WallsStopAtTheirEdgeAndAttributesComeBack) {
  ColMesh m = fixture_mesh(WALLED);
  // The words of the start cells are changed to values that can be recognised when a query hands
  // them back. Their low byte stays 0, so they do not match the wall rule set further down.
  m.attributes[0] = {{0x2500, 0x77}};
  ur::Current map(ur::one_mesh(m));
  ASSERT_TRUE(map.ok);
  sUnduParam q;
  // Without a slide or clamp mode a wall ends the walk: there is no ground, the point stays, and
  // exit_edge tells which of the triangle's edges, 1 to 3, was met.
  UnduParamInit(&q)->flags = 0x100;  // stop at walls
  ZglVector p = {0.5f, 0, 1.25f, 1};
  const ZglVector move = {3, 0, 0, 0};
  EXPECT_EQ(UnduCheck(&p, &move, &q), NO);
  EXPECT_GE(q.exit_edge, 1);
  EXPECT_LE(q.exit_edge, 3);
  EXPECT_EQ(p.x, 0.5f);
  // The wall rule matches attribute 1 whatever the class says.
  UnduParamInit(&q);
  // Here the wall is described by a mask and a value on the attribute instead of a flag. 1 & 0xFF
  // is 1, so the cells from x = 2 on stop the walk, while 0x2500 & 0xFF is 0 and lets the start
  // cells pass.
  q.wall_mask[0] = 0xFF;
  q.wall_value[0] = 1;
  p = {0.5f, 0, 1.25f, 1};
  EXPECT_EQ(UnduCheck(&p, &move, &q), NO);
  // Without a wall: through, with the far cell's words.
  UnduParamInit(&q);
  p = {0.5f, 0, 1.25f, 1};
  EXPECT_EQ(UnduCheck(&p, &move, &q), 0.0f);
  EXPECT_EQ(p.x, 3.5f);
  EXPECT_EQ(q.attr[0], 1u);
  p = {0.5f, 0, 1.25f, 1};
  // Going back without a move returns the words of the start cell, and exit_edge is 0 since no
  // edge was crossed.
  UnduCheck(&p, nullptr, &q);
  EXPECT_EQ(q.attr[0], 0x2500u);
  EXPECT_EQ(q.attr[1], 0x77u);
  EXPECT_EQ(q.exit_edge, 0);
}

TEST_F(Undu, AMoveWithAnAbsentWordIsNoMove) {
  ur::Current map(ur::one_mesh(fixture_mesh(RUN)));
  ASSERT_TRUE(map.ok);
  // The marked word is put into x, y and z in turn. Any one of them cancels the whole move, even
  // y, which does not matter for a walk over the ground.
  for (int lane = 0; lane < 3; ++lane) {
    sUnduParam q;
    // With the follow mode a move that was carried out would show in p.x, on the mesh or off it,
    // so 0.5 afterwards means that nothing moved.
    UnduParamInit(&q)->flags = FOLLOW;
    ZglVector move = {5, 0, 0, 0};
    (&move.x)[lane] = pc_bits_f32(0x7FFFFFFF);
    ZglVector p = {0.5f, 0, 0.25f, 1};
    EXPECT_EQ(UnduCheck(&p, &move, &q), 0.0f);
    EXPECT_EQ(p.x, 0.5f) << lane;
  }
}

TEST_F(Undu, TheStartTriangleCarriesOverAndScansComeWhenAsked) {
  // Two islands: (0..1) and (5..6) in x.
  ColMesh m = ur::flat(0, 0, 1, 1, 1, 0.0f);
  zt::add_flat(m, 5, 0, 1, 1, 1, 1.0f);
  ur::Current map(ur::one_mesh(m));
  ASSERT_TRUE(map.ok);
  const UnduMesh *mesh = (const UnduMesh *)UnduDataGetHeader(0, UNDU_ENTRY);
  sUnduParam q;
  // Triangles 0 and 1 form the first island, 2 and 3 the second. No edge joins the two, so a walk
  // cannot get from one to the other and only a scan can.
  UnduParamInit(&q);
  ZglVector p = {0.75f, 0, 0.25f, 1};
  EXPECT_EQ(UnduCheck(&p, nullptr, &q), 0.0f);
  EXPECT_EQ(q.tri, tri_of(mesh, 0));
  // The first query had no triangle before it, so prev is null. From the second on it holds the
  // one found last time.
  EXPECT_EQ(q.prev, nullptr);
  // Standing still on the same triangle: it stays current, the previous follows.
  EXPECT_EQ(UnduCheck(&p, nullptr, &q), 0.0f);
  EXPECT_EQ(q.prev, tri_of(mesh, 0));
  // A query without a move that leaves its start triangle scans.
  p = {5.5f, 0, 0.25f, 1};
  // Without a move there is no path to follow, so the scan is harmless and happens by itself. It
  // also leaves the far island as the place where the next walk begins.
  EXPECT_EQ(UnduCheck(&p, nullptr, &q), 1.0f);
  // A move from the other island cannot walk there...
  p = {0.75f, 0, 0.25f, 1};
  const ZglVector small = {0.1f, 0, 0, 0};
  EXPECT_EQ(UnduCheck(&p, &small, &q), NO) << "the walk starts on the far island";
  EXPECT_EQ(p.x, 0.75f);
  // ...until a scan is asked for: once, always, or while a map resets.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    // Both remembered triangles are set to the far island, so the right answer can only come from
    // a scan and not from an old value.
    q.tri = q.prev = tri_of(mesh, 2);
    q.flags = how == 0 ? UNDU_SCAN_ONCE : how == 1 ? UNDU_SCAN_ALWAYS : 0;
    if (how == 2) GameLoopState.flags |= 0x20;
    p = {0.75f, 0, 0.25f, 1};
    EXPECT_EQ(UnduCheck(&p, &small, &q), 0.0f);
    // The scan finds the start at 0.75 and the walk then goes on by 0.1.
    EXPECT_NEAR(p.x, 0.85f, 1e-6);
    EXPECT_EQ(q.flags & UNDU_SCAN_ONCE, 0) << "every query clears it";
    GameLoopState.flags = 0;
  }
}

TEST_F(Undu, AStartTriangleOutsideItsMeshIsSaidOnceAndScanned) {
  ur::Current map(ur::one_mesh(fixture_mesh(TWO_CELLS)));
  ASSERT_TRUE(map.ok);
  // These records belong to no mesh. There are two so that the second query brings a different
  // address and the message must still come only once.
  static UnduTri stray[2];
  zt::StdoutCapture out;
  zt::StderrCapture err;
  f32 h[2];
  for (int i = 0; i < 2; ++i) {
    sUnduParam q;
    UnduParamInit(&q);
    q.tri = q.prev = &stray[i];
    // The start lies on the second cell, so the scan has to find it there before the walk can
    // reach 1.75.
    ZglVector p = {1.5f, 0, 0.25f, 1};
    const ZglVector move = {0.25f, 0, 0, 0};
    h[i] = UnduCheck(&p, &move, &q);
    EXPECT_NEAR(p.x, 1.75f, 1e-6) << "the walk goes on from the scan";
  }
  const std::string text = out.take(), log = err.take();
  EXPECT_EQ(h[0], 0.0f);
  EXPECT_EQ(h[1], 0.0f);
  const std::string assert_text =
      "\nUnduCheck() call from 00000000\n\n\n************************\n\nAssert(!\"sUnduParam->undu error\")\n"
      "    file = game1/field/undu.cpp  line = 1269\n\n************************\n\n\n";
  // Two queries ran, so comparing the whole output instead of searching in it proves that the text
  // was printed a single time.
  EXPECT_EQ(text, assert_text) << "once";
  EXPECT_NE(log.find("game asm `break` (debug trap) at asm2"), std::string::npos) << log;
}

TEST_F(Undu, AMeshOfAnotherBlockIsSaidAndTheDefaultUsed) {
  // The first block stays in memory but is no longer current once the second is made. Its floor is
  // at 2.0 and the other's at 0.0, so the result of 0.0 shows that the named mesh was not used.
  ur::Current other(ur::one_mesh(fixture_mesh(AT_TWO)));
  ASSERT_TRUE(other.ok);
  const UnduMesh *foreign = (const UnduMesh *)UnduDataGetHeader(0, UNDU_ENTRY);
  ur::Current map(ur::one_mesh(fixture_mesh(TWO_CELLS)));
  ASSERT_TRUE(map.ok);
  zt::StderrCapture err;
  sUnduParam q;
  UnduParamInit(&q)->mesh = foreign;
  EXPECT_EQ(UnduGet2(&q, 0.5f, 0.25f), 0.0f);
  EXPECT_NE(err.take().find("undu: a query names a mesh at"), std::string::npos);
}

TEST_F(Undu, GetWithoutAParameterBlockAndByKind) {
  EXPECT_EQ(UnduGet(0.5f, 0.5f), 0.0f) << "no block";
  {
    ur::Current map(ur::one_mesh(fixture_mesh(AT_TWO)));
    ASSERT_TRUE(map.ok);
    EXPECT_EQ(UnduGet(0.5f, 0.25f), 2.0f);
    // Off the mesh the answer is the no-ground value, unlike the 0.0 given when there is no block
    // at all.
    EXPECT_EQ(UnduGet(3.0f, 0.25f), NO);
  }
  {
    // Kind 2 with its ground table where the list word would be: no list.
    CollisionData d = ur::one_mesh(fixture_mesh(AT_TWO));
    // The ground table then starts at 16, so the word there is mesh data and must be neither
    // relocated nor followed as a list.
    d.ground_at_16 = true;
    ur::Current map(d);
    ASSERT_TRUE(map.ok);
    EXPECT_EQ(UnduGet(0.5f, 0.25f), 2.0f);
    EXPECT_EQ(UnduDataGetHeader(0x300, UNDU_ENTRY), nullptr);
    EXPECT_EQ(word_at(map.buffer().bytes(), 16), 2u) << "the mesh header's count (2) and id (0), not relocated";
  }
  // Kind 1 has no default mesh; a named one works.
  CollisionData d = ur::one_mesh(fixture_mesh(AT_TWO));
  d.kind = 1;
  CollisionLayout l;
  ur::Current kind1(zt::collision_block(d, &l));
  ASSERT_TRUE(kind1.ok);
  sUnduParam q;
  UnduParamInit(&q);
  // With no mesh named and no default mesh for this kind, the query has nothing to search and
  // gives 0.0.
  EXPECT_EQ(UnduGet2(&q, 0.5f, 0.25f), 0.0f);
  // The header's address is worked out from the layout, because UnduDataGetHeader searches blocks
  // of kind 2 only.
  q.mesh = (const UnduMesh *)((const u8 *)kind1.buffer().data() + l.ground[0].header);
  EXPECT_EQ(UnduGet2(&q, 0.5f, 0.25f), 2.0f);
  // Kind 0: the block's ground is not searched; the last height comes back.
  d.kind = 0;
  ur::Current kind0(d);
  ASSERT_TRUE(kind0.ok);
  // 7.5 is a height that no mesh here has, so getting it back shows that it was carried over and
  // not computed.
  q.height = 7.5f;
  EXPECT_EQ(UnduGet2(&q, 0.5f, 0.25f), 7.5f);
  char line[160];
  undu_describe(line, sizeof line);
  EXPECT_STREQ(line, "collision data kind 0: 1 ground meshes (2 triangles), 0 camera meshes, 0 point groups, 0 mesh groups");
}

TEST_F(Undu, TheMapsBlockIsDescribedWhenItBecomesCurrent) {
  zt::StderrCapture err;
  // The capture starts before the block is made current, since the description is written at that
  // moment.
  ur::Current map(zt::els01_collision());
  ASSERT_TRUE(map.ok);
  EXPECT_NE(err.take().find("undu: collision data kind 2: 1 ground meshes (144 triangles), 1 camera meshes, 8 point "
                            "groups, 7 mesh groups"),
            std::string::npos);
  // The entrance, the step and the wall row as the player's flags see them.
  const f32 *entrance = (const f32 *)UnduDataGetHeader(0x201, UNDU_ENTRY);
  ASSERT_NE(entrance, nullptr);
  EXPECT_EQ(entrance[2], -2.5f);
  sUnduParam q;
  // The same parameter block serves all three queries, so each walk starts from the triangle where
  // the one before ended.
  UnduParamInit(&q)->flags = 0x1910 | SLIDE;
  ZglVector p = {entrance[0], entrance[1], entrance[2], 1};
  EXPECT_EQ(UnduCheck(&p, nullptr, &q), 0.0f);
  // The move goes from z = -2.5 to 2.5 and ends on the step.
  const ZglVector up = {0, 0, 5, 0};
  EXPECT_EQ(UnduCheck(&p, &up, &q), zt::ELS01_STEP) << "onto the step, within the step height";
  EXPECT_EQ(p.z, 2.5f);
  // 2 more in z would end at 4.5. The move points straight at the wall, so no part of it is left
  // to slide along and z stays at 2.5.
  const ZglVector into_wall = {0, 0, 2, 0};
  EXPECT_EQ(UnduCheck(&p, &into_wall, &q), zt::ELS01_STEP);
  EXPECT_NEAR(p.z, 2.5f, 1e-5) << "the wall row stops it";
}

// ---- Random walks on random heightfields against a scan of every triangle.
struct Plane {
  f32 height;
  bool found;
};

// This is the reference for the walks: it takes the first triangle in table order that holds the
// point, with no use of neighbours. Its height comes from the plane n.x * x + n.y * y + n.z * z =
// d solved for y, so a level floor with normal (0, 1, 0) and d = 2 gives 2. It needs a relocated
// mesh, as it follows the table addresses.
Plane brute_force(const UnduMesh *m, f32 x, f32 z) {
  for (u32 i = 0; i < m->count; ++i) {
    const UnduTri *t = tri_of(m, (int)i);
    const f32 *v[3];
    // A triangle stores byte offsets into the vertex table, not vertex numbers, so they are added
    // without scaling. The same holds for the normal.
    for (int k = 0; k < 3; ++k) v[k] = (const f32 *)(uintptr_t)(m->vertices + t->vertex[k]);
    bool in = true;
    // The point is inside if it lies on the same side of all three edges. The comparison includes
    // 0, so a point on an edge belongs to the triangle; the sign fits only one winding order.
    for (int k = 0; k < 3 && in; ++k) {
      const f32 *a = v[k], *b = v[(k + 1) % 3];
      in = (b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0]) <= 0.0f;
    }
    if (!in) continue;
    const f32 *n = (const f32 *)(uintptr_t)(m->normals + t->normal);
    return {(t->d - n[0] * x - n[2] * z) / n[1], true};
  }
  return {NO, false};
}

TEST_F(Undu, RandomWalksAgreeWithAScan) {
  // A fixed seed for the engine makes a failure come back on the next run. The mesh and step
  // numbers in the messages then lead to it.
  std::mt19937 rng(61);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  int walked = 0, off = 0;
  for (int mesh_no = 0; mesh_no < 12; ++mesh_no) {
    // Both counts range from 3 to 12 cells.
    const int nx = 3 + (int)(rng() % 10), nz = 3 + (int)(rng() % 10);
    const float cell = 0.5f + unit(rng) * 2.0f;
    std::vector<float> heights((size_t)(nx + 1) * (nz + 1));
    for (float &h : heights) h = unit(rng) * 3.0f;
    ColMesh m;
    zt::add_grid(m, -1.0f, 2.0f, cell, nx, nz, [&](float x, float z) {
      // The grid function gets coordinates, so they are turned back into a corner's column and
      // row. Rounding is needed because -1 + i * cell is not exact. With cell 0.5, x = 0.5 gives
      // (0.5 + 1) / 0.5 = 3. Neighbouring cells then read the same height for a shared corner.
      const int i = (int)std::lround((x + 1.0f) / cell), j = (int)std::lround((z - 2.0f) / cell);
      return heights[(size_t)j * (nx + 1) + i];
    });
    ur::Current map(ur::one_mesh(m));
    ASSERT_TRUE(map.ok);
    const UnduMesh *mesh = (const UnduMesh *)UnduDataGetHeader(0, UNDU_ENTRY);
    sUnduParam q;
    UnduParamInit(&q);
    q.tolerance = 1e6f;  // every floor is within the step height
    q.hop_limit = 255;
    ZglVector p = {-1.0f + cell * nx * unit(rng), 0, 2.0f + cell * nz * unit(rng), 1};
    // The start lies on the mesh, so its height is known before the first walk.
    p.y = brute_force(mesh, p.x, p.z).height;
    for (int step = 0; step < 300; ++step) {
      // A move is at most half a cell along each axis, so a walk crosses only a few edges and
      // stays far below the hop limit.
      const ZglVector move = {(unit(rng) - 0.5f) * cell, 0, (unit(rng) - 0.5f) * cell, 0};
      const ZglVector before = p;
      // The expected result is taken before the query, because UnduCheck changes p.
      const Plane want = brute_force(mesh, p.x + move.x, p.z + move.z);
      const f32 h = UnduCheck(&p, &move, &q);
      if (want.found) {
        ASSERT_NEAR(h, want.height, 1e-3f) << mesh_no << " " << step;
        // The position must be the exact sum and not merely close: a walk that succeeds adds the
        // move and does not collect errors from crossing triangles.
        ASSERT_EQ(p.x, before.x + move.x);
        ASSERT_EQ(p.z, before.z + move.z);
        p.y = h;
        ++walked;
      } else {
        ASSERT_EQ(h, NO) << mesh_no << " " << step;
        ASSERT_EQ(p.x, before.x);
        ASSERT_EQ(p.z, before.z);
        // The next walk would start from the triangle before the last one:
        // the mover asks for a scan, as one put back in place does.
        q.flags |= UNDU_SCAN_ONCE;
        ++off;
      }
    }
  }
  // These two make sure that both outcomes were tried often enough among the 12 * 300 = 3600
  // steps.
  EXPECT_GT(walked, 2000);
  EXPECT_GT(off, 50);
}

// A sloped grid under a floor over part of it, single triangles with their
// own attributes across both, one of them as high as the floor it overlaps.
ColMesh layered_ground() {
  // The grid covers x from -3 to 4 and z from -2 to 3. The last triangle lies at 2.0 like the
  // floor around it, so both hold the same points at the same height, and a scan has to settle the
  // tie by its rule and not by the order in which buckets happen to list them.
  ColMesh m;
  m.attributes = {{{0, 0}}, {{3u << 13 | 1u << 8, 1}}, {{3u << 13 | 2u << 8, 2}}, {{5, 3}}};
  zt::add_grid(m, -3, -2, 0.5f, 14, 10, [](float x, float z) { return 0.1f * x - 0.05f * z; }, 1);
  zt::add_flat(m, -1, -1, 1, 3, 2, 2.0f, 2);
  zt::add_tri(m, {-2, 1, -2}, {2, 1, 3}, {2, 1, -2}, 3);
  zt::add_tri(m, {0, 2, 0}, {1, 2, 1}, {1, 2, 0}, 0);
  return m;
}

// Many triangles over the whole map, which the buckets cannot divide.
ColMesh stacked_ground() {
  // The stack rises from 0 to 1.49 in steps of 0.01, and its lowest triangle is level with the
  // grid at 0.
  ColMesh m = ur::flat(-3, -2, 1, 4, 4, 0.0f);
  for (int i = 0; i < 150; ++i) zt::add_tri(m, {-4, 0.01f * (float)i, -3}, {5, 0.01f * (float)i, 4}, {5, 0.01f * (float)i, -3}, 0);
  return m;
}

// A vertex far out of range beside an ordinary grid.
ColMesh unbounded_ground() {
  // The infinite vertex gives the mesh no finite width to divide into buckets, while the grid
  // beside it still has to be found.
  ColMesh m = ur::flat(-3, -2, 0.5f, 8, 8, 0.5f);
  zt::add_tri(m, {-3, 1, -2}, {INFINITY, 1, 4}, {5, 1, -2}, 0);
  return m;
}

TEST_F(Undu, TheBucketedScanAnswersAsAFullScanDoes) {
  // Points on vertices, on shared edges, between and outside.
  std::mt19937 rng(64);
  std::uniform_real_distribution<float> x_of(-4.0f, 5.0f), z_of(-3.0f, 4.0f);
  struct Flags {
    u16 flags;
    f32 tolerance, y;
  };
  // The rows cover a tolerance so large that it excludes nothing, a narrow band, no height rule,
  // and the vertical rule, since each picks differently among floors that lie over one another.
  const Flags kinds[] = {{UNDU_BELOW_ONLY | UNDU_BAND, 1.5845753e29f, 0},
                         {UNDU_BELOW_ONLY | UNDU_BAND, 0.5f, 1.2f},
                         {0, 0.3f, 0.5f},
                         {UNDU_BELOW_ONLY | UNDU_VERTICAL, 0.3f, 1.5f}};
  for (ColMesh (*make)() : {layered_ground, stacked_ground, unbounded_ground}) {
    const ColMesh m = make();
    ur::Current map(ur::one_mesh(m));
    ASSERT_TRUE(map.ok);
    std::vector<ZglVector> at;
    for (const zt::ColPoint &v : m.vertices)
      if (std::isfinite(v.x)) at.push_back({v.x, 0, v.z, 1});
    // These x values are multiples of 0.5 from -3 to 4, which puts the points on the lines between
    // grid cells, where two triangles claim them.
    for (int i = 0; i < 30; ++i) at.push_back({-3.0f + 0.5f * (float)(rng() % 15), 0, z_of(rng), 1});
    for (int i = 0; i < 400; ++i) at.push_back({x_of(rng), 0, z_of(rng), 1});
    // One point far outside every mesh and one that is not a number: neither may lead to a bucket
    // that does not exist.
    at.push_back({100, 0, 0, 1});
    at.push_back({NAN, 0, 0, 1});
    int found = 0;
    for (const Flags &k : kinds) {
      for (ZglVector p : at) {
        p.y = k.y;
        sUnduParam full, bucketed;
        UnduParamInit(&full);
        full.flags = k.flags;
        full.tolerance = k.tolerance;
        // Both queries have to start from the same parameter block, so it is copied before the
        // first one changes it.
        bucketed = full;
        ZglVector q = p;
        // Buckets are off for the reference and on again for the scan under test. Both results
        // must be equal to the bit, triangle included, as two floors of one height would hide a
        // wrong choice.
        undu_buckets_for_tests(false);
        const f32 want = UnduCheck(&q, nullptr, &full);
        undu_buckets_for_tests(true);
        ASSERT_EQ(undu_scan_at(&p, &bucketed), want) << p.x << " " << p.z;
        ASSERT_EQ(bucketed.tri, full.tri) << p.x << " " << p.z;
        ASSERT_EQ(bucketed.height, full.height);
        ASSERT_EQ(bucketed.attr[0], full.attr[0]);
        ASSERT_EQ(bucketed.attr[1], full.attr[1]);
        found += full.tri != nullptr;
      }
    }
    EXPECT_GT(found, 600) << "many points lie on the mesh";
  }
}

// The one-call point query leaves the whole parameter block as
// UnduParamInit, the fields and UnduCheck without a move do: small and
// bucketed meshes, every height rule, a mesh named or not, no block.
TEST_F(Undu, APointQueryAnswersAndLeavesTheBlockAsAFreshUnduCheck) {
  const u16 kinds[] = {0, UNDU_EDGE_CLAMP, UNDU_BELOW_ONLY, UNDU_BAND, UNDU_BELOW_ONLY | UNDU_BAND,
                       UNDU_BELOW_ONLY | UNDU_VERTICAL, UNDU_MOVING_FLOORS | UNDU_SCAN_ONCE};
  std::mt19937 rng(65);
  std::uniform_real_distribution<float> x_of(-4.0f, 5.0f), z_of(-3.0f, 4.0f), y_of(-1.0f, 3.0f);
  // This runs one point through 7 sets of flags and 3 tolerances and counts the hits in found. It
  // returns nothing because a failed ASSERT leaves a function by a plain return, and that ends
  // only this lambda, not the test.
  auto same = [&](const UnduMesh *mesh, const ZglVector &p, int *found) {
    for (u16 flags : kinds)
      for (f32 tolerance : {UNDU_DEFAULT_TOLERANCE, 0.3f, 1.5845753e29f}) {
        sUnduParam want, got;
        // The block is filled with 0xA5 first, so a byte that undu_point_query fails to write
        // differs from the one UnduParamInit prepared and the memcmp below reports it.
        memset(&got, 0xA5, sizeof got);
        UnduParamInit(&want);
        want.mesh = mesh;
        want.flags = flags;
        want.tolerance = tolerance;
        ZglVector q = p;
        const f32 h = UnduCheck(&q, nullptr, &want);
        ASSERT_EQ(undu_point_query(&got, mesh, flags, tolerance, &p), h) << p.x << " " << p.z;
        ASSERT_EQ(memcmp(&got, &want, sizeof got), 0) << p.x << " " << p.z << " flags " << flags;
        *found += want.tri != nullptr;
      }
  };
  // This is the height for elevator index 1, which the second ground mesh names in its attribute.
  // It differs from the 0.5 of the mesh itself.
  GameLoopState.elevatorHeight[0] = 0.75f;
  for (ColMesh (*make)() : {layered_ground, stacked_ground, unbounded_ground}) {
    ColMesh m = make();
    ColMesh small = ur::flat(-1, -1, 2, 1, 1, 0.5f, 0x4100);  // a moving floor of elevator 1
    CollisionData d = ur::one_mesh(m);
    d.ground.push_back(small);
    ur::Current map(d);
    ASSERT_TRUE(map.ok);
    // The small mesh is entry 1 of the ground. The first entry serves as the default when no mesh
    // is named, so the two calls in the loop cover both ways.
    const UnduMesh *second = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_GROUND, UNDU_ENTRY + 1);
    ASSERT_NE(second, nullptr);
    int found = 0;
    for (int i = 0; i < 60; ++i) {
      const ZglVector p = {x_of(rng), y_of(rng), z_of(rng), 1};
      same(nullptr, p, &found);
      same(second, p, &found);
    }
    // Each kind of ground gets 60 * 2 * 21 = 2520 comparisons. The count makes sure that many of
    // them found a triangle and did not merely agree on nothing.
    EXPECT_GT(found, 300);
  }
  // A mesh of no current block: said once, the first ground mesh asked.
  ColMesh other = ur::flat(0, 0, 1, 1, 1, 2.0f);
  // This block stays in memory but stops being current when the next one is made, so the pointer
  // taken from it names a mesh outside the current block.
  ur::Current gone(ur::one_mesh(other));
  const UnduMesh *stale = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_GROUND, UNDU_ENTRY);
  ur::Current map(ur::one_mesh(ur::flat(0, 0, 1, 2, 2, 1.0f)));
  int found = 0;
  zt::StderrCapture err;
  same(stale, ZglVector{0.5f, 3, 0.5f, 1}, &found);
  EXPECT_GT(found, 0);
  UnduInit(nullptr);
  same(nullptr, ZglVector{0.5f, 3, 0.5f, 1}, &found);
}

TEST_F(Undu, TheBucketedScanFollowsTheCurrentBlock) {
  const ZglVector at = {0.5f, 9, 0.5f, 1};
  sUnduParam q;
  // The two blocks differ only in height. Buckets kept from the first and recognised by address
  // alone would answer 1.0 for the second.
  for (f32 y : {1.0f, 4.0f}) {
    // Each block in a buffer of its own; the second may reuse the first's memory.
    ur::Current map(ur::one_mesh(ur::flat(0, 0, 1, 2, 2, y)));
    ASSERT_TRUE(map.ok);
    UnduParamInit(&q);
    EXPECT_EQ(undu_scan_at(&at, &q), y);
  }
  // The last block went out of scope with the loop, and its end made no block current. A query
  // must not use what remains of its buckets.
  UnduParamInit(&q);
  EXPECT_EQ(undu_scan_at(&at, &q), 0.0f) << "no block: nothing queried";
  EXPECT_EQ(q.tri, nullptr);
}

// ---- Blocks that must be refused, each with one line and left unchanged.
struct Corruption {
  // The first text names the row in a failure; the second is the reason expected after "refused: "
  // in the log.
  const char *what, *said;
  // This damages the built bytes in place and before any relocation, so the layout's offsets can
  // be used to find the field.
  void (*spoil)(std::string &b, const CollisionLayout &l);
};

// The offsets used here follow the records. The head has its counts in bytes 1 to 3 and its table
// words from 4 on. A triangle has its attribute index at 0, its plane constant at 4, vertex
// offsets from 8, the normal at 14 and neighbours from 16. Neighbours are byte offsets of 24-byte
// records, so 25 lies between two of them and 24 * 4 is just past the first mesh's four triangles.
const Corruption kCorruptions[] = {
    {"a table past the end", "an offset past the end",
     [](std::string &b, const CollisionLayout &l) { zt::put_u32(b, 4, l.size + 4); }},
    {"a vertex table past the end", "an offset past the end",
     [](std::string &b, const CollisionLayout &l) { zt::put_u32(b, l.ground[0].header + 4, l.size + 4); }},
    {"a vertex offset past the end", "a vertex past the end",
     [](std::string &b, const CollisionLayout &l) {
       // The table still starts inside the block, 20 bytes before its end, so the start alone
       // passes. The vertex offsets of the triangles have to be checked against the end too.
       zt::put_u32(b, l.ground[0].header + 4, l.size - 20);
     }},
    {"a normal past the end", "a normal past the end",
     [](std::string &b, const CollisionLayout &l) { zt::put_u16(b, l.ground[0].triangles + 14, 0xFFF0); }},
    {"neighbour 25", "a neighbour outside the table",
     [](std::string &b, const CollisionLayout &l) { zt::put_u16(b, l.ground[0].triangles + 18, 25); }},
    {"a neighbour past the table", "a neighbour outside the table",
     [](std::string &b, const CollisionLayout &l) { zt::put_u16(b, l.ground[0].triangles + 16, 24 * 4); }},
    {"an attribute index past the end", "an attribute past the end",
     [](std::string &b, const CollisionLayout &l) { zt::put_u16(b, l.ground[0].triangles, 0x7FFF); }},
    {"a ground count over the table", "an offset past the end",
     [](std::string &b, const CollisionLayout &) { b[1] = (char)0xFF; }},
    {"a triangle count over the table", "an offset past the end",
     [](std::string &b, const CollisionLayout &l) { zt::put_u16(b, l.ground[2].header, 0xFFFF); }},
    {"a count without its table", "a count over the table",
     [](std::string &b, const CollisionLayout &) { zt::put_u32(b, 8, 0); }},
    {"a point array past the end", "an offset past the end",
     [](std::string &b, const CollisionLayout &l) { zt::put_u16(b, l.group_table + 8 + 2, 0x4000); }},
    {"an unterminated group list", "a mesh group list without its end",
     [](std::string &b, const CollisionLayout &) {
       // The new list sits at the very end and holds one empty entry of 8 zero bytes. A reader
       // looking for the end mark would go on past the block.
       const u32 at = (u32)b.size();
       b.append(8, '\0');
       zt::put_u32(b, 16, at);
     }},
    {"two tables over one header", "tables that overlap",
     [](std::string &b, const CollisionLayout &l) { zt::put_u32(b, l.group_list + 2 * 8 + 4, l.ground_table); }},
    {"a relocation that lands in a triangle", "a vertex past the end",
     [](std::string &b, const CollisionLayout &l) {
       // Point group 0's entry over the first triangle's plane constant (0:
       // no points) and its vertex offsets 12 and 0, read as an array word.
       const u32 t = l.ground[0].triangles;
       zt::put_u16(b, t + 8, 12);
       zt::put_u16(b, t + 10, 0);
       b[3] = 1;
       zt::put_u32(b, 12, t + 4);
     }},
    {"an unknown layout kind", "an unknown layout kind", [](std::string &b, const CollisionLayout &) { b[0] = 3; }},
    {"a head cut short", "a head cut short", [](std::string &b, const CollisionLayout &) { b.resize(12); }},
    {"nothing at all", "a head cut short", [](std::string &b, const CollisionLayout &) { b.clear(); }},
    {"a kind-2 head without its list word", "a head cut short",
     [](std::string &b, const CollisionLayout &) {
       // Every count and table is 0, so nothing else is wrong with these 16 bytes: kind 2 needs a
       // further word at 16, and that one is missing.
       b.resize(16);
       b[1] = b[2] = b[3] = 0;
       zt::put_u32(b, 4, 0);
       zt::put_u32(b, 8, 0);
       zt::put_u32(b, 12, 0);
     }},
};

TEST_F(Undu, CorruptBlocksAreRefusedWithOneLineAndLeftAsTheyCame) {
  for (const Corruption &c : kCorruptions) {
    SCOPED_TRACE(c.what);
    CollisionLayout l;
    std::string bytes = zt::collision_block(full_block(), &l);
    // The bytes are damaged before they go into the buffer, and the same damaged string is what
    // the buffer is compared with afterwards.
    c.spoil(bytes, l);
    zt::ColBuffer buf(bytes);
    zt::StderrCapture err;
    EXPECT_FALSE(undu_init_sized(buf.data(), buf.size()));
    const std::string log = err.take();
    EXPECT_EQ(CurrentColiHead, nullptr);
    // The buffer must be unchanged even when the fault lies deep in the block, so checking has to
    // be finished before the first word is relocated.
    EXPECT_EQ(std::string((const char *)buf.bytes(), buf.size()), bytes) << "nothing relocated";
    EXPECT_NE(log.find(std::string("refused: ") + c.said), std::string::npos) << log;
    EXPECT_NE(log.find("the field runs without collision"), std::string::npos);
    // One line for each refusal, however many tables the damage affects.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // A refused block leaves the queries as they are without one: height 0.0 and no headers.
    EXPECT_EQ(UnduGet(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(UnduDataGetHeader(0, UNDU_ENTRY), nullptr);
  }
}

TEST_F(Undu, ABlockNeverCheckedIsNotMadeCurrent) {
  zt::ColBuffer buf(zt::collision_block(full_block()));
  zt::StderrCapture err;
  // UnduInit gets an address without a size, so it cannot check anything by itself. It accepts
  // only a block that undu_init_sized has passed before.
  UnduInit(buf.data());
  EXPECT_EQ(CurrentColiHead, nullptr);
  // (Its memory may have held a block checked before: that one was relocated.)
  const std::string log = err.take();
  EXPECT_TRUE(log.find("was never checked; the field runs without collision") != std::string::npos ||
              log.find("refused: a block read again since its check") != std::string::npos)
      << log;
  EXPECT_EQ(buf.bytes()[0], 2) << "not relocated";
  // A block relocated by someone else is checked as it stands: its words
  // are offsets, not addresses, and it is refused.
  buf.bytes()[0] |= UNDU_RELOCATED;
  EXPECT_FALSE(undu_init_sized(buf.data(), buf.size()));
  // A checked block read again at its address is not taken unchecked.
  buf.bytes()[0] = 2;
  // With the mark taken off, the same bytes pass, so the refusal before was due to the mark alone.
  ASSERT_TRUE(undu_init_sized(buf.data(), buf.size()));
  const std::string fresh = zt::collision_block(full_block());
  // The original bytes overwrite the relocated ones, as when a file is read again into the same
  // buffer. The address is known from the check, but the words are offsets once more, so the
  // address alone must not be enough.
  memcpy(buf.data(), fresh.data(), fresh.size());
  UnduInit(buf.data());
  EXPECT_EQ(CurrentColiHead, nullptr);
}

}  // namespace
