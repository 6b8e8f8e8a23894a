/*
 * Answers height and movement queries against a block of collision meshes whose offsets are
 * checked first. undu_init_sized walks the block, turns its offsets into addresses in place and
 * makes it CurrentColiHead; UnduInit can later make a remembered block current again. UnduCheck
 * sets up a Query, finds the triangle under the point by a scan or by stepping across neighbours
 * from the last triangle, and leaves the outcome in the caller's sUnduParam, which carries the
 * start of the next query. The caches of meshes, headers and buckets are tied to a generation
 * number, so changing the current block without raising it would leave stale pointers in use. With
 * no current block, queries return 0.0.
 */
#include "game1/stage/undu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/field/xz_buckets.h"
#include "game1/engine/scalar.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f;
// As a float this bit pattern is a NaN, which compares unequal even to itself, so absent_move has
// to compare bits.
constexpr u32 kAbsentMove = 0x7FFFFFFF;
constexpr u32 kMeshBytes = sizeof(UnduMesh), kTriBytes = sizeof(UnduTri), kAttrBytes = sizeof(UnduAttr);
constexpr u32 kPointBytes = 16, kVecBytes = 12;
constexpr int kKnownBlocks = 4;

// The size is kept because UnduInit is given an address alone and needs the length to check the
// block again.
struct KnownBlock {
  const u8 *base;
  u32 size;
};

constexpr u32 kHeaders = 16;

struct UnduState {
  KnownBlock known[kKnownBlocks];  // blocks checked and relocated, newest first
  sUnduParam scratch;              // UnduGet2's defaults
  bool told_start;                 // a start triangle outside its mesh
  bool told_mesh;                  // a mesh that is not the current block's
  u32 generation;                  // bumped whenever the current block changes
  const UnduMesh *owned[8];        // meshes of the current block already checked, by address
  // The generation the entries of owned belong to; known_mesh clears them when it differs from
  // generation.
  u32 owned_generation;
  bool no_buckets;  // the tests' whole scans to compare with
  // Mesh headers looked up while the block stays, by a hash of code and
  // index: several are asked every frame.
  struct Header {
    // All three must match for a hit, so raising the generation drops every entry without clearing
    // the table.
    u32 generation, code, index;
    const void *header;
  } headers[kHeaders];
};
constexpr int kOwnedMeshes = 8;
UnduState s;

// A mesh's triangles bucketed by their x-z bounds, for scans that would
// otherwise test every triangle.
struct ScanIndex {
  // The address alone is no key: a later block may place another mesh at the same address, so the
  // generation is compared too.
  const UnduMesh *mesh = nullptr;
  u32 generation = 0;
  XzBuckets buckets;
};
constexpr int kScanIndexes = 16;  // more than the meshes a frame queries
ScanIndex scan_indexes[kScanIndexes];
int next_scan_index;

// ---- Checking a block. One walk serves both passes: before relocation
// (bias 0, collecting the offset words to relocate) and after it (bias the
// block's address), so what relocation changed is checked again.
class BlockWalk {
 public:
  BlockWalk(const u8 *base, u32 size, u32 bias, std::vector<u32> *words)
      : base_(base), size_(size), bias_(bias), words_(words) {}

  // Stops at the first fault and leaves its text and byte position in fault and where. Each table
  // is bounded before its records are read, so mesh() can rely on its header lying inside the
  // block.
  bool run() {
    if (size_ < 16) return fail("a head cut short", 0);
    // The mask drops UNDU_RELOCATED, which is set when check_relocated walks a block.
    const u8 kind = base_[0] & UNDU_KIND_MASK;
    if (kind > 2) return fail("an unknown layout kind", 0);
    if (kind == 0) return kind0();
    u32 t0 = 0, t1 = 0, tg = 0;
    if (!table(4, base_[1], kMeshBytes, &t0) || !table(8, base_[2], kMeshBytes, &t1) ||
        !table(12, base_[3], sizeof(UnduPointGroup), &tg))
      return false;
    for (u32 i = 0; i < base_[1]; ++i)
      if (!mesh(t0 + i * kMeshBytes)) return false;
    for (u32 i = 0; i < base_[2]; ++i)
      if (!mesh(t1 + i * kMeshBytes)) return false;
    if (kind == 1) return true;
    // Only the extent of each point table is checked; the points hold no offsets to follow.
    for (u32 i = 0; i < base_[3]; ++i) {
      const u32 at = tg + i * (u32)sizeof(UnduPointGroup);
      u32 points;
      if (!table(at + 4, u16_at(at + 2), kPointBytes, &points)) return false;
    }
    // A ground table starting at byte 16 occupies the place of the list's offset word, so that
    // word exists only when the table starts elsewhere.
    if (t0 == 16) return true;  // no mesh group list
    // A block of 16 to 19 bytes passes the first size test but would have the word at 16 read past
    // its end.
    if (size_ < 20) return fail("a head cut short", 16);
    u32 list;
    bool absent;
    if (!target(16, 0, &list, &absent)) return false;
    if (absent) return true;
    // The list carries no length: an entry with a negative count ends it, and the bounds test
    // stops a list that lacks one. Later walks of the list rely on that end having been found
    // here.
    for (u32 at = list;; at += (u32)sizeof(UnduMeshGroup)) {
      if (!fits(at, sizeof(UnduMeshGroup))) return fail("a mesh group list without its end", at);
      const s16 count = (s16)u16_at(at);
      if (count < 0) return true;
      u32 meshes;
      if (!table(at + 4, (u32)count, kMeshBytes, &meshes)) return false;
      for (u32 i = 0; i < (u32)count; ++i)
        if (!mesh(meshes + i * kMeshBytes)) return false;
    }
  }

  const char *fault = nullptr;
  u32 where = 0;
  u32 triangles = 0;

 private:
  bool fail(const char *what, u32 at) {
    // The first fault is kept, and the constant false lets callers return the call directly.
    if (!fault) fault = what, where = at;
    return false;
  }
  // Subtracting after the first comparison avoids a sum that could wrap. In a block of 100 bytes,
  // 4 bytes at 96 fit and 4 bytes at 97 do not.
  bool fits(u64 off, u64 bytes) const { return off <= size_ && bytes <= size_ - off; }
  u32 u32_at(u32 at) const {
    u32 v;
    memcpy(&v, base_ + at, 4);
    return v;
  }
  u16 u16_at(u32 at) const {
    u16 v;
    memcpy(&v, base_ + at, 2);
    return v;
  }
  // The offset the word at `at` names, with `bytes` to follow inside the block.
  bool target(u32 at, u64 bytes, u32 *off, bool *absent) {
    const u32 v = u32_at(at);
    *absent = v == 0;
    *off = 0;
    if (*absent) return true;
    // Absent words are not collected, so relocation leaves their zeros alone and they still read
    // as absent afterwards.
    if (words_) words_->push_back(at);
    // With a bias of 0x100000, the word 0x100040 gives offset 0x40. A word below the bias would
    // wrap here, hence the separate test for it; offset 0 would name the block's own head and is
    // refused.
    const u32 o = v - bias_;
    if (v < bias_ || o == 0 || !fits(o, bytes)) return fail("an offset past the end", at);
    *off = o;
    return true;
  }
  // A table of `count` records of `bytes`: absent only when empty.
  bool table(u32 at, u32 count, u32 bytes, u32 *off) {
    bool absent;
    // The product is taken in 64 bits, so a large count cannot wrap to a small size that seems to
    // fit.
    if (!target(at, (u64)count * bytes, off, &absent)) return false;
    if (absent && count) return fail("a count over the table", at);
    return true;
  }
  // The meshes of this kind are not walked, so the offsets inside them are neither checked nor
  // relocated. own_mesh therefore turns them down for queries.
  bool kind0() {
    if (size_ < sizeof(UnduData)) return fail("a head cut short", 0);
    u32 off;
    bool absent;
    return table(4, base_[1], kMeshBytes, &off) && table(8, base_[2], kMeshBytes, &off) &&
           table(12, base_[3], sizeof(UnduPointGroup), &off) && target(16, 0, &off, &absent) &&
           target(20, 0, &off, &absent);
  }
  bool mesh(u32 h) {
    const u32 count = u16_at(h);
    u32 v, n, t, a;
    bool no_attr;
    // Vertices and normals are passed with zero bytes per record because count is the number of
    // triangles, not of vectors. Their real extent is tested through each triangle's own offsets
    // below.
    if (!table(h + 4, count, 0, &v) || !table(h + 8, count, 0, &n) || !table(h + 12, count, kTriBytes, &t) ||
        !target(h + 16, 0, &a, &no_attr))
      return false;
    for (u32 i = 0; i < count; ++i) {
      const u32 at = t + i * kTriBytes;
      UnduTri tri;
      memcpy(&tri, base_ + at, sizeof tri);
      // These are byte offsets from the start of the vertex table, not indexes, and each needs
      // room for three floats.
      for (u16 o : tri.vertex)
        if (!fits((u64)v + o, kVecBytes)) return fail("a vertex past the end", at + 8);
      if (!fits((u64)n + tri.normal, kVecBytes)) return fail("a normal past the end", at + 14);
      // A neighbour is a byte offset into the triangle table: the third triangle is 2 * kTriBytes.
      // UnduCheck adds it to the table's address without another test, so a value between records
      // or past the last must be caught here.
      for (s16 nb : tri.neighbour)
        if (nb != UNDU_OUTER_EDGE && (nb < 0 || nb % kTriBytes || (u32)nb >= count * kTriBytes))
          return fail("a neighbour outside the table", at + 16);
      if (!no_attr && !fits((u64)a + (u64)tri.attr * kAttrBytes, kAttrBytes))
        return fail("an attribute past the end", at);
    }
    triangles += count;
    return true;
  }

  const u8 *base_;
  u32 size_, bias_;
  std::vector<u32> *words_;
};

// Addresses are stored in the block's 32-bit words and turned back by at_address, so a block must
// lie where its address fits in 32 bits.
u32 address_of(const void *p) { return (u32)(uintptr_t)p; }

void refuse(const void *block, const char *what, u32 at, u32 size) {
  pc_log("undu: collision data at %#x refused: %s at byte %u of %u; the field runs without collision",
         address_of(block), what, at, size);
}

// Relocates a block whose offsets all checked out, and checks the result;
// a block that fails either check is left as it came.
bool relocate(u8 *base, u32 size) {
  std::vector<u32> words;
  BlockWalk before(base, size, 0, &words);
  if (!before.run()) {
    refuse(base, before.fault, before.where, size);
    return false;
  }
  std::sort(words.begin(), words.end());
  // Sorted, any clash shows between neighbours. A distance of 0 is one word reached twice, which
  // shift would add the bias to twice; 1 to 3 means two words sharing bytes.
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i] - words[i - 1] < 4) {
      refuse(base, "tables that overlap", words[i], size);
      return false;
    }
  const u32 bias = address_of(base);
  auto shift = [&](u32 by) {
    for (u32 at : words) {
      u32 v;
      memcpy(&v, base + at, 4);
      v += by;
      memcpy(base + at, &v, 4);
    }
  };
  // An offset word may lie inside data that another table also covers, so adding the bias can
  // alter triangles that had passed. Only the second walk shows whether the result still holds.
  shift(bias);
  BlockWalk after(base, size, bias, nullptr);
  if (!after.run()) {
    // Unsigned arithmetic wraps, so adding the negated bias restores every word exactly.
    shift(0u - bias);
    refuse(base, after.fault, after.where, size);
    return false;
  }
  // Set last, once both walks have passed. undu_init_sized goes by this bit, so the bias is not
  // added a second time.
  base[0] |= UNDU_RELOCATED;
  return true;
}

// Changes nothing in the block. Its words must be addresses for the place it lies in now, so words
// that point below the base or past the size are refused.
bool check_relocated(const u8 *base, u32 size) {
  BlockWalk w(base, size, address_of(base), nullptr);
  if (w.run()) return true;
  refuse(base, w.fault, w.where, size);
  return false;
}

void remember(const u8 *base, u32 size) {
  // An older block whose memory the new one lies in is gone.
  KnownBlock kept[kKnownBlocks] = {{base, size}};
  int n = 1;
  // The ranges are half open: blocks at 100-200 and 200-300 both stay, while 100-201 would be
  // dropped for the latter. The same base also overlaps, so a reloaded block is listed once, with
  // its new size.
  for (const KnownBlock &k : s.known)
    if (k.base && n < kKnownBlocks && !(k.base < base + size && base < k.base + k.size)) kept[n++] = k;
  memcpy(s.known, kept, sizeof kept);
}

const KnownBlock *known(const void *block) {
  for (const KnownBlock &k : s.known)
    if (k.base && k.base == block) return &k;
  return nullptr;
}

u8 kind_of(const UnduData *b) { return b->kind & UNDU_KIND_MASK; }

template <typename T>
const T *at_address(u32 a) {
  return (const T *)(uintptr_t)a;
}

// Whether m is a mesh header of the current block that queries may use.
bool own_mesh(const UnduData *b, const UnduMesh *m) {
  // The remainder test refuses an address inside the table that points into the middle of a
  // header.
  auto in = [m](u32 table, u32 count) {
    const UnduMesh *t = at_address<UnduMesh>(table);
    return table && m >= t && m < t + count && (address_of(m) - table) % kMeshBytes == 0;
  };
  if (kind_of(b) == 0) return false;  // its headers stay as the file has them
  if (in(b->ground, b->ground_count) || in(b->camera, b->camera_count)) return true;
  // The same rule as in BlockWalk::run, now with addresses: a ground table right after the 16-byte
  // head leaves no word for the list.
  if (kind_of(b) != 2 || b->ground == address_of(b) + 16 || !b->mesh_groups) return false;
  for (const UnduMeshGroup *g = at_address<UnduMeshGroup>(b->mesh_groups); g->count >= 0; ++g)
    if (in(g->meshes, (u32)g->count)) return true;
  return false;
}

// ---- The query. Its transient state stays in this record on the stack,
// never in console memory: a query may then run anywhere, also inside a
// skeleton evaluation that holds the scratchpad.
struct Pt {
  f32 x, y, z;
};

// P is where the query starts and T the point under test, which slide and clamp may move. H and
// best are the height and triangle chosen so far and must change together; UNDU_NO_GROUND with a
// null best means nothing was found.
struct Query {
  sUnduParam *S;
  const UnduMesh *mesh;
  const u8 *verts, *norms, *tris;
  const UnduAttr *attrs;
  u32 count;
  u16 flags;
  f32 tol;
  f32 H;
  const UnduTri *best;
  u16 exit;
  Pt P, T;
};

const f32 *vertex(const Query &q, const UnduTri *t, int k) { return (const f32 *)(q.verts + t->vertex[k]); }

// Without an attribute table, the triangle's attr number itself serves as the first word.
void attr_words(const Query &q, const UnduTri *t, u32 out[2]) {
  if (q.attrs) {
    out[0] = q.attrs[t->attr].word[0];
    out[1] = q.attrs[t->attr].word[1];
  } else {
    out[0] = t->attr;
    out[1] = 0;
  }
}

// Which side of the edge a-b the point (x, z) lies on: <= 0 inside.
f32 orient(const f32 *a, const f32 *b, f32 x, f32 z) { return (b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0]); }

// For an edge from (0,0) to (1,0) in x-z, orient gives z itself, so z = -1 is inside and z = 2
// outside. Zero counts as inside, so a point on a shared edge lies in both triangles and the
// height check chooses between them.
bool inside_xz(const Query &q, const UnduTri *t, f32 x, f32 z) {
  const f32 *v0 = vertex(q, t, 0), *v1 = vertex(q, t, 1), *v2 = vertex(q, t, 2);
  return orient(v0, v1, x, z) <= 0.0f && orient(v1, v2, x, z) <= 0.0f && orient(v2, v0, x, z) <= 0.0f;
}

// For a flat triangle at height 100 with tolerance 10, UNDU_BAND accepts y strictly between 90 and
// 110. UNDU_BELOW_ONLY drops the upper limit, with or without the band. None of this applies
// unless UNDU_VERTICAL is set.
bool vertical_ok(const Query &q, const UnduTri *t, f32 y) {
  if (!(q.flags & UNDU_VERTICAL)) return true;
  const f32 a = vertex(q, t, 0)[1], b = vertex(q, t, 1)[1], c = vertex(q, t, 2)[1];
  const f32 top = std::max(a, std::max(b, c)) - q.tol;
  if (q.flags & UNDU_BAND) {
    if (y <= top) return false;
    if (!(q.flags & UNDU_BELOW_ONLY) && y >= std::min(a, std::min(b, c)) + q.tol) return false;
    return true;
  }
  return !((q.flags & UNDU_BELOW_ONLY) && y <= top);
}

f32 ny_of(const Query &q, const UnduTri *t) { return ((const f32 *)(q.norms + t->normal))[1]; }

// The plane's height at (x, z); a vertical plane has none.
f32 plane(const Query &q, const UnduTri *t, f32 x, f32 z) {
  const f32 *n = (const f32 *)(q.norms + t->normal);
  if (n[1] == 0.0f) return UNDU_NO_GROUND;
  // Solves the plane equation n.x*x + n.y*y + n.z*z = d for y. With n = (0.6, 0.8, 0), d = 8 and x
  // = 5 the height is (8 - 3) / 0.8 = 6.25.
  return (t->d - n[0] * x - n[2] * z) / n[1];
}

// The test of ny comes first so that a vertical triangle is never a candidate; callers then take
// plane() without checking for UNDU_NO_GROUND.
bool contains(const Query &q, const UnduTri *t) {
  return ny_of(q, t) != 0.0f && inside_xz(q, t, q.T.x, q.T.z) && vertical_ok(q, t, q.T.y);
}

// The height of t at the test point, or none.
f32 UnduCheckSub(const Query &q, const UnduTri *t) { return contains(q, t) ? plane(q, t, q.T.x, q.T.z) : UNDU_NO_GROUND; }

// Whether candidate c of t replaces the best.
void UnduCheckSubHeightCheck(Query &q, const UnduTri *t, f32 c) {
  if (q.flags & UNDU_MOVING_FLOORS) {
    u32 w[2];
    attr_words(q, t, w);
    // A word with 0x300 in these bits gives 3 and reads elevatorHeight[2]. The elevator's height
    // replaces the candidate before any comparison, so it is also what the query reports.
    const u32 i = (w[0] >> 8) & 0x1F;
    // Indexes 0 and 9-31 name no elevator: the triangle's own height.
    if ((w[0] & UNDU_ATTR_KIND_MASK) == UNDU_ATTR_MOVING_FLOOR && i >= 1 && i <= 8)
      c = GameLoopState.elevatorHeight[i - 1];
  }
  const f32 lo = q.T.y - q.tol, hi = q.T.y + q.tol, H = q.H;
  const bool band = q.flags & UNDU_BAND, below = q.flags & UNDU_BELOW_ONLY;
  bool take;
  // A height inside the band replaces one above it or a lower one; one at or above the band is
  // taken only while nothing is found. With T.y 100 and tolerance 10, a 150 is taken first, 95
  // then replaces it, and 80 does not.
  if (band && below) {
    if (lo < c && c < hi)
      take = H > hi || c > H;
    else if (c <= lo)
      take = c > H;
    else
      take = c >= hi && H == UNDU_NO_GROUND;
  } else if (band) {
    take = lo < c && c < hi && (H > hi || c > H);
  } else if (below) {
    // The highest surface not above the upper limit wins, however far below the point it lies.
    take = c <= hi && c > H;
  } else if (H == UNDU_NO_GROUND || c < hi) {
    // Without flags the outcome depends on the order of candidates. With an upper limit of 110, 50
    // followed by 150 keeps 50, but 150 followed by 50 keeps 150.
    take = c > H;
  } else {
    take = c < H;
  }
  if (take) q.H = c, q.best = t;
}

const ScanIndex &index_of(const Query &q);

// Every triangle that can hold the test point, in table order: the same
// outcome as trying them all. Small meshes are simply tried all.
constexpr u32 kIndexFrom = 16;
void UnduCheckSubCheckAll(Query &q) {
  // index_of may build the index on this call, which itself visits every triangle; it pays off
  // over repeated queries on one mesh.
  const ScanIndex *bucketed = q.count < kIndexFrom ? nullptr : &index_of(q);
  if (!bucketed || bucketed->buckets.whole || s.no_buckets) {
    for (u32 i = 0; i < q.count; ++i) {
      const UnduTri *t = (const UnduTri *)(q.tris + i * kTriBytes);
      if (contains(q, t)) UnduCheckSubHeightCheck(q, t, plane(q, t, q.T.x, q.T.z));
    }
    return;
  }
  const u16 *k, *end;
  // Outside every bucket no triangle can hold the point.
  if (!bucketed->buckets.bucket(q.T.x, q.T.z, &k, &end)) return;
  // A bucket holds triangles by their bounds only, so contains still decides. The indexes must
  // come in table order, since the height check can give another result for another order.
  for (; k < end; ++k) {
    const UnduTri *t = (const UnduTri *)(q.tris + *k * kTriBytes);
    if (contains(q, t)) UnduCheckSubHeightCheck(q, t, plane(q, t, q.T.x, q.T.z));
  }
}

bool CheckWallAttr(const Query &q, const UnduTri *t) {
  const sUnduParam *S = q.S;
  u32 a[2];
  attr_words(q, t, a);
  // Each XOR is zero only when the masked word equals the wanted value, and both words must match.
  // Mask 0xF0 with value 0x20 matches 0x25 but not 0x35.
  if ((((a[0] & S->wall_mask[0]) ^ S->wall_value[0]) | ((a[1] & S->wall_mask[1]) ^ S->wall_value[1])) == 0)
    return true;
  if (!(a[0] & UNDU_ATTR_WALLS)) return false;
  // The class counts from 1: class 3 tests bit 2 of the first word, and class 0 makes no wall by
  // this route.
  const u32 wall_class = (q.flags & UNDU_WALL_CLASS) >> 8;
  return wall_class && (a[0] & (1u << (wall_class - 1)));
}

// The start triangle is a pointer kept in the caller's block since an earlier query and may belong
// to another mesh, so it is compared as an address before anything is read through it.
bool in_table(const Query &q, const UnduTri *t) {
  const u8 *p = (const u8 *)t;
  return p >= q.tris && p < q.tris + q.count * kTriBytes && (u32)(p - q.tris) % kTriBytes == 0;
}

// The edge (1-3) by which the segment P-T leaves t, or 0.
int exit_edge(const Query &q, const UnduTri *t) {
  for (int e = 0; e < 3; ++e) {
    const f32 *a = vertex(q, t, e), *b = vertex(q, t, (e + 1) % 3);
    const f32 op = orient(a, b, q.P.x, q.P.z), ot = orient(a, b, q.T.x, q.T.z);
    // P must be on or inside the edge and T on or outside it. When both lie exactly on its line
    // the move runs along the edge and does not leave by it.
    if (!(op <= 0.0f && ot >= 0.0f) || (op == 0.0f && ot == 0.0f)) continue;
    const f32 dx = q.T.x - q.P.x, dz = q.T.z - q.P.z;
    // Here the sides are swapped: the edge's ends must lie on opposite sides of the line P-T, or
    // on it. Without this, a move that crosses the edge's extension beyond its ends would count as
    // leaving by it.
    const f32 sa = dx * (a[2] - q.P.z) - dz * (a[0] - q.P.x), sb = dx * (b[2] - q.P.z) - dz * (b[0] - q.P.x);
    if ((sa <= 0.0f && sb >= 0.0f) || (sa >= 0.0f && sb <= 0.0f)) return e + 1;
  }
  return 0;
}

// The query's outcome into the parameter block.
f32 UnduCheckResultCheck(Query &q, ZglVector *pos, bool moved) {
  sUnduParam *S = q.S;
  // Writing any result uses up the one-time scan request.
  S->flags &= (u16)~UNDU_SCAN_ONCE;
  S->exit_edge = q.exit;
  S->height = q.H;
  // Without ground the position still moves in the UNDU_EDGE_FOLLOW mode; in the others pos stays
  // as it was.
  const bool follow = moved && (q.best || (S->flags & UNDU_EDGE_MASK) == UNDU_EDGE_FOLLOW);
  if (q.best) {
    // prev takes the former tri even when that is null, and a null prev makes the next UnduCheck
    // begin with a full scan. When nothing is found prev is left alone, so the next query can
    // start from it.
    S->prev = S->tri;
    S->tri = q.best;
    attr_words(q, q.best, S->attr);
  } else {
    S->tri = nullptr;
    S->attr[0] = S->attr[1] = 0;
  }
  // y is that of the move, not of the ground, which the caller gets as the return value. Only the
  // clamp case has put the ground height into T.y beforehand.
  if (follow) pos->x = q.T.x, pos->y = q.T.y, pos->z = q.T.z;
  return q.H;
}

// Gives up the move: the position and start triangle stay, with the height S held from the result
// before.
f32 stay(Query &q, const UnduTri *start, ZglVector *pos) {
  q.best = start;
  q.H = q.S->height;
  q.T = q.P;
  return UnduCheckResultCheck(q, pos, true);
}

// Slides T along the stopping edge by the move's component along it.
void slide(Query &q, const UnduTri *t, int edge, const Pt &D) {
  // Edges count from 1, so edge 3 runs from vertex 2 back to vertex 0.
  const f32 *a = vertex(q, t, edge - 1), *b = vertex(q, t, edge % 3);
  const f32 move_angle = atan2f(D.x, D.z), length = sqrtf(D.x * D.x + D.z * D.z);
  f32 edge_angle = atan2f(b[0] - a[0], b[2] - a[2]);
  // Angles are taken as atan2(x, z), so below the sine gives x and the cosine z.
  f32 d = edge_angle - move_angle;
  while (d < -kPi / 2) d += 2 * kPi;
  f32 along = fabsf(d);
  const f32 back = fabsf(d - kPi);
  // Picks the direction of the edge nearer to the move. For d = 3/4 pi the reverse direction is
  // only 1/4 pi away, so the edge is followed backwards.
  if (back < along) edge_angle += kPi, along = back;
  // A move of length 10 at 60 degrees to the edge keeps 5 of it; a move straight at the edge keeps
  // almost nothing.
  const f32 c = zglCos(along) * length;
  q.T.x = q.P.x + zglSin(edge_angle) * c;
  q.T.z = q.P.z + zglCos(edge_angle) * c;
}

// Limits b to the range between a and c, whichever of them is larger: for ends 8 and 2, 5 stays 5
// and 9 becomes 8.
f32 median(f32 a, f32 b, f32 c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// Puts T 0.001 short of where the move meets the stopping edge; false when
// they never meet (parallel lines, no move).
bool clamp(Query &q, const UnduTri *t, int edge) {
  const f32 *A = vertex(q, t, edge - 1), *B = vertex(q, t, edge % 3);
  const Pt &P = q.P;
  const f32 dx = q.T.x - P.x, dz = q.T.z - P.z;
  const f32 length = sqrtf(dx * dx + dz * dz);
  if (length == 0.0f) return false;
  enum Run { ALONG_Z, ALONG_X, SLOPED };
  // Components under 0.01 count as none, so the slopes below are never divided by, or formed from,
  // a number near zero.
  const Run move = fabsf(dx) < 0.01f ? ALONG_Z : fabsf(dz) < 0.01f ? ALONG_X : SLOPED;
  const f32 ex = B[0] - A[0], ez = B[2] - A[2];
  const Run side = fabsf(ex) < 0.01f ? ALONG_Z : fabsf(ez) < 0.01f ? ALONG_X : SLOPED;
  const f32 m = move == SLOPED ? dz / dx : 0.0f, k = side == SLOPED ? ez / ex : 0.0f;
  f32 X, Z;
  if (move == ALONG_Z) {
    // Move and edge both run along z and have no single crossing, so the target's z is limited to
    // the edge's span and x is the edge's.
    X = side == ALONG_Z ? A[0] : P.x;
    Z = side == ALONG_Z ? median(A[2], q.T.z, B[2]) : side == ALONG_X ? A[2] : A[2] + (P.x - A[0]) * k;
  } else if (move == ALONG_X) {
    X = side == ALONG_Z ? A[0] : side == ALONG_X ? median(A[0], q.T.x, B[0]) : A[0] + (P.z - A[2]) / k;
    Z = side == ALONG_X ? A[2] : P.z;
  } else if (side == ALONG_Z) {
    X = A[0];
    Z = P.z + (A[0] - P.x) * m;
  } else if (side == ALONG_X) {
    X = P.x + (A[2] - P.z) / m;
    Z = A[2];
  } else {
    if (k == m) return false;
    // Where z = A.z + k(x - A.x) meets z = P.z + m(x - P.x). With P (0,0), m = 1, A (4,0) and k =
    // -1 it is (-4) / (-2) = 2. Equal slopes would divide by zero and were turned away above.
    X = (A[0] * k - A[2] - P.x * m + P.z) / (k - m);
    Z = P.z + (X - P.x) * m;
  }
  // The share of the move to keep: length 10 with the meeting point 4 away gives 0.3999. If P
  // already lies on the edge the share is slightly negative and T ends 0.001 behind P.
  const f32 f = (sqrtf((X - P.x) * (X - P.x) + (Z - P.z) * (Z - P.z)) - 0.001f) / length;
  q.T.x = P.x + dx * f;
  q.T.z = P.z + dz * f;
  return true;
}

bool absent_move(const ZglVector *m) {
  return !m || pc_f32_bits(m->x) == kAbsentMove || pc_f32_bits(m->y) == kAbsentMove ||
         pc_f32_bits(m->z) == kAbsentMove;
}

// The assert of a start triangle outside its mesh, said once.
void report_start(void) {
  if (s.told_start) return;
  s.told_start = true;
  printf("\nUnduCheck() call from %08x\n", 0u);
  printf("\n\n************************\n\nAssert(%s)\n    file = %s  line = %d\n\n************************\n\n\n",
         "!\"sUnduParam->undu error\"", "game1/field/undu.cpp", 1269);
  fflush(stdout);
  pc_ps2_break("asm2");
}

// Full scan at P; whether the walk goes on from what it found.
bool scan_first(Query &q, ZglVector *pos, bool moved, f32 *h) {
  // T equals P here, so writing the result does not shift pos even when a move is given.
  q.T = q.P;
  UnduCheckSubCheckAll(q);
  *h = UnduCheckResultCheck(q, pos, moved);
  if (!q.best || !moved) return false;
  // S->tri now holds the triangle at P. The height and best are cleared so that they do not
  // compete with candidates at the moved point.
  q.H = UNDU_NO_GROUND;
  q.best = nullptr;
  return true;
}

const UnduMesh *first_ground(const UnduData *b) {
  // Only kind 2 blocks offer a default mesh; with the other kinds a query must name its own.
  if (kind_of(b) != 2 || !b->ground_count) return nullptr;
  return at_address<UnduMesh>(b->ground);
}

// Whether m is the current block's, from the meshes already found so
// while the block stays (every query asks, most of them for a few meshes).
bool known_mesh(const UnduData *b, const UnduMesh *m) {
  if (s.owned_generation != s.generation) {
    memset(s.owned, 0, sizeof s.owned);
    s.owned_generation = s.generation;
  }
  // One slot per address class: another mesh with the same remainder replaces the entry, which
  // costs only a new own_mesh search.
  const UnduMesh *&known = s.owned[(address_of(m) / kMeshBytes) % kOwnedMeshes];
  // m must not be null, since an empty slot is null and would match; both callers rule that out
  // first.
  if (known == m) return true;
  if (!own_mesh(b, m)) return false;
  known = m;
  return true;
}

// The mesh a query naming `mesh` reads: that one when it is the block's,
// else the block's first ground mesh; null when there is none.
[[gnu::always_inline]] inline const UnduMesh *query_mesh(const UnduData *b, const UnduMesh *mesh) {
  if (mesh && !known_mesh(b, mesh)) {
    if (!s.told_mesh) pc_log("undu: a query names a mesh at %#x outside the current collision data", address_of(mesh));
    s.told_mesh = true;
    mesh = nullptr;
  }
  return mesh ? mesh : first_ground(b);
}

// The query on mesh from pos with S's flags and tolerance, nothing found yet.
[[gnu::always_inline]] inline void start_query(Query &q, const UnduMesh *mesh, const ZglVector *pos, sUnduParam *S) {
  // T, best and exit are not set here. Callers either zero the Query first or fill those three
  // themselves.
  q.S = S;
  q.mesh = mesh;
  q.verts = at_address<u8>(mesh->vertices);
  q.norms = at_address<u8>(mesh->normals);
  q.tris = at_address<u8>(mesh->triangles);
  q.attrs = at_address<UnduAttr>(mesh->attributes);
  q.count = mesh->count;
  q.flags = S->flags;
  q.tol = S->tolerance;
  q.H = UNDU_NO_GROUND;
  q.P = {pos->x, pos->y, pos->z};
}

// The mesh the query names (or the block's first ground mesh) and the
// query's start at pos; null when there is nothing to query.
const UnduMesh *open_query(Query &q, const ZglVector *pos, sUnduParam *S) {
  const UnduData *b = CurrentColiHead;
  if (!b || !S || !pos) return nullptr;
  const UnduMesh *mesh = query_mesh(b, S->mesh);
  if (!mesh) return nullptr;
  start_query(q, mesh, pos, S);
  return mesh;
}

void build_index(ScanIndex &ix, const Query &q) {
  ix.mesh = q.mesh;
  ix.generation = s.generation;
  ix.buckets.build(q.count, [&](u32 i, f32 *b) {
    const UnduTri *t = (const UnduTri *)(q.tris + i * kTriBytes);
    // Bounds in the order min x, min z, max x, max z, started at the infinities so that the first
    // vertex replaces them all.
    b[0] = b[1] = INFINITY;
    b[2] = b[3] = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const f32 *v = vertex(q, t, k);
      b[0] = std::min(b[0], v[0]), b[1] = std::min(b[1], v[2]);
      b[2] = std::max(b[2], v[0]), b[3] = std::max(b[3], v[2]);
    }
  });
}

const ScanIndex &index_of(const Query &q) {
  for (const ScanIndex &ix : scan_indexes)
    if (ix.mesh == q.mesh && ix.generation == s.generation) return ix;
  // Slots are reused in turn whatever they hold, so the returned reference is good only until its
  // slot comes round again.
  ScanIndex &ix = scan_indexes[next_scan_index];
  next_scan_index = (next_scan_index + 1) % kScanIndexes;
  build_index(ix, q);
  return ix;
}

const void *header_of(const UnduData *b, u32 code, u32 index) {
  // The low byte of the code is the number of the point or mesh group, the second byte the class.
  const u32 n = code & 0xFF;
  switch (code & 0xFF00) {
    case UNDU_CLASS_GROUND:
      return UnduDataGetHeaderSub(at_address<UnduMesh>(b->ground), b->ground_count, index);
    case UNDU_CLASS_CAMERA:
      return UnduDataGetHeaderSub(at_address<UnduMesh>(b->camera), b->camera_count, index);
    case UNDU_CLASS_POINTS: {
      if (n >= b->group_count) return nullptr;
      const UnduPointGroup &g = at_address<UnduPointGroup>(b->groups)[n];
      // With first_id 10, id 12 gives entry 2. Id 8 wraps to a huge unsigned number and fails the
      // comparison with count, so no separate lower bound is needed.
      const u32 i = index & UNDU_ENTRY ? index - UNDU_ENTRY : index - g.first_id;
      return i < g.count ? (const void *)(uintptr_t)(g.points + i * kPointBytes) : nullptr;
    }
    case UNDU_CLASS_MESH_GROUP: {
      if (b->ground == address_of(b) + 16 || !b->mesh_groups) return nullptr;
      const UnduMeshGroup *g = at_address<UnduMeshGroup>(b->mesh_groups);
      // Each entry is tested before stepping past it, so a group number beyond the list stops at
      // its end mark.
      for (u32 i = 0; i < n; ++i, ++g)
        if (g->count < 0) return nullptr;
      if (g->count < 0) return nullptr;
      return UnduDataGetHeaderSub(at_address<UnduMesh>(g->meshes), (u32)g->count, index);
    }
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {

UnduData *CurrentColiHead;

// Accepts only the exact address of a block that undu_init_sized has passed and that is still
// remembered. Even a null block raises the generation, which drops the cached lookups.
void UnduInit(void *block) {
  ++s.generation;
  if (!block) {
    CurrentColiHead = nullptr;
    return;
  }
  const KnownBlock *k = known(block);
  const u8 *b = (const u8 *)block;
  if (!k) {
    CurrentColiHead = nullptr;
    pc_log("undu: collision data at %#x was never checked; the field runs without collision", address_of(block));
    return;
  }
  // Nothing is current until the block has passed again, as its memory may have changed since it
  // was remembered. Without the relocated bit its words are plain offsets and cannot be followed.
  CurrentColiHead = nullptr;
  ++s.generation;
  if (!(b[0] & UNDU_RELOCATED))
    refuse(b, "a block read again since its check", 0, k->size);
  else if (check_relocated(b, k->size))
    CurrentColiHead = (UnduData *)block;
}

sUnduParam *UnduParamInit(sUnduParam *q) {
  memset(q, 0, sizeof *q);
  // slide_limit bounds the slides of one UnduCheck and hop_limit the triangles crossed after each,
  // so bad neighbour loops still end.
  q->slide_limit = q->hop_limit = 16;
  q->tolerance = UNDU_DEFAULT_TOLERANCE;
  q->height = UNDU_NO_GROUND;
  q->work = UNDU_DEFAULT_WORK;
  // The masks are zero, so a masked word can never equal 1: no triangle is a wall by mask until
  // the caller sets a mask and value.
  q->wall_value[0] = 1;
  return q;
}

const UnduMesh *UnduDataGetHeaderSub(const UnduMesh *table, u32 count, u32 index) {
  if (!table) return nullptr;
  // A position below UNDU_ENTRY cannot reach here, so the subtraction does not wrap. Ids are
  // searched in order and the first of any duplicates wins.
  if (index & UNDU_ENTRY) return index - UNDU_ENTRY < count ? &table[index - UNDU_ENTRY] : nullptr;
  for (u32 i = 0; i < count; ++i)
    if (table[i].id == index) return &table[i];
  return nullptr;
}

const void *UnduDataGetHeader(u32 code, u32 index) {
  const UnduData *b = CurrentColiHead;
  if (!b || b->kind != (UNDU_RELOCATED | 2)) return nullptr;
  // A point record is found at once; meshes are searched by id or group.
  if ((code & 0xFF00) == UNDU_CLASS_POINTS) return header_of(b, code, index);
  // A failed lookup is cached like any other, so an absent id is searched for once per block while
  // its slot is not reused.
  UnduState::Header &h = s.headers[(code ^ index ^ (index >> 4)) % kHeaders];
  if (h.generation == s.generation && h.code == code && h.index == index) return h.header;
  h = {s.generation, code, index, header_of(b, code, index)};
  return h.header;
}

// With move absent this only finds the ground at pos; otherwise it walks from the start triangle
// towards pos + move and updates pos. Returns UNDU_NO_GROUND when the search finds nothing.
f32 UnduCheck(ZglVector *pos, const ZglVector *move, sUnduParam *S) {
  Query q{};
  if (!open_query(q, pos, S)) return 0.0f;
  const bool moved = !absent_move(move);
  f32 h;

  if ((!S->prev || (S->flags & (UNDU_SCAN_ONCE | UNDU_SCAN_ALWAYS)) || (GameLoopState.flags & GAME_FLAG_MAP_RESET_2)) &&
      !scan_first(q, pos, moved, &h))
    return h;
  // tri is null when the last query found nothing; prev then still names an earlier triangle to
  // start from.
  const UnduTri *start = S->tri ? S->tri : S->prev;
  if (!in_table(q, start)) {
    report_start();
    if (!scan_first(q, pos, moved, &h)) return h;
    start = S->tri;
  }

  if (!moved) {
    q.T = q.P;
    const f32 c = UnduCheckSub(q, start);
    // The start triangle is enough if it holds the point; the other triangles are tried only when
    // it does not.
    if (c != UNDU_NO_GROUND)
      UnduCheckSubHeightCheck(q, start, c);
    else
      UnduCheckSubCheckAll(q);
    return UnduCheckResultCheck(q, pos, false);
  }

  const Pt D = {move->x, move->y, move->z};
  q.T = {q.P.x + D.x, q.P.y + D.y, q.P.z + D.z};
  const f32 c = UnduCheckSub(q, start);
  if (c != UNDU_NO_GROUND) {
    UnduCheckSubHeightCheck(q, start, c);
    return UnduCheckResultCheck(q, pos, true);
  }
  int slides = S->slide_limit;
  if (!slides) return stay(q, start, pos);
  // The outer loop repeats the walk from the same start for each new T that slide gives; the inner
  // one steps from triangle to triangle until one holds T or an edge stops it.
  for (;;) {
    const UnduTri *t = start;
    int hops = S->hop_limit, edge = 0;
    bool outer = false;
    if (!hops) return UnduCheckResultCheck(q, pos, true);
    for (;;) {
      if (contains(q, t)) {
        UnduCheckSubHeightCheck(q, t, plane(q, t, q.T.x, q.T.z));
        return UnduCheckResultCheck(q, pos, true);
      }
      edge = exit_edge(q, t);
      if (!edge) return UnduCheckResultCheck(q, pos, true);
      const s16 nb = t->neighbour[edge - 1];
      outer = nb == UNDU_OUTER_EDGE;
      const UnduTri *next = outer ? nullptr : (const UnduTri *)(q.tris + nb);
      // A neighbour that is a wall stops the walk like an outer edge, but leaves outer false, so
      // the fallback scan below is not tried for it.
      if (outer || CheckWallAttr(q, next)) break;
      t = next;
      if (--hops == 0) return UnduCheckResultCheck(q, pos, true);
    }
    q.exit = (u16)edge;
    if (outer && (q.flags & (UNDU_FALLBACK_BELOW | UNDU_MOVING_FLOORS))) {
      UnduCheckSubCheckAll(q);
      if (q.best && !CheckWallAttr(q, q.best)) {
        // For T.y 100 and tolerance 10, UNDU_FALLBACK_BELOW takes ground at 40 but not at 105;
        // UNDU_MOVING_FLOORS alone takes 105 but not 40.
        const bool take = (q.flags & UNDU_FALLBACK_BELOW) ? q.H < q.T.y : q.T.y - q.tol < q.H && q.H < q.T.y + q.tol;
        if (take) return UnduCheckResultCheck(q, pos, true);
      }
      // A height turned down must be forgotten, or it would compete with the candidates of the
      // next slide.
      q.H = UNDU_NO_GROUND;
      q.best = nullptr;
    }
    switch (q.flags & UNDU_EDGE_MASK) {
      case UNDU_EDGE_SLIDE:
        slide(q, t, edge, D);
        // The slide that uses up the limit is not tested: with 16, at most 15 slid points are
        // tried before the move is given up.
        if (--slides == 0) return stay(q, start, pos);
        continue;
      case UNDU_EDGE_CLAMP:
        if (!clamp(q, t, edge) || ny_of(q, t) == 0.0f) return stay(q, start, pos);
        // T now lies just short of the edge of t, so t is taken directly, without the vertical
        // limits or the height choice.
        q.best = t;
        q.H = q.T.y = plane(q, t, q.T.x, q.T.z);
        return UnduCheckResultCheck(q, pos, true);
      default:
        // best is null here, so pos follows the move only in the UNDU_EDGE_FOLLOW mode.
        return UnduCheckResultCheck(q, pos, true);
    }
  }
}

const UnduMesh *undu_query_mesh(const UnduMesh *mesh) {
  const UnduData *b = CurrentColiHead;
  return b ? query_mesh(b, mesh) : nullptr;
}

bool undu_mesh_any_attr(const UnduMesh *mesh, bool (*test)(u32 word0)) {
  const UnduData *b = CurrentColiHead;
  // Unlike query_mesh this has no fallback: a mesh outside the block gives false, not the answer
  // for the first ground mesh.
  if (!b || !mesh || !known_mesh(b, mesh)) return false;
  Query q{};
  q.tris = at_address<u8>(mesh->triangles);
  q.attrs = at_address<UnduAttr>(mesh->attributes);
  for (u32 i = 0; i < mesh->count; ++i) {
    u32 w[2];
    attr_words(q, (const UnduTri *)(q.tris + i * kTriBytes), w);
    if (test(w[0])) return true;
  }
  return false;
}

void undu_buckets_for_tests(bool on) { s.no_buckets = !on; }

u32 undu_generation(void) { return s.generation; }

f32 undu_scan_at(const ZglVector *pos, sUnduParam *S) {
  Query q{};
  if (!open_query(q, pos, S)) return 0.0f;
  q.T = q.P;
  UnduCheckSubCheckAll(q);
  // The result writer takes a position it may change, while pos is const; a copy satisfies it.
  ZglVector unused = *pos;
  return UnduCheckResultCheck(q, &unused, false);
}

f32 undu_point_query(sUnduParam *S, const UnduMesh *mesh, u16 flags, f32 tolerance, const ZglVector *pos) {
  UnduParamInit(S);
  S->mesh = mesh;
  S->flags = flags;
  S->tolerance = tolerance;
  const UnduData *b = CurrentColiHead;
  if (!b || !pos) return 0.0f;
  const UnduMesh *m = query_mesh(b, mesh);
  if (!m) return 0.0f;
  // Left without initial values to save the clearing: start_query and the three lines after it set
  // every field.
  Query q;
  start_query(q, m, pos, S);
  q.best = nullptr;
  q.exit = 0;
  q.T = q.P;
  UnduCheckSubCheckAll(q);
  // What the query's outcome writes into a fresh block (no move, no
  // triangle before it).
  S->flags &= (u16)~UNDU_SCAN_ONCE;
  S->height = q.H;
  if (q.best) {
    S->tri = q.best;
    attr_words(q, q.best, S->attr);
  }
  return q.H;
}

f32 UnduGet2(sUnduParam *q, f32 x, f32 z) {
  const UnduData *b = CurrentColiHead;
  if (!b) return 0.0f;
  // The shared scratch is reset on each such call, so no start triangle carries over and every one
  // is a full scan.
  if (!q) q = UnduParamInit(&s.scratch);
  if (kind_of(b) != 1 && kind_of(b) != 2) return q->height;
  // The y of 0 takes part in choosing between several floors at this x-z.
  ZglVector p = {x, 0.0f, z, 1.0f};
  return UnduCheck(&p, nullptr, q);
}

f32 UnduGet(f32 x, f32 z) { return UnduGet2(nullptr, x, z); }

}  // extern "C"

bool undu_init_sized(void *block, u32 size) {
  if (!block) {
    UnduInit(nullptr);
    return false;
  }
  u8 *b = (u8 *)block;
  if (size < 16) {
    refuse(b, "a head cut short", 0, size);
    CurrentColiHead = nullptr;
    return false;
  }
  // The relocated bit decides: such a block is only checked, as adding its address again would
  // ruin its words.
  const bool ok = (b[0] & UNDU_RELOCATED) ? check_relocated(b, size) : relocate(b, size);
  if (!ok) {
    CurrentColiHead = nullptr;
    return false;
  }
  // Done only after the checks pass, since UnduInit trusts this list for the block's size.
  remember(b, size);
  CurrentColiHead = (UnduData *)block;
  ++s.generation;
  // Each map's faults are said once.
  s.told_start = s.told_mesh = false;
  char line[160];
  undu_describe(line, sizeof line);
  pc_log("undu: %s", line);
  return true;
}

void undu_describe(char *out, size_t room) {
  const UnduData *b = CurrentColiHead;
  if (!b) {
    snprintf(out, room, "no collision data");
    return;
  }
  u32 triangles = 0, mesh_groups = 0;
  // Reads only the counts in the headers, so it also works for kind 0, whose inner offsets stay
  // unrelocated.
  for (u32 i = 0; i < b->ground_count; ++i) triangles += at_address<UnduMesh>(b->ground)[i].count;
  if (kind_of(b) == 2 && b->ground != address_of(b) + 16 && b->mesh_groups)
    for (const UnduMeshGroup *g = at_address<UnduMeshGroup>(b->mesh_groups); g->count >= 0; ++g) ++mesh_groups;
  snprintf(out, room, "collision data kind %u: %u ground meshes (%u triangles), %u camera meshes, %u point groups, "
           "%u mesh groups", kind_of(b), b->ground_count, triangles, b->camera_count, b->group_count, mesh_groups);
}
