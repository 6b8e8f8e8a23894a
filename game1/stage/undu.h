// The field's ground: the map's collision block (triangle meshes in x-z with
// heights, attributes and edge adjacency, plus groups of fixed points) and
// the ground queries every mover runs against it with a parameter block of
// its own.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

constexpr f32 UNDU_NO_GROUND = -1000.0f;

// ---- The block, as the map's ".id" file lays it out. Offset words are byte
// offsets from the block's start until the block is relocated (bit 7 of
// byte 0), addresses after; 0 means absent.
constexpr u8 UNDU_RELOCATED = 0x80;
constexpr u8 UNDU_KIND_MASK = 0x7F;

struct UnduData {
  u8 kind;  // layout kind 0-2 in bits 0-6, UNDU_RELOCATED
  u8 ground_count;
  u8 camera_count;
  u8 group_count;
  u32 ground;   // class-0 mesh header table
  u32 camera;   // class-1 mesh header table
  u32 groups;   // point group table
  u32 mesh_groups;  // only when the class-0 table does not begin here
  u32 fifth;        // layout kind 0 only
};
static_assert(sizeof(UnduData) == 24);
static_assert(offsetof(UnduData, mesh_groups) == 16);

struct UnduMesh {
  u16 count;  // triangles
  u16 id;
  u32 vertices;    // three floats x, y, z at a triangle's byte offset
  u32 normals;     // three floats nx, ny, nz
  u32 triangles;   // UnduTri records
  u32 attributes;  // UnduAttr records, 0 = none
};
static_assert(sizeof(UnduMesh) == 20);

constexpr s16 UNDU_OUTER_EDGE = -1;

struct UnduTri {
  u16 attr;  // index into the attribute table, or the attribute itself
  u16 reserved0;
  f32 d;  // plane constant: nx x + ny y + nz z = d
  u16 vertex[3];  // byte offsets into the vertex table
  u16 normal;     // byte offset into the normal table
  s16 neighbour[3];  // byte offsets into the triangle table across edges 1-3, or -1
  u16 reserved1;
};
static_assert(sizeof(UnduTri) == 24);
static_assert(offsetof(UnduTri, vertex) == 8);
static_assert(offsetof(UnduTri, neighbour) == 16);

struct UnduAttr {
  u32 word[2];
};
static_assert(sizeof(UnduAttr) == 8);

// Attribute word 0: the three wall bits; a moving floor's mark and index.
constexpr u32 UNDU_ATTR_WALLS = 0x7;
constexpr u32 UNDU_ATTR_KIND_MASK = 0xE000, UNDU_ATTR_MOVING_FLOOR = 0x4000;

struct UnduPointGroup {
  u16 first_id;
  u16 count;
  u32 points;  // count records of 16 bytes
};
static_assert(sizeof(UnduPointGroup) == 8);

struct UnduMeshGroup {
  s16 count;  // negative ends the list
  u16 reserved;
  u32 meshes;  // count UnduMesh records
};
static_assert(sizeof(UnduMeshGroup) == 8);

// Header codes: the class in the high byte, the group in the low byte.
constexpr u32 UNDU_CLASS_GROUND = 0x000, UNDU_CLASS_CAMERA = 0x100, UNDU_CLASS_POINTS = 0x200,
              UNDU_CLASS_MESH_GROUP = 0x300;
constexpr u32 UNDU_ENTRY = 0x8000;  // index bit: entry n rather than an id

// ---- The query parameter block each mover owns.
// Flags: the edge mode in the low 3 bits, then the query's switches.
constexpr u16 UNDU_EDGE_MASK = 0x7;
constexpr u16 UNDU_EDGE_STOP = 0, UNDU_EDGE_FOLLOW = 1, UNDU_EDGE_SLIDE = 2, UNDU_EDGE_CLAMP = 3;
constexpr u16 UNDU_FALLBACK_BELOW = 0x0008;
constexpr u16 UNDU_BAND = 0x0010;
constexpr u16 UNDU_MOVING_FLOORS = 0x0020;
constexpr u16 UNDU_WALL_CLASS = 0x0300;
constexpr u16 UNDU_VERTICAL = 0x0400;
constexpr u16 UNDU_BELOW_ONLY = 0x0800;
constexpr u16 UNDU_SCAN_ONCE = 0x1000;
constexpr u16 UNDU_SCAN_ALWAYS = 0x4000;

constexpr u32 UNDU_DEFAULT_WORK = 0x70000000u;
constexpr f32 UNDU_DEFAULT_TOLERANCE = 1.0f;

struct sUnduParam {
  const UnduTri *tri;   // found by the last query: the next walk starts here
  const UnduTri *prev;  // the one before; null forces a full scan
  u16 flags;
  u16 exit_edge;  // 1-3: the edge the last walk stopped at, 0 none
  u8 slide_limit;
  u8 hop_limit;
  u16 reserved;
  f32 tolerance;  // step height
  f32 height;     // the last result, UNDU_NO_GROUND when none
  const UnduMesh *mesh;  // null: the block's first ground mesh
  u32 work;              // the query's work area (console address)
  u32 attr[2];           // the found triangle's attribute words
  u32 wall_mask[2];
  u32 wall_value[2];
};
static_assert(sizeof(sUnduParam) == 56);
static_assert(offsetof(sUnduParam, flags) == 8);
static_assert(offsetof(sUnduParam, slide_limit) == 12);
static_assert(offsetof(sUnduParam, tolerance) == 16);
static_assert(offsetof(sUnduParam, height) == 20);
static_assert(offsetof(sUnduParam, mesh) == 24);
static_assert(offsetof(sUnduParam, attr) == 32);
static_assert(offsetof(sUnduParam, wall_value) == 48);

extern "C" {
// The current block, null when the field has no collision.
extern UnduData *CurrentColiHead;

// Makes the block current, relocating it first. Only a block that went
// through undu_init_sized can be given here again (after a map change);
// null leaves the field without collision.
void UnduInit(void *block);
// A mesh header (classes 0, 1, 3) or a 16-byte point record (class 2) of
// the current block, by entry (UNDU_ENTRY + n) or id; null when none.
const void *UnduDataGetHeader(u32 code, u32 index);
const UnduMesh *UnduDataGetHeaderSub(const UnduMesh *table, u32 count, u32 index);
sUnduParam *UnduParamInit(sUnduParam *param);
// The ground height under the position, moved along `move` (null: none)
// as the parameter block's flags say; the position may be rewritten.
f32 UnduCheck(ZglVector *position, const ZglVector *move, sUnduParam *param);
// The height under (x, 0, z); a null parameter block uses the defaults.
f32 UnduGet2(sUnduParam *param, f32 x, f32 z);
f32 UnduGet(f32 x, f32 z);
// What UnduCheck answers at pos with a full scan and no move (the same
// triangle, height and attribute words into the block), from buckets of
// the mesh's triangles kept until the current block changes.
f32 undu_scan_at(const ZglVector *pos, sUnduParam *param);
// The mesh a query naming `mesh` reads: that one when it is the current
// block's, else the block's first ground mesh; null when there is none.
const UnduMesh *undu_query_mesh(const UnduMesh *mesh);
// Whether a triangle of the current block's mesh has an attribute word 0
// that passes the test (false for a mesh not of the current block).
bool undu_mesh_any_attr(const UnduMesh *mesh, bool (*test)(u32 word0));
// UnduParamInit, then the mesh, flags and tolerance set and UnduCheck at
// pos without a move: the same answer and parameter block in one go, for
// the point queries on the area meshes a frame asks.
f32 undu_point_query(sUnduParam *param, const UnduMesh *mesh, u16 flags, f32 tolerance, const ZglVector *pos);
// Off: every scan tries the whole triangle table, as the tests' reference.
void undu_buckets_for_tests(bool on);
// Changes whenever the current block does, even for a new block at the
// old one's address: what callers key their remembered answers on.
u32 undu_generation(void);
}

// The map loader's form: checks every table, header, point array, group
// list and triangle of the `size` bytes before relocating them, and makes
// the block current; a block that fails is said in one line and the field
// runs without collision. True when the block is current.
bool undu_init_sized(void *block, u32 size);
// One line on the current block (kind, meshes, triangles, groups), for the
// field's log.
void undu_describe(char *out, size_t room);
