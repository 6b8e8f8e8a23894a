/*
 * The code checks and relocates a binary block of triangle meshes, then answers height and
 * movement questions about it, treating each triangle as an x-z shape with a slope. mapLoadBlock
 * has to run first: it clears the elevator and tree state, passes the block to UnduInit, builds
 * split trees in mapScanPool and notes the keep-off meshes. UnduCheck then does the work of a
 * query. It starts from the triangle kept in the caller's sUnduParam and walks from neighbour to
 * neighbour, or runs a full search when there is none to start from. The result goes back into the
 * same sUnduParam, so one call prepares the next.
 */
#include "game2/field/undu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/field/xz_buckets.h"
#include "common/math/lines.h"
#include "game2/field/elevator.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"

static_assert(sizeof(void *) == 4, "the block is relocated to 32-bit addresses");

namespace {

constexpr f32 PI = 3.14159265358979f;
// While a tree is built, a triangle's state byte holds the level it waits for in the low six bits
// and the sides of the split it touches in the top two. STATE_PLACED fills the level bits with 63,
// a level the build never reaches, so a listed triangle is not picked up again.
constexpr u8 STATE_DEPTH = 0x3F, STATE_PLACED = 0x3F, STATE_UPPER = 0x80, STATE_LOWER = 0x40;
constexpr s32 TREE_DEPTH = 8;
// The count is compared with `>`: starting from 0, 61 tracked calls without a triangle raise it to
// 61, and the 62nd snaps the body.
constexpr u8 LOST_LIMIT = 60;
// As a float this pattern is a NaN, which equals nothing, so setup compares the raw words instead.
constexpr u32 NO_MOVE_WORD = 0x7FFFFFFF;

// ---- A full search's candidates: a mesh's triangles bucketed by their x-z
// bounds, each with its place in the mesh's tree (the node listing it and
// its order along a path down the tree), so that the search tests only the
// triangles that can hold the point, in the order the tree scan (or the
// scan of the table) would test them.
struct SearchIndex {
  const void *mesh = nullptr;
  const MapScanNode *root = nullptr;  // the tree it was built for; null: table order
  XzBuckets buckets;                  // of the triangles the search reaches
  // The fifth entry (position 4) of a node at depth 2 gets 0x20004. Plain ascending order thus
  // puts shallower nodes first, then earlier list places.
  std::vector<u32> order;             // depth << 16 | list position; table order without a tree
  std::vector<u32> node;              // pool offset of the node listing the triangle
};
// Marks a triangle that the tree never lists; such a triangle is kept out of the buckets too.
constexpr u32 NOT_LISTED = 0xFFFFFFFFu;

// ---- The current block and what its checks found.
struct Block {
  u8 *base = nullptr;
  u32 size = 0;
  // Sorted by address and free of duplicates, as known_mesh searches it by halves.
  std::vector<const UnduMesh *> meshes;  // every mesh entry, sorted
  const UnduMesh *lastMesh = nullptr;    // the last query's, already looked up
  // Stands in when a query names no mesh; null if the block has no such group or its first entry
  // is no checked mesh.
  const UnduMesh *ground = nullptr;      // the first mesh of the ground group
  // Tells "no block given" from "block turned down": UnduCheck lets a body move freely in the
  // first case and holds it in the second.
  bool refused = false;                  // a block was given and refused
  // Holds at most one index per mesh. It is emptied with the rest of the block by UnduInit, since
  // its keys are addresses inside that block.
  std::vector<SearchIndex> indexes;      // built on a mesh's first full search
};
Block blk;
bool plainSearch = false;  // the tests' scans without candidates, to compare with

u32 word_at(const u8 *b, u32 at) {
  u32 w;
  memcpy(&w, b + at, 4);
  return w;
}

const UnduTriangle *triangles_of(const UnduMesh *m) { return (const UnduTriangle *)(m + 1); }
template <class T>
const T *at_address(u32 a) {
  return (const T *)(uintptr_t)a;
}

// The block's structure, as offsets (before relocation) or as addresses
// into it (after): every offset, count and index inside the block. The
// relocation's targets are collected on the first pass.
struct BlockCheck {
  const u8 *b;
  u32 size;
  // Decides how resolve reads a word: as an offset from the block's start, or as an address from
  // which the start is subtracted.
  bool relocated;
  std::vector<u32> *relocations;  // positions of offset words
  std::vector<const UnduMesh *> *meshes;
  char why[96] = "";

  // Returns false in every case, so a check can record its reason and leave in one statement. The
  // text lives in this object and must be read before the object goes.
  bool fail(const char *f, unsigned a = 0, unsigned c = 0) {
    snprintf(why, sizeof why, f, a, c);
    return false;
  }
  // An offset word, inside the block (at most its end) and 4-aligned.
  bool resolve(u32 at, u32 *off) {
    // The word is read before anything is tested, so callers must already have shown that its four
    // bytes lie inside the block.
    const u32 w = word_at(b, at);
    // The subtraction is unsigned: with the block at 0x1000, an address of 0x0FF0 becomes
    // 0xFFFFFFF0 and fails the size test, so addresses before the block need no test of their own.
    const u32 o = relocated ? w - (u32)(uintptr_t)b : w;
    if (o > size || (o & 3)) return fail("offset 0x%x at 0x%x is outside the block", w, at);
    if (relocations) relocations->push_back(at);
    *off = o;
    return true;
  }
  static bool finite(f32 v) { return std::isfinite(v); }

  bool mesh(u32 e, bool keepoff) {
    // The sum is made in 64 bits because a large offset or count could wrap in 32 and pass as
    // small.
    if ((u64)e + sizeof(UnduMesh) > size) return fail("mesh at 0x%x is cut off", e);
    UnduMesh m;
    memcpy(&m, b + e, sizeof m);
    if ((u64)e + sizeof m + (u64)m.triangles * sizeof(UnduTriangle) > size)
      return fail("mesh at 0x%x: %u triangles run past the end", e, m.triangles);
    u32 v, g, a;
    if (!resolve(e + 4, &v) || !resolve(e + 8, &g) || !resolve(e + 12, &a)) return false;
    // The tables carry no row counts, so the limit is how many whole rows fit between a table's
    // start and the end of the block. A table that starts right at the end has 0 rows, and any
    // triangle using it is refused.
    const u32 vertices = (size - v) / sizeof(UnduVertex), gradients = (size - g) / sizeof(UnduGradient),
              attributes = (size - a) / sizeof(UnduAttribute);
    if (keepoff && m.triangles && vertices < 1) return fail("keep-off mesh at 0x%x has no vertex rows", e);
    for (u32 t = 0; t < m.triangles; ++t) {
      UnduTriangle tri;
      memcpy(&tri, b + e + sizeof m + t * sizeof tri, sizeof tri);
      if (tri.attribute >= attributes) return fail("mesh at 0x%x: attribute row %u past the end", e, tri.attribute);
      if (tri.gradient >= gradients) return fail("mesh at 0x%x: gradient row %u past the end", e, tri.gradient);
      UnduGradient gr;
      memcpy(&gr, b + g + tri.gradient * sizeof gr, sizeof gr);
      if (!finite(gr.gx) || !finite(gr.gz)) return fail("mesh at 0x%x: gradient row %u is not a number", e, tri.gradient);
      for (int k = 0; k < 3; ++k) {
        // step follows neighbour numbers straight into the triangle table, so each must be a real
        // row or the boundary mark.
        if (tri.neighbour[k] != UNDU_BOUNDARY && tri.neighbour[k] >= m.triangles)
          return fail("mesh at 0x%x: neighbour %u past the triangle count", e, tri.neighbour[k]);
        if (tri.vertex[k] >= vertices) return fail("mesh at 0x%x: vertex %u past the end", e, tri.vertex[k]);
        UnduVertex vx;
        memcpy(&vx, b + v + tri.vertex[k] * sizeof vx, sizeof vx);
        if (!finite(vx.x) || !finite(vx.y) || !finite(vx.z))
          return fail("mesh at 0x%x: vertex %u is not a number", e, tri.vertex[k]);
      }
    }
    // In a keep-off mesh, vertex row 0 also gives the height range, y to w, that keep_off reads.
    // The triangle loop doesn't check w, and it checks row 0 only if a triangle uses it.
    if (keepoff && m.triangles) {
      UnduVertex range;
      memcpy(&range, b + v, sizeof range);
      if (!finite(range.y) || !finite(range.w)) return fail("keep-off mesh at 0x%x: its range is not a number", e);
    }
    if (meshes) meshes->push_back((const UnduMesh *)(b + e));
    return true;
  }

  bool run() {
    if (size < sizeof(UnduData)) return fail("%u bytes are no block", size);
    const u8 groups = b[1];
    if (sizeof(UnduData) + 4u * groups > size) return fail("%u group offsets run past the end", groups);
    for (u32 gi = 0; gi < groups; ++gi) {
      u32 g;
      if (!resolve(4 + 4 * gi, &g)) return false;
      if ((u64)g + sizeof(UnduGroup) > size) return fail("group at 0x%x is cut off", g);
      UnduGroup gr;
      memcpy(&gr, b + g, sizeof gr);
      if ((u64)g + sizeof gr + 4u * gr.entries > size) return fail("group at 0x%x: %u entries run past the end", g, gr.entries);
      for (u32 ei = 0; ei < gr.entries; ++ei) {
        u32 e;
        if (!resolve(g + 4 + 4 * ei, &e)) return false;
        if ((u64)e + 4 > size) return fail("entry at 0x%x is cut off", e);
        // Only groups of layout 0 hold meshes. The high byte of the key marks keep-off groups, so
        // the low byte may differ between them.
        if (gr.layout == 0 && !mesh(e, (gr.key >> 8) == (UNDU_KEY_KEEPOFF >> 8))) return false;
      }
    }
    return true;
  }
};

void refuse(const char *why) { pc_log("undu: collision block refused: %s; the field has no ground", why); }

bool known_mesh(const void *m);

// Checks first, changes second: no word of the block is rewritten until every offset has passed.
// The current block is replaced only after the second check, so a failure leaves the fields that
// UnduInit has just reset.
bool take_block(u8 *b, u32 size) {
  if (((uintptr_t)b & 3) != 0) {
    refuse("not 4-aligned");
    return false;
  }
  // A block relocated already is taken as it stands once it reads right.
  if (!(b[0] & UNDU_RELOCATED)) {
    std::vector<u32> relocations;
    BlockCheck first{b, size, false, &relocations, nullptr};
    if (!first.run()) {
      refuse(first.why);
      return false;
    }
    // One word may be named twice (two groups sharing an entry): relocated once.
    std::sort(relocations.begin(), relocations.end());
    relocations.erase(std::unique(relocations.begin(), relocations.end()), relocations.end());
    for (u32 at : relocations) {
      const u32 a = (u32)(uintptr_t)b + word_at(b, at);
      memcpy(b + at, &a, 4);
    }
    // Set right after the rewrite, so that loading the same memory again doesn't add the base
    // address a second time.
    b[0] |= UNDU_RELOCATED;
  }
  // Offset words laid over counts change them: the relocated block is
  // checked again as it now reads.
  std::vector<const UnduMesh *> meshes;
  BlockCheck second{b, size, true, nullptr, &meshes};
  if (!second.run()) {
    refuse(second.why);
    return false;
  }
  std::sort(meshes.begin(), meshes.end());
  meshes.erase(std::unique(meshes.begin(), meshes.end()), meshes.end());
  blk.base = b;
  blk.size = size;
  blk.meshes = std::move(meshes);
  blk.lastMesh = nullptr;
  blk.refused = false;
  // The lookup walks the current block and known_mesh searches its list, so base and meshes have
  // to be stored before this. The id -1 accepts any mesh; known_mesh turns down an entry from a
  // group of another layout.
  const void *g = UnduDataGetHeader(UNDU_KEY_GROUND, -1);
  blk.ground = known_mesh(g) ? (const UnduMesh *)g : nullptr;
  return true;
}

// Tells whether a pointer is one of the checked meshes of the current block. Pointers kept by
// callers across a map change go through here before they are read.
bool known_mesh(const void *m) {
  if (!m || !blk.base) return false;
  if (m == blk.lastMesh) return true;
  if (!std::binary_search(blk.meshes.begin(), blk.meshes.end(), (const UnduMesh *)m)) return false;
  blk.lastMesh = (const UnduMesh *)m;
  return true;
}

// Calls f with each group and entry in block order until f returns true. Without a block f isn't
// called at all. It follows relocated addresses, so it can't be used on a block that take_block
// hasn't accepted.
template <class F>
void each_entry(F &&f) {
  if (!blk.base) return;
  const u8 groups = blk.base[1];
  for (u32 gi = 0; gi < groups; ++gi) {
    const UnduGroup *g = at_address<UnduGroup>(word_at(blk.base, 4 + 4 * gi));
    const u32 *entries = (const u32 *)(g + 1);
    for (u32 ei = 0; ei < g->entries; ++ei)
      if (f(g, at_address<u8>(entries[ei]))) return;
  }
}

// ---- Triangles of a mesh.
struct Mesh {
  // A view into the block that owns nothing. Made from null it has count 0, so loops over its
  // triangles do nothing.
  const UnduMesh *m = nullptr;
  const UnduTriangle *tris = nullptr;
  const UnduVertex *verts = nullptr;
  const UnduGradient *grads = nullptr;
  const UnduAttribute *attrs = nullptr;
  u32 count = 0;

  explicit Mesh(const UnduMesh *mesh = nullptr) {
    if (!mesh) return;
    m = mesh;
    tris = triangles_of(mesh);
    verts = at_address<UnduVertex>(mesh->vertices);
    grads = at_address<UnduGradient>(mesh->gradients);
    attrs = at_address<UnduAttribute>(mesh->attributes);
    count = mesh->triangles;
  }
  s32 attribute(const UnduTriangle *t) const { return attrs[t->attribute].value; }
  const UnduVertex &corner(const UnduTriangle *t, int k) const { return verts[t->vertex[k]]; }
  u32 index(const UnduTriangle *t) const { return (u32)(t - tris); }
  // A triangle pointer a caller kept, if it is one of this mesh's.
  const UnduTriangle *own(const void *p) const {
    if (!p || !count) return nullptr;
    // The difference is unsigned, so a pointer before the table gives a huge distance and fails
    // the count test. The remainder test refuses a pointer into the middle of a row.
    const uintptr_t d = (uintptr_t)p - (uintptr_t)tris;
    if (d % sizeof(UnduTriangle) || d / sizeof(UnduTriangle) >= count) return nullptr;
    return (const UnduTriangle *)p;
  }
  // Edge k (0-2): A-B, B-C, C-A; at most 0 on the inner side.
  f32 edge(const UnduTriangle *t, int k, f32 x, f32 z) const {
    // The second corner wraps round: edge 2 runs from corner 2 back to corner 0.
    const UnduVertex &a = corner(t, k), &b = corner(t, (k + 1) % 3);
    return lineSideXZ(a.x, a.z, b.x, b.z, x, z);
  }
  // mapPointOutsideTriangle
  // No area in x-z (or wound the other way): no ground.
  bool flat(const UnduTriangle *t) const {
    // Corner 2 must lie strictly on the inner side of edge 0. The negated comparison also counts a
    // value that is not a number as flat.
    const UnduVertex &c = corner(t, 2);
    return !(edge(t, 0, c.x, c.z) < 0.0f);
  }
  // The three edge values sum to twice the signed area: a triangle without
  // area (or wound the other way) leaves no point with none positive but
  // points where all are 0.
  bool outside(const UnduTriangle *t, f32 x, f32 z) const {
    // Only a positive value puts the point outside, so a point on an edge belongs to the triangle,
    // and a point on a shared edge to both. This leaves no gap between neighbours.
    const f32 e0 = edge(t, 0, x, z);
    if (e0 > 0.0f) return true;
    const f32 e1 = edge(t, 1, x, z);
    if (e1 > 0.0f) return true;
    const f32 e2 = edge(t, 2, x, z);
    return e2 > 0.0f || (e0 == 0.0f && e1 == 0.0f && e2 == 0.0f);
  }
  // mapPlaneDistance: the height at x, z from the triangle's gradient row.
  f32 plane(const UnduTriangle *t, f32 x, f32 z) const {
    const UnduVertex &a = corner(t, 0);
    const UnduGradient &g = grads[t->gradient];
    // The gradients multiply corner minus point, so a positive gx means ground that rises towards
    // smaller x. With a.y = 2, gx = 0.5, a.x = 10, x = 6 and gz = 0 the height is 2 + 0.5 * 4 = 4.
    const f32 h = a.y + g.gx * (a.x - x) + g.gz * (a.z - z);
    return std::isfinite(h) ? h : UNDU_NO_GROUND;
  }
  f32 height(const UnduTriangle *t, f32 x, f32 z) const { return outside(t, x, z) ? UNDU_NO_GROUND : plane(t, x, z); }
};

// Elevator n has the attribute UNDU_ATTR_ELEVATOR + n, so the subtraction made elsewhere gives its
// number.
bool elevator_floor(s32 a) { return a >= UNDU_ATTR_ELEVATOR && a < UNDU_ATTR_ELEVATOR + UNDU_ELEVATORS; }

// ---- Scan trees.
struct TreeBuild {
  Mesh mesh;
  u32 cursor;
  // Once set, the build unwinds and register_mesh drops the whole tree.
  bool full = false;

  // Reserves bytes at the cursor. It returns 0 when the pool is full, but 0 is also the first
  // valid offset, so callers must look at `full`.
  u32 take(u32 bytes) {
    const u32 at = cursor;
    // The end is rounded up to a multiple of 16: 22 bytes taken at 32 end at 54, and the next node
    // starts at 64.
    const u32 end = (at + bytes + 15) & ~15u;
    if (end > MAP_SCAN_POOL_BYTES) {
      full = true;
      return 0;
    }
    cursor = end;
    return at;
  }

  // mapBuildScanNode
  u32 node(f32 lo[3], f32 hi[3], s32 depth) {
    // The longer of the two horizontal sides is split in the middle; on a tie it is x. Heights
    // play no part.
    const int axis = (hi[2] - lo[2] > hi[0] - lo[0]) ? 2 : 0;
    // The margin is 1% of the side. For a box from 0 to 100 the split is 50 and the margin 1: a
    // corner above 49 touches the upper half, one at 51 or below the lower half, and one at 50
    // both.
    const f32 split = 0.5f * (lo[axis] + hi[axis]), m = 0.01f * (hi[axis] - lo[axis]);
    u32 upper = 0, straddle = 0, lower = 0;
    for (u32 t = 0; t < mesh.count; ++t) {
      u8 &s = mapRecordStates[t];
      // The state array is shared by the whole recursion. Triangles that wait for a sibling node
      // can have the same level, and the box test below tells them apart.
      if ((s & STATE_DEPTH) != depth) continue;
      const UnduTriangle *tri = &mesh.tris[t];
      f32 v[3][3];
      for (int k = 0; k < 3; ++k) {
        const UnduVertex &c = mesh.corner(tri, k);
        v[k][0] = c.x, v[k][1] = c.y, v[k][2] = c.z;
      }
      bool beyond = false;
      // A triangle is left out only when all three corners lie past the same side of the box; x
      // and z are tested, y is not.
      for (int a : {0, 2}) {
        beyond |= v[0][a] < lo[a] && v[1][a] < lo[a] && v[2][a] < lo[a];
        beyond |= v[0][a] > hi[a] && v[1][a] > hi[a] && v[2][a] > hi[a];
      }
      if (beyond) continue;
      u8 bits = 0;
      for (int k = 0; k < 3; ++k) {
        if (v[k][axis] > split - m) bits |= STATE_UPPER;
        if (v[k][axis] <= split + m) bits |= STATE_LOWER;
      }
      // Raising the level by one hands the triangle to the children, unless the listing below
      // takes it first.
      s = (u8)(bits | (depth + 1));
      upper += bits == STATE_UPPER;
      lower += bits == STATE_LOWER;
      straddle += bits == (STATE_UPPER | STATE_LOWER);
    }
    u32 listed = 0;
    // Above the last level only triangles touching both halves are listed: at depth 0 these read
    // 0xC0 | 1 = 193, above 191, while an upper one reads 129. At the last level any side bit is
    // enough: a lower one reads 0x40 | 9 = 73, above 63.
    const u8 above = depth == TREE_DEPTH ? 63 : 191;
    if (straddle || depth == TREE_DEPTH)
      for (u32 t = 0; t < mesh.count; ++t) {
        const u8 s = mapRecordStates[t];
        listed += (s & STATE_DEPTH) == depth + 1 && s > above;
      }
    // The list of u16 triangle numbers lies right behind the node, which is why the entries are
    // counted before space is taken.
    const u32 at = take(sizeof(MapScanNode) + 2 * listed);
    if (full) return 0;
    MapScanNode *n = (MapScanNode *)(mapScanPool + at);
    *n = MapScanNode{(u16)listed, (u8)axis, 0, split, 0, 0, {}};
    u16 *list = (u16 *)(n + 1);
    if (listed)
      for (u32 t = 0, i = 0; t < mesh.count; ++t) {
        u8 &s = mapRecordStates[t];
        if ((s & STATE_DEPTH) == depth + 1 && s > above) {
          list[i++] = (u16)t;
          s = STATE_PLACED;
        }
      }
    if (depth < TREE_DEPTH) {
      // A child offset of 0 means no child. That is free to use because the node at offset 0 is a
      // root, never a child. The upper child is finished first, and its triangles are placed by
      // the time the lower one scans the states.
      if (upper) {
        f32 l2[3] = {lo[0], lo[1], lo[2]};
        l2[axis] = split;
        const u32 c = node(l2, hi, depth + 1);
        ((MapScanNode *)(mapScanPool + at))->upper = (u16)c;
      }
      if (lower && !full) {
        f32 h2[3] = {hi[0], hi[1], hi[2]};
        h2[axis] = split;
        const u32 c = node(lo, h2, depth + 1);
        ((MapScanNode *)(mapScanPool + at))->lower = (u16)c;
      }
    }
    return at;
  }
};

// The first free byte of mapScanPool. It moves on only after a tree is complete, so the space of a
// failed tree is used again by the next mesh.
u32 poolCursor = 0;

// mapRegisterNode: a tree for the mesh at the pool cursor; null when the
// mesh is too large for the state array or the tree for the pool.
const MapScanNode *register_mesh(const UnduMesh *m) {
  TreeBuild b{Mesh(m), poolCursor};
  if (b.mesh.count > MAP_RECORD_STATES || !b.mesh.count) return nullptr;
  f32 lo[3] = {1000000.0f, 1000000.0f, 1000000.0f}, hi[3] = {-1000000.0f, -1000000.0f, -1000000.0f};
  for (u32 t = 0; t < b.mesh.count; ++t)
    for (int k = 0; k < 3; ++k) {
      const UnduVertex &c = b.mesh.corner(&b.mesh.tris[t], k);
      const f32 v[3] = {c.x, c.y, c.z};
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
  // State 0 makes every triangle wait for the root, which runs at depth 0.
  memset(mapRecordStates, 0, b.mesh.count);
  const u32 root = b.node(lo, hi, 0);
  if (b.full) {
    pc_log("undu: mesh %d: its scan tree does not fit the pool; searched triangle by triangle", (int)m->id);
    return nullptr;
  }
  poolCursor = b.cursor;
  return (const MapScanNode *)(mapScanPool + root);
}

// mapRegisterBlock
void register_block() {
  memset(mapRegisteredSlots, 0, sizeof mapRegisteredSlots);
  poolCursor = 0;
  u32 slot = 0;
  each_entry([&](const UnduGroup *g, const u8 *e) {
    if (g->layout != 0) return false;
    const UnduMesh *m = (const UnduMesh *)e;
    // A mesh without a tree takes no slot; tree_of then finds nothing for it and its searches go
    // through the triangle table.
    if (const MapScanNode *root = register_mesh(m)) mapRegisteredSlots[slot++] = {triangles_of(m), root};
    // Stopping here keeps the next write inside the slot array. Meshes after this point are
    // searched without a tree.
    return slot == MAP_SCAN_SLOTS;
  });
}

const MapScanNode *tree_of(const Mesh &m) {
  // register_mesh gives no tree to a mesh this large, so the slots needn't be looked at.
  if (m.count > MAP_RECORD_STATES) return nullptr;
  for (const MapScanSlot &s : mapRegisteredSlots)
    if (s.triangles == m.tris) return s.root;
  return nullptr;
}

// ---- Building a search index.
constexpr u32 kIndexFrom = 16;  // smaller meshes are simply tried all

// Walks the whole tree and notes where each triangle is listed. Depth, node offset and list length
// are held to the limits of the tree and pool, so the descent ends even if an offset leads astray.
// A triangle listed twice keeps the place met first.
void index_tree(SearchIndex &ix, u32 count, u32 at, u32 depth) {
  if (depth > TREE_DEPTH || at + sizeof(MapScanNode) > MAP_SCAN_POOL_BYTES) return;
  const MapScanNode *n = (const MapScanNode *)(mapScanPool + at);
  const u16 *list = (const u16 *)(n + 1);
  for (u32 i = 0; i < n->count && at + sizeof(MapScanNode) + 2 * (i + 1) <= MAP_SCAN_POOL_BYTES; ++i)
    if (list[i] < count && ix.order[list[i]] == NOT_LISTED) ix.order[list[i]] = depth << 16 | i, ix.node[list[i]] = at;
  if (n->upper) index_tree(ix, count, n->upper, depth + 1);
  if (n->lower) index_tree(ix, count, n->lower, depth + 1);
}

void build_index(SearchIndex &ix, const Mesh &m, const MapScanNode *root) {
  ix.mesh = m.m;
  ix.root = root;
  const u32 count = m.count;
  ix.order.assign(count, NOT_LISTED);
  ix.node.assign(count, 0);
  if (root) {
    index_tree(ix, count, (u32)((const u8 *)root - mapScanPool), 0);
  } else {
    // Without a tree the triangle's own number is its order, and the node offsets are not used.
    for (u32 t = 0; t < count; ++t) ix.order[t] = t;
  }
  ix.buckets.build(
      count,
      [&](u32 t, f32 *b) {
        // Bounds are handed over as least x, least z, greatest x, greatest z. They start inverted
        // so that the first corner sets all four.
        b[0] = b[1] = INFINITY, b[2] = b[3] = -INFINITY;
        for (int k = 0; k < 3; ++k) {
          const UnduVertex &v = m.corner(&m.tris[t], k);
          b[0] = std::min(b[0], v.x), b[1] = std::min(b[1], v.z), b[2] = std::max(b[2], v.x), b[3] = std::max(b[3], v.z);
        }
      },
      [&](u32 t) { return ix.order[t] != NOT_LISTED; });
}

// Finds the index for this mesh and tree, building it on first use. The reference points into a
// vector that may grow, so it holds only until the next call.
const SearchIndex &index_of(const Mesh &m, const MapScanNode *root) {
  for (const SearchIndex &ix : blk.indexes)
    if (ix.mesh == m.m && ix.root == root) return ix;
  // A mesh whose tree changed (or went) is indexed again.
  for (SearchIndex &ix : blk.indexes)
    if (ix.mesh == m.m) {
      build_index(ix = SearchIndex{}, m, root);
      return ix;
    }
  blk.indexes.emplace_back();
  build_index(blk.indexes.back(), m, root);
  return blk.indexes.back();
}

// ---- The query's work block.
struct Work {
  sUnduParam *q;
  Mesh mesh;
  // `start` is where the move begins and `point` is the place under test. Slides, stops and pushes
  // change `point` and leave `start` alone.
  ZglVector start, point, move;
  bool hasMove;
  // Goes together with `found`: it holds a height only while `found` is set, and UNDU_NO_GROUND
  // after clear.
  f32 candidate;
  const UnduTriangle *found;
  // `edge` is the last edge that stopped the walk, 1 to 3, or 0 for none. result_check joins it
  // with the result bits into one number.
  u16 edge, result;
  // Attribute of the last triangle the walk tried to enter, or of the triangle at whose boundary
  // it ended. search_below decides by it.
  s32 lastAttribute;
  const UnduTriangle *last;  // the walk's last triangle

  // UnduCheckSubHeightCheck
  void offer(const UnduTriangle *t, f32 h) {
    if (h == UNDU_NO_GROUND) return;
    const f32 y = point.y;
    // The height nearest to the point's y wins, and on a tie the earlier one stays.
    if (found && std::fabs(candidate - y) <= std::fabs(h - y)) return;
    // The step limit applies only once something is found, so the outcome depends on the order of
    // offers. With y = 0 and a step of 1, a first height of 5 is taken; 3 is nearer but too high
    // and refused; 0.5 then replaces the 5.
    if (found && h > y + q->stepHeight) return;
    candidate = h;
    found = t;
  }
  void clear() {
    candidate = UNDU_NO_GROUND;
    found = nullptr;
  }
  void test(const UnduTriangle *t, f32 x, f32 z) {
    if (mesh.outside(t, x, z) || mesh.attribute(t) == UNDU_ATTR_NOT_GROUND) return;
    offer(t, mesh.plane(t, x, z));
  }

  // UnduCheckSubCheckAll at the test point.
  void check_all() {
    const f32 x = point.x, z = point.z;
    const MapScanNode *root = tree_of(mesh);
    // Both ways must give the same answer. As offer depends on order, the candidates are sorted
    // into scan order before they are tested.
    if (mesh.count >= kIndexFrom && !plainSearch) {
      const SearchIndex &ix = index_of(mesh, root);
      if (!ix.buckets.whole) return check_candidates(ix, root, x, z);
    }
    check_scan(root, x, z);
  }

  // The triangles of the point's bucket that hold it and that the scan
  // reaches (listed on the point's path down the tree), in scan order.
  void check_candidates(const SearchIndex &ix, const MapScanNode *root, f32 x, f32 z) {
    const u16 *k, *end;
    // Outside every bucket no triangle can hold the point.
    if (!ix.buckets.bucket(x, z, &k, &end)) return;
    u32 path[TREE_DEPTH + 1];
    u32 depth = 0;
    for (const MapScanNode *n = root; n && depth <= TREE_DEPTH;) {
      path[depth++] = (u32)((const u8 *)n - mapScanPool);
      // Must choose the same side as the descent in check_scan, a value on the split going up, or
      // the two searches would part.
      const u16 next = (n->axis == 2 ? z : x) >= n->split ? n->upper : n->lower;
      n = next ? (const MapScanNode *)(mapScanPool + next) : nullptr;
    }
    constexpr u32 kMost = 32;
    // This array hides the member `found` inside this method. The member is set through test and
    // offer in the last loop.
    u32 found[kMost];
    u32 n = 0;
    for (; k < end; ++k) {
      const u32 t = *k;
      if (mesh.outside(&mesh.tris[t], x, z)) continue;
      if (root) {
        const u32 d = ix.order[t] >> 16;
        // A triangle can hold the point and still be listed in a node off this path. The tree scan
        // would not meet it, so it is dropped here as well.
        if (d >= depth || path[d] != ix.node[t]) continue;
      }
      // More holders than room (stacked layers): the scan itself.
      if (n == kMost) return check_scan(root, x, z);
      // Insertion by order while collecting: an entry at depth 0, place 7 (0x00007) goes before
      // one at depth 1, place 2 (0x10002).
      u32 i = n++;
      for (; i && ix.order[found[i - 1]] > ix.order[t]; --i) found[i] = found[i - 1];
      found[i] = t;
    }
    for (u32 i = 0; i < n; ++i) test(&mesh.tris[found[i]], x, z);
  }

  // mapScanRegisteredNode / mapScanNode: one path down the tree; without
  // one, every triangle.
  void check_scan(const MapScanNode *n, f32 x, f32 z) {
    if (n) {
      // At most nine nodes are visited, depth 0 to 8. Triangles across a split are listed in the
      // node that splits them, so one path is enough.
      for (u32 depth = 0; depth <= TREE_DEPTH; ++depth) {
        const u16 *list = (const u16 *)(n + 1);
        for (u32 i = 0; i < n->count; ++i) test(&mesh.tris[list[i]], x, z);
        const u16 next = (n->axis == 2 ? z : x) >= n->split ? n->upper : n->lower;
        if (!next) break;
        n = (const MapScanNode *)(mapScanPool + next);
      }
      return;
    }
    for (u32 t = 0; t < mesh.count; ++t) test(&mesh.tris[t], x, z);
  }

  // CheckWallAttr
  bool wall(const UnduTriangle *neighbour) {
    const s32 a = mesh.attribute(neighbour);
    // Stored before any decision, since search_below needs it for a wall as well as for an open
    // way.
    lastAttribute = a;
    // With the values from UnduParamInit the mask is 0 and the wanted value 1, so this matches
    // nothing until the caller sets a mask.
    if ((a & q->wallMask) == q->wallValue) return true;
    if (!(q->flags & UNDU_FLAG_PROBE) && a < 256 && (a & 0xF) == UNDU_ATTR_WALL) {
      // The second hex digit is the wall's group: 0 stops every body, while 3 stops only a query
      // whose wallGroup is 3. Probes skip this rule.
      const u32 group = (a >> 4) & 0xF;
      return group == 0 || group == q->wallGroup;
    }
    // From the first elevator, only ground with attribute 0 can be closed, and only while bit 0 of
    // elvNoOutMask is set. The rules below are not reached.
    if (q->attribute == UNDU_ATTR_ELEVATOR) return a == 0 && (elvNoOutMask & 1);
    if (elevator_floor(a)) {
      const s32 n = a - UNDU_ATTR_ELEVATOR;
      // An elevator that is not active can't be entered.
      if (!(elvActiveMask & (1u << n))) return true;
      // An active one is open only when its floor is within 0.5 of the point's height: at 3.0 a
      // body at 3.4 gets on and one at 3.6 is held.
      return std::fabs(point.y - elvFloorHeight(n)) > 0.5f;
    }
    return false;
  }

  // mapStepRecord: 4 inside, 1-3 a boundary, 256 + k a wall, 0 no crossing;
  // -1 with `next` to continue in.
  s32 step(const UnduTriangle *t, const ZglVector &from, const ZglVector &to, const UnduTriangle **next) {
    if (!mesh.outside(t, to.x, to.z)) return 4;
    for (int k = 0; k < 3; ++k) {
      const f32 ef = mesh.edge(t, k, from.x, from.z), et = mesh.edge(t, k, to.x, to.z);
      // The move must go from the inner side or the edge to the edge or the outer side. A move
      // lying along the edge, both values 0, doesn't cross it. An edge with `from` strictly
      // outside is passed over, which keeps the walk from turning back.
      if (!(ef <= 0.0f && et >= 0.0f && !(ef == 0.0f && et == 0.0f))) continue;
      const UnduVertex &a = mesh.corner(t, k), &b = mesh.corner(t, (k + 1) % 3);
      const ZglVector va = {a.x, 0, a.z, 0}, vb = {b.x, 0, b.z, 0};
      if (!CheckCrossLine(&va, &vb, &from, &to)) continue;
      const u16 n = t->neighbour[k];
      if (n == UNDU_BOUNDARY) {
        // There is no neighbour to read at a boundary, so the triangle's own attribute is kept.
        lastAttribute = mesh.attribute(t);
        return k + 1;
      }
      const UnduTriangle *nt = &mesh.tris[n];
      // Adding 256 keeps the edge in the low bits: edge 2 gives 258, and both 258 & 3 and 258 &
      // 0xFF are 2.
      if (wall(nt)) return 256 + k + 1;
      *next = nt;
      return -1;
    }
    return 0;
  }

  // mapWalkSegment: through at most `steps` triangles.
  s32 walk(const UnduTriangle *t, const ZglVector &from, const ZglVector &to) {
    // `last` is left at the triangle where the walk ended. slide, stop and push read the edge from
    // it, so they must run before another walk.
    last = t;
    // The limit also ends a walk that would circle. Running out of steps gives 0, the same answer
    // as finding no crossing.
    for (u32 i = 0; i < q->steps; ++i) {
      const UnduTriangle *next = nullptr;
      const s32 r = step(last, from, to, &next);
      if (r >= 0) return r;
      last = next;
    }
    return 0;
  }

  f32 move_length() const { return std::hypot(point.x - start.x, point.z - start.z); }

  // A stop whose walk ended on a not-ground triangle searches below it.
  bool search_below() {
    if (lastAttribute != UNDU_ATTR_NOT_GROUND) return false;
    // The bit is set even if nothing is found below, so callers can see that a search took place.
    result |= UNDU_RESULT_SEARCHED;
    clear();
    check_all();
    return found != nullptr;
  }

  void slide(const UnduTriangle *t, int k) {
    // Edges count from 1 here: for k = 3 these are corners 2 and 0.
    const UnduVertex &a = mesh.corner(t, k - 1), &b = mesh.corner(t, k % 3);
    const ZglVector e = {b.x - a.x, 0, b.z - a.z, 0}, m = {point.x - start.x, 0, point.z - start.z, 0};
    const f32 he = mapHeadingXZ(&e);
    f32 h = he - mapHeadingXZ(&m);
    for (int i = 0; i < 8 && h < -PI / 2; ++i) h += 2 * PI;
    // The move can follow the edge either way. With 150 degrees between them, `along` is 150 and
    // `back` 30, so the reverse direction is taken.
    const f32 along = std::fabs(h), back = std::fabs(h - PI);
    const f32 angle = std::min(along, back), d = along <= back ? he : he + PI;
    // Only the part of the move along the edge is left: 2 units at 60 degrees become 1. If the
    // angle is over 90 degrees the cosine is negative and turns the chosen direction round, which
    // is right for differences near a full circle.
    const f32 len = move_length() * std::cos(angle);
    point.x = start.x + std::sin(d) * len;
    point.z = start.z + std::cos(d) * len;
  }

  void stop(const UnduTriangle *t, int k) {
    const UnduVertex &a = mesh.corner(t, k - 1), &b = mesh.corner(t, k % 3);
    const f32 mx = point.x - start.x, mz = point.z - start.z, len = move_length();
    f32 ix = start.x, iz = start.z;
    const f32 ex = b.x - a.x, ez = b.z - a.z;
    // Moves and edges almost parallel to an axis are handled apart, because the general formulas
    // would divide by a tiny difference.
    const bool moveZ = std::fabs(mx) <= 0.01f, moveX = std::fabs(mz) <= 0.01f;
    const bool edgeZ = std::fabs(ex) <= 0.01f, edgeX = std::fabs(ez) <= 0.01f;
    if (moveZ && edgeZ) {
      ix = start.x, iz = start.z;  // parallel: no way forward
    } else if (moveZ) {
      ix = start.x;
      iz = edgeX ? a.z : a.z + ez * (ix - a.x) / ex;
    } else if (edgeZ) {
      ix = a.x;
      iz = moveX ? start.z : start.z + mz * (ix - start.x) / mx;
    } else if (moveX && edgeX) {
      ix = start.x, iz = start.z;
    } else if (moveX) {
      iz = start.z;
      ix = a.x + ex * (iz - a.z) / ez;
    } else if (edgeX) {
      iz = a.z;
      ix = start.x + mx * (iz - start.z) / mz;
    } else {
      // Where the two lines meet: from (0, 0) moving (2, 2) against an edge from (0, 2) to (2, 0),
      // den is -8, s is -4 / -8 = 0.5 and the point (1, 1). Parallel lines give den 0, and the
      // body stays at its start.
      const f32 den = mx * ez - mz * ex;
      const f32 s = den != 0.0f ? ((a.x - start.x) * ez - (a.z - start.z) * ex) / den : 0.0f;
      ix = start.x + mx * s, iz = start.z + mz * s;
    }
    // Stopping 0.001 short keeps the point on the near side of the edge for the next walk.
    f32 dist = std::hypot(ix - start.x, iz - start.z) - 0.001f;
    // The negated test also turns a distance that is not a number into 0.
    if (!(dist > 0.0f) || len <= 0.0f) dist = 0.0f;
    dist = std::min(dist, len);
    if (len > 0.0f) {
      point.x = start.x + mx / len * dist;
      point.z = start.z + mz / len * dist;
    }
    clear();
    // The height comes straight from the plane with no inside test, as rounding may put the point
    // just past an edge. A triangle without area has no usable plane and leaves the query without
    // ground.
    const f32 h = mesh.flat(t) ? UNDU_NO_GROUND : mesh.plane(t, point.x, point.z);
    if (h != UNDU_NO_GROUND) candidate = h, found = t;
  }

  // UnduCheckSubCrossCheck from triangle t0.
  void cross(const UnduTriangle *t0) {
    for (u32 pass = 0; pass < q->passes; ++pass) {
      // Cleared for each pass, or a not-ground triangle met before a slide would set off a search
      // after it.
      lastAttribute = 0;
      const s32 r = walk(t0, start, point);
      if (r == 4 || r == 0) {
        if (search_below()) return;
        clear();
        // Reached only when no lower ground was found, so a walk that ended on a not-ground
        // triangle stays without a height.
        if (r == 4 && lastAttribute != UNDU_ATTR_NOT_GROUND) offer(last, mesh.height(last, point.x, point.z));
        return;
      }
      if (search_below()) return;
      const int k = r & 3;
      edge = (u16)k;
      const u16 mode = q->flags & UNDU_MODE_MASK;
      if (mode == UNDU_MODE_SLIDE) {
        // The slide has changed the target. The next pass walks from the start again, as the new
        // path may meet another edge.
        slide(last, k);
        continue;
      }
      if (mode == UNDU_MODE_STOP)
        stop(last, k);
      else
        clear();
      return;
    }
    // Every pass ended in a slide against another edge, as can happen in a corner. The body stays
    // at its start, with the height stored in the query.
    found = t0;
    candidate = q->height;
    point = start;
  }

  // mapPushOutByRadius
  void push() {
    const f32 r = q->radius;
    if (!(r > 0.0f) || !found) return;
    // A caller's radius: the samples stay a number an int holds.
    const f32 samples = std::min(2 * PI * r * (r > 1.0f ? 3.0f : 10.0f), 4096.0f);
    // A multiple of four, so the quarter directions are among the samples. A radius of 0.5 gives
    // 31.4, cut to 28 samples; 2 gives 37.7, cut to 36; 0.05 gives 0 and no push.
    const s32 n = (s32)samples & ~3;
    // Kept as a known pair of point and triangle, from which the triangle of each moved centre is
    // found.
    const ZglVector first = point;
    const UnduTriangle *firstTri = found, *tri = found;
    ZglVector centre = point;
    for (s32 i = 0; i < n; ++i) {
      const f32 th = 2 * PI * (f32)i / (f32)n;
      const ZglVector s = {centre.x + r * std::cos(th), centre.y, centre.z + r * std::sin(th), 0};
      if (!mesh.outside(tri, s.x, s.z)) continue;
      // The mask makes a wall (257 to 259) and a boundary (1 to 3) alike. Arriving (4) or no
      // crossing (0) needs no push.
      const s32 w = walk(tri, centre, s) & 0xFF;
      if (w < 1 || w > 3) continue;
      const UnduVertex &a = mesh.corner(last, w - 1), &b = mesh.corner(last, w % 3);
      const f32 ex = b.x - a.x, ez = b.z - a.z, e2 = ex * ex + ez * ez;
      if (!(e2 > 0.0f)) continue;
      const f32 u = ((s.x - a.x) * ex + (s.z - a.z) * ez) / e2;
      const f32 ox = s.x - (a.x + ex * u), oz = s.z - (a.z + ez * u);
      if (std::fabs(ox) < 0.001f && std::fabs(oz) < 0.001f) continue;
      // The centre moves back by as much as the sample passed the edge's line: centre 9.8, radius
      // 0.5 and a wall at x = 10 give a sample at 10.3, so the centre goes to 9.5. Later samples
      // are taken round the new centre.
      centre.x -= ox, centre.z -= oz;
      // Run for its effect on `last`, which becomes the triangle for the following samples.
      walk(firstTri, first, centre);
      tri = last;
    }
    clear();
    point = centre;
    // The centre may lie on another triangle now, so ground is looked for anew, starting from the
    // query's kept triangle.
    const UnduTriangle *t = mesh.own(q->current) ? mesh.own(q->current) : mesh.own(q->previous);
    if (!t) return;
    if (!mesh.outside(t, point.x, point.z))
      test(t, point.x, point.z);
    else if (hasMove)
      cross(t);
    else
      check_all();
  }
};

// mapSetupCollisionObject
bool setup(Work &w, const ZglVector *position, const ZglVector *move, sUnduParam *q) {
  // Fills the work block for one query. It returns false, with the work block untouched, when the
  // mesh is not part of the current block.
  const void *m = q->mesh;
  if (!m) m = blk.ground;
  if (!known_mesh(m)) return false;
  w.q = q;
  w.mesh = Mesh((const UnduMesh *)m);
  w.start = w.point = *position;
  w.hasMove = move != nullptr;
  if (move) {
    u32 words[4];
    memcpy(words, move, sizeof words);
    // One marked word of the four is enough to make the whole vector count as no move.
    w.hasMove = (words[0] != NO_MOVE_WORD) & (words[1] != NO_MOVE_WORD) & (words[2] != NO_MOVE_WORD) &
                (words[3] != NO_MOVE_WORD);
  }
  w.move = w.hasMove ? *move : ZglVector{0, 0, 0, 0};
  w.clear();
  w.edge = w.result = 0;
  w.lastAttribute = 0;
  w.last = nullptr;
  return true;
}

// mapSnapToNearestTriangle
void snap(const Mesh &m, ZglVector *p) {
  // Distances are squared, so the nearest middle point must be less than 1000 units away;
  // otherwise, or with no triangles, the position keeps its place. The height isn't changed.
  f32 best = 1000000.0f, bx = p->x, bz = p->z;
  for (u32 t = 0; t < m.count; ++t) {
    const UnduTriangle *tri = &m.tris[t];
    const f32 cx = (m.corner(tri, 0).x + m.corner(tri, 1).x + m.corner(tri, 2).x) / 3.0f;
    const f32 cz = (m.corner(tri, 0).z + m.corner(tri, 1).z + m.corner(tri, 2).z) / 3.0f;
    const f32 d = (cx - p->x) * (cx - p->x) + (cz - p->z) * (cz - p->z);
    if (d < best) best = d, bx = cx, bz = cz;
  }
  p->x = bx, p->z = bz;
}

// UnduCheckResultCheck
f32 result_check(Work &w, ZglVector *position) {
  sUnduParam *q = w.q;
  // The flag forces a full search, so it holds for one query and is taken off here.
  q->flags &= (u16)~UNDU_FLAG_SLIDING;
  q->result = (u16)(w.result | w.edge);
  f32 answer = w.found ? w.candidate : UNDU_NO_GROUND;
  if (w.found) {
    q->previous = q->current;
    q->current = (void *)w.found;
    q->attribute = w.mesh.attribute(w.found);
    // On an elevator the floor's present height replaces that of the mesh.
    if (elevator_floor(q->attribute)) answer = elvFloorHeight(q->attribute - UNDU_ATTR_ELEVATOR);
    if (w.hasMove) position->x = w.point.x, position->y = w.point.y, position->z = w.point.z;
  } else {
    q->current = nullptr;
    q->attribute = 0;
    // In free mode a body moves even where there is no ground. In the other modes it keeps its
    // place.
    if ((q->flags & UNDU_MODE_MASK) == UNDU_MODE_FREE && w.hasMove)
      position->x = w.point.x, position->y = w.point.y, position->z = w.point.z;
  }
  q->height = answer;
  return answer;
}

// The closest point of segment a-b to p in x-z.
void closest_on_edge(const UnduVertex &a, const UnduVertex &b, f32 px, f32 pz, f32 *cx, f32 *cz) {
  const f32 ex = b.x - a.x, ez = b.z - a.z, e2 = ex * ex + ez * ez;
  // An edge of no length gives its first corner. The clamp keeps the result between the two ends.
  f32 u = e2 > 0.0f ? ((px - a.x) * ex + (pz - a.z) * ez) / e2 : 0.0f;
  u = std::clamp(u, 0.0f, 1.0f);
  *cx = a.x + ex * u, *cz = a.z + ez * u;
}

// mapPushOutOfKeepOff
void keep_off(ZglVector *p, const sUnduParam *q) {
  const f32 r = q->radius;
  // Keeps z within 7 units of the first elevator record, less the radius: with the record at 20
  // and a radius of 0.5, bit 0x80 holds z at 13.5 or more and bit 0x40 at 26.5 or less.
  if (elvActiveMask & 0x80) p->z = std::max(p->z, elvRecords[0].current[2] - 7.0f + r);
  if (elvActiveMask & 0x40) p->z = std::min(p->z, elvRecords[0].current[2] + 7.0f - r);
  // Most maps have no area on: one pass over the flags first.
  u32 any = 0;
  for (u32 f : elvKeepOffFlags) any |= f;
  if (!(any & ~1u)) return;
  for (u32 area = 0; area < ELV_KEEPOFF_AREAS; ++area) {
    const u32 flag = elvKeepOffFlags[area];
    // Meshes are 4-aligned, which leaves bit 0 of the address free to say whether the body's
    // radius counts.
    const UnduMesh *entry = (const UnduMesh *)(uintptr_t)(flag & ~1u);
    if (!entry || !known_mesh(entry)) continue;
    const Mesh m(entry);
    if (!m.count) continue;
    if (!(p->y >= m.verts[0].y && p->y <= m.verts[0].w)) continue;
    const f32 reach = (flag & 1) ? r : 0.0f;
    bool inside = false;
    for (u32 t = 0; t < m.count && !inside; ++t) inside = !m.outside(&m.tris[t], p->x, p->z);
    // From inside, only edges nearer than 100 units count. With none, the body is not pushed.
    f32 pushX = 0, pushZ = 0, nearest = 100.0f;
    for (u32 t = 0; t < m.count; ++t) {
      const UnduTriangle *tri = &m.tris[t];
      for (int k = 0; k < 3; ++k) {
        // Only the outline pushes; edges shared by two triangles lie within the area.
        if (tri->neighbour[k] != UNDU_BOUNDARY) continue;
        const UnduVertex &a = m.corner(tri, k), &b = m.corner(tri, (k + 1) % 3);
        f32 cx, cz;
        closest_on_edge(a, b, p->x, p->z, &cx, &cz);
        const f32 dx = p->x - cx, dz = p->z - cz, d = std::hypot(dx, dz);
        if (!inside) {
          // Moves the body to exactly `reach` from the edge: at 0.2 with a reach of 0.5 the factor
          // is 1.5 and the push 0.3. Pushes from several edges add up.
          if (d < reach && d > 0.0f) pushX += (reach / d - 1) * dx, pushZ += (reach / d - 1) * dz;
        } else if (d < nearest) {
          nearest = d;
          if (d > 0.0f) {
            // From inside, the way out is through the nearest edge and on by `reach`: at 0.2 with
            // a reach of 0.5 the factor is -3.5 and the push 0.7.
            pushX = (-1 - reach / d) * dx, pushZ = (-1 - reach / d) * dz;
          } else {
            // On the edge itself: out along its normal.
            const f32 ex = b.x - a.x, ez = b.z - a.z, len = std::hypot(ex, ez);
            pushX = len > 0.0f ? -ez / len * reach : 0.0f;
            pushZ = len > 0.0f ? ex / len * reach : 0.0f;
          }
        }
      }
    }
    // Applied before the next area is looked at, so that area sees the position already moved.
    p->x += pushX, p->z += pushZ;
  }
}

f32 finish(Work &w, ZglVector *position, f32 answer) {
  // Only the position is corrected; the answer stays the height found before the push.
  if (!(w.q->flags & UNDU_FLAG_PROBE)) keep_off(position, w.q);
  return answer;
}

// One query shared by all calls of mapProbeScratchMove. It keeps its triangle, so a call starts
// from where the last one ended.
sUnduParam probeScratch;
bool probeReady = false;

}  // namespace

extern "C" {

u8 mapScanPool[MAP_SCAN_POOL_BYTES];
MapScanSlot mapRegisteredSlots[MAP_SCAN_SLOTS];
// Used only while a tree is being built; nothing in it is kept from one mesh to the next.
u8 mapRecordStates[MAP_RECORD_STATES];

sUnduParam *UnduParamInit(sUnduParam *param) {
  if (!param) return param;
  memset(param, 0, sizeof *param);
  param->passes = 16;
  param->steps = 16;
  // A wall's group is one hex digit, so 255 matches none: only walls of group 0 stop such a query.
  param->wallGroup = 255;
  param->stepHeight = 1.0f;
  param->height = UNDU_NO_GROUND;
  param->work = 0x70000000u;  // the console scratchpad
  param->radius = 0.5f;
  param->wallValue = 1;
  return param;
}

s32 UnduInit(void *block, u32 size) {
  u8 *b = (u8 *)block;
  // Everything about the former block goes first, its search indexes included, so even a refused
  // block leaves none of it in use.
  blk = Block{};
  if (!b) return 0;
  // Set before the checks, and cleared by take_block on success.
  blk.refused = true;
  // The top bit is not part of the version and may be set without the block being refused.
  if (size < 1 || (b[0] & 0x7F) != UNDU_VERSION) {
    // "unknown version of the ID data"
    printf("====\xcc\xa4\xc3\xce\xa4\xce\xa5\xd0\xa1\xbc\xa5\xb8\xa5\xe7\xa5\xf3\xa4\xce\x49\x44\xa5\xc7\xa1\xbc\xa5\xbf"
           "\xa4\xc7\xa4\xb9====\n");
    fflush(stdout);
    pc_log("undu: collision block refused: version %d is not 3", size ? (int)(b[0] & 0x7F) : -1);
    return 0;
  }
  return take_block(b, size) ? 1 : 0;
}

void mapLoadBlock(void *block, u32 size) {
  // Cleared before the new block is tried: if it is refused, no tree, elevator mask or keep-off
  // area of the former map is left.
  memset(mapRegisteredSlots, 0, sizeof mapRegisteredSlots);
  poolCursor = 0;
  elvActiveMask = 0;
  elvNoOutMask = 0;
  for (u32 &f : elvKeepOffFlags) f = 1;
  if (!UnduInit(block, size)) return;
  register_block();
  each_entry([](const UnduGroup *g, const u8 *e) {
    if ((g->key >> 8) == (UNDU_KEY_KEEPOFF >> 8) && g->layout == 0) {
      const u16 area = ((const UnduMesh *)e)->id;
      // The mesh's id is its area number; area 0 is not filled from the block. Bit 0 switches on
      // the body's radius, and a later mesh with the same id replaces an earlier one.
      if (area > 0 && area < ELV_KEEPOFF_AREAS) elvKeepOffFlags[area] = (u32)(uintptr_t)e | 1u;
    }
    return false;
  });
}

void *UnduDataGetHeader(s32 key, s32 id) {
  void *found = nullptr;
  each_entry([&](const UnduGroup *g, const u8 *e) {
    if (g->key != (u16)key) return false;
    // A negative id accepts the first entry of the group. With an id, only layout 0 will do, as
    // other entries are not read as meshes.
    if (id >= 0 && (g->layout != 0 || ((const UnduMesh *)e)->id != (u16)id)) return false;
    found = (void *)e;
    return true;
  });
  return found;
}

f32 UnduCheck(ZglVector *position, const ZglVector *move, sUnduParam *q) {
  if (!position || !q) return 0.0f;
  Work w;
  if (!blk.base || !setup(w, position, move, q)) {
    // Without a block a body moves freely; beside a refused one it stays.
    if (!blk.base && !blk.refused && move) position->x += move->x, position->y += move->y, position->z += move->z;
    q->height = 0.0f;
    q->current = nullptr;
    q->attribute = 0;
    return 0.0f;
  }
  // Kept triangles of another mesh or map are no triangles here.
  q->current = (void *)w.mesh.own(q->current);
  q->previous = (void *)w.mesh.own(q->previous);
  const UnduTriangle *cur = (const UnduTriangle *)q->current;
  if (!cur) {
    if (q->flags & UNDU_FLAG_TRACK) {
      // The count is not reset by the snap; that happens once a query starts with a kept triangle
      // again.
      if (q->lost > LOST_LIMIT) {
        snap(w.mesh, position);
        w.start = w.point = *position;
        q->previous = nullptr;
      } else {
        ++q->lost;
      }
    }
  } else {
    q->lost = 0;
  }
  // Walking needs a trusted start, so any of these asks for a full search at the present place. A
  // body standing on an elevator is searched for anew on each call.
  const bool full = !cur || (q->flags & (UNDU_FLAG_SLIDING | UNDU_FLAG_SEARCH)) ||
                    (gameWork.flags & GAME_FLAG_MAP_PLACING) || elevator_floor(w.mesh.attribute(cur));
  if (full) {
    w.check_all();
    const f32 answer = result_check(w, position);
    // Without ground under the start, or without a move, the search is the whole answer. In this
    // case no radius push is made.
    if (answer == UNDU_NO_GROUND || !w.hasMove) return finish(w, position, answer);
    // The search was for the start only. result_check has put its triangle into the query, and the
    // move now begins from there.
    w.clear();
    w.edge = w.result = 0;
  }
  // Current and previous are this mesh's or null by now.
  const UnduTriangle *t = q->current ? (const UnduTriangle *)q->current : (const UnduTriangle *)q->previous;
  if (w.hasMove) w.point.x += w.move.x, w.point.y += w.move.y, w.point.z += w.move.z;
  // Still on the same triangle after the move: no walk is needed, and a not-ground triangle offers
  // no height.
  if (t && !w.mesh.outside(t, w.point.x, w.point.z)) {
    if (w.mesh.attribute(t) != UNDU_ATTR_NOT_GROUND) w.offer(t, w.mesh.plane(t, w.point.x, w.point.z));
  } else if (t && w.hasMove)
    w.cross(t);
  else
    w.check_all();
  if ((q->flags & UNDU_FLAG_PUSH) && w.found) w.push();
  // After a full search this is the second result of the call, so `previous` becomes the triangle
  // the move started on.
  return finish(w, position, result_check(w, position));
}

// Moves x and z to the middle of the nearest triangle. It returns 0 if the mesh isn't in the
// current block, and it leaves the query's fields alone.
s32 mapBindAndSnapObject(ZglVector *position, sUnduParam *query) {
  Work w;
  if (!position || !query || !setup(w, position, nullptr, query)) return 0;
  snap(w.mesh, position);
  return 1;
}

f32 mapProbeScratchMove(ZglVector *position) {
  if (!probeReady) UnduParamInit(&probeScratch), probeReady = true;
  return UnduCheck(position, nullptr, &probeScratch);
}

// The angle runs from the +z axis towards +x, between -PI and PI, which is why slide uses the sine
// for x and the cosine for z. A zero vector gives 0 and avoids a division of zero by zero.
f32 mapHeadingXZ(const ZglVector *v) {
  static const f32 mapHeadingCoefficients[8] = {0.9999993f, -0.3332986f, 0.1994654f, -0.1390853f,
                                                0.0964200f, -0.0559099f, 0.0218612f, -0.0040541f};
  const f32 x = v->x, z = v->z;
  if (x == 0.0f && z == 0.0f) return 0.0f;
  if (z == 0.0f) return x > 0.0f ? PI / 2 : -PI / 2;
  const f32 ax = std::fabs(x), az = std::fabs(z);
  // The smaller side over the larger keeps the ratio within 0 to 1, the range the arctangent
  // polynomial is used on.
  const f32 t = std::min(ax, az) / std::max(ax, az), s = t * t;
  f32 p = 0.0f;
  for (int i = 7; i >= 0; --i) p = p * s + mapHeadingCoefficients[i];
  f32 a = p * t;
  // These steps unfold the first eighth of the circle. For x = -1, z = -1 the polynomial gives
  // PI/4, the negative z makes it 3 PI/4, and the negative x turns it to -3 PI/4.
  if (ax > az) a = PI / 2 - a;
  if (z < 0.0f) a = PI - a;
  return x < 0.0f ? -a : a;
}

}  // extern "C"

void undu_plain_search_for_tests(bool on) { plainSearch = on; }
